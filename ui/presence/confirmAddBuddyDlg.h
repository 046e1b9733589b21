#pragma once
// The question put to the user for one incoming contact request. It reaches the pane through a guarded
// pointer; closing it without an answer declines, unless the pane marked it answered (sign-out).
// GUI thread only.
#include "ui/foundation/baseDialog.h"

#include <QPointer>
#include <QString>
#include <cstdint>

class PresenceWidget;
class QLabel;
class QPushButton;

class ConfirmAddBuddyDlg : public BaseDialog {
    Q_OBJECT
public:
    ConfirmAddBuddyDlg(PresenceWidget* pane, const QString& name, uint64_t requesterId);

    uint64_t requesterId() const { return m_requesterId; }
    bool answered() const { return m_answered; }
    void setAnswered() { m_answered = true; }
    QLabel* questionLabel() const { return m_label; }
    QPushButton* yesButton() const { return m_yes; }
    QPushButton* noButton() const { return m_no; }

public slots:
    void onYes();
    void onNo();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<PresenceWidget> m_pane;
    uint64_t m_requesterId = 0;
    bool m_answered = false;
    QLabel* m_label = nullptr;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
};
