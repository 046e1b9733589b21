// The bridge manager, the recording wizard and the Skype entry dialog without a server: rows added,
// edited, deleted and reloaded, the save question, the wizard's pages and hand-over to the call dialog,
// the help link, and the Skype entry's number choices and template. What the manager model would send
// is recorded by the model.
#include "base/serverTexts.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "support/modalAnswerer.h"
#include "support/urlCatcher.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/sipSupport.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QHeaderView>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace siptest;

namespace {

// Weekly comes before Board on purpose: the table is expected to list them by name, so the tests
// notice if the sorting is lost. Board has no PIN, which covers an empty cell.
const QList<Entry> kTwoEntries { { QStringLiteral("Weekly"), QStringLiteral("55"), QStringLiteral("66"),
                                     QStringLiteral("P55#PP66#") },
    { QStringLiteral("Board"), QStringLiteral("77"), QString(), QStringLiteral("77#") } };

// Holds one room over a recording model. A test calls open with the settings it needs, then gets
// the manager through openManager or builds a start dialog itself. What the dialogs store is read
// back through modelNames, and what they send through the model's recorded lists.
class SipManageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        // An invalid value removes the setting, so each test starts as if it had never been
        // written, whatever ran before.
        setSipDebug(QVariant());
    }
    // Tears down in order of dependence: the room, then the dialogs waiting for deletion, then the
    // model they read. The help address lives in a table shared by the whole process, so it is
    // taken out for the tests that follow.
    void TearDown() override
    {
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        model.reset();
        g_serverClientUrls.remove(QStringLiteral("SipHelp"));
    }
    // Covers three states: true, false, and absent for an invalid QVariant. Absent is a state of
    // its own because the dialogs then fall back to their default.
    static void setSipDebug(const QVariant& value)
    {
        PVQSettings s;
        s.beginGroup(QStringLiteral("Settings"));
        if (value.isValid())
            s.setValue(QStringLiteral("sipDebug"), value);
        else
            s.remove(QStringLiteral("sipDebug"));
        s.endGroup();
    }
    // Replaces the model and the room, and may be called several times in one test. Pointers to
    // dialogs of the earlier room must not be used after it; fetch them again or hold them in a
    // QPointer.
    SipRoom* open(bool gateway, bool account, const QList<Entry>& entries, const Patterns& patterns = Patterns())
    {
        // The old room goes first because the assignment to model below destroys the model it
        // points to.
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        model = std::make_unique<SipTestModel>();
        giveSipSettings(*model, gateway, account, entries, patterns);
        room = std::make_unique<SipRoom>(&host, model.get());
        room->setMeetingRole(MeetingRolePresenter);
        room->grant({ RoomPermission::TelephoneBridge });
        room->setToolbarExpanded(true);
        // Applied last, once role and grants are in place, so the bridge button reflects them.
        room->applyPermissions();
        return room.get();
    }
    // The start dialog and its manager, shown from the start dialog's manage button.
    SipAudioManage* openManager()
    {
        room->onMakeSipCall();
        SipAudioMain1* start = room->audioBridge().sipStartDialog();
        // No start dialog means that the room refused the request. Callers get null and assert on
        // it.
        if (!start)
            return nullptr;
        // A hidden start dialog has no button to click. The manager is then returned in the state
        // it is in.
        if (start->isVisible())
            QTest::mouseClick(start->form().manageButton, Qt::LeftButton);
        return start->manager();
    }
    // Reads the names from the model's first account, in stored order. Without an account the loop
    // condition ends at once and the list is empty.
    QStringList modelNames() const
    {
        QStringList names;
        const SipConference* account = SipAudioMain1::firstAccount(&room->audioBridge());
        for (size_t i = 0; account && i < account->bridgeEntries.size(); ++i)
            names << account->bridgeEntries[i].name;
        return names;
    }

    // The model is declared before the room, so it also outlives it if the members are destroyed
    // without TearDown.
    std::unique_ptr<SipTestModel> model;
    RecordingRoomHost host;
    std::unique_ptr<SipRoom> room;
};

