// The tile's title, its buttons driven by the mouse, its menus and its closing.
#include "mediaTestSupport.h"

#include "support/modalAnswerer.h"
#include "ui/foundation/sharedFonts.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

using namespace mediatest;

namespace {

void click(QPushButton* button)
{
    ASSERT_TRUE(button->isVisible()) << button->accessibleName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

TEST(MediaTile, TitleBudgetOfANarrowShareWindowUnderRemoteControlIs110)
{
    Tile t(StreamDesktop, QSize(200, 150));
    t.tile->setRemoteControlActive(true);
    t.tile->show();
    t.tile->resize(200, 150); // the row's minimum may have widened the window
    EXPECT_EQ(t.tile->titleBudget(), t.tile->width() - 2 - 64 - 24);
    Tile fixed(StreamDesktop, QSize(200, 150));
    fixed.tile->setRemoteControlActive(true);
    fixed.tile->setFixedWidth(200);
    fixed.tile->show();
    EXPECT_EQ(fixed.tile->titleBudget(), 110);
    fixed.tile->setPaused(false);
    fixed.tile->setTitleText(QStringLiteral("The quarterly figures of the northern region"));
    const QString shown = fixed.tile->titleLabel()->text();
    ASSERT_TRUE(shown.endsWith(QStringLiteral("...")));
    const QFontMetrics fm(sharedFont11pt());
    EXPECT_LT(fm.horizontalAdvance(shown.chopped(3)) + 20, 110);
    EXPECT_GE(fm.horizontalAdvance(QStringLiteral("The quarterly figures").left(shown.size() - 2)) + 20, 110);

    // Local previews keep 88 pixels, other tiles 2.
    Tile preview(StreamCamera, QSize(300, 200));
    preview.tile->setLocalPreview(true);
    EXPECT_EQ(preview.tile->titleBudget(), 300 - 88);
    Tile camera(StreamCamera, QSize(300, 200));
    EXPECT_EQ(camera.tile->titleBudget(), 300 - 2);
}

TEST(MediaTile, AFirstWordTitleComesBackWholeOnTheNextLayout)
{
    Tile t(StreamCamera, QSize(400, 300));
    t.tile->show();
    t.tile->setTitleText(QStringLiteral("Ann Example"), true, false);
    EXPECT_EQ(t.tile->titleLabel()->text(), QStringLiteral("Ann"));
    EXPECT_EQ(t.tile->titleLabel()->property("desiredText").toString(), QStringLiteral("Ann Example"));
    t.tile->resize(420, 300);
    QApplication::processEvents();
    EXPECT_EQ(t.tile->titleLabel()->text(), QStringLiteral("Ann Example"));
    // An empty title changes nothing.
    t.tile->setTitleText(QString());
    EXPECT_EQ(t.tile->titleLabel()->text(), QStringLiteral("Ann Example"));
    // A paused camera tile keeps its title; a local preview shows none.
    t.tile->setPaused(true);
    EXPECT_EQ(t.tile->titleLabel()->text(), QStringLiteral("Ann Example"));
    t.tile->setLocalPreview(true);
    t.tile->runLayoutPass();
    EXPECT_TRUE(t.tile->titleLabel()->text().isEmpty());
}

TEST(MediaTile, PinIs24SquareAfterAScaleChangeAnd28Fresh)
{
    Tile t(StreamCamera, QSize(400, 300));
    t.tile->show();
    const double factor = t.tile->scaleFactor();
    const int fresh = int(std::lround(28 * factor));
    EXPECT_EQ(t.tile->pinButton()->size(), QSize(fresh, fresh));
    t.tile->setBuiltScaleFactorForTest(factor * 2);
    t.tile->runLayoutPass();
    const int moved = int(std::lround(24 * factor));
    EXPECT_EQ(t.tile->pinButton()->size(), QSize(moved, moved));
    EXPECT_TRUE(t.tile->pinButton()->styleSheet().contains(QStringLiteral("border-radius:%1px").arg(moved / 2)));
    EXPECT_EQ(t.tile->zoomButton()->size(), QSize(fresh, fresh));
}

TEST(MediaTile, AClosedShareWindowIsMinimisedAndEveryCloseEmitsWindowClosed)
{
    Tile share(StreamDesktop, QSize(400, 300));
    share.tile->show();
    QSignalSpy closed(share.tile.get(), &MediaWidget::windowClosed);
    EXPECT_FALSE(share.tile->close());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(share.tile->windowState() & Qt::WindowMinimized);

    Tile camera(StreamCamera, QSize(400, 300));
    camera.tile->show();
    QSignalSpy cameraClosed(camera.tile.get(), &MediaWidget::windowClosed);
    EXPECT_TRUE(camera.tile->close());
    EXPECT_EQ(cameraClosed.count(), 1);
}

QMenu* visibleMenu()
{
    return ModalAnswerer::findTopLevel<QMenu>(false);
}

void openContextMenu(MediaWidget* tile)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 50), tile->mapToGlobal(QPoint(50, 50)));
    QApplication::sendEvent(tile, &event);
}

