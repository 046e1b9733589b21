// Web links and business cards in one window off the network: the link view's controls by permission,
// its launches and their refusals, the properties dialogs and what they hand to the content tree, the
// card view and its details. The room's answers are fed in as the room server sends them; sent requests
// are read back from the window.
#include "protocol/roomOpcodes.h"
#include "protocol/roomRoles.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "store/profileItem.h"
#include "store/urlItem.h"
#include "support/logCapture.h"
#include "support/modalAnswerer.h"
#include "support/urlCatcher.h"
#include "ui/content/contentExport.h"
#include "ui/content/profileProperties.h"
#include "ui/content/profileView.h"
#include "ui/content/uploadContentDlg.h"
#include "ui/content/urlProperties.h"
#include "ui/content/urlView.h"
#include "ui/foundation/fileContentWidget.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/contentTreeSupport.h"
#include "ui/room/roomStage.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace roomtest;

namespace {

// Content codes read back from the sent messages: 95 carries a new item with its block, 61 a
// change to the item record and 71 a change to the block alone. Tests count 61 and 71 separately
// to prove that an edit sends no more than it changed.
constexpr uint16_t kAddItemAndData = 95;
constexpr uint16_t kModifyItem = 61;
constexpr uint16_t kModifyItemData = 71;

QByteArray linkBlock(const QString& address, bool doNotAutoLaunch)
{
    UrlItem link;
    link.urlString = address;
    link.doNotAutoLaunch = doNotAutoLaunch;
    return link.toDataBlob();
}

// One number yields the item id and the data id, so a block built with dataIdOf(n) belongs to
// linkItem(n) without further bookkeeping. The item sits under the empty parent id.
DBItem linkItem(int n, int type, const QString& name, int bytes)
{
    return DBItem(itemIdOf(n), 6001, Guid(), dataIdOf(n), uint16_t(n), name, uint16_t(type), bytes, 0);
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The item and data block a window sent with content code 95.
struct Added {
    DBItem item;
    DBData data;
};

// Returns false for any other message, so it can serve as the predicate of a search through
// everything sent. On a match it also fills the output, which lets the search and the decoding
// happen in one pass.
bool addedOf(const ContentSent& s, Added& out)
{
    if (s.opcode != OP_CONTENT || s.code != kAddItemAndData)
        return false;
    // The item record, then the block's bytes to the end.
    ObjMsg m(0);
    // The payload opens with the two-byte content code. It is skipped, and the remainder is copied
    // into a fresh message so that the item's own reader can parse it from the start.
    m.writeBytes(s.payload.constData() + 2, s.payload.size() - 2);
    m.finalize();
    m.rewindPayload();
    if (!out.item.read(m))
        return false;
    // The reader's position counts the message header, which the sent payload lacks, while the
    // payload has the two code bytes that the reader never saw. If the item record takes 50 bytes,
    // the position is header + 50 and the block starts at payload byte 52.
    const QByteArray rest = s.payload.mid(2 + m.position() - kObjMsgHeaderBytes);
    // The remaining bytes are pure content, so the id and type of the block are taken from the
    // item record just read.
    out.data = DBData(out.item.dataID, out.item.type, rest.constData(), rest.size());
    return true;
}

class LinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        // Every scheme the tests use in an address that might reach the desktop is routed to the
        // catcher. Launches are thereby recorded in its list and no real browser or player starts.
        // The made-up scheme is included so that a wrongly accepted address would be noticed.
        for (const char* scheme : { "http", "https", "file", "httpx", "mailto" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
        room = std::make_unique<ContentRoom>(&host, &model);
        // The views act only while they are on screen.
        room->resize(900, 640);
        room->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
        // Both views belong to the room's stage. These pointers are borrowed and become invalid
        // once TearDown resets the room.
        link = room->stage().urlView();
        card = room->stage().profileView();
        ASSERT_NE(link, nullptr);
        ASSERT_NE(card, nullptr);
    }
    void TearDown() override
    {
        // The handler table is global to the process while the catcher is a member of this
        // fixture, so the entries are removed before the catcher is destroyed.
        for (const char* scheme : { "http", "https", "file", "httpx", "mailto" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        // Dialogs left open by a test, or by one that stopped at a failed ASSERT, are closed while
        // the room they may refer to is still alive. They are matched by class name, so other
        // top-level windows stay untouched.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("VDialog") || w->inherits("VYesNoDialog") || w->inherits("UrlProperties")
                || w->inherits("ProfileProperties") || w->inherits("QFileDialog"))
                w->close();
        room.reset();
        // Dialogs and widgets scheduled for deletion are destroyed now and do not linger into the
        // next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void grant(std::initializer_list<RoomPermission> ids)
    {
        // The new set replaces the old one: after a second call the permissions of the first are
        // gone. Granting alone does not count on the views noticing, so both are told to apply the
        // change.
        room->grant(ids);
        link->applyPermissions();
        card->applyPermissions();
    }
    // The item in the window's cache with its block, as the room's tree and data results bring them.
    void seed(const DBItem& item, uint16_t dataType, const QByteArray& blob)
    {
        // The order mirrors real traffic: the tree announces the item, the window asks for the
        // block, and the answer arrives as a received message. Afterwards dialogs opened for the
        // item find its data at once and need not wait.
        room->receiveTree({ item });
        room->getData(item.dataID, dataType, true);
        ObjMsg data(OP_CONTENT);
        data.writeU16(kDataResult);
        DBData(item.dataID, dataType, blob.constData(), blob.size()).write(data);
        room->onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(data)));
    }
    // The item goes on the stage and its data arrives.
    void putOnStage(const DBItem& item, uint16_t dataType, const QByteArray& blob)
    {
        // Two separate steps, because the view shows the item's title as soon as loading begins
        // and the rest when the block arrives. The close button test runs them apart to check the
        // state in between.
        room->onUrlItemLoading(item);
        DBData data(item.dataID, dataType, blob.constData(), blob.size());
        room->onVideoMessageItem(item, &data);
    }
    void showLink(int type, const QString& address, bool doNotAutoLaunch)
    {
        // The item number is fixed at 1, so repeated calls announce the same item again. Tests use
        // this to tell a new opening from a repeated announcement.
        const QByteArray blob = linkBlock(address, doNotAutoLaunch);
        putOnStage(linkItem(1, type, QStringLiteral("Docs"), blob.size()), uint16_t(type), blob);
    }
    int launchesOf(const QString& address) const
    {
        // Whole addresses are compared, so launches of other addresses do not count and repeated
        // launches of this one do.
        int n = 0;
        for (const QUrl& url : catcher.opened)
            n += url.toString() == address ? 1 : 0;
        return n;
    }

    // Declared ahead of the room, as is the host, because the room is constructed with pointers to
    // both.
    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<ContentRoom> room;
    UrlView* link = nullptr;
    ProfileView* card = nullptr;
    UrlCatcher catcher;
};

// ---- The link view ----

TEST_F(LinksTest, EachPermissionShowsItsControlsOfTheLinkView)
{
    // The web tour needs a window that starts it.
    QObject tour;
    // This empty listener is bound to the local object and disappears with it at the end of the
    // test.
    QObject::connect(link, &UrlView::onStartWebTour, &tour, [] {});
    struct Case {
        RoomPermission permission;
        std::vector<QWidget*> shown;
    };
    // The link is set not to launch, so this test about buttons opens nothing.
    showLink(18, QStringLiteral("https://a.test/"), true);
    // The complete list is checked against each permission, so a control that appears under the
    // wrong permission fails as surely as one that is missing under its own.
    const std::vector<QWidget*> all { link->closeButton(), link->previousButton(), link->nextButton(),
        link->propertiesButton(), link->launchForMeButton(), link->otherOptions(), link->launchForAllButton(),
        link->webTourButton() };
    const Case cases[] = {
        { RoomPermission::NavigateContent, { link->closeButton(), link->previousButton(), link->nextButton() } },
        { RoomPermission::LinkProperties, { link->propertiesButton() } },
        { RoomPermission::ContentPanel, { link->launchForMeButton(), link->otherOptions() } },
        { RoomPermission::LaunchForAll, { link->launchForAllButton() } },
        { RoomPermission::Share, { link->webTourButton() } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.permission));
        // Because a grant replaces the previous one, each pass leaves exactly one permission in
        // force and nothing carries over from the case before.
        grant({ c.permission });
        for (QWidget* w : all) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), w) != c.shown.end();
            EXPECT_EQ(!w->isHidden(), expected) << w->metaObject()->className() << " " << w->toolTip().toStdString();
        }
        // The page label belongs to none of the permissions and has to stay in each case.
        EXPECT_FALSE(link->pageLabel()->isHidden());
    }
}

