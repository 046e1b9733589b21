// The bridge dialogs against a room they reach only through SipRoomHost: the keys they send, the answer
// handled once, and closes that delete every dialog later, never inside its own handler.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "support/msgBytes.h"
#include "support/recordingRoomApi.h"
#include "ui/sip/sipAudioMain1.h"
#include "ui/sip/sipAudioMain2.h"
#include "ui/sip/sipDirectDial.h"
#include "ui/sip/sipRoomHost.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Plays the room window for the dialogs: the setters keep what a dialog last wrote, the counters
// tell how often it called, and api records its messages. The dialogs are given its address, so
// each test declares it first and it outlives them.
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
        // The list covers every message since the room was made, as no test clears api.sent, so
        // the tests compare against a history that grows. A message without strings still adds an
        // empty list, which lets hang-ups be counted with size().
        QList<QStringList> list;
        for (const SentRoomMessage& m : api.sent) {
            if (m.opcode != opcode)
                continue;
            ObjMsg* msg = testsupport::receivedMsg(opcode, m.payload());
            QStringList strings;
            // Reading stops once fewer than four bytes remain, so a shorter tail adds no string.
            while (msg->remaining() >= 4)
                strings << msg->readString();
            msg->release();
            list << strings;
        }
        return list;
    }

    RecordingRoomApi api;
    // Turns null by itself if the dialog is deleted without taking itself out through
    // setSipStartDialog.
    QPointer<SipAudioMain1> start;
    bool active = false;
    // Starts at a value no test expects, so a 0 after the hang-up proves that setSipLevel was
    // called.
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
    // The refused cases cover a letter, the P that a template may hold, no key at all, two valid
    // keys in one string, and U+0661, an Arabic-Indic digit that QChar::isDigit would accept.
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
        // Compared after every key, so a refused one must leave the history as it was: after the
        // five refusals it still holds the five messages sent before them.
        EXPECT_EQ(room.sent(OP_SIP_DTMF_DATA), expected) << c.key.toStdString();
    }
    // A refused key leaves no line in the status box either.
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
    // The transport, last argument of setGateway, goes out second, and the dial-in number closes
    // the message.
    EXPECT_EQ(room.sent(OP_SIP_MAKE_CALL), QList<QStringList>({ { "gw", "UDP", "u", "p", "+1555" } }));
    // The window learns that the call about to become active is its own.
    EXPECT_EQ(room.placed, 1);
    EXPECT_TRUE(call.isCallPending());
    EXPECT_FALSE(room.api.isP2PAllowed());
    EXPECT_EQ(room.drops, 1);
    call.onAnswered();
    // A second answer must change nothing: the checks below find the whole template sent once, as
    // a single message, and "call answered" shown once.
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

    // Shares the room with the first call, so the one touch-tone message counted below is still
    // that call's. The status line appears even though nothing is sent.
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
    // The constructor registers the dialog with the room; the test never calls setSipStartDialog
    // itself.
    EXPECT_EQ(room.start, start);
    QPointer<SipAudioMain2> call = start->createCallDialog(false);
    QPointer<SipAudioMain1> watched(start);
    call->onMakeCall();
    // Close from a slot of the call dialog itself: it hangs up, and nothing is deleted inside the handler.
    QTest::keyClick(call.data(), Qt::Key_Escape);
    EXPECT_EQ(room.sent(OP_SIP_HANG_UP).size(), 1);
    // The room lets go of the start dialog at once, although the object lives on until the
    // deferred delete is delivered.
    EXPECT_EQ(room.start, nullptr);
    ASSERT_TRUE(call);
    ASSERT_TRUE(watched);
    EXPECT_EQ(watched->callDialog(), nullptr);
    // Forwarding to a start dialog without a call dialog does nothing.
    watched->forwardAnswered();
    watched->forwardCallError(1, 0);
    watched->forwardHangUp();
    EXPECT_EQ(room.sent(OP_SIP_HANG_UP).size(), 1);
    // Naming the event type delivers the waiting deletes here, since the test runs no event loop
    // of its own to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(call);
    EXPECT_FALSE(watched);
}

