// Bridge calls between two room windows on the loopback servers: A (2002) calls through the bridge
// configuration of the sign-on data, the room server's SIP stand-in answers, and B (2001) sees the call
// and may end it. The keys, errors, hang-ups and closes go over the real room links.
#include "sipLoopbackSupport.h"
#include "store/permissionIds.h"
#include "ui/foundation/sharedFonts.h"

#include <QContextMenuEvent>
#include <QJsonObject>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace siploop;

namespace {

TEST_F(SipLoopbackTest, AnEntryCallIsAnsweredPlaysItsTemplateAndAnotherMemberEndsIt)
{
    log.clear();
    SipAudioMain2* call = callEntry(0);
    ASSERT_NE(call, nullptr);
    EXPECT_TRUE(call->isVisible());
    EXPECT_FALSE(a()->audioBridge().sipStartDialog()->isVisible());
    EXPECT_EQ(call->form().templateName->text(), QStringLiteral("Mine"));
    EXPECT_EQ(statusLines(call).value(0), QStringLiteral("making call"));
    EXPECT_FALSE(a()->isP2PAllowed());
    EXPECT_TRUE(b()->isP2PAllowed());

    // The gateway answers: the template goes out whole, once; the call runs on behind "Hide".
    ASSERT_TRUE(answered(call));
    ASSERT_EQ(server().sipCalls().size(), 1);
    EXPECT_EQ(server().sipCalls()[0].userId, kTwoClientSecondUser);
    EXPECT_EQ(server().sipCalls()[0].fields, kEntryCall);
    EXPECT_EQ(
        statusLines(call), QStringList({ "making call", "call answered", "Sending Conference ID and Leader Pin" }));
    ASSERT_TRUE(runUntil([&] { return keysOf(kTwoClientSecondUser).size() == 1; }));
    EXPECT_EQ(keysOf(kTwoClientSecondUser), QStringList({ "PP123#PPPPP999#" }));
    EXPECT_EQ(call->form().cancelButton->text(), QStringLiteral("Hide"));
    EXPECT_TRUE(call->form().buttonBox->isHidden());
    EXPECT_EQ(call->form().hideButton->text(), QStringLiteral("Show Dial Pad"));

    // Every member hears that a call is active: the icon changes; B's click opens no dialog.
    ASSERT_TRUE(runUntil([&] { return a()->audioBridge().sipCallActive() && b()->audioBridge().sipCallActive(); }));
    EXPECT_TRUE(b()->audioBridge().sipCallByOther());
    EXPECT_FALSE(a()->audioBridge().sipCallByOther());
    EXPECT_TRUE(b()->audioBridge().sipButton()->isBridgeConnected());
    auto iconImage = [](QAbstractButton* button) { return button->icon().pixmap(QSize(24, 24)).toImage(); };
    QPushButton activeLook;
    activeLook.setIconSize(b()->audioBridge().sipButton()->iconSize());
    setScaledButtonIcon(&activeLook, QStringLiteral(":sharedWidgets/images/room/makecallON.png"), b()->scaleFactor());
    QPushButton idleLook;
    idleLook.setIconSize(b()->audioBridge().sipButton()->iconSize());
    setScaledButtonIcon(&idleLook, QStringLiteral(":sharedWidgets/images/room/call_v2.png"), b()->scaleFactor());
    ASSERT_NE(iconImage(&activeLook), iconImage(&idleLook));
    EXPECT_EQ(iconImage(b()->audioBridge().sipButton()), iconImage(&activeLook));
    // A restyle or a rescale while the call runs keeps the running call's icon.
    b()->applyThemeStyle();
    b()->applyScreenScaleFactor();
    EXPECT_EQ(iconImage(b()->audioBridge().sipButton()), iconImage(&activeLook));
    // The bridge's level shows on the bar behind the button while the call runs.
    siptest::levelBar(a())->setValue(40);
    // B cannot join A's call: its actions menu and its button's click offer the call's hang-up instead.
    EXPECT_FALSE(b()->audioBridge().joinBridgeAction()->isVisible());
    EXPECT_TRUE(b()->audioBridge().hangUpBridgeAction()->isVisible());
    EXPECT_EQ(answerMenu([&] { QTest::mouseClick(b()->audioBridge().sipButton(), Qt::LeftButton); }),
        QStringList({ "&Add/edit bridge entries", "&Hang up active call" }));
    EXPECT_EQ(b()->audioBridge().sipStartDialog(), nullptr);
    EXPECT_EQ(server().sipCalls().size(), 1);
    EXPECT_EQ(hangUpsOf(kTwoClientFirstUser), 0);

    // A hides its call dialog; B hangs the call up from its bridge button's menu.
    QTest::mouseClick(call->form().cancelButton, Qt::LeftButton);
    EXPECT_FALSE(call->isVisible());
    QStringList offered;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* act : menu->actions())
                if (act->isVisible())
                    offered << act->text();
            menu->setActiveAction(menu->actions().value(1));
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    QContextMenuEvent menuEvent(
        QContextMenuEvent::Mouse, QPoint(4, 4), b()->audioBridge().sipButton()->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(b()->audioBridge().sipButton(), &menuEvent);
    EXPECT_EQ(offered, QStringList({ "&Add/edit bridge entries", "&Hang up active call" }));
    ASSERT_TRUE(runUntil([&] { return hangUpsOf(kTwoClientFirstUser) == 1; }));

    // The room's end of call shows A's call dialog again with the Close button; A hangs up its side.
    ASSERT_TRUE(runUntil([&] { return call->isVisible() && !a()->audioBridge().sipCallActive(); }));
    EXPECT_EQ(statusLines(call).last(), QStringLiteral("Audio Bridge Disconnected"));
    EXPECT_EQ(call->form().cancelButton->text(), QStringLiteral("Close"));
    EXPECT_TRUE(call->form().hangUpButton->isHidden());
    ASSERT_TRUE(runUntil([&] { return hangUpsOf(kTwoClientSecondUser) == 1; }));
    EXPECT_EQ(siptest::levelBar(a())->value(), 0);
    EXPECT_TRUE(a()->isP2PAllowed());
    ASSERT_TRUE(runUntil([&] { return !b()->audioBridge().sipCallActive() && !b()->audioBridge().sipCallByOther(); }));
    // B, who may call, can join again.
    EXPECT_TRUE(b()->audioBridge().joinBridgeAction()->isVisible());
    EXPECT_FALSE(b()->audioBridge().hangUpBridgeAction()->isVisible());
    QPushButton idleThemeLook;
    idleThemeLook.setIconSize(b()->audioBridge().sipButton()->iconSize());
    setScaledButtonIcon(&idleThemeLook,
        b()->darkTheme() ? QStringLiteral(":sharedWidgets/images/room/call_v2_white.png")
                         : QStringLiteral(":sharedWidgets/images/room/call_v2.png"),
        b()->scaleFactor());
    EXPECT_EQ(iconImage(b()->audioBridge().sipButton()), iconImage(&idleThemeLook));
    EXPECT_FALSE(server().sipCallUp(kTwoClientRoom));
    // A's hang-up after the end ends nothing more.
    ASSERT_TRUE(roomServerHasAllFrom(server(), *a()) && roomServerHasAllFrom(server(), *b()));
    EXPECT_EQ(server().sipHangUps(kTwoClientRoom).size(), 2);

    // Close ends both dialogs; the gateway's password was never logged.
    QTest::mouseClick(call->form().cancelButton, Qt::LeftButton);
    EXPECT_EQ(a()->audioBridge().sipStartDialog(), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("gw-Secret-77")), 0);
    EXPECT_EQ(log.count(QStringLiteral("bridge-2002")), 0);
    EXPECT_EQ(log.count(QStringLiteral("attempting to call: +15550100")), 1);
}

