// Files passed between two participants of the room: the room starts the sending dialog, opens a
// receiving one for each offer the user may take, routes every transfer message to the dialog of its
// pair and id, and ends the transfers of people who left or of a room that closes.
#include "ui/room/roomFileTransfer.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "store/permissionIds.h"
#include "store/userRecord.h"
#include "ui/content/fileTransferDlg.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/roomModel.h"
#include "ui/models/roomPeople.h"
#include "ui/models/vStandardItemModel.h"

#include <QAction>
#include <QFile>
#include <QTimer>

namespace {

constexpr int kTransferIdleIcon = 37;
constexpr int kTransferChoosingIcon = 38;

} // namespace

RoomFileTransfer::RoomFileTransfer(RoomModel& room, QWidget& window)
    : m_room(room)
    , m_window(window)
{
}

RoomFileTransfer::~RoomFileTransfer() = default;

QString RoomFileTransfer::peerName(uint64_t userId) const
{
    const UserRecord* user = m_room.findUser(userId);
    return user ? user->m_displayName : QString();
}

QList<FileTransferDlg*> RoomFileTransfer::dialogs() const
{
    QList<FileTransferDlg*> out;
    for (const QPointer<FileTransferDlg>& d : m_dialogs)
        if (d)
            out << d.data();
    return out;
}

FileTransferDlg* RoomFileTransfer::findDialog(uint64_t senderId, uint64_t recipientId, uint16_t transferId) const
{
    for (FileTransferDlg* d : dialogs())
        if (d->matches(senderId, recipientId, transferId))
            return d;
    return nullptr;
}

FileTransferDlg* RoomFileTransfer::openDialog(const QStringList& files, uint16_t transferId, uint64_t senderId,
    uint64_t recipientId, const QString& peerName, bool sending)
{
    // Parented on the room: a transfer never outlives its room.
    auto* dialog = new FileTransferDlg(&m_room, files, transferId, senderId, recipientId, peerName, sending, &m_window);
    dialog->setWindowFlag(Qt::Window, true);
    connect(dialog, &FileTransferDlg::shutdown, this, &RoomFileTransfer::onDialogDone);
    RoomModel& room = m_room;
    dialog->setReceivedFileReport([&room](uint64_t start, uint64_t end, int32_t size, const QString& text) {
        room.sendTrackFeatureUse(FileTransferDlg::kReceivedFileFeature, start, end, size, text);
    });
    m_dialogs.append(dialog);
    if (m_button)
        m_button->setChecked(true);
    dialog->showRaiseActivate(false);
    return dialog;
}

void RoomFileTransfer::startSending(uint64_t receiverId, const QStringList& files, bool checkPermission)
{
    if (checkPermission && !m_room.hasPermission(RoomPermission::SendFiles)) {
        m_pendingFiles.clear();
        new VDialog(nullptr, nullptr, gFullProductName, tr("Sorry, you do not have permission to do this right now."),
            &m_window, true);
        return;
    }
    if (files.isEmpty()) {
        resetButton();
        return;
    }
    m_target = receiverId;
    m_pendingFiles = files;
    QTimer::singleShot(kStartSendDelayMs, this, &RoomFileTransfer::sendPendingFiles);
}

void RoomFileTransfer::sendPendingFiles()
{
    if (!m_room.hasUser(m_target) || m_pendingFiles.isEmpty())
        return;
    openDialog(m_pendingFiles, m_room.nextStreamId(), m_room.localUserId(), m_target, peerName(m_target), true);
    m_pendingFiles.clear();
}

void RoomFileTransfer::resetButton()
{
    if (!m_button || !dialogs().isEmpty() || !m_pendingFiles.isEmpty())
        return;
    m_button->setChecked(false);
    m_button->setIcon(QIcon(themeImagePath(kTransferIdleIcon)));
}

