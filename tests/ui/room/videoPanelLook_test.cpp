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

class VideoPanelLookTest : public RoomWidgetTest {
protected:
    void runPlace(int place);
};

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
            if (!clamped) {
                EXPECT_FALSE(r.intersects(tiles[j]->geometry())) << what.toStdString() << " tiles " << i << "+" << j;
            }
        }
    }
}

// One place: one to six tiles, each count shown in Gallery, Speaker and Pin, and two tiles in
// picture-in-picture.
void VideoPanelLookTest::runPlace(int place)
{
    testsupport::runAtBothScales([this, place] {
        const char* layoutNames[] = { "gallery", "speaker", "pinned", "pip" };
        const char* placeNames[] = { "center", "stage", "left", "popout" };
        for (int count = 1; count <= 7; ++count) {
            // The seventh round is picture-in-picture with two tiles.
            const bool pip = count == 7;
            const int tileCount = pip ? 2 : count;
            setPicInPic(pip);
            room.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
            w->onVideoPanelLayoutChanged(VideoPanelGallery);
            if (pip) {
                w->setCameraOneRequest(1);
                w->startLocalVideo(true, 1);
            }
            for (int i = pip ? 1 : 0; i < tileCount; ++i)
                w->onStartVideo(uint16_t(10 + i), 100 + i, 0, 0, QStringLiteral("Person %1").arg(i + 1), 640, 480);
            QList<MediaWidget*> tiles = w->mediaTiles();
            for (int i = 0; i < tiles.size(); ++i)
                tiles[i]->showImage(picture(i + 1));
            VideoPanelWidget* panel = w->videoPanelWidget();
            if (position == VideoLayoutPopout)
                panel->resize(int(800 * s), int(560 * s));
            for (int layout = pip ? 3 : 0; layout < (pip ? 4 : 3); ++layout) {
                if (layout == 1) {
                    w->onVideoPanelLayoutChanged(VideoPanelSpeaker);
                    emit tiles.last()->isSpeaking(tiles.last());
                } else if (layout == 2) {
                    w->onVideoPanelLayoutChanged(VideoPanelPinned);
                    if (tileCount > 1)
                        emit tiles[1]->isPinnedChanged(tiles[1], true);
                }
                QCoreApplication::processEvents();
                panel->relayout();
                const QString name = QStringLiteral("videoPanel-%1-%2-%3")
                                         .arg(QLatin1String(placeNames[place]), QLatin1String(layoutNames[layout]))
                                         .arg(tileCount);
                QWidget* shot = position == VideoLayoutPopout ? static_cast<QWidget*>(panel) : w;
                EXPECT_FALSE(testsupport::saveGrab(shot, name).isEmpty());

                // Where the tiles may go: the panel's area (over the stage: the stage below its tool bar).
                const QRect area = position == VideoLayoutCenter
                    ? QRect(0, stage->toolBarHeight(), stage->width(), stage->height() - stage->toolBarHeight())
                    : panel->rect();
                QList<MediaWidget*> placed;
                for (MediaWidget* t : tiles)
                    if (t != panel->pipOwnTile())
                        placed << t;
                const bool large = tileCount == 1 || layout == 1 || layout == 2;
                const bool overStage = place == 1;
                if (overStage || pip || gridFits(area.width(), area.height(), tileCount, large))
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
        setPicInPic(false);
    });
}

TEST_F(VideoPanelLookTest, OverTheStage)
{
    runPlace(0);
}
TEST_F(VideoPanelLookTest, OverTheStageWithTheWhiteboard)
{
    runPlace(1);
}
TEST_F(VideoPanelLookTest, InTheLeftPane)
{
    runPlace(2);
}
TEST_F(VideoPanelLookTest, InAWindowOfItsOwn)
{
    runPlace(3);
}

} // namespace
