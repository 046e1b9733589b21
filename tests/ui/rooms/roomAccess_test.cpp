// The access dialog of an own room against the loopback manager server: the list sorted and selected,
// roles changed and saved, one member or everybody removed, access offered to a dropped contact, the
// pending and listed contacts refused, the role request timing out, and its placement.
#include "roomsTabFixture.h"

#include "servers/mgrModelAnswers.h"
#include "servers/mgrRoomsTab.h"
#include "support/markupProbe.h"
#include "support/modalAnswerer.h"
#include "support/scaledRuns.h"
#include "ui/foundation/vDialog.h"
#include "ui/rooms/offerRoomAccessDlg.h"
#include "ui/rooms/roomAccessDlg.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QToolTip>
#include <QTreeView>

namespace {

using namespace roomstest;
using testsupport::runUntil;

constexpr uint64_t kRoom = 7001; // "Room 10": Cara (2001) accepted, Zed (3999) pending
constexpr uint64_t kCara = 2001;
// Bob is a contact without access to the room, so dropping him begins a new offer; the request
// strings below write him as 3004.
constexpr uint64_t kBob = 3004;

// Runs the dialog against the fake server. Test actions go in through the tab or the dialog, the
// server's side is read from record, and the list from the view's model. The helpers fetch the
// dialog from the tab at each call, so they follow a reopened dialog, but they need one to be
// open: apart from open() they do not check for null.
class RoomAccessTest : public TabLoopback {
protected:
    // The data file's first member of the owner's room leaves its access list; the data file's models after.
    QJsonObject dropFirstMember()
    {
        // Qt's JSON values are copies, so a change deep inside reaches the server only when each
        // level is put back into the one around it: members into lists, lists into world, world
        // into models, models into the server's data. Leave out one insert and the server keeps
        // the old list. The returned copy can be put back later to restore this state.
        QJsonObject models = server->data().json.value(QStringLiteral("managerModel")).toObject();
        QJsonObject world = models.value(QStringLiteral("2002")).toObject();
        QJsonObject lists = world.value(QStringLiteral("accessLists")).toObject();
        QJsonArray members = lists.value(QStringLiteral("7001")).toArray();
        members.removeFirst();
        lists.insert(QStringLiteral("7001"), members);
        world.insert(QStringLiteral("accessLists"), lists);
        models.insert(QStringLiteral("2002"), world);
        server->data().json.insert(QStringLiteral("managerModel"), models);
        return models;
    }
    void SetUp() override
    {
        TabLoopback::SetUp();
        // A fatal assertion in the base SetUp returns only from that function. Without this test
        // the lines below would go on to use a server and session that may not have been set up.
        if (HasFatalFailure())
            return;
        // Installed before a test opens the dialog, so that the first request a test causes is
        // already recorded.
        record = installMgrRoomAccess(*server);
        // The view shows the session's own contacts model, the same model dragged() takes its mime
        // data from, so a simulated drop carries what a drag out of this view would.
        contacts.setModel(session->contactsModel());
        pane.contacts = &contacts;
        pane.topLeft = QPoint(600, 40);
    }
    // Opens the dialog and waits until the data file's two members are listed; null if that does
    // not happen in time, so callers assert the result. The model is tested first because rows()
    // dereferences it. With a changed list of another length this wait cannot succeed, and a test
    // then opens the dialog itself and waits for its own count.
    RoomAccessDlg* open()
    {
        tab->onRoomAccess(kRoom);
        RoomAccessDlg* dialog = tab->accessDialog();
        if (!dialog || !runUntil([&] { return dialog->accessView()->model() && rows() == 2; }))
            return nullptr;
        return dialog;
    }
    int rows() const { return tab->accessDialog()->accessView()->model()->rowCount(); }
    // Rows count as the view shows them, after sorting, the same numbering clickRow() uses. Column
    // 0 holds the name, 1 the roles, 2 the status.
    QString shown(int row, int column = 0) const
    {
        return tab->accessDialog()->accessView()->model()->index(row, column).data().toString();
    }
    QStringList names() const
    {
        QStringList out;
        for (int row = 0; row < rows(); ++row)
            out << shown(row);
        return out;
    }
    void clickRow(int row)
    {
        // An item view receives its mouse events on the viewport, and visualRect() answers in
        // viewport coordinates, so the click has to go there and not to the view itself.
        RoomAccessView* view = tab->accessDialog()->accessView();
        QTest::mouseClick(
            view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(view->model()->index(row, 1)).center());
    }
    bool rolesShown() const
    {
        // Buttons alone are not enough: the loading label must be gone too. isHidden() asks about
        // the label itself, whereas isVisible() would also be false merely because a parent is not
        // shown.
        return !tab->accessDialog()->roleChoices().isEmpty() && tab->accessDialog()->loadingLabel()->isHidden();
    }
    // Without checkedOnly the texts stand in the order of roleChoices(), so an index found here
    // picks the matching button there. With checkedOnly the positions no longer correspond.
    QStringList choices(bool checkedOnly = false) const
    {
        QStringList out;
        for (QRadioButton* choice : tab->accessDialog()->roleChoices())
            if (!checkedOnly || choice->isChecked())
                out << choice->text();
        return out;
    }
    // Builds the data of a drag of these contacts, in the order given, since the order decides who
    // is offered. An id that is no contact is left out silently. The caller owns the result;
    // passed as a temporary's get(), it lives until the end of that statement.
    std::unique_ptr<QMimeData> dragged(const QList<uint64_t>& userIds) const
    {
        QModelIndexList indexes;
        for (uint64_t id : userIds)
            if (const BuddyItem* contact = session->findBuddyItem(id))
                indexes << contact->index();
        return std::unique_ptr<QMimeData>(session->contactsModel()->mimeData(indexes));
    }
    // Writes a recorded request as "opcode user room [roles]", so one string comparison covers all
    // its parts: an offer of role 1 to Bob reads "22115 3004 7001 [1]", and a request without
    // roles ends in "[]". The request must have arrived, so wait for it before calling.
    QString request(int at) const
    {
        const RoomAccessRequests::Request& r = record->requests.at(at);
        QStringList ids;
        for (uint32_t id : r.roleIds)
            ids << QString::number(id);
        return QStringLiteral("%1 %2 %3 [%4]")
            .arg(r.opcode)
            .arg(r.userId)
            .arg(r.roomId)
            .arg(ids.join(QLatin1Char(',')));
    }
    // Replaces the whole list of roles the room's owner can give. Call it before a row is clicked
    // or a contact dropped, as that is when the dialog asks for the roles. The nested objects are
    // copies and are put back level by level.
    void setAssignableRoles(const QJsonArray& roles)
    {
        QJsonObject models = server->data().json.value(QStringLiteral("managerModel")).toObject();
        QJsonObject world = models.value(QStringLiteral("2002")).toObject();
        world.insert(QStringLiteral("assignableRoles"), roles);
        models.insert(QStringLiteral("2002"), world);
        server->data().json.insert(QStringLiteral("managerModel"), models);
    }

