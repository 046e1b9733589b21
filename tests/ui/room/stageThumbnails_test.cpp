// Thumbnails on the content rows, pictures turned into room content, camera stills, and the item views
// of the left pane and the hosted video as the room's callbacks reach them, in a room window off the
// network.
#include "base/platform.h"
#include "contentTreeSupport.h"
#include "media/codecThreads.h"
#include "roomWidgetFixture.h"
#include "store/cache.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "support/urlCatcher.h"
#include "ui/content/contentImport.h"
#include "ui/content/stageItemViews.h"
#include "ui/content/timerView.h"
#include "ui/foundation/fileContentWidget.h"

#include <QBuffer>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QStandardItem>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace roomtest;

namespace {

// Runs one room window on a test model and a recording host: the tests feed it trees, cache
// entries, messages and callbacks, then read its row icons, its sent list and what the doubles
// wrote down. SetUp builds a room with items 1 to 3 and empties the thumbnail queue, so a test
// queues its own requests and runs the passes by hand instead of waiting for the timer. The
// snapshot tests add an importer double, so a picture ends as a recorded import. The left pane and
// hosted video tests swap in a view double or use the stage's timer views, and the last test draws
// the whole window at two scales.
constexpr uint16_t kThumbnailResult = 113;
// The tests count sent OP_CONTENT messages by these two codes; 113 is the code receiveThumbnail
// writes first into a received one.
constexpr uint16_t kGetThumbnail = 68;
constexpr uint16_t kGetData = 54;

QByteArray pngOf(int width, int height, const QColor& colour)
{
    // The format has no alpha and PNG loses nothing, so a pixel read back later can be compared
    // with the fill colour exactly.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray png;
    // The buffer writes straight into png, so the bytes are there as soon as save returns.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

// The largest picture the row's icon holds.
QSize iconSize(const QStandardItem* row)
{
    // A row without a picture gives an empty list, and first() must not be called on that; the
    // caller gets the invalid QSize() instead.
    const QList<QSize> sizes = row->icon().availableSizes();
    return sizes.isEmpty() ? QSize() : sizes.first();
}

// The arguments of one importFiles call, kept so that a test can check where the picture was to
// go.
struct Import {
    QStringList paths;
    Guid parent;
    int sortIndex = 0;
};

// Takes the place of the client's importer: it uploads nothing and keeps the calls in the order
// they came.
struct Importer : QWidget, ContentImporter {
    void importFiles(const QStringList& paths, const Guid& parent, int sortIndex) override
    {
        imports.append({ paths, parent, sortIndex });
    }
    QList<Import> imports;
};

// A room whose hooks can be watched or set from a test. Until a test sets importer or makeTags,
// the room behaves as one whose client offers neither an importer nor a search tags dialog.
class ThumbRoom : public ContentRoom {
public:
    using ContentRoom::ContentRoom;
    using ContentRoom::snapshotFiles;
    ContentImporter* contentImporter() const override { return importer; }
    void onThumbnailShown(const Guid& itemId, const QPixmap& picture) override
    {
        // Just the size is kept, which is enough to tell that a picture came; the base handler
        // still runs afterwards, so the room's own behaviour is unchanged.
        carousel.append({ itemId, picture.size() });
        ContentRoom::onThumbnailShown(itemId, picture);
    }
    QWidget* makeSearchTagsDialog(const Guid& itemId) override
    {
        // The id is noted after this check, so tagsFor lists the dialogs really made and not the
        // requests that came to nothing.
        if (!makeTags)
            return nullptr;
        tagsFor << itemId;
        return makeTags(this);
    }
    // Borrowed, not owned: SnapshotTest points it at its own member.
    Importer* importer = nullptr;
    QList<QPair<Guid, QSize>> carousel;
    std::function<QWidget*(QWidget*)> makeTags;
    QList<Guid> tagsFor;
    // The room's content message as the room server sends it.
    void receiveContent(const ObjMsg& m)
    {
        // The message goes in through onMessage, so the room's own reading of it is tested along
        // with the result.
        onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(m)));
    }
};

// An image (1), a whiteboard (2), a document (3) at the top level, and the given image sizes as 11 to 16.
DBItem sizedItem(int n, int type, int32_t size, const QString& name)
{
    // n gives the item id, the data id and the sort index at once, so item 3 sorts at 3. The null
    // Guid as parent puts the item at the top level.
    return DBItem(itemIdOf(n), 6001, Guid(), dataIdOf(n), uint16_t(n), name, uint16_t(type), size, 0);
}

class StageThumbnailsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        room = std::make_unique<ThumbRoom>(&host, &model);
        // Snapshots is left out on purpose of the basic set: the test without that permission
        // depends on it, and the tests that take a picture grant it themselves.
        room->grant({ RoomPermission::ContentPanel, RoomPermission::NavigateContent, RoomPermission::Bookmarks });
        room->receiveTree({ sizedItem(1, ItemTypeImage, 50000, QStringLiteral("photo.png")),
            sizedItem(2, ItemTypeWhiteboard, 10, QStringLiteral("Board")),
            sizedItem(3, ItemTypeUploadedFile, 10, QStringLiteral("report.pdf")) });
        tree = room->contentTree();
        ASSERT_NE(tree, nullptr);
        // Whatever the arrival of the tree queued, started or sent is dropped here, so the counts
        // in a test come from its own steps.
        room->content().thumbnailRequests().clear();
        room->thumbnailTimer().stop();
        room->sent.clear();
    }
    void TearDown() override
    {
        // The room goes first, while the fixture's members it points to still exist. No event loop
        // runs after a test, so objects left to deleteLater are deleted by sending their posted
        // events by hand.
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Null when the tree has no such item. thumbnailShown reads through the result unchecked, so
    // call it just for items that are in the tree.
    QStandardItem* row(int n) const { return room->findContentItem(itemIdOf(n)); }
    bool thumbnailShown(int n) const { return row(n)->data(kContentThumbnailRole).toBool(); }
    void cacheThumbnail(int n, const QByteArray& bytes)
    {
        // The id is 200 + n cast to one byte, so n must stay at 55 or below to keep ids apart.
        // receiveThumbnail builds the same id, so for one n both speak of the same sub-item.
        auto* sub = new DBSubItem(testsupport::guidOf(uint8_t(200 + n)), itemIdOf(n), 6001, SubItemTypeThumbnail,
            bytes.constData(), int32_t(bytes.size()));
        room->cache()->addSubItem(sub, false, true);
    }
    void cacheData(int n, const QByteArray& bytes)
    {
        // The test gives up its own reference once the block is handed over; from then on the
        // block is reached through the cache.
        auto* data = new DBData(dataIdOf(n), 2, bytes.constData(), int32_t(bytes.size()));
        room->cache()->addData(data, false);
        data->release();
    }
    // The room's 113 with the item's thumbnail sub-item.
    void receiveThumbnail(int n, const QByteArray& bytes)
    {
        // The order of writing is the message's layout: first the code 113, then the sub-item's
        // own fields.
        ObjMsg m(OP_CONTENT);
        m.writeU16(kThumbnailResult);
        DBSubItem(testsupport::guidOf(uint8_t(200 + n)), itemIdOf(n), 6001, SubItemTypeThumbnail, bytes.constData(),
            int32_t(bytes.size()))
            .write(m);
        room->receiveContent(m);
    }
    // The pass timer's interval ran out.
    void runThumbnailPass()
    {
        // The check proves that the room itself had scheduled this pass. The timer is stopped
        // before the call, so if it is active afterwards, loadThumbnails has started it again.
        ASSERT_TRUE(room->thumbnailTimer().isActive());
        room->thumbnailTimer().stop();
        room->loadThumbnails();
    }

    // The room is built on the addresses of model and host, so both are declared before it and are
    // destroyed after it.
    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<ThumbRoom> room;
    // This is the room's own tree, so the pointer is no longer valid after room.reset().
    ContentTree* tree = nullptr;
};

