// Two-person calls between two room windows of a private call room on the loopback servers: the
// invitation through the manager, the request and answer through the room server, the hang-up when a
// user leaves, and the call placed again after a lost room link.
#include "callsSupport.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "servers/mgrCalls.h"
#include "store/permissionIds.h"
#include "support/fakeAudioBackend.h"
#include "twoClient/twoClientFixture.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// Both users get this set through the manager's room data, so either window may place or take a
// call.
const std::initializer_list<RoomPermission> kCallPermissions { RoomPermission::Invite, RoomPermission::Camera,
    RoomPermission::Speaker, RoomPermission::Microphone, RoomPermission::AudioCallsAndVideoMail,
    RoomPermission::AudioCalls, RoomPermission::People };

// The main window's part: a declined invitation reaches the private call room's window.
class CallLinkModel : public WindowLinkModel {
public:
    // Notes the decline first, then passes it to the private call window of that room. A decline
    // for a room without such a window is therefore still counted.
    void onDeclineDragIntoRoom(uint64_t roomId, uint64_t userId, const QString& text) override
    {
        declines << userId;
        for (int i = 0; i < numVClientRooms(); ++i)
            if (auto* window = dynamic_cast<RoomWidget*>(vClientRoomAt(i)))
                if (window->roomId() == roomId && window->sessionKind() == SessionKindPrivateCall)
                    window->roomCalls().onAudioCallDeclined();
    }
    QList<uint64_t> declines;
};

class CallWindow : public RoomWidget {
public:
    CallWindow(RoomWindowHost* host, MgrModel* model, uint64_t userId)
        : RoomWidget(SessionKindPrivateCall, host, model, userId, QStringLiteral("Cara Test"), 1, -1)
    {
        // Both windows name the same two users in the same order; which of them is the local one
        // follows from the userId given to the constructor.
        setCallUserIds(kTwoClientFirstUser, kTwoClientSecondUser);
    }
    // Detaches here, while the object is still a whole CallWindow and the base destructor has not
    // yet begun.
    ~CallWindow() override { detachFromEngine(); }
};

// Builds one entry of a room's "members" object: the role and the permissions as numbers, keyed by
// user id where it is inserted.
QJsonObject member(std::initializer_list<RoomPermission> permissions)
{
    QJsonArray ids;
    for (RoomPermission permission : permissions)
        ids.append(int(permission));
    return QJsonObject { { QStringLiteral("role"), 1 }, { QStringLiteral("permissions"), ids } };
}

class CallsLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        // The first function makes each client's model, the second its room window.
        fixture = std::make_unique<TwoClientFixture>([] { return std::unique_ptr<VClientManager>(new CallLinkModel); },
            [this](VClientManager* session, uint64_t userId) {
                // The host is picked by the number of windows made so far, before the new one is
                // appended. Windows are thus numbered by creation, not by client: client 0 must
                // enter first for a() to be its window, and a test may create two windows at most,
                // as there are two hosts.
                auto* w = new CallWindow(&hosts[windows.size()], static_cast<MgrModel*>(session), userId);
                windows << w;
                return w;
            });
        QString why;
        ASSERT_TRUE(fixture->startServers(&why)) << why.toStdString();
        // The loop takes each room by reference, so the members are written into the manager's own
        // data. This is done before the sign-ons below.
        for (ServerRoom& room : fixture->manager().data().rooms)
            if (room.roomId == kTwoClientRoom)
                room.json.insert(QStringLiteral("members"),
                    QJsonObject { { QString::number(kTwoClientFirstUser), member(kCallPermissions) },
                        { QString::number(kTwoClientSecondUser), member(kCallPermissions) } });
        record = installMgrCalls(fixture->manager());
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(fixture->signOn(fixture->client(i), &why)) << why.toStdString();
        // Each model knows only the other user. The name given here is the one the wait dialog
        // shows, as in "Waiting for "Dev Test" to join the room."
        calltest::giveContacts(*model(0), { { kTwoClientSecondUser, QStringLiteral("Dev Test") } });
        calltest::giveContacts(*model(1), { { kTwoClientFirstUser, QStringLiteral("Cara Test") } });
    }
    void TearDown() override
    {
        fixture->tearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The cast holds because the factory in SetUp makes nothing but CallLinkModel.
    CallLinkModel* model(int i) { return static_cast<CallLinkModel*>(fixture->client(i).session.get()); }
    CallWindow* a() { return windows.at(0); }
    CallWindow* b() { return windows.at(1); }
    // Enters the client's window and waits until it is in the room with its settings.
    void enter(int i)
    {
        QString why;
        ASSERT_TRUE(fixture->enter(fixture->client(i), false, &why)) << why.toStdString();
        // In the room with its own entry in the people list.
        ASSERT_TRUE(runUntil([&] {
            // The size is tested first because at(i) must not be called before the window exists.
            return windows.size() > i && windows.at(i)->inRoom()
                && windows.at(i)->hasUser(windows.at(i)->localUserId());
        }));
        windows.at(i)->show();
    }
    // Waits until each window lists both users. A failed ASSERT in a helper like this one returns
    // from the helper only, and the test itself goes on.
    void bothIn()
    {
        for (CallWindow* w : windows)
            ASSERT_TRUE(runUntil(
                [&] { return w->hasUser(kTwoClientFirstUser) && w->hasUser(kTwoClientSecondUser) && w->inRoom(); }));
    }
    // Counts the messages of that opcode the room server has logged for the user since it started.
    // The count never goes back, so a call placed a second time is recognised by 2, not 1.
    int heard(uint16_t opcode, uint64_t from)
    {
        int n = 0;
        for (const auto& t : fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, opcode))
            n += t.userId == from ? 1 : 0;
        return n;
    }
    void clickCall(CallWindow* w)
    {
        // A click on a hidden or disabled button would do nothing, so the helper waits for the
        // button first.
        ASSERT_TRUE(runUntil([&] { return w->callButton()->isVisible() && w->callButton()->isEnabled(); }));
        QTest::mouseClick(w->callButton(), Qt::LeftButton);
    }
    // B accepts the one open incoming call.
    void bAccepts()
    {
        ASSERT_TRUE(runUntil([&] { return b()->roomCalls().incomingDialogs().size() == 1; }));
        QTest::mouseClick(b()->roomCalls().incomingDialogs().first()->acceptButton(), Qt::LeftButton);
    }
    // Looks for a bubble with this text on this window. Bubbles that have been deleted have become
    // null pointers and are skipped, so a tip is found only while it exists.
    bool tipOn(QWidget* window, const QString& text)
    {
        for (const QPointer<QLabel>& l : balloons.tips)
            if (l && l->parentWidget() == window && l->text() == text)
                return true;
        return false;
    }

    // Sound devices that work: a call's microphone and speaker show on once their devices run.
    FakeAudioWorld audio;
    // Declared ahead of the fixture and so destroyed after it, since the windows were given
    // pointers into this array.
    RecordingRoomHost hosts[2];
    QList<CallWindow*> windows;
    std::unique_ptr<TwoClientFixture> fixture;
    std::shared_ptr<MgrCallRecord> record;
    calltest::BalloonCatcher balloons;
};

