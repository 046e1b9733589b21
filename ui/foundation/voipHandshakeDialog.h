#pragma once
// The two dialogs of a two-person audio call: the caller's waiting dialog and the called user's
// accept-or-reject dialog. They only report the user's choice; the room window acts on it.
#include "ui/foundation/baseDialog.h"

#include <QPushButton>
#include <QTimer>

class QLabel;

// A push button that Space never presses; Return and Enter press it only when allowed.
class IgnoreSpaceButton : public QPushButton {
    Q_OBJECT
public:
    explicit IgnoreSpaceButton(const QString& text);

    bool m_allowEnter = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class VoipHandshakeDialog : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kAnimationIntervalMs = 40;
    static constexpr int kDotStepPx = 5;
    static constexpr int kDotRestartX = -80;

    // The title is accepted and not shown.
    VoipHandshakeDialog(QWidget* parent, const QString& title, const QString& text, bool showLeaveMessage);
    ~VoipHandshakeDialog() override;

    void setText(const QString& text);
    void setAnimating(bool on);
    bool isAnimating() const { return m_animating; }
    double dotX() const { return m_dotX; }
    bool animationTimerActive() const { return m_animTimer.isActive(); }
    QPushButton* hangUpButton() const { return m_hangUpButton; }
    QPushButton* leaveMessageButton() const { return m_leaveMessageButton; }

signals:
    void hangup();
    void leaveVoiceMail();

public slots:
    void onOK();
    void hangUp();
    void onTimer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_hungUp = false;
    QPushButton* m_leaveMessageButton = nullptr;
    QPushButton* m_hangUpButton = nullptr;
    QLabel* m_textLabel = nullptr;
    bool m_animating = false;
    double m_dotX = 0;
    QTimer m_animTimer;
};

class VoipHandshakeResponseDialog : public BaseDialog {
    Q_OBJECT
public:
    // The title is accepted and not shown.
    VoipHandshakeResponseDialog(QWidget* parent, quint64 callId, const QString& title, const QString& text);

    IgnoreSpaceButton* acceptButton() const { return m_acceptButton; }
    IgnoreSpaceButton* rejectButton() const { return m_rejectButton; }

    QLabel* m_textLabel = nullptr;
    // Read and set by the room window: the call's id, and whether the call needs no reject on close.
    quint64 m_callId = 0;
    bool m_answered = false;

signals:
    void acceptVoipCall(quint64 callId);
    void rejectVoipCall(quint64 callId);

public slots:
    void onOK();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    IgnoreSpaceButton* m_acceptButton = nullptr;
    IgnoreSpaceButton* m_rejectButton = nullptr;
};
