// Files passed between two participants of the room: the room starts the sending dialog, opens a
// receiving one for each offer the user may take, routes every transfer message to the dialog of its
// pair and id, and ends the transfers of people who left or of a room that closes.
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomSend.h"
#include "store/permissionIds.h"
#include "store/userRecord.h"
#include "ui/content/fileTransferDlg.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/roomPeople.h"
#include "ui/models/vStandardItemModel.h"
#include "ui/room/qClientRoom.h"

#include <QFile>
#include <QTimer>

namespace {

constexpr int kStartSendDelayMs = 20;
constexpr int kTransferIdleIcon = 37;
constexpr int kTransferChoosingIcon = 38;

} // namespace

QString QClientRoom::transferPeerName(uint64_t userId) const
{
    const UserRecord* user = findUser(userId);
    return user ? user->m_displayName : QString();
}

QList<FileTransferDlg*> QClientRoom::fileTransferDialogs() const
{
    QList<FileTransferDlg*> out;
    for (const QPointer<FileTransferDlg>& d : m_transferDialogs)
        if (d)
            out << d.data();
    return out;
}

FileTransferDlg* QClientRoom::findFileTransferDlg(uint64_t senderId, uint64_t recipientId, uint16_t transferId) const
{
    for (FileTransferDlg* d : fileTransferDialogs())
        if (d->matches(senderId, recipientId, transferId))
            return d;
    return nullptr;
}

FileTransferDlg* QClientRoom::openTransferDialog(const QStringList& files, uint16_t transferId, uint64_t senderId,
    uint64_t recipientId, const QString& peerName, bool sending)
{
    // Parented on the room: a transfer never outlives its room.
    auto* dialog = new FileTransferDlg(this, files, transferId, senderId, recipientId, peerName, sending, this);
    dialog->setWindowFlag(Qt::Window, true);
    connect(dialog, &FileTransferDlg::shutdown, this, &QClientRoom::onFileTransferDlgDone);
    connect(dialog, &FileTransferDlg::sentFile, this, &QClientRoom::onFileTransferSent);
    dialog->setReceivedFileReport([this](uint64_t start, uint64_t end, int32_t size, const QString& text) {
        sendTrackFeatureUse(FileTransferDlg::kReceivedFileFeature, start, end, size, text);
    });
    m_transferDialogs.append(dialog);
    if (m_transferButton)
        m_transferButton->setChecked(true);
    dialog->showRaiseActivate(false);
    return dialog;
}

void QClientRoom::startSendingFiles(uint64_t receiverId, const QStringList& files, bool checkPermission)
{
    if (checkPermission && !hasPermission(RoomPermission::SendFiles)) {
        m_pendingTransferFiles.clear();
        new VDialog(nullptr, nullptr, gFullProductName, tr("Sorry, you do not have permission to do this right now."),
            this, true);
        return;
    }
    if (files.isEmpty()) {
        resetFileTransferButton();
        return;
    }
    m_transferTarget = receiverId;
    m_pendingTransferFiles = files;
    QTimer::singleShot(kStartSendDelayMs, this, &QClientRoom::startFileTransferSend);
}

void QClientRoom::startFileTransferSend()
{
    if (!hasUser(m_transferTarget) || m_pendingTransferFiles.isEmpty())
        return;
    m_outgoingTransfer = nextStreamId();
    openTransferDialog(m_pendingTransferFiles, m_outgoingTransfer, localUserId(), m_transferTarget,
        transferPeerName(m_transferTarget), true);
    m_pendingTransferFiles.clear();
}

void QClientRoom::resetFileTransferButton()
{
    if (!m_transferButton || !fileTransferDialogs().isEmpty() || !m_pendingTransferFiles.isEmpty())
        return;
    m_transferButton->setChecked(false);
    m_transferButton->setIcon(QIcon(themeImagePath(kTransferIdleIcon)));
}