// The start dialog's Direct Dial, typed and clicked as a person does: the call goes out only with
// exactly ten digits, whatever else was typed between them, and Cancel sends nothing.
TEST(SipDialogs, DirectDialCallsOnlyWithTenTypedDigitsAndCancelCallsNothing)
{
    FakeRoom room;
    auto* start = new SipAudioMain1(&room, false, true, true);
    QPointer<SipAudioMain1> watched(start);
    // isVisible is false for a button whose window was never shown, so the check below needs this.
    start->show();
    ASSERT_TRUE(start->form().directDialButton->isVisible());
    QTest::mouseClick(start->form().directDialButton, Qt::LeftButton);
    QPointer<SipDirectDial> dial = start->directDial();
    ASSERT_TRUE(dial);
    EXPECT_TRUE(dial->isVisible());
    QLineEdit* number = dial->form().phoneNumber;
    QPushButton* call = dial->form().makeCallButton;
    number->setFocus();
    // The field may open with a number from an earlier call, as the next test shows; emptied, the
    // digit count starts at zero in whatever order the tests run.
    number->clear();
    // The digits add up over the steps: "(555) 123-4" gives 7, "5a6" makes 9, "7" makes 10 and
    // enables the button, and "8" makes 11 and disables it again.
    const struct {
        QString typed;
        bool callable;
    } steps[] = {
        { QStringLiteral("(555) 123-4"), false },
        { QStringLiteral("5a6"), false },
        { QStringLiteral("7"), true },
        { QStringLiteral("8"), false },
    };
    for (const auto& step : steps) {
        QTest::keyClicks(number, step.typed);
        EXPECT_EQ(call->isEnabled(), step.callable) << number->text().toStdString();
    }
    // A press on the disabled button sends nothing.
    QTest::mouseClick(call, Qt::LeftButton);
    EXPECT_TRUE(room.sent(OP_SIP_MAKE_CALL).isEmpty());
    // Takes the 8 away, which brings the count back to ten.
    QTest::keyClick(number, Qt::Key_Backspace);
    ASSERT_TRUE(call->isEnabled());
    QTest::mouseClick(call, Qt::LeftButton);
    const QString na = QStringLiteral("na");
    // A direct call has no gateway data: "na" fills the first four strings, and the fifth is
    // "direct8+1" followed by the ten digits alone, without the brackets, blank, dash and letter
    // typed among them.
    EXPECT_EQ(
        room.sent(OP_SIP_MAKE_CALL), QList<QStringList>({ { na, na, na, na, QStringLiteral("direct8+15551234567") } }));
    EXPECT_EQ(room.placed, 1);
    ASSERT_TRUE(watched);
    EXPECT_TRUE(watched->directDialCall());
    // The start dialog forgets the dial dialog at once, while the object itself goes only with the
    // deferred delete below.
    EXPECT_EQ(watched->directDial(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dial);
    // Making the call leaves the start dialog alive, so the test has to delete it, and before room
    // goes.
    delete watched.data();
}

TEST(SipDialogs, DirectDialReopensWithTheNumberAsTypedAndCancelSendsNothing)
{
    FakeRoom room;
    {
        // This dialog is gone before the next one is made, so the number offered again must have
        // been kept outside both.
        auto* first = new SipAudioMain1(&room, false, true, true);
        QTest::mouseClick(first->form().directDialButton, Qt::LeftButton);
        QTest::keyClicks(first->directDial()->form().phoneNumber, QStringLiteral("555-000-1111"));
        QTest::mouseClick(first->directDial()->form().makeCallButton, Qt::LeftButton);
        ASSERT_EQ(room.sent(OP_SIP_MAKE_CALL).size(), 1);
        delete first;
    }
    auto* start = new SipAudioMain1(&room, false, true, true);
    QTest::mouseClick(start->form().directDialButton, Qt::LeftButton);
    QPointer<SipDirectDial> dial = start->directDial();
    ASSERT_TRUE(dial);
    // The dashes come back too: the text is kept as typed, not as the bare digits a call sends.
    EXPECT_EQ(dial->form().phoneNumber->text(), QStringLiteral("555-000-1111"));
    EXPECT_TRUE(dial->form().makeCallButton->isEnabled());
    QTest::mouseClick(dial->form().cancelButton, Qt::LeftButton);
    EXPECT_FALSE(dial->isVisible());
    EXPECT_EQ(start->directDial(), nullptr);
    EXPECT_FALSE(start->directDialCall());
    // Still the one call of the first dialog.
    EXPECT_EQ(room.sent(OP_SIP_MAKE_CALL).size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dial);
    delete start;
}

} // namespace