// The room window starts web tours: with the right to share, the link view offers one.
TEST_F(LinksTest, TheTourButtonShowsWithTheRightToShare)
{
    // The test connects no listener of its own here, so the button depends on what the room itself
    // has set up. The permission is already held when the link arrives, the reverse of the order
    // in the test above.
    grant({ RoomPermission::Share });
    showLink(19, QStringLiteral("https://tour.test/"), false);
    EXPECT_FALSE(link->webTourButton()->isHidden());
}

TEST_F(LinksTest, CloseButtonWaitsForTheLinkData)
{
    grant({ RoomPermission::NavigateContent });
    const QByteArray blob = linkBlock(QStringLiteral("https://a.test/"), true);
    const DBItem item = linkItem(1, 18, QStringLiteral("Docs"), blob.size());
    // Only the first of the two steps: the item is known, its block is not. The title can be
    // shown, but the close button stays away although the permission is held.
    room->onUrlItemLoading(item);
    EXPECT_TRUE(link->isVisible());
    EXPECT_EQ(link->titleLabel()->text(), "Docs");
    EXPECT_TRUE(link->closeButton()->isHidden());
    DBData data(item.dataID, 18, blob.constData(), blob.size());
    room->onVideoMessageItem(item, &data);
    EXPECT_FALSE(link->closeButton()->isHidden());
    // The address comes from the block, so a tooltip holding it proves that the data was taken in.
    EXPECT_EQ(link->titleLabel()->toolTip(), "https://a.test/");
}

TEST_F(LinksTest, LaunchingKindsOpenOnceAndToursNever)
{
    struct Case {
        int type;
        bool doNotAutoLaunch;
        int launches;
    };
    // Types 18 and 20 launch unless their block forbids it. Types 19 and 21 are tours and stay
    // closed even though their block would allow a launch.
    for (const Case& c : { Case { 18, false, 1 }, Case { 20, false, 1 }, Case { 18, true, 0 }, Case { 19, false, 0 },
             Case { 21, false, 0 } }) {
        SCOPED_TRACE(c.type);
        // Type 18 occurs twice with the same address, so records of an earlier case must not be
        // counted in a later one.
        catcher.opened.clear();
        const QString address = QStringLiteral("https://t%1.test/").arg(c.type);
        showLink(c.type, address, c.doNotAutoLaunch);
        EXPECT_EQ(launchesOf(address), c.launches);
        // A later block that keeps the setting opens nothing more.
        const QByteArray same = linkBlock(address, c.doNotAutoLaunch);
        // The block carries the same address and setting as the one on view. Since a launch
        // follows from a change of the setting, the count has to stay where it was.
        link->onDataChanged(DBData(dataIdOf(1), 18, same.constData(), same.size()));
        EXPECT_EQ(launchesOf(address), c.launches);
        // The room announcing the item on view again is no new opening.
        showLink(c.type, address, c.doNotAutoLaunch);
        EXPECT_EQ(launchesOf(address), c.launches);
        // Closing ends the showing of item 1. Otherwise the next case, which uses the same item,
        // would look like a repeated announcement instead of a new opening.
        link->onClose();
    }
}

TEST_F(LinksTest, ChangedLaunchSettingLaunchesAgain)
{
    const QString address = QStringLiteral("https://a.test/");
    showLink(18, address, true);
    EXPECT_EQ(launchesOf(address), 0);
    const QByteArray launching = linkBlock(address, false);
    DBData data(dataIdOf(1), 18, launching.constData(), launching.size());
    // The setting goes from "do not launch" to "launch", and that change opens the link. The
    // identical block two lines further on changes nothing, so the count remains 1.
    link->onDataChanged(data);
    EXPECT_EQ(launchesOf(address), 1);
    link->onDataChanged(data);
    EXPECT_EQ(launchesOf(address), 1);
    // Another participant's edit reaches the view as a modified block.
    const QByteArray off = linkBlock(address, true);
    // The block is created with new and given up through release(), not delete. The call to the
    // room has to come before that release.
    auto* quiet = new DBData(dataIdOf(1), 18, off.constData(), off.size());
    room->onDataModified(quiet);
    quiet->release();
    EXPECT_TRUE(link->item().doNotAutoLaunch);
    auto* loud = new DBData(dataIdOf(1), 18, launching.constData(), launching.size());
    room->onDataModified(loud);
    loud->release();
    // Count so far: one launch when the setting was first switched on, none when it was switched
    // off, and one more when it was switched on again.
    EXPECT_EQ(launchesOf(address), 2);
}

TEST_F(LinksTest, ResultsOfQuickEditsHereNeitherUndoThemNorOpenTheLinkAgain)
{
    const QString address = QStringLiteral("https://a.test/");
    // The link launches on opening, so counting starts at 1 and the edits below are measured
    // against that.
    showLink(18, address, false);
    ASSERT_EQ(launchesOf(address), 1);
    const QByteArray offBytes = linkBlock(address, true);
    const QByteArray onBytes = linkBlock(address, false);
    const DBData off(dataIdOf(1), 18, offBytes.constData(), offBytes.size());
    const DBData on(dataIdOf(1), 18, onBytes.constData(), onBytes.size());
    // Two edits here before the room returned either: off, then on again, which opens it at once.
    link->applyOwnEdit(off);
    EXPECT_TRUE(link->item().doNotAutoLaunch);
    // Switching the setting back on is a change like any other and launches immediately, without
    // waiting for the room. That is the second and last launch expected in this test.
    link->applyOwnEdit(on);
    EXPECT_EQ(launchesOf(address), 2);
    // The room returns the first edit and announces the item again: the view keeps the newer setting.
    auto* first = new DBData(off);
    // This result is older than what the view shows. Applying it would turn the setting off, and
    // the result of the second edit would then turn it on again and launch a third time.
    room->onDataModified(first);
    first->release();
    EXPECT_FALSE(link->item().doNotAutoLaunch);
    // The announcement also carries the older setting. With an edit still unanswered the view must
    // keep its newer state here as well.
    showLink(18, address, true);
    EXPECT_FALSE(link->item().doNotAutoLaunch);
    // The answer to the second edit matches what is already shown, so neither the setting nor the
    // launch count moves.
    auto* second = new DBData(on);
    room->onDataModified(second);
    second->release();
    EXPECT_FALSE(link->item().doNotAutoLaunch);
    EXPECT_EQ(launchesOf(address), 2);
    // Another participant's change afterwards applies as before.
    auto* foreign = new DBData(off);
    // These are the same bytes as the first edit, but both results have been received by now. The
    // view must therefore treat the block as someone else's change and apply it, not mistake it
    // for a late echo.
    room->onDataModified(foreign);
    foreign->release();
    EXPECT_TRUE(link->item().doNotAutoLaunch);
}

