// The breakout panel on a room session: permissions, clicks, the context menu, the add and rename
// dialogs, drops from the people list, drags within the tree, and the commands with their prompts.
#include "breakoutSupport.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"

#include <QContextMenuEvent>
#include <QDataStream>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace breakouttest;

namespace {

// Builds the bytes expected in an OP_BREAKOUT_SEND from offset 16 on. Callers cut the first 16
// bytes of the sent payload with mid(16), so the GUID is left out of the comparison. The order of
// the fields and their widths are the wire format: the mode is a single byte at the very end,
// after the name.
QByteArray sendPayloadTail(uint64_t user, uint64_t roomId, uint64_t breakoutId, const QString& name, uint8_t mode)
{
    // After the session GUID: own id, 0, then the fields of the send.
    return u64(kOwnId) + u16(0) + u64(user) + u64(roomId) + u64(breakoutId) + str(name) + QByteArray(1, char(mode));
}

// Counterpart of sendPayloadTail for OP_BREAKOUT_END, and also the front part of
// OP_BREAKOUT_MESSAGE, where the tests append the text. The scope decides what the two ids mean: 0
// goes with (0, 0) for all breakouts, 1 with (breakout, 0), 2 with (breakout, user), and 3 with
// (breakout, user) when a member is dragged away.
QByteArray endPayloadTail(uint8_t scope, uint64_t first, uint64_t second)
{
    return u64(kOwnId) + u16(0) + QByteArray(1, char(scope)) + u64(first) + u64(second);
}

// ---------------------------------------------------------------- permissions and clicks

TEST(BreakoutView, WithoutManagingThePlaceholderDragsAndTheNavigationBoxGo)
{
    // Both starting states run through the same checks, so hidden and shown are tested against the
    // one flag. The grant at the end matters for the participant round, where the row and the box
    // have to come back.
    for (bool manager : { false, true }) {
        SCOPED_TRACE(manager);
        PanelFixture f(manager);
        const QStandardItem* placeholder = f.room.breakoutPlaceholder();
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(f.view->tree()->isRowHidden(placeholder->row(), f.root()->index()), !manager);
        EXPECT_EQ(f.view->tree()->dragEnabled(), manager);
        EXPECT_EQ(f.view->tree()->acceptDrops(), manager);
        EXPECT_EQ(f.view->allowNavBox()->isVisible(), manager);
        // A grant later shows the placeholder again.
        f.room.grant({ RoomPermission::SeeBreakouts, RoomPermission::ManageBreakouts });
        // The view is asked explicitly to read the permissions again, so this test says nothing
        // about whether a grant reaches it by itself.
        f.view->applyPermissions();
        EXPECT_FALSE(f.view->tree()->isRowHidden(placeholder->row(), f.root()->index()));
        EXPECT_TRUE(f.view->allowNavBox()->isVisible());
    }
}

// The root is clicked first as the counter-example: it must not open the dialog, and the
// placeholder must. The position 0 checked here is the one that a picked breakout changes to 1 in
// the test of the suggested names.
TEST(BreakoutView, ClickingThePlaceholderOpensTheAddDialogAtTheStart)
{
    PanelFixture f;
    QTest::mouseClick(f.view->tree()->viewport(), Qt::LeftButton, {}, f.centre(f.root()));
    EXPECT_EQ(f.view->addDialog(), nullptr) << "the root does nothing";
    QTest::mouseClick(f.view->tree()->viewport(), Qt::LeftButton, {}, f.centre(f.room.breakoutPlaceholder()));
    ASSERT_NE(f.view->addDialog(), nullptr);
    EXPECT_EQ(f.view->addDialog()->insertPosition(), 0u);
    EXPECT_TRUE(f.view->addDialog()->isVisible());
    EXPECT_EQ(f.view->addDialog()->numberEdit()->text(), QStringLiteral("1"));
    // Another opening closes the first.
    QPointer<AddBreakoutDlg> first = f.view->addDialog();
    f.view->onAddBreakoutRoom();
    // An object given to deleteLater() lives until its DeferredDelete event is delivered. No event
    // loop runs in the test body, so the event is delivered by hand before the QPointer is read;
    // without this the old dialog could still be there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(f.view->addDialog(), nullptr);
    f.view->closeDialogs();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.view->addDialog(), nullptr);
}

// A click on the box is a request and nothing more. The tree stays grey after it, and the colours
// change when setAllowNavChecked() reports the new state, which the test calls in place of the
// server's answer. The second click then asks for the opposite.
TEST(BreakoutView, TheNavigationStateColoursTheTreeAndTheBoxOnlyAsks)
{
    PanelFixture f;
    EXPECT_TRUE(f.view->tree()->styleSheet().contains(QStringLiteral("background-color:rgb(190, 190, 190);")));
    QTest::mouseClick(f.view->allowNavBox(), Qt::LeftButton);
    ASSERT_EQ(f.room.sentOf(OP_BREAKOUT_ALLOW_NAV).size(), 1);
    // The wanted state is the last byte of the request, 1 to allow and 0 to forbid. The bytes
    // before it are not checked here.
    EXPECT_EQ(f.room.sentOf(OP_BREAKOUT_ALLOW_NAV).first().right(1), QByteArray(1, '\1'));
    EXPECT_TRUE(f.view->tree()->styleSheet().contains(QStringLiteral("rgb(190, 190, 190)")))
        << "the colours follow the server";
    f.view->setAllowNavChecked(true);
    // The whole style sheet is compared as text, down to the spacing and the blank at its end, so
    // even a harmless reformatting of the string in the view fails here.
    EXPECT_EQ(f.view->tree()->styleSheet(),
        QStringLiteral("color:black; background-color:rgb(185,205,230); selection-color:black;"
                       "selection-background-color: rgb(250,230,100) "));
    EXPECT_TRUE(f.view->allowNavBox()->isChecked());
    QTest::mouseClick(f.view->allowNavBox(), Qt::LeftButton);
    EXPECT_EQ(f.room.sentOf(OP_BREAKOUT_ALLOW_NAV).last().right(1), QByteArray(1, '\0'));
}

// ---------------------------------------------------------------- context menus

