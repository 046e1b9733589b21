#include "ui/sharing/mediaSurface.h"

#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/sharing/annotationPainter.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/myAnnotation.h"
#include "ui/sharing/wbEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDesktopWidget>
#include <QFontMetrics>
#include <QGesture>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

bool gRenderingRecordingFrame = false;

QString elideToWidth(const QString& text, int width, const QFont& font)
{
    const QFontMetrics fm(font);
    auto fits = [&](int n) { return fm.horizontalAdvance(text.left(n)) + 20 < width; };
    if (text.isEmpty() || fits(text.size()))
        return text;
    // The longest prefix that fits: advances grow with the prefix, so a binary search finds it.
    int low = 0; // fits, or empty
    int high = text.size(); // does not fit
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid;
    }
    return text.left(low) + QStringLiteral("...");
}

namespace {

int roundHalfAway(double v)
{
    return int(std::lround(v));
}

} // namespace

MediaSurface::MediaSurface(MediaWidget* tile)
    : QWidget(tile)
    , m_tile(tile)
    , m_busyImage(themeImagePath(1))
    , m_arrowImage(QStringLiteral(":sharedWidgets/arrow_cursor.png"))
    , m_talkingImage(QStringLiteral(":sharedWidgets/talking_indicator.png"))
    , m_cameraImage(QStringLiteral(":/sharedWidgets/images/camera_gray.png"))
{
    installEventFilter(this);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    grabGesture(Qt::PanGesture);
    grabGesture(Qt::PinchGesture);
    grabGesture(Qt::SwipeGesture);

    m_magnifier = new QLabel(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_magnifier->resize(kMagnifierWidth, kMagnifierHeight);
    m_magnifier->move(20, 20);
    m_magnifier->hide();

    m_busyTimer.setInterval(kBusyIntervalMs);
    connect(&m_busyTimer, &QTimer::timeout, this, &MediaSurface::onWaitTimer);
    m_presenceTimer.setInterval(kPresenceIntervalMs);
    connect(&m_presenceTimer, &QTimer::timeout, this, &MediaSurface::onMouseTimer);
    m_presenceTimer.start();

    m_textToolBar = new WBTextToolBar(this);
    connect(m_textToolBar->biggerButton(), &QPushButton::clicked, this, &MediaSurface::onFontBigger);
    connect(m_textToolBar->smallerButton(), &QPushButton::clicked, this, &MediaSurface::onFontSmaller);
    connect(m_textToolBar->colourButton(), &QPushButton::clicked, this, &MediaSurface::onChangeColor);
    connect(m_textToolBar->deleteButton(), &QPushButton::clicked, this, &MediaSurface::onDeleteText);
}

MediaSurface::~MediaSurface()
{
    m_presenceTimer.stop();
    m_busyTimer.stop();
    m_magnifier->hide();
    m_magnifier->deleteLater();
    if (m_colorDialog) {
        m_colorDialog->hide();
        delete m_colorDialog;
    }
}

void MediaSurface::setPixmap(const QPixmap& pixmap)
{
    takePicture(pixmap.toImage());
}

void MediaSurface::setImage(const QImage& image)
{
    takePicture(image);
}

void MediaSurface::takePicture(const QImage& picture)
{
    m_picture = picture;
    const bool wasBusy = m_busy;
    if (m_busy) {
        m_busy = false;
        m_busyTimer.stop();
    }
    if (m_picture.size() == m_lastSize) {
        // The next frame of a running picture changes its pixels alone: the rest of the surface (the
        // background around it) stays as it was painted.
        if (!wasBusy && !m_picture.isNull() && size() == m_paintedSurface && m_tile->size() == m_paintedTile
            && !m_paintedPicture.isEmpty())
            update(m_paintedPicture);
        else
            update();
        return;
    }
    fitSizeToPicture();
    update();
    m_lastSize = m_picture.size();
}

void MediaSurface::startWaiting()
{
    m_busy = true;
    m_busyTimer.start(kBusyIntervalMs);
}

void MediaSurface::onWaitTimer()
{
    m_busyAngle += kBusyStepDegrees;
    if (m_busyAngle > 360)
        m_busyAngle = kBusyStepDegrees;
    update();
}

void MediaSurface::fitSizeToPicture()
{
    const bool share = m_tile->streamType() == StreamDesktop;
    if (m_picture.isNull()) {
        if (share)
            m_actualSize = QSize(kEmptySide, kEmptySide);
        resize(kEmptySide, kEmptySide);
        return;
    }
    QSize wanted = m_picture.size();
    if (share)
        m_actualSize = wanted;
    if (m_tile->pictureMargin())
        wanted += QSize(kPictureMargin, kPictureMargin);
    if (size() != wanted)
        resize(wanted);
}

void MediaSurface::setDisplayedGeometry(int width, int height, float scaleX, float scaleY)
{
    m_displayedWidth = width;
    m_displayedHeight = height;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
}

// ---- Pointers ----

bool MediaSurface::hasUserPointer(uint64_t userId) const
{
    return std::any_of(
        m_pointers.begin(), m_pointers.end(), [userId](const UserPointer& p) { return p.userId == userId; });
}

void MediaSurface::addUserPointer(uint64_t userId, const QString& name, const QPixmap& picture, int x, int y, int type)
{
    m_pointers.append(UserPointer { userId, name, picture, x, y, type });
    // A paused or still picture paints no frame that would show it.
    update();
}

bool MediaSurface::userPointerOf(uint64_t userId, QString* name, QPixmap* picture, QPoint* at, int* type) const
{
    for (const UserPointer& p : m_pointers) {
        if (p.userId != userId)
            continue;
        *name = p.name;
        *picture = p.picture;
        *at = QPoint(p.x, p.y);
        *type = p.type;
        return true;
    }
    return false;
}

void MediaSurface::updateUserPointer(uint64_t userId, int x, int y, int type)
{
    for (UserPointer& p : m_pointers) {
        if (p.userId == userId) {
            p.x = x;
            p.y = y;
            p.type = type;
            update();
            return;
        }
    }
}

void MediaSurface::removeUserPointer(uint64_t userId)
{
    for (int i = 0; i < m_pointers.size(); ++i) {
        if (m_pointers.at(i).userId == userId && m_pointers.at(i).type == PointerPicture) {
            m_pointers.removeAt(i);
            update();
            return;
        }
    }
}

// ---- Coordinate maps ----

QPoint MediaSurface::permilleToWidget(QPoint point, int offsetX, int offsetY, int width, int height)
{
    const float x = float(offsetX) + std::trunc(float(width) * (float(point.x()) / 1000.0f)) + 2.0f;
    const float y = float(offsetY) + std::trunc(float(height) * (float(point.y()) / 1000.0f)) + 2.0f;
    return QPoint(int(x), int(y));
}

QPoint MediaSurface::widgetToPermille(QPoint point) const
{
    if (m_displayedWidth == 0 || m_displayedHeight == 0)
        return QPoint(0, 0);
    const float x = float(point.x() - m_offsetX) / float(m_displayedWidth) * 1000.0f;
    const float y = float(point.y() - m_offsetY) / float(m_displayedHeight) * 1000.0f;
    return QPoint(int(x), int(y));
}

QPoint MediaSurface::pictureToWidget(QPoint point) const
{
    const int x = m_scaleX != 0.0f ? int(float(point.x()) * m_scaleX) : point.x();
    const int y = m_scaleY != 0.0f ? int(float(point.y()) * m_scaleY) : point.y();
    return QPoint(x + m_offsetX, y + m_offsetY);
}

// ---- Painting ----

void MediaSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPicture(painter);
    m_tile->placeInfoButton(mapTo(m_tile, QPoint(m_offsetX + m_displayedWidth - 30, m_offsetY + 5)));
}

