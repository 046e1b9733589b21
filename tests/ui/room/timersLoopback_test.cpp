// Two room windows over the loopback room server, which keeps the room's timers: a timer made in one
// window counts in both, turns red in its last minutes, stops, restarts with new settings, is renamed
// and closes for both. The room's clock is the server's tickTimers; nothing waits for a real minute.
#include "contentLoopbackSupport.h"
#include "contentTreeSupport.h"
#include "protocol/opcodes.h"
#include "roomChatSupport.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "timersSupport.h"
#include "twoClient/twoClientFixture.h"
#include "ui/content/timerProperties.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/room/roomStage.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QStandardItem>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

class TimerWindow : public LoopbackRoomWindow {
public:
    using LoopbackRoomWindow::LoopbackRoomWindow;
    void onTimerState(const Guid& itemId, uint8_t displayArea, const QString& name, const QString& message,
        int32_t duration, int32_t value, bool countUp, bool running, bool closing) override
    {
        ++statesSeen;
        LoopbackRoomWindow::onTimerState(
            itemId, displayArea, name, message, duration, value, countUp, running, closing);
        if (watchingClosedView && stage().centerTimerView()->isVisible())
            ++shownAfterClose;
    }
    int statesSeen = 0;
    // Set once this window closed its centre timer: the states after which it showed again.
    bool watchingClosedView = false;
    int shownAfterClose = 0;
};

class TimersLoopbackTest : public TwoContentWindowsTest<TimerWindow> {
protected:
    void enterBoth()
    {
        ASSERT_NO_FATAL_FAILURE(enterSeeded({},
            permissionBytes({ RoomPermission::ModifyContent, RoomPermission::ContentPanel,
                RoomPermission::NavigateContent, RoomPermission::CreateTimers, RoomPermission::Timers }),
            permissionBytes({ RoomPermission::ContentPanel, RoomPermission::NavigateContent })));
        ASSERT_NO_FATAL_FAILURE(waitForPermissions(RoomPermission::Timers, RoomPermission::ContentPanel));
        for (TimerWindow* w : windows) {
            w->applyPermissions();
            w->resize(900, 640);
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        }
    }
    QList<FakeRoomServer::TimerRequest> requests() { return server().timerRequests(); }
    // Says what each window shows when the wait ends without it.
    QString shown()
    {
        QString out;
        for (TimerWindow* w : windows) {
            const TimerLook look = lookOf(w->stage().centerTimerView());
            out += QStringLiteral("[%1 %2 %3 visible=%4 running=%5] ")
                       .arg(look.time, look.unit, look.timeStyle)
                       .arg(w->stage().centerTimerView()->isVisible())
                       .arg(w->stage().centerTimerView()->isRunning());
        }
        for (const auto& t : fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, false, OP_TIMER_STATE))
            out += QStringLiteral("\nto %1: %2").arg(t.userId).arg(QString::fromLatin1(t.bytes.mid(7).toHex()));
        return out;
    }
    int statesSentTo(uint64_t userId)
    {
        int n = 0;
        for (const auto& t : fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, false, OP_TIMER_STATE))
            n += t.userId == userId ? 1 : 0;
        return n;
    }
    bool bothShow(const QString& time, const QString& timeStyle)
    {
        for (TimerWindow* w : windows) {
            const TimerLook look = lookOf(w->stage().centerTimerView());
            if (!w->stage().centerTimerView()->isVisible() || look.time != time || look.timeStyle != timeStyle)
                return false;
        }
        return true;
    }
    void typeInto(QWidget* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
};