TEST_F(LinksTest, AnotherChangeBeforeTheResultOfAnEditHereLetsTheRoomsOrderHold)
{
    const QString address = QStringLiteral("https://b.test/");
    showLink(18, address, true);
    const QByteArray onBytes = linkBlock(address, false);
    const QByteArray otherBytes = linkBlock(QStringLiteral("https://c.test/"), true);
    const DBData on(dataIdOf(1), 18, onBytes.constData(), onBytes.size());
    // This edit stays unanswered until the end of the test. It switches launching on, hence the
    // single launch.
    link->applyOwnEdit(on);
    EXPECT_EQ(launchesOf(address), 1);
    // The room took another participant's change first, then this one: this edit ends up shown.
    auto* foreign = new DBData(dataIdOf(1), 18, otherBytes.constData(), otherBytes.size());
    room->onDataModified(foreign);
    foreign->release();
    // A block that does not match the pending edit is applied although the answer is outstanding,
    // since the room processed it first.
    EXPECT_EQ(link->item().urlString, QStringLiteral("https://c.test/"));
    auto* mine = new DBData(on);
    // The room's order is foreign change, then own edit. Applying the own result now makes this
    // window end with the same content as the others, although the edit had been shown before.
    room->onDataModified(mine);
    mine->release();
    EXPECT_EQ(link->item().urlString, address);
    EXPECT_FALSE(link->item().doNotAutoLaunch);
}

TEST_F(LinksTest, WebTourStartsOnlyWithTheSharePermission)
{
    QList<std::pair<Guid, QString>> tours;
    // The signal delivers the item's id along with its address, and both are recorded so that the
    // check below covers each of them.
    QObject::connect(link, &UrlView::onStartWebTour, [&](const Guid& id, const QString& address) {
        tours.append({ id, address });
    });
    showLink(19, QStringLiteral("https://tour.test/"), false);
    testsupport::LogCapture log;
    // The handler is called directly, without going through the button, so the refusal is shown to
    // come from the handler itself and not from a hidden control.
    link->onWebTour();
    EXPECT_EQ(tours.count(), 0);
    EXPECT_TRUE(log.lines().join('\n').contains("Unable to start web tour, no permission"));
    grant({ RoomPermission::Share });
    link->onWebTour();
    ASSERT_EQ(tours.count(), 1);
    EXPECT_EQ(tours.at(0).first, itemIdOf(1));
    EXPECT_EQ(tours.at(0).second, "https://tour.test/");
}

TEST_F(LinksTest, CopyPutsTheAddressOnTheClipboard)
{
    grant({ RoomPermission::ContentPanel });
    showLink(18, QStringLiteral("https://copy.test/?a=1"), true);
    // Emptying the clipboard first ensures that the text found afterwards was put there by this
    // click.
    QApplication::clipboard()->clear();
    QTest::mouseClick(link->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "https://copy.test/?a=1");
}

TEST_F(LinksTest, LaunchForAllNeedsItsPermissionAndReachesOnlyTheLinkOnView)
{
    const QString address = QStringLiteral("https://all.test/");
    showLink(18, address, true);
    // Showing the link may itself have sent messages, so the record is emptied before the requests
    // are counted.
    room->sent.clear();
    link->onLaunchForAll();
    EXPECT_EQ(room->sentCount(kOpLaunchForAll), 0);
    grant({ RoomPermission::LaunchForAll });
    link->onLaunchForAll();
    ASSERT_EQ(room->sentCount(kOpLaunchForAll), 1);
    EXPECT_EQ(room->sent.back().id(), itemIdOf(1));

    room->addParticipant(8, QStringLiteral("Bo"), { RoomPermission::LaunchForAll });
    // The sender has the permission, but item 2 is not on view, so the message must have no effect
    // here.
    room->onLaunchForAll(itemIdOf(2), QStringLiteral("Bo"));
    EXPECT_EQ(launchesOf(address), 0);
    testsupport::LogCapture log;
    room->onLaunchForAll(itemIdOf(1), QStringLiteral("Bo"));
    // The link's own setting forbids an automatic launch, yet a launch for all opens it. The
    // setting governs what happens on showing, not an explicit request from a participant.
    EXPECT_EQ(launchesOf(address), 1);
    EXPECT_TRUE(log.lines().join('\n').contains("On url launched for all from Bo"));
}

// The receiver checks the sender's permission too: a client that sends without it opens nothing here,
// neither a link in the browser nor a video file in the desktop's player.
TEST_F(LinksTest, ALaunchForAllOpensNothingUnlessItsSenderMayLaunchForAll)
{
    const QString address = QStringLiteral("https://all.test/");
    // This window's own user is granted nothing in this test, so the outcome depends on the sender
    // alone. Two participants share one name, one with the permission and one without; as a
    // message names its sender by text, such a name has to be refused.
    room->addParticipant(8, QStringLiteral("Bo"), { RoomPermission::ContentPanel });
    room->addParticipant(9, QStringLiteral("Cy"), { RoomPermission::LaunchForAll });
    room->addParticipant(10, QStringLiteral("Di"), { RoomPermission::LaunchForAll });
    room->addParticipant(11, QStringLiteral("Di"), {});
    struct Case {
        const char* sender;
        bool opens;
    };
    const Case cases[] = {
        { "Cy", true }, { "Bo", false }, // in the room without the permission
        { "Ed", false }, // nobody of that name
        { "", false }, { "Di", false }, // the name of one who may, borne by one who may not as well
    };
    const QByteArray video("webm bytes");
    const DBItem file(itemIdOf(3), 6001, Guid(), dataIdOf(3), 3, QStringLiteral("talk.webm"),
        uint16_t(ItemTypeUploadedFile), video.size(), 0);
    for (const Case& c : cases) {
        const QString sender = QString::fromLatin1(c.sender);
        // Showing the file at the end of each pass takes the link off the view, so it is put back
        // before the next sender is tried. The catcher is emptied after that, leaving only what
        // the launch itself opens.
        showLink(18, address, true);
        catcher.opened.clear();
        testsupport::LogCapture log;
        room->onLaunchForAll(itemIdOf(1), sender);
        EXPECT_EQ(launchesOf(address), c.opens ? 1 : 0) << "link from " << c.sender;
        // A refusal leaves exactly one log line and an accepted launch none, which separates a
        // refused message from one that was merely ignored.
        EXPECT_EQ(log.count(QStringLiteral("not followed: the sender may not launch for all")), c.opens ? 0 : 1)
            << c.sender;

        seed(file, uint16_t(ItemTypeUploadedFile), video);
        // The file is placed in the cache first and then put on the stage, so that the file page
        // has its bytes when the launch arrives.
        putOnStage(file, uint16_t(ItemTypeUploadedFile), video);
        auto* page = static_cast<FileContentWidget*>(RoomWidgetTestAccess(room.get()).fileContentWidget());
        // The launch below reaches only the item on view, so the test first makes sure that the
        // page really shows the file.
        ASSERT_EQ(page->itemId(), itemIdOf(3));
        catcher.opened.clear();
        room->onLaunchForAll(itemIdOf(3), sender);
        // The player receives a local file whose folder is not fixed, so the count goes by the end
        // of the path.
        int files = 0;
        for (const QUrl& url : catcher.opened)
            files += url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String("talk.webm")) ? 1 : 0;
        EXPECT_EQ(files, c.opens ? 1 : 0) << "file from " << c.sender;
    }
}