void MediaSurface::paintPicture(QPainter& painter)
{
    const int savedOffsetX = m_offsetX;
    const int savedOffsetY = m_offsetY;
    const int savedWidth = m_displayedWidth;
    const int savedHeight = m_displayedHeight;
    const float savedScaleX = m_scaleX;
    const float savedScaleY = m_scaleY;
    const QSize savedActual = m_actualSize;
    m_tile->countPaintedFrame();

    const bool share = m_tile->streamType() == StreamDesktop;
    const int w = m_tile->width();
    // A share window's picture ends where its title strip begins (the strip grows with the scale).
    const int h = m_tile->height() - (share ? m_tile->shareStripHeight() : 0);
    const int paintHeight = std::max(h, int(kMinPaintHeight));

    if (m_picture.isNull())
        painter.fillRect(QRect(0, 0, w, h), Qt::lightGray);
    else if (m_tile->streamType() == StreamCamera)
        painter.fillRect(QRect(0, 0, w, h), QColor(0, 0, 0, 225));

    if (m_busy) {
        painter.setPen(Qt::white);
        painter.setFont(sharedFont18pt());
        // Under the turning image rather than along the bottom edge, where the title row lies.
        painter.drawText(QRect(0, h / 2 + 30, w, 30), Qt::AlignCenter, tr("Downloading..."));
        painter.save();
        painter.translate(w / 2 - 23 + 22.5, h / 2 - 23 + 22.5);
        painter.rotate(m_busyAngle);
        painter.drawPixmap(QPointF(-22.5, -22.5), m_busyImage);
        painter.restore();
        return;
    }

    m_offsetX = 0;
    m_offsetY = 0;
    m_scaleX = 1.0f;
    m_scaleY = 1.0f;
    m_displayedWidth = w;
    m_displayedHeight = paintHeight;

    if (m_picture.isNull()) {
        m_offsetX = (w - m_cameraImage.width()) / 2;
        m_offsetY = (h - m_cameraImage.height()) / 2;
        painter.drawPixmap(m_offsetX, m_offsetY, m_cameraImage);
    } else {
        const QSize pic = m_picture.size();
        const bool fits = w >= pic.width() && h >= pic.height();
        const bool actual = !m_fitToPage && (m_tile->isVideo() || fits);
        if (actual) {
            m_offsetX = (w - pic.width()) / 2;
            m_offsetY = (paintHeight - pic.height()) / 2;
            m_displayedWidth = pic.width();
            m_displayedHeight = pic.height();
            if (share) {
                m_offsetX = 0;
                m_offsetY = 0;
            }
            painter.drawImage(m_offsetX, m_offsetY, m_picture);
            if (m_magnifierOn && m_mouseInside)
                moveZoomWindow(QPixmap::fromImage(m_picture), false, painter);
            else
                m_magnifier->hide();
        } else {
            // The size QImage::scaled gives, at least a pixel each way.
            QSize shown = pic.scaled(QSize(w, paintHeight), Qt::KeepAspectRatio);
            shown = QSize(std::max(shown.width(), 1), std::max(shown.height(), 1));
            m_displayedWidth = shown.width();
            m_displayedHeight = shown.height();
            m_offsetX = (w - m_displayedWidth) / 2;
            m_offsetY = (h - m_displayedHeight) / 2;
            m_scaleX = float(m_displayedWidth) / float(pic.width());
            m_scaleY = float(m_displayedHeight) / float(pic.height());
            if (share)
                m_actualSize = shown;
            const QRect target(m_offsetX, m_offsetY, m_displayedWidth, m_displayedHeight);
            const bool lens = m_magnifierOn && m_mouseInside;
            // Nearest-pixel scaling straight from the picture, through the matrix QImage::scaled draws its
            // copy with: the same pixels from the same places, without a copy of the frame. On a screen of
            // another scale, and for the smooth mode's area averaging, the copy is made.
            if (m_mode == Qt::FastTransformation && painter.device()->devicePixelRatioF() == 1.0 && !lens) {
                painter.save();
                painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
                painter.translate(target.topLeft());
                const QTransform scale
                    = QTransform::fromScale(qreal(shown.width()) / pic.width(), qreal(shown.height()) / pic.height());
                painter.setTransform(QImage::trueMatrix(scale, pic.width(), pic.height()), true);
                painter.drawImage(QPoint(0, 0), m_picture);
                painter.restore();
                m_magnifier->hide();
            } else {
                const QImage scaled = m_picture.scaled(shown, Qt::IgnoreAspectRatio, m_mode);
                painter.drawImage(target.topLeft(), scaled);
                if (lens)
                    moveZoomWindow(QPixmap::fromImage(scaled), true, painter);
                else
                    m_magnifier->hide();
            }
        }
        paintNameBox(painter);
    }

    if (!share)
        paintOverlays(painter);

    if (!gRenderingRecordingFrame) {
        m_paintedPicture = m_picture.isNull() ? QRect()
                                              : QRect(m_offsetX, m_offsetY, m_displayedWidth, m_displayedHeight)
                | QRect(QPoint(m_offsetX + 10, m_offsetY + 10), m_talkingImage.size());
        m_paintedSurface = size();
        m_paintedTile = m_tile->size();
    }

    if (gRenderingRecordingFrame) {
        m_offsetX = savedOffsetX;
        m_offsetY = savedOffsetY;
        m_displayedWidth = savedWidth;
        m_displayedHeight = savedHeight;
        m_scaleX = savedScaleX;
        m_scaleY = savedScaleY;
        m_actualSize = savedActual;
    }
}

