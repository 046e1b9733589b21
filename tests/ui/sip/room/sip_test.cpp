// The room window's audio-bridge controls and dialogs without a server: who is offered the bridge, what
// the bridge button opens, the direct-dial number rule, and the call dialog's answers to the room
// server's call errors. What the window sends is read back from its recorded messages.
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "support/modalAnswerer.h"
#include "ui/room/sipSupport.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace siptest;

namespace {

// Typed one character at a time, as a keyboard of any script types it.
void typeText(QWidget* field, const QString& text)
{
    // The key code is 0, so the field can go only by the event's text. That lets digits such as
    // U+0665 be typed, which have no Latin key. sendEvent() delivers at once, so each character
    // has been handled before the next one is sent.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &release);
    }
}

// Stored with Weekly before Board, so a list that shows Board first has been sorted. Board leaves
// its third field empty.
const QList<Entry> kTwoEntries { { QStringLiteral("Weekly"), QStringLiteral("55"), QStringLiteral("66"),
                                     QStringLiteral("P55#PP66#") },
    { QStringLiteral("Board"), QStringLiteral("77"), QString(), QStringLiteral("77#") } };

// Holds one window at a time, together with the model and the host it points to. Tests build their
// windows through open(), often several in one test.
class SipTest : public ::testing::Test {
protected:
    void SetUp() override { gFullProductName = QStringLiteral("Ostrel Palvek"); }
    void TearDown() override
    {
        // The window goes first because it holds a plain pointer to the model. Widgets that were
        // released with deleteLater() wait for an event loop, so their deletion is forced here,
        // while the model still exists.
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        model.reset();
    }
    // A fresh window with the permissions, role and bridge configuration; the tool bar expanded so that
    // the bridge button can show.
    SipRoom* open(std::initializer_list<RoomPermission> permissions, bool gateway, bool account,
        const QList<Entry>& entries, int role = MeetingRolePresenter)
    {
        // The same order as in TearDown(): the old window, then its pending deletions, and only
        // then the old model, which the assignment below destroys. The host is not replaced, so
        // what it counts adds up over all windows of one test.
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        model = std::make_unique<RoomTestModel>();
        // The bridge settings are in the model before the window is built on it.
        giveSipSettings(*model, gateway, account, entries);
        room = std::make_unique<SipRoom>(&host, model.get());
        room->setMeetingRole(role);
        room->grant(permissions);
        room->setToolbarExpanded(true);
        // Comes last, so that role, grants and the expanded bar are all in place when the controls
        // are worked out.
        room->applyPermissions();
        // The fixture keeps ownership. The pointer is good until the next open() or TearDown(), so
        // a loop must take a new one in every round.
        return room.get();
    }
    // Writes the group and key that the window's start dialog takes its selection from. The index
    // is not checked, so that values outside the list, such as 5 or -1, can be stored on purpose.
    void storeIndex(int index)
    {
        PVQSettings s;
        s.beginGroup(QStringLiteral("Settings"));
        s.setValue(QStringLiteral("SipCodeListIndex"), index);
        s.endGroup();
    }

    // Members are destroyed in reverse order, so the window would still go before the host and the
    // model if TearDown() had not already reset it.
    std::unique_ptr<RoomTestModel> model;
    RecordingRoomHost host;
    std::unique_ptr<SipRoom> room;
};

