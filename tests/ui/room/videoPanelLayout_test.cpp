// The video panel's layout arithmetic, as tables of cases.
#include "ui/room/videoPanelLayout.h"

#include <QRegion>
#include <gtest/gtest.h>

using namespace videolayout;

namespace {

struct GridCase {
    const char* name;
    int width;
    int height;
    int count;
    int large;
    QVector<QRect> expected;
};

class GridTable : public ::testing::TestWithParam<GridCase> { };

TEST_P(GridTable, PlacesEveryTile)
{
    const GridCase& c = GetParam();
    EXPECT_EQ(gridLayout(0, 0, c.width, c.height, c.count, c.large), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(VideoPanelLayout, GridTable,
    ::testing::Values(GridCase { "three in 1000x600", 1000, 600, 3, -1,
                          { QRect(1, 1, 398, 299), QRect(400, 1, 398, 299), QRect(1, 301, 398, 299) } },
        GridCase { "two in 1000x600", 1000, 600, 2, -1, { QRect(1, 114, 498, 373), QRect(500, 114, 498, 373) } },
        GridCase { "four in 640x480", 640, 480, 4, -1,
            { QRect(1, 1, 318, 239), QRect(320, 1, 318, 239), QRect(1, 241, 318, 239), QRect(320, 241, 318, 239) } },
        // Alone: as high as the panel less one pixel, 4:3, centred both ways.
        GridCase { "one in a wide panel", 1000, 600, 1, 0, { QRect(101, 0, 798, 599) } },
        // Alone in a tall panel: as wide as the panel less two pixels.
        GridCase { "one in a tall panel", 400, 900, 1, 0, { QRect(1, 301, 398, 298) } },
        // Speaker: the large tile on top, the others below it in 40 % of the height.
        GridCase { "speaker of three in 1000x600", 1000, 600, 3, 1,
            { QRect(1, 361, 318, 239), QRect(261, 1, 478, 359), QRect(320, 361, 318, 239) } }),
    [](const ::testing::TestParamInfo<GridCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(VideoPanelLayout, TwoTilesAreNeverStackedTwoRowsHighInAPanelWiderThanHalfItsHeight)
{
    // 600 x 700: two rows would give 465 x 349 tiles; the row search goes from one row straight to three.
    const TileSize two = searchTileSize(598, 700, 2);
    EXPECT_EQ(QSize(two.width, two.height), QSize(309, 232));
    // At least twice as high as wide, two rows are allowed and win.
    const TileSize tall = searchTileSize(598, 1300, 2);
    EXPECT_EQ(QSize(tall.width, tall.height), QSize(597, 447));
    // The same count in a wide panel lies side by side.
    const QVector<QRect> wide = gridLayout(0, 0, 1000, 600, 2, -1);
    EXPECT_EQ(wide[0].y(), wide[1].y());
}

TEST(VideoPanelLayout, TileSizeSearchTakesTheLargestThatFits)
{
    const TileSize three = searchTileSize(998, 600, 3);
    EXPECT_TRUE(three.fits);
    EXPECT_EQ(QSize(three.width, three.height), QSize(398, 299));
    EXPECT_EQ(three.usedHeight, 600);
    // No candidate fits: the smallest examined is what comes out, with no used height.
    const TileSize none = searchTileSize(170, 130, 40);
    EXPECT_FALSE(none.fits);
    EXPECT_EQ(QSize(none.width, none.height), QSize(84, 63));
    EXPECT_EQ(none.usedHeight, 0);
    // No candidate at all: the tiles keep their places.
    const TileSize empty = searchTileSize(60, 40, 2);
    EXPECT_EQ(QSize(empty.width, empty.height), QSize(-1, -1));
    EXPECT_TRUE(gridLayout(0, 0, 62, 40, 2, -1)[0].isNull());
}

TEST(VideoPanelLayout, EqualAreasComeInOneFixedOrder)
{
    // Many candidates of one area among others: they keep the order they were collected in, run after
    // run (an unstable sort may swap them).
    QVector<QSize> input;
    for (int i = 0; i < 40; ++i) {
        input.append(QSize(12, 10));
        input.append(QSize(10 + i % 3, 1));
        input.append(QSize(8, 15));
        input.append(QSize(15, 8));
        input.append(QSize(24, 5));
        input.append(QSize(40, 3));
    }
    QVector<QSize> sorted = input;
    sortByArea(sorted);
    QVector<QSize> ties;
    for (const QSize& s : input)
        if (s.width() * s.height() == 120)
            ties.append(s);
    EXPECT_EQ(sorted.mid(0, ties.size()), ties);
    for (int i = 1; i < sorted.size(); ++i)
        EXPECT_GE(sorted[i - 1].width() * sorted[i - 1].height(), sorted[i].width() * sorted[i].height());
}

TEST(VideoPanelLayout, OverStageTileSizes)
{
    EXPECT_EQ(overStageTileSize(1000, 1), QSize(240, 180));
    EXPECT_EQ(overStageTileSize(1000, 2), QSize(240, 180));
    EXPECT_EQ(overStageTileSize(1000, 5), QSize(200, 150));
    EXPECT_EQ(overStageTileSize(1000, 12), QSize(100, 75));
}

TEST(VideoPanelLayout, OverStageFillsTheBottomBandRightToLeftWithOnePixelGaps)
{
    const QVector<QRect> places = overStageLayout(0, 30, 1000, 570, 3);
    ASSERT_EQ(places.size(), 3);
    // The last tile is placed first, at the bottom right.
    EXPECT_EQ(places[2], QRect(1001 - 240, 599 - 180, 240, 180));
    EXPECT_EQ(places[1].right() + 2, places[2].left());
    EXPECT_EQ(places[0].right() + 2, places[1].left());
    for (const QRect& r : places)
        EXPECT_EQ(r.top(), places[2].top());
    // More tiles than fit in one band go to the band above; within a band only a tile pushed against
    // the left edge (its place clamped to 0) may overlap its neighbour, as the arithmetic has it.
    const QVector<QRect> many = overStageLayout(0, 30, 1000, 570, 20);
    EXPECT_EQ(many[19], QRect(901, 599 - 75, 100, 75));
    EXPECT_LT(many[0].top(), many[19].top());
    for (int i = 0; i < many.size(); ++i)
        for (int j = i + 1; j < many.size(); ++j)
            if (many[i].intersects(many[j])) {
                EXPECT_TRUE(many[i].x() == 0 || many[j].x() == 0) << i << " " << j;
            }
    for (const QRect& r : many)
        EXPECT_TRUE(QRect(0, 30, 1002, 570).contains(r)) << r.x() << "," << r.y();
}

TEST(VideoPanelLayout, PicInPicHostKeepsTwoPixelMargins)
{
    EXPECT_EQ(picInPicHostRect(0, 0, 640, 480), QRect(2, (480 - 477) / 2, 636, 477));
    // Wider than 4:3: the height sets the size and the tile is centred across.
    EXPECT_EQ(picInPicHostRect(0, 0, 1000, 400), QRect((1000 - 526) / 2, 2, 526, 396));
}

} // namespace
