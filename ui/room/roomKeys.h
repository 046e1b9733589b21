#pragma once
// The keys of one room: the quick key in the window's title row with the timers that retire it, the
// key entries of the Invite menu and their commands, the room's and the presentation key lists the
// manager sends back into their dialogs, the key mailed for an e-mail invitation and, in the Vessra
// edition, the copy of the room key other programs read.
//
// The room window owns it and lends it its key controls (RoomKeysHost); requests go to the manager of
// the room it is handed. GUI thread only.
#include "ui/room/roomKeysHost.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

class KeyListDialog;
class QAction;
class QClientRoom;
class QDateTime;
class QLabel;
class QTimer;
class RoomItem;
class RoomRecord;
class RoomWidget;

class RoomKeys : public QObject {
    // The texts keep the room window's translations.
    Q_DECLARE_TR_FUNCTIONS(RoomWidget)

public:
    // A quick key counts as expired this long before the expiry the server gave.
    static constexpr int kQuickKeyMarginS = 300;
    // The longest single-shot delay in seconds whose milliseconds fit a signed 32-bit count.
    static constexpr int64_t kLongestKeyTimerS = 2147483;
    // The key kind and count of a key request for an e-mail invitation.
    static constexpr uint8_t kMailKeyKind = 1;
    static constexpr uint16_t kMailKeyCount = 0;
    // Key kinds of the manager's key requests and answers.
    static constexpr int kQuickKeyKind = 1;
    static constexpr int kPresentationKeyKind = 4;
    static constexpr int kPersistentKeyKind = 5;

    // Without a window there are no controls to follow.
    explicit RoomKeys(QClientRoom& room, RoomKeysHost* window = nullptr);
    ~RoomKeys() override;

    // ---- The key entries of the Invite menu ----
    // Shows the quick, presentation and persistent key entries as the room's permissions allow; a key
    // list whose entry is hidden closes. True when any is shown.
    bool updateEntries();
    void onQuickKey();
    void onPresentationKey();
    void onPersistentKey();

    // ---- The quick key ----
    void showRoomKey(RoomItem* item);
    void showQuickKey(const QString& key, int64_t fileTime);
    // A key of the room: a quick key shows, another kind is copied in the Vessra edition.
    void onRoomKeys(const QString& key, int kind, int64_t fileTime);
    // The title row's key label shows the key; an empty key hides it.
    void setQuickKeyLabel(const QString& key);
    // The key timers (each re-checks the key when it fires).
    const QList<QPointer<QTimer>>& keyTimers() const { return m_keyTimers; }
    // In the Vessra edition: the stores that get a copy of the room key (user scope, owner only).
    static void writeVessraKeyCopy(const QString& key);

    // ---- Key lists ----
    // A key list of kind 4 or 5: into its dialog when that kind was asked for, or the mail's key.
    void onRoomKeyLists(RoomRecord& keys, int kind);
    bool persistentKeysRequested() const { return m_persistentKeysRequested; }
    bool presentationKeysRequested() const { return m_presentationKeysRequested; }
    KeyListDialog* roomKeysDialog() const;
    KeyListDialog* presentationKeysDialog() const;

    // ---- The key of an e-mail invitation ----
    // Asks the manager for room keys for an e-mail invitation.
    void createRoomKeys();
    bool keyEmailPending() const { return m_keyEmailPending; }
    // The requested key arrived: composes the invitation mail (only when one was asked for).
    void emailRoomKey(const QString& key, const QDateTime& expiry);

private:
    RoomKeyControls controls() const { return m_window ? m_window->keyControls() : RoomKeyControls(); }
    void armKeyTimer(int64_t seconds);
    void roomKeyExpiring();

    QClientRoom& m_room;
    RoomKeysHost* m_window = nullptr;
    bool m_persistentKeysRequested = false;
    bool m_presentationKeysRequested = false;
    bool m_keyEmailPending = false;
    QPointer<KeyListDialog> m_roomKeysDlg;
    QPointer<KeyListDialog> m_presentationKeysDlg;
    QList<QPointer<QTimer>> m_keyTimers;
};