TEST_F(SipLoopbackTest, ACallerWhoseDialogsCloseBeforeTheRoomsNewsKeepsTheCallItsOwn)
{
    auto* caller = static_cast<LoopSipRoom*>(a());
    auto* other = static_cast<LoopSipRoom*>(b());
    // A calls and closes its call dialog at once: the room's answer, its call-active news and its end of
    // the call all reach A after its dialogs have gone.
    SipAudioMain2* call = callEntry(0);
    ASSERT_NE(call, nullptr);
    call->onCloseButton();
    EXPECT_EQ(a()->audioBridge().sipStartDialog(), nullptr);
    ASSERT_TRUE(runUntil([&] { return hangUpsOf(kTwoClientSecondUser) == 1; }));
    ASSERT_TRUE(runUntil([&] {
        return !caller->byOtherAtActive.isEmpty() && !other->byOtherAtActive.isEmpty()
            && !a()->audioBridge().sipCallActive() && !b()->audioBridge().sipCallActive();
    })) << caller->sipEvents.join(QStringLiteral("; ")).toStdString()
        << " | " << other->sipEvents.join(QStringLiteral("; ")).toStdString() << " | "
        << a()->audioBridge().sipCallActive() << b()->audioBridge().sipCallActive() << " | " << [&] {
               QStringList t;
               for (const auto& x : server().traffic())
                   if (QList<uint16_t>({ OP_SIP_MAKE_CALL, OP_SIP_ANSWERED, OP_SIP_HANG_UP, OP_SIP_CALL_ACTIVE,
                                           OP_SIP_CALL_ERROR, OP_SIP_CALL_DONE })
                           .contains(x.opcode))
                       t << QStringLiteral("%1%2%3").arg(x.incoming ? "in " : "out ").arg(x.userId).arg(x.opcode);
               return t.join(QStringLiteral(", ")).toStdString();
           }();
    // Only B counts it as another member's call; both marks are gone with its end.
    EXPECT_EQ(caller->byOtherAtActive, QList<bool>({ false }));
    EXPECT_EQ(other->byOtherAtActive, QList<bool>({ true }));
    EXPECT_FALSE(a()->audioBridge().sipCallByOther());
    EXPECT_FALSE(b()->audioBridge().sipCallByOther());
    // A's bridge button opens the start dialog again.
    QTest::mouseClick(a()->audioBridge().sipButton(), Qt::LeftButton);
    ASSERT_NE(a()->audioBridge().sipStartDialog(), nullptr);
    EXPECT_TRUE(a()->audioBridge().sipStartDialog()->isVisible());
    a()->audioBridge().sipStartDialog()->onCancelButton();
}

