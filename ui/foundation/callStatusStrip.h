#pragma once
// The status area of a room window opened for a meeting request to one person: a spinner, a status text
// and one button ("Cancel" while connecting, "Close" afterwards). GUI thread only.
#include <QImage>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

class StatusWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpinIntervalMs = 60;
    static constexpr int kConnectTimeoutMs = 30000;
    static constexpr double kSpinStepDegrees = 15;

    explicit StatusWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    QString text() const;
    QString buttonText() const;
    bool isSpinning() const { return m_spinning; }
    double angle() const { return m_angle; }
    bool timerActive() const { return m_timer.isActive(); }

signals:
    void statusbutton();

public slots:
    void onTimer();
    void onButton();
    static void portalLinkActivated(const QString& link);

    virtual void startConnecting();
    virtual void showUserLeft(const QString& name);
    virtual void showDeclined();
    virtual void startConnectingUntilTimeout();
    virtual void showConnected();
    virtual void showCannotConnect();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void start(bool failOnTimeout, const QString& text);
    void finish(const QString& text);

    QLabel* m_label = nullptr;
    QPushButton* m_button = nullptr;
    QImage m_spinner;
    bool m_spinning = false;
    bool m_failOnTimeout = false;
    double m_angle = 0;
    QTimer m_timer;
    int m_elapsedMs = 0;
};