void MediaSurface::paintNameBox(QPainter& painter)
{
    if (m_tile->statusTextWidth() <= 0 || !m_tile->showName())
        return;
    const bool paused = m_tile->isPaused();
    QString text = paused ? m_tile->pausedStatusText() : m_tile->statusText();
    const int textWidth = paused ? m_tile->pausedStatusTextWidth() : m_tile->statusTextWidth();
    const QFont font = sharedFont11pt();
    const QFontMetrics fm(font);
    const int boxWidth = std::min(textWidth, m_displayedWidth);
    const QRect box(m_offsetX + (m_displayedWidth - boxWidth) / 2, m_offsetY + m_displayedHeight - fm.height(),
        boxWidth, fm.height());
    painter.fillRect(box, QColor(0, 0, 0, 200));
    if (textWidth >= m_displayedWidth)
        text = elideToWidth(text, m_displayedWidth, font);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void MediaSurface::paintOverlays(QPainter& painter)
{
    painter.save();
    painter.setClipRect(QRect(m_offsetX, m_offsetY, m_displayedWidth, m_displayedHeight));
    for (MyAnnotation* a : m_tile->annotations())
        paintAnnotation(painter, a, m_offsetX, m_offsetY, a == m_tile->selectedAnnotation(), m_scaleX,
            float(m_displayedWidth), float(m_displayedHeight));
    paintAnnotation(painter, m_tile->annotationBeingDrawn(), m_offsetX, m_offsetY, false, m_scaleX,
        float(m_displayedWidth), float(m_displayedHeight));
    if (!m_picture.isNull())
        paintUserPointers(painter);
    painter.restore();
    if (m_tile->isSpeakingNow())
        painter.drawPixmap(m_offsetX + 10, m_offsetY + 10, m_talkingImage);
}

void MediaSurface::paintUserPointers(QPainter& painter)
{
    QFont font(QStringLiteral("Verdana"), 12);
    font.setWeight(63);
    painter.setFont(font);
    for (const UserPointer& p : m_pointers) {
        if (p.x < 0 || p.y < 0)
            continue;
        const QPoint at = pictureToWidget(QPoint(p.x, p.y));
        const int px = at.x();
        const int py = at.y();
        painter.setPen(Qt::red);
        switch (p.type) {
        case PointerPicture:
            painter.setBackgroundMode(Qt::TransparentMode);
            painter.drawText(px + 22, py + 20, p.name);
            if (!p.picture.isNull()) {
                painter.drawPixmap(px + 22, py + 40, p.picture);
                painter.drawRect(
                    QRect(QPoint(px + 20, py + 38), QPoint(px + 21 + p.picture.width(), py + 39 + p.picture.height())));
            }
            painter.drawPixmap(px - 2, py, m_arrowImage);
            break;
        case PointerDot: {
            const QBrush previous = painter.brush();
            painter.setBrush(Qt::red);
            painter.drawEllipse(QRect(px - 10, py - 12, 10, 10));
            painter.setBrush(previous);
            break;
        }
        case PointerArrow:
            painter.drawPixmap(px - 2, py, m_arrowImage);
            break;
        default:
            break;
        }
    }
}

void MediaSurface::moveZoomWindow(const QPixmap& pixmap, bool, QPainter& painter)
{
    if (!m_magnifierOn || !m_mouseInside) {
        m_magnifier->hide();
        return;
    }
    int left = std::max(m_offsetX, m_lastMouse.x() - kLensWidth / 2);
    if (left >= pixmap.width() + m_offsetX - (kLensWidth - 1))
        left = pixmap.width() + m_offsetX - kLensWidth;
    int top = std::max(m_offsetY, m_lastMouse.y() - kLensHeight / 2);
    if (top >= pixmap.height() + m_offsetY - (kLensHeight - 1))
        top = pixmap.height() + m_offsetY - kLensHeight;

    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::white);
    painter.drawRect(QRect(QPoint(left, top), QPoint(left + kLensWidth - 1, top + kLensHeight - 1)));
    painter.setPen(Qt::darkGray);
    painter.drawRect(QRect(QPoint(left - 1, top - 1), QPoint(left + kLensWidth, top + kLensHeight)));
    painter.restore();

    const QPixmap lens = pixmap.copy(left - m_offsetX, top - m_offsetY, kLensWidth, kLensHeight)
                             .scaled(kMagnifierWidth, kMagnifierHeight, Qt::KeepAspectRatio, Qt::FastTransformation);

    QPoint place = mapToGlobal(QPoint(left + kLensWidth, top + kLensHeight));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    const bool tooLow = avail.height() < place.y() + m_magnifier->height();
    const bool tooWide = avail.width() < place.x() + m_magnifier->width();
    if (tooLow) {
        place = tooWide ? mapToGlobal(QPoint(left - m_magnifier->width(), top - m_magnifier->height()))
                        : mapToGlobal(QPoint(left + kLensWidth, top - m_magnifier->height()));
    } else if (tooWide) {
        place = mapToGlobal(QPoint(left - m_magnifier->width(), top + kLensHeight));
    }
    m_magnifier->move(place);
    m_magnifier->setPixmap(lens);
    m_magnifier->show();
}

