// Two room windows over the loopback room server: the current item's page position in both, a carousel
// choice made current for the other, the room's own theme in both windows, the name another participant's
// streams arrive under, the share-windows button for his shares, and video-analysis boxes on the tile of a
// stream.
#include "contentLoopbackSupport.h"
#include "contentTreeSupport.h"
#include "protocol/opcodes.h"
#include "servers/serverData.h"
#include "store/annotation.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "store/profileItem.h"
#include "store/urlItem.h"
#include "support/scaledRuns.h"
#include "support/urlCatcher.h"
#include "twoClient/twoClientFixture.h"
#include "ui/content/centerStageToolBar.h"
#include "ui/content/notesWidget.h"
#include "ui/content/profileView.h"
#include "ui/content/urlView.h"
#include "ui/foundation/arrowTooltip.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/theme.h"
#include "ui/room/roomSharing.h"
#include "ui/room/roomStage.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/myAnnotation.h"

#include <QAction>
#include <QBuffer>
#include <QDateTime>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// Checks what a choice in one room window, or a setting or message from the server, brings about
// in the other window. The numbers here name the seeded content items: enterBoth builds the tree
// from them, and itemIdOf gives the id that the tests pick and compare. A test acts through a
// window's own handlers or lets the server speak, then polls with runUntil until the windows
// agree. Where messages matter, the server's traffic log is cleared just before the act, so that
// what it holds afterwards comes from that act.
constexpr int kFolder = 1;
constexpr int kFirst = 2;
constexpr int kSecond = 3;
constexpr int kNotes = 4;
constexpr int kTop = 5;
// This folder and the two items below exist only when enterBoth is called with withLinks.
constexpr int kLinks = 6;
constexpr int kCard = 7;
constexpr int kTour = 8;

// Both windows get the same rights, so either could lead; in these tests A acts and B is mostly
// the one observed.
class HandOverLoopbackTest : public TwoContentWindowsTest<LoopbackRoomWindow> {
protected:
    // withLinks: a folder of a business card and a web tour beside the rest.
    void enterBoth(const std::function<void(FakeRoomServer&)>& prepare = {}, bool withLinks = false)
    {
        const QByteArray bytes = permissionBytes({ RoomPermission::ContentPanel, RoomPermission::NavigateContent,
            RoomPermission::ModifyContent, RoomPermission::Share });
        // In each contentItem the third value is the parent, 0 for the top level, and the fourth
        // the place among its siblings, counted from 0. Lessons therefore holds three items, and
        // the top level two, Lessons and Top. The page positions expected further down follow from
        // this.
        std::vector<SeededItem> items {
            { contentItem(kFolder, ItemTypeFolder, 0, 0, QStringLiteral("Lessons")), QByteArray() },
            { contentItem(kFirst, ItemTypeWhiteboard, kFolder, 0, QStringLiteral("One")), QByteArray("wb") },
            { contentItem(kSecond, ItemTypeWhiteboard, kFolder, 1, QStringLiteral("Two")), QByteArray("wb") },
            { contentItem(kNotes, ItemTypeNotes, kFolder, 2, QStringLiteral("Notes")), QByteArray("notes text") },
            { contentItem(kTop, ItemTypeWhiteboard, 0, 1, QStringLiteral("Top")), QByteArray("wb") },
        };
        // The highest number seeded, 5 or with the links 8; waitForTrees is given it so that the
        // test does not start on a half-filled tree.
        int last = kTop;
        if (withLinks) {
            ProfileItem card;
            card.m_name = QStringLiteral("Ann Lee");
            card.m_title = QStringLiteral("Engineer");
            UrlItem tour;
            tour.urlString = QStringLiteral("https://127.0.0.1:4443/tour");
            tour.urlType = 1;
            // A third top-level entry, which would turn the position of Top from 2 of 2 into 2 of
            // 3; the test of positions enters without the links.
            items.push_back({ contentItem(kLinks, ItemTypeFolder, 0, 2, QStringLiteral("Links")), QByteArray() });
            // The card's fields travel as the item's data, in the form toDataBlob writes; the
            // title Engineer is found nowhere else.
            items.push_back(
                { contentItem(kCard, ItemTypeBusinessCard, kLinks, 0, QStringLiteral("Ann Lee")), card.toDataBlob() });
            items.push_back(
                { contentItem(kTour, ItemTypeWebTour, kLinks, 1, QStringLiteral("Tour")), tour.toDataBlob() });
            last = kTour;
        }
        ASSERT_NO_FATAL_FAILURE(enterSeeded(items, bytes, bytes, prepare));
        ASSERT_NO_FATAL_FAILURE(waitForTrees(RoomPermission::ContentPanel, last));
        // Shown, because a child of a hidden window never counts as visible and several tests ask
        // isVisible; the fixed size gives the painted picture known proportions.
        for (LoopbackRoomWindow* w : windows) {
            w->resize(1000, 680);
            w->show();
        }
    }
    // Lists the items this user has announced as current, in the order of the server's log and
    // with repeats kept, so a comparison with a one-element list also proves that nothing was sent
    // twice.
    QList<Guid> currentItemsFrom(uint64_t userId) const
    {
        QList<Guid> out;
        for (const auto& t :
            fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, OP_SET_CURRENT_CONTENT)) {
            // A message too short to hold a 16-byte id after its header is passed over, so the
            // copy below stays within the bytes.
            if (t.userId != userId || t.bytes.size() < kObjMsgHeaderBytes + 16)
                continue;
            Guid id;
            memcpy(id.bytes, t.bytes.constData() + kObjMsgHeaderBytes, 16);
            out << id;
        }
        return out;
    }
    // Position counts from 1. A window that has no stage tool bar yet counts as not ready, and the
    // wait goes on until both windows match in the same pass.
    bool bothShow(int position, int count)
    {
        return runUntil([&] {
            for (LoopbackRoomWindow* w : windows) {
                CenterStageToolBar* bar = w->stage().stageToolBar();
                if (!bar || bar->currentPage() != position || bar->pageCount() != count)
                    return false;
            }
            return true;
        });
    }
};

