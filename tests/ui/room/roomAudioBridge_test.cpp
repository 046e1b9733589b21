// The audio bridge on a room without its window: the room server's news of the room's one bridge call,
// whose call it is, what the window's controls then offer, and the hang-up of another member's call.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "qClientRoomTestSupport.h"
#include "support/msgBytes.h"
#include "ui/foundation/vProgressBar.h"
#include "ui/room/roomAudioBridge.h"
#include "ui/room/roomAudioBridgeHost.h"
#include "ui/sip/sipVButton.h"

#include <QAction>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace roomtest;

namespace {

// The room: what it sends is kept.
class BridgeRoom : public TestRoom {
public:
    using TestRoom::TestRoom;
    // Only opcodes are kept, in sending order, so a test can count the messages of one kind but
    // cannot look into their payloads.
    QList<uint16_t> sent;
    void send(ObjMsg* msg, SendFlag, SendStream) override
    {
        if (!msg)
            return;
        // The opcode is read before release(), because the room gives up its reference there and
        // the message may be gone afterwards.
        sent << msg->opcode();
        msg->release();
    }
};

// The window: real controls, and what the bridge tells it is counted.
class BridgeWindow : public RoomAudioBridgeHost {
public:
    QWidget bar;
    VProgressBar* level = new VProgressBar(&bar);
    QAction join { QStringLiteral("&Join audio bridge"), nullptr };
    QAction hangUp { QStringLiteral("&Hang up active call"), nullptr };
    // Null until SetUp() stores what buildButton() returns, so any controls the bridge asks for
    // during that call carry no button.
    SipBridgeButton* button = nullptr;
    bool joinOffered = true;
    bool connected = true;
    int callerChanges = 0;

    RoomBridgeControls bridgeControls() const override
    {
        // The method is const, which makes both actions const here. The cast hands out the real
        // members, so the visibility the tests read is the one the bridge set.
        return { button, level, const_cast<QAction*>(&join), const_cast<QAction*>(&hangUp) };
    }
    bool bridgeJoinOffered() const override { return joinOffered; }
    bool bridgeRoomConnected() const override { return connected; }
    bool bridgeDarkTheme() const override { return false; }
    double bridgeScaleFactor() const override { return 1.0; }
    QString bridgeLogText() const override { return QStringLiteral("Room(test)"); }
    void bridgeCallerChanged() override { ++callerChanges; }
};

class AudioBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bridge keeps to this room and to the window, so the room has to exist first. The
        // presenter role matters too: with the participant role neither action is offered.
        room = std::make_unique<BridgeRoom>(&host, &model);
        room->setMeetingRole(MeetingRolePresenter);
        bridge = std::make_unique<RoomAudioBridge>(*room, window);
        window.button = bridge->buildButton(window.level);
        // A new QAction is visible by default. Hiding both first means that a visible one later
        // was shown by the bridge.
        window.join.setVisible(false);
        window.hangUp.setVisible(false);
    }
    void TearDown() override
    {
        // The bridge was built on a reference to the room, so it goes before the room does.
        bridge.reset();
        room.reset();
    }
    // The room server's news with the payload.
    void news(uint16_t opcode, const QByteArray& payload = QByteArray())
    {
        ObjMsg* msg = testsupport::receivedMsg(opcode, payload);
        bridge->onSipCallState(msg);
        msg->release();
    }
    void refusal()
    {
        // Written as a signed and then an unsigned 32-bit code, which makes the payload complete.
        // The tests depend on both codes being there, not on their values.
        ObjMsg payload(OP_SIP_CALL_ERROR);
        payload.writeInt32(-3);
        payload.writeU32(17);
        news(OP_SIP_CALL_ERROR, testsupport::payloadBytes(payload));
    }

    // The room receives pointers to host and model, and the bridge a reference to window. Members
    // are destroyed in reverse order, so keep each of these declared above its user.
    RecordingRoomHost host;
    RecordingModel model;
    std::unique_ptr<BridgeRoom> room;
    BridgeWindow window;
    std::unique_ptr<RoomAudioBridge> bridge;
};

} // namespace

TEST_F(AudioBridgeTest, AnotherMembersCallOffersItsHangUpUntilItEndsAndThenTheJoinAgain)
{
    // No noteSipCallPlacedHere() came before this news, and that alone makes the call another
    // member's.
    news(OP_SIP_CALL_ACTIVE);
    EXPECT_TRUE(bridge->sipCallActive());
    EXPECT_TRUE(bridge->sipCallByOther());
    EXPECT_TRUE(window.button->isBridgeConnected());
    EXPECT_TRUE(window.hangUp.isVisible());
    EXPECT_FALSE(window.join.isVisible());
    EXPECT_EQ(window.button->toolTip(), QStringLiteral("Hang up active call"));
    EXPECT_EQ(window.button->accessibleName(), QStringLiteral("Hang up active call"));
    EXPECT_GT(window.callerChanges, 0);

    bridge->onHangUpOthersCall();
    EXPECT_EQ(room->sent.count(OP_SIP_HANG_UP), 1);

    // A level other than zero is set here, so the zero read after the call has ended proves a
    // reset.
    window.level->setValue(40);
    const int changes = window.callerChanges;
    news(OP_SIP_CALL_DONE);
    EXPECT_FALSE(bridge->sipCallActive());
    EXPECT_FALSE(bridge->sipCallByOther());
    EXPECT_FALSE(window.button->isBridgeConnected());
    EXPECT_EQ(window.level->value(), 0);
    EXPECT_FALSE(window.hangUp.isVisible());
    EXPECT_TRUE(window.join.isVisible());
    EXPECT_EQ(window.button->toolTip(), QStringLiteral("Join audio bridge"));
    EXPECT_GT(window.callerChanges, changes);
    // Nothing of another's call is left to hang up.
    bridge->onHangUpOthersCall();
    // Still 1, the hang-up sent during the call: the second request added nothing.
    EXPECT_EQ(room->sent.count(OP_SIP_HANG_UP), 1);
}