// ---- Presence ----

void MediaSurface::setToolCursor()
{
    setCursor(m_tile->hasDrawingTool() ? Qt::CrossCursor : Qt::ArrowCursor);
}

void MediaSurface::enterEvent(QEvent*)
{
    if (m_tile->streamType() != StreamDesktop)
        setToolCursor();
    setMouseTracking(true);
    m_mouseInside = true;
}

void MediaSurface::leaveEvent(QEvent*)
{
    setToolCursor();
    setMouseTracking(false);
    m_mouseInside = false;
    m_tile->onSurfaceLeft();
}

bool MediaSurface::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::Leave)
        m_mouseInside = false;
    return QWidget::eventFilter(watched, event);
}

void MediaSurface::onMouseTimer()
{
    const QPoint global = QCursor::pos();
    const QRect mine(mapToGlobal(QPoint(0, 0)), size());
    QWidget* under = QApplication::widgetAt(global);
    if (!mine.contains(global) || (under != this && under != m_tile))
        m_mouseInside = false;
}

bool MediaSurface::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (m_tile->remoteControlActive()) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (event->type() == QEvent::KeyPress)
                keyPressEvent(key);
            else
                keyReleaseEvent(key);
            return true;
        }
        break;
    case QEvent::Gesture:
        // Pan and swipe are accepted and ignored; a pinch acts on the selected annotation.
        if (auto* pinch = static_cast<QPinchGesture*>(static_cast<QGestureEvent*>(event)->gesture(Qt::PinchGesture))) {
            const QPinchGesture::ChangeFlags changed = pinch->changeFlags();
            const double turn = changed & QPinchGesture::RotationAngleChanged
                ? pinch->rotationAngle() - pinch->lastRotationAngle()
                : 0.0;
            const double scale = changed & QPinchGesture::ScaleFactorChanged ? pinch->totalScaleFactor() : 1.0;
            m_tile->pinchSelection(turn, scale, pinch->state() == Qt::GestureFinished);
        }
        event->accept();
        return true;
    default:
        break;
    }
    return QWidget::event(event);
}

