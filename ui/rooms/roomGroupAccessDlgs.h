#pragma once
// A room group's provisioning keys: the dialog that shows, copies and revokes them or, for a group
// without keys, has one made for a chosen lifetime; and the dialog that takes group access away from one
// user or from all. The rooms tab opens both and sends the key requests. GUI thread only.
#include "protocol/mgrApiTypes.h"
#include "ui/foundation/baseDialog.h"

#include <QList>
#include <cstdint>

class MgrApi;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

class RoomGroupKeysDlg : public BaseDialog {
    Q_OBJECT
public:
    RoomGroupKeysDlg(const QString& groupName, const QList<GroupKey>& keys);
    ~RoomGroupKeysDlg() override;

    // The chosen entry of "Key Duration:" (0 "24 Hours" … 5 "Indefinitely").
    int durationIndex() const;
    bool hasKeys() const { return m_hasKeys; }
    QTableWidget* table() const { return m_table; }
    QComboBox* durationChoice() const { return m_duration; }
    QLabel* informationLabel() const { return m_information; }
    QToolButton* copyButton() const { return m_copy; }
    QPushButton* revokeButton() const { return m_revoke; }
    QPushButton* createButton() const { return m_create; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void revokeAll();

public slots:
    void onCreateKey();
    void onRevoke();
    void onRevokeOK();
    void onCopyKey();

protected:
    // The frame's close: neither accepted nor rejected.
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_hasKeys = false;
    QTableWidget* m_table = nullptr;
    QComboBox* m_duration = nullptr;
    QLabel* m_durationLabel = nullptr;
    QLabel* m_information = nullptr;
    QToolButton* m_copy = nullptr;
    QPushButton* m_revoke = nullptr;
    QPushButton* m_create = nullptr;
    QPushButton* m_cancel = nullptr;
};

class DeleteGroupAccessDlg : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kMaxAddressLength = 64;

    DeleteGroupAccessDlg(uint64_t groupId, MgrApi& manager);
    ~DeleteGroupAccessDlg() override;

    QLineEdit* addressEdit() const { return m_address; }
    QCheckBox* allUsersBox() const { return m_allUsers; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

public slots:
    void onOk();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    uint64_t m_groupId = 0;
    MgrApi& m_manager;
    QLineEdit* m_address = nullptr;
    QCheckBox* m_allUsers = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
