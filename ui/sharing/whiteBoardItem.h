#pragma once
// One annotation of a whiteboard as a scene item: strokes, lines, shapes, images and texts, and the
// pointers of other participants. Texts use the scene's own text editing. The item reports its own
// changes to the board, which stores them in the room. GUI thread only.
#include "store/annotation.h"

#include <QColor>
#include <QGraphicsTextItem>
#include <QPixmap>
#include <QTimer>
#include <QVector>
#include <memory>

class WhiteBoard;

// How a remote participant's pointer is drawn.
enum class PointerStyle { RedDot = 1, Arrow = 2, ArrowWithPicture = 3 };

// A board holds thousands of strokes that are only drawn: what an item needs only while a person edits it
// (the text document of a text, the timers of live updates, text and zoom) is made when first needed.
class WhiteBoardItem : public QGraphicsTextItem {
    Q_OBJECT
public:
    static constexpr int kUsersTimerMs = 500;
    static constexpr int kTextTimerMs = 600;
    static constexpr int kZoomTimerMs = 5000;
    // No resize handle.
    static constexpr int kNoHandle = 8;

    explicit WhiteBoardItem(WhiteBoard* board);
    ~WhiteBoardItem() override;

    Annotation& annotation() { return m_annotation; }
    const Annotation& annotation() const { return m_annotation; }
    // Applies the annotation to the item: flags, colour, text, font and geometry.
    void refresh();
    // The item rectangle from the points; apply also sets position, rotation and scale.
    void updateGeometry(bool apply);
    void setEditing(bool on);
    bool isEditing() const { return m_editing; }
    // now: stored at once with saving; otherwise one live update within 500 ms, without saving.
    void announceChange(bool now);
    void stopTimers();

    bool hintShown() const { return m_hint; }
    const QColor& displayColour() const { return m_colour; }
    QRectF itemRect() const { return QRectF(m_x, m_y, m_w, m_h); }
    const QPixmap& picture() const { return m_picture; }
    void setPicture(const QPixmap& picture) { m_picture = picture; }
    bool usersTimerArmed() const { return m_usersArmed; }
    QTimer& usersTimer() { return timers().users; }
    QTimer& textTimer() { return timers().text; }
    bool textTimerArmed() const { return m_textArmed; }
    // Whether the timers or the text document have been made.
    bool hasTimers() const { return m_timers != nullptr; }
    bool hasTextDocument() const { return m_textMade; }
    // Text interaction as the text item's own setting gives it, without making a document for an item
    // that shows no text.
    void setTextInteraction(Qt::TextInteractionFlags flags);

    // Pointer items: a remote participant's pointer, never stored.
    void makePointer(uint64_t userId, const QString& name, const QPixmap& picture);
    bool isPointer() const { return m_isPointer; }
    uint64_t pointerUser() const { return m_userId; }
    const QString& pointerName() const { return m_userName; }
    int pointerStyle() const { return m_pointerStyle; }
    void setPointerStyle(int style) { m_pointerStyle = style; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void paintPointer(QPainter* painter);

public slots:
    void onUpdateUsersTimer();
    void onUpdateTextTimer();
    void onUpdateZoomTimer();

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class WhiteBoard;
    struct Timers {
        QTimer users;
        QTimer text;
        QTimer zoom;
    };
    Timers& timers();
    // The text document, with the two blanks an item starts with.
    void makeText();
    void refreshText();
    void showHint();
    void setMovable(bool on);
    // The text item's mouse handling once it has a document; the plain item's before (the text item's
    // own treats an item without text interaction so, but needs the document to find that out).
    void baseMousePress(QGraphicsSceneMouseEvent* event);
    void baseMouseMove(QGraphicsSceneMouseEvent* event);
    void baseMouseRelease(QGraphicsSceneMouseEvent* event);

    WhiteBoard* m_board;
    Annotation m_annotation;
    QColor m_colour;
    double m_x = 0.0;
    double m_y = 0.0;
    double m_w = 100.0;
    double m_h = 100.0;
    int m_intWidth = 100;
    int m_intHeight = 100;
    QRectF m_local { 0, 0, 99, 99 };
    QPixmap m_picture;
    int m_handle = kNoHandle;
    QPointF m_centre;
    QVector<QPoint> m_savedPoints;
    bool m_hint = true;
    bool m_geometryKnown = false;
    bool m_pressed = false;
    bool m_editing = false;
    bool m_usersArmed = false;
    bool m_textArmed = false;
    bool m_zoomArmed = false;
    // Set while the item places itself, so that its own moves are not taken for a drag.
    bool m_placing = false;
    bool m_isPointer = false;
    uint64_t m_userId = 0;
    QString m_userName;
    QPixmap m_userPicture;
    int m_pointerStyle = 0;
    bool m_textMade = false;
    std::unique_ptr<Timers> m_timers;
    // The board's bookkeeping while the item is in its scene: its place in the board's list (-1 outside)
    // and the order it came in, which breaks ties of equal stacking values as the scene does.
    int m_slot = -1;
    quint64 m_arrival = 0;

    // ---- Moving, resizing, zoom and gestures (whiteBoardItemInput.cpp) ----
public:
    static constexpr double kZoomInFactor = 1.15;
    static constexpr double kZoomOutFactor = 0.85;
    // A text is never zoomed beyond these shown scales; a pinch never beyond its own limits.
    static constexpr double kTextZoomMax = 10.0;
    static constexpr double kTextZoomMin = 0.05;
    static constexpr double kPinchZoomMax = 15.0;
    static constexpr double kPinchZoomMin = 0.05;

    // The handle under a point in item coordinates: an Annotation::Handle value.
    int handleAt(double x, double y) const;
    int handle() const { return m_handle; }
    bool isPressed() const { return m_pressed; }
    // A drag by a handle, in scene units from the press.
    void resizeBy(double dx, double dy);
    void resizeUniform(double dx, double dy);
    // The saved points scaled about the item centre.
    void scalePoints(double factor);
    void zoomIn();
    void zoomOut();
    void zoomText(bool in);
    QTimer& zoomTimer() { return timers().zoom; }
    bool zoomTimerArmed() const { return m_zoomArmed; }
    // A pinch as the scene's gesture reports it.
    void pinch(bool rotationChanged, double rotationAngle, double lastRotationAngle, bool scaleChanged,
        double totalScaleFactor, bool finished);
    void panBy(const QPointF& delta);
    // The colour of the item and its annotation; a text showing its hint keeps the hint's gray.
    void recolour(const QColor& colour);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    bool sceneEvent(QEvent* event) override;

private:
    bool canHandleInput() const;
    void foldZoom();
    void saveBox();

    // The saved bounding box of the press: left, top, width and height in per-mille, at least 1 wide.
    int m_savedLeft = 0;
    int m_savedTop = 0;
    int m_savedWidth = 1;
    int m_savedHeight = 1;
    QPointF m_pressPos;
    // Something was moved or resized since the press.
    bool m_changed = false;
};
