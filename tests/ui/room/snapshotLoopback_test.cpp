// Snapshots between two room windows over the loopback servers, cameras on in both: a snapshot of the
// desktop and one of the other's camera tile become image items at the top level of both content trees,
// and the picture the room stores is the screen as it was.
#include "contentLoopbackSupport.h"
#include "roomWidgetFixture.h"
#include "store/cache.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "support/fakeCameraBackend.h"
#include "support/scaledRuns.h"
#include "twoClient/twoClientFixture.h"
#include "ui/content/contentTree.h"
#include "ui/room/roomWidget.h"
#include "ui/sharing/mediaSurface.h"
#include "ui/sharing/mediaWidget.h"

#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

class SnapshotLoopbackTest : public TwoContentWindowsTest<LoopbackRoomWindow> {
protected:
    void enterBoth()
    {
        const QByteArray bytes = permissionBytes(
            { RoomPermission::ModifyContent, RoomPermission::ContentPanel, RoomPermission::NavigateContent,
                RoomPermission::Snapshots, RoomPermission::Camera, RoomPermission::People });
        ASSERT_NO_FATAL_FAILURE(
            enterSeeded({ { contentItem(1, ItemTypeFolder, 0, 0, QStringLiteral("Shelf")), {} } }, bytes, bytes));
        ASSERT_NO_FATAL_FAILURE(waitForTrees(RoomPermission::Snapshots, 1));
        for (LoopbackRoomWindow* w : windows) {
            w->applyPermissions();
            w->resize(1000, 700);
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        }
    }
    // The snapshot items of the window's cache.
    static QList<DBItem> snaps(LoopbackRoomWindow* w)
    {
        QList<DBItem*> all;
        w->cache()->allItems(all);
        QList<DBItem> out;
        for (DBItem* item : qAsConst(all))
            if (item->name.startsWith(QLatin1String("Snap ")) && item->name.endsWith(QLatin1String(".png")))
                out << *item;
        return out;
    }
    // One more snapshot item in both trees, at the top level; returns B's copy of it.
    DBItem newSnapInBoth(int before)
    {
        DBItem found;
        EXPECT_TRUE(runUntil(
            [&] {
                const QList<DBItem> inA = snaps(a());
                const QList<DBItem> inB = snaps(b());
                if (inA.size() != before + 1 || inB.size() != before + 1)
                    return false;
                for (const DBItem& item : inB)
                    if (a()->findContentItem(item.itemID) && b()->findContentItem(item.itemID)
                        && !snapsBefore.contains(item.itemID)) {
                        found = item;
                        return true;
                    }
                return false;
            },
            30000));
        snapsBefore << found.itemID;
        return found;
    }
    QImage pictureSeenByB(const DBItem& item)
    {
        DBData* data = nullptr;
        EXPECT_TRUE(runUntil([&] { return (data = b()->getData(item.dataID, item.type, true)) != nullptr; }));
        if (!data)
            return QImage();
        QImage picture;
        picture.loadFromData(data->blob, uint(data->size));
        data->release();
        return picture;
    }

    void snapBoth();

    FakeCameraWorld cameras;
    QList<Guid> snapsBefore;
};

TEST_F(SnapshotLoopbackTest, ADesktopAndATileSnapshotBecomeImageItemsInBothTrees)
{
    // The screen is grabbed from a private X display.
    testsupport::runScaled(testsupport::kScaleOneDpi, [this] { snapBoth(); });
}

void SnapshotLoopbackTest::snapBoth()
{
    ASSERT_NO_FATAL_FAILURE(enterBoth());
    RoomWidgetTestAccess access(a());
    if (access.contentPane()->isVisibleTo(a()))
        a()->onContentButton();
    ASSERT_FALSE(access.contentPane()->isVisibleTo(a()));

    // A pure green probe window over everything; A snaps the whole desktop.
    QWidget probe(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    probe.setAutoFillBackground(true);
    QPalette palette = probe.palette();
    palette.setColor(QPalette::Window, Qt::green);
    probe.setPalette(palette);
    probe.setGeometry(700, 500, 120, 120);
    probe.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe));
    probe.raise();
    QApplication::processEvents();
    a()->snapDesktop();
    const DBItem desktop = newSnapInBoth(0);
    ASSERT_TRUE(desktop.itemID.isNotNull());
    EXPECT_FALSE(desktop.parentID.isNotNull());
    DBItem inA;
    inA.itemID = desktop.itemID;
    ASSERT_TRUE(a()->getItem(inA));
    EXPECT_EQ(inA.name, desktop.name);
    EXPECT_FALSE(inA.parentID.isNotNull());
    const QImage picture = pictureSeenByB(desktop);
    ASSERT_FALSE(picture.isNull());
    const QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_EQ(picture.size(), screen->size() * screen->devicePixelRatio());
    EXPECT_EQ(picture.pixelColor(probe.geometry().center() - screen->geometry().topLeft()), QColor(Qt::green));
    // The content panel opened to show the new item.
    EXPECT_TRUE(access.contentPane()->isVisibleTo(a()));
    probe.hide();

    // Both cameras on; A snaps B's tile with the tile's snap button.
    for (LoopbackRoomWindow* w : windows) {
        w->videoOneButtonOn();
        ASSERT_TRUE(runUntil([&] { return w->cameraOneStreamId() != 0; }));
    }
    const uint16_t bStream = b()->cameraOneStreamId();
    ASSERT_TRUE(runUntil([&] { return a()->findStream(kTwoClientSecondUser, bStream, 0) != nullptr; }));
    auto* tile = dynamic_cast<MediaWidget*>(a()->findStream(kTwoClientSecondUser, bStream, 0));
    ASSERT_TRUE(tile);
    QImage frame(640, 480, QImage::Format_RGB888);
    frame.fill(QColor(70, 110, 150));
    tile->setStretch(true);
    tile->showImage(frame);
    tile->setSnapAllowed(true);
    QApplication::processEvents();
    QPushButton* snap = tile->snapButton();
    ASSERT_TRUE(snap);
    QTest::mouseClick(snap, Qt::LeftButton);
    const DBItem still = newSnapInBoth(1);
    ASSERT_TRUE(still.itemID.isNotNull());
    EXPECT_FALSE(still.parentID.isNotNull());
    const QImage tilePicture = pictureSeenByB(still);
    EXPECT_FALSE(tilePicture.isNull());
}

} // namespace