TEST_F(CallsLoopback, ACallsAbsentBWhoIsPulledInAcceptsAndLeaves)
{
    // Set before the click, so it is in place when the invitation reaches the manager. It answers
    // the invitation by bringing B's client into the room.
    record->pull = [this](uint64_t roomId, uint64_t invitee) {
        if (roomId == kTwoClientRoom && invitee == kTwoClientSecondUser)
            fixture->enter(fixture->client(1), false);
    };
    enter(0);
    clickCall(a());
    ASSERT_TRUE(runUntil([&] { return record->invitations.size() == 1; }));
    const CallInvitation invitation = record->invitations.first();
    EXPECT_EQ(invitation.inviterId, kTwoClientFirstUser);
    EXPECT_EQ(invitation.roomId, kTwoClientRoom);
    EXPECT_EQ(invitation.inviteeId, kTwoClientSecondUser);
    EXPECT_EQ(invitation.kind, SessionKindPrivateCall);
    EXPECT_FALSE(invitation.wait);
    ASSERT_NE(a()->roomCalls().handshakeDialog(), nullptr);
    // B is not in the room yet, so the text speaks of joining; once B is there it speaks of
    // responding.
    EXPECT_EQ(calltest::labelText(a()->roomCalls().handshakeDialog()),
        QStringLiteral("Audio request sent.\n\nWaiting for \"Dev Test\" to join the room."));

    // B is pulled in: A's dialog is replaced without a withdrawal and the request goes out.
    ASSERT_TRUE(runUntil([&] { return windows.size() == 2; }));
    bothIn();
    ASSERT_TRUE(runUntil([&] { return heard(OP_VOIP_CONF_REQUEST, kTwoClientFirstUser) == 1; }));
    ASSERT_NE(a()->roomCalls().handshakeDialog(), nullptr);
    EXPECT_EQ(calltest::labelText(a()->roomCalls().handshakeDialog()),
        QStringLiteral("Audio request sent.\n\nWaiting for \"Dev Test\" to respond."));
    b()->show();
    bAccepts();
    ASSERT_TRUE(runUntil([&] { return heard(OP_VOIP_CONF_RESPONSE, kTwoClientSecondUser) == 1; }));
    ASSERT_TRUE(runUntil([&] { return a()->isMicOn() && a()->isSpeakerOn(); }));
    EXPECT_TRUE(b()->isMicOn());
    EXPECT_TRUE(b()->isSpeakerOn());
    EXPECT_TRUE(a()->roomCalls().callEstablished());
    EXPECT_TRUE(b()->roomCalls().callEstablished());
    EXPECT_TRUE(tipOn(a(), QStringLiteral("Call connected")));
    EXPECT_EQ(a()->roomCalls().handshakeDialog(), nullptr);
    // Swapping one wait dialog for the other must not count as hanging up: A has sent no cancel to
    // the room, and no invitation was withdrawn at the manager.
    EXPECT_EQ(heard(OP_VOIP_CONF_CANCEL, kTwoClientFirstUser), 0);
    EXPECT_TRUE(record->withdrawals.isEmpty());

    // B leaves: A's call ends.
    fixture->closeRoom(1);
    ASSERT_TRUE(runUntil([&] { return !a()->hasUser(kTwoClientSecondUser); }));
    // These are read without another wait, so the call must have ended by the time B is off A's
    // list.
    EXPECT_FALSE(a()->isMicOn());
    EXPECT_FALSE(a()->isSpeakerOn());
    EXPECT_EQ(a()->videoOneState(), 0);
    EXPECT_EQ(a()->videoTwoState(), 0);
    EXPECT_FALSE(a()->roomCalls().callEstablished());
    EXPECT_TRUE(tipOn(a(), QStringLiteral("Call ended")));
}

TEST_F(CallsLoopback, ASecondUserLeavingWithoutACallShowsNothing)
{
    enter(0);
    enter(1);
    bothIn();
    fixture->closeRoom(1);
    ASSERT_TRUE(runUntil([&] { return !a()->hasUser(kTwoClientSecondUser); }));
    // The "Call ended" bubble belongs to a call; someone leaving without one must not bring it up.
    EXPECT_TRUE(balloons.texts().isEmpty());
    EXPECT_FALSE(a()->isMicOn());
}

