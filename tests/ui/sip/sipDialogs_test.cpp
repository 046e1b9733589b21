// The bridge dialogs against a room they reach only through SipRoomHost: the keys they send, the answer
// handled once, and closes that delete every dialog later, never inside its own handler.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "support/msgBytes.h"
#include "support/recordingRoomApi.h"
#include "ui/sip/sipAudioMain1.h"
#include "ui/sip/sipAudioMain2.h"
#include "ui/sip/sipRoomHost.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class FakeRoom : public SipRoomHost {
public:
    QWidget* sipParentWidget() override { return nullptr; }
    RoomApi* sipRoomApi() override { return &api; }
    MgrModel* sipMgrModel() const override { return nullptr; }
    SipAudioMain1* sipStartDialog() const override { return start; }
    void setSipStartDialog(SipAudioMain1* dialog) override { start = dialog; }
    bool sipCallActive() const override { return active; }
    void setSipCallActive(bool on) override { active = on; }
    bool sipCallByOther() const override { return false; }
    void noteSipCallPlacedHere() override { ++placed; }
    void setSipLevel(int value) override { level = value; }
    void dropBridgeAudioStream() override { ++drops; }
    bool showActiveSipDialog() override { return false; }

    // The strings of every sent message of the opcode.
    QList<QStringList> sent(uint16_t opcode) const
    {
        QList<QStringList> list;
        for (const SentRoomMessage& m : api.sent) {
            if (m.opcode != opcode)
                continue;
            ObjMsg* msg = testsupport::receivedMsg(opcode, m.payload());
            QStringList strings;
            while (msg->remaining() >= 4)
                strings << msg->readString();
            msg->release();
            list << strings;
        }
        return list;
    }

    RecordingRoomApi api;
    QPointer<SipAudioMain1> start;
    bool active = false;
    int level = -1;
    int drops = 0;
    int placed = 0;
};

QStringList lines(SipAudioMain2& call)
{
    return call.form().statusBox->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(SipDialogs, OnlyTheTwelveTouchToneKeysGoOutEachAsItsOwnMessage)
{
    FakeRoom room;
    SipAudioMain2 call(&room, false);
    const struct {
        QString key;
        bool sent;
    } cases[] = {
        { QStringLiteral("1"), true },
        { QStringLiteral("*"), true },
        { QStringLiteral("#"), true },
        { QStringLiteral("0"), true },
        { QStringLiteral("9"), true },
        { QStringLiteral("a"), false },
        { QStringLiteral("P"), false },
        { QString(), false },
        { QStringLiteral("12"), false },
        { QStringLiteral("\u0661"), false },
    };
    QList<QStringList> expected;
    QStringList shown;
    for (const auto& c : cases) {
        call.sendDtmf(c.key);
        if (c.sent) {
            expected << QStringList { c.key };
            shown << c.key;
        }
        EXPECT_EQ(room.sent(OP_SIP_DTMF_DATA), expected) << c.key.toStdString();
    }
    EXPECT_EQ(lines(call), shown);
}

TEST(SipDialogs, TheAnswerPlaysTheTemplateOnceAndAnEmptyTemplateNotAtAll)
{
    FakeRoom room;
    SipAudioMain2 call(&room, false);
    call.setGateway(QStringLiteral("gw"), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("UDP"));
    call.setDialInNumber(QStringLiteral("+1555"));
    call.setEntry(QStringLiteral("E"), QStringLiteral("PP12#P9#"), QStringLiteral("12"), QStringLiteral("9"));
    call.onMakeCall();
    EXPECT_EQ(room.sent(OP_SIP_MAKE_CALL), QList<QStringList>({ { "gw", "UDP", "u", "p", "+1555" } }));
    // The window learns that the call about to become active is its own.
    EXPECT_EQ(room.placed, 1);
    EXPECT_TRUE(call.isCallPending());
    EXPECT_FALSE(room.api.isP2PAllowed());
    EXPECT_EQ(room.drops, 1);
    call.onAnswered();
    call.onAnswered();
    EXPECT_EQ(room.sent(OP_SIP_DTMF_DATA), QList<QStringList>({ { "PP12#P9#" } }));
    EXPECT_EQ(lines(call), QStringList({ "making call", "call answered", "Sending Conference ID and Leader Pin" }));
    EXPECT_TRUE(room.active);
    EXPECT_FALSE(call.isCallPending());
    EXPECT_EQ(call.form().cancelButton->text(), QStringLiteral("Hide"));

    // The hang-up: the request, the stream dropped, the bar at 0, peer-to-peer media again.
    call.onHangUp();
    EXPECT_EQ(room.sent(OP_SIP_HANG_UP).size(), 1);
    EXPECT_EQ(room.drops, 2);
    EXPECT_EQ(room.level, 0);
    EXPECT_FALSE(room.active);
    EXPECT_TRUE(room.api.isP2PAllowed());
    EXPECT_EQ(call.form().cancelButton->text(), QStringLiteral("Close"));

    SipAudioMain2 quiet(&room, false);
    quiet.setEntry(QStringLiteral("Q"), QString(), QString(), QString());
    quiet.onMakeCall();
    quiet.onAnswered();
    EXPECT_EQ(room.sent(OP_SIP_DTMF_DATA).size(), 1);
    EXPECT_EQ(lines(quiet).last(), QStringLiteral("Sending Conference ID and Leader Pin"));
}

TEST(SipDialogs, ClosingTheCallDialogClosesTheStartDialogAndBothGoLater)
{
    FakeRoom room;
    auto* start = new SipAudioMain1(&room, false, true, false);
    EXPECT_EQ(room.start, start);
    QPointer<SipAudioMain2> call = start->createCallDialog(false);
    QPointer<SipAudioMain1> watched(start);
    call->onMakeCall();
    // Close from a slot of the call dialog itself: it hangs up, and nothing is deleted inside the handler.
    QTest::keyClick(call.data(), Qt::Key_Escape);
    EXPECT_EQ(room.sent(OP_SIP_HANG_UP).size(), 1);
    EXPECT_EQ(room.start, nullptr);
    ASSERT_TRUE(call);
    ASSERT_TRUE(watched);
    EXPECT_EQ(watched->callDialog(), nullptr);
    // Forwarding to a start dialog without a call dialog does nothing.
    watched->forwardAnswered();
    watched->forwardCallError(1, 0);
    watched->forwardHangUp();
    EXPECT_EQ(room.sent(OP_SIP_HANG_UP).size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(call);
    EXPECT_FALSE(watched);
}

} // namespace