// Drives addBridgeRow over a table of cases: the same call appends a row under a free name, or
// rewrites the row being edited, depending on the start dialog's edit row.
TEST_F(SipManageTest, AddedRowsGetUniqueNamesAndAnEditRowInsideTheTableIsRewritten)
{
    struct Case {
        const char* name;
        QStringList rows; // the table before
        // -1 means that no row is being edited.
        int editRow;
        QString added;
        QString stored;
        QStringList after;
    };
    // A taken name gets -Copy until it is free. With the rows default-Copy and default, adding
    // default must give default-Copy-Copy; a single pass from top to bottom would meet default
    // last and stop at default-Copy, which exists. Names differing in case count as different. An
    // edit row inside the table takes the name as given, even a duplicate, while edit row 5 of a
    // two-row table is ignored and the row is appended.
    const Case cases[] = {
        { "first", {}, -1, "default", "default", { "default" } },
        { "second", { "default" }, -1, "default", "default-Copy", { "default", "default-Copy" } },
        { "third", { "default", "default-Copy" }, -1, "default", "default-Copy-Copy",
            { "default", "default-Copy", "default-Copy-Copy" } },
        { "rows out of order", { "default-Copy", "default" }, -1, "default", "default-Copy-Copy",
            { "default-Copy", "default", "default-Copy-Copy" } },
        { "case differs", { "default" }, -1, "Default", "Default", { "default", "Default" } },
        { "edit row", { "one", "two" }, 1, "one", "one", { "one", "one" } },
        { "stale edit row", { "one", "two" }, 5, "one", "one-Copy", { "one", "two", "one-Copy" } },
    };
    for (const Case& c : cases) {
        open(true, true, {});
        SipAudioManage* manager = openManager();
        ASSERT_NE(manager, nullptr) << c.name;
        SipAudioMain1* start = room->audioBridge().sipStartDialog();
        // The rows are added before the edit row is set, because an add resets the edit row to -1.
        for (const QString& row : c.rows)
            manager->addBridgeRow(row, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
        start->setEditRow(c.editRow);
        // The return value is the name actually stored, which can differ from the one asked for.
        EXPECT_EQ(
            manager->addBridgeRow(c.added, QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("t")), c.stored)
            << c.name;
        QTableWidget* table = manager->form().sipAddressTable;
        QStringList names;
        // Read in table order, which also shows that a new row goes to the end and is not sorted
        // in.
        for (int r = 0; r < table->rowCount(); ++r)
            names << table->item(r, SipAudioManage::NameColumn)->text();
        EXPECT_EQ(names, c.after) << c.name;
        // The edit row is used up by one add, so the next add cannot overwrite the same row.
        EXPECT_EQ(start->editRow(), -1) << c.name;
        // The written row carries all four texts and both icons.
        const int written = c.editRow >= 0 && c.editRow < c.rows.size() ? c.editRow : table->rowCount() - 1;
        EXPECT_EQ(table->item(written, SipAudioManage::CodeColumn)->text(), QStringLiteral("c")) << c.name;
        EXPECT_EQ(table->item(written, SipAudioManage::PinColumn)->text(), QStringLiteral("p")) << c.name;
        EXPECT_EQ(table->item(written, SipAudioManage::TemplateColumn)->text(), QStringLiteral("t")) << c.name;
        // Checked for null before its icon is read, as an empty cell has no item.
        ASSERT_NE(table->item(written, SipAudioManage::DeleteColumn), nullptr) << c.name;
        EXPECT_FALSE(table->item(written, SipAudioManage::DeleteColumn)->icon().isNull()) << c.name;
        // The cell works as a button, so it must not open a text editor.
        EXPECT_FALSE(table->item(written, SipAudioManage::SettingsColumn)->flags() & Qt::ItemIsEditable) << c.name;
        // The manager's own adds leave Save as it was.
        EXPECT_FALSE(manager->form().saveSipButton->isEnabled()) << c.name;
    }
}

// Checks that saving is harmless when there is nowhere to save to: first with no gateway at all,
// then with a gateway that has no account.
TEST_F(SipManageTest, WithoutAGatewayTheTableIsEmptyAndAddManuallyAddsDefault)
{
    open(false, false, {});
    room->grant({ RoomPermission::TelephoneBridge, RoomPermission::BridgeCalls });
    // Built directly as a dialog for managing alone, so the manager opens without the start dialog
    // being used.
    SipAudioMain1* start = new SipAudioMain1(&room->audioBridge(), true, true, true);
    SipAudioManage* manager = start->manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->isVisible());
    EXPECT_EQ(manager->form().sipAddressTable->rowCount(), 0);
    // Four text columns and the two icon columns for delete and settings.
    EXPECT_EQ(manager->form().sipAddressTable->columnCount(), 6);
    EXPECT_FALSE(manager->form().saveSipButton->isEnabled());
    QTest::mouseClick(manager->form().addManuallyButton, Qt::LeftButton);
    ASSERT_EQ(manager->form().sipAddressTable->rowCount(), 1);
    EXPECT_EQ(manager->form().sipAddressTable->item(0, 0)->text(), QStringLiteral("default"));
    // An add by the user counts as a change and enables Save, unlike a direct call of
    // addBridgeRow.
    EXPECT_TRUE(manager->form().saveSipButton->isEnabled());

    // Saving without a gateway sends nothing and changes nothing.
    QTest::mouseClick(manager->form().saveSipButton, Qt::LeftButton);
    EXPECT_TRUE(model->bridgeLists.isEmpty());
    EXPECT_TRUE(model->sipConfigs().empty());
    // The row stays in the table, so a save that could not be stored does not lose the input.
    EXPECT_EQ(manager->form().sipAddressTable->rowCount(), 1);

    // A gateway without an account: nothing sent either.
    open(true, false, {});
    // The second open has destroyed the first pair of dialogs, so both pointers are set anew
    // before they are used.
    start = new SipAudioMain1(&room->audioBridge(), true, true, false);
    manager = start->manager();
    QTest::mouseClick(manager->form().addManuallyButton, Qt::LeftButton);
    QTest::mouseClick(manager->form().saveSipButton, Qt::LeftButton);
    EXPECT_TRUE(model->bridgeLists.isEmpty());
    // The gateway is there but holds no conference account, and saving must not create one.
    ASSERT_EQ(model->sipConfigs().size(), 1u);
    EXPECT_TRUE(model->sipConfigs().front()->conferences.empty());
}