// Each case uses a fresh item, 11 to 18, so a picture cached for one case cannot show up in the
// next.
TEST_F(StageThumbnailsTest, ThumbnailRequestsAsATable)
{
    // The same bytes serve as sub-item and as data, and the icon's size tells which was used: at
    // size 50000 the data is scaled to half, 134 by 100, while at 50001 the sub-item keeps its 268
    // by 200.
    const QByteArray large = pngOf(268, 200, Qt::green);
    const struct {
        const char* what;
        int type;
        uint32_t size;
        QByteArray subItem; // cached thumbnail sub-item
        QByteArray data; // cached data block of type 2
        bool shown;
        // Compared just when shown is true; otherwise the row must keep the icon size it had
        // before the pass.
        QSize icon;
        int thumbnailRequests; // 68 sent
        int dataRequests; // 54 sent
    } cases[] = {
        { "small picture scaled", ItemTypeImage, 50000, large, large, true, QSize(134, 100), 0, 0 },
        { "large picture takes the sub-item", ItemTypeImage, 50001, large, large, true, QSize(268, 200), 0, 0 },
        { "size 0 changes nothing", ItemTypeImage, 0, large, large, false, QSize(), 0, 0 },
        { "bytes that are no picture", ItemTypeImage, 100, QByteArray(), QByteArray("not a picture"), false, QSize(), 0,
            0 },
        { "data asked for", ItemTypeImage, 100, QByteArray(), QByteArray(), false, QSize(), 0, 1 },
        { "whiteboard asks the room", ItemTypeWhiteboard, 10, QByteArray(), QByteArray(), false, QSize(), 1, 0 },
        { "whiteboard sub-item", ItemTypeWhiteboard, 10, pngOf(40, 30, Qt::blue), QByteArray(), true, QSize(40, 30), 0,
            0 },
        { "document", ItemTypeUploadedFile, 10, large, large, false, QSize(), 0, 0 },
    };
    int n = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        room->receiveTree({ sizedItem(n, c.type, int32_t(c.size), QStringLiteral("item%1.png").arg(n)) });
        // The tree's arrival may queue a request for the new item. With the queue emptied, the one
        // appended below is the one the pass takes.
        room->content().thumbnailRequests().clear();
        ASSERT_NE(row(n), nullptr);
        // Taken after the row exists and before the pass, as the size an unchanged icon must still
        // have.
        const QSize before = iconSize(row(n));
        if (!c.subItem.isEmpty())
            cacheThumbnail(n, c.subItem);
        if (!c.data.isEmpty())
            cacheData(n, c.data);
        // Cleared as the last step before the request, so the two counts below belong to this pass
        // alone.
        room->sent.clear();
        room->content().thumbnailRequests().append(ThumbnailRequest { itemIdOf(n), c.size, c.type });
        room->loadThumbnails();
        // The request leaves the queue whatever came of it, even for size 0 or bytes that are no
        // picture, so a bad item cannot hold up the passes.
        EXPECT_TRUE(room->content().thumbnailRequests().isEmpty());
        EXPECT_EQ(thumbnailShown(n), c.shown);
        EXPECT_EQ(iconSize(row(n)), c.shown ? c.icon : before);
        EXPECT_EQ(room->sentCount(OP_CONTENT, kGetThumbnail), c.thumbnailRequests);
        EXPECT_EQ(room->sentCount(OP_CONTENT, kGetData), c.dataRequests);
    }
}

TEST_F(StageThumbnailsTest, PassesRunTenMillisecondsApartFromTheLastRequestUntilNoneIsLeft)
{
    // Both pictures are cached beforehand, so a pass can show its row at once without an answer
    // from the room.
    cacheThumbnail(2, pngOf(40, 30, Qt::blue));
    cacheData(1, pngOf(268, 200, Qt::green));
    room->content().thumbnailRequests().append(ThumbnailRequest { itemIdOf(1), 50000, ItemTypeImage });
    room->content().thumbnailRequests().append(ThumbnailRequest { itemIdOf(2), 10, ItemTypeWhiteboard });
    // This starts the timer and loads nothing yet, which is why row 2 still has no thumbnail
    // below.
    room->requestThumbnails();
    EXPECT_EQ(room->thumbnailTimer().interval(), 10);
    EXPECT_TRUE(room->thumbnailTimer().isActive());
    EXPECT_FALSE(thumbnailShown(2));
    // The last request goes first.
    runThumbnailPass();
    EXPECT_TRUE(thumbnailShown(2));
    EXPECT_FALSE(thumbnailShown(1));
    // Two requests take three passes: two that show a picture and one that finds the queue empty.
    // The timer therefore still runs after the second picture.
    runThumbnailPass();
    EXPECT_TRUE(thumbnailShown(1));
    // The empty queue ends the passes.
    runThumbnailPass();
    EXPECT_FALSE(room->thumbnailTimer().isActive());
}

