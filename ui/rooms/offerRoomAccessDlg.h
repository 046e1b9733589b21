#pragma once
// The question an offered user answers: another owner offers access to a room, with a role. Yes accepts;
// No, Escape and the frame's close decline. At sign-out the dialog goes without an answer. It asks the
// manager itself and tells its owner once it is closed. GUI thread only.
#include "ui/foundation/baseDialog.h"

#include <cstdint>

class MgrApi;
class QCloseEvent;
class QLabel;
class QPushButton;
class RoomItem;

class OfferRoomAccessDlg : public BaseDialog {
    Q_OBJECT
public:
    OfferRoomAccessDlg(const RoomItem& room, MgrApi& manager);
    ~OfferRoomAccessDlg() override;

    uint64_t roomId() const { return m_roomId; }
    bool answered() const { return m_answered; }
    QString text() const;
    QPushButton* yesButton() const { return m_yes; }
    QPushButton* noButton() const { return m_no; }

signals:
    void offerRoomDlgClosed(OfferRoomAccessDlg* dialog);

public slots:
    void onYes();
    void onSignOut();
    // Escape declines, as No does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MgrApi& m_manager;
    uint64_t m_roomId = 0;
    bool m_answered = false;
    QLabel* m_message = nullptr;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
};