void RoomFileTransfer::onTransferButton(const QModelIndex& selectedPerson)
{
    // A checkable button flips on its own; it shows whether a transfer is open, nothing else.
    if (m_button)
        m_button->setChecked(!dialogs().isEmpty());
    if (isChoosingFiles())
        return;
    const uint64_t target = chooseTarget(selectedPerson);
    if (!target) {
        new VDialog(nullptr, nullptr, gFullProductName,
            tr("You must first select a user from the people list (other than yourself) before you can transfer "
               "files."),
            &m_window, true);
        return;
    }
    if (takesFiles(target))
        chooseFilesToSend(target);
}

bool RoomFileTransfer::takesFiles(uint64_t userId)
{
    const UserRecord* user = m_room.findUser(userId);
    if (!user || user->hasPermission(RoomPermission::ReceiveFiles))
        return true;
    // The room window's text, with its translations.
    new VDialog(nullptr, nullptr, gFullProductName,
        QCoreApplication::translate("RoomWidget", "Sorry, the selected user is not able to receive file transfers."),
        &m_window, true);
    return false;
}

void RoomFileTransfer::chooseFilesToSend(uint64_t userId)
{
    if (isChoosingFiles())
        return;
    if (m_button)
        m_button->setIcon(QIcon(themeImagePath(kTransferChoosingIcon)));
    m_target = userId;
    auto* chooser = new VFileDialog(&m_window, [this](const QStringList& files) { onFilesChosen(files); });
    chooser->setFileMode(QFileDialog::ExistingFiles);
    chooser->setViewMode(QFileDialog::Detail);
    m_chooser = chooser;
    chooser->showRaiseActivate();
}

void RoomFileTransfer::onDialogDone(QDialog* dialog)
{
    auto* done = qobject_cast<FileTransferDlg*>(dialog);
    if (!done)
        return;
    m_dialogs.removeAll(QPointer<FileTransferDlg>(done));
    done->close();
    done->deleteLater();
    resetButton();
}

void RoomFileTransfer::refuseOffer(uint64_t senderId, uint64_t addresseeId, uint16_t streamId)
{
    auto* reject = new ObjMsg(OP_FILETRANSFER_REJECT);
    reject->writeU64(senderId);
    reject->writeU64(addresseeId);
    reject->writeUShort(streamId);
    m_room.send(reject, SendFlag::Transient, SendStream(streamId));
}