TEST_F(HandOverLoopbackTest, ACarouselChoiceOpensInTheOtherWindowAndBothShowItsPlace)
{
    ASSERT_NO_FATAL_FAILURE(enterBoth());
    // Drops what entering the room has sent; the exact list below is to hold A's choice alone.
    fixture->roomServer().clearTraffic();
    a()->onselectedContentItem(itemIdOf(kFirst));
    EXPECT_TRUE(runUntil([&] { return !currentItemsFrom(kTwoClientFirstUser).isEmpty(); }));
    EXPECT_EQ(currentItemsFrom(kTwoClientFirstUser), QList<Guid>({ itemIdOf(kFirst) }));
    ASSERT_TRUE(runUntil([&] { return b()->currentItemId() == itemIdOf(kFirst); }));
    // One is the first of the three items in Lessons.
    ASSERT_TRUE(bothShow(1, 3));
    // A top-level item counts the top level.
    a()->onselectedContentItem(itemIdOf(kTop));
    ASSERT_TRUE(runUntil([&] { return b()->currentItemId() == itemIdOf(kTop); }));
    // The folder Lessons counts as a place too: it is first, Top second, which makes 2 of 2.
    EXPECT_TRUE(bothShow(2, 2));
}

TEST_F(HandOverLoopbackTest, PickingTheHeldNotesOnShowSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(enterBoth());
    a()->onselectedContentItem(itemIdOf(kNotes));
    // The notes must be on A's stage first: the edit owner is kept by the notes view, and picking
    // them again is only a repeat once they are on show.
    ASSERT_TRUE(runUntil([&] { return a()->stage().notesView() && a()->currentStageContentId() == itemIdOf(kNotes); }));
    // Cara holds the editing.
    ASSERT_TRUE(runUntil([&] { return currentItemsFrom(kTwoClientFirstUser).contains(itemIdOf(kNotes)); }));
    a()->onTakeNotesEdit(kTwoClientFirstUser, QStringLiteral("Cara Test"));
    // An owner of 0 means that nobody is editing.
    ASSERT_NE(a()->stage().notesView()->editOwner(), 0u);
    fixture->roomServer().clearTraffic();
    a()->onselectedContentItem(itemIdOf(kNotes));
    // Gives the empty list below its weight: everything A sent has arrived, so an announcement
    // would be in the log.
    ASSERT_TRUE(serverHasAllFrom(a()));
    EXPECT_TRUE(currentItemsFrom(kTwoClientFirstUser).isEmpty());
}