// Walks the menu by keys as a user does: down to the sub-menu at index, right into it, down to the
// choice, Return. A menu still open afterwards is closed so that its exec ends.
void chooseInSubMenu(QMenu* top, int index, int choice)
{
    for (int i = 0; i <= index; ++i)
        QTest::keyClick(top, Qt::Key_Down);
    QTest::keyClick(top, Qt::Key_Right);
    QMenu* menu = top->actions().at(index)->menu();
    EXPECT_TRUE(menu->isVisible());
    if (menu->isVisible()) {
        if (menu->activeAction() == nullptr)
            QTest::keyClick(menu, Qt::Key_Down);
        for (int i = 0; i < choice; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        EXPECT_EQ(menu->activeAction(), menu->actions().at(choice));
        QTest::keyClick(menu, Qt::Key_Return);
    }
    if (top->isVisible())
        top->hide();
}

TEST(MediaTile, VideoPanelMenuChecksTheRoomsChoicesAndHandsOnTheNewOnes)
{
    Tile t(StreamCamera, QSize(400, 300));
    t.room->setVideoLayout(1);
    t.room->setVideoPanelLayout(2);
    t.tile->show();
    QSignalSpy layouts(t.tile.get(), &MediaWidget::videoPanelLayoutChanged);

    QStringList checked;
    ModalAnswerer position(visibleMenu, [&](QWidget* w) {
        auto* menu = static_cast<QMenu*>(w);
        for (QAction* sub : menu->actions())
            for (QAction* a : sub->menu()->actions())
                if (a->isChecked())
                    checked << a->text();
        chooseInSubMenu(menu, 0, 2); // "&Popup"
    });
    openContextMenu(t.tile.get());
    ASSERT_TRUE(position.answered());
    EXPECT_EQ(checked, (QStringList { QStringLiteral("&Left"), QStringLiteral("&Pinned") }));
    EXPECT_EQ(t.room->videoPanelPosition(), 2);
    EXPECT_EQ(layouts.count(), 0);

    ModalAnswerer layout(visibleMenu, [&](QWidget* w) { chooseInSubMenu(static_cast<QMenu*>(w), 1, 1); });
    openContextMenu(t.tile.get());
    ASSERT_TRUE(layout.answered());
    ASSERT_EQ(layouts.count(), 1);
    EXPECT_EQ(layouts.at(0).at(0).value<VideoPanelLayout>(), VideoPanelSpeaker);
    EXPECT_EQ(t.room->videoPanelPosition(), 2);
}

TEST(MediaTile, ShareWindowsAndAnnotationTilesWithoutAnnotationsOpenNoMenu)
{
    for (int type : { int(StreamDesktop), int(StreamOther) }) {
        SCOPED_TRACE(type);
        Tile t(type, QSize(400, 300));
        t.tile->show();
        openContextMenu(t.tile.get());
        EXPECT_EQ(visibleMenu(), nullptr);
        EXPECT_FALSE(t.tile->videoPanelMenu()->isVisible());
        EXPECT_FALSE(t.tile->contextMenu()->isVisible());
    }
}

TEST(MediaTile, TheStreamMayStopWhileTheMenuIsOpen)
{
    Tile t(StreamCamera, QSize(400, 300));
    t.tile->show();
    QPointer<MediaWidget> tile(t.tile.get());
    int layouts = 0;
    QObject::connect(t.tile.get(), &MediaWidget::videoPanelLayoutChanged, [&] { ++layouts; });
    QPointer<QMenu> menu;
    ModalAnswerer stop(visibleMenu, [&](QWidget* w) {
        menu = static_cast<QMenu*>(w);
        t.tile.reset(); // the room deletes the tile of a stopped stream
    });
    openContextMenu(tile);
    EXPECT_TRUE(stop.answered());
    EXPECT_TRUE(tile.isNull());
    EXPECT_TRUE(menu.isNull());
    EXPECT_EQ(layouts, 0);
    EXPECT_EQ(t.room->videoPanelPosition(), 0);
}

TEST(MediaTile, ButtonsEmitTheirSignalsWhenClicked)
{
    Tile preview(StreamCamera, QSize(400, 300));
    preview.tile->setLocalPreview(true);
    preview.tile->setPicInPicVisible(true);
    preview.tile->setPaused(false);
    preview.tile->show();
    QSignalSpy paused(preview.tile.get(), &MediaWidget::pauseVideo);
    QSignalSpy resumed(preview.tile.get(), &MediaWidget::resumeVideo);
    QSignalSpy picInPic(preview.tile.get(), &MediaWidget::picInPicChanged);
    QSignalSpy pinned(preview.tile.get(), &MediaWidget::isPinnedChanged);

    click(preview.tile->pauseButton());
    EXPECT_EQ(paused.count(), 1);
    EXPECT_TRUE(preview.tile->isPaused());
    EXPECT_TRUE(preview.tile->resumeButton()->isVisible());
    click(preview.tile->resumeButton());
    EXPECT_EQ(resumed.count(), 1);
    EXPECT_FALSE(preview.tile->isPaused());

    click(preview.tile->picInPicButton());
    ASSERT_EQ(picInPic.count(), 1);
    EXPECT_TRUE(picInPic.at(0).at(0).toBool());
    EXPECT_TRUE(preview.tile->isPicInPic());
    EXPECT_EQ(preview.tile->picInPicButton()->toolTip(), QStringLiteral("Turn picture-in-picture mode off"));
    preview.tile->setPicInPicChecked(false);
    EXPECT_EQ(picInPic.count(), 1);
    EXPECT_FALSE(preview.tile->isPicInPic());

    click(preview.tile->pinButton());
    ASSERT_EQ(pinned.count(), 1);
    EXPECT_TRUE(pinned.at(0).at(1).toBool());
    EXPECT_EQ(preview.tile->pinButton()->toolTip(), QStringLiteral("Unpin video"));
    preview.tile->setPinned(false);
    EXPECT_EQ(pinned.count(), 1);
    EXPECT_EQ(preview.tile->pinButton()->toolTip(), QStringLiteral("Pin video"));

    click(preview.tile->zoomButton());
    EXPECT_TRUE(preview.surface()->magnifierOn());
    EXPECT_TRUE(preview.tile->zoomButton()->isChecked());
}

TEST(MediaTile, ShareWindowButtonsFitReleaseAndClipboards)
{
    Tile share(StreamDesktop, QSize(900, 500));
    share.tile->setIsVideo(true);
    share.tile->setRemoteControlActive(true);
    share.tile->show();
    QSignalSpy sync(share.tile.get(), &MediaWidget::syncToolBarStretch);
    QSignalSpy release(share.tile.get(), &MediaWidget::releaseControl);

    click(share.tile->stretchButton());
    ASSERT_EQ(sync.count(), 1);
    EXPECT_TRUE(sync.at(0).at(0).toBool());
    EXPECT_TRUE(share.tile->stretch());
    EXPECT_EQ(share.tile->stretchLabel()->text(), QStringLiteral("Fit to page - click for actual size"));
    EXPECT_EQ(share.tile->stretchButton()->toolTip(), QStringLiteral("Click for actual size"));
    click(share.tile->stretchButton());
    EXPECT_FALSE(share.tile->stretch());
    EXPECT_EQ(share.tile->stretchLabel()->text(), QStringLiteral("Actual size - click for fit to page"));

    click(share.tile->releaseButton());
    ASSERT_EQ(release.count(), 1);
    EXPECT_EQ(release.at(0).at(0).toULongLong(), 4242u);
    EXPECT_FALSE(release.at(0).at(1).toBool());

    click(share.tile->getClipboardButton());
    click(share.tile->sendClipboardButton());
    EXPECT_EQ(share.room->calls,
        (QStringList { QStringLiteral("getRemoteClipboard 4242"), QStringLiteral("replyWithLocalClipboard 4242") }));

    share.tile->setRemoteControlActive(false);
    EXPECT_FALSE(share.tile->releaseButton()->isVisible());
    EXPECT_FALSE(share.tile->getClipboardButton()->isVisible());
}

TEST(MediaTile, ReleaseOnACameraTileEmitsNothing)
{
    Tile camera(StreamCamera, QSize(700, 400));
    camera.tile->setRemoteControlActive(true);
    camera.tile->show();
    QSignalSpy release(camera.tile.get(), &MediaWidget::releaseControl);
    click(camera.tile->releaseButton());
    EXPECT_EQ(release.count(), 0);
}

TEST(MediaTile, ASnapshotKeepsThePicturesSizeAndNeedsAPicture)
{
    Tile t(StreamCamera, QSize(640, 360));
    t.tile->setStretch(true);
    t.tile->setCameraIndex(2);
    t.tile->show();
    QSignalSpy snaps(t.tile.get(), &MediaWidget::snap);
    t.tile->onSnapButton();
    EXPECT_EQ(snaps.count(), 0);

    t.tile->showImage(fourColours(1280, 720));
    QApplication::processEvents();
    t.tile->onSnapButton();
    ASSERT_EQ(snaps.count(), 1);
    EXPECT_EQ(snaps.at(0).at(0).toInt(), 2);
    const QImage snap = snaps.at(0).at(1).value<QPixmap>().toImage();
    EXPECT_EQ(snap.size(), QSize(1280, 720));
    EXPECT_EQ(colourName(snap.pixelColor(320, 180)), QStringLiteral("red"));
    EXPECT_EQ(colourName(snap.pixelColor(960, 180)), QStringLiteral("green"));
    EXPECT_EQ(colourName(snap.pixelColor(320, 540)), QStringLiteral("blue"));
    EXPECT_EQ(colourName(snap.pixelColor(960, 540)), QStringLiteral("yellow"));
}

TEST(MediaTile, TheNameMenuSwitchesTheNameBox)
{
    Tile t(StreamCamera, QSize(400, 300));
    t.tile->setStatusText(QStringLiteral("Ann"));
    EXPECT_EQ(t.tile->infoButton()->toolTip(), QStringLiteral("Ann"));
    t.tile->show();
    t.tile->onUserInfoButton();
    QMenu* menu = t.tile->infoMenu();
    ASSERT_TRUE(menu->isVisible());
    QAction* action = menu->actions().at(0);
    EXPECT_EQ(action->text(), QStringLiteral("Hide name"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    EXPECT_FALSE(t.tile->showName());
    t.tile->onUserInfoButton();
    EXPECT_EQ(action->text(), QStringLiteral("Show name"));
    menu->hide();
    t.tile->setStatusText(QString());
    EXPECT_FALSE(t.tile->infoButton()->isVisible());
}

TEST(MediaTile, PressIndicatorShowsTheRoomsPressState)
{
    Tile t(StreamDesktop, QSize(900, 400));
    t.tile->show();
    EXPECT_FALSE(t.tile->pressLabel()->isVisible());
    t.tile->setPressMode(false);
    EXPECT_EQ(t.tile->pressLabel()->text(), QStringLiteral("Press: ON"));
    EXPECT_TRUE(t.tile->pressLabel()->isVisible());
    EXPECT_TRUE(t.tile->pressIcon()->isVisible());
    t.tile->setPressMode(true);
    EXPECT_EQ(t.tile->pressLabel()->text(), QStringLiteral("Press: OFF"));
}

TEST(MediaTile, PictureInPictureSitsInTheBottomRightCorner)
{
    Tile big(StreamCamera, QSize(640, 480));
    big.tile->show();
    auto* small = new QWidget;
    big.tile->showPicInPic(small);
    EXPECT_EQ(small->parentWidget(), big.tile.get());
    EXPECT_EQ(small->geometry(), QRect(640 - 160, 480 - 120, 160, 120));
    EXPECT_TRUE(small->isVisible());
}

} // namespace