TEST_F(LinksTest, OnlyWebAddressesLeaveTheRoom)
{
    struct Case {
        const char* text;
        const char* opened; // null: refused
    };
    // The first four show the completion: a full address is unchanged, a host beginning with www
    // gains the scheme, a bare host gains both scheme and www, and a numeric address with a port
    // gains the scheme alone. The refused ones include a scheme that merely begins with "http", in
    // lower and in upper case.
    const Case cases[] = {
        { "https://a.test/x", "https://a.test/x" },
        { "www.b.test", "http://www.b.test" },
        { "c.test/p", "http://www.c.test/p" },
        { "10.0.0.1:8080/x", "http://10.0.0.1:8080/x" },
        { "httpx:evil", nullptr },
        { "file:///etc/passwd", nullptr },
        { "mailto:a@b.test", nullptr },
        { "javascript:alert(1)", nullptr },
        { "HTTPX://evil.test", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        catcher.opened.clear();
        testsupport::LogCapture log;
        room->openUrl(QString::fromLatin1(c.text));
        if (c.opened) {
            ASSERT_EQ(catcher.opened.size(), 1);
            EXPECT_EQ(catcher.opened.first().toString(), c.opened);
            // An accepted address raises no notice. This also confirms that the notice from an
            // earlier case is really gone.
            EXPECT_EQ(room->stage().refusedLinkNotice(), nullptr);
        } else {
            EXPECT_TRUE(catcher.opened.isEmpty());
            EXPECT_TRUE(log.lines().join('\n').contains(
                QStringLiteral("Room address not opened (not a web address): ") + c.text));
            // The user is told, with the address as it came.
            VDialog* notice = room->stage().refusedLinkNotice();
            ASSERT_NE(notice, nullptr);
            EXPECT_TRUE(notice->isVisible());
            EXPECT_EQ(notice->text(),
                QStringLiteral("This link was not opened: it is not a web address.\n") + QString::fromLatin1(c.text));
            notice->close();
            // Closing schedules the deletion, and the stage reports no notice once it has run.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(room->stage().refusedLinkNotice(), nullptr);
        }
    }
    // Refusals in a row rewrite one notice, never stack up.
    room->openUrl(QStringLiteral("file:///a"));
    // The guarded pointer would turn null if the second refusal deleted the notice, so comparing
    // it with the current one proves that the same dialog was reused.
    QPointer<VDialog> first = room->stage().refusedLinkNotice();
    ASSERT_TRUE(first);
    room->openUrl(QStringLiteral("file:///b"));
    EXPECT_EQ(room->stage().refusedLinkNotice(), first.data());
    EXPECT_TRUE(first->text().endsWith(QLatin1String("file:///b")));
    first->close();
}

// ---- The link properties ----

TEST_F(LinksTest, NewLinkTakesTheDatedNameAndTheChosenKind)
{
    grant({ RoomPermission::ModifyContent, RoomPermission::CreateUrls });
    struct Case {
        // A pointer to the accessor is stored, since the table is built before any dialog exists.
        // It is applied to each pass's own dialog when the choice is clicked.
        QRadioButton* (UrlProperties::*choice)() const;
        uint16_t type;
        bool doNotAutoLaunch;
    };
    for (const Case& c :
        { Case { &UrlProperties::noLaunchButton, 18, true }, Case { &UrlProperties::launchForAllButton, 18, false },
            Case { &UrlProperties::webTourButton, 19, false } }) {
        room->sent.clear();
        // The parent folder 9 and position 3 given here must come back unchanged in the item that
        // is sent.
        QPointer<UrlProperties> dialog = room->contentTree()->openNewUrl(itemIdOf(9), 3);
        ASSERT_TRUE(dialog);
        // The name field stays empty, so the dialog composes a name from the date. The fixed
        // source makes 14 March 2025 give "Mar-14-2025" whatever day the test runs.
        dialog->setDateSource([] { return QDate(2025, 3, 14); });
        EXPECT_TRUE(dialog->noLaunchButton()->isChecked());
        // The blanks around the address are typed on purpose; the stored address has to come back
        // without them.
        QTest::keyClicks(dialog->addressEdit(), QStringLiteral("  https://new.test/  "));
        QTest::mouseClick((dialog->*c.choice)(), Qt::LeftButton);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        Added added;
        // The search stops at the first message that decodes as an added item and leaves its
        // contents in the output variable. Unrelated messages are skipped.
        ASSERT_TRUE(
            std::any_of(room->sent.begin(), room->sent.end(), [&](const ContentSent& s) { return addedOf(s, added); }));
        EXPECT_EQ(added.item.name, "URL Mar-14-2025");
        EXPECT_EQ(added.item.type, c.type);
        EXPECT_EQ(added.item.parentID, itemIdOf(9));
        EXPECT_EQ(added.item.sortIdx, 3);
        EXPECT_EQ(added.data.type, c.type);
        // The block is read back through the same class that other windows would use, so the test
        // checks the stored meaning and not the byte layout.
        UrlItem back;
        back.load(added.item, added.data);
        EXPECT_EQ(back.urlString, "https://new.test/");
        EXPECT_EQ(back.doNotAutoLaunch, c.doNotAutoLaunch);
        // The tree forgets the dialog as soon as it is accepted, but the object lives until the
        // deferred deletes have run. The guarded pointer then shows that it was destroyed.
        EXPECT_EQ(room->contentTree()->urlDialog(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(dialog);
    }
}

TEST_F(LinksTest, NameStopsAtFiftyEightCharacters)
{
    QPointer<UrlProperties> dialog = room->contentTree()->openNewUrl(Guid(), 0);
    // One character more than the limit is typed: of 59 keystrokes 58 arrive in the field and the
    // last is dropped.
    QTest::keyClicks(dialog->nameEdit(), QString(59, QLatin1Char('n')));
    EXPECT_EQ(dialog->nameEdit()->text(), QString(58, QLatin1Char('n')));
    dialog->onCancel();
}

TEST_F(LinksTest, ExistingTourOffersOnlyItsKindAndKeepsIt)
{
    grant({ RoomPermission::ModifyContent, RoomPermission::LinkProperties });
    const QByteArray blob = linkBlock(QStringLiteral("https://tour.test/"), false);
    // With item and block both in the cache the dialog opens filled in, which the check for a
    // pending state confirms.
    seed(linkItem(1, 19, QStringLiteral("Tour"), blob.size()), 19, blob);
    QPointer<UrlProperties> dialog = room->contentTree()->openUrlProperties(itemIdOf(1));
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isPending());
    EXPECT_TRUE(dialog->webTourButton()->isChecked());
    // The tour choice is shown as a fact, not as an option: it is checked but disabled, and the
    // other two are hidden. An existing tour can thus not be turned into a launching link here.
    EXPECT_FALSE(dialog->webTourButton()->isEnabled());
    EXPECT_FALSE(dialog->webTourButton()->isHidden());
    EXPECT_TRUE(dialog->noLaunchButton()->isHidden());
    EXPECT_TRUE(dialog->launchForAllButton()->isHidden());
    dialog->addressEdit()->setText(QStringLiteral("https://tour2.test/"));
    room->sent.clear();
    QTest::keyClick(dialog, Qt::Key_Return);
    // Only the address was edited, so the block is sent and the item record, with its name and
    // type, is not.
    EXPECT_EQ(room->sentCount(OP_CONTENT, kModifyItemData), 1);
    EXPECT_EQ(room->sentCount(OP_CONTENT, kModifyItem), 0);
    // getItem looks up by the id set beforehand and fills in the rest, here from the window's own
    // cache.
    DBItem item;
    item.itemID = itemIdOf(1);
    ASSERT_TRUE(room->getItem(item));
    EXPECT_EQ(item.type, 19);
}

TEST_F(LinksTest, LaunchingLinkShowsItsSettingAndHidesTheTour)
{
    grant({ RoomPermission::ModifyContent, RoomPermission::LinkProperties });
    for (bool quiet : { true, false }) {
        const QByteArray blob = linkBlock(QStringLiteral("https://a.test/"), quiet);
        // Type 20 stands for the launching kinds here: the dialog offers the same two launch
        // choices as for type 18. Both passes reuse item 1, and the second block replaces the
        // first in the cache.
        seed(linkItem(1, 20, QStringLiteral("Docs"), blob.size()), 20, blob);
        QPointer<UrlProperties> dialog = room->contentTree()->openUrlProperties(itemIdOf(1));
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->noLaunchButton()->isChecked(), quiet);
        EXPECT_EQ(dialog->launchForAllButton()->isChecked(), !quiet);
        EXPECT_TRUE(dialog->webTourButton()->isHidden());
        // Filling the fields from the item does not count as an edit, otherwise closing an
        // untouched dialog would ask about saving.
        EXPECT_FALSE(dialog->hasChanges());
        dialog->onCancel();
    }
}

TEST_F(LinksTest, ClosingAsksOnlyAfterAChange)
{
    grant({ RoomPermission::ModifyContent, RoomPermission::LinkProperties });
    const QByteArray blob = linkBlock(QStringLiteral("https://a.test/"), true);
    seed(linkItem(1, 18, QStringLiteral("Docs"), blob.size()), 18, blob);

    QPointer<UrlProperties> unchanged = room->contentTree()->openUrlProperties(itemIdOf(1));
    ASSERT_TRUE(unchanged);
    // With nothing edited, close() hides the dialog at once; no answerer is installed because no
    // question is expected.
    unchanged->close();
    EXPECT_FALSE(unchanged->isVisible());

    QPointer<UrlProperties> dialog = room->contentTree()->openUrlProperties(itemIdOf(1));
    dialog->addressEdit()->setText(QStringLiteral("https://b.test/"));
    QString asked;
    // The answerer has to be in place before close() is called, since the question is modal. It
    // collects the texts of all labels and then presses Yes, the branch that saves.
    ModalAnswerer* answer = answerNextModal<VYesNoDialog>([&](VYesNoDialog* yesNo) {
        for (QLabel* label : yesNo->findChildren<QLabel*>())
            asked += label->text();
        QTest::mouseClick(yesNo->yesButton(), Qt::LeftButton);
    });
    room->sent.clear();
    dialog->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer->answered(); }, 3000));
    delete answer;
    EXPECT_TRUE(asked.contains("Save changes?"));
    // Answering Yes sends the block exactly as pressing OK would.
    EXPECT_EQ(room->sentCount(OP_CONTENT, kModifyItemData), 1);
}