void QClientRoom::onFileTransferButton()
{
    if (fileSelectionOpen())
        return;
    const uint64_t target = chooseTransferTarget();
    if (!target) {
        new VDialog(nullptr, nullptr, gFullProductName,
            tr("You must first select a user from the people list (other than yourself) before you can transfer "
               "files."),
            this, true);
        return;
    }
    chooseFilesToSend(target);
}

void QClientRoom::chooseFilesToSend(uint64_t userId)
{
    if (fileSelectionOpen())
        return;
    if (m_transferButton)
        m_transferButton->setIcon(QIcon(themeImagePath(kTransferChoosingIcon)));
    m_transferTarget = userId;
    auto* chooser = new VFileDialog(this, SLOT(onSendSelectedFiles(const QStringList&)));
    chooser->setFileMode(QFileDialog::ExistingFiles);
    chooser->setViewMode(QFileDialog::Detail);
    m_fileChooser = chooser;
    chooser->showRaiseActivate();
}

void QClientRoom::onFileTransferDlgDone(QDialog* dialog)
{
    auto* done = qobject_cast<FileTransferDlg*>(dialog);
    if (!done)
        return;
    m_transferDialogs.removeAll(QPointer<FileTransferDlg>(done));
    done->close();
    done->deleteLater();
    resetFileTransferButton();
}

void QClientRoom::onFileTransferSent(QString name)
{
    Q_UNUSED(name);
}

void QClientRoom::refuseFileTransferOffer(uint64_t senderId, uint64_t addresseeId, uint16_t streamId)
{
    auto* reject = new ObjMsg(OP_FILETRANSFER_REJECT);
    reject->writeU64(senderId);
    reject->writeU64(addresseeId);
    reject->writeUShort(streamId);
    send(reject, SendFlag::Transient, SendStream(streamId));
}

QString QClientRoom::fileTransferOfferRefusal(uint64_t senderId) const
{
    int fromSender = 0;
    int incoming = 0;
    for (FileTransferDlg* d : fileTransferDialogs()) {
        if (d->isSending() || d->closing())
            continue;
        ++incoming;
        if (d->senderId() == senderId && !d->accepted())
            ++fromSender;
    }
    if (fromSender >= kMaxOpenOffersPerSender)
        return QStringLiteral("File transfer offer refused: user(id=%1) already has an offer waiting for an answer")
            .arg(senderId);
    if (incoming >= kMaxIncomingTransfers)
        return QStringLiteral("File transfer offer refused: %1 incoming transfers are open").arg(incoming);
    return QString();
}

void QClientRoom::onFileTransferOffer(
    uint64_t senderId, uint64_t addresseeId, uint16_t streamId, int64_t totalSize, const QStringList& names)
{
    // Offers meant for somebody else, or repeated, open nothing.
    if (addresseeId != localUserId() || findFileTransferDlg(senderId, addresseeId, streamId))
        return;
    if (!hasPermission(RoomPermission::ReceiveFiles)) {
        VLOG << QStringLiteral("File transfer rejected, user(id=%1, name=%2)  does not have permission to recieve "
                               "file transfers.")
                    .arg(localUserId())
                    .arg(userName());
        refuseFileTransferOffer(senderId, addresseeId, streamId);
        return;
    }
    if (!hasUser(senderId))
        return;
    // The offer already on the screen keeps its place: a newer one is refused as the room refuses
    // offers it may not take.
    if (const QString refusal = fileTransferOfferRefusal(senderId); !refusal.isEmpty()) {
        VLOG << refusal;
        refuseFileTransferOffer(senderId, addresseeId, streamId);
        return;
    }
    FileTransferDlg* dialog
        = openTransferDialog(names, streamId, senderId, addresseeId, transferPeerName(senderId), false);
    dialog->setFileList(totalSize);
}

void QClientRoom::onFileTransferAccept(uint64_t senderId, uint64_t addresseeId, uint16_t streamId)
{
    if (FileTransferDlg* d = findFileTransferDlg(senderId, addresseeId, streamId); d && d->isSending())
        d->startSending();
}