TEST_F(HandOverLoopbackTest, TheRoomThemeColoursBothWindowsAndItsRemovalRestoresTheLook)
{
    ASSERT_NO_FATAL_FAILURE(enterBoth());
    FakeRoomServer& server = fixture->roomServer();
    // Kept before the room's theme arrives, to compare with once it has been taken away.
    const bool appDark = g_themeIsDark;
    FakeRoomServer::ThemeColourEntry dark;
    dark.kind = 1;
    dark.tone = 2;
    dark.red = 20;
    dark.green = 40;
    dark.blue = 60;
    // The first list holds pictures, the second colours. One colour entry is enough to change the
    // background and to make both windows dark, whatever the application uses.
    server.setRoomTheme(kTwoClientRoom, {}, { dark });
    ASSERT_TRUE(runUntil([&] {
        return a()->roomBackgroundColour() == QColor(20, 40, 60) && b()->roomBackgroundColour() == QColor(20, 40, 60);
    }));
    for (LoopbackRoomWindow* w : windows) {
        EXPECT_TRUE(w->darkTheme());
    }

    // Without entries the user's choice and the application's look come back.
    server.setRoomTheme(kTwoClientRoom, {}, {});
    // An invalid QColor stands for a room without a colour of its own.
    ASSERT_TRUE(
        runUntil([&] { return !a()->roomBackgroundColour().isValid() && !b()->roomBackgroundColour().isValid(); }));
    for (LoopbackRoomWindow* w : windows) {
        EXPECT_EQ(w->darkTheme(), appDark);
    }

    EXPECT_FALSE(testsupport::saveGrab(b(), QStringLiteral("handOvers.themedRoom")).isEmpty());
}

TEST_F(HandOverLoopbackTest, AStreamReachesTheOthersUnderItsSendersNameNeverItsSession)
{
    ASSERT_NO_FATAL_FAILURE(enterBoth());
    // The sender's own room session text is what admits him to the room: it must not reach the others.
    const QString session = fakeRoomSessionText(kTwoClientRoom, kTwoClientFirstUser);
    // An empty window text means that the window title is not compared; empty status and title are
    // compared and must be empty.
    struct Case {
        uint8_t type;
        const char* status;
        const char* title;
        const char* window;
    };
    // Type 0 shows the full name as status and has no title. A share has no status, its title
    // carries the first name only, and the full name stands in the window title.
    const Case cases[] = {
        { 0, "Cara Test", "", "" },
        { uint8_t(RoomSharing::kShareStreamType), "", "Cara", " - Desktop sharing by Cara Test" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        // A fresh id for each case, so that findStream cannot hand back the tile of the case
        // before.
        const uint16_t stream = a()->nextStreamId();
        a()->sendStartVideo(stream, kTwoClientFirstUser, c.type, 1, 640, 480);
        ASSERT_TRUE(runUntil([&] { return b()->findStream(kTwoClientFirstUser, stream, 3) != nullptr; }));
        // The dynamic_cast also proves that the stream has a MediaWidget; anything else gives null
        // and ends the test at the next line.
        auto* tile = dynamic_cast<MediaWidget*>(b()->findStream(kTwoClientFirstUser, stream, 3));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->statusText(), QLatin1String(c.status));
        EXPECT_EQ(tile->accessibleName(), QLatin1String(c.status));
        EXPECT_EQ(tile->titleText(), QLatin1String(c.title));
        if (*c.window) {
            EXPECT_EQ(tile->windowTitle(), b()->roomName() + QLatin1String(c.window));
        }
        // Covers all three texts in both cases, so the session text is looked for even where the
        // window title was not compared.
        for (const QString& shown : { tile->statusText(), tile->titleText(), tile->windowTitle() })
            EXPECT_FALSE(shown.contains(session)) << shown.toStdString();
    }
}