// An absent setting has to behave like false. Both the button and the flag in the start dialog are
// checked.
TEST_F(SipManageTest, TheDebugButtonShowsOnlyWithTheSettingTrue)
{
    const struct {
        const char* name;
        QVariant value;
        bool shown;
    } cases[] = { { "absent", QVariant(), false }, { "false", false, false }, { "true", true, true } };
    for (const auto& c : cases) {
        // Written before the room and its dialogs are built, so that they start with this value.
        setSipDebug(c.value);
        open(true, true, kTwoEntries);
        SipAudioManage* manager = openManager();
        ASSERT_NE(manager, nullptr) << c.name;
        // Asks for the button's own visibility within the manager, whether or not the manager is
        // on screen.
        EXPECT_EQ(manager->form().debugButton->isVisibleTo(manager), c.shown) << c.name;
        EXPECT_EQ(room->audioBridge().sipStartDialog()->sipDebug(), c.shown) << c.name;
    }
}

// Follows unsaved changes through both answers to the question: Cancel reloads the rows from the
// model, OK stores and sends them. A last round without changes closes with no question.
TEST_F(SipManageTest, AClickOnATextCellMarksChangesAndCloseAsksWhetherToSave)
{
    open(true, true, kTwoEntries);
    SipAudioManage* manager = openManager();
    ASSERT_NE(manager, nullptr);
    // The cell rectangles used for the clicks are reliable once the window is laid out and
    // exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager));
    SipAudioMain1* start = room->audioBridge().sipStartDialog();
    // The manager takes the place of the start dialog, which comes back when the manager closes.
    EXPECT_FALSE(start->isVisible());
    QTableWidget* table = manager->form().sipAddressTable;
    ASSERT_EQ(table->rowCount(), 2);
    // Listed by name, so Board is row 0 although Weekly was given first.
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Board"));
    EXPECT_EQ(table->item(1, 3)->text(), QStringLiteral("P55#PP66#"));

    // A click on a text cell opens its editor and enables Save, though nothing is typed.
    const QRect cell = table->visualItemRect(table->item(1, SipAudioManage::CodeColumn));
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // table itself.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_TRUE(manager->form().saveSipButton->isEnabled());
    bool editorOpen = false;
    // The cell editor is a line edit created inside the table, so a visible one among its
    // descendants means that editing has started.
    for (QLineEdit* editor : table->findChildren<QLineEdit*>())
        editorOpen = editorOpen || editor->isVisible();
    EXPECT_TRUE(editorOpen);

    // Unsaved changes: an add, an edit and a delete; Cancel in the question brings the model's rows back.
    QTest::mouseClick(manager->form().addManuallyButton, Qt::LeftButton);
    table->item(0, SipAudioManage::PinColumn)->setText(QStringLiteral("4242"));
    // Computed after the add, so that it fits the table as it is now.
    const QRect deleteCell = table->visualItemRect(table->item(1, SipAudioManage::DeleteColumn));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, deleteCell.center());
    // Two rows plus the added one make three, and deleting Weekly leaves Board and default.
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("default"));
    QString asked;
    QString title;
    // Set up before the click on Close, since the modal question has to be answered while it is
    // open. The texts are copied out because the dialog is gone when they are compared.
    auto* answerer = answerNextModal<VYesNoDialog>([&](VYesNoDialog* d) {
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->isVisible() && l->text() == QStringLiteral("Save your changes?"))
                asked = l->text();
        title = d->findChild<QLabel*>(QStringLiteral("label_titleText"))->text();
        EXPECT_EQ(d->yesButton()->text(), QStringLiteral("OK"));
        EXPECT_EQ(d->noButton()->text(), QStringLiteral("Cancel"));
        // The button that reads Cancel is the dialog's No button: it drops the changes and still
        // closes the manager.
        QTest::mouseClick(d->noButton(), Qt::LeftButton);
    });
    QTest::mouseClick(manager->form().closeButton, Qt::LeftButton);
    ASSERT_TRUE(testsupport::runUntil([&] { return answerer->answered(); }));
    delete answerer;
    EXPECT_EQ(asked, QStringLiteral("Save your changes?"));
    EXPECT_EQ(title, QStringLiteral("Ostrel Palvek Save changes?"));
    EXPECT_FALSE(manager->isVisible());
    EXPECT_TRUE(start->isVisible());
    // The same table as before, filled again from the model: Weekly is back, default is gone and
    // the PIN 4242 typed for Board is empty again.
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Board"));
    EXPECT_EQ(table->item(0, 2)->text(), QString());
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("Weekly"));
    EXPECT_FALSE(manager->form().saveSipButton->isEnabled());
    // Dropping the changes must not send anything.
    EXPECT_TRUE(model->bridgeLists.isEmpty());

    // Again through Escape; OK saves and closes.
    QTest::mouseClick(start->form().manageButton, Qt::LeftButton);
    ASSERT_TRUE(manager->isVisible());
    table->item(0, SipAudioManage::NameColumn)->setText(QStringLiteral("Zeta"));
    // Called as a click on the cell would call it, so that the new name counts as an unsaved
    // change and the question comes up.
    manager->onSipCellClicked(0, SipAudioManage::NameColumn);
    answerer
        = answerNextModal<VYesNoDialog>([](VYesNoDialog* d) { QTest::mouseClick(d->yesButton(), Qt::LeftButton); });
    // Escape has to take the same way as the Close button, including the question.
    QTest::keyClick(manager, Qt::Key_Escape);
    ASSERT_TRUE(testsupport::runUntil([&] { return answerer->answered(); }));
    delete answerer;
    EXPECT_FALSE(manager->isVisible());
    // Board was renamed to Zeta and so moves behind Weekly. The model and the start dialog's list
    // must agree on this order.
    EXPECT_EQ(modelNames(), QStringList({ "Weekly", "Zeta" }));
    // One save sends one list, not one message per row.
    EXPECT_EQ(model->bridgeLists.size(), 1);
    EXPECT_EQ(listedEntries(start), QStringList({ "Weekly", "Zeta" }));
    EXPECT_EQ(start->form().codeList->currentIndex(), 0);
    EXPECT_TRUE(start->isVisible());

    // Without changes Escape closes at once.
    QTest::mouseClick(start->form().manageButton, Qt::LeftButton);
    // No answerer is set up here: the manager has to close without asking.
    QTest::keyClick(manager, Qt::Key_Escape);
    EXPECT_FALSE(manager->isVisible());
    EXPECT_TRUE(start->isVisible());
}