    // Shared with the server's side, which adds to it while the test reads. Requests for the list
    // of roles do not appear here: after a click on a row and then Delete, request(0) is the
    // delete.
    std::shared_ptr<RoomAccessRequests> record;
    QTreeView contacts;
};

TEST_F(RoomAccessTest, TheListIsShownBesideThePane)
{
    // The pane is 300 wide (the recording pane); the dialog opens beside it, clear of the Contacts list.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Puts the pane flush with the right edge, so that only its left side has room for the dialog.
    pane.topLeft = screen.topLeft() + QPoint(screen.width() - pane.paneWidth(), 40);
    RoomAccessDlg* dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Room access: Room 10"));
    // The screen has room left of the pane.
    ASSERT_LE(dialog->frameGeometry().width() + RoomAccessDlg::kPaneGap, pane.topLeft.x() - screen.left());
    const QRect paneArea(pane.topLeft, QSize(pane.paneWidth(), 400));
    EXPECT_FALSE(dialog->frameGeometry().intersects(paneArea));
    // QRect::right() is the last column inside the rectangle, hence the -1: with a gap of 10 and a
    // pane at 1000, the dialog's frame ends at 989.
    EXPECT_EQ(dialog->frameGeometry().right(), pane.topLeft.x() - RoomAccessDlg::kPaneGap - 1);
    EXPECT_GE(dialog->height(), 420);
    EXPECT_EQ(names(), QStringList({ "Cara T", "Zed Guest" }));
    EXPECT_EQ(shown(0, 1), QStringLiteral("Host, Guest"));
    EXPECT_TRUE(dialog->revokeAllButton()->isVisible());
    EXPECT_FALSE(dialog->offerButton()->isVisible() || dialog->saveButton()->isVisible()
        || dialog->deleteButton()->isVisible() || dialog->rolesBox()->isVisible());
    EXPECT_EQ(dialog->hintLabel()->text(),
        QStringLiteral(
            "To offer someone room access, drag and drop their name from the Contacts list into this window."));
    // The menu entry is there for an owner with the right; opened again, one dialog.
    QPointer<RoomAccessDlg> first = dialog;
    tab->onRoomAccess(kRoom);
    // The replaced dialog is removed by a deferred delete, which processEvents() does not carry
    // out at this loop level, so it is sent explicitly. From here on the old pointer is dead and
    // the dialog is fetched from the tab again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    ASSERT_TRUE(tab->accessDialog());

    // Near the screen's left edge it goes right of the pane.
    pane.topLeft = screen.topLeft() + QPoint(20, 40);
    // The moved pane counts when the dialog is opened, so it is opened anew.
    tab->onRoomAccess(kRoom);
    ASSERT_TRUE(tab->accessDialog());
    // left() is the first column inside, so no -1 here: 20 + 300 + 10 puts the frame 330 from the
    // screen's left edge.
    EXPECT_EQ(
        tab->accessDialog()->frameGeometry().left(), pane.topLeft.x() + pane.paneWidth() + RoomAccessDlg::kPaneGap);
}

// The placement is a static calculation on rectangles, so it is tested without server, session or
// windows, and with screens the test machine does not have.
TEST(RoomAccessPlacement, BesideThePaneAndInsideTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize dialog(500, 450);
    // The first case has room on both sides (1000 on the left, 520 on the right, 510 needed) and
    // expects the left, so left is preferred. At x = 50 the left has too little room and the right
    // is taken. A pane at y = 900 would push a 450 high dialog past 1080, so it moves up to 630.
    const struct {
        const char* name;
        QRect pane;
        // Screens need not start at 0. With one starting at 1920 and a pane at 1950, the left side
        // has 30 free, not 1950; ignoring that would put the dialog at 1440, on the neighbouring
        // screen.
        QRect screen;
        // On the narrow screen 250 is free on the left and 350 on the right. The right side would
        // give x = 660, which is pulled back to 1000 - 500 = 500 and so covers part of the pane.
        QPoint expected;
        bool clear; // a side of the pane has room for the dialog
    } cases[] = {
        { "room on the left", QRect(1000, 100, 400, 500), screen, QPoint(1000 - 10 - 500, 100), true },
        { "pane at the left edge", QRect(50, 100, 400, 500), screen, QPoint(50 + 400 + 10, 100), true },
        { "pane at the right edge", QRect(1520, 100, 400, 500), screen, QPoint(1520 - 10 - 500, 100), true },
        { "low on the screen", QRect(1000, 900, 400, 150), screen, QPoint(490, 1080 - 450), true },
        // Neither side has room: the wider side, and the dialog stays on the screen.
        { "a narrow screen", QRect(250, 0, 400, 500), QRect(0, 0, 1000, 700), QPoint(500, 0), false },
        { "a screen beside another", QRect(1950, 100, 400, 500), QRect(1920, 0, 1280, 1024), QPoint(2360, 100), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = RoomAccessDlg::besidePane(c.pane, dialog, c.screen);
        EXPECT_EQ(at, c.expected);
        const QRect placed(at, dialog);
        // Holds in all cases, the narrow one too: staying on the screen comes before staying clear
        // of the pane.
        EXPECT_TRUE(c.screen.contains(placed));
        if (c.clear) {
            EXPECT_FALSE(placed.intersects(c.pane));
        }
    }
}

TEST_F(RoomAccessTest, AClickSelectsTheMemberShownInThatRowAndSaveChangesTheRole)
{
    RoomAccessDlg* dialog = open();
    ASSERT_TRUE(dialog);
    // Sorted by status, descending: Zed (Pending) above Cara (Accepted)... whatever the words, the row counts.
    dialog->accessView()->sortByColumn(2, Qt::DescendingOrder);
    const QString top = shown(0);
    clickRow(0);
    // The expected member is worked out from the name shown, so either sort order will do. Taking
    // the clicked row for a row of the unsorted list would select the other member here.
    EXPECT_EQ(dialog->selectedMember(), top == QStringLiteral("Cara T") ? kCara : 3999u) << top.toStdString();
    // A late role reply would select its member again: wait for it.
    ASSERT_TRUE(runUntil([&] { return rolesShown(); }));
    dialog->accessView()->sortByColumn(0, Qt::AscendingOrder);
    clickRow(0);
    // The same row 0 now stands for Cara, as sorting by name puts her before Zed.
    EXPECT_EQ(dialog->selectedMember(), kCara);
    EXPECT_TRUE(dialog->deleteButton()->isVisible());
    EXPECT_FALSE(dialog->revokeAllButton()->isVisible());
    EXPECT_EQ(dialog->loadingLabel()->text(), QStringLiteral("Loading, please wait..."));
    ASSERT_TRUE(runUntil([&] { return rolesShown(); }));
    EXPECT_EQ(dialog->rolesBox()->title(), QStringLiteral("Available roles for Cara T"));
    EXPECT_EQ(choices(), QStringList({ "Guest", "Host" }));
    EXPECT_TRUE(dialog->saveButton()->isVisible());
    EXPECT_FALSE(dialog->offerButton()->isVisible());

    // Cara starts with Host and Guest. Radio buttons allow one choice, so saving Guest sends role
    // 3 alone and replaces both.
    QTest::mouseClick(dialog->roleChoices().at(choices().indexOf(QStringLiteral("Guest"))), Qt::LeftButton);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !record->requests.isEmpty(); }));
    EXPECT_EQ(request(0), QStringLiteral("22118 2001 7001 [3]"));
    EXPECT_FALSE(dialog->rolesBox()->isVisible());
    EXPECT_TRUE(dialog->revokeAllButton()->isVisible());
    // Read before the next wait, which runs the event loop until the label shows. Sending has
    // already put the dialog back to its unselected state by now, while the confirmation comes
    // later.
    EXPECT_FALSE(dialog->appliedLabel()->isVisible());
    EXPECT_TRUE(dialog->saveTimer().isActive());
    ASSERT_TRUE(runUntil([&] { return dialog->appliedLabel()->isVisible(); }));
    // The refreshed list shows the new role.
    ASSERT_TRUE(runUntil([&] { return rows() == 2 && shown(0, 1) == QStringLiteral("Guest"); }));

    // Blank space selects nobody and shows the hint again.
    dialog->onAccessViewSelection(QModelIndex());
    // 0 stands for nobody; it is no user's id here.
    EXPECT_EQ(dialog->selectedMember(), 0u);
    EXPECT_FALSE(dialog->deleteButton()->isVisible());
    EXPECT_TRUE(dialog->hintLabel()->isVisible());
}