TEST_F(SipLoopbackTest, KeysGoOutOneByOneAndASecondAnswerChangesNothing)
{
    log.clear();
    // The second entry has no template: nothing is dialled at the answer.
    SipAudioMain2* call = callEntry(1);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->form().templateName->text(), QStringLiteral("Quiet"));
    ASSERT_TRUE(answered(call));
    EXPECT_EQ(statusLines(call).last(), QStringLiteral("Sending Conference ID and Leader Pin"));
    server().sendSipAnswered(kTwoClientRoom, kTwoClientSecondUser);
    ASSERT_TRUE(runUntil([&] { return log.count(QStringLiteral("bridge call answered again")) == 1; }));
    EXPECT_EQ(statusLines(call).count(QStringLiteral("call answered")), 1);

    // The dial pad and the keyboard: each key its own message, a letter nothing.
    QTest::mouseClick(call->form().hideButton, Qt::LeftButton);
    EXPECT_TRUE(call->form().buttonBox->isVisible());
    EXPECT_EQ(call->form().hideButton->text(), QStringLiteral("Hide Dial Pad"));
    QTest::mouseClick(call->form().key(QStringLiteral("1")), Qt::LeftButton);
    QTest::keyClick(call, Qt::Key_Asterisk, Qt::NoModifier);
    QTest::keyClick(call, 'a');
    QTest::keyClick(call, Qt::Key_NumberSign, Qt::ShiftModifier);
    QTest::mouseClick(call->form().key(QStringLiteral("0")), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return keysOf(kTwoClientSecondUser).size() == 4; }));
    EXPECT_EQ(keysOf(kTwoClientSecondUser), QStringList({ "1", "*", "#", "0" }));
    EXPECT_EQ(statusLines(call).mid(3), QStringList({ "1", "*", "#", "0" }));
    QTest::mouseClick(call->form().hideButton, Qt::LeftButton);
    EXPECT_TRUE(call->form().buttonBox->isHidden());

    // Hidden, the bridge button brings the same call dialog back.
    QTest::mouseClick(call->form().cancelButton, Qt::LeftButton);
    EXPECT_FALSE(call->isVisible());
    QTest::mouseClick(a()->audioBridge().sipButton(), Qt::LeftButton);
    EXPECT_TRUE(call->isVisible());
    EXPECT_EQ(callDialogOf(a()), call);
    EXPECT_EQ(server().sipCalls().size(), 1);

    // Escape hangs up, drops the bridge's stream and closes both dialogs.
    const int drops = hostOf(a()).bridgeAudioDrops;
    QTest::keyClick(call, Qt::Key_Escape);
    EXPECT_EQ(a()->audioBridge().sipStartDialog(), nullptr);
    EXPECT_FALSE(call->isVisible());
    EXPECT_GT(hostOf(a()).bridgeAudioDrops, drops);
    ASSERT_TRUE(runUntil([&] { return hangUpsOf(kTwoClientSecondUser) == 1; }));
    ASSERT_TRUE(runUntil([&] { return !b()->audioBridge().sipCallActive(); }));
}

