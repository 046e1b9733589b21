// The contact picker of an invitation, over a model built as the room window builds it: the user's own
// contacts in their groups below the own-contacts group, and a group of people the room server offers.
#include "base/userPrefs.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/foundation/foundationResources.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/inviteContactDialog.h"
#include "ui/models/managerItems.h"
#include "ui/models/vStandardItemModel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>
#include <QtTest/QTest>
#include <memory>

namespace {

constexpr int kOnline = 0;
constexpr int kPending = 1;

BuddyItem* contact(uint64_t id, const QString& name, int online, int state = kContactConfirmed)
{
    return new BuddyItem(id, 7, 0, name, name, QString(), name, QStringLiteral("555-%1").arg(id),
        QStringLiteral("%1@example.test").arg(id), QString(), online, 0, QString(), state, 0, QString(), 0);
}

// The own contacts' groups, as a fresh own-contacts group; "Friends" holds an online, an offline and an
// offline pending contact, "Work" one online contact.
BuddyGroupItem* ownContacts(const QString& friendName = QStringLiteral("Dev Test"))
{
    auto* own = new BuddyGroupItem(QStringLiteral("Cara contacts"), 0);
    auto* friends = new BuddyGroupItem(QStringLiteral("Friends"), 7);
    friends->insertSorted(contact(2002, friendName, kOnline));
    friends->insertSorted(contact(2005, QStringLiteral("Olly Offline"), kOfflineState));
    friends->insertSorted(contact(2006, QStringLiteral("Pat Pending"), kOfflineState, kPending));
    // Counted after the last insert, so that the count takes in all three contacts.
    friends->updateOnlineCount();
    auto* work = new BuddyGroupItem(QStringLiteral("Work"), 8);
    work->insertSorted(contact(2007, QStringLiteral("Wim Work"), kOnline));
    work->updateOnlineCount();
    // A group row has two columns, the group and its count. Appending hands both items over to the
    // parent.
    own->appendRow({ friends, friends->countItem() });
    own->appendRow({ work, work->countItem() });
    return own;
}

// One unnamed root row holds the own contacts' group and, next to it, "Guests" as the server's
// group. The model owns the whole tree once the root is appended, so a test drops everything by
// replacing the model.
std::unique_ptr<QStandardItemModel> pickerModel()
{
    auto model = std::make_unique<QStandardItemModel>(0, 2);
    auto* root = new ContactGroup(QString());
    root->appendContactRow(ownContacts());
    auto* guests = new ContactGroup(QStringLiteral("Guests"));
    guests->appendRow(new Contact(41, QStringLiteral("Gina Guest"), QStringLiteral("gina@example.test"),
        QStringLiteral("555-41"), QStringLiteral("role-guest"), QIcon()));
    root->appendRow(guests);
    model->appendRow(root);
    return model;
}

// Matches the whole text with its case, at any depth, in the first column. The result is null when
// nothing matches. It points into the model, so it must be looked up again after its group has
// been replaced.
QStandardItem* findNamed(QStandardItemModel* model, const QString& text)
{
    const QList<QStandardItem*> found
        = model->findItems(text, Qt::MatchFixedString | Qt::MatchCaseSensitive | Qt::MatchRecursive, 0);
    return found.isEmpty() ? nullptr : found.first();
}

// Settings outlast a test and even the program, so the picker's two choices and the contact list's
// two are removed before a start value for the pictures is written. Call it before a picker is
// built, since the picker reads them when it opens.
void clearChoices(bool withFaces = true, bool faces = true)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    for (const char* key : { "inviteContactShowOnlineOnly", "inviteContactShowPics", "showOnlineOnly", "facesOn" })
        settings.remove(QLatin1String(key));
    if (withFaces)
        settings.setValue(QStringLiteral("facesOn"), faces);
}

// Gives an invalid QVariant when the key is absent, which tells "never chosen" apart from a stored
// false.
QVariant storedChoice(const char* key)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    return settings.value(QLatin1String(key));
}