TEST_F(AudioBridgeTest, TheCallThisWindowAskedForStaysItsOwnUnlessTheRoomRefusedIt)
{
    // The note has to come before the news, since the bridge settles whose call it is when the
    // call becomes active.
    bridge->noteSipCallPlacedHere();
    news(OP_SIP_CALL_ACTIVE);
    EXPECT_TRUE(bridge->sipCallActive());
    EXPECT_FALSE(bridge->sipCallByOther());
    EXPECT_FALSE(window.hangUp.isVisible());
    // Join was hidden in SetUp(), so the bridge itself showed it: a call of one's own does not
    // replace Join with the hang-up.
    EXPECT_TRUE(window.join.isVisible());
    bridge->onHangUpOthersCall();
    EXPECT_EQ(room->sent.count(OP_SIP_HANG_UP), 0);
    news(OP_SIP_CALL_DONE);

    // A refused request leaves no call of this window's to come: the next call is another member's.
    bridge->noteSipCallPlacedHere();
    refusal();
    EXPECT_FALSE(bridge->sipCallActive());
    news(OP_SIP_CALL_ACTIVE);
    EXPECT_TRUE(bridge->sipCallByOther());
}

TEST_F(AudioBridgeTest, ACallErrorWithoutItsCodesIsDroppedAndKeepsTheRequest)
{
    bridge->noteSipCallPlacedHere();
    // Three bytes cannot hold even the first 32-bit code. Were this taken for a refusal, the
    // request would be forgotten and the next active call would count as another member's, as in
    // the test above.
    news(OP_SIP_CALL_ERROR, QByteArray(3, '\0'));
    news(OP_SIP_CALL_ACTIVE);
    EXPECT_TRUE(bridge->sipCallActive());
    EXPECT_FALSE(bridge->sipCallByOther());
}

TEST_F(AudioBridgeTest, AParticipantIsOfferedNeitherTheJoinNorTheHangUpAndHangsUpNothing)
{
    // The role changes after the bridge was built, so the bridge must go by the room's present
    // role and not by one remembered from its construction.
    room->setMeetingRole(MeetingRoleParticipant);
    news(OP_SIP_CALL_ACTIVE);
    EXPECT_TRUE(bridge->sipCallActive());
    EXPECT_FALSE(window.join.isVisible());
    EXPECT_FALSE(window.hangUp.isVisible());
    EXPECT_EQ(window.button->toolTip(), QStringLiteral("Join audio bridge"));
    bridge->onHangUpOthersCall();
    bridge->onMakeSipCall();
    EXPECT_EQ(room->sent.count(OP_SIP_HANG_UP), 0);
    EXPECT_EQ(bridge->sipStartDialog(), nullptr);
}

TEST_F(AudioBridgeTest, AtTheEndOfAnotherMembersCallTheJoinComesBackOnlyWhereItIsOfferedAndTheRoomIsLinked)
{
    struct Case {
        const char* name;
        bool offered;
        bool connected;
        bool lostLink;
        bool joinAfter;
    };
    // The last two rows both have the link down and expect no Join; they differ in how the call
    // ends, by the server's news or by endSipCallForLostLink().
    const Case cases[] = {
        { "offered and linked", true, true, false, true },
        { "not offered", false, true, false, false },
        { "offered, link down", true, false, false, false },
        { "the link lost", true, false, true, false },
    };
    for (const Case& c : cases) {
        window.joinOffered = c.offered;
        window.connected = c.connected;
        // The first row leaves Join visible. Hiding it again keeps one round's result from passing
        // for the next one's.
        window.join.setVisible(false);
        news(OP_SIP_CALL_ACTIVE);
        ASSERT_TRUE(bridge->sipCallByOther()) << c.name;
        if (c.lostLink)
            bridge->endSipCallForLostLink();
        else
            news(OP_SIP_CALL_DONE);
        EXPECT_FALSE(bridge->sipCallByOther()) << c.name;
        EXPECT_FALSE(bridge->sipCallActive()) << c.name;
        EXPECT_FALSE(window.hangUp.isVisible()) << c.name;
        EXPECT_EQ(window.join.isVisible(), c.joinAfter) << c.name;
    }
}