TEST_F(RoomAccessTest, FocusReachingTheListSelectsNobodyUntilAClick)
{
    RoomAccessDlg* dialog = open();
    ASSERT_TRUE(dialog);
    // The window activated, or Tab into the list: no member is chosen, no roles are asked for.
    for (Qt::FocusReason reason : { Qt::ActiveWindowFocusReason, Qt::TabFocusReason }) {
        // The events are sent straight to the view, so the test does not depend on a window
        // manager handing over the focus.
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(dialog->accessView(), &out);
        QFocusEvent in(QEvent::FocusIn, reason);
        QCoreApplication::sendEvent(dialog->accessView(), &in);
        // Lets anything the focus change has queued take effect first; otherwise a late selection
        // would slip past the checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->selectedMember(), 0u) << reason;
        // Qt's item views make the first item current when they gain focus and have none. Here
        // that would choose Cara and ask for her roles without a click.
        EXPECT_FALSE(dialog->accessView()->currentIndex().isValid()) << reason;
        EXPECT_FALSE(dialog->rolesBox()->isVisible()) << reason;
        EXPECT_FALSE(dialog->deleteButton()->isVisible()) << reason;
        EXPECT_TRUE(dialog->hintLabel()->isVisible()) << reason;
        EXPECT_TRUE(dialog->revokeAllButton()->isVisible()) << reason;
    }
    // The first row still answers a click.
    clickRow(0);
    // Row 0 is the one to try: had focus quietly made it current, clicking it would not change the
    // current index, and a dialog relying on that change would not react.
    EXPECT_EQ(dialog->selectedMember(), kCara);
    EXPECT_TRUE(dialog->deleteButton()->isVisible());
    ASSERT_TRUE(runUntil([&] { return rolesShown(); }));
}