// Decides when the start dialog survives its manager: it must have been built for calls and have
// at least one entry to list. Either condition missing ends it.
TEST_F(SipManageTest, ClosingTheManagerEndsAStartDialogBuiltToManageOrListingNothing)
{
    const struct {
        const char* name;
        bool manageOnly;
        QList<Entry> entries;
        bool startStays;
    } cases[] = {
        { "manage only", true, kTwoEntries, false },
        { "no entries", false, {}, false },
        { "entries", false, kTwoEntries, true },
    };
    for (const auto& c : cases) {
        open(true, true, c.entries);
        // A QPointer, as the dialog may be deleted within the loop and becomes null then.
        QPointer<SipAudioMain1> start = new SipAudioMain1(&room->audioBridge(), c.manageOnly, true, false);
        SipAudioManage* manager = start->manager();
        // Depending on the case the manager is open already; the button's slot is called only
        // where it is not.
        if (!manager->isVisible())
            start->onManageButton();
        ASSERT_TRUE(manager->isVisible()) << c.name;
        QTest::mouseClick(manager->form().closeButton, Qt::LeftButton);
        EXPECT_FALSE(manager->isVisible()) << c.name;
        // The bridge forgets the dialog at once, while the object itself lives until the deferred
        // deletion below. The two are therefore checked one after the other.
        EXPECT_EQ(room->audioBridge().sipStartDialog() == start.data(), c.startStays) << c.name;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(!start.isNull(), c.startStays) << c.name;
        // Tests the pointer first, so a deleted dialog is not asked for its visibility.
        EXPECT_EQ(start && start->isVisible(), c.startStays) << c.name;
    }
}