struct MenuCase {
    // Shown by PrintTo when a case fails, so it should tell the cases apart.
    const char* what;
    bool manager;
    bool navigation;
    int breakouts; // named Room 1 ... with ids 101 ...
    // The breakout number counts from 1 and must not exceed breakouts, because the test uses it
    // unchecked as an index: { 1, kBob } puts Bob into list[0], which has id 101.
    QList<QPair<int, uint64_t>> members; // (breakout number, user)
    // A function and not a pointer, because the table is built before any fixture exists. The row
    // can be looked up once the running case has filled its own model.
    std::function<const QStandardItem*(PanelFixture&)> row;
    // The texts in menu order. An empty list means that the row offers nothing.
    QStringList expected;
};

// GoogleTest finds this through the parameter's type and prints the case by its description.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const MenuCase& c, std::ostream* os)
{
    *os << c.what;
}

// Holds no state of its own; the panel is made inside the test body because its constructor needs
// the manager flag of the case.
class BreakoutMenus : public ::testing::TestWithParam<MenuCase> { };

// Brings the room into the state of the case, then compares the full menu of one row. The order
// matters: the list has to be in the model before the row is looked up, and the navigation flag
// has to be set before the menu is built.
TEST_P(BreakoutMenus, OfferWhatTheRowAndTheStateAllow)
{
    const MenuCase& c = GetParam();
    PanelFixture f(c.manager);
    QList<Breakout> list;
    for (int i = 1; i <= c.breakouts; ++i)
        list << Breakout { uint64_t(100 + i), QStringLiteral("Room %1").arg(i), {} };
    for (const auto& m : c.members)
        list[m.first - 1].members << m.second;
    f.list(list);
    f.room.setBreakoutNavAllowed(c.navigation);
    EXPECT_EQ(f.menuAt(c.row(f)), c.expected);
}

const auto rootRow = [](PanelFixture& f) -> const QStandardItem* { return f.root(); };
// Id 101 is Room 1, so a case that uses this needs at least one breakout.
const auto firstRoom = [](PanelFixture& f) -> const QStandardItem* { return f.breakout(101); };

// Neighbouring cases mostly differ in one condition, which shows what that condition does. With 20
// breakouts "Add breakout" goes, with 1 "Auto-assign participants" goes, and a single member
// anywhere turns "Delete all" into "Send message" and "End breakouts". A new menu entry has to be
// added to each case whose row shows it, at its place in the order.
INSTANTIATE_TEST_SUITE_P(Table, BreakoutMenus,
    ::testing::Values(MenuCase { "twenty breakouts leave no room to add", true, false, 20, {}, rootRow,
                          { "Auto-assign participants", "Delete all" } },
        MenuCase { "empty breakouts can all be deleted", true, false, 2, {}, rootRow,
            { "Add breakout", "Auto-assign participants", "Delete all" } },
        MenuCase { "members turn delete all into message and end", true, false, 2, { { 1, kBob } }, rootRow,
            { "Add breakout", "Auto-assign participants", "Send message", "End breakouts" } },
        MenuCase {
            "one breakout is too few to auto-assign", true, false, 1, {}, rootRow, { "Add breakout", "Delete all" } },
        MenuCase { "the placeholder is empty space", true, false, 0, {},
            [](PanelFixture& f) -> const QStandardItem* { return f.room.breakoutPlaceholder(); }, { "Add breakout" } },
        MenuCase { "an empty breakout", true, false, 2, {}, firstRoom,
            { "Add breakout", "Enter breakout", "Rename", "Delete" } },
        MenuCase { "a breakout with members", true, false, 2, { { 1, kBob } }, firstRoom,
            { "Add breakout", "Enter breakout", "Send message", "End breakout" } },
        MenuCase { "the own breakout is not entered again", true, false, 2, { { 1, kOwnId } }, firstRoom,
            { "Add breakout", "Send message", "End breakout" } },
        MenuCase { "another member", true, false, 2, { { 1, kBob } },
            [](PanelFixture& f) -> const QStandardItem* { return f.member(101, kBob); },
            { "Send message", "Remove from breakout" } },
        MenuCase { "oneself as a member", true, false, 2, { { 1, kOwnId } },
            [](PanelFixture& f) -> const QStandardItem* { return f.member(101, kOwnId); }, { "Remove from breakout" } },
        MenuCase { "a participant while navigation is allowed", false, true, 2, {}, firstRoom, { "Enter breakout" } },
        MenuCase { "a participant on a member row enters that member's breakout", false, true, 2, { { 1, kBob } },
            [](PanelFixture& f) -> const QStandardItem* { return f.member(101, kBob); }, { "Enter breakout" } },
        MenuCase { "a participant while navigation is forbidden", false, false, 2, {}, firstRoom, {} },
        MenuCase { "a participant in that breakout already", false, true, 2, { { 1, kOwnId } }, firstRoom, {} },
        MenuCase { "a participant on the root", false, true, 2, {}, rootRow, {} }));

// The whole path of a deletion from the right click on: event, menu, question, request. Nothing
// may be sent before the question is answered with its yes button.
TEST(BreakoutView, ARightClickRunsTheMenuAndDeleteAllAsksFirst)
{
    PanelFixture f;
    f.list({ { 101, QStringLiteral("Red"), {} }, { 102, QStringLiteral("Blue"), {} } });
    QString yesText;
    // Has to exist before the event is sent, because the menu runs inside sendEvent() and the test
    // gets control back after the menu has gone. The first function looks for the open menu, the
    // second acts on it.
    ModalAnswerer menuAnswer([] { return static_cast<QWidget*>(ModalAnswerer::findTopLevel<QMenu>(false)); },
        [](QWidget* w) {
            auto* menu = static_cast<QMenu*>(w);
            for (QAction* a : menu->actions())
                if (a->text() == QStringLiteral("Delete all"))
                    a->trigger();
            // QAction::trigger() runs the action but leaves the popup open, so the menu must be
            // closed explicitly for sendEvent() to return.
            menu->close();
        });
    const QPoint at = f.panelPoint(f.root());
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.view->mapToGlobal(at));
    QApplication::sendEvent(f.view, &event);
    EXPECT_TRUE(menuAnswer.answered());
    QApplication::processEvents();
    // Unlike the menu, the question does not block: sendEvent() has already returned while it is
    // open, so the test can look it up and press its button directly.
    auto* ask = ModalAnswerer::findTopLevel<VYesNoDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->yesButton()->text(), QStringLiteral("Delete"));
    EXPECT_TRUE(f.room.sentOf(OP_DELETE_ALL_BREAKOUTS).isEmpty());
    ask->yesButton()->click();
    ASSERT_EQ(f.room.sentOf(OP_DELETE_ALL_BREAKOUTS).size(), 1);
    EXPECT_EQ(f.room.sentOf(OP_DELETE_ALL_BREAKOUTS).first(), u64(f.room.roomId()) + u64(31204) + u64(kOwnId));
}