TEST_F(SipTest, TheBridgeIsOfferedWithAGatewayOrTheCallPermissionAndNeverToAParticipant)
{
    // A gateway counts only together with TelephoneBridge: "neither" has a gateway and is still
    // not offered the bridge. BridgeCalls needs no gateway. The last row gives a participant both
    // the call permission and a gateway, so only the role can be what withholds the controls.
    const struct {
        const char* name;
        std::initializer_list<RoomPermission> permissions;
        bool gateway;
        int role;
        bool offered;
    } cases[] = {
        { "bridge with a gateway", { RoomPermission::TelephoneBridge }, true, MeetingRolePresenter, true },
        { "bridge without a gateway", { RoomPermission::TelephoneBridge }, false, MeetingRolePresenter, false },
        { "direct call", { RoomPermission::BridgeCalls }, false, MeetingRolePresenter, true },
        { "neither", { RoomPermission::RaiseHand }, true, MeetingRolePresenter, false },
        { "participant with the call permission", { RoomPermission::BridgeCalls }, true, MeetingRoleParticipant,
            false },
    };
    for (const auto& c : cases) {
        SipRoom* r = open(c.permissions, c.gateway, true, kTwoEntries, c.role);
        // Makes sure the configuration itself allows the bridge button. Otherwise a hidden button
        // below could be due to the tool bar's configuration and prove nothing about permissions.
        ASSERT_TRUE(r->toolbarConfig().flag(ToolbarConfig::PhoneBridge)) << c.name;
        // isVisibleTo(r) asks whether the widget would show if the window did, so the result does
        // not depend on the window being on screen.
        EXPECT_EQ(levelBar(r)->isVisibleTo(r), c.offered) << c.name;
        EXPECT_EQ(r->audioBridge().sipButton()->isVisibleTo(r), c.offered) << c.name;
        EXPECT_EQ(r->audioBridge().joinBridgeAction()->isVisible(), c.offered) << c.name;
        EXPECT_EQ(r->audioBridge().sipButton()->toolTip(), QStringLiteral("Join audio bridge")) << c.name;
    }

    // A participant's click, join action and context menu do nothing, even while a call is active.
    SipRoom* r = open({ RoomPermission::BridgeCalls, RoomPermission::TelephoneBridge }, true, true, kTwoEntries,
        MeetingRoleParticipant);
    // This window has placed no call, so the active call is another member's. The count of hang-up
    // messages at the end checks that none of the three attempts ends it.
    r->deliver(OP_SIP_CALL_ACTIVE);
    // click() also works on a hidden button as long as it is enabled, so hiding the button would
    // not by itself stop this.
    r->audioBridge().sipButton()->click();
    r->audioBridge().joinBridgeAction()->trigger();
    bool menuShown = false;
    // Queued before the event is sent: a menu run with exec() would keep sendEvent() from
    // returning, and only a timer firing inside the menu's own loop could note it and close it.
    QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    QContextMenuEvent menuEvent(
        QContextMenuEvent::Mouse, QPoint(5, 5), r->audioBridge().sipButton()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(r->audioBridge().sipButton(), &menuEvent);
    // With no menu the timer has not fired yet. It must run here, before menuShown is read and
    // while the locals it refers to still exist.
    QCoreApplication::processEvents();
    EXPECT_FALSE(menuShown);
    EXPECT_EQ(r->audioBridge().sipStartDialog(), nullptr);
    EXPECT_EQ(shownDialog<SipAudioMain1>(), nullptr);
    EXPECT_EQ(shownDialog<SipDirectDial>(), nullptr);
    EXPECT_EQ(r->sentCount(OP_SIP_HANG_UP), 0);
}

TEST_F(SipTest, TheBridgeButtonOpensTheEntryListOrTheDirectDialByPermission)
{
    // With the bridge permission and a gateway the entry list opens, and BridgeCalls merely adds
    // the direct-dial button to it. Without the bridge permission BridgeCalls goes straight to the
    // direct-dial dialog, whether or not there is a gateway.
    const struct {
        const char* name;
        std::initializer_list<RoomPermission> permissions;
        bool gateway;
        bool startShown;
        bool directDialButton;
        bool directDialShown;
    } cases[] = {
        { "bridge", { RoomPermission::TelephoneBridge }, true, true, false, false },
        { "bridge and direct call", { RoomPermission::TelephoneBridge, RoomPermission::BridgeCalls }, true, true, true,
            false },
        { "direct call only", { RoomPermission::BridgeCalls }, false, false, false, true },
        { "direct call with a gateway but no bridge permission", { RoomPermission::BridgeCalls }, true, false, false,
            true },
        { "neither", {}, true, false, false, false },
    };
    for (const auto& c : cases) {
        SipRoom* r = open(c.permissions, c.gateway, true, kTwoEntries);
        r->onMakeSipCall();
        SipAudioMain1* start = shownDialog<SipAudioMain1>();
        EXPECT_EQ(start != nullptr, c.startShown) << c.name;
        if (start) {
            EXPECT_EQ(start, r->audioBridge().sipStartDialog()) << c.name;
            // The entries were given as Weekly, Board; the list shows them sorted by name.
            EXPECT_EQ(listedEntries(start), QStringList({ "Board", "Weekly" })) << c.name;
            EXPECT_EQ(start->form().directDialButton->isVisibleTo(start), c.directDialButton) << c.name;
            EXPECT_TRUE(start->form().manageButton->isVisibleTo(start)) << c.name;
        }
        EXPECT_EQ(shownDialog<SipDirectDial>() != nullptr, c.directDialShown) << c.name;
    }

    // A gateway whose account has no entries opens the bridge manager; one without an account nothing.
    for (bool account : { true, false }) {
        SipRoom* r = open({ RoomPermission::TelephoneBridge }, true, account, {});
        r->onMakeSipCall();
        EXPECT_EQ(shownDialog<SipAudioMain1>(), nullptr) << account;
        EXPECT_EQ(shownDialog<SipDirectDial>(), nullptr) << account;
        EXPECT_EQ(shownDialog<SipAudioManage>() != nullptr, account) << account;
        if (account) {
            // The start dialog exists here although it is not shown: it owns the route to the
            // manager, so sipStartDialog() being set does not mean that the entry list is visible.
            EXPECT_EQ(shownDialog<SipAudioManage>(), r->audioBridge().sipStartDialog()->manager());
        }
    }
}

TEST_F(SipTest, TheStoredEntryIndexSelectsWithinTheListAndNamesSortNaturally)
{
    // Compared character by character, "Entry 10" would come before "Entry 2", since '1' is less
    // than '2'. Sorted naturally, 2 comes before 10, so the list is the reverse of the order given
    // here.
    const QList<Entry> entries { { QStringLiteral("Entry 10"), QStringLiteral("1"), QString(), QString() },
        { QStringLiteral("Entry 2"), QStringLiteral("2"), QString(), QString() } };
    // The index counts in the sorted list, not in the stored order: 1 is "Entry 10". With two
    // entries the range is 0 to 1, so 5 and -1 both fall back to the first, "Entry 2".
    const struct {
        int stored;
        QString current;
    } cases[] = { { 1, QStringLiteral("Entry 10") }, { 5, QStringLiteral("Entry 2") },
        { -1, QStringLiteral("Entry 2") }, { 0, QStringLiteral("Entry 2") } };
    for (const auto& c : cases) {
        // Stored before the dialog opens, because the selection is made from it at that point.
        storeIndex(c.stored);
        SipRoom* r = open({ RoomPermission::TelephoneBridge }, true, true, entries);
        // A real click on the button, so its connection to the start dialog is covered too; other
        // tests call onMakeSipCall() directly.
        QTest::mouseClick(r->audioBridge().sipButton(), Qt::LeftButton);
        SipAudioMain1* start = shownDialog<SipAudioMain1>();
        ASSERT_NE(start, nullptr) << c.stored;
        EXPECT_EQ(listedEntries(start), QStringList({ "Entry 2", "Entry 10" }));
        EXPECT_EQ(start->form().codeList->currentText(), c.current) << c.stored;
    }

    // Make Call stores the chosen index for the next time.
    storeIndex(0);
    SipRoom* r = open({ RoomPermission::TelephoneBridge }, true, true, entries);
    r->onMakeSipCall();
    SipAudioMain1* start = shownDialog<SipAudioMain1>();
    ASSERT_NE(start, nullptr);
    start->form().codeList->setCurrentIndex(1);
    QTest::mouseClick(start->form().callButton, Qt::LeftButton);
    // Read through a settings object made after the click, so the value has to have been written
    // by then.
    PVQSettings s;
    s.beginGroup(QStringLiteral("Settings"));
    EXPECT_EQ(s.value(QStringLiteral("SipCodeListIndex")).toInt(), 1);
    s.endGroup();
}

TEST_F(SipTest, DirectDialTakesExactlyTenLatinDigitsAndReopensWithTheNumberAsTyped)
{
    // Only Latin digits count, and they must be exactly ten; other characters are ignored. "(555)
    // 123-4567" has 3 + 3 + 4 = 10, a leading 1 makes it 11, and "123-4567" has 7. The fourth row
    // is ten Arabic-Indic digits, of which none count. The plus sign in the last row changes
    // nothing.
    const struct {
        QString typed;
        bool enabled;
    } cases[] = {
        { QStringLiteral("(555) 123-4567"), true },
        { QStringLiteral("1 (555) 123-4567"), false },
        { QStringLiteral("123-4567"), false },
        { QStringLiteral("\u0665\u0665\u0665\u0661\u0662\u0663\u0664\u0665\u0666\u0667"), false },
        { QStringLiteral("+5551234567"), true },
    };
    for (const auto& c : cases) {
        SipRoom* r = open({ RoomPermission::BridgeCalls }, false, false, {});
        r->onMakeSipCall();
        SipDirectDial* dial = shownDialog<SipDirectDial>();
        ASSERT_NE(dial, nullptr);
        // The dialog can open with an earlier number in the field, as the end of this test shows,
        // and typing would add to it.
        dial->form().phoneNumber->clear();
        typeText(dial->form().phoneNumber, c.typed);
        // The field keeps every character, even in numbers that cannot be called; the rule acts
        // only on the button.
        EXPECT_EQ(dial->form().phoneNumber->text(), c.typed);
        EXPECT_EQ(dial->form().makeCallButton->isEnabled(), c.enabled) << c.typed.toStdString();
        QTest::mouseClick(dial->form().cancelButton, Qt::LeftButton);
        // Lets the cancelled dialog be deleted now, so that it cannot be found in the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(r->sentCount(OP_SIP_MAKE_CALL), 0);
    }

    // A call to the number: the request carries "na" four times and the number with its country code;
    // the dial pad is open and cannot be hidden.
    SipRoom* r = open({ RoomPermission::BridgeCalls }, false, false, {});
    r->onMakeSipCall();
    SipDirectDial* dial = shownDialog<SipDirectDial>();
    ASSERT_NE(dial, nullptr);
    dial->form().phoneNumber->clear();
    QTest::keyClicks(dial->form().phoneNumber, QStringLiteral("(555) 123-4567"));
    QTest::mouseClick(dial->form().makeCallButton, Qt::LeftButton);
    // The punctuation is dropped, which leaves 5551234567, and "+1" is put before it. Comparing
    // the whole list also checks that exactly one request was sent.
    ASSERT_EQ(
        r->sentStrings(OP_SIP_MAKE_CALL), QList<QStringList>({ { "na", "na", "na", "na", "direct8+15551234567" } }));
    SipAudioMain2* call = shownDialog<SipAudioMain2>();
    ASSERT_NE(call, nullptr);
    EXPECT_TRUE(call->form().buttonBox->isVisible());
    EXPECT_FALSE(call->form().hideButton->isVisible());
    EXPECT_EQ(shownDialog<SipDirectDial>(), nullptr);
    // The host is shared by all windows of this test, so a total of 1 also shows that none of the
    // cancelled dialogs above dropped the bridge audio.
    EXPECT_EQ(host.bridgeAudioDrops, 1);

    // The answer of a direct call plays no template.
    r->deliver(OP_SIP_ANSWERED);
    EXPECT_EQ(statusLines(call), QStringList({ "making call", "call answered" }));
    EXPECT_EQ(r->sentCount(OP_SIP_DTMF_DATA), 0);
    // Error 11 ends a call that was up. A direct call words it "Call Disconnected"; a call to an
    // entry gets "Audio Bridge Disconnected", as the test of the call errors shows.
    r->deliverError(11, 0);
    EXPECT_EQ(statusLines(call).last(), QStringLiteral("Call Disconnected"));

    // Closed, the next direct dial shows the number as typed, ready to call.
    QTest::keyClick(call, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing the call dialog ends the start dialog object as well, so the number shown next must
    // have been kept outside of these dialogs.
    EXPECT_EQ(r->audioBridge().sipStartDialog(), nullptr);
    r->onMakeSipCall();
    dial = shownDialog<SipDirectDial>();
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(dial->form().phoneNumber->text(), QStringLiteral("(555) 123-4567"));
    // Nothing has been typed since the dialog opened, so the ten-digit rule must also be applied
    // to a number that was filled in beforehand.
    EXPECT_TRUE(dial->form().makeCallButton->isEnabled());
}

// The texts a person reads in a dialog: its shown labels and buttons.
QStringList shownTexts(QWidget* dialog)
{
    // Goes through all descendants, labels first and then buttons. Visibility is taken relative to
    // the dialog, so a part hidden inside it is left out even if it holds text.
    QStringList texts;
    for (QLabel* l : dialog->findChildren<QLabel*>())
        if (l->isVisibleTo(dialog) && !l->text().isEmpty())
            texts << l->text();
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(dialog) && !b->text().isEmpty())
            texts << b->text();
    return texts;
}

TEST_F(SipTest, CallDialogsShowTheEntryByItsNameAndNoNameOfTheSystemsOwn)
{
    // The second entry is stored under a name that must not reach the screen; the list and the
    // call dialog show it as "Skype Bridge".
    const QList<Entry> withSkype { kTwoEntries[0],
        { QStringLiteral("PalvekSkypeEntry"), QStringLiteral("eu-123456"), QStringLiteral("4321"),
            QStringLiteral("PPPPPPP123456#PPPPPP*PP4321#") } };
    const struct {
        const char* name;
        QString chosen; // the entry picked in the start dialog; none: a direct call
        QString entryLine; // the entry's name under "Initiating call using entry:"; none: no such line
    } cases[] = {
        { "an entry", QStringLiteral("Weekly"), QStringLiteral("Weekly") },
        { "the Skype entry", QStringLiteral("Skype Bridge"), QStringLiteral("Skype Bridge") },
        { "a direct call", QString(), QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both permissions are granted, so the entry list opens in every case and the direct call
        // is reached through its button.
        SipRoom* r = open({ RoomPermission::TelephoneBridge, RoomPermission::BridgeCalls }, true, true, withSkype);
        r->onMakeSipCall();
        SipAudioMain1* start = r->audioBridge().sipStartDialog();
        ASSERT_NE(start, nullptr);
        // The list names the Skype entry as a person reads it (in the stored names' order).
        EXPECT_EQ(listedEntries(start), QStringList({ "Skype Bridge", "Weekly" }));
        if (c.chosen.isEmpty()) {
            QTest::mouseClick(start->form().directDialButton, Qt::LeftButton);
            SipDirectDial* dial = shownDialog<SipDirectDial>();
            ASSERT_NE(dial, nullptr);
            dial->form().phoneNumber->clear();
            QTest::keyClicks(dial->form().phoneNumber, QStringLiteral("5551234567"));
            QTest::mouseClick(dial->form().makeCallButton, Qt::LeftButton);
        } else {
            // Looked up by the name shown, not the stored one. findText() gives -1 for a name that
            // is not listed, which would leave nothing selected.
            start->form().codeList->setCurrentIndex(start->form().codeList->findText(c.chosen));
            QTest::mouseClick(start->form().callButton, Qt::LeftButton);
        }
        SipAudioMain2* call = shownDialog<SipAudioMain2>();
        ASSERT_NE(call, nullptr);
        ASSERT_EQ(r->sentCount(OP_SIP_MAKE_CALL), 1);
        r->deliver(OP_SIP_ANSWERED);
        const QStringList texts = shownTexts(call);
        // None of these may appear in any visible text. The texts are joined with '|', which none
        // of the three contains, so a match cannot arise across the border of two texts.
        for (const char* internal : { "templatename", "PalvekSkypeEntry", "replaceme" })
            EXPECT_FALSE(texts.join(QLatin1Char('|')).contains(QLatin1String(internal)))
                << internal << " in " << texts.join(QLatin1Char('|')).toStdString();
        // The caption and the entry's name appear together or not at all; a direct call has no
        // entry to name.
        EXPECT_EQ(call->form().conferenceLabel->isVisible(), !c.entryLine.isEmpty());
        EXPECT_EQ(call->form().templateName->isVisible(), !c.entryLine.isEmpty());
        if (!c.entryLine.isEmpty()) {
            EXPECT_EQ(call->form().templateName->text(), c.entryLine);
        }
        QTest::keyClick(call, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Escape in the call dialog must end the start dialog on both routes, not just hide it.
        ASSERT_EQ(r->audioBridge().sipStartDialog(), nullptr);
    }
}

TEST_F(SipTest, TheCallersOwnCallIsNeverAnotherMembersAndItsEndClearsTheMark)
{
    // The room's news in the orders it can reach the window; after each, whether the call counts as
    // another member's and whether the bridge button opens the start dialog.
    enum Step { CallHere, CloseDialogs, Active, Done, Refused, Manage, CloseManager };
    // A request made here stays on record after its dialogs are closed, so the Active that follows
    // is the caller's own. Refused and Done both end that record: in the last two rows the next
    // Active therefore belongs to another member, and the button no longer opens the start dialog.
    // In the row with the manager, Done arrives while a start dialog exists and must clear the
    // mark all the same.
    const struct {
        const char* name;
        QList<Step> steps;
        bool byOther;
        bool opens;
    } cases[] = {
        { "own call active after its dialogs closed", { CallHere, CloseDialogs, Active }, false, true },
        { "own call active and done after its dialogs closed", { CallHere, CloseDialogs, Active, Done }, false, true },
        { "own call active while the dialogs are open", { CallHere, Active, CloseDialogs }, false, true },
        { "another member's call", { Active }, true, false },
        { "another member's call ended", { Active, Done }, false, true },
        { "another member's call ended while the manager was open", { Active, Manage, Done, CloseManager }, false,
            true },
        { "own request refused, then another member's call", { CallHere, CloseDialogs, Refused, Active }, true, false },
        { "own call done, then another member's call", { CallHere, CloseDialogs, Active, Done, Active }, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SipRoom* r = open({ RoomPermission::TelephoneBridge }, true, true, kTwoEntries);
        for (Step step : c.steps) {
            switch (step) {
            case CallHere: {
                r->onMakeSipCall();
                SipAudioMain1* start = shownDialog<SipAudioMain1>();
                ASSERT_NE(start, nullptr);
                QTest::mouseClick(start->form().callButton, Qt::LeftButton);
                ASSERT_EQ(r->sentCount(OP_SIP_MAKE_CALL), 1);
                break;
            }
            case CloseDialogs: {
                SipAudioMain2* call = shownDialog<SipAudioMain2>();
                ASSERT_NE(call, nullptr);
                // The start dialog must be gone as soon as this returns; the widgets themselves
                // are deleted by the flush that follows.
                call->onCloseButton();
                ASSERT_EQ(r->audioBridge().sipStartDialog(), nullptr);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                break;
            }
            case Active:
                r->deliver(OP_SIP_CALL_ACTIVE);
                break;
            case Done:
                r->deliver(OP_SIP_CALL_DONE);
                break;
            case Refused:
                // By this time the dialogs of the request are closed, so there is no status line
                // to write to, yet the refusal still has to end the request.
                r->deliverError(1, 0);
                break;
            case Manage: {
                // The context menu's "&Add/edit bridge entries" opens the manager with a start dialog.
                QTimer::singleShot(0, [] {
                    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                        for (QAction* a : menu->actions())
                            if (a->text() == QStringLiteral("&Add/edit bridge entries"))
                                menu->setActiveAction(a);
                        // Return triggers the active entry and closes the menu, which lets
                        // sendEvent() return with the manager already open.
                        QTest::keyClick(menu, Qt::Key_Return);
                    }
                });
                QContextMenuEvent event(
                    QContextMenuEvent::Mouse, QPoint(5, 5), r->audioBridge().sipButton()->mapToGlobal(QPoint(5, 5)));
                QCoreApplication::sendEvent(r->audioBridge().sipButton(), &event);
                ASSERT_NE(r->audioBridge().sipStartDialog(), nullptr);
                ASSERT_NE(shownDialog<SipAudioManage>(), nullptr);
                break;
            }
            case CloseManager: {
                SipAudioManage* manager = shownDialog<SipAudioManage>();
                ASSERT_NE(manager, nullptr);
                QTest::mouseClick(manager->form().closeButton, Qt::LeftButton);
                // The start dialog made along with the manager may outlive it, so it is closed
                // here if it is still there. Left behind, it would make the final check for a
                // start dialog meaningless.
                if (SipAudioMain1* start = r->audioBridge().sipStartDialog())
                    start->closeHandling();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                ASSERT_EQ(r->audioBridge().sipStartDialog(), nullptr);
                break;
            }
            }
            // An ASSERT that fails inside a called function returns from that function only. This
            // stops the test instead of running further steps on a broken state.
            if (HasFatalFailure())
                return;
        }
        // Read before the button handler is called below, so it reflects the steps alone.
        EXPECT_EQ(r->audioBridge().sipCallByOther(), c.byOther);
        r->onMakeSipCall();
        EXPECT_EQ(shownDialog<SipAudioMain1>() != nullptr, c.opens);
        // While another member's call is active, not even a hidden start dialog may be created.
        EXPECT_EQ(r->audioBridge().sipStartDialog() != nullptr, c.opens);
    }
}

TEST_F(SipTest, CallErrorsAreStatusLinesAndWithoutAStartDialogChangeNothing)
{
    // Codes 1 and 11 have their own wording; others show both numbers. err1 is signed and err2
    // unsigned: 4000000000 is above the signed 32-bit limit of 2147483647 and would read
    // -294967296 if it were handled as signed.
    const struct {
        int32_t err1;
        uint32_t err2;
        QString line;
    } cases[] = {
        { 1, 0, QStringLiteral("Error: no lines available") },
        { 5, 2, QStringLiteral("SIP ERRORS! err1 = 5  err2 = 2") },
        { -3, 4000000000u, QStringLiteral("SIP ERRORS! err1 = -3  err2 = 4000000000") },
        { 11, 0, QStringLiteral("Audio Bridge Disconnected") },
    };
    for (const auto& c : cases) {
        SipRoom* r = open({ RoomPermission::TelephoneBridge }, true, true, kTwoEntries);
        r->onMakeSipCall();
        SipAudioMain1* start = shownDialog<SipAudioMain1>();
        ASSERT_NE(start, nullptr);
        QTest::mouseClick(start->form().callButton, Qt::LeftButton);
        SipAudioMain2* call = shownDialog<SipAudioMain2>();
        ASSERT_NE(call, nullptr);
        r->deliver(OP_SIP_ANSWERED);
        // The call must be answered and P2P disallowed first, or the checks after the error would
        // hold without it having any effect.
        ASSERT_TRUE(call->isAnswered());
        ASSERT_FALSE(r->isP2PAllowed());
        r->deliverError(c.err1, c.err2);
        EXPECT_EQ(statusLines(call).last(), c.line) << c.err1;
        EXPECT_FALSE(call->isAnswered()) << c.err1;
        // The error ends the call but leaves the dialog open, so that its status line can be read.
        EXPECT_TRUE(call->isVisible()) << c.err1;
        EXPECT_TRUE(r->isP2PAllowed()) << c.err1;
    }

    // Without a start dialog the error is dropped: nothing opens, nothing is sent.
    SipRoom* r = open({ RoomPermission::TelephoneBridge }, true, true, kTwoEntries);
    r->deliverError(1, 0);
    EXPECT_EQ(r->audioBridge().sipStartDialog(), nullptr);
    EXPECT_EQ(shownDialog<SipAudioMain2>(), nullptr);
    // Covers messages of every kind, so neither opening the window nor the dropped error may send
    // anything.
    EXPECT_TRUE(r->sent.isEmpty());
    // An error message cut short is dropped too.
    r->onMakeSipCall();
    QTest::mouseClick(shownDialog<SipAudioMain1>()->form().callButton, Qt::LeftButton);
    SipAudioMain2* call = shownDialog<SipAudioMain2>();
    ASSERT_NE(call, nullptr);
    // Taken after the call was started, so the list already has its first lines and any added line
    // would show as a difference.
    const QStringList before = statusLines(call);
    // Three bytes are too few even for err1, which takes four. They are all zero, but the message
    // must be dropped for its length and not read as error 0.
    r->deliver(OP_SIP_CALL_ERROR, QByteArray(3, '\0'));
    EXPECT_EQ(statusLines(call), before);
}

} // namespace