// ---- Input capture ----

bool MediaSurface::withinShareBound(QPoint p) const
{
    if (m_tile->streamType() != StreamDesktop)
        return true;
    return p.x() >= m_offsetX && p.x() <= m_offsetX + m_actualSize.width() - 2 && p.y() >= m_offsetY
        && p.y() <= m_offsetY + m_actualSize.height() - 2;
}

namespace {

int buttonKind(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return MediaWidget::kMouseLeft;
    case Qt::RightButton:
        return MediaWidget::kMouseRight;
    case Qt::MiddleButton:
        return MediaWidget::kMouseMiddle;
    default:
        return 0;
    }
}

QPoint roundedPos(const QMouseEvent* event)
{
    return QPoint(roundHalfAway(event->localPos().x()), roundHalfAway(event->localPos().y()));
}

} // namespace

void MediaSurface::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint p = roundedPos(event);
    if (m_tile->streamType() != StreamDesktop)
        setToolCursor();
    else if (!withinShareBound(p))
        return;
    m_leftHeld = event->button() == Qt::LeftButton;
    const Qt::KeyboardModifiers m = event->modifiers();
    m_tile->onSurfaceMouse(buttonKind(event->button()), p.x(), p.y(), true, m & Qt::ControlModifier,
        m & Qt::AltModifier, m & Qt::ShiftModifier);
}

