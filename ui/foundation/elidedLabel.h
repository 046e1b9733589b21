#pragma once
// A label that shortens its text with an ellipsis to fit its width. GUI thread only.
#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = QString(), Qt::TextElideMode mode = Qt::ElideRight,
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void setText(const QString& text);
    void updateElidedText(int width);
    QString elidedText() const { return m_elidedText; }
    Qt::TextElideMode elideMode() const { return m_elideMode; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode m_elideMode;
    QString m_elidedText;
};
