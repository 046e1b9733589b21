#pragma once
// A strip of room tool-bar buttons that reports the pointer moving over it, once in its life, so the
// window can keep its tool bar expanded. Mouse tracking is on. GUI thread only.
#include <QWidget>

class ToolbarWidget : public QWidget {
    Q_OBJECT
public:
    explicit ToolbarWidget(QWidget* parent = nullptr);

    bool enteredReported() const { return m_enteredReported; }

signals:
    void entered();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool m_enteredReported = false;
};