// ---------------------------------------------------------------- the add dialog

TEST(BreakoutView, TheAddDialogSuggestsTheNextName)
{
    // A number at the end is counted up ("Room 3" gives "Room 4"), a single letter gives way to a
    // number ("Room A" gives "Room  2"), and a plain name is offered unchanged. The two blanks in
    // "Room  2" are part of the expected text.
    const struct {
        const char* picked;
        const char* suggested;
    } cases[] = { { "Room 3", "Room 4" }, { "Room A", "Room  2" }, { "Room", "Room" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picked);
        PanelFixture f;
        f.list({ { 101, QString::fromLatin1(c.picked), {} }, { 102, QStringLiteral("Other"), {} } });
        QAction* add = f.menuAction(f.breakout(101), QStringLiteral("Add breakout"));
        ASSERT_NE(add, nullptr);
        add->trigger();
        ASSERT_NE(f.view->addDialog(), nullptr);
        EXPECT_EQ(f.view->addDialog()->nameEdit()->text(), QString::fromLatin1(c.suggested));
        // Room 101 is at row 0, so a new breakout placed after it gets position 1.
        EXPECT_EQ(f.view->addDialog()->insertPosition(), 1u) << "right after the picked one";
    }
}

// One refused input of the add dialog, together with the number of breakouts that exist before it
// is opened.
struct AddCase {
    const char* what;
    int existing; // breakouts named Room 1 ...
    QString name;
    // Kept as text because it is typed into the field, which lets a case leave it empty or go
    // beyond what a number in the request can hold.
    QString number;
    QString message; // empty: sent
};

void PrintTo(const AddCase& c, std::ostream* os)
{
    *os << c.what;
}

class BreakoutAddChecks : public ::testing::TestWithParam<AddCase> { };

// Types a bad input and presses OK. Three things have to hold together: exactly one message, no
// request, and a dialog that is still there for the user to correct the input.
TEST_P(BreakoutAddChecks, RefuseWithTheirMessageAndStayOpen)
{
    const AddCase& c = GetParam();
    PanelFixture f;
    QList<Breakout> list;
    for (int i = 1; i <= c.existing; ++i)
        list << Breakout { uint64_t(100 + i), QStringLiteral("Room %1").arg(i), {} };
    f.list(list);
    f.view->onAddBreakoutRoom();
    AddBreakoutDlg* dialog = f.view->addDialog();
    ASSERT_NE(dialog, nullptr);
    // The name field is empty when no breakout was picked, so the typed keys are the whole name.
    // The number field starts with "1" and is therefore cleared first; otherwise the typed digits
    // could join it, and "15" would no longer be 15.
    QTest::keyClicks(dialog->nameEdit(), c.name);
    dialog->numberEdit()->clear();
    QTest::keyClicks(dialog->numberEdit(), c.number);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    EXPECT_EQ(PanelFixture::takeMessages(), QStringList { c.message });
    EXPECT_TRUE(f.room.sentOf(OP_ADD_BREAKOUT_ROOM).isEmpty());
    EXPECT_NE(f.view->addDialog(), nullptr);
}

// The limit counts what exists: 6 + 15 = 21 is over 20, although 15 alone would be allowed. In the
// last case "Room 0" with 3 stands for Room 1, Room 2 and Room 3, and the first two exist already.
// The texts are compared word for word, and 0 and 300 get different ones.
INSTANTIATE_TEST_SUITE_P(Table, BreakoutAddChecks,
    ::testing::Values(
        AddCase { "number 0", 0, "Team", "0", "Sorry, the number of breakout rooms must be between 1 and 20" },
        AddCase { "no number", 0, "Team", "", "Sorry, the number of breakout rooms must be between 1 and 20" },
        AddCase {
            "300 is over the maximum", 0, "Team", "300", "Sorry, the maximum number of breakout rooms allowed is 20" },
        AddCase { "15 with 6 existing", 6, "Team", "15", "Sorry, the maximum number of breakout rooms allowed is 20" },
        AddCase { "a blank name", 0, "   ", "1", "Name cannot be blank." },
        AddCase { "an ampersand", 0, "R&D", "1", "Sorry, room names cannot contain '&'" },
        AddCase { "an existing name in other case", 2, "room 2", "1",
            "Sorry, that breakout already exists. (Names are case insensitive)" },
        AddCase { "several that would repeat a name", 2, "Room 0", "3",
            "Sorry, this request would create duplicate names." }));

// When several breakouts are requested, one name and a number go out, so the dialog has to work
// out beforehand which names will result and check those instead of the typed one.
TEST(BreakoutView, SeveralBreakoutsCheckTheNamesTheServerWillGive)
{
    struct Case {
        const char* what;
        QStringList existing;
        QString name;
        QString sent;
        bool refused;
    };
    // "Lab 7" with 3 results in no expected names, so even an existing "Lab 8" does not stop it.
    // For "Group" it matters which number is taken: with "Group  1" free the numbering begins
    // there and runs into the taken "Group  2", while with "Group  1" taken it begins at 2 and the
    // name sent changes to "Group  2".
    const Case cases[] = {
        { "Group three times", {}, "Group", "Group", false },
        { "Lab 7 three times checks nothing", { "Lab 8" }, "Lab 7", "Lab 7", false },
        { "Group  2 taken", { "Group  2" }, "Group", "", true },
        { "Group  1 taken: numbering goes on from the first free one", { "Group  1" }, "Group", "Group  2", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelFixture f;
        QList<Breakout> list;
        uint64_t id = 100;
        // The id is raised before use, so the first breakout gets 101, as in the other tests.
        for (const QString& n : c.existing)
            list << Breakout { ++id, n, {} };
        f.list(list);
        f.view->onAddBreakoutRoom();
        AddBreakoutDlg* dialog = f.view->addDialog();
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(dialog->nameEdit(), c.name);
        dialog->numberEdit()->setText(QStringLiteral("3"));
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        // Lets a dialog that closed itself really go, so that the check for no dialog at the end
        // of the round is meaningful.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (c.refused) {
            EXPECT_EQ(
                PanelFixture::takeMessages(), QStringList { "Sorry, this request would create duplicate names." });
            EXPECT_TRUE(f.room.sentOf(OP_ADD_BREAKOUT_ROOM).isEmpty());
            continue;
        }
        EXPECT_TRUE(PanelFixture::takeMessages().isEmpty());
        ASSERT_EQ(f.room.sentOf(OP_ADD_BREAKOUT_ROOM).size(), 1);
        // Room id, insert position (the end: no breakout picked), own id, name, number.
        EXPECT_EQ(f.room.sentOf(OP_ADD_BREAKOUT_ROOM).first(),
            u64(f.room.roomId()) + u64(0) + u64(kOwnId) + str(c.sent) + QByteArray(1, '\3'));
        EXPECT_EQ(f.view->addDialog(), nullptr);
    }
}

