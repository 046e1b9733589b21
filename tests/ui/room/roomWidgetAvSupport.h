/*
 * Runs the room window's real microphone, speaker and camera code while catching what leaves it.
 * AvRoom replaces the window's outgoing calls, so messages, talkers and recorder requests land in
 * lists; AvHost and AvMirror do the same for the main window and the recording tool bar, and
 * LevelView for content that receives audio levels. A test builds an AvRoom on an AvHost, clicks
 * or calls a slot, then compares the lists with what it expects. The lists keep growing until a
 * test clears them. RoomWidgetAvAccess reads and sets the window's own members where there is no
 * public way in.
 */
#pragma once
// A room window whose microphone, speaker and camera controls run for real: what it sends to the room
// is recorded, talkers are recorded, and its host and recording tool bar record their calls.
#include "base/objMsg.h"
#include "protocol/roomSend.h"
#include "roomWidgetFixture.h"
#include "support/msgBytes.h"
#include "ui/content/audioLevelView.h"
#include "ui/content/roomContentView.h"
#include "ui/foundation/customPopup.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/roomAvHooks.h"
#include "ui/sharing/mediaWidget.h"

#include <QApplication>
#include <QList>
#include <QStringList>

// One object plays both host roles, so a test passes a single AvHost to the window and reads what
// either side was asked to do.
struct AvHost : RecordingRoomHost, RoomAvHost {
    void showNoCameraDialog(QWidget* parent) override { noCameraParents << parent; }
    void moveToBreakout(uint64_t roomId, uint64_t breakoutId, const QString& name) override
    {
        // Just the breakout id is kept; the room id and the name are dropped, so a test cannot
        // check them here.
        breakoutMoves << breakoutId;
    }
    // Borrowed pointers, kept for comparison; they are not to be dereferenced once the window is
    // gone.
    QList<QWidget*> noCameraParents;
    QList<uint64_t> breakoutMoves;
};

struct AvMirror : RecordingAvMirror {
    void mirrorMicButton(const QString& icon, bool checked) override
    {
        // One string holds control, picture path and state, for example "mic <path> on", so a
        // single list comparison checks order and content together.
        calls << (QStringLiteral("mic ") + icon + (checked ? " on" : " off"));
    }
    void mirrorSpeakerButton(const QString& icon, bool checked) override
    {
        calls << (QStringLiteral("speaker ") + icon + (checked ? " on" : " off"));
    }
    void mirrorCameraButton(const QString& icon, bool checked) override
    {
        calls << (QStringLiteral("camera ") + icon + (checked ? " on" : " off"));
    }
    void setMicLevel(int level) override { micLevels << level; }
    void setSpeakerLevel(int level) override { speakerLevels << level; }
    QStringList calls;
    QList<int> micLevels;
    QList<int> speakerLevels;
};

// A task-list view or video-message dialog as the levels reach it.
struct LevelView : RoomContentView, AudioLevelView {
    Guid itemId() const override { return Guid(); }
    void applyPermissions() override { }
    void applyScaleFactor(double) override { }
    void onMicLevel(int level) override { micLevels << level; }
    void onSpeakerLevel(int level) override { speakerLevels << level; }
    QList<int> micLevels;
    QList<int> speakerLevels;
};

// What went to the room: opcode and the bytes after the header.
struct SentMsg {
    uint16_t opcode;
    // A copy of the payload, so the entry stays valid after the message itself has been released.
    QByteArray bytes;
};

class AvRoom : public RoomWidget {
public:
    // The local user is always 7 here; tests compare talkers, role changes and message payloads
    // with that id.
    AvRoom(int kind, RoomWindowHost* host, MgrModel* model)
        : RoomWidget(kind, host, model, 7, QStringLiteral("Ann"), 1, -1)
    {
    }
    // Zero means the real screen factor is used; a positive value replaces it through
    // screenFactor().
    double factor = 0;
    QList<SentMsg> sent;
    QList<uint64_t> talkers;

    // Takes over the caller's reference and does not call the base, so nothing goes on to a room
    // server.
    void send(ObjMsg* msg, SendFlag flag, SendStream stream) override
    {
        if (!msg)
            return;
        // Opcode and payload are read before release(), which may destroy the message.
        sent.append({ msg->opcode(), testsupport::payloadBytes(*msg) });
        msg->release();
    }
    void onSpeakingStarted(uint64_t userId) override
    {
        talkers << userId;
        // The base still runs, because the window's own record of who is talking decides what the
        // local recorder is told.
        RoomWidget::onSpeakingStarted(userId);
    }
    QList<bool> recordSpeakerCalls;
    int peopleButtonClicks = 0;
    void recordSpeakerAudio(bool on) override { recordSpeakerCalls << on; }
    void onPeopleButton() override { ++peopleButtonClicks; }
    QList<uint16_t> opcodes() const
    {
        // Sending order and duplicates are kept, so count() on the result tells how often a
        // message went out.
        QList<uint16_t> list;
        for (const SentMsg& m : sent)
            list << m.opcode;
        return list;
    }

protected:
    double screenFactor() const override { return factor > 0 ? factor : RoomWidget::screenFactor(); }
};

// Reaches the audio/video members of the window.
class RoomWidgetAvAccess : public RoomWidgetTestAccess {
public:
    using RoomWidgetTestAccess::RoomWidgetTestAccess;
    // The getters read the member at each call, so a test sees null as soon as the window has
    // dropped its pop-up.
    AudioCustomPopup* micPopup() const { return r->m_micHoverPopup; }
    AudioCustomPopup* speakerPopup() const { return r->m_speakerPopup; }
    AudioHelpCustomPopup* micHelpPopup() const { return r->m_micHelpPopup; }
    ThemeCustomPopup* themeHelpPopup() const { return r->m_themeHelpPopup; }
    VideoCustomPopup* cameraOnePopup() const { return r->m_cameraOnePopup; }
    VideoCustomPopup* cameraTwoPopup() const { return r->m_cameraTwoPopup; }
    VDialog* mutedDialog() const { return r->m_mutedDialog; }
    VDialog* cameraDialog() const { return r->m_cameraDialog; }
    QTimer& micHelpDelay() const { return r->m_micHelpDelay; }
    QTimer& themeHelpDelay() const { return r->m_themeHelpDelay; }
    QTimer* micHelpTimer() const { return r->m_micHelpTimer; }
    QTimer* themeHelpTimer() const { return r->m_themeHelpTimer; }
    VProgressBar* micBar() const { return r->m_micLevelBar; }
    VProgressBar* speakerBar() const { return r->m_speakerLevelBar; }
    VProgressBar* bridgeBar() const { return r->m_bridgeLevelBar; }
    // The button stays the caller's: set null again before a button on the stack goes out of
    // scope.
    void setSipButton(SipBridgeButton* b) { r->m_sipButton = b; }
    QAction* chatAct() const { return r->m_chatAct; }
    void setCameraOneFrameSize(QSize s) { r->m_cameraOneFrameSize = s; }
    void setTaskList(RoomContentView* view) { r->stage().setView(StageView::TaskList, view); }
    // The look of a sending camera's button, for pictures.
    void cameraButtonOn(int camera)
    {
        // Any number other than 1 picks the second camera's button.
        r->setAvButton(camera == 1 ? r->m_videoOneButton : r->m_videoTwoButton, 26, true, true);
    }
};