TEST_F(LinksTest, PendingDialogSavesNothingAndFillsWhenTheDataArrives)
{
    grant({ RoomPermission::ModifyContent, RoomPermission::LinkProperties });
    const QByteArray blob = linkBlock(QStringLiteral("https://late.test/"), false);
    // Only the tree entry arrives, not the block. The dialog can therefore open but has nothing to
    // show, and its address field is locked until the data comes.
    room->receiveTree({ linkItem(1, 18, QStringLiteral("Late"), blob.size()) });
    QPointer<UrlProperties> dialog = room->contentTree()->openUrlProperties(itemIdOf(1));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isPending());
    EXPECT_FALSE(dialog->addressEdit()->isEnabled());
    ObjMsg data(OP_CONTENT);
    data.writeU16(kDataResult);
    DBData(dataIdOf(1), 18, blob.constData(), blob.size()).write(data);
    // The open dialog takes the block from the normal arrival of data; it is not reopened or
    // loaded by hand.
    room->onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(data)));
    EXPECT_FALSE(dialog->isPending());
    EXPECT_EQ(dialog->addressEdit()->text(), "https://late.test/");
    EXPECT_TRUE(dialog->launchForAllButton()->isChecked());
    dialog->onCancel();

    room->receiveTree({ linkItem(2, 18, QStringLiteral("Later"), blob.size()) });
    QPointer<UrlProperties> waiting = room->contentTree()->openUrlProperties(itemIdOf(2));
    ASSERT_TRUE(waiting && waiting->isPending());
    room->sent.clear();
    // Accepting a dialog that is still waiting closes it without sending. Its fields do not yet
    // hold the link's data, and saving them would overwrite the stored address.
    QTest::mouseClick(waiting->okButton(), Qt::LeftButton);
    EXPECT_EQ(room->sentCount(OP_CONTENT, kModifyItemData), 0);
    EXPECT_FALSE(waiting->isVisible());
}

TEST_F(LinksTest, EscapeCancelsAndTheViewsPropertiesOpensTheDialog)
{
    grant({ RoomPermission::ModifyContent, RoomPermission::LinkProperties });
    const QByteArray blob = linkBlock(QStringLiteral("https://a.test/"), true);
    const DBItem item = linkItem(1, 18, QStringLiteral("Docs"), blob.size());
    // Both are needed: the cached item supplies the dialog, while the one on the stage gives the
    // view an item whose properties can be asked for.
    seed(item, 18, blob);
    putOnStage(item, 18, blob);
    QTest::mouseClick(link->propertiesButton(), Qt::LeftButton);
    QPointer<UrlProperties> dialog = room->contentTree()->urlDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->nameEdit()->text(), "Docs");
    dialog->addressEdit()->setText(QStringLiteral("https://other.test/"));
    room->sent.clear();
    // Escape discards the edited address without asking, unlike close(), which asks when something
    // has changed.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(room->sentCount(OP_CONTENT, kModifyItemData), 0);
    EXPECT_EQ(room->contentTree()->urlDialog(), nullptr);
}

TEST_F(LinksTest, WithoutThePropertiesPermissionNoDialogOpens)
{
    const QByteArray blob = linkBlock(QStringLiteral("https://a.test/"), true);
    seed(linkItem(1, 18, QStringLiteral("Docs"), blob.size()), 18, blob);
    // The item is in the cache, so the missing permission is the one reason left for no dialog to
    // open.
    room->showUrlProperties(itemIdOf(1));
    EXPECT_EQ(room->contentTree()->urlDialog(), nullptr);
}

// ---- The card view and its details ----

ProfileItem fullCard()
{
    // The telephone and the first address line are left empty so that the details dialog has rows
    // to hide. The web page contains quotes and angle brackets, characters that would break a link
    // built without escaping.
    ProfileItem c;
    c.m_name = QStringLiteral("Ann Lee");
    c.m_title = QStringLiteral("Engineer");
    c.m_role = QStringLiteral("Presenter");
    c.m_address2 = QStringLiteral("Springfield");
    c.m_website = QStringLiteral("https://ann.test/?q=\"<b>\"");
    return c;
}

