#include "ui/foundation/audioGraph.h"

#include <gtest/gtest.h>

#include <QImage>

#include <climits>

namespace {

TEST(AudioGraph, SamplesSweepLeftToRightAndRestartWhenFull)
{
    AudioGraph graph(nullptr, Qt::black);
    graph.resize(400, 100);
    graph.show(); // a hidden widget gets its resize event only when shown
    for (int i = 0; i < AudioGraph::kCapacity; ++i)
        graph.addSample(unsigned(i % 10));
    EXPECT_EQ(graph.count(), 200);
    EXPECT_EQ(graph.point(199), QPoint(199 * 400 / 200, 100 - (9 * 100) / 9));
    EXPECT_EQ(graph.point(3), QPoint(6, 100 - (3 * 100) / 9));

    // The 201st sample clears the graph and starts a new sweep at x = 0.
    graph.addSample(4);
    EXPECT_EQ(graph.count(), 1);
    EXPECT_EQ(graph.point(0), QPoint(0, 100 - 400 / 9));
    EXPECT_EQ(graph.point(1).y(), 100);
    EXPECT_EQ(graph.point(199).y(), 100);
}

TEST(AudioGraph, LevelsAboveTheScaleDrawAtTheTop)
{
    AudioGraph graph(nullptr, Qt::black);
    graph.resize(200, 100);
    graph.show();
    graph.setMaxLevel(3000);
    const struct {
        unsigned level;
        int y;
    } cases[] = { { 0, 100 }, { 1500, 50 }, { 3000, 0 }, { 3001, 0 }, { 90000, 0 }, { UINT_MAX, 0 } };
    for (const auto& c : cases) {
        graph.reset();
        graph.addSample(c.level);
        EXPECT_EQ(graph.point(0).y(), c.y) << c.level;
    }
    // A scale of zero does not divide by zero.
    graph.setMaxLevel(0);
    graph.addSample(5);
    EXPECT_EQ(graph.point(1).y(), 0);
}

TEST(AudioGraph, ResizeFlattensButKeepsThePosition)
{
    AudioGraph graph(nullptr, Qt::black);
    graph.resize(200, 100);
    graph.show();
    for (int i = 0; i < 50; ++i)
        graph.addSample(9);
    graph.resize(100, 40);
    EXPECT_EQ(graph.count(), 50);
    for (int i = 0; i < AudioGraph::kCapacity; ++i)
        ASSERT_EQ(graph.point(i), QPoint(i * 100 / 200, 40)) << i;
    graph.addSample(9);
    EXPECT_EQ(graph.point(50), QPoint(25, 0));
    EXPECT_EQ(graph.positionLineX(), 51 * 100 / 200);
}

TEST(AudioGraph, PositionLineOnlyPastTheFirstPixels)
{
    AudioGraph graph(nullptr, QColor(10, 20, 30));
    graph.resize(200, 60);
    graph.show();
    EXPECT_EQ(graph.positionLineX(), -1);
    graph.addSample(9);
    EXPECT_EQ(graph.positionLineX(), -1); // x = 1
    graph.addSample(9);
    EXPECT_EQ(graph.positionLineX(), 2);

    // Painted: background colour in a corner above the curve, the white line at x = 2 near the top.
    for (int i = 0; i < 20; ++i)
        graph.addSample(0);
    const QImage image = graph.grab().toImage();
    EXPECT_EQ(image.pixelColor(150, 5), QColor(10, 20, 30));
    EXPECT_EQ(image.pixelColor(graph.positionLineX(), 2), QColor(Qt::white));

    AudioGraph tiny(nullptr, Qt::black);
    tiny.resize(1, 10);
    tiny.show();
    tiny.addSample(5);
    tiny.addSample(5);
    EXPECT_EQ(tiny.positionLineX(), -1);
}

} // namespace