TEST_F(HandOverLoopbackTest, AnotherParticipantsSharesGetTheShareWindowsButton)
{
    ASSERT_NO_FATAL_FAILURE(enterBoth());
    const uint16_t first = a()->nextStreamId();
    a()->sendStartVideo(first, kTwoClientFirstUser, RoomSharing::kShareStreamType, 0, 640, 480);
    ASSERT_TRUE(runUntil([&] { return b()->findStream(kTwoClientFirstUser, first, 3) != nullptr; }));
    auto* tile = dynamic_cast<MediaWidget*>(b()->findStream(kTwoClientFirstUser, first, 3));
    ASSERT_NE(tile, nullptr);
    // The share opens in a window of its own instead of inside the room window; that is what the
    // button is there to find again.
    EXPECT_TRUE(tile->isWindow());
    EXPECT_TRUE(b()->shareWindowButton()->isVisible());
    ASSERT_NE(b()->sharing().shareWindowTip(), nullptr);
    EXPECT_TRUE(b()->sharing().shareWindowTip()->textLabel()->text().endsWith(
        QStringLiteral(" is sharing in a separate window.")))
        << b()->sharing().shareWindowTip()->textLabel()->text().toStdString();
    // The tip is closed and its handler run before the tool tip is read: with a single share the
    // button then names that share's window.
    b()->sharing().shareWindowTip()->close();
    b()->sharing().onShareWindowToolTipClosed();
    EXPECT_EQ(b()->shareWindowButton()->toolTip(), tile->windowTitle());

    // Boxes of the analysis service on the first stream's tile.
    FakeRoomServer& server = fixture->roomServer();
    // Writes the message field by field in the order it is read: room, user, stream, picture size,
    // number of boxes, then four numbers and a label for each box. The first number moves by 50
    // per box, giving 10, 60 and 110 for three boxes, so no two are alike. The message is handed
    // to sendTo and not touched afterwards.
    auto boxes = [&](uint16_t stream, int n) {
        auto* msg = new ObjMsg(OP_VIDEO_ANALYSIS_DATA);
        msg->writeU64(kTwoClientRoom);
        msg->writeU64(kTwoClientFirstUser);
        msg->writeU16(stream);
        msg->writeU16(640);
        msg->writeU16(480);
        msg->writeU16(uint16_t(n));
        for (int i = 0; i < n; ++i) {
            msg->writeU32(uint32_t(10 + 50 * i));
            msg->writeU32(20);
            msg->writeU32(40);
            msg->writeU32(30);
            msg->writeString(QStringLiteral("face %1").arg(i));
        }
        server.sendTo(kTwoClientRoom, kTwoClientSecondUser, msg);
    };
    // Counts the boxes of the analysis service alone; other kinds of annotation on the tile do not
    // enter the number.
    auto analysisBoxes = [&] {
        int n = 0;
        for (const MyAnnotation* a : tile->annotations())
            n += a->kind == Annotation::KindAnalysisBox ? 1 : 0;
        return n;
    };
    boxes(first, 3);
    ASSERT_TRUE(runUntil([&] { return analysisBoxes() == 3; }));
    // A new list replaces the one before it: after three boxes and then one, the tile holds one
    // and not four.
    boxes(first, 1);
    ASSERT_TRUE(runUntil([&] { return analysisBoxes() == 1; }));
    EXPECT_EQ(tile->annotations().size(), 1);
    // A list for a stream without a tile is dropped; an empty one clears the boxes.
    boxes(999, 2);
    // Sent after the list for 999 to the same window, so once the boxes are gone that list has
    // been dealt with as well.
    boxes(first, 0);
    ASSERT_TRUE(runUntil([&] { return analysisBoxes() == 0; }));

    // This was the only share, so the button goes with it.
    a()->sendStopVideo(first, kTwoClientFirstUser, RoomSharing::kShareStreamType);
    EXPECT_TRUE(runUntil([&] { return !b()->shareWindowButton()->isVisible(); }));
}

