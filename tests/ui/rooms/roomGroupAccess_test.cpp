// A room group's provisioning keys and the removal of group access, from the rooms tab against the
// loopback manager server: both faces of the keys dialog, copying, revoking and making a key, one dialog
// per reply, and the address checks of the removal.
#include "roomsTabFixture.h"

#include "servers/mgrRoomsTab.h"
#include "support/modalAnswerer.h"
#include "support/scaledRuns.h"
#include "ui/foundation/vDialog.h"
#include "ui/rooms/roomGroupAccessDlgs.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

using namespace roomstest;
using testsupport::runUntil;

// The id is larger than the 32-bit limit of 4294967295, so the request strings compared below also
// show that it reaches the manager at full width.
constexpr uint64_t kBigTeam = 5000000000ULL;
constexpr uint64_t kProjects = 40;

// The tests drive the tab's slots and dialog buttons, let the reply come back over the loopback
// connection, and compare what the manager noted in the record with what the dialogs show.
class GroupAccessTest : public TabLoopback {
protected:
    void SetUp() override
    {
        TabLoopback::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this check keeps
        // the next step from using a server that may not be there.
        if (HasFatalFailure())
            return;
        record = installMgrGroupKeys(*server);
    }

    // Walks the top rows of the room list for an item of kind 1 with this id and gives null when
    // none matches. The null test comes first because groupId() is read through the item.
    RoomGroupItem* group(uint64_t id) const
    {
        for (int row = 0; row < session->roomsModel()->rowCount(); ++row) {
            const QModelIndex index = session->roomsModel()->index(row, 0);
            RoomGroupItem* item = tab->groupAt(index);
            if (item && tab->rowKindAt(index) == 1 && item->groupId() == id)
                return item;
        }
        return nullptr;
    }
    // Asks for the group's keys and waits for the dialog of the reply.
    RoomGroupKeysDlg* openKeys(uint64_t id)
    {
        // The dialog open before the request is remembered so that the wait ends only on a new
        // one. As a QPointer it turns null when that dialog is deleted, so a new dialog built at
        // the same address still counts as different.
        QPointer<RoomGroupKeysDlg> before = tab->groupKeysDialog();
        tab->onManageGroupAccess(group(id));
        // A wait that runs out gives null, which the callers stop on with ASSERT_TRUE.
        if (!runUntil([&] { return tab->groupKeysDialog() && tab->groupKeysDialog() != before; }))
            return nullptr;
        return tab->groupKeysDialog();
    }
    // Writes each recorded request as opcode, group id, hours, language, flag and address with
    // single blanks between. Empty fields keep their blanks: no address leaves one at the end, and
    // no language leaves two in a row, as in "31243 5000000000 0  0 ".
    QStringList requests() const
    {
        QStringList out;
        for (const GroupKeyRequests::Request& r : record->requests)
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(r.opcode)
                       .arg(r.groupId)
                       .arg(r.hours)
                       .arg(r.language)
                       .arg(r.flag)
                       .arg(r.address);
        return out;
    }
    // Counts visible dialogs only, so one that is closed but still waiting for its deletion does
    // not add to the number.
    static int openKeyDialogs()
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<RoomGroupKeysDlg*>(w) && w->isVisible())
                ++n;
        return n;
    }
    // Reads the texts of one column from top to bottom; every cell of that column has to hold an
    // item.
    static QStringList column(const QTableWidget* table, int c)
    {
        QStringList out;
        for (int row = 0; row < table->rowCount(); ++row)
            out << table->item(row, c)->text();
        return out;
    }

    std::shared_ptr<GroupKeyRequests> record;
};

