/*
 * Gives the room tests a way to set a window's rights and to see what the window does with them. A
 * test puts a RecordingKeyDialogs into its host, and the window's requests for key dialogs then
 * end up in its list. That list owns the dialogs and hands out plain pointers, so it must stay
 * alive while the window uses them. Rights are set with grantOwn, after which the test calls
 * updateInviteMenu and reads the actions through the access class.
 */
#pragma once
// Reaches the room window's key, event and status widgets for the tests, and a key-dialog
// factory that records what it opens.
#include "store/roomRecord.h"
#include "ui/foundation/customButtons.h"
#include "ui/room/roomWidget.h"
#include "ui/rooms/roomKeyDialogs.h"

#include <QAction>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <memory>

// Holds the window without owning it; use it only while the window exists.
class RoomHealthTestAccess {
public:
    explicit RoomHealthTestAccess(RoomWidget* w)
        : r(w)
    {
    }
    QWidget* toolbarRow() const { return r->m_toolbarRow; }
    QLabel* pressLabel() const { return r->m_pressLabel; }
    QAction* inviteContact() const { return r->m_inviteContactAct; }
    QAction* inviteEmail() const { return r->m_inviteEmailAct; }
    QAction* quickKey() const { return r->m_quickKeyAct; }
    QAction* events() const { return r->m_eventsAct; }
    QAction* presentationKeys() const { return r->m_presentationKeysAct; }
    QAction* persistentKeys() const { return r->m_persistentKeysAct; }

private:
    RoomWidget* r;
};

// A key-list dialog that only records what it was given.
class RecordedKeyDialog : public KeyListDialog {
public:
    explicit RecordedKeyDialog(int kind)
        : kind(kind)
    {
    }
    void setKeys(const RoomRecord& keys) override
    {
        ++refreshes;
        lastName = keys.m_name;
    }
    // The signal is what makes the window forget the dialog and its request.
    void closeDialog() override
    {
        ++closes;
        emit dlgClosed();
    }
    int kind;
    // Counts later lists only; the first comes with the opening.
    int refreshes = 0;
    int closes = 0;
    QString lastName;
};

class RecordingKeyDialogs : public RoomKeyDialogs {
public:
    KeyListDialog* openRoomKeysDialog(const RoomRecord& keys, QWidget*) override { return open(5, keys); }
    KeyListDialog* openPresentationKeysDialog(const RoomRecord& keys, QWidget*) override { return open(4, keys); }

    std::vector<std::unique_ptr<RecordedKeyDialog>> opened;

private:
    KeyListDialog* open(int kind, const RoomRecord& keys)
    {
        opened.push_back(std::make_unique<RecordedKeyDialog>(kind));
        opened.back()->lastName = keys.m_name;
        return opened.back().get();
    }
};

// Permission bytes holding exactly the ids (bit id at byte id / 8, bit 7 - id % 8).
inline QByteArray healthPermissionBytes(std::initializer_list<RoomPermission> ids)
{
    // Room for ids 0 to 127.
    QByteArray bytes(16, '\0');
    for (RoomPermission permission : ids) {
        const int id = int(permission);
        // Id 10 sets 0x20 in byte 1.
        bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80 >> (id % 8)));
    }
    return bytes;
}

// Replaces the whole set, so rights granted earlier are lost.
inline void grantOwn(RoomApi* room, std::initializer_list<RoomPermission> ids)
{
    const QByteArray bytes = healthPermissionBytes(ids);
    room->setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
}