QString RoomFileTransfer::offerRefusal(uint64_t senderId) const
{
    int fromSender = 0;
    int incoming = 0;
    for (FileTransferDlg* d : dialogs()) {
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

void RoomFileTransfer::onFileTransferOffer(
    uint64_t senderId, uint64_t addresseeId, uint16_t streamId, int64_t totalSize, const QStringList& names)
{
    // Offers meant for somebody else, or repeated, open nothing.
    if (addresseeId != m_room.localUserId() || findDialog(senderId, addresseeId, streamId))
        return;
    if (!m_room.hasPermission(RoomPermission::ReceiveFiles)) {
        const UserRecord* own = m_room.findUser(m_room.localUserId());
        VLOG << QStringLiteral("File transfer rejected, user(id=%1, name=%2)  does not have permission to recieve "
                               "file transfers.")
                    .arg(m_room.localUserId())
                    .arg(own ? own->m_displayName : QString());
        refuseOffer(senderId, addresseeId, streamId);
        return;
    }
    if (!m_room.hasUser(senderId))
        return;
    // The offer already on the screen keeps its place: a newer one is refused as the room refuses
    // offers it may not take.
    if (const QString refusal = offerRefusal(senderId); !refusal.isEmpty()) {
        VLOG << refusal;
        refuseOffer(senderId, addresseeId, streamId);
        return;
    }
    FileTransferDlg* dialog = openDialog(names, streamId, senderId, addresseeId, peerName(senderId), false);
    dialog->setFileList(totalSize);
}

void RoomFileTransfer::onFileTransferAccept(uint64_t senderId, uint64_t addresseeId, uint16_t streamId)
{
    if (FileTransferDlg* d = findDialog(senderId, addresseeId, streamId); d && d->isSending())
        d->startSending();
}

void RoomFileTransfer::onFileTransferReject(uint64_t senderId, uint64_t addresseeId, uint16_t streamId)
{
    if (FileTransferDlg* d = findDialog(senderId, addresseeId, streamId); d && d->isSending())
        d->onDeclined();
}

void RoomFileTransfer::onFileTransferBegin(
    uint64_t senderId, uint64_t addresseeId, uint16_t streamId, const QString& fileName, int64_t size)
{
    if (FileTransferDlg* d = findDialog(senderId, addresseeId, streamId); d && !d->isSending())
        d->startReceiving(fileName, size);
}

void RoomFileTransfer::onFileTransferData(
    uint64_t senderId, uint64_t addresseeId, uint16_t streamId, uint16_t length, uint8_t* bytes)
{
    if (FileTransferDlg* d = findDialog(senderId, addresseeId, streamId); d && !d->isSending())
        d->writeChunk(length, bytes);
    delete[] bytes;
}

void RoomFileTransfer::onFileTransferCancel(uint64_t senderId, uint64_t addresseeId, uint16_t streamId)
{
    FileTransferDlg* d = findDialog(senderId, addresseeId, streamId);
    if (!d)
        return;
    const bool wasClosing = d->closing();
    const bool incomplete = d->transferred() != d->totalSize();
    const uint64_t other = d->isSending() ? d->recipientId() : d->senderId();
    d->cancelTransfer();
    if (wasClosing || !incomplete)
        return;
    const QString name = peerName(other);
    new VDialog(nullptr, nullptr, gFullProductName + QStringLiteral(" cancelled"),
        name.isEmpty() ? tr("File transfer cancelled.") : tr("File transfer cancelled by %1").arg(name), &m_window,
        true);
}

void RoomFileTransfer::sendNextChunks()
{
    for (FileTransferDlg* d : dialogs())
        d->sendNextChunk();
}

bool RoomFileTransfer::sendNextChunkOf(uint16_t transferId)
{
    for (FileTransferDlg* d : dialogs()) {
        if (d->isSending() && d->senderId() == m_room.localUserId() && d->transferId() == transferId) {
            d->sendNextChunk();
            return true;
        }
    }
    return false;
}

void RoomFileTransfer::cancelAll()
{
    const QList<FileTransferDlg*> open = dialogs();
    for (FileTransferDlg* d : open)
        d->onCancel();
    m_dialogs.clear();
}

void RoomFileTransfer::cancelTransfersOfAbsentUsers()
{
    for (FileTransferDlg* d : dialogs()) {
        const uint64_t peer = d->isSending() ? d->recipientId() : d->senderId();
        if (!m_room.hasUser(peer))
            onFileTransferCancel(d->senderId(), d->recipientId(), d->transferId());
    }
}

uint64_t RoomFileTransfer::chooseTarget(const QModelIndex& selectedPerson) const
{
    const uint64_t own = m_room.localUserId();
    uint64_t target = 0;
    const QAbstractItemModel* people = m_room.peopleModel();
    if (people && people->rowCount() == 2) {
        target = people->index(0, 0).data(kPeopleIdRole).toULongLong();
        if (target == own)
            target = people->index(1, 0).data(kPeopleIdRole).toULongLong();
    } else if (selectedPerson.isValid()) {
        target = selectedPerson.data(kPeopleIdRole).toULongLong();
    }
    return target == own ? 0 : target;
}

void RoomFileTransfer::onFilesChosen(const QStringList& files)
{
    // The chooser ends with an empty list after its choice; then the button shows what is still open.
    m_chooser = nullptr;
    if (files.isEmpty()) {
        resetButton();
        return;
    }
    int64_t total = 0;
    for (const QString& path : files) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            total += f.size();
    }
    // A room that gives no maximum allows no transfer: the message says so rather than nothing.
    const uint64_t maximum = m_room.maxFileTransferSize();
    if (maximum == 0 || uint64_t(total) > maximum) {
        new VDialog(nullptr, nullptr, gFullProductName,
            tr("Sorry, this transfer (%1) would exceed the limit. The maximum size of a file transfer is %2.")
                .arg(FileTransferDlg::formatSize(total), FileTransferDlg::formatSize(int64_t(maximum))),
            &m_window, true);
        return;
    }
    startSending(m_target, files, true);
}