TEST_F(CallsLoopback, ADeclinedInvitationClosesTheWaitDialogAndWithdrawsIt)
{
    record->decliners.insert(kTwoClientSecondUser, QStringLiteral("Dev Test"));
    enter(0);
    clickCall(a());
    ASSERT_TRUE(runUntil([&] { return model(0)->declines.size() == 1; }));
    EXPECT_EQ(model(0)->declines.first(), kTwoClientSecondUser);
    // Needs no wait: the model notes the decline and tells the window in the same call. The
    // withdrawal below has to travel to the manager, so that one is waited for.
    EXPECT_EQ(a()->roomCalls().handshakeDialog(), nullptr);
    ASSERT_TRUE(runUntil([&] { return record->withdrawals.size() == 1; }));
    EXPECT_EQ(record->withdrawals.first().inviterId, kTwoClientFirstUser);
    EXPECT_EQ(record->withdrawals.first().inviteeId, kTwoClientSecondUser);
    EXPECT_EQ(record->withdrawals.first().roomId, kTwoClientRoom);
    EXPECT_TRUE(a()->callButton()->isEnabled());
}

TEST_F(CallsLoopback, AfterALostLinkTheCallIsPlacedAgainAndAudioComesBack)
{
    enter(0);
    enter(1);
    bothIn();
    clickCall(a());
    bAccepts();
    ASSERT_TRUE(runUntil([&] { return a()->isMicOn() && a()->isSpeakerOn() && a()->roomCalls().callEstablished(); }));

    fixture->roomServer().dropUser(kTwoClientRoom, kTwoClientFirstUser);
    ASSERT_TRUE(runUntil([&] { return a()->reconnecting(); }));
    // A copy, so the checks below see the state as it was at the loss. It still has microphone and
    // speaker on, while the window itself already reports both off.
    const RoomState saved = a()->roomCalls().roomState();
    EXPECT_TRUE(saved.isStateSaved);
    EXPECT_TRUE(saved.isInCall);
    EXPECT_TRUE(saved.isMicOn);
    EXPECT_TRUE(saved.isSpeakerOn);
    EXPECT_EQ(saved.sharingStatus, 0);
    EXPECT_FALSE(a()->isMicOn());
    EXPECT_FALSE(a()->isSpeakerOn());
    // B saw A leave: its side of the call ended.
    ASSERT_TRUE(runUntil([&] { return !b()->isMicOn() && !b()->roomCalls().callEstablished(); }));

    // The loss is reported, then the main window asks for the room again.
    fire(a()->lossReportTimer());
    a()->onGoToRoom();
    // The restore delay is held as soon as the entry starts it, and run once B is listed again.
    QTimer& delay = a()->roomCalls().restoreStateTimer();
    int interval = 0;
    // The condition also acts: on the first look that finds the timer running, it notes the
    // interval and stops the timer. Left running, the restore could start before B is listed again
    // and find nobody to call. An interval of 0 means the timer has not been seen yet.
    ASSERT_TRUE(runUntil([&] {
        if (delay.isActive()) {
            interval = delay.interval();
            delay.stop();
        }
        return interval != 0 && a()->inRoom() && !a()->reconnecting() && a()->isConnected()
            && a()->hasUser(kTwoClientSecondUser);
    }));
    EXPECT_EQ(interval, 100);
    // The saved state has to outlast the entry, because the held restore still needs it.
    EXPECT_TRUE(a()->roomCalls().roomState().isStateSaved);
    fire(delay);
    // The first request was the click, the second comes from the restore; B has to accept anew.
    ASSERT_TRUE(runUntil([&] { return heard(OP_VOIP_CONF_REQUEST, kTwoClientFirstUser) == 2; }));
    bAccepts();
    ASSERT_TRUE(runUntil([&] { return a()->isMicOn() && a()->isSpeakerOn(); }));
    EXPECT_TRUE(a()->roomCalls().callEstablished());
    // Once the call is back the saved state is used up.
    EXPECT_FALSE(a()->roomCalls().roomState().isStateSaved);
    EXPECT_TRUE(b()->isMicOn());
}

} // namespace