TEST_F(LinksTest, CardViewShowsDetailsButtonOnlyForContactFieldsAndNoCloseToParticipants)
{
    ProfileItem c;
    // Heading, title and picture are visible on the card itself and do not count as contact
    // fields. The details button stays hidden until the telephone number is added below.
    c.m_title = QStringLiteral("Engineer");
    c.m_role = QStringLiteral("Presenter");
    c.setPicture(ProfileItem::scaledPicture(QImage(200, 100, QImage::Format_RGB32)));
    room->setMeetingRole(MeetingRoleParticipant);
    // Each toDataBlob() result lives until the end of this call, so the bytes passed are valid
    // during it. The name travels separately from the block.
    room->onOpenProfileItem(itemIdOf(3), QStringLiteral("Ann Lee"), uint32_t(c.toDataBlob().size()),
        reinterpret_cast<const uint8_t*>(c.toDataBlob().constData()));
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->headingLabel()->text(), "Presenter");
    EXPECT_EQ(card->nameLabel()->text(), "Ann Lee");
    EXPECT_EQ(card->titleLabel()->text(), "Engineer");
    ASSERT_FALSE(card->pictureLabel()->isHidden());
    // The source is 200 x 100, twice as wide as it is high, yet the card shows the fixed upright
    // format.
    EXPECT_EQ(card->pictureLabel()->pixmap(Qt::ReturnByValue).size(), QSize(60, 80));
    EXPECT_TRUE(card->detailsButton()->isHidden());
    EXPECT_TRUE(card->closeButton()->isHidden());

    c.m_phone = QStringLiteral("+1 555 0100");
    const QByteArray edited = c.toDataBlob();
    room->onModifyProfileItem(itemIdOf(3), QStringLiteral("Ann Lee"), uint32_t(edited.size()),
        reinterpret_cast<const uint8_t*>(edited.constData()));
    EXPECT_FALSE(card->detailsButton()->isHidden());

    room->setMeetingRole(MeetingRolePresenter);
    // Changing the role does not by itself count as refreshing the view, so the permissions are
    // applied again before the close button is checked.
    card->applyPermissions();
    EXPECT_FALSE(card->closeButton()->isHidden());

    // A closing of another card leaves this one; its own closing hides it and sends nothing.
    room->sent.clear();
    // Closings are matched by item id. Item 4 is not on view, so the card for item 3 remains.
    room->onCloseProfileItem(itemIdOf(4));
    EXPECT_TRUE(card->isVisible());
    room->onCloseProfileItem(itemIdOf(3));
    EXPECT_FALSE(card->isVisible());
    // This closing came from the room. Answering it with a message of its own would send the same
    // closing around again.
    EXPECT_EQ(room->sentCount(OP_CLOSE_PROFILE_ITEM), 0);
}

TEST_F(LinksTest, DetailsShowTheSecondAddressLineAloneAndTheWebPageAsStored)
{
    const ProfileItem c = fullCard();
    const QByteArray block = c.toDataBlob();
    card->loadProfile(itemIdOf(3), c.m_name, block);
    card->show();
    QTest::mouseClick(card->detailsButton(), Qt::LeftButton);
    QPointer<ProfileDetails> details = card->details();
    ASSERT_TRUE(details);
    EXPECT_TRUE(details->isVisible());
    // The caption "Address" serves both address lines. It stays visible when just the second line
    // is filled, although the value beside it is hidden.
    EXPECT_FALSE(details->captionLabel(ProfileDetails::Address1)->isHidden());
    EXPECT_EQ(details->captionLabel(ProfileDetails::Address1)->text(), "Address");
    EXPECT_TRUE(details->valueLabel(ProfileDetails::Address1)->isHidden());
    EXPECT_FALSE(details->valueLabel(ProfileDetails::Address2)->isHidden());
    EXPECT_TRUE(details->valueLabel(ProfileDetails::Phone)->isHidden());
    EXPECT_TRUE(details->captionLabel(ProfileDetails::Phone)->isHidden());

    QLabel* page = details->valueLabel(ProfileDetails::WebPage);
    QTextDocument shown;
    // The label holds markup, so it is parsed the way a label would show it. Plain text equal to
    // the stored web page proves that the quotes and brackets were escaped and not taken as tags.
    shown.setHtml(page->text());
    EXPECT_EQ(shown.toPlainText(), c.m_website);
    const QTextBlock first = shown.begin();
    QString href;
    // The link target is formatting, not text, so the fragments are walked to find the one that is
    // an anchor.
    for (auto it = first.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isAnchor())
            href = it.fragment().charFormat().anchorHref();
    EXPECT_EQ(QUrl::fromPercentEncoding(href.toUtf8()), c.m_website);
    // The target found in the label is handed to the slot directly, as a click would do, without
    // having to hit the text with the mouse.
    details->webLinkActivated(href);
    ASSERT_EQ(catcher.opened.size(), 1);
    // The desktop gets the stored text as an address: encoded, it decodes back to every character.
    EXPECT_EQ(QUrl::fromPercentEncoding(catcher.opened.first().toEncoded()), c.m_website);

    // A second press raises the same dialog.
    QTest::mouseClick(card->detailsButton(), Qt::LeftButton);
    EXPECT_EQ(card->details(), details.data());
    // An edit arriving while it is open fills in the telephone row.
    ProfileItem withPhone = c;
    withPhone.m_phone = QStringLiteral("123");
    // The card is loaded again for the same item, and the open dialog must follow it without being
    // reopened.
    card->loadProfile(itemIdOf(3), c.m_name, withPhone.toDataBlob());
    EXPECT_FALSE(details->valueLabel(ProfileDetails::Phone)->isHidden());
    EXPECT_EQ(details->valueLabel(ProfileDetails::Phone)->text(), "123");
    QTest::keyClick(details, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The dialog is destroyed on closing, not hidden, and the view has dropped its pointer, so the
    // next press builds a new one.
    EXPECT_FALSE(details);
    EXPECT_EQ(card->details(), nullptr);
}

TEST_F(LinksTest, CardTextsAreShownAsWritten)
{
    ProfileItem c = fullCard();
    c.m_title = QStringLiteral("<img src=\"file:///dev/zero\">");
    card->loadProfile(itemIdOf(3), QStringLiteral("<b>Ann</b>"), c.toDataBlob());
    // Plain text format keeps the label from interpreting markup. Names and titles come from other
    // participants, and an image tag in rich text could make the label load a local file.
    EXPECT_EQ(card->nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(card->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(card->nameLabel()->text(), "<b>Ann</b>");
}

// ---- The card properties ----

class CardPropertiesTest : public LinksTest {
protected:
    void SetUp() override
    {
        // The base fixture builds the window, the views and the catcher first; the dialog below
        // needs that room.
        LinksTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        grant({ RoomPermission::ModifyContent, RoomPermission::CreateBusinessCards, RoomPermission::CardProperties });
        // Each test starts with an open dialog for a new card at position 2. Tests about existing
        // cards cancel it first.
        dialog = room->contentTree()->openNewProfile(Guid(), 2);
        ASSERT_TRUE(dialog);
        dialog->setDateSource([] { return QDate(2025, 3, 14); });
        // Anything sent while opening is dropped, so the tests find only what their own actions
        // send.
        room->sent.clear();
    }
    QString pictureFile(const QString& name, const QImage& image)
    {
        const QString path = dir.filePath(name);
        // The file object closes on return, so the bytes are on disk before the caller passes the
        // path on.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(pngOf(image));
        return path;
    }
    bool added(Added& out) const
    {
        return std::any_of(room->sent.begin(), room->sent.end(), [&](const ContentSent& s) { return addedOf(s, out); });
    }

    QTemporaryDir dir;
    QPointer<ProfileProperties> dialog;
};

TEST_F(CardPropertiesTest, ReadyHeadingsExcludeEachOtherAndFillTheHeading)
{
    QTest::mouseClick(dialog->instructorBox(), Qt::LeftButton);
    // Ticking a box writes its text into the heading. The coupling runs one way: the free text set
    // at the end of this test leaves the tick as it was.
    EXPECT_EQ(dialog->headingEdit()->text(), "Instructor");
    QTest::mouseClick(dialog->presenterBox(), Qt::LeftButton);
    EXPECT_TRUE(dialog->presenterBox()->isChecked());
    EXPECT_FALSE(dialog->instructorBox()->isChecked());
    EXPECT_EQ(dialog->headingEdit()->text(), "Presenter");
    dialog->headingEdit()->setText(QStringLiteral("Host"));
    EXPECT_TRUE(dialog->presenterBox()->isChecked());
}

TEST_F(CardPropertiesTest, EmptyNameIsDatedAndFieldsAreTrimmed)
{
    // The blanks are typed on purpose and must be gone in the stored card. The name is left empty,
    // so the fixed date supplies it.
    QTest::keyClicks(dialog->phoneEdit(), QStringLiteral("  123  "));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    Added card;
    ASSERT_TRUE(added(card));
    EXPECT_EQ(card.item.name, "Business Card Mar-14-2025");
    EXPECT_EQ(card.item.type, 22);
    EXPECT_EQ(card.item.sortIdx, 2);
    EXPECT_EQ(card.data.type, 22);
    ProfileItem back;
    back.load(card.item, card.data);
    EXPECT_EQ(back.m_phone, "123");
}

TEST_F(CardPropertiesTest, ChosenPictureIsStoredAsSixtyByEightyPngUnderItsFileName)
{
    // The chooser opens without blocking, which lets the test fetch it and drive it from the same
    // function.
    dialog->onBrowse();
    QFileDialog* chooser = dialog->fileDialog();
    ASSERT_NE(chooser, nullptr);
    const QString path = pictureFile(QStringLiteral("ann.png"), QImage(640, 480, QImage::Format_RGB32));
    chooser->selectFile(path);
    // QFileDialog declares accept() as protected, so it is invoked by name through the meta-object
    // system.
    QMetaObject::invokeMethod(chooser, "accept");
    ASSERT_TRUE(dialog->clearButton()->isEnabled());
    EXPECT_EQ(dialog->pictureLabel()->pixmap(Qt::ReturnByValue).size(), QSize(60, 80));
    EXPECT_TRUE(dialog->hasChanges());
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    Added card;
    ASSERT_TRUE(added(card));
    ProfileItem back;
    back.load(card.item, card.data);
    // The file's name is stored without its folder, so nothing about the user's directories
    // reaches the room.
    EXPECT_EQ(back.m_imageName, "ann.png");
    QImage stored;
    // The field's name speaks of JPG, but the bytes are PNG, which the explicit format in this
    // call verifies.
    ASSERT_TRUE(stored.loadFromData(back.m_imageDataJPG, "PNG"));
    EXPECT_EQ(stored.size(), QSize(60, 80));
}

TEST_F(CardPropertiesTest, ClearedPictureIsSavedWithoutBytes)
{
    // A picture is chosen first so that clearing has something to remove. Both the bytes and the
    // file name must then be empty in what is sent.
    dialog->onFileSelected(pictureFile(QStringLiteral("a.png"), QImage(640, 480, QImage::Format_RGB32)));
    QTest::mouseClick(dialog->clearButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->clearButton()->isEnabled());
    EXPECT_EQ(dialog->pictureLabel()->text(), "Image");
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    Added card;
    ASSERT_TRUE(added(card));
    ProfileItem back;
    back.load(card.item, card.data);
    EXPECT_TRUE(back.m_imageDataJPG.isEmpty());
    EXPECT_TRUE(back.m_imageName.isEmpty());
}

TEST_F(CardPropertiesTest, TextNamedAsJpegIsRefusedAndThePictureKept)
{
    dialog->onFileSelected(pictureFile(QStringLiteral("a.png"), QImage(30, 30, QImage::Format_RGB32)));
    const QByteArray kept = dialog->card().m_imageDataJPG;
    const QString fake = dir.filePath(QStringLiteral("note.jpg"));
    QFile file(fake);
    file.open(QIODevice::WriteOnly);
    // The name ends in .jpg but the content is no image, so a check of the extension alone would
    // let it through. The file is closed before use so that its content is written.
    file.write("just some text");
    file.close();
    QString shown;
    ModalAnswerer* answer = answerNextModal<VDialog>([&](VDialog* notice) {
        shown = notice->text();
        notice->close();
    });
    dialog->onFileSelected(fake);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer->answered(); }, 3000));
    delete answer;
    EXPECT_EQ(shown, "Error - supported file types are .jpg, .png, and .gif");
    // The refusal must leave the earlier picture byte for byte as it was, not merely some picture.
    EXPECT_EQ(dialog->card().m_imageDataJPG, kept);
}