// Holds a visible room window, a fresh model and the picker over both. SetUp stops short of
// opening the picker, so a test can change the settings or the model first and then call open().
class PickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initFoundationResources();
        clearChoices();
        room.resize(800, 600);
        room.show();
        model = pickerModel();
    }
    // The new picker is built before the assignment destroys the old one. Tests that open a second
    // picker therefore reset the first themselves, and do so before they replace the model it
    // shows.
    void open()
    {
        picker = std::make_unique<InviteContactDialog>(&room, model.get());
        // The constructor shows the window itself; no show() follows, and the first test expects
        // it visible. The fixed size leaves enough rows in view to be clicked.
        picker->resize(460, 520);
        QApplication::processEvents();
    }
    void doubleClick(const QString& text)
    {
        QStandardItem* item = findNamed(model.get(), text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        QTreeView* view = picker->view();
        // A row outside the viewport cannot be hit, so it is scrolled into view before its
        // rectangle is read.
        view->scrollTo(item->index());
        const QPoint at = view->visualRect(item->index()).center();
        ASSERT_TRUE(view->viewport()->rect().contains(at)) << text.toStdString();
        // The view takes a double click as such only on the row that was pressed before, so a
        // single click goes first. It also makes the row the current one.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // The text of the message the picker shows, closed afterwards; empty when none.
    static QString shownMessage()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible()) {
                // Read before closing, as the dialog may delete itself once closed.
                const QString text = d->messageLabel()->text();
                d->close();
                return text;
            }
        }
        return QString();
    }
    // For names of rows below a group: the view keeps hidden rows by row number and parent index,
    // so the item needs a parent.
    bool hidden(const QString& text)
    {
        QStandardItem* item = findNamed(model.get(), text);
        return picker->view()->isRowHidden(item->row(), item->parent()->index());
    }

    // Members are destroyed in reverse order: the picker goes first, while the model it shows and
    // the room it was opened over still exist. Keep this order.
    QWidget room;
    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<InviteContactDialog> picker;
};

// Goes through the outcomes of an invitation: a group and a pending contact bring a message and no
// signal, an own contact and a guest are reported by inviteContactSelected.
TEST_F(PickerTest, GroupsAndPendingContactsAreRefusedAndAChosenPersonIsReported)
{
    open();
    EXPECT_TRUE(picker->isVisible());
    EXPECT_FALSE(picker->isModal());
    // The root group is not shown: its children are the first level.
    EXPECT_EQ(picker->view()->rootIndex(), model->index(0, 0));
    QSignalSpy chosen(picker.get(), &InviteContactDialog::inviteContactSelected);

    // One group of the own contacts and the one from the server, so both kinds of group item have
    // to be recognised as groups.
    for (const QString& group : { QStringLiteral("Friends"), QStringLiteral("Guests") }) {
        doubleClick(group);
        EXPECT_EQ(
            shownMessage(), QStringLiteral("Please select a contact, not a group, before clicking the Invite button"))
            << group.toStdString();
    }
    doubleClick(QStringLiteral("Pat Pending"));
    EXPECT_EQ(shownMessage(), QStringLiteral("Sorry, Pat Pending is pending and cannot be invited into the room."));
    EXPECT_EQ(chosen.size(), 0);

    doubleClick(QStringLiteral("Dev Test"));
    EXPECT_EQ(shownMessage(), QString());
    ASSERT_EQ(chosen.size(), 1);
    // The signal carries number, address, phone and role, in that order. An own contact has a
    // number and no role.
    EXPECT_EQ(chosen.at(0).at(0).toULongLong(), 2002u);
    EXPECT_EQ(chosen.at(0).at(1).toString(), QStringLiteral("2002@example.test"));
    EXPECT_EQ(chosen.at(0).at(2).toString(), QStringLiteral("555-2002"));
    EXPECT_EQ(chosen.at(0).at(3).toString(), QString());

    // The Invite button takes the current row.
    QStandardItem* gina = findNamed(model.get(), QStringLiteral("Gina Guest"));
    // Setting the current index also selects the row, which is what enables the Invite button.
    picker->view()->setCurrentIndex(gina->index());
    QTest::mouseClick(picker->inviteButton(), Qt::LeftButton);
    ASSERT_EQ(chosen.size(), 2);
    // The guest was built with 41, yet 0 is reported: a person the server offers is identified by
    // address and role, not by a contact number.
    EXPECT_EQ(chosen.at(1).at(0).toULongLong(), 0u);
    EXPECT_EQ(chosen.at(1).at(1).toString(), QStringLiteral("gina@example.test"));
    EXPECT_EQ(chosen.at(1).at(2).toString(), QStringLiteral("555-41"));
    EXPECT_EQ(chosen.at(1).at(3).toString(), QStringLiteral("role-guest"));

    QSignalSpy closed(picker.get(), &InviteContactDialog::dlgClosed);
    QTest::mouseClick(picker->closeDialogButton(), Qt::LeftButton);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(picker->isVisible());
}