TEST_F(StageThumbnailsTest, AWhiteboardsThumbnailFromTheRoomKeepsTheBookmarkBarOnTop)
{
    // The same size as the picture sent below, so it is drawn unscaled and the pixel positions
    // checked later hold.
    tree->setIconSize(QSize(64, 64));
    // The bookmark is set before the picture arrives, so the bar has to survive the change of
    // icon.
    room->onAddBookmarks({ itemIdOf(2) });
    ASSERT_TRUE(room->isBookmarked(itemIdOf(2)));
    // No sub-item is cached for the board, so the pass has to ask the room with 68.
    room->content().thumbnailRequests().append(ThumbnailRequest { itemIdOf(2), 10, ItemTypeWhiteboard });
    room->loadThumbnails();
    ASSERT_EQ(room->sentCount(OP_CONTENT, kGetThumbnail), 1);
    EXPECT_EQ(room->sent.last().id(), itemIdOf(2));

    // The room answers with 113: the picture becomes the icon, the bar is drawn over it.
    receiveThumbnail(2, pngOf(64, 64, Qt::green));
    EXPECT_TRUE(thumbnailShown(2));
    const QImage icon = row(2)->icon().pixmap(64, 64).toImage();
    // The point (8, 10) lies within the bar and (30, 30) outside it, so the two colours show that
    // the bar covers part of the picture and not the whole.
    EXPECT_EQ(QColor(icon.pixel(8, 10)), QColor(Qt::red));
    EXPECT_EQ(QColor(icon.pixel(30, 30)), QColor(Qt::green));
    EXPECT_EQ(row(2)->font().weight(), QFont::Bold);
    // Marked rows keep the carousel's picture from the tree.
    EXPECT_TRUE(room->carousel.isEmpty());
}

TEST_F(StageThumbnailsTest, AChangedThumbnailSubItemReplacesTheIconOfItsRow)
{
    DBSubItem sub(testsupport::guidOf(202), itemIdOf(2), 6001, SubItemTypeThumbnail, nullptr, 0);
    const QByteArray png = pngOf(50, 40, Qt::blue);
    sub.setBlob(png.constData(), int32_t(png.size()));
    room->onSubItemModified(sub);
    EXPECT_TRUE(thumbnailShown(2));
    EXPECT_EQ(iconSize(row(2)), QSize(50, 40));
    // Without a bookmark the carousel shows it.
    ASSERT_EQ(room->carousel.size(), 1);
    EXPECT_EQ(room->carousel.first().first, itemIdOf(2));

    // Another sub-item type, or bytes that are no picture, leave the icon.
    DBSubItem other(testsupport::guidOf(203), itemIdOf(3), 6001, 5, png.constData(), int32_t(png.size()));
    // A good picture under type 5 and then three unreadable bytes under the thumbnail type: each
    // breaks one of the two conditions for a new icon.
    room->onSubItemModified(other);
    DBSubItem broken(testsupport::guidOf(204), itemIdOf(3), 6001, SubItemTypeThumbnail, "xyz", 3);
    room->onSubItemModified(broken);
    EXPECT_FALSE(thumbnailShown(3));
    EXPECT_EQ(room->carousel.size(), 1);
}

// ---- Pictures into the room's content ----

class SnapshotTest : public StageThumbnailsTest {
protected:
    void SetUp() override
    {
        // The base SetUp creates the room, so it has to run before the importer is set on it.
        StageThumbnailsTest::SetUp();
        room->importer = &importer;
        gIsVessra = false;
        gFileDateFormat = QStringLiteral("dd-MM-yyyy");
        // The option is saved in the preferences and would carry over from a test that turned it
        // on, so it is written afresh each time.
        setDailyFolder(false);
    }
    void setDailyFolder(bool on)
    {
        UserPrefs prefs;
        // Loading first keeps the other preferences as they are when save writes them back. With
        // timestampFilenames off, the file name holds the date alone, which the expected name
        // relies on.
        prefs.load();
        prefs.uploadNewContentToDailyFolder = on;
        prefs.timestampFilenames = false;
        prefs.save();
    }
    QStringList snapsOnDisk() const
    {
        // A file left by an earlier test would be counted too; the room removes its snapshot files
        // when it is destroyed, which keeps this list empty between tests.
        return QDir(appConfigDirectory()).entryList({ QStringLiteral("Snap *.png") }, QDir::Files, QDir::Name);
    }
    QPixmap picture() const
    {
        QPixmap p(30, 20);
        p.fill(Qt::yellow);
        return p;
    }
    // As a member of the derived fixture it is destroyed before the base's members. TearDown has
    // reset the room by then, so the room never holds a pointer to a dead importer.
    Importer importer;
};

