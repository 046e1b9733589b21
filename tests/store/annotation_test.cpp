/*
 * Checks the hit testing and geometry of an annotation: which resize handle a point falls on,
 * whether a point counts as inside, and how the bounding box follows the points. Most cases use
 * one box from (100, 100) to (200, 150), so the expected results can be worked out from distances
 * to its edges.
 */
#include "store/annotation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

Annotation boxAnnotation(int kind)
{
    Annotation a;
    a.kind = kind;
    a.points = { QPoint(100, 100), QPoint(200, 150) };
    return a;
}

} // namespace

TEST(AnnotationTest, HandleTableAroundTheBox)
{
    struct HandleCase {
        int x, y, expected;
    };
    // The cases pin a reach of 10 around the edges, both ends included: x = 210 still hits a
    // handle and 211 does not. Near two edges the corner wins, and the middle, 25 from top and
    // bottom, hits nothing.
    const std::vector<HandleCase> cases = {
        { 95, 105, Annotation::HandleTopLeft },
        { 150, 98, Annotation::HandleTop },
        { 205, 148, Annotation::HandleBottomRight },
        { 150, 125, Annotation::HandleNone },
        { 80, 125, Annotation::HandleNone },
        { 95, 125, Annotation::HandleLeft },
        { 195, 95, Annotation::HandleTopRight },
        { 205, 125, Annotation::HandleRight },
        { 100, 155, Annotation::HandleBottomLeft },
        { 150, 145, Annotation::HandleBottom },
        { 211, 125, Annotation::HandleNone },
        { 150, 161, Annotation::HandleNone },
        { 150, 89, Annotation::HandleNone },
        { 90, 90, Annotation::HandleTopLeft },
        { 210, 160, Annotation::HandleBottomRight },
    };
    const Annotation a = boxAnnotation(Annotation::KindRectangle);
    for (const HandleCase& c : cases)
        EXPECT_EQ(a.handleAt(c.x, c.y), c.expected) << "(" << c.x << ", " << c.y << ")";
}

TEST(AnnotationTest, TextBoxesAreEasierToHit)
{
    const Annotation text = boxAnnotation(Annotation::KindText);
    const Annotation pencil = boxAnnotation(Annotation::KindPencil);
    // A text box reaches 15 beyond its edges, a pencil stroke 10. At x = 88, 12 left of the box,
    // only the text is hit; 215 is its last column on the right.
    EXPECT_TRUE(text.contains(88, 125));
    EXPECT_FALSE(pencil.contains(88, 125));
    EXPECT_TRUE(text.contains(215, 165));
    EXPECT_FALSE(text.contains(216, 125));
    EXPECT_TRUE(pencil.contains(90, 90));
    EXPECT_FALSE(pencil.contains(211, 125));
    // The handle tolerance is the same for every kind.
    EXPECT_EQ(text.handleAt(88, 125), Annotation::HandleNone);
}

TEST(AnnotationTest, EmptyAnnotationSitsAtTheOrigin)
{
    Annotation a;
    // Starting from 1 shows that the zeros below were really written.
    int l = 1, t = 1, r = 1, b = 1;
    a.boundingBox(l, t, r, b);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(a.contains(5, 5));
    // With no points the four corners coincide at (0, 0), and (5, 5) is within reach of them all;
    // the top left one is expected to win.
    EXPECT_EQ(a.handleAt(5, 5), Annotation::HandleTopLeft);
}

TEST(AnnotationTest, BoundingBoxAndMove)
{
    Annotation a;
    // Each side of the box comes from a different point or axis, with negative values, so a box
    // that started from 0 or from the first point alone would fail.
    a.points = { QPoint(100, 100), QPoint(-5, 300), QPoint(40, -20) };
    int l, t, r, b;
    a.boundingBox(l, t, r, b);
    EXPECT_EQ(l, -5);
    EXPECT_EQ(t, -20);
    EXPECT_EQ(r, 100);
    EXPECT_EQ(b, 300);

    a.moveBy(-10, 20);
    EXPECT_EQ(a.points[0], QPoint(90, 120));
    EXPECT_EQ(a.points[1], QPoint(-15, 320));
    EXPECT_EQ(a.points[2], QPoint(30, 0));

    // Copies own their points.
    Annotation copy = a;
    copy.moveBy(1, 1);
    EXPECT_EQ(a.points[0], QPoint(90, 120));
    EXPECT_EQ(copy.points[0], QPoint(91, 121));
}