TEST_F(PickerTest, InviteActsOnlyOnAChosenRow)
{
    open();
    QSignalSpy chosen(picker.get(), &InviteContactDialog::inviteContactSelected);
    QPushButton* invite = picker->inviteButton();
    QTreeView* view = picker->view();
    // A failed ASSERT leaves only this lambda. The calls below are wrapped in
    // ASSERT_NO_FATAL_FAILURE so that the test itself stops too, instead of going on with a row
    // that was never clicked.
    const auto click = [&](const QString& text, Qt::KeyboardModifiers modifiers) {
        QStandardItem* item = findNamed(model.get(), text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        view->scrollTo(item->index());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(item->index()).center());
    };

    // Nothing chosen yet: Invite cannot act, and pressing it says and sends nothing.
    EXPECT_FALSE(invite->isEnabled());
    QTest::mouseClick(invite, Qt::LeftButton);
    EXPECT_EQ(shownMessage(), QString());
    EXPECT_EQ(chosen.size(), 0);

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Dev Test"), Qt::NoModifier));
    EXPECT_TRUE(invite->isEnabled());
    QTest::mouseClick(invite, Qt::LeftButton);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toULongLong(), 2002u);

    // The choice taken back (a second click with Ctrl), or gone with its group: Invite is off again.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Dev Test"), Qt::ControlModifier));
    EXPECT_FALSE(invite->isEnabled());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Wim Work"), Qt::NoModifier));
    ASSERT_TRUE(invite->isEnabled());
    // The fresh group has a "Wim Work" again, but as a new item. The choice went with the old one
    // and is not carried over by name.
    picker->replaceOwnContactsGroup(ownContacts(QStringLiteral("Dev Renamed")));
    EXPECT_FALSE(invite->isEnabled());
    QTest::mouseClick(invite, Qt::LeftButton);
    // Still the one signal from "Dev Test": the click on the disabled button added nothing.
    EXPECT_EQ(chosen.size(), 1);
}

TEST_F(PickerTest, AtBothScalesInviteLooksOffUntilARowIsChosen)
{
    testsupport::runAtBothScales([&] {
        open();
        picker->show();
        QApplication::processEvents();
        QPushButton* invite = picker->inviteButton();
        // Taken once, before the click, and used for both pictures, so the button must keep its
        // place when it turns on.
        const QRect at = testsupport::inWindow(invite, picker.get());
        const QImage off = testsupport::savedPicture(picker.get(), QStringLiteral("InvitePicker.nothingChosen"));
        ASSERT_FALSE(off.isNull());
        QStandardItem* dev = findNamed(model.get(), QStringLiteral("Dev Test"));
        ASSERT_NE(dev, nullptr);
        QTreeView* view = picker->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(dev->index()).center());
        ASSERT_TRUE(invite->isEnabled());
        const QImage on = testsupport::savedPicture(picker.get(), QStringLiteral("InvitePicker.contactChosen"));
        ASSERT_FALSE(on.isNull());
        testsupport::expectTextsShown(picker.get(), on);
        // The button is wholly in the window, and off it looks otherwise than on.
        EXPECT_TRUE(QRect(QPoint(0, 0), on.size()).contains(at)) << at.x() << "," << at.y();
        // Compares what is most frequent within the button's rectangle, so a few differing pixels
        // in the caption would not be enough.
        EXPECT_NE(testsupport::commonest(off, at), testsupport::commonest(on, at));
    });
}

