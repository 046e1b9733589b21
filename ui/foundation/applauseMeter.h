#pragma once
// Small pieces of the room window's bars: the applause meter (five stars, one more per applause, dark
// again after two seconds of quiet), the slide-position line edit, an action shown as a dark tool button,
// and a widget that reports double clicks. GUI thread only.
#include <QBasicTimer>
#include <QImage>
#include <QString>
#include <QWidget>
#include <QWidgetAction>

class QAction;
class QToolButton;

class ApplauseMeter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStars = 5;
    static constexpr int kStarStep = 16;
    static constexpr int kDecayMs = 2000;

    ApplauseMeter();

    void addApplause();
    int level() const { return m_level; }
    // The decay timer's id (0 when it is not running), so tests can deliver its event.
    int decayTimerId() const { return m_decayTimer.timerId(); }
    QSize sizeHint() const override;

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_onImage;
    QImage m_offImage;
    int m_level = 0;
    QBasicTimer m_decayTimer;
};

class SlideCountAction : public QWidgetAction {
    Q_OBJECT
public:
    SlideCountAction(const QString& styleSheet, QObject* parent);

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    QString m_styleSheet;
};

class ToolButtonAction : public QWidgetAction {
    Q_OBJECT
public:
    ToolButtonAction(QAction* action, QObject* parent);

    QToolButton* button() const { return m_button; }

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    QToolButton* m_button = nullptr;
    QAction* m_action = nullptr;
};

class DoubleClickWidget : public QWidget {
    Q_OBJECT
public:
    explicit DoubleClickWidget(QWidget* parent = nullptr);

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