TEST_F(RoomAccessTest, DeleteAndRevokeAllAskFirst)
{
    RoomAccessDlg* dialog = open();
    ASSERT_TRUE(dialog);
    clickRow(0);
    // The answer is prepared before the click, because the question is modal: the click does not
    // return until it has been answered.
    answerNextModal<VYesNoDialog>([](VYesNoDialog* d) { QTest::mouseClick(d->yesButton(), Qt::LeftButton); }, dialog);
    QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !record->requests.isEmpty(); }));
    // A removal names the member and the room and carries no roles.
    EXPECT_EQ(request(0), QStringLiteral("22117 2001 7001 []"));
    ASSERT_TRUE(runUntil([&] { return rows() == 1; }));
    EXPECT_EQ(names(), QStringList({ "Zed Guest" }));

    answerNextModal<VYesNoDialog>([](VYesNoDialog* d) { QTest::mouseClick(d->yesButton(), Qt::LeftButton); }, dialog);
    QTest::mouseClick(dialog->revokeAllButton(), Qt::LeftButton);
    // The record still holds the removal of Cara, so the second request is awaited and read at
    // index 1.
    ASSERT_TRUE(runUntil([&] { return record->requests.size() == 2; }));
    // User 0 means everybody on the list. Zed goes too, although he was only pending.
    EXPECT_EQ(request(1), QStringLiteral("31248 0 7001 []"));
    ASSERT_TRUE(runUntil([&] { return rows() == 0; }));
}

