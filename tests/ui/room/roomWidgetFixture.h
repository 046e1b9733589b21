/*
 * Builds one room window for a test out of a model, a host and a room kind, and lets the test look
 * inside it. The fixture owns all three objects; make() hands out a raw pointer to the window,
 * which stays good until the next make() or the end of the test. Tests drive the window through
 * that pointer and read its widgets through an accessor that holds a pointer to the same window.
 * The product name is a global that must be set before a window is built, because the window takes
 * its first title and its icon from it.
 */
#pragma once
// A room window under test: a manager model that never connects, a recording host, and a window whose
// screen factor the test chooses and whose top-bar receivers record their calls.
#include "base/globals.h"
#include "recordingRoomHost.h"
#include "ui/content/roomContentView.h"
#include "ui/foundation/applauseMeter.h"
#include "ui/foundation/callStatusStrip.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/fileContentWidget.h"
#include "ui/foundation/vProgressBar.h"
#include "ui/models/mgrModel.h"
#include "ui/room/roomStage.h"
#include "ui/room/roomWidget.h"
#include "ui/room/toolbarWidget.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class RoomTestModel : public MgrModel {
public:
    RoomTestModel()
        : MgrModel(QStringLiteral("mgr.palvek.test"), QString::fromLatin1(kClientVersion), -1)
    {
    }
    // Stopping here, and not in a base destructor, means that stop() runs while the model is still
    // a whole RoomTestModel.
    ~RoomTestModel() override { stop(); }
};

