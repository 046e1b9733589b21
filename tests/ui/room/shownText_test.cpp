// Names and texts from other participants and the server reach the room window's labels, tool tips and
// dialogs as text: a table over the places, each fed the text as the room protocol delivers it.
#include "callsSupport.h"
#include "support/markupProbe.h"
#include "ui/foundation/toast.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/avRemoteControl.h"
#include "ui/room/recordWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

using namespace calltest;

namespace {

constexpr uint32_t kRecordingStatus = 1;

// The newest visible top-level window of the type.
template<class T> T* shownWindow()
{
    T* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (T* t = qobject_cast<T*>(w); t && t->isVisible())
            found = t;
    return found;
}

struct RoomSink {
    const char* name;
    int kind;
    // Delivers the text into the room; returns the window or label that shows it and whether it is a tool
    // tip's owner rather than the holder of the text.
    std::function<QWidget*(CallRoom&, const QString&)> show;
    bool toolTip = false;
};

const RoomSink kRoomSinks[] = {
    { "room message", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            room.onSetRoomStatusMsg(t);
            return RoomWidgetTestAccess(&room).statusMessageLabel();
        } },
    { "room message's tool tip", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            room.onSetRoomStatusMsg(t);
            return static_cast<QWidget*>(RoomWidgetTestAccess(&room).statusMessageLabel());
        },
        true },
    { "room title", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            room.setRoomTitle(t, QStringLiteral("Palvek"));
            return RoomWidgetTestAccess(&room).titleLabel();
        } },
    { "quick key", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            RoomWidgetTestAccess(&room).setQuickKeyLabel(t);
            return RoomWidgetTestAccess(&room).quickKeyLabel();
        } },
    { "incoming call", SessionKindPrivateCall,
        [](CallRoom& room, const QString& t) {
            room.addPerson(kPartnerId, t);
            room.onUserEntered(kPartnerId);
            room.request(kPartnerId);
            return static_cast<QWidget*>(shownWindow<VoipHandshakeResponseDialog>());
        } },
    { "consent question", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            room.addPerson(kPartnerId, t);
            room.onRequestSystemInfo(kPartnerId);
            return static_cast<QWidget*>(shownWindow<VYesNoDialog>());
        } },
    { "ejection notice", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            room.addPerson(kPartnerId, t);
            room.onEject(kOwnId, kPartnerId);
            return static_cast<QWidget*>(shownWindow<VDialog>());
        } },
    { "recording stopped by", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            room.addPerson(kPartnerId, t);
            room.onRecordingStopped(kPartnerId);
            return static_cast<QWidget*>(shownWindow<VDialog>());
        } },
    { "recording indicator's tool tip", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            room.addPerson(kPartnerId, t);
            room.onRecordingStatus(kRecordingStatus, kPartnerId, t, false);
            return static_cast<QWidget*>(room.recordingIndicator());
        },
        true },
    { "record window", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            auto* window = new RecordWindow(&room);
            window->setText(t);
            window->show();
            return window;
        } },
    { "remote control wait dialog", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            auto* dialog = new WaitDialog(&room);
            dialog->setTextAndMode(t, false);
            dialog->show();
            return dialog;
        } },
    { "notice toast", SessionKindOrdinary,
        [](CallRoom& room, const QString& t) {
            room.showToast(t, t, t, QPixmap(), 60000);
            return static_cast<QWidget*>(shownWindow<Toast>());
        } },
};

class RoomShownText : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        ASSERT_TRUE(probe.ready());
    }
    void TearDown() override { closeAll(); }
    static void closeAll()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<BaseDialog*>(w) || qobject_cast<Toast*>(w))
                delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::unique_ptr<CallRoom> makeRoom(int kind)
    {
        auto room = std::make_unique<CallRoom>(kind, &host, &model);
        model.setContacts({ { kPartnerId, QStringLiteral("Bea") } });
        room->grant({ RoomPermission::Invite, RoomPermission::Camera, RoomPermission::Speaker,
            RoomPermission::Microphone, RoomPermission::AudioCallsAndVideoMail, RoomPermission::AudioCalls });
        room->addPerson(kOwnId, QStringLiteral("Ann"));
        room->applyPermissions();
        room->show();
        return room;
    }

    MarkupProbe probe;
    RecordingRoomHost host;
    CallModel model;
};

TEST_F(RoomShownText, EveryPlaceShowsMarkupAsText)
{
    for (const RoomSink& sink : kRoomSinks) {
        for (const QString& text : probe.texts()) {
            probe.pictureOpened();
            std::unique_ptr<CallRoom> room = makeRoom(sink.kind);
            QWidget* shown = sink.show(*room, text);
            ASSERT_NE(shown, nullptr) << sink.name;
            if (sink.toolTip) {
                EXPECT_TRUE(probe.labelShowsAsText(MarkupProbe::shownToolTip(shown), text)) << sink.name;
            } else {
                EXPECT_TRUE(probe.showsAsText(shown, text)) << sink.name << " with " << text.toStdString();
            }
            closeAll();
            room.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

} // namespace
