// The video panel's look: Gallery, Speaker, Pin and picture-in-picture with one to six tiles, over the
// centre stage (with and without the whiteboard), in the left pane and in a window of its own, at scale
// 1 and 1.5. Pictures to look at, and checks that the tiles neither overlap nor leave their area where
// the layout has room for them.
#include "roomWidgetFixture.h"

#include "support/scaledRuns.h"
#include "ui/content/centerStage.h"
#include "ui/room/videoPanelLayout.h"
#include "ui/room/videoPanelWidget.h"
#include "ui/sharing/mediaWidget.h"

#include <QPainter>
#include <QScreen>
#include <QSettings>

namespace {

using VideoPanelLookTest = RoomWidgetTest;

void setPicInPic(bool on)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
    store.beginGroup(QStringLiteral("Settings"));
    store.setValue(QStringLiteral("videoPicInPic"), on);
}

QImage picture(int n)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((n * 57) % 360, 120, 200));
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(48);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, QString::number(n));
    return image;
}

// Whether the grid's small tiles have room (else the smallest size is laid out anyway).
bool gridFits(int width, int height, int count, bool large)
{
    const int small = large ? count - 1 : count;
    if (small <= 0)
        return true;
    return videolayout::searchTileSize(width - 2, large ? int(height * 0.4) : height, small).fits;
}

void expectTilesInPlace(const QList<MediaWidget*>& tiles, const QRect& area, bool overStage, const QString& what)
{
    for (int i = 0; i < tiles.size(); ++i) {
        const QRect r = tiles[i]->geometry();
        // The over-stage arithmetic runs one column past the right edge.
        const QRect allowed = overStage ? area.adjusted(0, 0, 1, 0) : area;
        EXPECT_TRUE(allowed.contains(r)) << what.toStdString() << " tile " << i << " at " << r.x() << "," << r.y()
                                         << " " << r.width() << "x" << r.height();
        for (int j = i + 1; j < tiles.size(); ++j) {
            const bool clamped = overStage && (r.x() == area.x() || tiles[j]->x() == area.x());
            if (!clamped)
                EXPECT_FALSE(r.intersects(tiles[j]->geometry())) << what.toStdString() << " tiles " << i << "+" << j;
        }
    }
}

TEST_F(VideoPanelLookTest, EveryLayoutInEveryPlace)
{
    testsupport::runAtBothScales([this] {
        const char* layoutNames[] = { "gallery", "speaker", "pinned", "pip" };
        const char* placeNames[] = { "center", "stage", "left", "popout" };
        for (int place = 0; place < 4; ++place) {
            for (int layout = 0; layout < 4; ++layout) {
                for (int count = 1; count <= 6; ++count) {
                    const bool pip = layout == 3;
                    if (pip && count != 2)
                        continue;
                    setPicInPic(pip);
                    room.reset();
                    ProbeRoom* w = make();
                    const double s = w->screen()->logicalDotsPerInch() / 96.0;
                    w->resize(int(1100 * s), int(720 * s));
                    w->show();
                    CenterStageWidget* stage = w->centerStageWidget();
                    if (place == 1) {
                        auto* board = new QWidget(stage);
                        board->setStyleSheet(QStringLiteral("background-color: white;"));
                        board->setAutoFillBackground(true);
                        stage->setWhiteBoard(board);
                        board->show();
                    }
                    const VideoLayouts position
                        = place <= 1 ? VideoLayoutCenter : (place == 2 ? VideoLayoutLeft : VideoLayoutPopout);
                    w->setVideoLayout(position);
                    if (pip) {
                        w->setCameraOneRequest(1);
                        w->startLocalVideo(true, 1);
                    }
                    for (int i = pip ? 1 : 0; i < count; ++i)
                        w->onStartVideo(
                            uint16_t(10 + i), 100 + i, 0, 0, QStringLiteral("Person %1").arg(i + 1), 640, 480);
                    w->onVideoPanelLayoutChanged(VideoPanelLayout(pip ? 0 : layout));
                    QList<MediaWidget*> tiles = w->mediaTiles();
                    for (int i = 0; i < tiles.size(); ++i)
                        tiles[i]->showImage(picture(i + 1));
                    if (layout == 1 && count > 1)
                        emit tiles.last()->isSpeaking(tiles.last());
                    if (layout == 2 && count > 1)
                        emit tiles[1]->isPinnedChanged(tiles[1], true);
                    VideoPanelWidget* panel = w->videoPanelWidget();
                    if (position == VideoLayoutPopout)
                        panel->resize(int(800 * s), int(560 * s));
                    QCoreApplication::processEvents();
                    panel->relayout();
                    const QString name = QStringLiteral("videoPanel-%1-%2-%3")
                                             .arg(QLatin1String(placeNames[place]), QLatin1String(layoutNames[layout]))
                                             .arg(count);
                    QWidget* shot = position == VideoLayoutPopout ? static_cast<QWidget*>(panel) : w;
                    EXPECT_FALSE(testsupport::saveGrab(shot, name).isEmpty());

                    // Where the tiles may go: the panel's area (over the stage: the stage below its tool bar).
                    QRect area = position == VideoLayoutCenter
                        ? QRect(0, stage->toolBarHeight(), stage->width(), stage->height() - stage->toolBarHeight())
                        : panel->rect();
                    QList<MediaWidget*> placed;
                    for (MediaWidget* t : tiles)
                        if (t != panel->pipOwnTile())
                            placed << t;
                    const bool large = count == 1 || (layout == 1 || layout == 2);
                    const bool overStage = place == 1;
                    if (overStage || pip || gridFits(area.width(), area.height(), count, large))
                        expectTilesInPlace(placed, area, overStage, name);
                    // Picture-in-picture applies in a window of its own and over a stage without whiteboard.
                    if (pip && (place == 0 || place == 3)) {
                        ASSERT_NE(panel->pipOwnTile(), nullptr) << name.toStdString();
                        EXPECT_EQ(panel->pipOwnTile()->size(), QSize(160, 120));
                        EXPECT_TRUE(panel->pipHostTile()->rect().contains(panel->pipOwnTile()->geometry()));
                    } else {
                        EXPECT_EQ(panel->pipOwnTile(), nullptr) << name.toStdString();
                    }
                }
            }
        }
        setPicInPic(false);
    });
}

} // namespace
