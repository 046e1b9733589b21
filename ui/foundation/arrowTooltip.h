/*
 * Keeps the bubble's look in plain members that the paint code reads; the text and style setters
 * refresh the widget, while rounding and the arrow fields take effect at the next paint.
 */
#pragma once
// A speech-bubble tooltip with an arrow on its top edge and a small close button, shown by its owner
// under a tool-bar button. GUI thread only.
#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;

class CustomTooltipWithArrow : public QWidget {
    Q_OBJECT
public:
    // Floor for the maximum width, so a short text still leaves the bubble room to grow to 250
    // pixels.
    static constexpr int kMinMaxWidth = 250;
    static constexpr int kArrowInset = 30;
    static constexpr int kCornerRadius = 6;

    CustomTooltipWithArrow(const QString& text, QWidget* parent);

    void setText(const QString& text);
    void setLightStyle(bool light);
    void setRoundedCorners(bool on) { m_roundedCorners = on; }

    // Tip x in widget coordinates; below 1, the next paint picks one measured from the right edge.
    int m_arrowX = 0;
    int m_arrowHeight = 10;

    QLabel* textLabel() const { return m_textLabel; }
    QPushButton* closeButton() const { return m_closeButton; }
    QColor backgroundColor() const { return m_backgroundColor; }
    QColor borderColor() const { return m_borderColor; }
    int alpha() const { return m_alpha; }
    bool isLightStyle() const { return m_lightStyle; }

signals:
    void done();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void applyTextColour();

    bool m_roundedCorners = false;
    // The defaults from here on form the light style, so setLightStyle(true) on a new bubble
    // returns at once.
    bool m_lightStyle = true;
    QColor m_backgroundColor = Qt::white;
    QColor m_textColor = Qt::black;
    QColor m_borderColor = Qt::black;
    int m_alpha = 200;
    QLabel* m_textLabel = nullptr;
    QPushButton* m_closeButton = nullptr;
};
