#pragma once
// The snapshot overlay: covers the desktop with a still picture of it and lets the user drag out the part
// to keep. A click keeps the whole picture, a drag along one axis or Escape cancels.
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

class ImageRegionCopyWidget : public QWidget {
    Q_OBJECT

public:
    explicit ImageRegionCopyWidget(QWidget* parent);

    // Shows the picture over the desktop rectangle; the middle argument is not used.
    void begin(const QPixmap& desktop, void* unused, const QRect& desktopRect);
    QRect selectionRect() const;
    // Taken from the picture scaled to the overlay, which stays after finish.
    QPixmap selectedPixmap() const;
    void finish(bool ok);

    QPoint selectionStart() const { return m_start; }
    QPoint selectionEnd() const { return m_end; }

signals:
    void done(bool ok);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kDimAlpha = 150;

    Qt::WindowFlags m_savedFlags;
    QWidget* m_homeParent;
    QPixmap m_source;
    QPixmap m_scaled;
    QPoint m_start;
    QPoint m_end;
};