TEST_F(SnapshotTest, APictureGoesToTheTopLevelAfterTheLastItem)
{
    room->grant({ RoomPermission::ContentPanel, RoomPermission::Snapshots });
    room->pixmapToContent(picture());
    const QString name = QStringLiteral("Snap ") + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"))
        + QStringLiteral(".png");
    ASSERT_EQ(snapsOnDisk(), QStringList { name });
    ASSERT_EQ(importer.imports.size(), 1);
    const Import& in = importer.imports.first();
    EXPECT_EQ(in.paths, QStringList(QDir(appConfigDirectory()).filePath(name)));
    EXPECT_EQ(in.parent, Guid());
    // Items 1 to 3 hold sort indexes 1 to 3.
    EXPECT_EQ(in.sortIndex, 4);
    EXPECT_EQ(QImage(in.paths.first()).size(), QSize(30, 20));
    // The next item added is taken as the snapshot.
    EXPECT_TRUE(room->content().snapshotPending());

    // A second one within the same stamp gets its own file; both go with the room.
    room->pixmapToContent(picture());
    // Both names are made from the same date, so without a distinct name the second picture would
    // overwrite the first and the count would stay at 1.
    EXPECT_EQ(snapsOnDisk().size(), 2);
    ASSERT_EQ(importer.imports.size(), 2);
    EXPECT_NE(importer.imports.at(1).paths, importer.imports.at(0).paths);
    EXPECT_EQ(room->snapshotFiles(), importer.imports.at(0).paths + importer.imports.at(1).paths);
    // Copied before the reset, because the list cannot be asked of the room once it is gone.
    const QStringList files = room->snapshotFiles();
    room.reset();
    for (const QString& file : files)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
}

TEST_F(SnapshotTest, TodaysFolderTakesThePictureWhenTheOptionIsOn)
{
    // The folder is looked up by year, month and day, whatever gFileDateFormat says; SetUp gives
    // that another order for the file names.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The folder sorts at 7 and its one item at 2. The expected index 3 is thus one past the last
    // item inside the folder; counting at the top level would give 8.
    room->receiveTree({ DBItem(itemIdOf(40), 6001, Guid(), Guid(), 7, today, ItemTypeFolder, 0, 0),
        DBItem(itemIdOf(41), 6001, itemIdOf(40), dataIdOf(41), 2, QStringLiteral("old.png"), ItemTypeImage, 5, 0) });
    room->grant({ RoomPermission::ContentPanel, RoomPermission::Snapshots });
    setDailyFolder(true);
    room->pixmapToContent(picture());
    ASSERT_EQ(importer.imports.size(), 1);
    EXPECT_EQ(importer.imports.first().parent, itemIdOf(40));
    EXPECT_EQ(importer.imports.first().sortIndex, 3);
}

TEST_F(SnapshotTest, WithoutTheSnapshotPermissionNothingIsWritten)
{
    room->pixmapToContent(picture());
    EXPECT_TRUE(snapsOnDisk().isEmpty());
    EXPECT_TRUE(importer.imports.isEmpty());
    EXPECT_TRUE(room->snapshotFiles().isEmpty());
    EXPECT_FALSE(room->content().snapshotPending());
}

TEST_F(SnapshotTest, ACameraStillIsTakenFromTheNextFrameOfThatCameraOnly)
{
    room->grant({ RoomPermission::ContentPanel, RoomPermission::Snapshots });
    // The frame comes back with one reference, which the test keeps until its release calls at the
    // end, as the same frame is passed in more than once.
    auto frameOf = [](const QColor& colour) {
        auto* frame = new CapturedFrame;
        frame->m_image = QImage(16, 12, QImage::Format_RGB32);
        frame->m_image.fill(colour);
        frame->m_width = 16;
        frame->m_height = 12;
        return frame;
    };
    // The two colours tell from the saved file which camera the still was taken from.
    CapturedFrame* first = frameOf(Qt::red);
    CapturedFrame* second = frameOf(Qt::blue);
    room->onVideoOneFrame(first);
    EXPECT_TRUE(importer.imports.isEmpty());
    // Cameras count from 0, so 1 is the one whose frames arrive through onVideoTwoFrame; a frame
    // of the first camera leaves the request open.
    room->requestCameraStill(1);
    room->onVideoOneFrame(first);
    EXPECT_TRUE(importer.imports.isEmpty());
    EXPECT_TRUE(room->cameraStillRequested(1));
    room->onVideoTwoFrame(second);
    ASSERT_EQ(importer.imports.size(), 1);
    EXPECT_EQ(QColor(QImage(importer.imports.first().paths.first()).pixel(3, 3)), QColor(Qt::blue));
    EXPECT_FALSE(room->cameraStillRequested(1));
    // The request was used up by the frame before, so this one adds no import.
    room->onVideoTwoFrame(second);
    EXPECT_EQ(importer.imports.size(), 1);
    first->release();
    second->release();
}

// ---- Item views of other parts as the callbacks reach them ----