void MediaSurface::mouseReleaseEvent(QMouseEvent* event)
{
    event->ignore();
    const QPoint p = roundedPos(event);
    if (m_tile->streamType() != StreamDesktop)
        setToolCursor();
    else if (!withinShareBound(p))
        return;
    m_leftHeld = false;
    const Qt::KeyboardModifiers m = event->modifiers();
    m_tile->onSurfaceMouse(buttonKind(event->button()), p.x(), p.y(), false, m & Qt::ControlModifier,
        m & Qt::AltModifier, m & Qt::ShiftModifier);
}

void MediaSurface::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_tile->remoteControlActive())
        return;
    const QPoint p = roundedPos(event);
    if (!withinShareBound(p))
        return;
    const Qt::KeyboardModifiers m = event->modifiers();
    const bool ctrl = m & Qt::ControlModifier;
    const bool alt = m & Qt::AltModifier;
    const bool shift = m & Qt::ShiftModifier;
    m_tile->onSurfaceMouse(MediaWidget::kMouseDoubleClick, p.x(), p.y(), true, ctrl, alt, shift);
    m_tile->onSurfaceMouse(MediaWidget::kMouseDoubleClick, p.x(), p.y(), false, ctrl, alt, shift);
}

void MediaSurface::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = roundedPos(event);
    m_lastMouse = p;
    event->accept();
    if (withinShareBound(p)) {
        const Qt::KeyboardModifiers m = event->modifiers();
        m_tile->onSurfaceMouse(MediaWidget::kMouseMove, p.x(), p.y(), m_leftHeld, m & Qt::ControlModifier,
            m & Qt::AltModifier, m & Qt::ShiftModifier);
    }
    m_tile->scheduleRepaint(MediaWidget::kPointerRepaintMs);
}