TEST_F(GroupAccessTest, AGroupWithKeysShowsThemToCopyOrRevoke)
{
    RoomGroupKeysDlg* dialog = openKeys(kBigTeam);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(requests(), QStringList({ "31244 5000000000 0 de 0 " }));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Manage Access for Big Team"));
    EXPECT_TRUE(dialog->hasKeys());
    EXPECT_TRUE(dialog->table()->isVisible());
    EXPECT_EQ(column(dialog->table(), 0), QStringList({ "GK-BIG-1", "GK-BIG-2" }));
    EXPECT_EQ(column(dialog->table(), 1), QStringList({ "Team key", "Guests" }));
    // Expiry 0 and a negative one never expire.
    EXPECT_EQ(column(dialog->table(), 2), QStringList({ "Never Expires", "Never Expires" }));
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("Close"));
    EXPECT_FALSE(dialog->createButton()->isVisible());
    EXPECT_FALSE(dialog->durationChoice()->isVisible());
    EXPECT_TRUE(dialog->informationLabel()->text().startsWith(QStringLiteral("The key or keys above")));

    // The first row is current; a click on the second copies that one.
    QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("GK-BIG-1"));
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // table. It hits the label column, yet the copy must still take the key from column 0 of that
    // row.
    const QRect second = dialog->table()->visualRect(dialog->table()->model()->index(1, 1));
    QTest::mouseClick(dialog->table()->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("GK-BIG-2"));

    // Without a current row there is nothing to copy.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    dialog->table()->setCurrentIndex(QModelIndex());
    QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
    // The message is looked up as soon as the click returns, so it has to be open by then without
    // holding up the click.
    auto* message = ModalAnswerer::findTopLevel<VDialog>(false);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), QStringLiteral("Please select a key to copy from the table"));
    message->close();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    // Revoking asks first; Yes revokes the group's keys and closes the dialog.
    QPointer<RoomGroupKeysDlg> watched = dialog;
    // The answer is set up before the click that raises the question, so that it is in place when
    // the question appears.
    answerNextModal<VYesNoDialog>([](VYesNoDialog* d) { QTest::mouseClick(d->yesButton(), Qt::LeftButton); }, dialog);
    QTest::mouseClick(dialog->revokeButton(), Qt::LeftButton);
    // The first request asked for the list, so the second is the revocation.
    ASSERT_TRUE(runUntil([&] { return record->requests.size() == 2; }));
    EXPECT_EQ(requests().last(), QStringLiteral("31243 5000000000 0  0 "));
    // The QPointer turns null only when the dialog is really deleted, not when it is merely
    // hidden.
    ASSERT_TRUE(runUntil([&] { return !watched; }));
    // The group has no keys now.
    RoomGroupKeysDlg* again = openKeys(kBigTeam);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->hasKeys());
}

TEST_F(GroupAccessTest, AGroupWithoutKeysHasOneMadeForTheChosenLifetime)
{
    RoomGroupKeysDlg* dialog = openKeys(kProjects);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->hasKeys());
    EXPECT_FALSE(dialog->table()->isVisible());
    EXPECT_FALSE(dialog->copyButton()->isVisible());
    EXPECT_FALSE(dialog->revokeButton()->isVisible());
    EXPECT_TRUE(dialog->durationChoice()->isVisible());
    EXPECT_TRUE(dialog->createButton()->isDefault());
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog->informationLabel()->text(),
        QStringLiteral("This group has no valid provisioning keys.  A provisioning key will allow users to gain "
                       "access to the rooms in Projects."));
    EXPECT_EQ(dialog->durationChoice()->count(), 6);

    QPointer<RoomGroupKeysDlg> watched = dialog;
    // Entry 5 is the last of the six and stands for 0xFFFF hours, which the request below carries
    // as 65535.
    dialog->durationChoice()->setCurrentIndex(5);
    QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    // Checked right after the click, before the wait for the server: the old dialog must already
    // be hidden or deleted. From here on only the guarded pointer may be used.
    EXPECT_FALSE(watched && watched->isVisible());
    ASSERT_TRUE(runUntil([&] { return record->requests.size() == 2; }));
    EXPECT_EQ(requests().last(), QStringLiteral("31239 40 65535 de 0 "));
    // The server shows the key it made, one that never expires.
    ASSERT_TRUE(runUntil([&] { return tab->groupKeysDialog() && tab->groupKeysDialog()->hasKeys(); }));
    EXPECT_EQ(column(tab->groupKeysDialog()->table(), 0), QStringList({ "GK-40-1" }));
    EXPECT_EQ(column(tab->groupKeysDialog()->table(), 2), QStringList({ "Never Expires" }));
    EXPECT_EQ(openKeyDialogs(), 1);

    // Cancel sends nothing and forgets the dialog.
    QTest::mouseClick(tab->groupKeysDialog()->cancelButton(), Qt::LeftButton);
    // No wait comes between the click and this check, so the tab has to drop its pointer during
    // the click itself.
    EXPECT_FALSE(tab->groupKeysDialog());
    EXPECT_EQ(openKeyDialogs(), 0);
}

