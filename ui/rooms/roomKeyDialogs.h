#pragma once
// The key dialogs that a room window opens: the persistent room keys (kind 5) and the presentation keys
// (kind 4) of one room. The rooms tab builds them; a room window reaches them through RoomKeyDialogs,
// which the main window hands out. GUI thread only.
#include "ui/foundation/baseDialog.h"

class QWidget;
class RoomRecord;

// One open key-list dialog. It deletes itself once closed, after emitting dlgClosed().
class KeyListDialog : public BaseDialog {
    Q_OBJECT
public:
    explicit KeyListDialog(QWidget* parent = nullptr)
        : BaseDialog(parent)
    {
    }
    ~KeyListDialog() override = default;

    // Shows the record's keys of the dialog's kind instead of the ones shown.
    virtual void setKeys(const RoomRecord& keys) = 0;
    // Runs the dialog's own close handling: it hides and emits dlgClosed().
    virtual void closeDialog() = 0;

signals:
    void dlgClosed();
};

class RoomKeyDialogs {
public:
    virtual ~RoomKeyDialogs() = default;

    // RoomKeysDlg: the persistent keys of the record, opened for the room window.
    virtual KeyListDialog* openRoomKeysDialog(const RoomRecord& keys, QWidget* roomWindow) = 0;
    // PresentationKeysDlg: the presentation keys of the record, opened for the room window.
    virtual KeyListDialog* openPresentationKeysDialog(const RoomRecord& keys, QWidget* roomWindow) = 0;
};
