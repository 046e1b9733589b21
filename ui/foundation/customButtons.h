#pragma once
// Small self-reporting widgets: a label that reports clicks, a button that reports the mouse entering and
// leaving, a button with two count badges, and a self-drawn icon button with state images, a focus frame
// and an alert badge. GUI thread only.
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class HoverButton : public QPushButton {
    Q_OBJECT
public:
    explicit HoverButton(QWidget* parent = nullptr);
    HoverButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);

signals:
    void entered();
    void leave();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// One count badge: the count (0 hidden), its text, where the text goes and the badge itself.
struct CountBadge {
    int count = 0;
    QString text;
    QRect textRect;
    QRect badgeRect;
};

// Where a count badge is drawn: a pill over the badge rectangle, widened to the left for a text that
// needs more room, kept inside the widget's rectangle.
QRect alertPillRect(const QRect& badgeRect, const QString& text, const QRect& bounds);

class AlertButton : public QPushButton {
    Q_OBJECT
public:
    explicit AlertButton(QWidget* parent = nullptr);

    // 0 or less hides the badge.
    void setCornerCount(int count);
    void setBottomCount(int count);
    const CountBadge& cornerBadge() const { return m_corner; }
    const CountBadge& bottomBadge() const { return m_bottom; }

    // Width of the corner badge for a count on a screen of the given factor.
    static int cornerBadgeWidth(int count, double factor);

public slots:
    void onClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CountBadge m_corner;
    CountBadge m_bottom;
};

class VButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultSpaceBelowIcon = 12;
    static constexpr int kMaxHeight = 30;

    explicit VButton(QWidget* parent = nullptr);

    void setIcon(const QString& fileName);
    // The disabled image is kept but never drawn: the button has no disabled look.
    void setImages(const QString& normal, const QString& pressed, const QString& hover, const QString& disabled);
    void setAlertCount(int count);
    void setSpaceBelowIcon(int pixels) { m_spaceBelowIcon = pixels; }
    void setStretchIcon(bool stretch) { m_stretchIcon = stretch; }
    const CountBadge& alertBadge() const { return m_alert; }
    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }

signals:
    void clicked();
    void entered();
    void leave();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void activate();

    int m_spaceBelowIcon = kDefaultSpaceBelowIcon;
    QString m_normalImage;
    QString m_pressedImage;
    QString m_hoverImage;
    QString m_disabledImage;
    QString m_icon;
    bool m_pressed = false;
    bool m_hovered = false;
    bool m_stretchIcon = false;
    CountBadge m_alert;
};