TEST_F(RoomAccessTest, ADroppedContactIsOfferedTheDefaultRole)
{
    RoomAccessDlg* dialog = open();
    ASSERT_TRUE(dialog);
    // Calls the drop handling directly with the mime data, without drag events.
    dialog->dropContacts(dragged({ kBob }).get());
    EXPECT_TRUE(dialog->offering());
    EXPECT_EQ(dialog->selectedMember(), kBob);
    EXPECT_EQ(dialog->hintLabel()->text(),
        QStringLiteral("Select the role you want them to have, and click the Send offer button"));
    ASSERT_TRUE(runUntil([&] { return rolesShown(); }));
    EXPECT_EQ(choices(true), QStringList({ "Host" }));
    EXPECT_TRUE(dialog->offerButton()->isVisible());
    EXPECT_FALSE(dialog->revokeAllButton()->isVisible());
    QTest::mouseClick(dialog->offerButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !record->requests.isEmpty(); }));
    // No role was clicked, so what goes out is the preselected Host, role 1.
    EXPECT_EQ(request(0), QStringLiteral("22115 3004 7001 [1]"));
    // The offer ends with the sending, before the server's new list is in; the three rows are
    // therefore waited for separately.
    EXPECT_FALSE(dialog->offering());
    EXPECT_EQ(dialog->selectedMember(), 0u);
    EXPECT_TRUE(dialog->revokeAllButton()->isVisible());
    ASSERT_TRUE(runUntil([&] { return rows() == 3; }));
    EXPECT_TRUE(names().contains(QStringLiteral("Bob B")));
}