// PNG loses nothing and Format_RGB32 has no transparency, so a pixel read back after the fetch can
// be compared for equality with the colour filled in here.
QByteArray pngOf(const QSize& size, const QColor& colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    // The buffer writes straight into bytes; it must be open before save can put anything there.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

TEST_F(HandOverLoopbackTest, TheRoomsLogoAndBackgroundAreFetchedFromTheServerAndPainted)
{
    ASSERT_NO_FATAL_FAILURE(enterBoth());
    FakeRoomServer& server = fixture->roomServer();
    // Names of this run only: a picture fetched once is kept on disk under its name.
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    // Kind 2 makes the entry the logo and kind 3 the background; tone 1 on the background marks it
    // as light.
    FakeRoomServer::ThemeImageEntry logo;
    logo.name = QStringLiteral("logo%1.png").arg(stamp);
    logo.kind = 2;
    logo.bytes = pngOf(QSize(160, 60), QColor(230, 30, 30));
    FakeRoomServer::ThemeImageEntry background;
    background.name = QStringLiteral("background%1.png").arg(stamp);
    background.kind = 3;
    background.tone = 1;
    background.bytes = pngOf(QSize(64, 48), QColor(30, 60, 220));
    server.setRoomTheme(kTwoClientRoom, { logo, background }, {});
    // Both pictures must be there in both windows, as they are fetched one by one and can arrive
    // in any order. On a timeout the names requested so far and the number of pictures in each
    // window are printed.
    ASSERT_TRUE(runUntil([&] {
        for (LoopbackRoomWindow* w : windows)
            if (w->roomLogoImage().isNull() || w->roomBackgroundImage().isNull())
                return false;
        return true;
    })) << server.themeImageRequests().join(QLatin1Char(' ')).toStdString()
        << " " << a()->themeImages().size() << " " << b()->themeImages().size();
    // The settings named the pictures; their bytes came in answer to the clients' requests.
    EXPECT_TRUE(server.themeImageRequests().contains(logo.name));
    EXPECT_TRUE(server.themeImageRequests().contains(background.name));
    for (LoopbackRoomWindow* w : windows) {
        EXPECT_EQ(w->roomLogoImage().size(), QSize(160, 60));
        // (80, 30) is the middle of the 160 by 60 logo.
        EXPECT_EQ(w->roomLogoImage().pixelColor(80, 30), QColor(230, 30, 30));
        EXPECT_EQ(w->roomBackgroundImage().pixelColor(10, 10), QColor(30, 60, 220));
        // A light background: the window is not dark, and the user's theme choice is taken over.
        EXPECT_FALSE(w->darkTheme());
        // While the room brings its own look, the user cannot switch the theme.
        EXPECT_FALSE(w->themeAction()->isEnabled());
    }

    // Painted: the logo in the bottom right corner, 40 pixels in and 50 up, over the room's background.
    QCoreApplication::processEvents();
    const QImage painted = b()->grab().toImage();
    // Equal sizes mean one picture pixel per widget pixel, so the positions below can be used in
    // the grab without scaling.
    ASSERT_EQ(painted.size(), b()->size());
    // Margin plus half the logo from each edge: 40 + 80 from the right and 50 + 30 from the
    // bottom. In a window of 1000 by 680 that is (880, 600).
    const QPoint logoCentre(b()->width() - 40 - 80, b()->height() - 50 - 30);
    EXPECT_EQ(painted.pixelColor(logoCentre), QColor(230, 30, 30));
    // Five pixels left of the logo's edge, at x = 795 in a window 1000 wide. The background
    // picture measures only 64 by 48, so its colour here shows that it covers more than its own
    // size.
    EXPECT_EQ(painted.pixelColor(b()->width() - 40 - 160 - 5, logoCentre.y()), QColor(30, 60, 220));
    EXPECT_EQ(painted.pixelColor(5, 5), QColor(30, 60, 220));
    EXPECT_FALSE(testsupport::saveGrab(b(), QStringLiteral("handOvers.roomLogo")).isEmpty());
}

TEST_F(HandOverLoopbackTest, TwoSharesAreListedBroughtToTheFrontAndTheButtonHidesAfterBoth)
{
    ASSERT_NO_FATAL_FAILURE(enterBoth());
    FakeRoomServer& server = fixture->roomServer();
    // The second share is a third participant's, spoken for by the server: a participant's own next
    // stream replaces his share window's picture instead of opening another.
    constexpr uint64_t kThird = 2077;
    constexpr uint16_t kThirdStream = 41;
    // Start and stop share the head of stream and user. A start goes on with type, a further byte,
    // name and size, a stop with the type alone, so the branch must follow the opcode. B alone is
    // told; A never learns of this participant.
    auto third = [&](uint16_t opcode) {
        auto* msg = new ObjMsg(opcode);
        msg->writeU16(kThirdStream);
        msg->writeU64(kThird);
        if (opcode == OP_START_VIDEO) {
            msg->writeU8(uint8_t(RoomSharing::kShareStreamType));
            msg->writeU8(0);
            msg->writeString(QStringLiteral("Eve Test"));
            msg->writeU32(800);
            msg->writeU32(600);
        } else {
            msg->writeU8(uint8_t(RoomSharing::kShareStreamType));
        }
        server.sendTo(kTwoClientRoom, kTwoClientSecondUser, msg);
    };
    const uint16_t first = a()->nextStreamId();
    a()->sendStartVideo(first, kTwoClientFirstUser, RoomSharing::kShareStreamType, 0, 640, 480);
    ASSERT_TRUE(runUntil([&] { return b()->findStream(kTwoClientFirstUser, first, 3) != nullptr; }));
    // With one share there is nothing to choose from; the menu comes with the second.
    EXPECT_EQ(b()->shareWindowButton()->menu(), nullptr);
    third(OP_START_VIDEO);
    ASSERT_TRUE(runUntil([&] { return b()->findStream(kThird, kThirdStream, 3) != nullptr; }));
    auto* one = dynamic_cast<MediaWidget*>(b()->findStream(kTwoClientFirstUser, first, 3));
    auto* two = dynamic_cast<MediaWidget*>(b()->findStream(kThird, kThirdStream, 3));
    ASSERT_TRUE(one && two);
    EXPECT_TRUE(one->isWindow());
    EXPECT_TRUE(two->isWindow());
    EXPECT_EQ(two->windowTitle(), b()->roomName() + QStringLiteral(" - Desktop sharing by Eve Test"));

    // Fetched only now, since the menu did not exist before the second share.
    QMenu* menu = b()->shareWindowButton()->menu();
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (QAction* entry : menu->actions())
        entries << entry->text();
    // The shares are listed in the order they began, and the entry for all of them comes last,
    // which the trigger further down relies on.
    EXPECT_EQ(entries, QStringList({ one->windowTitle(), two->windowTitle(), QStringLiteral("All share windows") }));
    ASSERT_NE(b()->sharing().shareWindowTip(), nullptr);
    const QStringList lines = b()->sharing().shareWindowTip()->textLabel()->text().split(QLatin1Char('\n'));
    // Fatal, because the second line is read by index below.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral(" is sharing in a separate window."))) << lines.at(0).toStdString();
    EXPECT_EQ(lines.at(1), QStringLiteral("Eve is sharing in a separate window."));
    b()->sharing().shareWindowTip()->close();
    b()->sharing().onShareWindowToolTipClosed();
    // Two windows cannot both be named, so the tool tip becomes a general one.
    EXPECT_EQ(b()->shareWindowButton()->toolTip(), QStringLiteral("Bring share windows to front"));

    // "All share windows" brings back both, minimised ones included.
    one->setWindowState(Qt::WindowMinimized);
    two->setWindowState(Qt::WindowMinimized);
    menu->actions().last()->trigger();
    EXPECT_TRUE(runUntil([&] { return !one->isMinimized() && !two->isMinimized(); }));

    // One stops: the button names the other; both stopped: it hides.
    a()->sendStopVideo(first, kTwoClientFirstUser, RoomSharing::kShareStreamType);
    // The first share's tile is gone after this wait, so only the second one's pointer is used
    // from here on.
    ASSERT_TRUE(runUntil([&] { return b()->findStream(kTwoClientFirstUser, first, 3) == nullptr; }));
    EXPECT_TRUE(b()->shareWindowButton()->isVisible());
    // Back to a single share, the button drops its menu and names the remaining window, as it did
    // before the second one came.
    EXPECT_EQ(b()->shareWindowButton()->menu(), nullptr);
    EXPECT_EQ(b()->shareWindowButton()->toolTip(), two->windowTitle());
    third(OP_STOP_VIDEO);
    EXPECT_TRUE(runUntil([&] { return !b()->shareWindowButton()->isVisible(); }));
}

TEST_F(HandOverLoopbackTest, ACardPickedInTheCarouselIsAnnouncedToTheRoom)
{
    ASSERT_NO_FATAL_FAILURE(enterBoth({}, true));
    // An announcement found below must come from the pick and not from entering the room.
    fixture->roomServer().clearTraffic();
    a()->onselectedContentItem(itemIdOf(kCard));
    // A's window opens the card and, as its own choice, announces it; B shows it in the left pane.
    ASSERT_TRUE(runUntil([&] {
        return !fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, OP_OPEN_PROFILE_ITEM).isEmpty();
    }));
    // B opens the card because it was told to; had it announced that in turn, its user id would
    // appear here.
    for (const auto& t : fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, OP_OPEN_PROFILE_ITEM))
        EXPECT_EQ(t.userId, kTwoClientFirstUser);
    ProfileView* card = b()->stage().profileView();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(runUntil([&] { return card->isVisible() && card->itemId() == itemIdOf(kCard); }));
    // The name is compared at once but the title awaited: Ann Lee is also the item's own title in
    // the tree, while Engineer comes with the card's data.
    EXPECT_EQ(card->nameLabel()->text(), QStringLiteral("Ann Lee"));
    EXPECT_TRUE(runUntil([&] { return card->titleLabel()->text() == QStringLiteral("Engineer"); }))
        << card->titleLabel()->text().toStdString();
    // With the announcement made, A's view no longer carries the mark to share what it opens.
    EXPECT_FALSE(a()->stage().profileView()->shareOnOpen());
}

