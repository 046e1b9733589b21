#pragma once
// Files passed between two participants of one room: the one file chooser of the room, the sending
// dialog it starts, a receiving dialog for each offer the user may take, every transfer message routed to
// the dialog of its pair and id, and the end of the transfers of people who left or of a room that closes.
// The room window's file-transfer button shows whether a transfer is open.
//
// The room bridge owns it and hands it the room (its requests go there) and the widget its dialogs and
// notices belong to. GUI thread only.
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>

class FileTransferDlg;
class QAction;
class QDialog;
class QModelIndex;
class QWidget;
class RoomModel;

class RoomFileTransfer : public QObject {
    // The texts keep the room bridge's translations.
    Q_DECLARE_TR_FUNCTIONS(QClientRoom)

public:
    // Offers still waiting for the user's answer from one participant, and transfers coming in at once
    // in the room: an offer past either is refused.
    static constexpr int kMaxOpenOffersPerSender = 1;
    static constexpr int kMaxIncomingTransfers = 8;
    // A start of sending waits this long, so the chooser has gone before the dialog opens.
    static constexpr int kStartSendDelayMs = 20;

    RoomFileTransfer(RoomModel& room, QWidget& window);
    ~RoomFileTransfer() override;

    // The room window's file-transfer button: checked while a transfer is open.
    void setButton(QAction* button) { m_button = button; }

    // ---- Sending ----
    // The file-transfer button: the receiver is the other one of two people, else the selected person;
    // nobody to send to, or a receiver the room says takes no files, is told; else the chooser opens.
    void onTransferButton(const QModelIndex& selectedPerson);
    // The receiver the button would choose; 0 for nobody or for oneself.
    uint64_t chooseTarget(const QModelIndex& selectedPerson) const;
    // True when the user, if in the room, may receive files; else says so.
    bool takesFiles(uint64_t userId);
    // The one file chooser of the room: its files go to the user.
    void chooseFilesToSend(uint64_t userId);
    bool isChoosingFiles() const { return m_chooser != nullptr; }
    // The chooser's files: refused above the room's maximum (a room that gives none allows no transfer),
    // else offered to the chosen receiver. An empty list ends the choice.
    void onFilesChosen(const QStringList& files);
    // Offers the files to the receiver kStartSendDelayMs later; without the permission to send files,
    // when asked to check it, the user is told and nothing is offered.
    void startSending(uint64_t receiverId, const QStringList& files, bool checkPermission);
    // Opens the sending dialog of the waiting files, while their receiver is in the room.
    void sendPendingFiles();
    uint64_t target() const { return m_target; }
    void setTarget(uint64_t userId) { m_target = userId; }

    // ---- The room's transfer messages ----
    void onFileTransferOffer(
        uint64_t senderId, uint64_t addresseeId, uint16_t streamId, int64_t totalSize, const QStringList& names);
    void onFileTransferAccept(uint64_t senderId, uint64_t addresseeId, uint16_t streamId);
    void onFileTransferReject(uint64_t senderId, uint64_t addresseeId, uint16_t streamId);
    void onFileTransferCancel(uint64_t senderId, uint64_t addresseeId, uint16_t streamId);
    // The file's name as the sender gave it: the dialog makes it safe before it names a file.
    void onFileTransferBegin(
        uint64_t senderId, uint64_t addresseeId, uint16_t streamId, const QString& fileName, int64_t size);
    void onFileTransferData(
        uint64_t senderId, uint64_t addresseeId, uint16_t streamId, uint16_t length, uint8_t* bytes);
    // The room link drained the file queue: every sending dialog sends its next chunk.
    void sendNextChunks();
    // A peer-link report names one transfer: its sending dialog sends on; false when none is the user's.
    bool sendNextChunkOf(uint16_t transferId);

    // ---- Open transfers ----
    QList<FileTransferDlg*> dialogs() const;
    // The open transfer whose messages come from the peer with that transfer id (the sending side's
    // peer is the local user).
    FileTransferDlg* findDialog(uint64_t senderId, uint64_t recipientId, uint16_t transferId) const;
    // Every open transfer ends (the room closes or loses its link).
    void cancelAll();
    // Transfers with someone who left end as if that person had cancelled.
    void cancelTransfersOfAbsentUsers();

private:
    // The user's display name as the room's record of him holds it, empty when absent.
    QString peerName(uint64_t userId) const;
    // Why a new offer from the sender is refused (the log line), empty when it may open.
    QString offerRefusal(uint64_t senderId) const;
    void refuseOffer(uint64_t senderId, uint64_t addresseeId, uint16_t streamId);
    FileTransferDlg* openDialog(const QStringList& files, uint16_t transferId, uint64_t senderId, uint64_t recipientId,
        const QString& peerName, bool sending);
    void onDialogDone(QDialog* dialog);
    // Unchecked with its idle picture when no transfer is open or on its way.
    void resetButton();

    RoomModel& m_room;
    QWidget& m_window;
    QList<QPointer<FileTransferDlg>> m_dialogs;
    QPointer<QAction> m_button;
    QPointer<QWidget> m_chooser;
    uint64_t m_target = 0;
    QStringList m_pendingFiles;
};