TEST_F(GroupAccessTest, EachDurationEntryAsksForItsHours)
{
    // The hours are whole days: 168 is 7 times 24, 744 is 31 times 24 and 8760 is 365 times 24. An
    // index outside 0 to 5 gives 0, including the -1 that a combo box reports when nothing is
    // chosen.
    const QList<QPair<int, int>> cases
        = { { 0, 24 }, { 1, 48 }, { 2, 168 }, { 3, 744 }, { 4, 8760 }, { 5, 0xFFFF }, { 6, 0 }, { -1, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(RoomTreeWidget::groupKeyHours(c.first), c.second) << "index " << c.first;

    // A lifetime that ends is sent as hours and comes back with its expiry date.
    RoomGroupKeysDlg* dialog = openKeys(kProjects);
    ASSERT_TRUE(dialog);
    // Entry 2 means 168 hours, which is why the expiry is looked for seven days from today.
    dialog->durationChoice()->setCurrentIndex(2);
    QTest::keyClick(dialog->createButton(), Qt::Key_Space);
    ASSERT_TRUE(runUntil([&] { return tab->groupKeysDialog() && tab->groupKeysDialog()->hasKeys(); }));
    EXPECT_EQ(requests().at(1), QStringLiteral("31239 40 168 de 0 "));
    const QString expiry = tab->groupKeysDialog()->table()->item(0, 2)->text();
    // The cell is parsed back from Qt's text format and only the date is compared, because the
    // time of day depends on when the key was made.
    EXPECT_EQ(QDateTime::fromString(expiry, Qt::TextDate).date(), QDate::currentDate().addDays(7))
        << expiry.toStdString();
}

TEST_F(GroupAccessTest, EveryReplyLeavesOneDialogAndAClosedFrameIsForgotten)
{
    ASSERT_TRUE(openKeys(kBigTeam));
    ASSERT_TRUE(openKeys(kBigTeam));
    // Objects given to deleteLater() go only when their deferred delete event is delivered.
    // Sending those events here removes a replaced dialog before the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openKeyDialogs(), 1);

    // The frame's close says neither create nor cancel; the dialog goes, and a later reply is shown anew.
    QPointer<RoomGroupKeysDlg> dialog = tab->groupKeysDialog();
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
    EXPECT_FALSE(tab->groupKeysDialog());
    // The two requests are those of the two openings above, so closing the frame has sent nothing.
    EXPECT_EQ(record->requests.size(), 2);
    ASSERT_TRUE(openKeys(kProjects));
    EXPECT_EQ(openKeyDialogs(), 1);
    // A reply for a group the room list no longer has opens nothing.
    tab->onCancelRoomGroupKey();
    tab->onRoomGroupKeysReceived(999, {});
    EXPECT_FALSE(tab->groupKeysDialog());
}

TEST_F(GroupAccessTest, RemovingGroupAccessNeedsAnAddressOrEveryUser)
{
    struct Case {
        const char* name;
        QString typed;
        bool allUsers;
        QString sent; // empty: nothing is sent and the message shows
    };
    // Blanks around an address are cut off before sending, so three blanks count as no address.
    // With the box ticked the flag is 1 and the typed address is left out of the request.
    const Case cases[] = {
        { "blanks only", QStringLiteral("   "), false, QString() },
        { "an address", QStringLiteral("  ann@example.test "), false,
            QStringLiteral("31241 40 0  0 ann@example.test") },
        { "every user over an address", QStringLiteral("ann@example.test"), true, QStringLiteral("31241 40 0  1 ") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server and its record last through the whole loop, so each case starts from an empty
        // list and its checks see only its own request.
        record->requests.clear();
        tab->onDeleteGroupAccess(group(kProjects));
        auto* dialog = ModalAnswerer::findTopLevel<DeleteGroupAccessDlg>();
        ASSERT_TRUE(dialog);
        QPointer<DeleteGroupAccessDlg> watched = dialog;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Delete group access for user"));
        EXPECT_EQ(dialog->addressEdit()->maxLength(), 64);
        // Typing key by key sends the text through the field's own input handling, including its
        // length limit, which setText() would not do in the same way.
        QTest::keyClicks(dialog->addressEdit(), c.typed);
        // The click lands eight pixels inside the right edge, away from the middle, so the box has
        // to react there too.
        if (c.allUsers)
            QTest::mouseClick(dialog->allUsersBox(), Qt::LeftButton, Qt::NoModifier,
                QPoint(dialog->allUsersBox()->width() - 8, dialog->allUsersBox()->height() / 2));
        EXPECT_EQ(dialog->allUsersBox()->isChecked(), c.allUsers);
        QTest::keyClick(dialog->addressEdit(), Qt::Key_Return);
        if (c.sent.isEmpty()) {
            auto* message = ModalAnswerer::findTopLevel<VDialog>(false);
            ASSERT_TRUE(message);
            EXPECT_EQ(message->text(), QStringLiteral("Please enter an email address."));
            message->close();
            // Lets the closing of the message take effect before the check that the dialog behind
            // it is still open for another try.
            QCoreApplication::processEvents();
            EXPECT_TRUE(watched && watched->isVisible());
            EXPECT_TRUE(record->requests.isEmpty());
            // A refused entry leaves the dialog open, so it is closed by hand; the next case would
            // otherwise find this one among the top-level windows.
            watched->close();
        } else {
            ASSERT_TRUE(runUntil([&] { return !record->requests.isEmpty(); }));
            EXPECT_EQ(requests(), QStringList({ c.sent }));
        }
        // Both branches end with a closed dialog, and its pending deletion is carried out here so
        // that the guarded pointer can prove it gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(watched);
    }
}

TEST_F(GroupAccessTest, TheDialogsLookRightAtBothScales)
{
    // A failed ASSERT leaves only the lambda, not the test around it. The checks ask just whether
    // a grab came back; they compare no pixels.
    testsupport::runAtBothScales([this] {
        RoomGroupKeysDlg* keys = openKeys(kBigTeam);
        ASSERT_TRUE(keys);
        EXPECT_FALSE(testsupport::saveGrab(keys, QStringLiteral("rooms-group-keys")).isEmpty());
        // This reply replaces the dialog of the other group, so the keys pointer must not be used
        // after it.
        RoomGroupKeysDlg* none = openKeys(kProjects);
        ASSERT_TRUE(none);
        EXPECT_FALSE(testsupport::saveGrab(none, QStringLiteral("rooms-group-no-keys")).isEmpty());
        none->close();
        tab->onDeleteGroupAccess(group(kProjects));
        auto* remove = ModalAnswerer::findTopLevel<DeleteGroupAccessDlg>();
        ASSERT_TRUE(remove);
        EXPECT_FALSE(testsupport::saveGrab(remove, QStringLiteral("rooms-delete-group-access")).isEmpty());
    });
}

} // namespace
