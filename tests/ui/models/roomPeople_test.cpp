/*
 * Feeds hand-built room messages to an AreaRoom and checks the people model that results: row
 * order, cell texts, item roles, icons and tool tips. Most tests let somebody in with enter(),
 * send a further message through receive() or call the people object directly, and then read the
 * row back by position or by user id. Positions depend on the sort order, so a test that lets in
 * several people looks rows up by id unless the order itself is known. The product name and the
 * edition derived from it are global state, so the tests that change them put both back at the
 * end.
 */
#include "ui/models/roomPeople.h"

#include "base/globals.h"

#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/markupProbe.h"
#include "support/qtPrinters.h"
#include "tests/ui/models/roomAreaSupport.h"
#include "ui/foundation/theme.h"

#include <QBuffer>
#include <QImage>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace roomtest;
using testsupport::LogCapture;

namespace {

// Encodes a plain red picture in memory. The strong colour lets a test tell a stored picture from
// the blank one by a single pixel. The buffer writes straight into the byte array through its
// pointer, so the array has to be declared first and outlive it.
QByteArray pngOf(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds the payload of a codec list message for one user. The codec count is taken from the list,
// so an empty list gives a well-formed message with a count of 0 and no codec numbers after it.
QByteArray codecList(uint64_t userId, const QList<uint16_t>& codecs)
{
    PayloadWriter w;
    w.u32(1).u64(userId).u16(1).u16(1).u16(uint16_t(codecs.size()));
    for (uint16_t c : codecs)
        w.u16(c);
    return w;
}

// Builds the payload that reports one user's client type. The type is cut down to one byte, so a
// test value has to lie between 0 and 255; the largest used here is 99.
QByteArray clientTypeData(uint64_t userId, int type)
{
    PayloadWriter w;
    w.u32(1).u32(1).u64(userId).u8(1).u8(5).u8(uint8_t(type));
    return w;
}

// One row of the ordering table. A Person is filled by position: id, name and role, then
// optionally the address and the platform. In { 2, "Zed", 1 } the user with id 2 has role 1.
struct OrderCase {
    const char* what;
    QList<Person> arrivals; // one entry message each
    QStringList expected;
};

// Test names show the case's description.
void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.what;
}

class PeopleOrderTest : public ::testing::TestWithParam<OrderCase> { };

TEST_P(PeopleOrderTest, RowsFollowRoleThenName)
{
    AreaRoom room;
    // Each person comes in a message of their own, so every insertion has to find its place among
    // the rows already there. The arrival order in the table is therefore part of the case.
    for (const Person& p : GetParam().arrivals)
        enter(room, { p });
    EXPECT_EQ(shownNames(room.people.model()), GetParam().expected);
}

// Roles 0 and 1 both rank above role 3, and names decide within a rank. With Amy (3) and Bob (3)
// listed, Zoe (1) lands on row 0 although her name sorts last. Names that are equal without regard
// to case keep their arrival order, so "bob" stays above a later "Bob".
INSTANTIATE_TEST_SUITE_P(Table, PeopleOrderTest,
    ::testing::Values(
        OrderCase { "first row appended", { { 2, QStringLiteral("Zed"), 1 } }, { QStringLiteral("Zed") } },
        OrderCase { "participant after a presenter",
            { { 2, QStringLiteral("Amy"), 3 }, { 3, QStringLiteral("Zed"), 0 } },
            { QStringLiteral("Zed"), QStringLiteral("Amy") } },
        OrderCase { "a presenter added later goes above all participants",
            { { 2, QStringLiteral("Amy"), 3 }, { 3, QStringLiteral("Bob"), 3 }, { 4, QStringLiteral("Zoe"), 1 } },
            { QStringLiteral("Zoe"), QStringLiteral("Amy"), QStringLiteral("Bob") } },
        OrderCase { "names compared without case",
            { { 2, QStringLiteral("carl"), 0 }, { 3, QStringLiteral("Anna"), 0 }, { 4, QStringLiteral("BEN"), 0 } },
            { QStringLiteral("Anna"), QStringLiteral("BEN"), QStringLiteral("carl") } },
        OrderCase { "a name differing only in case goes after",
            { { 2, QStringLiteral("bob"), 3 }, { 3, QStringLiteral("Bob"), 3 } },
            { QStringLiteral("bob"), QStringLiteral("Bob") } }));

// Goes through a fresh row cell by cell. The roles matter as much as the texts, because sorting
// and later updates read them instead of the visible text.
TEST(RoomPeopleTest, ANewRowCarriesItsColumns)
{
    AreaRoom room;
    // The address has a space on both sides on purpose: the tool tip of a new row shows it
    // untrimmed. Platform 14 is what yields client type 20 and the client name checked below.
    enter(room, { { 2, QStringLiteral("Cara Test"), 1, QStringLiteral(" cara@example.test "), 14 } });
    VStandardItemModel* model = room.people.model();
    ASSERT_EQ(model->rowCount(), 1);
    ASSERT_EQ(model->columnCount(), 23);
    // The constant and the model's real column count are checked apart, so adding a column without
    // updating the constant fails here. With 23 columns the last valid index is 22, the one used
    // for the codec header below.
    EXPECT_EQ(gPeopleColumnCount, 23);
    const QStandardItem* first = model->item(0, PeopleName);
    EXPECT_EQ(first->data(kPeopleIdRole).toULongLong(), 2u);
    EXPECT_EQ(first->data(kPeopleNameRole).toString(), QStringLiteral("Cara Test"));
    // The sort key is the name in upper case, which is what makes the order ignore case; the name
    // role keeps the spelling as received.
    EXPECT_EQ(first->data(kPeopleSortRole).toString(), QStringLiteral("CARA TEST"));
    EXPECT_EQ(first->data(kPeopleLanguageRole).toString(), QStringLiteral("en"));
    EXPECT_EQ(first->data(kPeopleTimeZoneRole).toString(), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(first->data(kPeopleClientTypeRole).toInt(), 20); // platform 14
    EXPECT_EQ(first->toolTip(), QStringLiteral(" cara@example.test "));
    EXPECT_FALSE(first->font().bold());
    EXPECT_TRUE(model->item(0, PeopleMic)->data(kPeopleMutedRole).toBool());
    // The user id is stored on the hand cell too, not just on the name cell, so code that holds
    // that cell can tell whose it is.
    EXPECT_EQ(model->item(0, PeopleHand)->data(kPeopleIdRole).toULongLong(), 2u);
    EXPECT_FALSE(model->item(0, PeopleRole)->icon().isNull()); // presenter
    EXPECT_EQ(model->item(0, PeopleRole)->toolTip(), meetingRoleText(1));
    EXPECT_FALSE(model->item(0, PeopleNetwork)->icon().isNull());
    EXPECT_EQ(model->item(0, PeopleClient)->text(), QStringLiteral("PalvekXR"));
    EXPECT_EQ(model->item(0, PeopleVersion)->text(), QStringLiteral("12.13.0.0749"));
    EXPECT_EQ(model->item(0, PeopleTimeZone)->text(), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(model->item(0, PeopleProxyPing)->text(), QString());
    // The statistics columns start as a shown "0" with a sort value of 0, so the rows can be
    // sorted before any figures arrive. The proxy ping checked above differs: it starts with no
    // text.
    for (int c = PeopleRoomPing; c <= PeopleCodecs; ++c) {
        EXPECT_EQ(model->item(0, c)->text(), QStringLiteral("0")) << c;
        EXPECT_EQ(model->item(0, c)->data(kPeopleSortRole).toInt(), 0) << c;
    }
    EXPECT_EQ(model->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
    EXPECT_EQ(model->horizontalHeaderItem(22)->toolTip(), QStringLiteral("Video codecs"));
    // A participant: no presenter icon.
    enter(room, { { 3, QStringLiteral("Dev"), 3 } });
    // Dev has role 3 and goes below Cara with role 1, which is why he is read at row 1.
    EXPECT_TRUE(model->item(1, PeopleRole)->icon().isNull());
}

// In a private call the shown name breaks after its first space, and the space stays in front of
// the line break: "Ann Mary Lee" becomes "Ann ", then "Mary Lee". A name without a space is left
// whole, and so is one whose only space comes first, since nothing would stand on the upper line.
// The name role keeps the unbroken name, and other kinds of room show it on one line.
TEST(RoomPeopleTest, APrivateCallRoomPutsTwoWordNamesOnTwoLines)
{
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        { QStringLiteral("Ann Lee"), QStringLiteral("Ann \nLee") },
        { QStringLiteral("Ann Mary Lee"), QStringLiteral("Ann \nMary Lee") },
        { QStringLiteral("Cher"), QStringLiteral("Cher") },
        { QStringLiteral(" Lee"), QStringLiteral(" Lee") },
    };
    for (const auto& c : cases) {
        AreaRoom room;
        // The kind is set before anyone enters, so that the row is built under the private-call
        // rule.
        room.setKindForTest(SessionKindPrivateCall);
        enter(room, { { 2, c.name, 0 } });
        const QStandardItem* first = room.people.findUserItem(2);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->text(), c.shown) << c.name.toStdString();
        EXPECT_EQ(first->data(kPeopleNameRole).toString(), c.name);
    }
    AreaRoom ordinary;
    enter(ordinary, { { 2, QStringLiteral("Ann Lee"), 0 } });
    EXPECT_EQ(ordinary.people.findUserItem(2)->text(), QStringLiteral("Ann Lee"));
}

TEST(RoomPeopleTest, TheOwnRowIsBoldAndLeavesWithoutTheExitLine)
{
    // The capture is created before the room, so it sees each line the room logs.
    LogCapture log;
    AreaRoom room;
    enter(room, { { kOwnId, QStringLiteral("Me"), 1 }, { 2, QStringLiteral("Other"), 1 } });
    EXPECT_TRUE(room.people.findUserItem(kOwnId)->font().bold());
    EXPECT_FALSE(room.people.findUserItem(2)->font().bold());
    // The own row goes like any other, but no exit line is written for it. The count of 0 is
    // checked before the other user leaves, because that exit does write one.
    room.receive(OP_ROOM_DEL_USER, PayloadWriter().u64(kOwnId));
    EXPECT_EQ(log.count(QStringLiteral("___uEvent14")), 0);
    EXPECT_EQ(room.people.findUserRow(kOwnId), -1);
    room.receive(OP_ROOM_DEL_USER, PayloadWriter().u64(2));
    // The room was given no name in this test, so the expected line ends in an empty "name=)".
    EXPECT_EQ(
        log.count(QStringLiteral("___uEvent14   ___ Remote user(id=2, name=Other) exited room(id=77001, name=)")), 1);
    EXPECT_EQ(room.people.model()->rowCount(), 0);
}

// Event mode changes the role that is shown and sorted by, not the one that was assigned: Zed
// keeps assigned role 0 while his shown role becomes 1. The order alone would not prove this,
// because role 0 ranks above role 3 without event mode as well; hence the checks on the roles and
// the second, plain room.
TEST(RoomPeopleTest, EventModeShowsUnspecifiedAsPresenter)
{
    AreaRoom room;
    room.people.setEventModeFlag(true);
    enter(room, { { 2, QStringLiteral("Amy"), 3 }, { 3, QStringLiteral("Zed"), 0 } });
    const QStandardItem* zed = room.people.findUserItem(3);
    EXPECT_EQ(zed->data(kPeopleShownRoleRole).toInt(), 1);
    EXPECT_EQ(zed->data(kPeopleAssignedRoleRole).toInt(), 0);
    EXPECT_EQ(room.people.model()->item(0, PeopleRole)->data(kPeopleSortRole).toInt(), 1);
    EXPECT_EQ(shownNames(room.people.model()), (QStringList { QStringLiteral("Zed"), QStringLiteral("Amy") }));
    AreaRoom plain;
    enter(plain, { { 3, QStringLiteral("Zed"), 0 } });
    EXPECT_EQ(plain.people.findUserItem(3)->data(kPeopleShownRoleRole).toInt(), 0);
}

// The codec cell lists names in the order the message gives them, so { 2, 1 } reads "H.264, VP8".
// An empty list reads "VP8" instead of leaving the cell blank. The sort value is replaced by the
// same text, where a new row holds the number 0.
TEST(RoomPeopleTest, CodecListsNameTheCodecs)
{
    const struct {
        QList<uint16_t> codecs;
        QString text;
    } cases[] = {
        { {}, QStringLiteral("VP8") },
        { { 2, 1 }, QStringLiteral("H.264, VP8") },
        { { 5 }, QStringLiteral("H.265") },
    };
    for (const auto& c : cases) {
        AreaRoom room;
        enter(room, { { 2, QStringLiteral("Amy"), 1, QStringLiteral("amy@example.test") } });
        room.receive(OP_CODEC_INFO_LIST, codecList(2, c.codecs));
        const QStandardItem* cell = room.people.model()->item(0, PeopleCodecs);
        EXPECT_EQ(cell->text(), c.text);
        EXPECT_EQ(cell->data(kPeopleSortRole).toString(), c.text);
        // Not an alpha or beta edition: the tool tip stays the address.
        EXPECT_EQ(room.people.findUserItem(2)->toolTip(), QStringLiteral("amy@example.test"));
    }
    AreaRoom room;
    room.receive(OP_CODEC_INFO_LIST, codecList(9, { 2 })); // nobody's row: nothing to change
    EXPECT_EQ(room.people.model()->rowCount(), 0);
}

// Participants choose their addresses freely: the name's tool tip shows them as written, with the codecs too.
TEST(RoomPeopleTest, TheAddressToolTipShowsMarkupAsText)
{
    // The product name is a global that other tests read, so it is saved here and restored after
    // the loop.
    const QString saved = gProductName;
    MarkupProbe probe;
    ASSERT_TRUE(probe.ready());
    // Both products are needed because the tool tip is put together in two ways: the plain edition
    // shows the address alone, the alpha edition adds the codecs. Markup in the address has to
    // come out as text in either case.
    for (const char* product : { "Palvek", "Palvek Alpha" }) {
        gProductName = QString::fromLatin1(product);
        // The edition is worked out once and remembered, so a new product name has no effect until
        // this reset.
        resetEditionForTest();
        for (const QString& text : probe.texts()) {
            AreaRoom room;
            enter(room, { { 2, QStringLiteral("Amy"), 1, text } });
            room.receive(OP_CODEC_INFO_LIST, codecList(2, { 2 }));
            // A real view is shown so that the check covers the label Qt actually puts up, not
            // just the string stored on the item.
            QTreeView view;
            view.setModel(room.people.model());
            view.resize(400, 200);
            view.show();
            probe.pictureOpened();
            QLabel* tip = MarkupProbe::shownToolTip(&view, room.people.findUserItem(2)->index());
            ASSERT_NE(tip, nullptr) << product;
            EXPECT_TRUE(probe.labelShowsAsText(tip, text)) << product;
        }
    }
    gProductName = saved;
    resetEditionForTest();
}

// In an alpha or beta edition the tool tip is the trimmed address followed by a codec line; with
// no address the codec line stands alone, without an empty line above it. The match is
// case-sensitive, so "palvek alpha" counts as an ordinary edition.
TEST(RoomPeopleTest, AlphaAndBetaEditionsShowTheCodecsInTheToolTip)
{
    const QString saved = gProductName;
    const struct {
        const char* product;
        const char* email;
        const char* tip;
    } cases[] = {
        { "Palvek Alpha", " amy@example.test ", "amy@example.test\nCodecs: H.264" },
        { "Palvek Beta", "", "Codecs: H.264" },
        { "Palvek", "amy@example.test", "amy@example.test" },
        { "palvek alpha", "amy@example.test", "amy@example.test" },
    };
    for (const auto& c : cases) {
        gProductName = QString::fromLatin1(c.product);
        resetEditionForTest();
        AreaRoom room;
        enter(room, { { 2, QStringLiteral("Amy"), 1, QString::fromLatin1(c.email) } });
        room.receive(OP_CODEC_INFO_LIST, codecList(2, { 2 }));
        EXPECT_EQ(room.people.findUserItem(2)->toolTip(), QString::fromLatin1(c.tip)) << c.product;
        // Recognised once: a later change of the name is not seen.
        gProductName = QStringLiteral("Other");
        // The same message is sent again to have the tool tip rebuilt under the changed name. It
        // has to come out as before, because the edition is still the remembered one.
        room.receive(OP_CODEC_INFO_LIST, codecList(2, { 2 }));
        EXPECT_EQ(room.people.findUserItem(2)->toolTip(), QString::fromLatin1(c.tip)) << c.product;
    }
    gProductName = saved;
    resetEditionForTest();
}

// Several numbers may share a name, as 14 and 18 do, and a number outside the list, such as 99,
// falls back to "Unknown". The number is kept even then: the item role and the user record both
// hold 99, so neither may be derived from the shown name.
TEST(RoomPeopleTest, ClientTypesAreNamed)
{
    const struct {
        int type;
        const char* name;
    } cases[] = { { 0, "Uknown" }, { 1, "Unknown" }, { 18, "Browser" }, { 14, "Browser" }, { 9, "Palvek" },
        { 2, "ZBN" }, { 3, "Unknown" }, { 20, "PalvekXR" }, { 99, "Unknown" } };
    for (const auto& c : cases) {
        AreaRoom room;
        enter(room, { { 2, QStringLiteral("Amy"), 1 } });
        room.receive(OP_ROOM_USER_DATA, clientTypeData(2, c.type));
        EXPECT_EQ(room.people.model()->item(0, PeopleClient)->text(), QString::fromLatin1(c.name)) << c.type;
        EXPECT_EQ(room.people.findUserItem(2)->data(kPeopleClientTypeRole).toInt(), c.type);
        EXPECT_EQ(room.findUser(2)->m_clientType, c.type);
    }
}

// Client types 2 and 3 bring a logo that is stored as the user's picture. Storing and showing are
// separate steps: with faces hidden the picture data is there but the icon stays empty, and
// turning faces on draws it without a new message.
TEST(RoomPeopleTest, TheLogoBecomesThePictureEvenWithPicturesHidden)
{
    for (int type : { 2, 3 }) {
        AreaRoom room;
        room.people.setShowFaces(false);
        enter(room, { { 2, QStringLiteral("Bot"), 1 }, { 3, QStringLiteral("Viewer"), 3 } });
        room.receive(OP_ROOM_USER_DATA, clientTypeData(2, type));
        QStandardItem* bot = room.people.findUserItem(2);
        EXPECT_FALSE(bot->data(kPeoplePictureRole).toByteArray().isEmpty()) << type;
        EXPECT_TRUE(bot->icon().isNull());
        EXPECT_FALSE(room.people.userFullPicture(2).isNull());
        room.people.setShowFaces(true);
        // Comparing the centre pixel of the icon with that of the scaled picture shows that the
        // logo is drawn and not the blank.
        EXPECT_EQ(
            bot->icon().pixmap(50, 50).toImage().pixel(25, 25), room.people.userPicture(2).toImage().pixel(25, 25));
        // The participant shows the blank picture.
        EXPECT_FALSE(room.people.findUserItem(3)->icon().isNull());
    }
}

// Hiding faces clears the icons but keeps the stored pictures, so showing them again needs no new
// data. The user with role 1 gets the red picture back; the one with role 3 gets the blank,
// whatever is stored.
TEST(RoomPeopleTest, PicturesOffClearAndOnShowTheBlankForParticipants)
{
    AreaRoom room;
    enter(room, { { 2, QStringLiteral("Host"), 1 }, { 3, QStringLiteral("Viewer"), 3 } });
    room.people.setUserPicture(2, pngOf(80, 80));
    room.people.setUserPicture(3, pngOf(80, 80));
    ASSERT_FALSE(room.people.findUserItem(2)->icon().isNull()); // the blank from addUser
    room.people.setShowFaces(false);
    EXPECT_TRUE(room.people.findUserItem(2)->icon().isNull());
    EXPECT_TRUE(room.people.findUserItem(3)->icon().isNull());
    room.people.setShowFaces(true);
    const QImage host = room.people.findUserItem(2)->icon().pixmap(50, 50).toImage();
    // The viewer's icon is asked for at 50 by 20, so its centre is pixel (25, 10), against (25,
    // 25) for the host.
    const QImage viewer = room.people.findUserItem(3)->icon().pixmap(50, 20).toImage();
    EXPECT_EQ(QColor(host.pixel(25, 25)), QColor(Qt::red));
    EXPECT_NE(QColor(viewer.pixel(25, 10)), QColor(Qt::red)); // blank, though a picture is stored
    // The stored picture is 80 by 80; userPicture() hands it out scaled to 50 by 50, and gives a
    // null pixmap for an id without a row.
    EXPECT_EQ(room.people.userPicture(2).size(), QSize(50, 50));
    EXPECT_TRUE(room.people.userPicture(9).isNull()); // no row
}

// An entry message for an id already listed replaces the row instead of updating it. The new row
// starts without the old picture, the exit line is logged under the old name, and the number of
// users stays 1.
TEST(RoomPeopleTest, ARelistedParticipantGetsAFreshRow)
{
    LogCapture log;
    AreaRoom room;
    enter(room, { { 2, QStringLiteral("Amy"), 3 } });
    // Kept for its address alone: the second entry removes this row, so the pointer must not be
    // followed after that.
    QStandardItem* before = room.people.findUserItem(2);
    room.people.setUserPicture(2, pngOf(4, 4));
    enter(room, { { 2, QStringLiteral("Amy Renamed"), 1 } });
    ASSERT_EQ(room.people.model()->rowCount(), 1);
    const QStandardItem* after = room.people.findUserItem(2);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->text(), QStringLiteral("Amy Renamed"));
    EXPECT_TRUE(after->data(kPeoplePictureRole).toByteArray().isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("___uEvent14   ___ Remote user(id=2, name=Amy)")), 1);
    EXPECT_EQ(room.userCount(), 1);
}

