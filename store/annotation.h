#pragma once
// The base record of every mark drawn on a whiteboard or a media tile, with the geometry that
// selecting, moving and resizing need.
#include "base/guid.h"

#include <QPoint>
#include <QString>
#include <QVector>
#include <cstdint>

class Annotation {
public:
    // What handleAt reports: an edge, a corner, or no handle.
    enum Handle {
        HandleLeft = 0,
        HandleTop = 1,
        HandleRight = 2,
        HandleBottom = 3,
        HandleTopLeft = 4,
        HandleTopRight = 5,
        HandleBottomLeft = 6,
        HandleBottomRight = 7,
        HandleNone = 8,
    };
    enum Kind {
        KindNone = 0,
        KindPencil = 1,
        KindHighlighter = 2,
        KindLine = 3,
        KindOval = 4,
        KindRectangle = 5,
        KindText = 6,
        KindFilledOval = 7,
        KindFilledRectangle = 8,
        KindImage = 9,
        KindCalligraphy = 10,
        KindAnalysisBox = 11,
    };

    // Drawing units around the bounding box that still count as near an edge.
    static constexpr int kHandleTolerance = 10;
    static constexpr int kHitTolerance = 10;
    // Text boxes are hard to hit on their thin frame, so they get more room.
    static constexpr int kTextHitTolerance = 15;
    // A text's point size as the text tool bar's steps of 2 can set it (growing below 50, shrinking
    // above 6), and the size of a new text.
    static constexpr double kSmallestFontSize = 5.0;
    static constexpr double kLargestFontSize = 51.0;
    static constexpr double kDefaultFontSize = 18.0;
    // A received point size within that range: one outside is clamped, one that is no size (not a
    // number, 0 or less) is the default.
    static double receivedFontSize(double size);

    Annotation() = default;
    Annotation(const Annotation&) = default;
    Annotation& operator=(const Annotation&) = default;
    virtual ~Annotation();

    // The resize handle under (x, y), one of Handle.
    virtual int handleAt(int x, int y) const;
    virtual bool contains(int x, int y) const;

    // Smallest and largest x and y over the points; all 0 without points.
    void boundingBox(int& left, int& top, int& right, int& bottom) const;
    void moveBy(int dx, int dy);

    Guid id;
    Guid dataId;
    int32_t kind = KindNone;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;
    QVector<QPoint> points;
    QString text;
    QString extraText;
    QString fontFamily = QStringLiteral("Calibri");
    QString fontWeight = QStringLiteral("Normal");
    QString fontStyle = QStringLiteral("Normal");
    double rotation = 0.0;
    double scale = 1.0;
    double baseScale = 1.0;
    double zoom = 1.0;
    double fontSize = kDefaultFontSize;
    uint8_t background = 1;
    uint32_t dataSize = 0;
};