class CardView : public RoomContentView, public ProfileItemView, public SurveyItemView, public HostedVideoItemView {
public:
    using RoomContentView::RoomContentView;
    // One id answers for the card, the survey and the hosted video, since this double stands in
    // for all three kinds of view.
    Guid itemId() const override { return id; }
    void applyPermissions() override { }
    void applyScaleFactor(double) override { }
    void loadProfile(const Guid& itemId, const QString& name, const QByteArray& record) override
    {
        id = itemId;
        // Both strings go into one arg call, so a percent sign in the name is not taken as a place
        // for the record.
        calls << QStringLiteral("load %1 %2").arg(name, QString::fromLatin1(record));
    }
    void closeProfile() override
    {
        calls << QStringLiteral("close");
        // Hiding matters as much as the note in calls: the tests judge by isVisible whether the
        // view was closed.
        hide();
    }
    void closeSurvey() override
    {
        calls << QStringLiteral("close survey");
        hide();
    }
    // The test sets this by hand: 1 stands for waiting for an address, 0 for not waiting.
    // stopWaiting does not change it.
    int mode() const override { return waitMode; }
    Guid recordingId() const override { return recording; }
    void stopWaiting() override { calls << QStringLiteral("stop waiting"); }
    void onRecordingUrl(uint8_t flag, uint32_t number, const QString& text, const QString& address) override
    {
        calls << QStringLiteral("url %1 %2 %3 %4").arg(flag).arg(number).arg(text, address);
    }
    Guid id;
    Guid recording;
    int waitMode = 0;
    QStringList calls;
};

TEST_F(StageThumbnailsTest, ABusinessCardOpensInTheLeftPaneAndClosesWhenItsItemGoes)
{
    RoomWidgetTestAccess access(room.get());
    // The window's own card view is replaced by a double that records its calls.
    auto* card = new CardView(room.get());
    card->hide();
    access.setProfileView(card);
    // A child widget counts as visible only while its window is shown, so the room must be on
    // screen before isVisible says anything.
    room->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    const QByteArray record("card");
    room->onOpenProfileItem(
        itemIdOf(3), QStringLiteral("Ann"), uint32_t(record.size()), reinterpret_cast<const uint8_t*>(record.data()));
    EXPECT_EQ(card->calls, QStringList { QStringLiteral("load Ann card") });
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(room->content().businessCardView, itemIdOf(3));

    room->onProfileItemDeleted(itemIdOf(2));
    EXPECT_TRUE(card->isVisible());
    room->onProfileItemDeleted(itemIdOf(3));
    EXPECT_EQ(card->calls.last(), QStringLiteral("close"));
    EXPECT_EQ(room->content().businessCardView, Guid());

    // Deleting a folder that holds the card's item, from this window, closes the card too.
    room->receiveTree({ DBItem(itemIdOf(20), 6001, Guid(), Guid(), 1, QStringLiteral("Cards"), ItemTypeFolder, 0, 0),
        DBItem(itemIdOf(21), 6001, itemIdOf(20), dataIdOf(21), 0, QStringLiteral("Ann"), ItemTypeBusinessCard, 4, 0) });
    ASSERT_NE(row(21), nullptr);
    // An empty record will do, because the deletion goes by the item's id alone.
    room->onOpenProfileItem(itemIdOf(21), QStringLiteral("Ann"), 0, nullptr);
    ASSERT_TRUE(card->isVisible());
    // The id passed is the folder's, so the room has to find out that the open card's item 21 lies
    // inside folder 20.
    room->deleteContentItem(itemIdOf(20), ItemTypeFolder, false);
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(room->content().businessCardView, Guid());
}