TEST_F(PickerTest, HidingOfflineContactsKeepsPendingOnesAndRefreshesTheCount)
{
    open();
    ASSERT_TRUE(picker->showOfflineAction()->isChecked());
    EXPECT_FALSE(hidden(QStringLiteral("Olly Offline")));
    // The action says "show", the setting says "online only", so unchecking the one stores true in
    // the other.
    picker->showOfflineAction()->trigger();
    EXPECT_TRUE(picker->showOnlineOnly());
    EXPECT_TRUE(hidden(QStringLiteral("Olly Offline")));
    // Offline as well, but a pending contact is exempt from the filter and stays in the list.
    EXPECT_FALSE(hidden(QStringLiteral("Pat Pending")));
    EXPECT_FALSE(hidden(QStringLiteral("Dev Test")));
    EXPECT_FALSE(hidden(QStringLiteral("Gina Guest")));
    EXPECT_EQ(storedChoice("inviteContactShowOnlineOnly").toBool(), true);
    auto* friends = static_cast<BuddyGroupItem*>(findNamed(model.get(), QStringLiteral("Friends")));
    // The total of 3 includes the hidden contact and the pending one; hiding rows does not change
    // the numbers.
    EXPECT_EQ(friends->countItem()->text(), QStringLiteral("3 (1 Online)"));

    // Dev goes offline: the picker's copy follows and hides; the count follows.
    auto* changed = contact(2002, QStringLiteral("Dev Test"), kOfflineState);
    // The changed contact is a loose item that never enters the model. The picker copies its state
    // into the row it already has and does not keep the pointer, so the test deletes it
    // afterwards.
    picker->onBuddyChanged(changed);
    delete changed;
    EXPECT_TRUE(hidden(QStringLiteral("Dev Test")));
    EXPECT_EQ(friends->countItem()->text(), QStringLiteral("3 (0 Online)"));

    // The choice is read again by the next picker.
    picker.reset();
    model = pickerModel();
    open();
    EXPECT_FALSE(picker->showOfflineAction()->isChecked());
    EXPECT_TRUE(hidden(QStringLiteral("Olly Offline")));
}

// With the contact list's value false, for example, the picker opens without pictures and 18 pixel
// icons. One trigger stores true and gives 38 pixels, and the next picker shows pictures although
// the list's value is still false.
TEST_F(PickerTest, ThePictureChoiceFollowsTheContactListUntilTheUserChangesItHere)
{
    for (bool faces : { false, true }) {
        clearChoices(true, faces);
        model = pickerModel();
        open();
        EXPECT_EQ(picker->picturesShown(), faces);
        EXPECT_EQ(picker->showPicturesAction()->isChecked(), faces);
        EXPECT_EQ(picker->delegate()->showPictures(), faces);
        EXPECT_EQ(picker->view()->iconSize(), faces ? QSize(38, 38) : QSize(18, 18));
        // Following the contact list must not store anything, or the picker would be cut off from
        // later changes there.
        EXPECT_FALSE(storedChoice("inviteContactShowPics").isValid());
        picker->showPicturesAction()->trigger();
        EXPECT_EQ(picker->picturesShown(), !faces);
        EXPECT_EQ(storedChoice("inviteContactShowPics").toBool(), !faces);
        EXPECT_EQ(picker->view()->iconSize(), !faces ? QSize(38, 38) : QSize(18, 18));
        picker.reset();
        // The stored choice now wins over the contact list's.
        model = pickerModel();
        open();
        EXPECT_EQ(picker->picturesShown(), !faces);
        picker.reset();
    }
}

// The group is replaced by new items, so the view's expansion state for the old ones is lost and
// has to be restored by the picker. "Friends" was collapsed and "Work" was not; checking both
// shows that the state is kept per group.
TEST_F(PickerTest, ReplacingTheOwnContactsGroupKeepsCollapsedGroupsCollapsed)
{
    open();
    QStandardItem* friends = findNamed(model.get(), QStringLiteral("Friends"));
    picker->view()->collapse(friends->index());
    picker->replaceOwnContactsGroup(ownContacts(QStringLiteral("Dev Renamed")));
    EXPECT_EQ(findNamed(model.get(), QStringLiteral("Dev Test")), nullptr);
    ASSERT_NE(findNamed(model.get(), QStringLiteral("Dev Renamed")), nullptr);
    // One group of that name is left, so the old one was taken out and not merely joined by the
    // new.
    EXPECT_EQ(model->findItems(QStringLiteral("Cara contacts"), Qt::MatchFixedString | Qt::MatchRecursive).size(), 1);
    // Looked up anew, as the item held in friends was deleted together with the old group.
    EXPECT_FALSE(picker->view()->isExpanded(findNamed(model.get(), QStringLiteral("Friends"))->index()));
    EXPECT_TRUE(picker->view()->isExpanded(findNamed(model.get(), QStringLiteral("Work"))->index()));
    // The server's group stays where it was.
    EXPECT_NE(findNamed(model.get(), QStringLiteral("Gina Guest")), nullptr);
    // A null group is ignored, and the contacts that are there stay.
    picker->replaceOwnContactsGroup(nullptr);
    EXPECT_NE(findNamed(model.get(), QStringLiteral("Dev Renamed")), nullptr);
}