// Pins down the numbering. A name ending in a number n continues from n + 1 up to the requested
// count: "Lab 1" with 3 gives 2 and 3, "Lab 7" with 3 gives nothing because 8 is already past 3. A
// name without a number starts at 1. The last argument receives the name that would be sent.
TEST(BreakoutView, TheExpectedNamesOfSeveralBreakouts)
{
    PanelFixture f;
    QString sent;
    EXPECT_EQ(AddBreakoutDlg::expectedNames(f.room, QStringLiteral("Group"), 3, sent),
        (QStringList { "Group  1", "Group  2", "Group  3" }));
    // With no name taken, the name to send stays as typed; it is not replaced by the first
    // numbered one.
    EXPECT_EQ(sent, QStringLiteral("Group"));
    EXPECT_EQ(AddBreakoutDlg::expectedNames(f.room, QStringLiteral("Lab 7"), 3, sent), QStringList());
    EXPECT_EQ(
        AddBreakoutDlg::expectedNames(f.room, QStringLiteral("Lab 1"), 3, sent), (QStringList { "Lab 2", "Lab 3" }));
    // A blank typed at the end serves as the separator, so the number follows directly, without
    // the padding that "Group" gets.
    EXPECT_EQ(
        AddBreakoutDlg::expectedNames(f.room, QStringLiteral("Team "), 2, sent), (QStringList { "Team 1", "Team 2" }));
    // The first eight names are skipped to look at the step from one digit to two. Numbers are
    // padded to two places after the separating blank: "T  9" has two blanks, "T 10" has one.
    EXPECT_EQ(AddBreakoutDlg::expectedNames(f.room, QStringLiteral("T"), 11, sent).mid(8),
        (QStringList { "T  9", "T 10", "T 11" }));
    // Digits of another script count as digits.
    EXPECT_EQ(
        AddBreakoutDlg::expectedNames(f.room, QString::fromUtf8("Raum \u0663"), 4, sent), QStringList { "Raum 4" });
}

// The permission is lost while the dialog is open, so it has to be checked again on OK and not
// just on opening. Here the dialog closes, unlike after a bad input, since correcting the name
// would not help.
TEST(BreakoutView, AddingWithoutPermissionClosesTheDialog)
{
    PanelFixture f;
    f.view->onAddBreakoutRoom();
    QPointer<AddBreakoutDlg> dialog = f.view->addDialog();
    ASSERT_FALSE(dialog.isNull());
    QTest::keyClicks(dialog->nameEdit(), QStringLiteral("Team"));
    // The new set takes the place of the old one: with ManageBreakouts not in it, the user can
    // still see breakouts but no longer change them.
    f.room.grant({ RoomPermission::SeeBreakouts });
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(PanelFixture::takeMessages(), QStringList { "Sorry, you do not have permission to do this right now." });
    // Looks at everything sent and not at one opcode, so no other request may slip out either.
    EXPECT_TRUE(f.room.sent.empty());
}

// ---------------------------------------------------------------- renaming