TEST_F(StageThumbnailsTest, ADeletedSurveyClosesOnlyTheFirstViewShowingIt)
{
    RoomWidgetTestAccess access(room.get());
    auto* left = new CardView(room.get());
    auto* centre = new CardView(room.get());
    access.setLeftSurveyView(left);
    access.setCenterSurveyView(centre);
    room->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    const struct {
        const char* what;
        bool leftShown;
        bool centreShown;
        int deleted;
        bool leftClosed;
        bool centreClosed;
    } cases[] = {
        { "both show it: the left closes", true, true, 5, true, false },
        { "the left is hidden: the centre closes", false, true, 5, false, true },
        { "another item", true, true, 6, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (CardView* v : { left, centre }) {
            // Closing a view hides it and adds to its calls, so id, calls and visibility are set
            // again for each case.
            v->id = itemIdOf(5);
            v->calls.clear();
        }
        left->setVisible(c.leftShown);
        centre->setVisible(c.centreShown);
        room->onSurveyItemDeleted(itemIdOf(c.deleted));
        EXPECT_EQ(left->calls.contains(QStringLiteral("close survey")), c.leftClosed);
        EXPECT_EQ(centre->calls.contains(QStringLiteral("close survey")), c.centreClosed);
    }
}

TEST_F(StageThumbnailsTest, ADeletedTimerShownInBothPanesClosesOnlyTheLeftOneAndTellsTheRoom)
{
    room->grant({ RoomPermission::ContentPanel, RoomPermission::Timers });
    TimerView* left = room->stage().leftTimerView();
    TimerView* centre = room->stage().centerTimerView();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(centre, nullptr);
    room->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    left->applyTimerState(itemIdOf(9), 1, "Break", "Back soon", 10, 2, false, true, false);
    centre->applyTimerState(itemIdOf(9), 0, "Break", "Back soon", 10, 2, false, true, false);
    left->show();
    centre->show();
    room->sent.clear();
    // Timer 8 is in neither pane, so nothing closes and no stop is sent.
    room->onTimerItemDeleted(itemIdOf(8));
    EXPECT_TRUE(left->isVisible());
    EXPECT_EQ(room->sentCount(OP_TIMER_STOP), 0);
    // Timer 9 is in both panes, yet one call closes one view and sends one stop; the centre view
    // needs the second call below, which brings the count to 2.
    room->onTimerItemDeleted(itemIdOf(9));
    EXPECT_FALSE(left->isVisible());
    EXPECT_TRUE(centre->isVisible());
    EXPECT_EQ(room->sentCount(OP_TIMER_STOP), 1);
    EXPECT_EQ(room->content().leftTimerView, Guid());
    // Now the centre one, the left being hidden.
    room->onTimerItemDeleted(itemIdOf(9));
    EXPECT_FALSE(centre->isVisible());
    EXPECT_EQ(room->sentCount(OP_TIMER_STOP), 2);
}

TEST_F(StageThumbnailsTest, ARecordingAddressOpensOnlyForTheHostedVideoWaitingForIt)
{
    UrlCatcher catcher;
    // The catcher takes these schemes, so no browser starts and an address wrongly opened would
    // still be noticed. httpfile is among them because it begins with http, and a check of the
    // first letters alone would let it pass.
    for (const char* scheme : { "http", "https", "httpfile" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    RoomWidgetTestAccess access(room.get());
    auto* video = new CardView(room.get());
    access.setHostedVideoView(video);
    room->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    video->id = itemIdOf(7);
    video->recording = itemIdOf(8);
    // A visible, waiting view stops waiting on any answer, but the address opens only if both ids
    // match and the scheme is allowed. A view that is not waiting gets the arguments handed on,
    // and a hidden one gets nothing.
    const struct {
        const char* what;
        bool visible;
        int mode;
        int item;
        int recording;
        const char* address;
        QStringList calls;
        const char* opened;
    } cases[] = {
        { "waiting: opened", true, 1, 7, 8, "https://rec.example/v", { "stop waiting" }, "https://rec.example/v" },
        { "waiting, another scheme: dropped", true, 1, 7, 8, "httpfile:/etc/passwd", { "stop waiting" }, nullptr },
        { "not waiting: the view takes it", true, 0, 7, 8, "https://rec.example/v",
            { "url 1 42 name https://rec.example/v" }, nullptr },
        { "ids differ", true, 1, 7, 9, "https://rec.example/v", { "stop waiting" }, nullptr },
        { "hidden view", false, 1, 7, 8, "https://rec.example/v", {}, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        video->setVisible(c.visible);
        video->waitMode = c.mode;
        video->calls.clear();
        catcher.opened.clear();
        room->onGetRecordingUrlResp(itemIdOf(c.item), itemIdOf(c.recording), QStringLiteral("en"), 1, 42,
            QStringLiteral("name"), QString::fromLatin1(c.address));
        EXPECT_EQ(video->calls, c.calls);
        if (c.opened)
            EXPECT_EQ(catcher.opened, QList<QUrl> { QUrl(QString::fromLatin1(c.opened)) });
        else
            EXPECT_TRUE(catcher.opened.isEmpty());
    }
    // The handlers are registered for the whole process while the catcher is local to this test,
    // so they are taken out before it goes.
    for (const char* scheme : { "http", "https", "httpfile" })
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

// Q_OBJECT in a source file needs the moc include at the end of the file; without it the signal
// has no code behind it.
class TagsDialog : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
signals:
    // The room learns from this signal that the dialog is finished and forgets it, which makes way
    // for the next one.
    void done();
};

TEST_F(StageThumbnailsTest, OneSearchTagsDialogAtATimeUntilItIsDone)
{
    // Without a dialog of the client's nothing opens.
    room->showSearchTags(itemIdOf(1));
    EXPECT_EQ(room->stage().searchTagsDialog(), nullptr);

    TagsDialog* made = nullptr;
    // The lambda holds a reference to the local made, so it must not be called once this test has
    // returned.
    room->makeTags = [&](QWidget* parent) {
        made = new TagsDialog(parent);
        return made;
    };
    room->showSearchTags(itemIdOf(1));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(room->stage().searchTagsDialog(), made);
    // The first dialog is still open, so this request makes none and tagsFor stays at item 1.
    room->showSearchTags(itemIdOf(2));
    EXPECT_EQ(room->tagsFor, QList<Guid> { itemIdOf(1) });
    emit made->done();
    EXPECT_EQ(room->stage().searchTagsDialog(), nullptr);
    room->showSearchTags(itemIdOf(2));
    EXPECT_EQ(room->tagsFor, (QList<Guid> { itemIdOf(1), itemIdOf(2) }));
}

// ---- Pictures ----

TEST_F(StageThumbnailsTest, TheFilePageAndTheMarkedTreeInBothLooks)
{
    // The body runs once per scale on the same room, so each step must also work on a window that
    // is already set up.
    testsupport::runAtBothScales([this] {
        room->grant({ RoomPermission::ContentPanel, RoomPermission::NavigateContent, RoomPermission::Bookmarks,
            RoomPermission::Export });
        room->resize(1100, 700);
        room->show();
        // The button switches the pane, so it is pressed just when the pane is closed; on the
        // second run another press would close it.
        if (!room->contentPaneOpen())
            room->onContentButton();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
        // The board carries the bookmark (its icon has no red of its own), the photo the start page.
        room->onAddBookmarks({ itemIdOf(2) });
        room->onSetStartupContentId(itemIdOf(1));
        const DBItem document = sizedItem(3, ItemTypeUploadedFile, 3000, QStringLiteral("report.pdf"));
        // The stage is first told which document is loading, and the data that follows then brings
        // up its file page.
        room->onUrlItemLoading(document);
        auto* data = new DBData(dataIdOf(3), 3, "pdf", 3);
        room->onVideoMessageItem(document, data);
        data->release();
        auto* page = static_cast<FileContentWidget*>(RoomWidgetTestAccess(room.get()).fileContentWidget());
        ASSERT_TRUE(page->isVisible());
        EXPECT_EQ(page->nameLabel()->text(), QStringLiteral("report.pdf"));

        const struct {
            const char* name;
            void (RoomWidget::*look)();
        } looks[] = { { "stage.filePage.listLook", &RoomWidget::onContentListView },
            { "stage.filePage.iconLook", &RoomWidget::onContentIconView } };
        for (const auto& look : looks) {
            SCOPED_TRACE(look.name);
            (room.get()->*look.look)();
            // Lets the new look be laid out before the picture is taken and the row's position is
            // read.
            QApplication::processEvents();
            const QImage picture = testsupport::savedPicture(room.get(), QString::fromLatin1(look.name));
            ASSERT_FALSE(picture.isNull());
            // The bookmark bar shows in the bookmarked row's icon, as the window draws it.
            const QRect rowRect = tree->visualRect(row(2)->index());
            // The row's rectangle counts from the tree's viewport and the picture from the
            // window's corner, so the point is converted before pixels are read.
            const QPoint topLeft = tree->viewport()->mapTo(room.get(), rowRect.topLeft());
            bool red = false;
            // Searches the row's full height, up to 40 pixels either side of its left edge and not
            // left of the window, since the icon's place differs between the two looks.
            for (int y = topLeft.y(); y < topLeft.y() + rowRect.height() && !red; ++y)
                for (int x = std::max(0, topLeft.x() - 40); x < topLeft.x() + 40 && !red; ++x) {
                    const QColor c(picture.pixel(x, y));
                    // A range instead of pure red, because scaling can blend the bar's edge with
                    // what lies beside it.
                    red = c.red() > 220 && c.green() < 40 && c.blue() < 40;
                }
            EXPECT_TRUE(red);
            EXPECT_EQ(row(2)->font().weight(), QFont::Bold);
            EXPECT_EQ(row(1)->font().weight(), QFont::Bold);
        }
        testsupport::expectTextsShown(page, testsupport::savedPicture(page, QStringLiteral("stage.filePage.page")));
    });
}

} // namespace

#include "stageThumbnails_test.moc"