TEST_F(PickerTest, WithoutPicturesAFittingNameKeepsTheBaseHeightAndALongOneGrows)
{
    clearChoices(true, false);
    model = pickerModel();
    open();
    QStandardItem* dev = findNamed(model.get(), QStringLiteral("Dev Test"));
    QStyleOptionViewItem option;
    option.initFrom(picker->view());
    // A bare option knows nothing of the view's icon size, which the size hint takes into account.
    option.decorationSize = picker->view()->iconSize();
    // The qualified call goes past the delegate's own override and gives the plain Qt size to
    // compare with.
    const QSize base = picker->delegate()->QStyledItemDelegate::sizeHint(option, dev->index());
    EXPECT_EQ(picker->delegate()->sizeHint(option, dev->index()), base);
    // 120 wide letters do not fit into the row, whatever the font. The width must stay what the
    // base class gives for the new text, and the row gains height instead.
    static_cast<BuddyItem*>(dev)->setDisplayName(QString(120, QLatin1Char('W')));
    const QSize grown = picker->delegate()->sizeHint(option, dev->index());
    EXPECT_EQ(grown.width(), picker->delegate()->QStyledItemDelegate::sizeHint(option, dev->index()).width());
    EXPECT_GE(grown.height(), 38);
    // With pictures every contact row is a picture high.
    picker->showPicturesAction()->trigger();
    // The option still carries the small icon size from before the switch, and the name is still
    // the long one. The 38 by 38 must therefore come from the delegate itself.
    EXPECT_EQ(picker->delegate()->sizeHint(option, dev->index()), QSize(38, 38));
}

TEST_F(PickerTest, DraggingTheBodyMovesTheWindow)
{
    open();
    const QPoint start = picker->pos();
    QWidget* body = picker.get();
    // A point in the lower left corner, 5 pixels from both edges. The events are sent to the
    // picker itself, not to a child that may lie there.
    const QPoint grip(5, picker->height() - 5);
    QTest::mousePress(body, Qt::LeftButton, Qt::NoModifier, grip);
    // A move has no button of its own, so the held left button is given in the second, "buttons"
    // argument; that is how a drag differs from a mere passing of the pointer.
    QMouseEvent move(QEvent::MouseMove, grip + QPoint(30, 20), body->mapToGlobal(grip + QPoint(30, 20)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(body, &move);
    // The window has moved along, so the same local point now lies 60 and 40 pixels from the grip
    // on the screen. The release must not be taken for a further move.
    QTest::mouseRelease(body, Qt::LeftButton, Qt::NoModifier, grip + QPoint(30, 20));
    EXPECT_EQ(picker->pos(), start + QPoint(30, 20));
    // Released, the pointer moves alone.
    QMouseEvent after(QEvent::MouseMove, grip + QPoint(90, 90), body->mapToGlobal(grip + QPoint(90, 90)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(body, &after);
    EXPECT_EQ(picker->pos(), start + QPoint(30, 20));
}

TEST(PickerLook, WithAndWithoutPicturesAtBothScales)
{
    testsupport::runAtBothScales([] {
        initFoundationResources();
        // Loaded before the picker is built, so that the pictures show it with the application's
        // style.
        BaseDialog::loadStyleSheet();
        QWidget room;
        room.show();
        for (bool faces : { true, false }) {
            // Has to precede the picker, which reads the choice once on opening.
            clearChoices(true, faces);
            auto model = pickerModel();
            InviteContactDialog picker(&room, model.get());
            EXPECT_FALSE(
                testsupport::saveGrab(&picker, QStringLiteral("InviteContact.%1").arg(faces ? "pictures" : "plain"))
                    .isEmpty());
            QPushButton* close = picker.closeDialogButton();
            // The corner is mapped into the picker's coordinates first, because a widget's own
            // geometry is relative to its direct parent. The close button must lie wholly inside
            // the window at either scale.
            EXPECT_TRUE(picker.rect().contains(QRect(close->mapTo(&picker, QPoint()), close->size())));
        }
    });
}

} // namespace