TEST_F(RoomAccessTest, TheOfferedRoleGivesTheOfferedUserItsRoomRights)
{
    // Cara is new to the room; the guest's role lets its holder see the room's events (bit 22).
    dropFirstMember();
    // Host comes first and is the flagged one, so Guest has to be clicked below. Counting the 24
    // bits of 000002 from the left, starting at 0, the one set is bit 22.
    setAssignableRoles(QJsonArray {
        QJsonObject { { "id", 1 }, { "name", "Host" }, { "text", "h" }, { "flag", 1 } },
        QJsonObject {
            { "id", 3 }, { "name", "Guest" }, { "text", "g" }, { "flag", 0 }, { "permissionsHex", "000002" } },
    });

    // open() waits for two rows and only Zed is left, so the dialog is opened and awaited by hand.
    tab->onRoomAccess(kRoom);
    RoomAccessDlg* dialog = tab->accessDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(runUntil([&] { return dialog->accessView()->model() && rows() == 1; }));
    dialog->dropContacts(dragged({ kCara }).get());
    ASSERT_TRUE(runUntil([&] { return rolesShown(); }));
    QTest::mouseClick(dialog->roleChoices().at(choices().indexOf(QStringLiteral("Guest"))), Qt::LeftButton);
    QTest::mouseClick(dialog->offerButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !record->requests.isEmpty(); }));
    EXPECT_EQ(request(0), QStringLiteral("22115 2001 7001 [3]"));

    // Reads Cara's own rooms in the server's data, since the offer has to change her side and not
    // only the owner's list.
    const QJsonArray caraRooms = server->data()
                                     .json.value(QStringLiteral("managerModel"))
                                     .toObject()
                                     .value(QStringLiteral("2001"))
                                     .toObject()
                                     .value(QStringLiteral("rooms"))
                                     .toArray();
    // Stays empty if no entry has this room, and the assertion after the loop then stops the test.
    // The data keeps room ids as strings, so they are compared as such.
    QJsonObject offered;
    for (const QJsonValue& v : caraRooms)
        if (v.toObject().value(QStringLiteral("roomId")).toString() == QStringLiteral("7001"))
            offered = v.toObject();
    ASSERT_FALSE(offered.isEmpty());
    // 1 is offered; an accepted access would be 2.
    EXPECT_EQ(offered.value(QStringLiteral("access")).toInt(), 1);
    EXPECT_EQ(offered.value(QStringLiteral("role")).toString(), QStringLiteral("Guest"));
    EXPECT_EQ(offered.value(QStringLiteral("permissionsHex")).toString(), QStringLiteral("000002"));
    EXPECT_EQ(
        offered.value(QStringLiteral("properties")).toObject().value(QStringLiteral("OwnerDescription")).toString(),
        QStringLiteral("Dev Test"));
}

TEST_F(RoomAccessTest, OfTwoNewContactsDroppedTheSecondIsOffered)
{
    // Only a guest holds access: Cara and Bob are both new to the room.
    const QJsonObject models = dropFirstMember();

    // Both orders are tried, so the result must come from the order of the drop and not from the
    // order of names or ids.
    const struct {
        QList<uint64_t> dropped;
        uint64_t offered;
        const char* sent;
    } cases[] = {
        { { kCara, kBob }, kBob, "22115 3004 7001 [1]" },
        { { kBob, kCara }, kCara, "22115 2001 7001 [1]" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered);
        // Each round reads request(0), which would otherwise still be the offer of the round
        // before.
        record->requests.clear();
        tab->onRoomAccess(kRoom);
        RoomAccessDlg* dialog = tab->accessDialog();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(runUntil([&] { return dialog->accessView()->model() && rows() == 1; }));
        dialog->dropContacts(dragged(c.dropped).get());
        EXPECT_TRUE(dialog->offering());
        EXPECT_EQ(dialog->selectedMember(), c.offered);
        // Dropping two new contacts is no error, so no message may have opened.
        EXPECT_EQ(ModalAnswerer::findTopLevel<VDialog>(false), nullptr);
        // Each contact's roles are asked for; the answers come in order, the last one stays.
        ASSERT_TRUE(runUntil([&] { return rolesShown() && dialog->selectedMember() == c.offered; }));
        EXPECT_TRUE(dialog->offering());
        QTest::mouseClick(dialog->offerButton(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return !record->requests.isEmpty(); }));
        // One offer only: the first contact's roles were asked for, but nothing is sent on that
        // contact's behalf.
        EXPECT_EQ(record->requests.size(), 1);
        EXPECT_EQ(request(0), QString::fromUtf8(c.sent));
        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The tab must have let go of the closed dialog before the next round asks it for a new
        // one.
        ASSERT_TRUE(runUntil([&] { return tab->accessDialog() == nullptr; }));
        // The offer put the contact on the server's list: the next round starts from the guest alone.
        server->data().json.insert(QStringLiteral("managerModel"), models);
    }
}

