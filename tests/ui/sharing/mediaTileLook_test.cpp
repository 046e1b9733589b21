// The media tile as users see it, at both screen scales: every control of the state inside the tile,
// none cut off, the picture where it belongs.
#include "media/vClientVP8.h"
#include "media/videoFrameMsg.h"
#include "mediaTestSupport.h"
#include "store/streamFrame.h"
#include "support/markupProbe.h"
#include "support/scaledRuns.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

using namespace mediatest;
using testsupport::runAtBothScales;
using testsupport::saveGrab;

namespace {

QImage grabbed(QWidget* widget, const QString& name)
{
    const QString path = saveGrab(widget, name);
    EXPECT_FALSE(path.isEmpty()) << name.toStdString();
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// Every shown control of the tile lies wholly inside it and is at least as big as asked.
void expectControlsInside(MediaWidget* tile)
{
    const QRect inside(QPoint(0, 0), tile->size());
    for (QWidget* w : tile->findChildren<QWidget*>()) {
        if (!w->isVisible() || w == tile->scrollArea() || tile->scrollArea()->isAncestorOf(w))
            continue;
        if (!qobject_cast<QPushButton*>(w) && !qobject_cast<QLabel*>(w))
            continue;
        const QRect r(w->mapTo(tile, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(r)) << w->accessibleName().toStdString() << " at " << r.x() << "," << r.y() << " "
                                        << r.width() << "x" << r.height();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->text().isEmpty() && label->pixmap(Qt::ReturnByValue).isNull()) {
                EXPECT_GE(r.width(), label->fontMetrics().horizontalAdvance(label->text()))
                    << label->text().toStdString();
            }
        }
    }
}

// A picture through the VP8 encoder and decoder, as the room session hands it to a tile.
QImage throughVp8(const QImage& source)
{
    QImage rgb32 = source.convertToFormat(QImage::Format_RGB32);
    VclientVP8 encoder(3, 4242);
    StreamFrame* encoded = encoder.encode(rgb32.bits(), int(rgb32.sizeInBytes()), rgb32.width(), rgb32.height(), 4, 0);
    EXPECT_NE(encoded, nullptr);
    if (!encoded)
        return QImage();
    VclientVP8 decoder(3, 4242);
    StreamFrame* decoded = decoder.decode(encoded->m_data, encoded->m_size, rgb32.width(), rgb32.height(), false);
    encoded->release();
    EXPECT_NE(decoded, nullptr);
    if (!decoded)
        return QImage();
    // The decoder's rows of red, green and blue follow a BMP header, top row first.
    constexpr int kBmpHeaderBytes = 54;
    const int width = decoded->m_width;
    const int height = decoded->m_height;
    EXPECT_GE(decoded->m_size, kBmpHeaderBytes + width * height * 3);
    const QImage picture
        = QImage(decoded->m_data + kBmpHeaderBytes, width, height, width * 3, QImage::Format_RGB888).copy();
    decoded->release();
    return picture;
}

TEST(MediaTileLook, CameraTileShowsAVp8PictureLetterboxedInEachQuadrant)
{
    runAtBothScales([] {
        Tile t;
        t.tile->setTitleText(QStringLiteral("Ann Example"));
        t.tile->setStatusText(QStringLiteral("Ann Example"));
        t.tile->setScalingMode(0);
        t.tile->show();
        const QImage picture = throughVp8(fourColours(1280, 720));
        ASSERT_EQ(picture.size(), QSize(1280, 720));
        for (int i = 0; i < 3; ++i)
            t.tile->showVideoFrame(picture, i == 0, 1, 0, nullptr);
        EXPECT_FALSE(t.tile->isPaused());
        settle();
        const QImage image = grabbed(t.tile.get(), QStringLiteral("MediaTile.cameraRunning"));
        ASSERT_EQ(image.size(), QSize(640, 480) * t.tile->devicePixelRatioF());
        EXPECT_EQ(t.surface()->offsetX(), 0);
        EXPECT_EQ(t.surface()->offsetY(), 60);
        EXPECT_EQ(t.surface()->displayedWidth(), 640);
        EXPECT_EQ(t.surface()->displayedHeight(), 360);
        EXPECT_EQ(colourName(image.pixelColor(160, 150)), QStringLiteral("red"));
        EXPECT_EQ(colourName(image.pixelColor(480, 150)), QStringLiteral("green"));
        EXPECT_EQ(colourName(image.pixelColor(160, 330)), QStringLiteral("blue"));
        EXPECT_EQ(colourName(image.pixelColor(480, 330)), QStringLiteral("yellow"));
        EXPECT_EQ(colourName(image.pixelColor(320, 30)), QStringLiteral("dark"));
        EXPECT_EQ(colourName(image.pixelColor(100, 440)), QStringLiteral("dark"));
        expectControlsInside(t.tile.get());
    });
}

TEST(MediaTileLook, CameraTileSpeakingAndPaused)
{
    runAtBothScales([] {
        Tile t(StreamCamera, QSize(480, 300));
        t.tile->setTitleText(QStringLiteral("Bo Speaker"));
        t.tile->setStatusText(QStringLiteral("Bo Speaker"));
        t.tile->setPinned(false);
        t.tile->pinButton()->setEnabled(true);
        t.tile->show();
        t.tile->showImage(fourColours(320, 180));
        t.tile->setPaused(false);
        t.tile->onSpeakingStarted(4242);
        settle();
        grabbed(t.tile.get(), QStringLiteral("MediaTile.cameraSpeaking"));
        EXPECT_TRUE(t.tile->pinButton()->isVisible());
        expectControlsInside(t.tile.get());

        t.tile->onSpeakingStopped(4242);
        t.tile->setPaused(true);
        settle();
        grabbed(t.tile.get(), QStringLiteral("MediaTile.cameraPaused"));
        expectControlsInside(t.tile.get());
    });
}

TEST(MediaTileLook, LocalPreviewShowsItsPauseSnapshotAndPictureInPictureButtons)
{
    runAtBothScales([] {
        Tile t(StreamCamera, QSize(400, 300));
        t.tile->setLocalPreview(true);
        t.tile->setCameraIndex(0);
        t.tile->setPictureMargin(false);
        t.tile->setSnapAllowed(true);
        t.tile->setPicInPicVisible(true);
        t.tile->setTitleText(QStringLiteral("Me"));
        t.tile->show();
        t.tile->showImage(fourColours(320, 240));
        t.tile->setPaused(false);
        settle();
        grabbed(t.tile.get(), QStringLiteral("MediaTile.localPreview"));
        EXPECT_TRUE(t.tile->pauseButton()->isVisible());
        EXPECT_FALSE(t.tile->resumeButton()->isVisible());
        EXPECT_TRUE(t.tile->snapButton()->isVisible());
        EXPECT_TRUE(t.tile->picInPicButton()->isVisible());
        EXPECT_TRUE(t.tile->titleLabel()->text().isEmpty());
        expectControlsInside(t.tile.get());
    });
}

TEST(MediaTileLook, ShareWindowUnderRemoteControl)
{
    runAtBothScales([] {
        Tile t(StreamDesktop, QSize(1200, 700));
        t.tile->setIsVideo(true);
        t.tile->setStretch(true);
        t.tile->setTitleText(QStringLiteral("Cy's desktop"));
        t.tile->setStatusText(QStringLiteral("Cy Sharer"));
        t.tile->setRemoteControlActive(true);
        t.tile->setPressMode(true);
        t.tile->show();
        t.tile->showVideoFrame(fourColours(1280, 720), false, 3, 0, nullptr);
        settle();
        grabbed(t.tile.get(), QStringLiteral("MediaTile.shareRemoteControl"));
        for (QWidget* w :
            { static_cast<QWidget*>(t.tile->releaseButton()), static_cast<QWidget*>(t.tile->getClipboardButton()),
                static_cast<QWidget*>(t.tile->sendClipboardButton()), static_cast<QWidget*>(t.tile->stretchButton()),
                static_cast<QWidget*>(t.tile->stretchLabel()), static_cast<QWidget*>(t.tile->zoomButton()),
                static_cast<QWidget*>(t.tile->pressLabel()) })
            EXPECT_TRUE(w->isVisible()) << w->accessibleName().toStdString();
        EXPECT_FALSE(t.tile->pinButton()->isVisible());
        expectControlsInside(t.tile.get());
    });
}

TEST(MediaTileLook, NoPictureAndBusy)
{
    runAtBothScales([] {
        Tile t(StreamCamera, QSize(320, 240));
        t.tile->setTitleText(QStringLiteral("Di"));
        t.tile->show();
        settle();
        const QImage empty = grabbed(t.tile.get(), QStringLiteral("MediaTile.noPicture"));
        EXPECT_EQ(empty.pixelColor(5, 5), QColor(Qt::lightGray));
        expectControlsInside(t.tile.get());

        t.tile->showImage(fourColours(320, 240));
        t.tile->clearPicture(true);
        t.surface()->onWaitTimer();
        t.surface()->onWaitTimer();
        settle();
        grabbed(t.tile.get(), QStringLiteral("MediaTile.busy"));
        EXPECT_TRUE(t.surface()->isBusy());
    });
}

// The title names a participant or a shared item, the info button's tip a participant: both as written.
TEST(MediaTileLook, NamesInTheTitleAndTheInfoTipShowMarkupAsText)
{
    MarkupProbe probe;
    ASSERT_TRUE(probe.ready());
    for (const QString& text : probe.texts()) {
        Tile t(StreamCamera, QSize(480, 360));
        t.tile->show();
        settle();
        probe.pictureOpened();
        t.tile->setTitleText(text);
        EXPECT_TRUE(probe.showsAsText(t.tile->titleLabel(), text)) << "title " << text.toStdString();
        t.tile->setStatusText(text);
        QLabel* tip = MarkupProbe::shownToolTip(t.tile->infoButton());
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(probe.labelShowsAsText(tip, text)) << "info tip " << text.toStdString();
    }
}

} // namespace