// A rename has to refresh the sort key and move the row within its rank. Amy becomes Zara and
// drops below Bob, yet stays above Cy, whose role 3 ranks lower than any name can make up for. An
// id without a row is ignored.
TEST(RoomPeopleTest, RenamingMovesTheRow)
{
    AreaRoom room;
    enter(room, { { 2, QStringLiteral("Amy"), 1 }, { 3, QStringLiteral("Bob"), 1 }, { 4, QStringLiteral("Cy"), 3 } });
    room.people.renameUser(2, QStringLiteral("Zara"));
    EXPECT_EQ(shownNames(room.people.model()),
        (QStringList { QStringLiteral("Bob"), QStringLiteral("Zara"), QStringLiteral("Cy") }));
    EXPECT_EQ(room.people.findUserItem(2)->data(kPeopleSortRole).toString(), QStringLiteral("ZARA"));
    room.people.renameUser(9, QStringLiteral("Nobody"));
    EXPECT_EQ(room.people.model()->rowCount(), 3);
}

TEST(RoomPeopleTest, TheThemeSwitchesTheMutedIcon)
{
    AreaRoom room;
    enter(room, { { 2, QStringLiteral("Amy"), 1 } });
    // The participant holds permission 16 (byte 2, bit 7): the muted icon shows.
    room.findUser(2)->setPermissionBits(reinterpret_cast<const uint8_t*>("\x00\x00\x80"), 3);
    QStandardItem* mic = room.people.model()->item(0, PeopleMic);
    // The bits were set directly on the user record, so the cell is refreshed by hand.
    room.people.updateUserMicStatus(mic, 2);
    ASSERT_FALSE(mic->icon().isNull());
    const QImage lightIcon = mic->icon().pixmap(23, 20).toImage();
    room.people.updateRoomModelTheme(false);
    EXPECT_NE(mic->icon().pixmap(23, 20).toImage(), lightIcon);
    // Denied by override: no icon.
    room.findUser(2)->setOverridePermission(RoomPermission::Microphone, 2);
    room.people.updateUserMicStatus(mic, 2);
    EXPECT_TRUE(mic->icon().isNull());
}

// A second call keeps the same model object, which matters because views hold on to it, and just
// sets the headers again.
TEST(RoomPeopleTest, AudienceModelIsMadeOnceAndItsHeadersComeBack)
{
    AreaRoom room;
    VStandardItemModel* model = room.people.model();
    // The model takes ownership of the new header item and deletes the one it replaces.
    model->setHorizontalHeaderItem(0, new QStandardItem(QStringLiteral("x")));
    room.people.createAudienceModel();
    EXPECT_EQ(room.people.model(), model);
    EXPECT_EQ(model->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
    EXPECT_FALSE(model->horizontalHeaderItem(PeopleMic)->icon().isNull());
}

} // namespace