TEST_F(RoomAccessTest, PendingAndListedContactsAreRefused)
{
    RoomAccessDlg* dialog = open();
    ASSERT_TRUE(dialog);
    const struct {
        uint64_t userId;
        QString message;
    } cases[] = {
        { 3001, QStringLiteral("Sorry, Asked Person is pending and cannot be given access to the room.") },
        { kCara, QStringLiteral("You have already offered room access to that person.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userId);
        dialog->dropContacts(dragged({ c.userId }).get());
        // The message does not block: dropContacts() has returned and it is still open, so it can
        // be looked up among the top-level windows.
        auto* message = ModalAnswerer::findTopLevel<VDialog>(false);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), c.message);
        message->close();
        // Deletes the closed message at once, so that the next round's search finds its own
        // message and not this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(dialog->offering());
    }
    // A new contact before a pending one is offered, and the message still shows.
    dialog->dropContacts(dragged({ kBob, 3001 }).get());
    EXPECT_TRUE(dialog->offering());
    // The refusal of the pending contact, who comes second, leaves the offer to Bob standing.
    EXPECT_EQ(dialog->selectedMember(), kBob);
    auto* message = ModalAnswerer::findTopLevel<VDialog>(false);
    ASSERT_TRUE(message);
    message->close();
    QCoreApplication::processEvents();
    // Neither the refusals nor the open offer to Bob reached the server: an offer goes out only
    // with the button.
    EXPECT_TRUE(record->requests.isEmpty());
}

TEST_F(RoomAccessTest, OneRoleIsFixedAndAnUnansweredRoleRequestSaysSo)
{
    QJsonObject only;
    only.insert(QStringLiteral("id"), 3);
    only.insert(QStringLiteral("name"), QStringLiteral("Guest"));
    only.insert(QStringLiteral("text"), QStringLiteral("g"));
    only.insert(QStringLiteral("flag"), 0);
    setAssignableRoles(QJsonArray({ only }));
    RoomAccessDlg* dialog = open();
    ASSERT_TRUE(dialog);
    // Editing: the one role is shown fixed, without Save.
    clickRow(0);
    ASSERT_TRUE(runUntil([&] { return rolesShown(); }));
    ASSERT_EQ(dialog->roleChoices().size(), 1);
    EXPECT_FALSE(dialog->roleChoices().first()->isEnabled());
    EXPECT_FALSE(dialog->saveButton()->isVisible());
    // Offering: that role is sent.
    dialog->dropContacts(dragged({ kBob }).get());
    // Cara's roles may still be showing just after the drop, so rolesShown() alone could be true
    // too early; the offer button tells that the dialog has changed over to Bob.
    ASSERT_TRUE(runUntil([&] { return rolesShown() && dialog->offerButton()->isVisible(); }));
    QTest::mouseClick(dialog->offerButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !record->requests.isEmpty(); }));
    EXPECT_EQ(request(0), QStringLiteral("22115 3004 7001 [3]"));

    // The role request goes unanswered: the loading timer gives up.
    server->setHandler(OP_GET_ASSIGNABLE_ROOM_ROLES, [](ServerLink&, ObjMsg&) { return true; });
    // Bob's row comes with the refreshed list. Waiting for it keeps that refresh from arriving
    // after the click below.
    ASSERT_TRUE(runUntil([&] { return rows() == 3; }));
    dialog->accessView()->sortByColumn(0, Qt::AscendingOrder);
    // With Bob listed the row numbers have changed, so Cara's row is found by her name.
    clickRow(names().indexOf(QStringLiteral("Cara T")));
    EXPECT_TRUE(dialog->loadingTimer().isActive());
    EXPECT_EQ(dialog->loadingTimer().interval(), 6000);
    // Calls the timer's slot directly instead of spending the 6000 ms; the checks above show that
    // the timer was really running.
    dialog->onLoadingTimer();
    EXPECT_EQ(dialog->loadingLabel()->text(), QStringLiteral("Unable to load, please try again later."));
    EXPECT_TRUE(dialog->loadingLabel()->isVisible());
}