TEST_F(CardPropertiesTest, PictureChoiceAloneAsksBeforeClosing)
{
    // No text field is touched, so the question below can only come from the chosen picture.
    dialog->onFileSelected(pictureFile(QStringLiteral("a.png"), QImage(30, 30, QImage::Format_RGB32)));
    bool asked = false;
    ModalAnswerer* answer = answerNextModal<VYesNoDialog>([&](VYesNoDialog* yesNo) {
        asked = true;
        // No closes the dialog and drops the change, hence no added item among the messages.
        QTest::mouseClick(yesNo->noButton(), Qt::LeftButton);
    });
    dialog->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer->answered(); }, 3000));
    delete answer;
    EXPECT_TRUE(asked);
    Added card;
    EXPECT_FALSE(added(card));
    // The dialog may have been deleted by now, so the guarded pointer is tested before it is used.
    EXPECT_FALSE(dialog && dialog->isVisible());
}

TEST_F(CardPropertiesTest, EditOfTheCardOnShowReachesTheViewAndTheRoom)
{
    dialog->onCancel();
    ProfileItem c = fullCard();
    const QByteArray blob = c.toDataBlob();
    const DBItem item = linkItem(5, 22, QStringLiteral("Ann Lee"), blob.size());
    seed(item, 22, blob);
    putOnStage(item, 22, blob);
    ASSERT_TRUE(card->isVisible());
    QPointer<ProfileProperties> edit = room->contentTree()->openProfileProperties(itemIdOf(5));
    ASSERT_TRUE(edit);
    // The box is ticked because the stored heading equals its text; that alone does not make the
    // dialog changed.
    EXPECT_TRUE(edit->presenterBox()->isChecked());
    EXPECT_FALSE(edit->hasChanges());
    edit->phoneEdit()->setText(QStringLiteral(" 555 "));
    room->sent.clear();
    QTest::mouseClick(edit->okButton(), Qt::LeftButton);
    // The edit goes out twice for different purposes: once as a changed block of the content item
    // and once as a change of the card on show, for which the second message exists.
    EXPECT_EQ(room->sentCount(OP_CONTENT, kModifyItemData), 1);
    EXPECT_EQ(room->sentCount(OP_MODIFY_PROFILE_ITEM), 1);
    // The view already has the trimmed number although no answer from the room has been fed in.
    EXPECT_EQ(card->card().m_phone, "555");
    EXPECT_FALSE(card->detailsButton()->isHidden());
}

