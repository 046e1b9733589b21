#pragma once
// The drawing surface inside a media tile: paints the tile's picture scaled to the tile or at actual
// size, the name box, other participants' pointers, the talking mark and the busy image, keeps the
// displayed picture's geometry that remote input is mapped with, runs the magnifier, and hands the
// tile's mouse and key input to it. GUI thread only.
#include <QColorDialog>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <cstdint>

class MediaWidget;
class MyAnnotation;

class QLabel;
class QPainter;
class QTextEdit;
class WBTextToolBar;

// Raised while the room window renders its video panel into a local recording frame: surfaces then
// restore their on-screen geometry after painting.
extern bool gRenderingRecordingFrame;

// The text cut so that its advance in the font plus 20 is below width; "..." follows a cut text.
// A width too small for any character gives "...".
QString elideToWidth(const QString& text, int width, const QFont& font);

class MediaSurface : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBusyStepDegrees = 15;
    static constexpr int kBusyIntervalMs = 50;
    static constexpr int kPresenceIntervalMs = 800;
    static constexpr int kEmptySide = 170;
    static constexpr int kPictureMargin = 10;
    static constexpr int kMinPaintHeight = 100;
    static constexpr int kMagnifierWidth = 300;
    static constexpr int kMagnifierHeight = 200;
    static constexpr int kLensWidth = 150;
    static constexpr int kLensHeight = 100;

    // Pointer types of other participants.
    enum PointerType { PointerDot = 1, PointerArrow = 2, PointerPicture = 3 };

    explicit MediaSurface(MediaWidget* tile);
    ~MediaSurface() override;

    void setPixmap(const QPixmap& pixmap);
    // The picture is kept as handed in (a decoded frame is not copied) and drawn from it.
    void setImage(const QImage& image);
    const QImage& picture() const { return m_picture; }
    QPixmap pixmap() const { return QPixmap::fromImage(m_picture); }
    bool hasPicture() const { return !m_picture.isNull(); }
    void startWaiting();
    bool isBusy() const { return m_busy; }
    double busyAngle() const { return m_busyAngle; }
    void fitSizeToPicture();
    void toggleZoom() { m_magnifierOn = !m_magnifierOn; }
    bool magnifierOn() const { return m_magnifierOn; }
    QLabel* magnifier() const { return m_magnifier; }
    void setFitToPage(bool fit) { m_fitToPage = fit; }
    bool fitToPage() const { return m_fitToPage; }
    void setTransformationMode(Qt::TransformationMode mode) { m_mode = mode; }
    Qt::TransformationMode transformationMode() const { return m_mode; }
    void setPointerType(int type) { m_pointerType = type; }
    int pointerType() const { return m_pointerType; }
    bool mouseInside() const { return m_mouseInside; }
    bool leftButtonHeld() const { return m_leftHeld; }
    void endPressedButton() { m_leftHeld = false; }

    // Other participants' pointers, keyed by user id.
    bool hasUserPointer(uint64_t userId) const;
    void addUserPointer(uint64_t userId, const QString& name, const QPixmap& picture, int x, int y, int type);
    void updateUserPointer(uint64_t userId, int x, int y, int type);
    void removeUserPointer(uint64_t userId);
    int userPointerCount() const { return m_pointers.size(); }
    // The user's pointer as shown: its name, picture, position and kind; false when the tile has none.
    bool userPointerOf(uint64_t userId, QString* name, QPixmap* picture, QPoint* at, int* type) const;

    // The displayed picture's geometry of the last paint.
    int offsetX() const { return m_offsetX; }
    int offsetY() const { return m_offsetY; }
    int displayedWidth() const { return m_displayedWidth; }
    int displayedHeight() const { return m_displayedHeight; }
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    QSize actualDisplayedSize() const { return m_actualSize; }
    // The tile's first layout sets these before any paint.
    void setDisplayedGeometry(int width, int height, float scaleX, float scaleY);

    // Coordinate maps of annotations and remote input.
    static QPoint permilleToWidget(QPoint point, int offsetX, int offsetY, int width, int height);
    QPoint widgetToPermille(QPoint point) const;
    QPoint pictureToWidget(QPoint point) const;
    QPoint lastMousePosition() const { return m_lastMouse; }

    MediaWidget* tile() const { return m_tile; }

    // ---- Text annotations ----
    static constexpr int kToolBarAbove = 42;
    static constexpr int kFontStep = 2;
    static constexpr double kLargestFontToGrow = 50;
    static constexpr double kSmallestFontToShrink = 6;
    static constexpr double kSmallestShownFont = 2;
    void createTextEditor(MyAnnotation* annotation);
    void applyTextFont(MyAnnotation* annotation);
    void placeTextEditor(MyAnnotation* annotation);
    void updateTextExtent(MyAnnotation* annotation);
    // The size an editor needs for its text.
    static QSize textDocumentSize(QTextEdit* editor);
    WBTextToolBar* textToolBar() const { return m_textToolBar; }
    QColorDialog* colorDialog() const { return m_colorDialog; }

public slots:
    void onFontBigger();
    void onFontSmaller();
    void onChangeColor();
    void onColorDialogFinished(int result);
    void onDeleteText();
    void moveZoomWindow(const QPixmap& pixmap, bool stretched, QPainter& painter);
    void onMouseTimer();
    void onWaitTimer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    struct UserPointer {
        uint64_t userId = 0;
        QString name;
        QPixmap picture;
        int x = -1;
        int y = -1;
        int type = PointerArrow;
    };

    void takePicture(const QImage& picture);
    void paintPicture(QPainter& painter);
    void paintNameBox(QPainter& painter);
    void paintOverlays(QPainter& painter);
    void paintUserPointers(QPainter& painter);
    void setToolCursor();
    // Desktop-sharing tiles take input only on the shown picture; false drops the event.
    bool withinShareBound(QPoint p) const;
    void queueKey(QKeyEvent* event, bool pressed);

    MediaWidget* m_tile;
    QImage m_picture;
    QSize m_lastSize;
    // Where the last paint drew the picture, on a surface of what size: a new picture of the same size
    // repaints only that rectangle.
    QRect m_paintedPicture;
    QSize m_paintedSurface;
    QSize m_paintedTile;
    Qt::TransformationMode m_mode = Qt::SmoothTransformation;
    int m_offsetX = 0;
    int m_offsetY = 0;
    int m_displayedWidth = 0;
    int m_displayedHeight = 0;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    QSize m_actualSize;
    bool m_fitToPage = false;
    bool m_mouseInside = false;
    bool m_busy = false;
    bool m_leftHeld = false;
    bool m_magnifierOn = false;
    double m_busyAngle = 0;
    int m_pointerType = 0;
    QPixmap m_busyImage;
    QPixmap m_arrowImage;
    QPixmap m_talkingImage;
    QPixmap m_cameraImage;
    QVector<UserPointer> m_pointers;
    QLabel* m_magnifier = nullptr;
    QTimer m_busyTimer;
    QTimer m_presenceTimer;
    QPoint m_lastMouse;
    WBTextToolBar* m_textToolBar = nullptr;
    QPointer<QColorDialog> m_colorDialog;
};
