#pragma once
// A room window for the hands, applause, poll and room-configuration tests: the people room (what it
// sends is recorded, its connection is the test's) whose active and minimised states the test chooses,
// and a reach into the members these features use.
#include "base/userPrefs.h"
#include "peopleSupport.h"
#include "ui/foundation/applauseMeter.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/sounds.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/handupQueue.h"
#include "ui/room/roomConfigDialog.h"
#include "ui/room/roomSharing.h"
#include "ui/room/toolbarWidget.h"
#include "ui/room/yesNoWidget.h"

#include <QApplication>
#include <QLabel>

namespace handstest {

constexpr uint64_t kOwn = 7;
constexpr uint64_t kBob = 101;
constexpr uint64_t kCara = 102;

class HandsRoom : public peopletest::PeopleRoom {
public:
    HandsRoom(int kind, RoomWindowHost* host, MgrModel* model)
        : PeopleRoom(kind, host, model)
    {
    }
    bool active = true;
    bool minimized = false;

protected:
    bool chatWindowActive() const override { return active; }
    bool chatWindowMinimized() const override { return minimized; }
};

inline void setHandPrefs(bool popupOnHandup, bool soundOnApplause)
{
    UserPrefs prefs;
    prefs.load();
    prefs.showPopupOnHandup = popupOnHandup;
    prefs.playSoundOnApplause = soundOnApplause;
    prefs.save();
}

// The visible top-level widgets of a type (toasts, notices).
template<class T> QList<T*> shown()
{
    QList<T*> list;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (T* t = qobject_cast<T*>(w))
            if (t->isVisible())
                list << t;
    return list;
}

inline QStringList noticeTexts()
{
    QStringList texts;
    for (VDialog* d : shown<VDialog>())
        texts << d->text();
    return texts;
}

} // namespace handstest

class HandsTestAccess {
public:
    explicit HandsTestAccess(RoomWidget* w)
        : r(w)
    {
    }
    QWidget* handUpSection() const { return r->m_handUpSection; }
    QLabel* handUpTitle() const { return r->m_handUpTitleLabel; }
    AlertButton* handButton() const { return r->m_handButton; }
    QAction* raiseHandAct() const { return r->m_raiseHandAct; }
    QAction* applaudAct() const { return r->m_applaudAct; }
    QPushButton* applauseButton() const { return r->m_applauseButton; }
    ApplauseMeter* applauseMeter() const { return r->m_applauseMeter; }
    QTimer* applauseTimer() const { return r->m_applauseTimer; }
    SoundPlayer* applauseSound() const { return r->m_applauseSound.get(); }
    QAction* awayAct() const { return r->m_awayAct; }
    QAction* blockPrivateChatAct() const { return r->m_blockPrivateChatAct; }
    QWidget* mediaButtons() const { return r->m_mediaButtons; }
    QAction* micAllowAct() const { return r->m_micAllowAct; }
    QAction* videoDisallowAct() const { return r->m_videoDisallowAct; }
    RoomWidget* r;
};