// Each use defines an override that only appends its own name to calls, so PROBE_SLOT(applaud)
// logs "applaud" and the base version does not run. The override keyword makes the build fail when
// RoomWidget has no virtual function of that name without parameters.
#define PROBE_SLOT(name)                                                                                               \
    void name() override                                                                                               \
    {                                                                                                                  \
        calls << QStringLiteral(#name);                                                                                \
    }

class ProbeRoom : public RoomWidget {
public:
    // Only kind, host and model vary between rooms. While the RoomWidget constructor runs, virtual
    // calls reach RoomWidget's own functions, so a factor or a recorded slot of this class plays
    // no part until construction is over.
    ProbeRoom(int kind, RoomWindowHost* host, MgrModel* model)
        : RoomWidget(kind, host, model, 7, QStringLiteral("Ann"), 1, -1)
    {
    }

    // 0 takes the real screen's factor.
    double factor = 0;
    // Holds the names in the order of the calls, repeats included. Nothing here empties it; a new
    // room starts with an empty list.
    QStringList calls;

    PROBE_SLOT(onQuickKey)
    PROBE_SLOT(onPresentationKey)
    PROBE_SLOT(onPersistentKey)
    PROBE_SLOT(onEvents)
    PROBE_SLOT(onInviteContact)
    PROBE_SLOT(onInviteByEmail)
    PROBE_SLOT(onPeopleConfigToolButton)
    PROBE_SLOT(onPeopleButton)
    PROBE_SLOT(onContentButton)
    PROBE_SLOT(onChatButton)
    PROBE_SLOT(onQmgrButton)
    PROBE_SLOT(applaud)
    PROBE_SLOT(toggleShare)
    PROBE_SLOT(onHandup)
    PROBE_SLOT(snapRegion)
    PROBE_SLOT(snapDesktop)
    PROBE_SLOT(newSnapRegion)
    PROBE_SLOT(onFileTransferButton)
    PROBE_SLOT(onEditStatus)
    PROBE_SLOT(closeRoom)
    PROBE_SLOT(onShowRecordingToolbar)
    PROBE_SLOT(onMakeSipCall)
    PROBE_SLOT(onMicButton)
    PROBE_SLOT(onMoreButtons)
    PROBE_SLOT(onSnapButton)
    PROBE_SLOT(onAddWbButton)
    PROBE_SLOT(onCustomizeToolbar)
    PROBE_SLOT(onDeleteAll)
    PROBE_SLOT(onSpeakerButton)
    PROBE_SLOT(onVideoOneButton)
    PROBE_SLOT(onVoipCall)

protected:
    // Reads factor at every call, so a test can change it on a living window and let the next
    // relayout() pick it up. Zero and negative values fall back to the base class.
    double screenFactor() const override { return factor > 0 ? factor : RoomWidget::screenFactor(); }
};

#undef PROBE_SLOT

// Reaches the window's widgets.
class RoomWidgetTestAccess {
public:
    // Keeps the pointer without owning the window. An accessor made before a further make() still
    // points at the window destroyed there, so each new room needs a new accessor.
    explicit RoomWidgetTestAccess(RoomWidget* w)
        : r(w)
    {
    }
    QLabel* titleLabel() const { return r->m_titleLabel; }
    QSplitter* mainSplitter() const { return r->m_mainSplitter; }
    QSplitter* leftSplitter() const { return r->m_leftSplitter; }
    QSplitter* centreSplitter() const { return r->m_centreSplitter; }
    QWidget* handUpSection() const { return r->m_handUpSection; }
    QWidget* contentPane() const { return r->m_contentPane; }
    QWidget* carouselSection() const { return r->m_carouselSection; }
    QWidget* bottomStrip() const { return r->m_bottomStrip; }
    QWidget* roomStatusRow() const { return r->m_roomStatusRow; }
    QWidget* topBar() const { return r->m_topBar; }
    QWidget* toolbarRow() const { return r->m_toolbarRow; }
    QMenuBar* menuBar() const { return r->m_menuBar; }
    QPushButton* maxButton() const { return r->m_maxButton; }
    QPushButton* minButton() const { return r->m_minButton; }
    QPushButton* closeButton() const { return r->m_closeButton; }
    QPushButton* moreButton() const { return r->m_moreButton; }
    QPushButton* shareWindowButton() const { return r->m_shareWindowButton; }
    QPushButton* settingsButton() const { return r->m_settingsButton; }
    // The network health's button, found as a screen reader finds it.
    QPushButton* healthButton() const
    {
        // The search goes through all levels below the window, so the button is found wherever it
        // sits in the tree. It depends on the exact accessible name: a changed name ends in
        // nullptr.
        for (auto* button : r->findChildren<HoverButton*>())
            if (button->accessibleName() == QStringLiteral("Network health"))
                return button;
        return nullptr;
    }
    QWidget* toolbarHolder() const { return r->m_toolbarHolder; }
    QPushButton* peopleButton() const { return r->m_peopleButton; }
    QPushButton* contentButton() const { return r->m_contentButton; }
    QPushButton* chatButton() const { return r->m_chatButton; }
    QPushButton* questionsButton() const { return r->m_questionsButton; }
    QPushButton* handButton() const { return r->m_handButton; }
    QPushButton* applauseButton() const { return r->m_applauseButton; }
    QPushButton* whiteboardButton() const { return r->m_whiteboardButton; }
    QPushButton* snapButton() const { return r->m_snapButton; }
    QPushButton* shareButton() const { return r->m_shareButton; }
    QPushButton* roomKeyButton() const { return r->m_roomKeyButton; }
    QPushButton* recordButton() const { return r->m_recordButton; }
    QWidget* bridgeLevelBar() const { return r->m_bridgeLevelBar; }
    QPushButton* deleteAllButton() const { return r->m_deleteAllButton; }
    QPushButton* toolConfigButton() const { return r->m_toolConfigButton; }
    QWidget* mediaButtons() const { return r->m_mediaButtons; }
    QWidget* micLevelBar() const { return r->m_micLevelBar; }
    QPushButton* micButton() const { return r->m_micButton; }
    QWidget* speakerLevelBar() const { return r->m_speakerLevelBar; }
    QPushButton* speakerButton() const { return r->m_speakerButton; }
    QPushButton* videoOneButton() const { return r->m_videoOneButton; }
    QPushButton* videoTwoButton() const { return r->m_videoTwoButton; }
    QLabel* recordingStatusLabel() const { return r->m_recordingStatusLabel; }
    QPushButton* callButton() const { return r->m_callButton; }
    QWidget* applauseMeter() const { return r->m_applauseMeter; }
    QLabel* perfWarnLabel() const { return r->m_perfWarnLabel; }
    QLabel* pressLabel() const { return r->m_pressLabel; }
    QLabel* quickKeyLabel() const { return r->m_quickKeyLabel; }
    QLabel* handUpTitleLabel() const { return r->m_handUpTitleLabel; }
    QLabel* statusMessageLabel() const { return r->m_statusMessageLabel; }
    QLabel* statusCompanionLabel() const { return r->m_statusCompanionLabel; }
    QLabel* contentHeaderLabel() const { return r->m_contentHeaderLabel; }
    QPushButton* contentMenuButton() const { return r->m_contentMenuButton; }
    QWidget* contentHeader() const { return r->m_contentHeader; }
    QWidget* exportProgressBar() const { return r->m_exportProgressBar; }
    QWidget* callStatus() const { return r->m_callStatus; }
    QWidget* fileContentWidget() const { return r->stage().filePage(); }
    QSpacerItem* statusBarSpacer() const { return r->m_statusBarSpacer; }
    QMenu* palvekMenu() const { return r->m_palvekMenu; }
    QMenu* viewMenu() const { return r->m_viewMenu; }
    QMenu* inviteMenu() const { return r->m_inviteMenu; }
    QMenu* actionsMenu() const { return r->m_actionsMenu; }
    QMenu* stopSharingMenu() const { return r->m_stopSharingMenu; }
    QMenu* helpMenu() const { return r->m_helpMenu; }
    QMenu* snapMenu() const { return r->m_snapMenu; }
    QString avStyle(bool dark, bool on) const
    {
        // Picks one of four style strings the window keeps, by theme first and then by the state
        // of the button. Tests read them to see that a change of scale rewrites all four, not just
        // the one in use.
        return dark ? (on ? r->m_avOnDarkStyle : r->m_avOffDarkStyle)
                    : (on ? r->m_avOnLightStyle : r->m_avOffLightStyle);
    }
    // Swaps only the pointer the window holds; the button that was there before is neither deleted
    // nor hidden here.
    void setShareWindowButton(HoverButton* b) { r->m_shareWindowButton = b; }
    void setPeoplePane(QWidget* w) { r->m_peoplePane = w; }
    // Views go in through the stage, under a key for their place. Left and centre have separate
    // keys for the survey and the timer, so each place needs its own setter.
    void setLeftSurveyView(RoomContentView* v) { r->stage().setView(StageView::LeftSurvey, v); }
    void setLeftTimerView(RoomContentView* v) { r->stage().setView(StageView::LeftTimer, v); }
    // ---- Permissions and lifecycle (roomPermissions_test.cpp, roomLifecycle_test.cpp) ----
    void setNotesView(RoomContentView* v) { r->stage().setView(StageView::Notes, v); }
    void setTaskList(RoomContentView* v) { r->stage().setView(StageView::TaskList, v); }
    void setTableView(RoomContentView* v) { r->stage().setView(StageView::Table, v); }
    void setCenterTimerView(RoomContentView* v) { r->stage().setView(StageView::CentreTimer, v); }
    void setCenterSurveyView(RoomContentView* v) { r->stage().setView(StageView::CentreSurvey, v); }
    void setProfileView(RoomContentView* v) { r->stage().setView(StageView::BusinessCard, v); }
    void setHostedVideoView(RoomContentView* v) { r->stage().setView(StageView::HostedVideo, v); }
    void setUrlView(RoomContentView* v) { r->stage().setView(StageView::WebLink, v); }
    // ---- end of permissions and lifecycle ----
    RoomWidget* r;
};

class RoomWidgetTest : public ::testing::Test {
public:
    // Public way in to make(), which is protected: a free function that is handed the test object,
    // as the look test has, can call only this one.
    ProbeRoom* makeRoom(int kind) { return make(kind); }

protected:
    // Runs before every test, so a test that overwrites the global, as the icon test does, leaves
    // nothing behind for the next one.
    void SetUp() override { gFullProductName = QStringLiteral("Ostrel Palvek"); }
    void TearDown() override
    {
        // The window goes first, while model and host still exist. Its destruction may leave
        // objects waiting in deleteLater(), and with no event loop running these would outlive the
        // test; a null receiver handles the pending deletions of all objects.
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ProbeRoom* make(int kind = 2)
    {
        // The new window is complete before the assignment destroys the old one, so for a moment
        // two windows share the same host and model. Pointers from an earlier call are dangling
        // afterwards.
        room = std::make_unique<ProbeRoom>(kind, &host, &model);
        return room.get();
    }

    // Members are destroyed in reverse order, so the room would go before the host and the model
    // it points at even without the reset in TearDown().
    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<ProbeRoom> room;
};