void QClientRoom::onFileTransferReject(uint64_t senderId, uint64_t addresseeId, uint16_t streamId)
{
    if (FileTransferDlg* d = findFileTransferDlg(senderId, addresseeId, streamId); d && d->isSending())
        d->onDeclined();
}

void QClientRoom::onFileTransferBegin(
    uint64_t senderId, uint64_t addresseeId, uint16_t streamId, const UntrustedText& fileName, int64_t size)
{
    if (FileTransferDlg* d = findFileTransferDlg(senderId, addresseeId, streamId); d && !d->isSending())
        d->startReceiving(fileName.value, size);
}

void QClientRoom::onFileTransferData(
    uint64_t senderId, uint64_t addresseeId, uint16_t streamId, uint16_t length, uint8_t* bytes)
{
    if (FileTransferDlg* d = findFileTransferDlg(senderId, addresseeId, streamId); d && !d->isSending())
        d->writeChunk(length, bytes);
    delete[] bytes;
}

void QClientRoom::onFileTransferCancel(uint64_t senderId, uint64_t addresseeId, uint16_t streamId)
{
    FileTransferDlg* d = findFileTransferDlg(senderId, addresseeId, streamId);
    if (!d)
        return;
    const bool wasClosing = d->closing();
    const bool incomplete = d->transferred() != d->totalSize();
    const uint64_t other = d->isSending() ? d->recipientId() : d->senderId();
    d->cancelTransfer();
    if (wasClosing || !incomplete)
        return;
    const QString name = transferPeerName(other);
    new VDialog(nullptr, nullptr, gFullProductName + QStringLiteral(" cancelled"),
        name.isEmpty() ? tr("File transfer cancelled.") : tr("File transfer cancelled by %1").arg(name), this, true);
}

void QClientRoom::cancelFileTransfers()
{
    const QList<FileTransferDlg*> open = fileTransferDialogs();
    for (FileTransferDlg* d : open)
        d->onCancel();
    m_transferDialogs.clear();
}

void QClientRoom::cancelTransfersOfAbsentUsers()
{
    for (FileTransferDlg* d : fileTransferDialogs()) {
        const uint64_t peer = d->isSending() ? d->recipientId() : d->senderId();
        if (!hasUser(peer))
            onFileTransferCancel(d->senderId(), d->recipientId(), d->transferId());
    }
}

uint64_t QClientRoom::chooseTransferTarget() const
{
    uint64_t target = 0;
    const QAbstractItemModel* people = peopleModel();
    if (people && people->rowCount() == 2) {
        target = people->index(0, 0).data(kPeopleIdRole).toULongLong();
        if (target == localUserId())
            target = people->index(1, 0).data(kPeopleIdRole).toULongLong();
    } else {
        const QModelIndex selected = selectedPeopleIndex();
        if (selected.isValid())
            target = selected.data(kPeopleIdRole).toULongLong();
    }
    return target == localUserId() ? 0 : target;
}

void QClientRoom::onSendSelectedFiles(const QStringList& files)
{
    // The chooser ends with an empty list after its choice; then the button shows what is still open.
    m_fileChooser = nullptr;
    if (files.isEmpty()) {
        resetFileTransferButton();
        return;
    }
    int64_t total = 0;
    for (const QString& path : files) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            total += f.size();
    }
    // A room that gives no maximum allows no transfer: the message says so rather than nothing.
    const uint64_t maximum = maxFileTransferSize();
    if (maximum == 0 || uint64_t(total) > maximum) {
        new VDialog(nullptr, nullptr, gFullProductName,
            tr("Sorry, this transfer (%1) would exceed the limit. The maximum size of a file transfer is %2.")
                .arg(FileTransferDlg::formatSize(total), FileTransferDlg::formatSize(int64_t(maximum))),
            this, true);
        return;
    }
    startSendingFiles(m_transferTarget, files, true);
}