// Goes the user's way through the button's context menu and checks that the start dialog behind
// the manager stays hidden and ends with it.
TEST_F(SipManageTest, TheButtonsMenuOpensTheManagerAloneAndItsCloseEndsTheStartDialog)
{
    open(true, true, kTwoEntries);
    room->resize(900, 600);
    room->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    QStringList offered;
    // Queued before the event is sent, because the menu runs its own event loop and the code after
    // sendEvent waits until it has closed.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* act : menu->actions())
                offered << act->text();
            // Selects the first action and presses Return, which triggers it and closes the menu
            // as a user would. value(0) gives null for an empty menu instead of failing.
            menu->setActiveAction(menu->actions().value(0));
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    QContextMenuEvent menuEvent(
        QContextMenuEvent::Mouse, QPoint(4, 4), room->audioBridge().sipButton()->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(room->audioBridge().sipButton(), &menuEvent);
    EXPECT_EQ(offered, QStringList({ "&Add/edit bridge entries" }));
    SipAudioMain1* start = room->audioBridge().sipStartDialog();
    ASSERT_NE(start, nullptr);
    // This flag is what makes the manager's close end the start dialog, too.
    EXPECT_TRUE(start->manageOnly());
    EXPECT_FALSE(start->isVisible());
    ASSERT_TRUE(start->manager()->isVisible());
    // While it shows, the bridge button brings it forward instead of building another start dialog.
    QTest::mouseClick(room->audioBridge().sipButton(), Qt::LeftButton);
    EXPECT_EQ(room->audioBridge().sipStartDialog(), start);
    QTest::mouseClick(start->manager()->form().closeButton, Qt::LeftButton);
    EXPECT_EQ(room->audioBridge().sipStartDialog(), nullptr);
}

// The address comes from a server table, so it is checked in two places: how it is put into the
// label's markup, and whether activating the link may open it.
TEST_F(SipManageTest, TheHelpLinkOpensOnlyWebAddressesAndShowsAServersTextAsText)
{
    // Receives the addresses in place of the desktop, so no browser or file viewer starts.
    // Handlers are set for file as well, so that a file address that did get through would be
    // counted.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    const struct {
        QString address;
        // The third address would close the attribute and add bold text if it went into the markup
        // unescaped.
        bool opens;
    } cases[] = { { QStringLiteral("https://help.example.test/sip"), true }, { QStringLiteral("file:///x"), false },
        { QStringLiteral("\"><b>x</b>"), false } };
    for (const auto& c : cases) {
        // Emptied for each case, as the count below is for one activation.
        catcher.opened.clear();
        open(true, true, kTwoEntries);
        // The server's link table, as a signed-on session holds it.
        g_serverClientUrls.insert(QStringLiteral("SipHelp"), c.address);
        SipAudioManage* manager = openManager();
        ASSERT_NE(manager, nullptr);
        QLabel* link = manager->form().getHelpLink;
        // The anchor's text is the only text shown; the address stays inside its attribute.
        QTextDocument shown;
        // Parses the label's text as rich text, so that the checks see what is shown and not the
        // markup.
        shown.setHtml(link->text());
        EXPECT_EQ(shown.toPlainText(), QStringLiteral("Help?")) << c.address.toStdString();
        EXPECT_FALSE(link->text().contains(QStringLiteral("<b>"))) << c.address.toStdString();
        // The anchor's target is the address exactly as the server wrote it.
        QString target;
        // Walks all text fragments, since a document has no direct access to its anchors, and
        // keeps the target of the last one found.
        for (QTextBlock b = shown.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor())
                    target = it.fragment().charFormat().anchorHref();
        EXPECT_EQ(target, c.address);
        // Emits the signal a click on the anchor would cause, without having to find its place in
        // the label.
        emit link->linkActivated(target);
        // Just the https address may reach the catcher; the file address and the broken one are
        // dropped.
        EXPECT_EQ(catcher.opened.size(), c.opens ? 1 : 0) << c.address.toStdString();
        if (c.opens) {
            EXPECT_EQ(catcher.opened.value(0), QUrl(c.address));
        }
    }
    // The handlers point to the local catcher, so they are removed before it goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

// Covers the first page's check of the name, the way back and forth between the pages, and the
// form in which the codes reach the call dialog.
TEST_F(SipManageTest, WizardPageOneNeedsANameAndHandsTheCodesOverWithOneFinalHash)
{
    open(true, true, kTwoEntries);
    SipAudioManage* manager = openManager();
    ASSERT_NE(manager, nullptr);
    SipAudioMain1* start = room->audioBridge().sipStartDialog();
    manager->form().bridgeCombo->setCurrentIndex(SipAudioManage::AddInterCallBridge);
    EXPECT_EQ(manager->form().bridgeCombo->currentText(), QStringLiteral("Add InterCall Bridge"));
    QTest::mouseClick(manager->form().goButton, Qt::LeftButton);
    SipAudioWizard1* page1 = start->wizard1();
    ASSERT_NE(page1, nullptr);
    EXPECT_TRUE(page1->isVisible());
    EXPECT_FALSE(manager->isVisible());
    EXPECT_EQ(page1->form().statusLabel->text(), QString());

    // Blanks alone count as no name: the field is trimmed to nothing, the message appears and page
    // two is not created.
    QTest::keyClicks(page1->form().nameEdit, QStringLiteral("   "));
    QTest::mouseClick(page1->form().nextButton, Qt::LeftButton);
    EXPECT_EQ(page1->form().nameEdit->text(), QString());
    EXPECT_EQ(page1->form().statusLabel->text(), QStringLiteral("Name cannot be blank."));
    EXPECT_TRUE(page1->isVisible());
    EXPECT_EQ(start->wizard2(), nullptr);

    // Next, Back and Next again: the same page 2, page 1 as typed.
    QTest::keyClicks(page1->form().nameEdit, QStringLiteral("  Daily stand-up "));
    // The inner blank is kept as typed, so the return to this page can show that its input was not
    // touched.
    QTest::keyClicks(page1->form().confEdit, QStringLiteral("12 3"));
    QTest::mouseClick(page1->form().nextButton, Qt::LeftButton);
    // Next trims the name and writes the result back into the field.
    EXPECT_EQ(page1->form().nameEdit->text(), QStringLiteral("Daily stand-up"));
    SipAudioWizard2* page2 = start->wizard2();
    ASSERT_NE(page2, nullptr);
    EXPECT_TRUE(page2->isVisible());
    EXPECT_FALSE(page1->isVisible());
    // The two pictures are twins: 42 high on a screen of 96 dots per inch, more on a denser one.
    EXPECT_EQ(page2->form().leaderPinButton->size(), page2->form().conferenceCodeButton->size());
    EXPECT_GE(page2->form().leaderPinButton->height(), 42);
    QTest::mouseClick(page2->form().backButton, Qt::LeftButton);
    EXPECT_TRUE(page1->isVisible());
    EXPECT_FALSE(page2->isVisible());
    EXPECT_EQ(page1->form().confEdit->text(), QStringLiteral("12 3"));
    QTest::mouseClick(page1->form().nextButton, Qt::LeftButton);
    // Page two is kept and shown again, not built a second time.
    EXPECT_EQ(start->wizard2(), page2);
    EXPECT_TRUE(page2->isVisible());

    // The codes as the call dialog gets them.
    const struct {
        QString typed;
        QString handed;
    } codes[] = { { QStringLiteral("123"), QStringLiteral("123#") }, { QStringLiteral("123#"), QStringLiteral("123#") },
        { QStringLiteral("123##"), QStringLiteral("123##") }, { QStringLiteral(" 123 "), QStringLiteral("123#") },
        { QString(), QStringLiteral("#") } };
    for (const auto& c : codes) {
        page1->form().confEdit->setText(c.typed);
        page1->form().leaderEdit->setText(c.typed);
        // Clears the start dialog's pointer to the previous call dialog, so callDialog below
        // returns the one made for this code.
        start->forgetCallDialog();
        // The slot is called directly because page two is hidden after the first round and could
        // not be clicked.
        page2->onInitiateButton();
        SipAudioMain2* call = start->callDialog();
        ASSERT_NE(call, nullptr) << c.typed.toStdString();
        EXPECT_TRUE(call->isRecording());
        EXPECT_EQ(call->conferenceCode(), c.handed) << c.typed.toStdString();
        EXPECT_EQ(call->leaderPin(), c.handed) << c.typed.toStdString();
        EXPECT_EQ(call->entryName(), QStringLiteral("Daily stand-up"));
        EXPECT_EQ(statusLines(call).value(0), QStringLiteral("recording key presses"));
        EXPECT_EQ(call->windowTitle(), QStringLiteral("Recording Dial-In Sequence"));
        EXPECT_FALSE(page2->isVisible());
        call->hide();
        // The start dialog has forgotten this call dialog, so the test disposes of it. It is
        // deleted later, through the event loop, and not in the middle of the round.
        call->deleteLater();
    }
    // Five codes, so five calls were requested: each round really placed its own.
    EXPECT_EQ(room->sentCount(OP_SIP_MAKE_CALL), 5);
}

// Tells two ways of leaving apart: Cancel ends the start dialog with all that belongs to it, while
// closing page two by its frame deletes that page alone.
TEST_F(SipManageTest, CancelOnEitherPageEndsEveryBridgeDialogAndClosingPageTwoDeletesIt)
{
    for (int page : { 1, 2 }) {
        open(true, true, kTwoEntries);
        SipAudioManage* manager = openManager();
        // QPointers turn null when their dialogs are deleted, which is what the checks after the
        // deferred deletion look at.
        QPointer<SipAudioMain1> start = room->audioBridge().sipStartDialog();
        manager->form().bridgeCombo->setCurrentIndex(SipAudioManage::AddInterCallBridge);
        QTest::mouseClick(manager->form().goButton, Qt::LeftButton);
        QPointer<SipAudioWizard1> page1 = start->wizard1();
        QTest::keyClicks(page1->form().nameEdit, QStringLiteral("Line"));
        // Stays null in the round for page one, where page two is never made, so its check below
        // holds there without a deletion.
        QPointer<SipAudioWizard2> page2;
        if (page == 2) {
            QTest::mouseClick(page1->form().nextButton, Qt::LeftButton);
            page2 = start->wizard2();
            // Cancelled from page two, where page one still exists but is hidden. It has to go as
            // well.
            QTest::mouseClick(page2->form().cancelButton, Qt::LeftButton);
        } else {
            QTest::mouseClick(page1->form().cancelButton, Qt::LeftButton);
        }
        // The bridge lets go of the start dialog at once; the objects follow when the deferred
        // deletions are sent.
        EXPECT_EQ(room->audioBridge().sipStartDialog(), nullptr) << page;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(start.isNull()) << page;
        EXPECT_TRUE(page1.isNull()) << page;
        EXPECT_TRUE(page2.isNull()) << page;
        EXPECT_EQ(shownDialog<SipAudioManage>(), nullptr) << page;
    }

    // Page 2 closed by its frame goes; the start dialog stays, every dialog hidden.
    open(true, true, kTwoEntries);
    SipAudioManage* manager = openManager();
    SipAudioMain1* start = room->audioBridge().sipStartDialog();
    manager->form().bridgeCombo->setCurrentIndex(SipAudioManage::AddInterCallBridge);
    QTest::mouseClick(manager->form().goButton, Qt::LeftButton);
    QTest::keyClicks(start->wizard1()->form().nameEdit, QStringLiteral("Line"));
    QTest::mouseClick(start->wizard1()->form().nextButton, Qt::LeftButton);
    QPointer<SipAudioWizard2> page2 = start->wizard2();
    page2->close();
    // The start dialog's pointer is cleared before the page is deleted, so it does not refer to a
    // dead object in between.
    EXPECT_EQ(start->wizard2(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page2.isNull());
    EXPECT_EQ(room->audioBridge().sipStartDialog(), start);
    // The list type is spelled out because the three pointers have different classes and need a
    // common base.
    for (QWidget* w : std::initializer_list<QWidget*> { start, manager, start->wizard1() })
        EXPECT_FALSE(w->isVisible());
}

// Editing runs over a row index kept in the start dialog. The test checks that the index is set by
// the icon and dropped when the page is closed, so a later add cannot overwrite the row.
TEST_F(SipManageTest, ASettingsIconReopensItsRowInTheWizardAndAFrameCloseForgetsTheRow)
{
    // The first entry has blanks around its name and code to show where they are trimmed: the
    // table shows them as stored, the wizard does not.
    open(true, true,
        { { QStringLiteral(" Weekly "), QStringLiteral(" 55 "), QStringLiteral("66"), QStringLiteral("P55#") },
            { QStringLiteral("Board"), QStringLiteral("77"), QString(), QString() } });
    SipAudioManage* manager = openManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager));
    SipAudioMain1* start = room->audioBridge().sipStartDialog();
    QTableWidget* table = manager->form().sipAddressTable;
    // The leading blank sorts before letters, so this entry is row 0, ahead of Board.
    ASSERT_EQ(table->item(0, 0)->text(), QStringLiteral(" Weekly "));
    const QRect icon = table->visualItemRect(table->item(0, SipAudioManage::SettingsColumn));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, icon.center());
    SipAudioWizard1* page1 = start->wizard1();
    ASSERT_NE(page1, nullptr);
    EXPECT_TRUE(page1->isVisible());
    EXPECT_FALSE(manager->isVisible());
    EXPECT_EQ(page1->form().nameEdit->text(), QStringLiteral("Weekly"));
    EXPECT_EQ(page1->form().confEdit->text(), QStringLiteral("55"));
    EXPECT_EQ(page1->form().leaderEdit->text(), QStringLiteral("66"));
    EXPECT_EQ(start->editRow(), 0);
    // Opening a row in the wizard changes nothing yet, so Save stays disabled.
    EXPECT_FALSE(manager->form().saveSipButton->isEnabled());

    // The frame's close: back to the start dialog, and a later add rewrites no row.
    page1->close();
    EXPECT_FALSE(page1->isVisible());
    EXPECT_TRUE(start->isVisible());
    // With the edit row still at 0, the add below would rewrite Weekly instead of appending a
    // third row.
    EXPECT_EQ(start->editRow(), -1);
    QTest::mouseClick(start->form().manageButton, Qt::LeftButton);
    QTest::mouseClick(manager->form().addManuallyButton, Qt::LeftButton);
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral(" Weekly "));
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("Board"));
    EXPECT_EQ(table->item(2, 0)->text(), QStringLiteral("default"));
}

