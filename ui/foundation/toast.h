#pragma once
// A notice that slides up into the bottom-right corner of its screen, fades away after its lifetime and
// deletes itself. Clicking it brings the room window that raised it to the front. GUI thread only.
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class Toast : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kScreenMargin = 20;
    static constexpr int kExtraHeight = 120;
    static constexpr int kTextWidth = 250;
    static constexpr int kTextMeasureHeight = 5000;
    static constexpr int kMaxTextWidthPx = 8000;
    static constexpr int kSlideInMs = 600;
    static constexpr int kSlideDistance = 40;
    static constexpr int kFadeMs = 2000;
    static constexpr int kFadeEndMs = 2050;

    Toast(const QString& title, const QString& text, const QString& linkText, const QPixmap& icon, int lifetimeMs,
        QWidget* anchor);

    const QLabel& titleLabel() const { return m_title; }
    const QLabel& textLabel() const { return m_text; }
    const QLabel& linkLabel() const { return m_link; }
    // The rectangle the slide-in ends in.
    QRect finalGeometry() const { return m_finalGeometry; }

public slots:
    void onCloseBtn();
    void actualClose();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel m_title;
    QLabel m_text;
    QLabel m_link;
    QTimer m_closeTimer;
    QPointer<QWidget> m_anchor;
    QTimer m_fadeEndTimer;
    QRect m_finalGeometry;
    bool m_fading = false;
};
