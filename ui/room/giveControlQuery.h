#pragma once
// The question a participant sees when another offers him control of a shared desktop. Yes accepts, No or
// a close without an answer declines; the room forgets the question when it closes. GUI thread only.
#include "ui/foundation/baseDialog.h"

#include <cstdint>

class QLabel;
class QPushButton;
class RoomRemoteControl;

class GiveControlQuery : public BaseDialog {
    Q_OBJECT
public:
    // Over the room window; the answer goes to the room's remote control. name: the offering user's name
    // as the people list shows it, empty when he is not listed.
    GiveControlQuery(QWidget* room, RoomRemoteControl& control, uint64_t offeringUser, const QString& name);

    uint64_t offeringUser() const { return m_offeringUser; }
    bool isAnswered() const { return m_answered; }
    QLabel* messageLabel() const { return m_message; }
    QPushButton* yesButton() const { return m_yes; }
    QPushButton* noButton() const { return m_no; }

public slots:
    void onYes();
    void onNo();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    RoomRemoteControl& m_control;
    uint64_t m_offeringUser;
    bool m_answered = false;
    QLabel* m_message = nullptr;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
};