// First checks which number buttons appear for several lists of patterns, then uses the dialog of
// the last case to check the error and the choice itself.
TEST_F(SipManageTest, TheSkypeDialogOffersTheFirstFivePatternsAndRefusesASaveWithoutOne)
{
    // Builds the list from region n down to region 1, so the dialog gets it in reverse. The
    // ascending texts expected below can come about only by sorting.
    const auto patterns = [](int n) {
        Patterns list;
        for (int i = n; i >= 1; --i)
            list << qMakePair(QStringLiteral("region %1").arg(i), QStringLiteral("+1555000%1").arg(i));
        return list;
    };
    // Only a number can be chosen: a button without one is not shown, and without numbers nothing saves.
    const struct {
        const char* name;
        // With six patterns region 6 is the one left out although it comes first in the list, so
        // the sorting has to happen before the cut to five.
        int patterns;
        QStringList texts; // of the visible buttons
    } cases[] = {
        { "none", 0, {} },
        { "two", 2, { "region 1", "region 2" } },
        { "one", 1, { "region 1" } },
        { "six", 6, { "region 1", "region 2", "region 3", "region 4", "region 5" } },
    };
    for (const auto& c : cases) {
        open(true, true, kTwoEntries, patterns(c.patterns));
        SipAudioManage* manager = openManager();
        manager->form().bridgeCombo->setCurrentIndex(SipAudioManage::AddSkypeBridge);
        QTest::mouseClick(manager->form().goButton, Qt::LeftButton);
        SipLync1* lync = room->audioBridge().sipStartDialog()->lync1();
        ASSERT_NE(lync, nullptr) << c.name;
        EXPECT_TRUE(lync->isVisible()) << c.name;
        EXPECT_FALSE(manager->isVisible()) << c.name;
        QStringList texts;
        // Goes through all the buttons the form has and keeps those that would show, so unused
        // ones must be hidden and not merely empty.
        for (QRadioButton* b : lync->form().lyncChecks)
            if (b->isVisibleTo(lync))
                texts << b->text();
        EXPECT_EQ(texts, c.texts) << c.name;
        // Without any number there is nothing to choose, so Save is disabled from the start.
        EXPECT_EQ(lync->form().saveButton->isEnabled(), c.patterns > 0) << c.name;
        // Nothing is chosen beforehand; the user has to pick a number before a save can succeed.
        for (QRadioButton* b : lync->form().lyncChecks)
            EXPECT_FALSE(b->isChecked()) << c.name;
    }

    // Choosing one clears the others; no choice gives the error and keeps the input.
    SipLync1* lync = room->audioBridge().sipStartDialog()->lync1();
    QTest::keyClicks(lync->form().confIdEdit, QStringLiteral("123456"));
    QTest::keyClicks(lync->form().leaderPinEdit, QStringLiteral("4321"));
    QString title;
    QString text;
    // The error is modal, so its title and text are copied in the callback before OK closes it.
    auto* answerer = answerNextModal<VDialog>([&](VDialog* d) {
        title = d->findChild<QLabel*>(QStringLiteral("label_titleText"))->text();
        text = d->text();
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(lync->form().saveButton, Qt::LeftButton);
    ASSERT_TRUE(testsupport::runUntil([&] { return answerer->answered(); }));
    delete answerer;
    EXPECT_TRUE(title.endsWith(QStringLiteral(" Error"))) << title.toStdString();
    EXPECT_EQ(text, QStringLiteral("You must check ONE Lync number."));
    EXPECT_TRUE(lync->isVisible());
    EXPECT_EQ(lync->form().confIdEdit->text(), QStringLiteral("123456"));
    EXPECT_EQ(lync->form().leaderPinEdit->text(), QStringLiteral("4321"));
    // The refused save must not have sent a list.
    EXPECT_TRUE(model->bridgeLists.isEmpty());
    // Picks two buttons one after the other; the second click has to release the first, so at most
    // one number is stored.
    QTest::mouseClick(lync->form().lyncChecks[1], Qt::LeftButton);
    QTest::mouseClick(lync->form().lyncChecks[3], Qt::LeftButton);
    EXPECT_FALSE(lync->form().lyncChecks[1]->isChecked());
    EXPECT_TRUE(lync->form().lyncChecks[3]->isChecked());
}

// Tests the two helper functions on their own, without a room or a dialog: one builds the stored
// entry from the typed values, the other gets the id back from the stored code.
TEST_F(SipManageTest, TheSkypeEntryIsBuiltWithoutBlanksAndItsCodeGivesBackTheId)
{
    // Blanks are removed everywhere, also between digits, so " 123 456 " gives 123456. The code is
    // the match, a hyphen and the id. In the template the id and the PIN are each followed by #,
    // and an empty PIN still leaves its #.
    const struct {
        QString id;
        QString pin;
        QString match;
        QString code;
        QString storedPin;
        QString dialingTemplate;
    } cases[] = {
        { "123456", "4321", "eu", "eu-123456", "4321", "PPPPPPP123456#PPPPPP*PP4321#" },
        { " 123 456 ", " 43 21", "eu", "eu-123456", "4321", "PPPPPPP123456#PPPPPP*PP4321#" },
        { "9", "", "us-east", "us-east-9", "", "PPPPPPP9#PPPPPP*PP#" },
    };
    for (const auto& c : cases) {
        const SipSkypeEntry e = sipSkypeEntry(c.id, c.pin, c.match);
        // The name is the same for each entry built this way; it does not depend on the input.
        EXPECT_EQ(e.name, QStringLiteral("PalvekSkypeEntry"));
        EXPECT_EQ(e.conferenceCode, c.code) << c.id.toStdString();
        EXPECT_EQ(e.leaderPin, c.storedPin) << c.id.toStdString();
        EXPECT_EQ(e.dialingTemplate, c.dialingTemplate) << c.id.toStdString();
    }
    // One leading match with its hyphen is taken off: eu-123456 gives 123456, and au-eu-7 gives
    // eu-7 because the rest is not searched again. A code without such a prefix comes back
    // unchanged, as does xeu-1, where eu- is not at the start.
    const QStringList matches { QStringLiteral("au"), QStringLiteral("eu") };
    EXPECT_EQ(sipSkypeConferenceId(QStringLiteral("eu-123456"), matches), QStringLiteral("123456"));
    EXPECT_EQ(sipSkypeConferenceId(QStringLiteral("au-eu-7"), matches), QStringLiteral("eu-7"));
    EXPECT_EQ(sipSkypeConferenceId(QStringLiteral("123456"), matches), QStringLiteral("123456"));
    EXPECT_EQ(sipSkypeConferenceId(QStringLiteral("xeu-1"), matches), QStringLiteral("xeu-1"));
}

} // namespace