TEST_F(TimersLoopbackTest, OneTimerCountsStopsChangesAndClosesForBoth)
{
    enterBoth();
    if (HasFatalFailure())
        return;

    // A makes "Tea": five minutes, counting down, auto start, in the centre.
    QPointer<TimerProperties> dialog = a()->contentTree()->openNewTimer(Guid(), 0, 0);
    ASSERT_TRUE(dialog);
    typeInto(dialog->nameEdit(), QStringLiteral("Tea"));
    typeInto(dialog->messageEdit(), QStringLiteral("Brew it"));
    typeInto(dialog->durationEdit(), QStringLiteral("5"));
    EXPECT_TRUE(dialog->autoStartBox()->isChecked());
    EXPECT_FALSE(dialog->countUpBox()->isChecked());
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog);
    const Guid id = dialog->timer().itemID;
    const Guid dataId = dialog->timer().dataID;
    ASSERT_TRUE(id.isNotNull());

    // B's tree shows the type-12 row, and the data B reads back is one timer-item message.
    ASSERT_TRUE(runUntil([&] { return b()->findContentItem(id) != nullptr; }));
    EXPECT_EQ(b()->findContentItem(id)->data(kContentTypeRole).toInt(), ItemTypeCentreTimer);
    EXPECT_EQ(b()->findContentItem(id)->text(), "Tea");
    DBData* data = nullptr;
    ASSERT_TRUE(runUntil([&] { return (data = b()->getData(dataId, ItemTypeCentreTimer, true)) != nullptr; }));
    {
        ObjMsg msg(data->blob, data->size);
        EXPECT_EQ(msg.opcode(), OP_TIMER_ITEM);
        msg.rewindPayload();
        EXPECT_EQ(msg.readString(), "Brew it");
        int32_t minutes = 0;
        msg.readInt32(minutes);
        EXPECT_EQ(minutes, 5);
        uint8_t up = 9, start = 9;
        msg.readU8(up);
        msg.readU8(start);
        EXPECT_EQ(up, 0);
        EXPECT_EQ(start, 1);
    }
    DBItem item;
    item.itemID = id;
    ASSERT_TRUE(b()->getItem(item));

    // A makes it current and its centre view opens it: the start leaves at once and A shows 5 in black
    // before the room's first state; B's view follows the room's state.
    a()->setCurrentContent(id, 0, true);
    a()->stage().loadTimerItem(item, true);
    a()->stage().openTimerItem(item, *data);
    data->release();
    TimerView* aView = a()->stage().centerTimerView();
    TimerView* bView = b()->stage().centerTimerView();
    EXPECT_EQ(lookOf(aView).time, "5");
    EXPECT_EQ(lookOf(aView).unit, "Minutes");
    EXPECT_EQ(lookOf(aView).timeStyle, "color:black;");
    ASSERT_TRUE(runUntil([&] { return requests().size() == 1; }));
    EXPECT_EQ(requests()[0].opcode, OP_TIMER_START);
    EXPECT_EQ(requests()[0].userId, kTwoClientFirstUser);
    EXPECT_EQ(requests()[0].name, "Tea");
    EXPECT_EQ(requests()[0].duration, 5u);
    ASSERT_TRUE(runUntil([&] { return bothShow("5", "color:black;"); })) << shown().toStdString();
    EXPECT_EQ(bView->titleLabel()->text(), "Tea");
    EXPECT_EQ(bView->messageLabel()->text(), "Brew it");
    ASSERT_TRUE(runUntil([&] { return b()->currentItemId() == id; }));
    // B may not start or stop it.
    EXPECT_FALSE(bView->startStopButton()->isVisibleTo(bView));
    EXPECT_TRUE(aView->startStopButton()->isVisibleTo(aView));

    // The room's clock: three minutes, then one more.
    server().tickTimers(kTwoClientRoom, 3);
    ASSERT_TRUE(runUntil([&] { return bothShow("2", "color:red;"); })) << shown().toStdString();
    EXPECT_EQ(lookOf(bView).unit, "Minutes");
    server().tickTimers(kTwoClientRoom, 1);
    ASSERT_TRUE(runUntil([&] { return bothShow("1", "color:red;"); })) << shown().toStdString();
    EXPECT_EQ(lookOf(aView).unit, "Minute");
    EXPECT_EQ(lookOf(bView).unit, "Minute");

    // A presses stop: both show the grey stopped look.
    QTest::mouseClick(aView->startStopButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return requests().size() == 2 && !bView->isRunning(); }));
    EXPECT_EQ(requests()[1].opcode, OP_TIMER_STOP);
    EXPECT_FALSE(requests()[1].closing);
    ASSERT_TRUE(runUntil([&] { return bothShow("5", "color:gray;"); })) << shown().toStdString();
    EXPECT_EQ(lookOf(bView).messageStyle, "color:gray;");

    // A starts it again and edits it while it runs: a stop, then a start with ten minutes.
    QTest::mouseClick(aView->startStopButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return bView->isRunning(); }));
    server().clearTimerRequests();
    dialog = a()->contentTree()->openTimerProperties(id);
    ASSERT_TRUE(dialog);
    ASSERT_FALSE(dialog->isPending());
    typeInto(dialog->durationEdit(), QStringLiteral("10"));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return requests().size() == 2; }));
    EXPECT_EQ(requests()[0].opcode, OP_TIMER_STOP);
    EXPECT_EQ(requests()[1].opcode, OP_TIMER_START);
    EXPECT_EQ(requests()[1].duration, 10u);
    // B shows ten minutes already between the stop and the start: it runs again only with the start.
    ASSERT_TRUE(runUntil([&] { return bothShow("10", "color:black;") && bView->isRunning(); }))
        << shown().toStdString();

    // A stops it and renames it: the settings carry the new name, and B's title follows.
    QTest::mouseClick(aView->startStopButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil(
        [&] { return requests().size() == 3 && requests().last().opcode == OP_TIMER_STOP && !bView->isRunning(); }));
    // A's view stops at the click, but the room's running state of the edit may still be on its way to
    // A: the rename waits until A has had every state the room sent it.
    ASSERT_TRUE(runUntil([&] { return a()->statesSeen == statesSentTo(kTwoClientFirstUser) && !aView->isRunning(); }))
        << shown().toStdString();
    server().clearTimerRequests();
    dialog = a()->contentTree()->openTimerProperties(id);
    ASSERT_TRUE(dialog);
    typeInto(dialog->nameEdit(), QStringLiteral("Green tea"));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    // A closes it at once, before the room's answer to the rename is back: a stop with closing 1. That
    // answer reaches A after the close and must not show A's closed view again.
    QTest::mouseClick(aView->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(aView->isVisible());
    a()->watchingClosedView = true;
    ASSERT_TRUE(runUntil([&] { return !requests().isEmpty() && requests().last().opcode == OP_TIMER_STOP; }));
    // The rename and the saved settings each share the new name; the close comes last.
    const QList<FakeRoomServer::TimerRequest> sent = requests();
    ASSERT_GE(sent.size(), 2);
    for (int i = 0; i + 1 < sent.size(); ++i) {
        EXPECT_EQ(sent[i].opcode, OP_TIMER_DATA) << i;
        EXPECT_EQ(sent[i].name, "Green tea") << i;
    }
    EXPECT_TRUE(sent.last().closing);
    // The tree's rename and the timer's states travel apart: B's title follows either way.
    ASSERT_TRUE(runUntil([&] { return b()->findContentItem(id)->text() == "Green tea"; }));
    ASSERT_TRUE(runUntil([&] { return bView->titleLabel()->text() == "Green tea"; }));
    EXPECT_FALSE(bView->isRunning());
    // Both views hide and the room's current item resets.
    ASSERT_TRUE(runUntil([&] { return !bView->isVisible() && !b()->currentItemId().isNotNull(); }));
    ASSERT_TRUE(runUntil([&] { return a()->statesSeen == statesSentTo(kTwoClientFirstUser); }))
        << shown().toStdString();
    EXPECT_EQ(a()->shownAfterClose, 0) << shown().toStdString();
    EXPECT_FALSE(aView->isVisible());
    EXPECT_EQ(aView->titleLabel()->text(), "Green tea");
    EXPECT_TRUE(server().timersOf(kTwoClientRoom).isEmpty());
}

