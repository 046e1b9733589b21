#pragma once
// Choosing whom to hand this shared desktop's keyboard and mouse to: the participants who may take control,
// and in the Vessra edition the Windows logon that lets the control continue after the shared computer
// restarts. The share frame creates it once and keeps it; closing only hides it. GUI thread only.
#include "ui/foundation/baseDialog.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QStandardItemModel;
class QVBoxLayout;
class ShareHost;

class GiveCtrlDlg : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kUserIdRole = Qt::UserRole; // 256
    static constexpr int kFieldLength = 64;

    explicit GiveCtrlDlg(ShareHost* room, QWidget* parent = nullptr);

    // Lists again the participants who may take control; true when anyone is listed.
    bool fillUsers();

    QListView* userList() const { return m_userList; }
    QStandardItemModel* userModel() const { return m_userModel; }
    QPushButton* assignButton() const { return m_assign; }
    QPushButton* closeDialogButton() const { return m_close; }
    QCheckBox* continueBox() const { return m_continue; }
    QLineEdit* logonNameEdit() const { return m_logonName; }
    QLineEdit* passwordEdit() const { return m_password; }
    QLineEdit* domainEdit() const { return m_domain; }

public slots:
    void giveCtrl();
    void cancel();
    void selectUser(const QModelIndex& index);
    void onContinueAfterRestartChanged(bool on);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QGroupBox* m_group = nullptr;
    QVBoxLayout* m_boxLayout = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QPushButton* m_assign = nullptr;
    QPushButton* m_close = nullptr;
    QStandardItemModel* m_userModel = nullptr;
    QListView* m_userList = nullptr;
    QCheckBox* m_continue = nullptr;
    QLineEdit* m_logonName = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_domain = nullptr;
    ShareHost* m_room = nullptr;
};