// The server describes each role; the description is the role's tool tip, shown as text.
TEST_F(RoomAccessTest, ARoleDescriptionShowsAsText)
{
    MarkupProbe probe;
    ASSERT_TRUE(probe.ready());
    for (const QString& text : probe.texts()) {
        QJsonObject role;
        role.insert(QStringLiteral("id"), 3);
        role.insert(QStringLiteral("name"), QStringLiteral("Guest"));
        role.insert(QStringLiteral("text"), text);
        role.insert(QStringLiteral("flag"), 0);
        // Set before the dialog opens, so the roles asked for after the click already carry this
        // round's text.
        setAssignableRoles(QJsonArray({ role }));
        RoomAccessDlg* dialog = open();
        ASSERT_TRUE(dialog);
        clickRow(0);
        ASSERT_TRUE(runUntil([&] { return rolesShown(); }));
        ASSERT_EQ(dialog->roleChoices().size(), 1);
        probe.pictureOpened();
        // Qt's tool tips take text that looks like rich text for markup, so a description with
        // tags would be formatted instead of shown as written.
        EXPECT_TRUE(probe.labelShowsAsText(MarkupProbe::shownToolTip(dialog->roleChoices().first()), text))
            << text.toStdString();
        // The tip is a window of its own and could outlast the round, so it is taken down before
        // the next text is tried.
        QToolTip::hideText();
    }
}

TEST_F(RoomAccessTest, TheDialogWithRolesLooksRight)
{
    testsupport::runAtBothScales([this] {
        RoomAccessDlg* dialog = open();
        // Within the lambda a failed assertion leaves only this run; the other scale can still be
        // tried.
        ASSERT_TRUE(dialog);
        clickRow(0);
        ASSERT_TRUE(runUntil([&] { return rolesShown(); }));
        EXPECT_FALSE(testsupport::saveGrab(dialog, QStringLiteral("rooms-access")).isEmpty());
    });
}

// On the screen as a person sees it: a contacts pane where the main window opens, and the dialog beside it.
TEST_F(RoomAccessTest, TheDialogOpensBesideTheContactsPaneOnTheScreen)
{
    testsupport::runAtBothScales([this] {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The picture shows the pane and the dialog alone: the tab and the data's pending offer go.
        tab->hide();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<OfferRoomAccessDlg*>(w))
                w->hide();
        // Where the main window opens: x = (right edge - width) / 2 - 200.
        contacts.setWindowTitle(QStringLiteral("Contacts"));
        contacts.resize(pane.paneWidth(), 500);
        // On an available area of 1920 by 1080 this gives x = (1920 - 400) / 2 - 200 = 560 and y =
        // (1080 - 500) / 2 = 290.
        contacts.move(screen.left() + (screen.width() - 400) / 2 - 200, screen.top() + (screen.height() - 500) / 2);
        contacts.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&contacts));
        // Taken from the shown window rather than from the numbers above, so it is right even if
        // the window manager has moved it. It is the corner inside the frame.
        pane.topLeft = contacts.mapToGlobal(QPoint(0, 0));
        RoomAccessDlg* dialog = open();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QCoreApplication::processEvents();
        EXPECT_FALSE(dialog->frameGeometry().intersects(contacts.frameGeometry()));
        EXPECT_TRUE(screen.contains(dialog->frameGeometry()));
        // Window 0 means the whole screen, so both windows appear in one picture in their real
        // positions; grabbing the dialog would show it alone.
        const QImage shot = contacts.screen()->grabWindow(0).toImage();
        ASSERT_FALSE(shot.isNull());
        // The scale is part of the name, so the runs do not overwrite each other's picture: 96 dpi
        // gives "@1x", 144 would give "@1.5x".
        const QString path = testsupport::artifactDir()
            + QStringLiteral("/rooms-access-beside-pane@%1x.png").arg(dialog->screen()->logicalDotsPerInch() / 96.0);
        EXPECT_TRUE(shot.save(path));
    });
}

} // namespace