TEST_F(SipLoopbackTest, APendingCallEndsWithEscapeAWithdrawnPermissionAndTheClosingWindow)
{
    server().setSipMode(FakeRoomServer::SipMode::Silent);
    SipAudioMain2* call = callEntry(0);
    ASSERT_NE(call, nullptr);
    ASSERT_TRUE(runUntil([&] { return server().sipCalls().size() == 1; }));
    EXPECT_TRUE(call->isCallPending());
    const int drops = hostOf(a()).bridgeAudioDrops;
    QTest::keyClick(call, Qt::Key_Escape);
    EXPECT_EQ(a()->audioBridge().sipStartDialog(), nullptr);
    EXPECT_GT(hostOf(a()).bridgeAudioDrops, drops);
    ASSERT_TRUE(runUntil([&] { return hangUpsOf(kTwoClientSecondUser) == 1; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The room's end of that call (12399) must reach A before the next call, which it would end too.
    ASSERT_TRUE(runUntil([&] { return callEndsHeardBy(a()) == 1; }));

    // The bridge permissions withdrawn during a call close the call dialog with a hang-up.
    server().setSipMode(FakeRoomServer::SipMode::Answer);
    call = callEntry(0);
    ASSERT_NE(call, nullptr);
    ASSERT_TRUE(answered(call));
    QPointer<SipAudioMain2> watched(call);
    server().setUserPermissions(kTwoClientRoom, kTwoClientSecondUser, 1, permissionBytes(kCallerWithoutBridge));
    ASSERT_TRUE(runUntil([&] { return hangUpsOf(kTwoClientSecondUser) == 2; }));
    EXPECT_EQ(a()->audioBridge().sipStartDialog(), nullptr);
    EXPECT_TRUE(!watched || !watched->isVisible());
    EXPECT_FALSE(a()->audioBridge().sipButton()->isVisible());
    EXPECT_FALSE(a()->audioBridge().joinBridgeAction()->isVisible());

    // Back again, a call runs while the room window closes: the window's close hangs up.
    server().setUserPermissions(kTwoClientRoom, kTwoClientSecondUser, 1, permissionBytes(kCallerRights));
    ASSERT_TRUE(runUntil([&] { return a()->audioBridge().sipButton()->isVisible(); }));
    call = callEntry(0);
    ASSERT_NE(call, nullptr);
    ASSERT_TRUE(answered(call));
    a()->close();
    ASSERT_TRUE(runUntil([&] { return hangUpsOf(kTwoClientSecondUser) == 3; }));
}

TEST_F(SipLoopbackTest, ADirectCallDialsTheTypedNumberAndReportsItsDisconnection)
{
    QTest::mouseClick(a()->audioBridge().sipButton(), Qt::LeftButton);
    SipAudioMain1* start = a()->audioBridge().sipStartDialog();
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->form().directDialButton->isVisible());
    QTest::mouseClick(start->form().directDialButton, Qt::LeftButton);
    SipDirectDial* dial = start->directDial();
    ASSERT_NE(dial, nullptr);
    EXPECT_TRUE(dial->isVisible());
    EXPECT_FALSE(start->isVisible());
    QTest::keyClicks(dial->form().phoneNumber, QStringLiteral("(555) 123-4567"));
    QTest::mouseClick(dial->form().makeCallButton, Qt::LeftButton);
    SipAudioMain2* call = callDialogOf(a());
    ASSERT_NE(call, nullptr);
    ASSERT_TRUE(runUntil([&] { return server().sipCalls().size() == 1; }));
    EXPECT_EQ(server().sipCalls()[0].fields, QStringList({ "na", "na", "na", "na", "direct8+15551234567" }));
    EXPECT_TRUE(call->form().buttonBox->isVisible());
    EXPECT_TRUE(call->form().hideButton->isHidden());
    ASSERT_TRUE(answered(call));
    // No template for a direct call.
    ASSERT_TRUE(roomServerHasAllFrom(server(), *a()));
    EXPECT_TRUE(keysOf(kTwoClientSecondUser).isEmpty());
    server().sendSipCallError(kTwoClientRoom, kTwoClientSecondUser, 11, 0);
    ASSERT_TRUE(runUntil([&] { return statusLines(call).last() == QStringLiteral("Call Disconnected"); }));
    EXPECT_FALSE(call->isAnswered());
    QTest::mouseClick(call->form().cancelButton, Qt::LeftButton);
    EXPECT_EQ(a()->audioBridge().sipStartDialog(), nullptr);
}

// The room drops the window's link; the window reports the loss and enters the room again.
void loseLinkAndEnterAgain(FakeRoomServer& server, RoomWidget* r)
{
    server.dropUser(kTwoClientRoom, r->localUserId());
    ASSERT_TRUE(runUntil([&] { return r->reconnecting(); }));
    fire(r->lossReportTimer());
    r->onGoToRoom();
    ASSERT_TRUE(runUntil([&] { return r->inRoom() && !r->reconnecting() && r->isConnected(); }));
    ASSERT_TRUE(runUntil(
        [&] { return r->hasPermission(RoomPermission::BridgeCalls) && r->audioBridge().sipButton()->isVisible(); }));
}

TEST_F(SipLoopbackTest, ARequestTheRoomNeverAnsweredEndsWithTheLostLink)
{
    server().setSipMode(FakeRoomServer::SipMode::Silent);
    SipAudioMain2* call = callEntry(0);
    ASSERT_NE(call, nullptr);
    ASSERT_TRUE(runUntil([&] { return server().sipCalls().size() == 1; }));
    ASSERT_TRUE(call->isCallPending());
    QPointer<SipAudioMain2> watched(call);

    // The request goes with the link: the call dialog says so and offers only Close.
    server().dropUser(kTwoClientRoom, kTwoClientSecondUser);
    ASSERT_TRUE(runUntil([&] { return a()->reconnecting(); }));
    ASSERT_TRUE(watched);
    EXPECT_TRUE(call->isVisible());
    EXPECT_FALSE(call->isCallPending());
    EXPECT_EQ(statusLines(call).last(), QStringLiteral("Audio Bridge Disconnected"));
    EXPECT_EQ(call->form().cancelButton->text(), QStringLiteral("Close"));
    EXPECT_TRUE(call->form().hangUpButton->isHidden());
    EXPECT_FALSE(a()->audioBridge().sipCallActive());
    EXPECT_TRUE(a()->isP2PAllowed());
    fire(a()->lossReportTimer());
    a()->onGoToRoom();
    ASSERT_TRUE(runUntil([&] { return a()->inRoom() && !a()->reconnecting() && a()->isConnected(); }));

    // Closing it on the new link hangs up nothing: a call running now would be another member's.
    QTest::mouseClick(call->form().cancelButton, Qt::LeftButton);
    EXPECT_EQ(a()->audioBridge().sipStartDialog(), nullptr);
    ASSERT_TRUE(roomServerHasAllFrom(server(), *a()));
    EXPECT_EQ(hangUpsOf(kTwoClientSecondUser), 0);

    // The next call the room reports is another member's: A's click opens its menu, no dialog.
    server().sendTo(kTwoClientRoom, kTwoClientSecondUser, new ObjMsg(OP_SIP_CALL_ACTIVE));
    ASSERT_TRUE(runUntil([&] { return a()->audioBridge().sipCallActive(); }));
    EXPECT_TRUE(a()->audioBridge().sipCallByOther());
    EXPECT_EQ(answerMenu([&] { QTest::mouseClick(a()->audioBridge().sipButton(), Qt::LeftButton); }),
        QStringList({ "&Add/edit bridge entries", "&Hang up active call" }));
    EXPECT_EQ(a()->audioBridge().sipStartDialog(), nullptr);
    EXPECT_EQ(server().sipCalls().size(), 1);
}

TEST_F(SipLoopbackTest, AnotherMembersCallIsForgottenWithTheLostLinkAndTheButtonWorksAgain)
{
    server().sendTo(kTwoClientRoom, kTwoClientSecondUser, new ObjMsg(OP_SIP_CALL_ACTIVE));
    ASSERT_TRUE(runUntil([&] { return a()->audioBridge().sipCallActive(); }));
    ASSERT_TRUE(a()->audioBridge().sipCallByOther());
    siptest::levelBar(a())->setValue(40);
    EXPECT_FALSE(answerMenu([&] { QTest::mouseClick(a()->audioBridge().sipButton(), Qt::LeftButton); }).isEmpty());
    ASSERT_EQ(a()->audioBridge().sipStartDialog(), nullptr);

    loseLinkAndEnterAgain(server(), a());
    EXPECT_FALSE(a()->audioBridge().sipCallActive());
    EXPECT_FALSE(a()->audioBridge().sipCallByOther());
    EXPECT_EQ(siptest::levelBar(a())->value(), 0);
    QPushButton idleLook;
    idleLook.setIconSize(a()->audioBridge().sipButton()->iconSize());
    setScaledButtonIcon(&idleLook,
        a()->darkTheme() ? QStringLiteral(":sharedWidgets/images/room/call_v2_white.png")
                         : QStringLiteral(":sharedWidgets/images/room/call_v2.png"),
        a()->scaleFactor());
    EXPECT_EQ(a()->audioBridge().sipButton()->icon().pixmap(QSize(24, 24)).toImage(),
        idleLook.icon().pixmap(QSize(24, 24)).toImage());
    QTest::mouseClick(a()->audioBridge().sipButton(), Qt::LeftButton);
    ASSERT_NE(a()->audioBridge().sipStartDialog(), nullptr);
    EXPECT_TRUE(a()->audioBridge().sipStartDialog()->isVisible());

    // A's own call after the re-entry is its own again.
    SipAudioMain2* call = callEntry(0);
    ASSERT_NE(call, nullptr);
    ASSERT_TRUE(answered(call));
    ASSERT_TRUE(runUntil([&] { return !static_cast<LoopSipRoom*>(a())->byOtherAtActive.isEmpty(); }));
    EXPECT_EQ(static_cast<LoopSipRoom*>(a())->byOtherAtActive.last(), false);
    QTest::keyClick(call, Qt::Key_Escape);
    ASSERT_TRUE(runUntil([&] { return hangUpsOf(kTwoClientSecondUser) == 1; }));
}

// B has no bridge of its own, like the demo's first user: during A's call B is offered the call's hang-up,
// on the bridge button and in the actions menu, and nothing that cannot act.
class SipMemberWithoutBridgeTest : public SipLoopbackTest {
protected:
    std::initializer_list<RoomPermission> otherRights() const override { return kOtherWithoutBridge; }
};

TEST_F(SipMemberWithoutBridgeTest, AnotherMembersCallIsOfferedForHangingUpAndNothingElse)
{
    RoomWidgetTestAccess access(b());
    const struct {
        const char* way;
        std::function<void()> hangUp;
    } ways[] = {
        { "the bridge button's click",
            [&] {
                EXPECT_EQ(answerMenu([&] { QTest::mouseClick(b()->audioBridge().sipButton(), Qt::LeftButton); },
                              QStringLiteral("&Hang up active call")),
                    QStringList({ "&Hang up active call" }));
            } },
        { "the actions menu",
            [&] {
                QMenu* menu = access.actionsMenu();
                ASSERT_TRUE(menu->menuAction()->isVisible());
                EXPECT_TRUE(menu->actions().contains(b()->audioBridge().hangUpBridgeAction()));
                b()->audioBridge().hangUpBridgeAction()->trigger();
            } },
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // No call: B has no bridge control at all.
        EXPECT_FALSE(b()->audioBridge().sipButton()->isVisible());
        EXPECT_FALSE(b()->audioBridge().joinBridgeAction()->isVisible());
        EXPECT_FALSE(b()->audioBridge().hangUpBridgeAction()->isVisible());

        const int hangUpsBefore = hangUpsOf(kTwoClientFirstUser);
        SipAudioMain2* call = callEntry(0);
        ASSERT_NE(call, nullptr);
        ASSERT_TRUE(answered(call));
        ASSERT_TRUE(
            runUntil([&] { return b()->audioBridge().sipCallActive() && b()->audioBridge().sipCallByOther(); }));
        // The call shows on B's bridge button, which says what it offers; joining is not offered.
        EXPECT_TRUE(b()->audioBridge().sipButton()->isVisible());
        EXPECT_EQ(b()->audioBridge().sipButton()->toolTip(), QStringLiteral("Hang up active call"));
        EXPECT_FALSE(b()->audioBridge().joinBridgeAction()->isVisible());
        EXPECT_TRUE(b()->audioBridge().hangUpBridgeAction()->isVisible());

        w.hangUp();
        ASSERT_TRUE(runUntil([&] { return hangUpsOf(kTwoClientFirstUser) == hangUpsBefore + 1; }));
        // The room's call ends for both: A's dialog says so; B's controls go with the call.
        ASSERT_TRUE(
            runUntil([&] { return !a()->audioBridge().sipCallActive() && !b()->audioBridge().sipCallActive(); }));
        EXPECT_EQ(statusLines(call).last(), QStringLiteral("Audio Bridge Disconnected"));
        EXPECT_FALSE(b()->audioBridge().sipCallByOther());
        EXPECT_FALSE(b()->audioBridge().sipButton()->isVisible());
        EXPECT_FALSE(b()->audioBridge().hangUpBridgeAction()->isVisible());
        EXPECT_FALSE(b()->audioBridge().joinBridgeAction()->isVisible());
        EXPECT_EQ(b()->audioBridge().sipStartDialog(), nullptr);
        QTest::mouseClick(call->form().cancelButton, Qt::LeftButton);
        ASSERT_EQ(a()->audioBridge().sipStartDialog(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