void MediaSurface::wheelEvent(QWheelEvent* event)
{
    if (m_tile->remoteControlActive()) {
        event->accept();
        const QPoint p(int(event->position().x()), int(event->position().y()));
        if (!withinShareBound(p))
            return;
        const int delta = event->angleDelta().y();
        const Qt::KeyboardModifiers m = event->modifiers();
        m_tile->onSurfaceMouse(MediaWidget::kMouseWheel, delta, delta / 120, true, m & Qt::ControlModifier,
            m & Qt::AltModifier, m & Qt::ShiftModifier);
    }
    event->ignore();
}

void MediaSurface::queueKey(QKeyEvent* event, bool pressed)
{
    const int key = event->key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt)
        return;
    const Qt::KeyboardModifiers m = event->modifiers();
    m_tile->queueKeyRecord(key, pressed, m & Qt::ControlModifier, m & Qt::AltModifier, m & Qt::ShiftModifier);
}

void MediaSurface::keyPressEvent(QKeyEvent* event)
{
    // Keys typed into a text annotation's editor stay there.
    if (m_tile->hasSelection() && m_tile->selectedAnnotation()->editor()
        && m_tile->selectedAnnotation()->editor()->hasFocus())
        return;
    queueKey(event, true);
}

void MediaSurface::keyReleaseEvent(QKeyEvent* event)
{
    queueKey(event, false);
}

// ---- Text annotations ----

void MediaSurface::createTextEditor(MyAnnotation* a)
{
    if (!a || a->points.isEmpty())
        return;
    const QPoint pos = permilleToWidget(a->points.first(), m_offsetX, m_offsetY, m_displayedWidth, m_displayedHeight);
    if (a->fontSize < 1)
        a->fontSize = 16;
    auto* editor = new WBedit(this, a);
    a->setEditor(editor);
    editor->document()->setUndoRedoEnabled(false);
    QFont font = sharedFont11pt();
    font.setPointSizeF(std::max(kSmallestShownFont, double(m_scaleX) * a->fontSize));
    editor->setFont(font);
    QPalette palette = editor->palette();
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        palette.setBrush(group, QPalette::Base, QBrush(Qt::NoBrush));
    const QColor colour(a->red, a->green, a->blue, a->alpha);
    palette.setColor(QPalette::Text, colour);
    editor->setPalette(palette);
    editor->setStyleSheet(QStringLiteral("border: 0px;"));
    editor->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    editor->setTextColor(colour);
    if (!a->text.isEmpty()) {
        editor->setPlainText(a->text);
        QTextCursor all(editor->document());
        all.select(QTextCursor::Document);
        QTextCharFormat format;
        format.setForeground(colour);
        all.mergeCharFormat(format);
    }
    editor->resize(100, 100);
    editor->move(pos);
    editor->show();
    applyTextFont(a);
    editor->document()->setUndoRedoEnabled(true);
    if (m_tile->textPermission())
        m_textToolBar->raise();
}

void MediaSurface::applyTextFont(MyAnnotation* a)
{
    if (gRenderingRecordingFrame || !a || !a->editor())
        return;
    WBedit* editor = a->editor();
    const double size = std::max(kSmallestShownFont, double(m_scaleX) * a->fontSize);
    QTextCursor all(editor->document());
    all.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFontPointSize(size);
    all.mergeCharFormat(format);
    QFont font = editor->font();
    font.setPointSizeF(size);
    editor->setFont(font);
    editor->resize(textDocumentSize(editor));
    updateTextExtent(a);
}

