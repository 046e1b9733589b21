#pragma once
// A strip of room tool-bar buttons that reports the pointer entering it, so the window can keep its
// floating tool bars open. GUI thread only.
#include <QWidget>

class ToolbarWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

signals:
    void entered();

protected:
    void enterEvent(QEvent* event) override;
};