TEST_F(TimersLoopbackTest, TheRoomStopsATimerAtItsEnd)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    // A count-up timer started from the view; the room runs it to its end.
    TimerView* aView = a()->stage().centerTimerView();
    aView->applyTimerState(testsupport::guidOf(0x31), 0, "Up", "", 3, 0, true, false, false);
    QTest::mouseClick(aView->startStopButton(), Qt::LeftButton);
    TimerView* bView = b()->stage().centerTimerView();
    ASSERT_TRUE(runUntil([&] { return bView->isRunning() && lookOf(bView).time == "0"; }));
    EXPECT_EQ(lookOf(bView).timeStyle, "color:black;");
    server().tickTimers(kTwoClientRoom, 1);
    ASSERT_TRUE(runUntil([&] { return lookOf(bView).time == "1"; }));
    EXPECT_EQ(lookOf(bView).timeStyle, "color:red;");
    server().tickTimers(kTwoClientRoom, 5);
    ASSERT_TRUE(runUntil([&] { return !bView->isRunning() && !aView->isRunning(); }));
    ASSERT_EQ(server().timersOf(kTwoClientRoom).size(), 1);
    EXPECT_EQ(server().timersOf(kTwoClientRoom)[0].value, 3);
    EXPECT_FALSE(server().timersOf(kTwoClientRoom)[0].running);
    // A settings change of the stopped timer replaces what the room keeps and reaches B.
    aView->setTitle("Upward");
    ASSERT_TRUE(runUntil([&] { return bView->titleLabel()->text() == "Upward"; }));
    EXPECT_EQ(server().timersOf(kTwoClientRoom)[0].name, "Upward");
    EXPECT_FALSE(bView->isRunning());
}

} // namespace