void MediaSurface::placeTextEditor(MyAnnotation* a)
{
    if (!a || a->points.isEmpty() || !a->editor())
        return;
    a->editor()->move(permilleToWidget(a->points.first(), m_offsetX, m_offsetY, m_displayedWidth, m_displayedHeight));
    if (a == m_tile->selectedAnnotation() && m_tile->textPermission()) {
        m_textToolBar->move(a->editor()->x(), a->editor()->y() - kToolBarAbove);
        m_textToolBar->show();
        m_textToolBar->raise();
    }
}

void MediaSurface::updateTextExtent(MyAnnotation* a)
{
    if (!a || a->points.size() < 2 || !a->editor())
        return;
    const WBedit* editor = a->editor();
    a->points[1] = widgetToPermille(editor->pos() + QPoint(editor->width(), editor->height()));
}

QSize MediaSurface::textDocumentSize(QTextEdit* editor)
{
    QTextDocument* doc = editor->document();
    const QFont base = doc->defaultFont();
    int width = 26;
    int height = 16;
    int widest = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        int advance = 0;
        int tallest = 0;
        bool anyFragment = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.text().isEmpty())
                continue;
            anyFragment = true;
            const QFontMetrics fm(fragment.charFormat().font().resolve(base));
            advance += fm.horizontalAdvance(fragment.text());
            tallest = std::max(tallest, fm.height());
            widest = std::max(widest, fm.maxWidth());
        }
        if (!anyFragment)
            tallest = QFontMetrics(block.charFormat().font().resolve(base)).height();
        width = std::max(width, advance + 36);
        const int blockHeight = int(doc->documentLayout()->blockBoundingRect(block).height());
        height += (blockHeight > 0 ? blockHeight : tallest) + 4;
    }
    return QSize(width + widest, height);
}

void MediaSurface::onFontBigger()
{
    if (!m_tile->hasSelection())
        return;
    MyAnnotation* a = m_tile->selectedAnnotation();
    if (a->fontSize >= kLargestFontToGrow)
        return;
    a->fontSize += kFontStep;
    m_tile->annotationChanged(a, true);
    applyTextFont(a);
    update();
}

void MediaSurface::onFontSmaller()
{
    if (!m_tile->hasSelection())
        return;
    MyAnnotation* a = m_tile->selectedAnnotation();
    if (a->fontSize <= kSmallestFontToShrink)
        return;
    a->fontSize -= kFontStep;
    m_tile->annotationChanged(a, true);
    applyTextFont(a);
    update();
}

void MediaSurface::onChangeColor()
{
    if (!m_tile->hasSelection())
        return;
    MyAnnotation* a = m_tile->selectedAnnotation();
    QColor start(Qt::black);
    if (a->editor()) {
        const QColor current = a->editor()->currentCharFormat().foreground().color();
        if (current.isValid())
            start = current;
    }
    if (m_colorDialog) {
        m_colorDialog->hide();
        delete m_colorDialog;
    }
    m_colorDialog = new QColorDialog(start);
    m_colorDialog->setModal(true);
    connect(m_colorDialog, &QColorDialog::finished, this, &MediaSurface::onColorDialogFinished);
    m_colorDialog->show();
    m_colorDialog->raise();
    m_colorDialog->activateWindow();
}

void MediaSurface::onColorDialogFinished(int result)
{
    QColorDialog* dialog = m_colorDialog;
    m_colorDialog = nullptr;
    if (!dialog)
        return;
    const QColor chosen = dialog->selectedColor();
    dialog->deleteLater();
    if (result == QDialog::Accepted && chosen.isValid())
        m_tile->setAnnotationColor(chosen);
}

void MediaSurface::onDeleteText()
{
    if (!m_tile->hasSelection())
        return;
    const Guid id = m_tile->selectedAnnotation()->id;
    m_tile->selectAnnotation(nullptr);
    m_tile->deleteAnnotation(id);
}