TEST_F(CardPropertiesTest, CardThisUserPutsOnTheStageIsAnnouncedOnce)
{
    dialog->onCancel();
    // This grant replaces the one from SetUp and brings the permissions for choosing in the tree
    // and for controlling the stage.
    grant({ RoomPermission::ModifyContent, RoomPermission::NavigateContent, RoomPermission::ContentPanel });
    const QByteArray blob = fullCard().toDataBlob();
    const DBItem item = linkItem(5, 22, QStringLiteral("Ann Lee"), blob.size());
    seed(item, 22, blob);
    // Chosen in this window's tree.
    if (!room->contentPaneOpen())
        room->onContentButton();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    ContentTree* tree = room->contentTree();
    const QModelIndex row = room->rowIndex(5);
    ASSERT_TRUE(row.isValid());
    // The position for the click is taken from the visible rectangle, so the row has to be
    // scrolled into view first.
    tree->scrollTo(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(row).center());
    // The card was chosen in this window, so its arrival on the stage is announced to the room.
    // The second arrival of the same item below must not announce it again.
    putOnStage(item, 22, blob);
    EXPECT_EQ(room->sentCount(OP_OPEN_PROFILE_ITEM), 1);
    DBData again(item.dataID, 22, blob.constData(), blob.size());
    room->onVideoMessageItem(item, &again);
    EXPECT_EQ(room->sentCount(OP_OPEN_PROFILE_ITEM), 1);
    room->setMeetingRole(MeetingRolePresenter);
    card->applyPermissions();
    QTest::mouseClick(card->closeButton(), Qt::LeftButton);
    // Here the user closes the card, so the room is told. A closing received from the room sends
    // nothing.
    EXPECT_EQ(room->sentCount(OP_CLOSE_PROFILE_ITEM), 1);
    EXPECT_FALSE(card->isVisible());
}

} // namespace

namespace {

TEST_F(LinksTest, ExportedLinkAndCardImportBackWithTheirFields)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    grant({ RoomPermission::ContentPanel });
    // This local link hides the fixture's view of the same name within this test.
    UrlItem link;
    link.urlString = QStringLiteral("https://export.test/a?b=1");
    link.doNotAutoLaunch = true;
    const QByteArray blob = link.toDataBlob();
    const DBItem item = linkItem(1, 18, QStringLiteral("Docs"), blob.size());
    seed(item, 18, blob);
    // The list starts with one empty entry, and the export appends to it. Size 2 therefore means
    // one file, found at index 1.
    QList<QUrl> written { QUrl() };
    exportItem(*room, dir.path(), item, written);
    ASSERT_EQ(written.size(), 2);
    const QString path = written.at(1).toLocalFile();
    EXPECT_TRUE(path.endsWith("Docs.json"));

    // Another room imports the file: a link of type 18 with the same address and setting.
    DBItem imported;
    DBData data;
    // The import reads the file alone, without the room that wrote it, so whatever survives must
    // be in the file.
    UploadContentDlg::itemFromJsonFile(path, imported, data);
    EXPECT_EQ(imported.type, 18);
    EXPECT_EQ(imported.name, "Docs");
    UrlItem back;
    back.load(imported, data);
    EXPECT_EQ(back.urlString, link.urlString);
    EXPECT_TRUE(back.doNotAutoLaunch);

    ProfileItem card = fullCard();
    card.m_phone = QStringLiteral("123");
    const QByteArray cardBlob = card.toDataBlob();
    const DBItem cardItem = linkItem(2, 22, QStringLiteral("Ann Lee"), cardBlob.size());
    seed(cardItem, 22, cardBlob);
    QList<QUrl> cardFiles { QUrl() };
    exportItem(*room, dir.path(), cardItem, cardFiles);
    ASSERT_EQ(cardFiles.size(), 2);
    DBItem importedCard;
    DBData cardData;
    UploadContentDlg::itemFromJsonFile(cardFiles.at(1).toLocalFile(), importedCard, cardData);
    // A card exported as type 22 comes back as type 26, while a link keeps its type 18.
    EXPECT_EQ(importedCard.type, 26);
    EXPECT_EQ(importedCard.name, "Ann Lee");
}

} // namespace

namespace {

TEST_F(LinksTest, MenuOffersLinksAndCardsAndTheirPropertiesByPermission)
{
    const QByteArray blob = linkBlock(QStringLiteral("https://a.test/"), true);
    room->grant({ RoomPermission::ContentPanel });
    // The two cards carry a size but no block. The menu is built from the tree entries alone, so
    // no data is needed until the dialog is opened at the end.
    room->receiveTree(
        { linkItem(1, 18, QStringLiteral("Docs"), blob.size()), linkItem(2, 21, QStringLiteral("Tour"), blob.size()),
            linkItem(3, 22, QStringLiteral("Ann"), 8), linkItem(4, 26, QStringLiteral("Bo"), 8) });
    ContentTree* tree = room->contentTree();
    const auto addTexts = [&] {
        QStringList texts;
        for (QAction* a : tree->addSubmenu()->actions())
            texts << a->text();
        return texts;
    };
    room->grant({ RoomPermission::ModifyContent, RoomPermission::ContentPanel });
    // An invalid index stands for a click beside all rows, where the menu offers what can be
    // added.
    tree->buildContextMenu(QModelIndex());
    EXPECT_EQ(addTexts(), QStringList({ "&Folder", "&Whiteboard" }));
    room->grant({ RoomPermission::ModifyContent, RoomPermission::ContentPanel, RoomPermission::CreateUrls,
        RoomPermission::CreateBusinessCards });
    tree->buildContextMenu(QModelIndex());
    EXPECT_EQ(addTexts(), QStringList({ "&Folder", "&Business card", "&URL", "&Whiteboard" }));

    struct Case {
        int row;
        std::initializer_list<RoomPermission> held;
        bool properties;
        bool rename;
    };
    // Properties follow the permission that fits the kind: link permission for types 18 and 21,
    // card permission for 22 and 26. Rename differs between the two card types: row 3 of type 22
    // refuses it and row 4 of type 26 allows it.
    const Case cases[] = {
        { 1, { RoomPermission::ModifyContent }, false, true },
        { 1, { RoomPermission::ModifyContent, RoomPermission::LinkProperties }, true, true },
        { 2, { RoomPermission::ModifyContent, RoomPermission::LinkProperties }, true, true },
        { 2, { RoomPermission::ModifyContent, RoomPermission::CardProperties }, false, true },
        { 3, { RoomPermission::ModifyContent, RoomPermission::CardProperties }, true, false },
        { 4, { RoomPermission::ModifyContent, RoomPermission::CardProperties }, true, true },
        { 3, { RoomPermission::ModifyContent, RoomPermission::LinkProperties }, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        room->grant(c.held);
        const ContentTree::MenuFlags flags = tree->buildContextMenu(room->rowIndex(c.row));
        EXPECT_EQ(flags.properties, c.properties);
        EXPECT_EQ(flags.rename, c.rename);
    }

    // "P&roperties" on a card row opens the card dialog filled from the item.
    room->grant({ RoomPermission::ModifyContent, RoomPermission::ContentPanel, RoomPermission::CardProperties });
    const QByteArray card = fullCard().toDataBlob();
    // Row 3 gets its real block now, so the dialog opens filled in and not waiting for data.
    seed(linkItem(3, 22, QStringLiteral("Ann"), card.size()), 22, card);
    tree->buildContextMenu(room->rowIndex(3));
    tree->runChosen(
        tree->commandAction(ContentTree::Command::Properties), room->rowIndex(3), tree->model()->rowCount());
    QPointer<ProfileProperties> dialog = tree->profileDialog();
    ASSERT_TRUE(dialog);
    // The name comes from the tree item. The card's block holds a longer one, so this shows which
    // of the two the dialog prefers.
    EXPECT_EQ(dialog->nameEdit()->text(), "Ann");
    EXPECT_EQ(dialog->websiteEdit()->text(), fullCard().m_website);
    dialog->onCancel();
}

} // namespace