TEST_F(HandOverLoopbackTest, AWebTourPickedInTheCarouselStartsItsTourForThePickerOnly)
{
    // Stands in for the browser, so that no real one starts. It is a local object, while handlers
    // hold for the whole process, which is why they are removed at the end of the test.
    UrlCatcher catcher;
    for (const char* scheme : { "http", "https" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    ASSERT_NO_FATAL_FAILURE(enterBoth({}, true));
    a()->onselectedContentItem(itemIdOf(kTour));
    // The tour starts once the item's address is here: the browser opens it and the looks begin.
    ASSERT_TRUE(runUntil([&] { return !catcher.opened.isEmpty(); }));
    // B follows to the same item and shows its URL view; the tour itself must not begin there.
    ASSERT_TRUE(
        runUntil([&] { return b()->currentItemId() == itemIdOf(kTour) && b()->stage().urlView()->isVisible(); }));
    // Once both windows have taken in everything from the server, an address opened by B as well
    // would already be in the catcher.
    ASSERT_TRUE(hasAllFromServer(a()) && hasAllFromServer(b()));
    // Both windows share the one handler, so a single entry proves that the address was opened
    // once and not once per window.
    EXPECT_EQ(catcher.opened, QList<QUrl>({ QUrl(QStringLiteral("https://127.0.0.1:4443/tour")) }));
    ASSERT_NE(a()->webTourTimer(), nullptr);
    EXPECT_TRUE(a()->webTourTimer()->isActive());
    // Ends the repeated looks, which would otherwise go on while the rest of the test runs.
    a()->webTourTimer()->stop();
    // B may have no timer at all or one that was never started; either shows that it runs no tour.
    EXPECT_TRUE(b()->webTourTimer() == nullptr || !b()->webTourTimer()->isActive());
    for (const char* scheme : { "http", "https" })
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

} // namespace