TEST(BreakoutView, RenamingAllowsTheOwnNameInOtherCaseOnly)
{
    struct Case {
        const char* typed;
        const char* message;
        bool sent;
        bool closed;
    };
    // Breakout 101 is "team" and 102 is "Blue". "Team" differs from the own name in case alone and
    // is sent; "team" changes nothing, so the dialog closes without a request; "blue" collides
    // with the other breakout. The duplicate message here is written "case-insensitive" with a
    // hyphen, unlike the one of the add dialog, and both are compared exactly.
    const Case cases[] = {
        { "Team", "", true, true },
        { "blue", "Sorry, that breakout already exists. (Names are case-insensitive)", false, false },
        { "team", "", false, true },
        { "  Red Team  ", "", true, true },
        { "A&B", "Sorry, room names cannot contain '&'", false, false },
        { " ", "Name cannot be blank.", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PanelFixture f;
        f.list({ { 101, QStringLiteral("team"), {} }, { 102, QStringLiteral("Blue"), {} } });
        QAction* rename = f.menuAction(f.breakout(101), QStringLiteral("Rename"));
        ASSERT_NE(rename, nullptr);
        rename->trigger();
        QPointer<ModifyBreakoutDlg> dialog = f.view->modifyDialog();
        ASSERT_FALSE(dialog.isNull());
        EXPECT_EQ(dialog->nameEdit()->text(), QStringLiteral("team"));
        // The field is filled with the current name, so it is emptied before typing.
        dialog->nameEdit()->clear();
        QTest::keyClicks(dialog->nameEdit(), QString::fromLatin1(c.typed));
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(
            PanelFixture::takeMessages(), *c.message ? QStringList { QString::fromLatin1(c.message) } : QStringList());
        EXPECT_EQ(dialog.isNull(), c.closed);
        // An ASSERT, because first() below must not be called on an empty list.
        ASSERT_EQ(f.room.sentOf(OP_MODIFY_BREAKOUT_ROOM).size(), c.sent ? 1 : 0);
        if (c.sent) {
            // The name goes out trimmed: "  Red Team  " is sent as "Red Team".
            EXPECT_EQ(f.room.sentOf(OP_MODIFY_BREAKOUT_ROOM).first(),
                u64(f.room.roomId()) + u64(31191) + u64(kOwnId) + u64(101)
                    + str(QString::fromLatin1(c.typed).trimmed()));
        }
        EXPECT_TRUE(f.breakout(101)->text().startsWith(QStringLiteral("team"))) << "the model waits for the server";
    }
}

// ---------------------------------------------------------------- drops from the people list

TEST(BreakoutView, DroppedPeopleGoToTheBreakoutOfTheRowTheyLandOn)
{
    PanelFixture f;
    f.list({ { 101, QStringLiteral("Red"), { kEve } }, { 102, QStringLiteral("Blue"), {} } });
    // Two cells of Bob (a participant) onto Eve's member row: one request for Red, mode 3.
    f.dropPeople({ f.peopleCell(kBob, 0), f.peopleCell(kBob, 2) }, f.member(101, kEve));
    // Cells of the same row name the same user, so the two cells must be merged into a single
    // request. The breakout is that of the member row's parent, since Eve's row itself is not a
    // target.
    ASSERT_EQ(f.room.sentOf(OP_BREAKOUT_SEND).size(), 1);
    EXPECT_EQ(f.room.sentOf(OP_BREAKOUT_SEND).first().mid(16),
        sendPayloadTail(kBob, f.room.roomId(), 101, QStringLiteral("Red"), 3));
    EXPECT_EQ(f.member(101, kBob), nullptr) << "the model waits for the server";
    // A presenter onto a breakout row: mode 1.
    f.dropPeople({ f.peopleCell(kEve) }, f.breakout(102));
    ASSERT_EQ(f.room.sentOf(OP_BREAKOUT_SEND).size(), 2);
    EXPECT_EQ(f.room.sentOf(OP_BREAKOUT_SEND).last().mid(16),
        sendPayloadTail(kEve, f.room.roomId(), 102, QStringLiteral("Blue"), 1));
    // The root takes nothing.
    f.dropPeople({ f.peopleCell(kLee) }, f.root());
    // The count is still 2, and the check below finds no message either: a drop on the root is
    // ignored silently.
    EXPECT_EQ(f.room.sentOf(OP_BREAKOUT_SEND).size(), 2);
    EXPECT_TRUE(PanelFixture::takeMessages().isEmpty());
}

// Each refusal has its own text and sends nothing. The drop itself is valid in all three cases;
// what fails is a property of the dropped user.
TEST(BreakoutView, PeopleWhoCannotGoAreToldWhy)
{
    struct Case {
        const char* what;
        const char* version;
        // The list does not own its elements. The arrays behind it live as long as the cases array
        // in which they are written, so a copy kept beyond this function would dangle.
        std::initializer_list<RoomPermission> bits;
        bool member;
        const char* message;
    };
    // Every case breaks a single condition and leaves the other two in order, so the message shows
    // which check refused the user: membership, client version, or the JoinsBreakouts bit.
    const Case cases[] = {
        { "already there", "12.0.0.1", { RoomPermission::JoinsBreakouts }, true,
            "The selected user is already in that breakout" },
        { "an old client", "10.0.4.2", { RoomPermission::JoinsBreakouts }, false,
            "The selected user has an old version of Palvek and cannot use breakouts" },
        { "a client without breakouts", "12.0.0.1", {}, false, "The selected user cannot use breakouts" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelFixture f;
        f.room.addPerson(4001, QStringLiteral("Max"), MeetingRoleParticipant, QString::fromLatin1(c.version), c.bits);
        f.list({ { 101, QStringLiteral("Red"), c.member ? QList<uint64_t> { 4001 } : QList<uint64_t> {} } });
        f.dropPeople({ f.peopleCell(4001) }, f.breakout(101));
        EXPECT_EQ(PanelFixture::takeMessages(), QStringList { QString::fromLatin1(c.message) });
        EXPECT_TRUE(f.room.sentOf(OP_BREAKOUT_SEND).isEmpty());
    }
}

// Feeds hand-made bytes to the drop. Entries read before the damaged one still count, so Bob is
// sent, and reading ends there, so Lee is not.
TEST(BreakoutView, ADropListStopsAtItsFirstBadEntry)
{
    PanelFixture f;
    f.list({ { 101, QStringLiteral("Red"), {} } });
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Bob's id is followed by a 0, which leads to no request of its own: one send is expected
        // in all.
        out << QVariant::fromValue<qulonglong>(kBob) << QVariant::fromValue<qulonglong>(0);
    }
    // A variant of a type nobody knows, then a good id that must not be read.
    QByteArray tail;
    {
        QDataStream out(&tail, QIODevice::WriteOnly);
        // Written the way QDataStream stores a QVariant of a user type: type id, null flag, type
        // name. As no type is registered under that name, the variant cannot be loaded, and the
        // stream position after it means nothing any more.
        out << quint32(QVariant::UserType) << qint8(0) << QByteArray("NoSuchType");
        out << QVariant::fromValue<qulonglong>(kLee);
    }
    QMimeData data;
    data.setData(QString::fromLatin1(kItemModelDataListMime), bytes + tail + QByteArray("\x01", 1));
    f.drop(&data, f.centre(f.breakout(101)), f.people);
    ASSERT_EQ(f.room.sentOf(OP_BREAKOUT_SEND).size(), 1);
    EXPECT_EQ(f.room.sentOf(OP_BREAKOUT_SEND).first().mid(16),
        sendPayloadTail(kBob, f.room.roomId(), 101, QStringLiteral("Red"), 3));
    // Another source, or data without the list, is refused.
    QMimeData other;
    other.setText(QStringLiteral("Bob"));
    f.drop(&other, f.centre(f.breakout(101)), f.people);
    // The same data that worked a moment ago, now with another widget as its source: the source is
    // checked as well as the format.
    f.drop(&data, f.centre(f.breakout(101)), &f.window);
    EXPECT_EQ(f.room.sentOf(OP_BREAKOUT_SEND).size(), 1);
    // acceptsDrag() has to give the same answers as the drops above, otherwise the cursor would
    // promise a drop that is then ignored.
    EXPECT_FALSE(f.view->tree()->acceptsDrag(&data, &f.window));
    EXPECT_TRUE(f.view->tree()->acceptsDrag(&data, f.people));
    EXPECT_FALSE(f.view->tree()->acceptsDrag(&other, f.people));
}

// ---------------------------------------------------------------- drags within the tree

TEST(BreakoutView, DraggedMembersMoveAndDraggedBreakoutsChangePlace)
{
    PanelFixture f;
    f.list({ { 101, QStringLiteral("Red"), { kBob } }, { 102, QStringLiteral("Blue"), { kLee } },
        { 103, QStringLiteral("Green"), {} } });
    QMimeData data;
    // What is dragged is told by the tree's current index, which the test sets before the drops,
    // and not by the contents of this list. The format has to be present for the drop to be taken.
    data.setData(QString::fromLatin1(kItemModelDataListMime), QByteArray());
    BreakoutTree* tree = f.view->tree();

    // Onto its own breakout: nothing.
    tree->setCurrentIndex(f.member(101, kBob)->index());
    f.drop(&data, f.centre(f.breakout(101)), tree);
    EXPECT_TRUE(f.room.sent.empty());

    // Onto Lee's row in Blue: sent there, then taken out of Red.
    f.drop(&data, f.centre(f.member(102, kLee)), tree);
    // The order is part of the check: the send to Blue goes first and the end for Red second. Bob
    // is still the current row from the step before, as the ignored drop did not change it.
    ASSERT_EQ(f.room.opcodes(), (QList<uint16_t> { OP_BREAKOUT_SEND, OP_BREAKOUT_END }));
    EXPECT_EQ(f.room.sentOf(OP_BREAKOUT_SEND).first().mid(16),
        sendPayloadTail(kBob, f.room.roomId(), 102, QStringLiteral("Blue"), 3));
    EXPECT_EQ(f.room.sentOf(OP_BREAKOUT_END).first().mid(16), endPayloadTail(3, 101, kBob));

    // Green onto Red: moved to Red's position.
    f.room.sent.clear();
    tree->setCurrentIndex(f.breakout(103)->index());
    f.drop(&data, f.centre(f.breakout(101)), tree);
    ASSERT_EQ(f.room.sentOf(OP_MOVE_BREAKOUT_ROOM).size(), 1);
    // The request carries the id of the moved breakout and the row of the target, here 0 for Red.
    EXPECT_EQ(f.room.sentOf(OP_MOVE_BREAKOUT_ROOM).first(), u64(103) + u16(0));
    EXPECT_EQ(f.breakout(103)->row(), 2) << "the model waits for the server";
}

// ---------------------------------------------------------------- commands

// Answers the next message prompt with the text, or cancels it.
ModalAnswerer* answerPrompt(const QString& text, bool accept = true)
{
    // The handler runs later, when the dialog is open, so text and accept are captured by value;
    // references would point into a call that has returned. The caller owns the returned object
    // and has to keep it until the prompt has been answered.
    return answerNextModal<VBasicDialog>([text, accept](VBasicDialog* d) {
        d->setInputValue(text, 0);
        if (accept)
            d->accept();
        else
            d->reject();
    });
}

// The texts of the dialog's labels (its title among them).
QStringList labelTexts(const QWidget* dialog)
{
    QStringList texts;
    // Searches through all descendants, so the result holds every label inside the dialog. Tests
    // therefore look for a text among them and do not compare the list.
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// The prompt, the warning and the second prompt follow one another inside a single trigger() call.
// The answers have to be prepared beforehand, and the checks come after all three dialogs have
// gone.
TEST(BreakoutView, ABlankMessageWarnsAndAsksAgain)
{
    PanelFixture f;
    f.list({ { 101, QStringLiteral("Red"), { kBob } }, { 102, QStringLiteral("Blue"), {} } });
    QStringList titles;
    // Declared before first, whose handler refers to it, so it is destroyed after it. It is filled
    // inside that handler: prepared earlier, it would wait for the same kind of dialog and could
    // answer the first prompt instead.
    std::unique_ptr<ModalAnswerer> second;
    std::unique_ptr<ModalAnswerer> first(answerNextModal<VBasicDialog>([&](VBasicDialog* d) {
        titles = labelTexts(d);
        d->setInputValue(QStringLiteral("   "), 0);
        d->accept();
        // The prompt is asked again once the warning is gone.
        second.reset(answerPrompt(QStringLiteral("  Five minutes left  ")));
    }));
    QStringList warnings;
    std::unique_ptr<ModalAnswerer> warning(answerNextModal<VDialog>([&warnings](VDialog* d) {
        warnings << d->text();
        d->okButton()->click();
    }));
    QAction* send = f.menuAction(f.root(), QStringLiteral("Send message"));
    ASSERT_NE(send, nullptr);
    send->trigger();
    EXPECT_TRUE(first->answered());
    // The pointer is tested first because it stays null if the first handler never ran.
    ASSERT_TRUE(second && second->answered());
    EXPECT_TRUE(titles.contains(QStringLiteral("Send message to all breakouts")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Message:")));
    EXPECT_EQ(warnings, QStringList { "Sorry, message cannot be blank" });
    // One request and not two: the blank text must not have gone out before the warning.
    ASSERT_EQ(f.room.sentOf(OP_BREAKOUT_MESSAGE).size(), 1);
    // The typed text is trimmed before the sender's name is put in front, so the blanks around
    // "Five minutes left" are missing here. Scope 0 with two zero ids addresses all breakouts.
    EXPECT_EQ(f.room.sentOf(OP_BREAKOUT_MESSAGE).first().mid(16),
        endPayloadTail(0, 0, 0) + str(QStringLiteral("Message from Cara Test: Five minutes left")));
}

// The prompt typed into and sent with the keyboard, as a person does.
void typeAndSend(VBasicDialog* prompt, const QString& text)
{
    QLineEdit* input = prompt->findChild<QLineEdit*>();
    // A fatal assertion leaves this helper and not the calling test, and it compiles here because
    // the function returns void. The prompt then stays open.
    ASSERT_NE(input, nullptr);
    QTest::keyClicks(input, text);
    QTest::keyClick(input, Qt::Key_Return);
}

// The prompt runs its own event loop inside a method of the view, so the view can be deleted while
// that method is still on the stack. When the loop ends, the method must notice this and stop
// without touching its members or sending the message.
TEST(BreakoutView, TheViewGoingWhileAMessageIsAskedForSendsNothing)
{
    struct Case {
        const char* what;
        bool atWarning; // else while the prompt itself is open
    };
    const Case cases[] = { { "at the prompt", false }, { "at the blank-message warning", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelFixture f;
        f.list({ { 101, QStringLiteral("Red"), { kBob } } });
        QPointer<BreakoutView> view = f.view;
        // The fixture's pointer is cleared together with the deletion, so that nothing reaches the
        // deleted view through it. The separate QPointer above is what shows at the end that the
        // view has gone.
        const auto dropView = [&f] {
            delete f.view;
            f.view = nullptr;
        };
        std::unique_ptr<ModalAnswerer> prompt(answerNextModal<VBasicDialog>([&](VBasicDialog* d) {
            // Two blanks and Return lead on to the warning; the view is then deleted there and not
            // at the prompt.
            if (c.atWarning)
                typeAndSend(d, QStringLiteral("  "));
            else
                dropView();
        }));
        // Declared outside the branch so that it still exists when trigger() opens the warning
        // further down.
        std::unique_ptr<ModalAnswerer> warning;
        if (c.atWarning) {
            warning.reset(answerNextModal<VDialog>([&](VDialog* d) {
                // Deleting the view may take the warning with it, so the button is pressed only if
                // the dialog is still there.
                QPointer<VDialog> shown = d;
                dropView();
                if (shown)
                    shown->okButton()->click();
            }));
        }
        QAction* send = f.menuAction(f.root(), QStringLiteral("Send message"));
        ASSERT_NE(send, nullptr);
        send->trigger();
        EXPECT_TRUE(prompt->answered());
        // No warning is prepared in the first case, which counts as passed.
        EXPECT_TRUE(!warning || warning->answered());
        EXPECT_TRUE(view.isNull());
        EXPECT_TRUE(f.room.sentOf(OP_BREAKOUT_MESSAGE).isEmpty());
        // Beyond sending nothing, no prompt may be left behind as a window without its view.
        EXPECT_EQ(ModalAnswerer::findTopLevel<VBasicDialog>(false), nullptr);
    }
}

// Goes one level deeper than the test before: the menu is opened by a real right click, so the
// event handler, the menu and the prompt are all tied to the view when it is deleted. Afterwards
// neither the view nor a menu may remain.
TEST(BreakoutView, TheViewGoingWhileItsMenusPromptIsOpenLeavesNothingBehind)
{
    PanelFixture f;
    f.list({ { 101, QStringLiteral("Red"), { kBob } } });
    QPointer<BreakoutView> view = f.view;
    // A click on the menu's entry, then the view goes while the prompt that entry opened runs.
    ModalAnswerer menuAnswer([] { return static_cast<QWidget*>(ModalAnswerer::findTopLevel<QMenu>(false)); },
        [](QWidget* w) {
            auto* menu = static_cast<QMenu*>(w);
            // A mouse click in the middle of the entry is used instead of trigger(), so the menu
            // reacts and closes as it does for a user.
            for (QAction* a : menu->actions())
                if (a->text() == QStringLiteral("Send message"))
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
        });
    // Prepared before the event for the same reason as the menu's answer: the prompt opens and
    // ends while sendEvent() is still running.
    std::unique_ptr<ModalAnswerer> prompt(answerNextModal<VBasicDialog>([&f](VBasicDialog*) {
        delete f.view;
        f.view = nullptr;
    }));
    const QPoint at = f.panelPoint(f.root());
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.view->mapToGlobal(at));
    QApplication::sendEvent(f.view, &event);
    EXPECT_TRUE(menuAnswer.answered());
    EXPECT_TRUE(prompt->answered());
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(ModalAnswerer::findTopLevel<QMenu>(false), nullptr);
    EXPECT_TRUE(f.room.sentOf(OP_BREAKOUT_MESSAGE).isEmpty());
}

// The way a person does it, without setInputValue() and accept(): the keys have to reach the input
// field, and Return has to confirm the prompt.
TEST(BreakoutView, AMessageTypedAndSentWithTheKeyboardGoesOut)
{
    PanelFixture f;
    f.list({ { 101, QStringLiteral("Red"), { kBob } } });
    std::unique_ptr<ModalAnswerer> prompt(
        answerNextModal<VBasicDialog>([](VBasicDialog* d) { typeAndSend(d, QStringLiteral("Back at ten")); }));
    f.menuAction(f.breakout(101), QStringLiteral("Send message"))->trigger();
    EXPECT_TRUE(prompt->answered());
    ASSERT_EQ(f.room.sentOf(OP_BREAKOUT_MESSAGE).size(), 1);
    EXPECT_EQ(f.room.sentOf(OP_BREAKOUT_MESSAGE).first().mid(16),
        endPayloadTail(1, 101, 0) + str(QStringLiteral("Message from Cara Test: Back at ten")));
}

// The row the menu belongs to decides both the title of the prompt and the address of the message.
// The cancelled prompt comes first, so that its check for no messages at all is not disturbed by
// the later ones.
TEST(BreakoutView, MessagesGoToTheirScopeAndCancelSendsNothing)
{
    PanelFixture f;
    f.list({ { 101, QStringLiteral("Red"), { kBob } }, { 102, QStringLiteral("Blue"), {} } });
    std::unique_ptr<ModalAnswerer> cancel(answerPrompt(QString(), false));
    f.menuAction(f.breakout(101), QStringLiteral("Send message"))->trigger();
    EXPECT_TRUE(cancel->answered());
    EXPECT_TRUE(f.room.sentOf(OP_BREAKOUT_MESSAGE).isEmpty());

    QString title;
    std::unique_ptr<ModalAnswerer> room(answerNextModal<VBasicDialog>([&title](VBasicDialog* d) {
        title = labelTexts(d).join(QLatin1Char('|'));
        d->setInputValue(QStringLiteral("hi Red"), 0);
        d->accept();
    }));
    f.menuAction(f.breakout(101), QStringLiteral("Send message"))->trigger();
    // The labels were joined with '|' so that a failure can print them in one line. Splitting them
    // again makes the check ask for a whole label and not for a part of one.
    EXPECT_TRUE(title.split(QLatin1Char('|')).contains(QStringLiteral("Send message to Red"))) << title.toStdString();
    std::unique_ptr<ModalAnswerer> member(answerNextModal<VBasicDialog>([&title](VBasicDialog* d) {
        title = labelTexts(d).join(QLatin1Char('|'));
        d->setInputValue(QStringLiteral("hi Bob"), 0);
        d->accept();
    }));
    f.menuAction(f.member(101, kBob), QStringLiteral("Send message"))->trigger();
    EXPECT_TRUE(title.split(QLatin1Char('|')).contains(QStringLiteral("Send message to Bob"))) << title.toStdString();
    const QList<QByteArray> sent = f.room.sentOf(OP_BREAKOUT_MESSAGE);
    ASSERT_EQ(sent.size(), 2);
    // The breakout message has scope 1 and no user, the member message scope 2 with breakout and
    // user. The index follows the order in which the two were triggered.
    EXPECT_EQ(sent[0].mid(16), endPayloadTail(1, 101, 0) + str(QStringLiteral("Message from Cara Test: hi Red")));
    EXPECT_EQ(sent[1].mid(16), endPayloadTail(2, 101, kBob) + str(QStringLiteral("Message from Cara Test: hi Bob")));
}

TEST(BreakoutView, DeleteEndAndAutoAssignSendTheirRequests)
{
    PanelFixture f;
    f.list({ { 101, QStringLiteral("Red"), { kBob } }, { 102, QStringLiteral("Blue"), {} } });
    f.menuAction(f.breakout(102), QStringLiteral("Delete"))->trigger();
    auto* ask = ModalAnswerer::findTopLevel<VYesNoDialog>();
    ASSERT_NE(ask, nullptr);
    // While the question is open the flag is not set yet; pressing the yes button sets it and
    // sends the request.
    EXPECT_FALSE(f.room.breakoutDeletionRequested());
    ask->yesButton()->click();
    EXPECT_TRUE(f.room.breakoutDeletionRequested());
    ASSERT_EQ(f.room.sentOf(OP_DELETE_BREAKOUT_ROOM).size(), 1);
    EXPECT_EQ(
        f.room.sentOf(OP_DELETE_BREAKOUT_ROOM).first(), u64(f.room.roomId()) + u64(31192) + u64(kOwnId) + u64(102));
    // A delete that is not confirmed clears the flag.
    f.menuAction(f.breakout(102), QStringLiteral("Delete"))->trigger();
    // Read before any button is pressed: the flag left over from the first deletion is already
    // cleared by asking again. Answering no then just has to leave it and the count alone.
    EXPECT_FALSE(f.room.breakoutDeletionRequested());
    ask = ModalAnswerer::findTopLevel<VYesNoDialog>();
    ASSERT_NE(ask, nullptr);
    ask->noButton()->click();
    EXPECT_EQ(f.room.sentOf(OP_DELETE_BREAKOUT_ROOM).size(), 1);

    // These four commands send at once, without the question that a deletion asks, so they can be
    // triggered one after another.
    f.menuAction(f.breakout(101), QStringLiteral("End breakout"))->trigger();
    f.menuAction(f.member(101, kBob), QStringLiteral("Remove from breakout"))->trigger();
    f.menuAction(f.root(), QStringLiteral("End breakouts"))->trigger();
    f.menuAction(f.root(), QStringLiteral("Auto-assign participants"))->trigger();
    // All three use the same opcode and differ in scope and ids: 1 for the breakout, 2 for the
    // member, 0 for all. The first end does not take Bob's row away, since the model waits for the
    // server, and so his own menu can still be opened.
    const QList<QByteArray> ends = f.room.sentOf(OP_BREAKOUT_END);
    ASSERT_EQ(ends.size(), 3);
    EXPECT_EQ(ends[0].mid(16), endPayloadTail(1, 101, 0));
    EXPECT_EQ(ends[1].mid(16), endPayloadTail(2, 101, kBob));
    EXPECT_EQ(ends[2].mid(16), endPayloadTail(0, 0, 0));
    ASSERT_EQ(f.room.sentOf(OP_BREAKOUT_AUTO_ASSIGN).size(), 1);
    EXPECT_EQ(f.room.sentOf(OP_BREAKOUT_AUTO_ASSIGN).first().mid(16), u64(kOwnId) + u16(0));
}

// A participant enters by double click once navigation is allowed, and the request names the user
// himself. Id and name have to come from the row that was clicked.
TEST(BreakoutView, EnteringByDoubleClickSendsTheEnteredBreakoutsName)
{
    PanelFixture f(false);
    f.list({ { 101, QStringLiteral("Red"), {} }, { 102, QStringLiteral("Blue"), {} } });
    QTest::mouseDClick(f.view->tree()->viewport(), Qt::LeftButton, {}, f.centre(f.breakout(102)));
    EXPECT_TRUE(f.room.sentOf(OP_BREAKOUT_SEND).isEmpty()) << "navigation is not allowed";
    f.room.setBreakoutNavAllowed(true);
    // Red was picked in a menu last; Blue is entered.
    ASSERT_NE(f.menuAction(f.breakout(101), QStringLiteral("Enter breakout")), nullptr);
    QTest::mouseDClick(f.view->tree()->viewport(), Qt::LeftButton, {}, f.centre(f.breakout(102)));
    ASSERT_EQ(f.room.sentOf(OP_BREAKOUT_SEND).size(), 1);
    // Compared as hex text so that a mismatch prints readable bytes.
    EXPECT_EQ(f.room.sentOf(OP_BREAKOUT_SEND).first().mid(16).toHex().toStdString(),
        sendPayloadTail(kOwnId, f.room.roomId(), 102, QStringLiteral("Blue"), 3).toHex().toStdString());
    EXPECT_EQ(f.view->addDialog(), nullptr) << "a participant adds nothing";
    // A member row is not entered by a double click.
    f.room.onBreakoutUsers(101, kBob);
    // A member row in a collapsed breakout has no area on the screen, so the tree is opened before
    // the click position is computed.
    f.view->tree()->expandAll();
    QTest::mouseDClick(f.view->tree()->viewport(), Qt::LeftButton, {}, f.centre(f.member(101, kBob)));
    EXPECT_EQ(f.room.sentOf(OP_BREAKOUT_SEND).size(), 1);
}

// Closing has to do two things: hide the widget and clear the open flag kept in the room.
TEST(BreakoutView, TheCloseButtonHidesThePanel)
{
    PanelFixture f;
    f.view->show();
    // Set by hand so that the later check can see it change from true to false.
    f.room.setBreakoutViewOpen(true);
    QTest::mouseClick(f.view->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(f.view->isHidden());
    EXPECT_FALSE(f.room.breakoutViewOpen());
    EXPECT_EQ(f.view->closeButton()->toolTip(), QStringLiteral("Close"));
    EXPECT_EQ(f.view->titleLabel()->text(), QStringLiteral("Breakout rooms"));
}

} // namespace
