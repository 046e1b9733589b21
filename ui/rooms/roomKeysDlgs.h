#pragma once
// A room's persistent keys and presentation keys: each pair (presenter and participant key) in a table
// whose rows copy a key or its attend link, made, shown and revoked through the manager. The dialogs keep
// copies of what they show: the manager frees its room records with every room list. GUI thread only.
#include "store/roomRecord.h"
#include "ui/rooms/roomKeyDialogs.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <cstdint>

class MgrApi;
class QCloseEvent;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class VYesNoDialog;

class RoomKeyTable : public QWidget {
    Q_OBJECT
public:
    RoomKeyTable(const RoomRecord& keys, BaseDialog* parent, KeyType keyType);

    // Shows the record's keys of the table's kind; the expiry of the last key looked at (0 when none).
    uint64_t setKeys(const RoomRecord& keys);
    QLabel* captionLabel(int row) const { return m_captions[row]; }
    QLabel* keyLabel(int row) const { return m_keys[row]; }
    QToolButton* copyKeyButton(int row) const { return m_copyKey[row]; }
    QToolButton* copyLinkButton(int row) const { return m_copyLink[row]; }

public slots:
    void onCopyPresenterKey();
    void onCopyPresenterLink();
    void onCopyParticipantKey();
    void onCopyParticipantLink();

private:
    static constexpr int kRows = 2;
    void copyKey(int row);
    void copyLink(int row);

    KeyType m_keyType = KT_NONE;
    QLabel* m_captions[kRows] = {};
    QLabel* m_keys[kRows] = {};
    QToolButton* m_copyKey[kRows] = {};
    QToolButton* m_copyLink[kRows] = {};
};

// What both key dialogs share: the room, the revoke question, the portal link and the help button.
class KeyPairDialog : public KeyListDialog {
    Q_OBJECT
public:
    uint64_t roomId() const { return m_roomId; }
    QString roomName() const { return m_roomName; }
    RoomKeyTable* table() const { return m_table; }
    QWidget* keysPanel() const { return m_keysPanel; }
    QPushButton* revokeButton() const { return m_revoke; }
    QPushButton* createButton() const { return m_create; }
    QLabel* portalLabel() const { return m_portal; }
    QToolButton* helpButton() const { return m_help; }
    VYesNoDialog* revokeConfirmation() const { return m_confirmation; }

    void closeDialog() override { close(); }

public slots:
    virtual void onCreate() = 0;
    void onRevoke();
    void onRevokeOk();
    void onRevokeConfirmationDlgClosed();
    void onHelpButton();
    void onPortalLink(const QString& link);
    void onFinished(int result);

protected:
    KeyPairDialog(const RoomRecord& keys, MgrApi& manager, QWidget* parent, KeyType keyType);
    // Lays out the two panels above the portal and help row; the create panel first.
    void buildLayout(QWidget* createPanel, const QString& helpKey, const QString& helpTip);
    void keepRoom(const RoomRecord& keys);
    void closeEvent(QCloseEvent* event) override;

    MgrApi& m_manager;
    KeyType m_keyType = KT_NONE;
    uint64_t m_roomId = 0;
    QString m_roomName;
    RoomKeyTable* m_table = nullptr;
    QWidget* m_keysPanel = nullptr;
    QVBoxLayout* m_keysLayout = nullptr;
    QPushButton* m_revoke = nullptr;
    QPushButton* m_create = nullptr;
    QLabel* m_portal = nullptr;
    QToolButton* m_help = nullptr;
    QPointer<VYesNoDialog> m_confirmation;
    QString m_helpUrl;
};

class RoomKeysDlg : public KeyPairDialog {
    Q_OBJECT
public:
    RoomKeysDlg(const RoomRecord& keys, MgrApi& manager, QWidget* parent);

    void setKeys(const RoomRecord& keys) override;
    QWidget* noKeysPanel() const { return m_noKeysPanel; }

public slots:
    void onCreate() override;

private:
    QWidget* m_noKeysPanel = nullptr;
};

class PresentationKeysDlg : public KeyPairDialog {
    Q_OBJECT
public:
    PresentationKeysDlg(const RoomRecord& keys, MgrApi& manager, QWidget* parent);

    void setKeys(const RoomRecord& keys) override;
    // Minutes of validity by the "Duration:" entry.
    static int durationMinutes(int index);
    QWidget* createPanel() const { return m_createPanel; }
    QComboBox* durationChoice() const { return m_duration; }
    QLabel* validityLabel() const { return m_validity; }

public slots:
    void onCreate() override;

private:
    QWidget* m_createPanel = nullptr;
    QComboBox* m_duration = nullptr;
    QLabel* m_validity = nullptr;
};

// Opens the key dialogs for a room window.
class RoomKeyDialogsOpener : public RoomKeyDialogs {
public:
    explicit RoomKeyDialogsOpener(MgrApi& manager)
        : m_manager(manager)
    {
    }
    KeyListDialog* openRoomKeysDialog(const RoomRecord& keys, QWidget* roomWindow) override;
    KeyListDialog* openPresentationKeysDialog(const RoomRecord& keys, QWidget* roomWindow) override;

private:
    MgrApi& m_manager;
};
