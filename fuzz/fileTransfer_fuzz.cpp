// Feeds room messages to a receiving file transfer as another participant would send them: the input's
// first message (roomInput.h's form) is the offer, which the user accepts into a fresh folder at once;
// the rest go through the room protocol's dispatcher to the dialog as the room routes them (begins,
// chunks, cancels). Whatever arrives, nothing lands beside the folder or in a folder below it, no name
// that landed is hidden or holds a control character, the files never hold more than the accepted
// total, and once the transfer ends only the files that arrived whole stay, at the size they arrived with.
#include "base/objMsg.h"
#include "guiInput.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "roomInput.h"
#include "ui/content/fileTransferDlg.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <cstdint>
#include <cstdlib>

namespace {

class TransferRoom : public RoomApi {
public:
    explicit TransferRoom(const QString& folder)
        : RoomApi(fuzzroom::kLocalUser, 0, 0, fuzzroom::kRoomId)
        , m_folder(folder)
    {
    }
    ~TransferRoom() override { delete dialog; }
    void send(ObjMsg* msg, SendFlag, SendStream) override { msg->release(); }
    void sendToServer(ObjMsg* msg) override { msg->release(); }
    void sendToVideoAnalytics(ObjMsg* msg) override { msg->release(); }

    // The user accepts the first offer into the folder; later offers open nothing.
    void onFileTransferOffer(uint64_t senderId, uint64_t addresseeId, uint16_t streamId, int64_t totalSize,
        const QStringList& names) override
    {
        if (dialog)
            return;
        dialog = new FileTransferDlg(this, names, streamId, senderId, addresseeId, QStringLiteral("Peer"), false);
        dialog->setFileList(totalSize);
        dialog->setReceivedFileReport([this](uint64_t, uint64_t, int32_t size, const QString& text) {
            const QJsonObject report = QJsonDocument::fromJson(text.toUtf8()).object();
            arrived.insert(report.value(QStringLiteral("fileName")).toString(), size);
        });
        dialog->onDirectory(m_folder);
        if (!dialog->accepted())
            std::abort();
    }
    void onFileTransferBegin(uint64_t senderId, uint64_t addresseeId, uint16_t streamId, const UntrustedText& fileName,
        int64_t size) override
    {
        if (FileTransferDlg* d = matching(senderId, addresseeId, streamId))
            d->startReceiving(fileName.value, size);
    }
    void onFileTransferData(
        uint64_t senderId, uint64_t addresseeId, uint16_t streamId, uint16_t length, uint8_t* bytes) override
    {
        if (FileTransferDlg* d = matching(senderId, addresseeId, streamId))
            d->writeChunk(length, bytes);
        delete[] bytes;
    }
    void onFileTransferCancel(uint64_t senderId, uint64_t addresseeId, uint16_t streamId) override
    {
        if (FileTransferDlg* d = matching(senderId, addresseeId, streamId))
            d->cancelTransfer();
    }

    FileTransferDlg* dialog = nullptr;
    // The files reported whole, by the name they landed under, with their size.
    QMap<QString, int64_t> arrived;

private:
    FileTransferDlg* matching(uint64_t senderId, uint64_t addresseeId, uint16_t streamId) const
    {
        return dialog && dialog->matches(senderId, addresseeId, streamId) ? dialog : nullptr;
    }
    QString m_folder;
};

bool hasControlCharacter(const QString& name)
{
    for (QChar c : name)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// What the folder and the one above it hold is what the transfer may have written there.
void checkFolder(const QString& outer, const QString& folder, const TransferRoom& room)
{
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    if (QDir(outer).entryList(all) != QStringList { QStringLiteral("inbox") })
        std::abort();
    int64_t held = 0;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(all)) {
        if (!entry.isFile() || entry.fileName().startsWith(QLatin1Char('.')) || hasControlCharacter(entry.fileName()))
            std::abort();
        held += entry.size();
    }
    if (room.dialog && held > qMax<int64_t>(room.dialog->totalSize(), 0))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > size_t(kMaxObjMsgBytes / 2))
        return 0;
    fuzzgui::application("fileTransfer");
    const QString outer = fuzzinput::scratchHome("fileTransfer") + QStringLiteral("/transfers");
    const QString folder = outer + QStringLiteral("/inbox");
    QDir(outer).removeRecursively();
    if (!QDir().mkpath(folder))
        std::abort();
    TransferRoom room(folder);
    bool first = true;
    fuzzroom::forEachMessage(data, size, [&](ObjMsg* msg) {
        // The transfer starts with its offer: other messages before it are not this transfer's.
        if (first && msg->opcode() != OP_FILETRANSFER_OFFER) {
            msg->release();
            return;
        }
        first = false;
        room.onMessage(msg);
        checkFolder(outer, folder, room);
    });
    if (room.dialog) {
        room.dialog->onCancel();
        checkFolder(outer, folder, room);
        for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
            if (!room.arrived.contains(entry.fileName()) || room.arrived.value(entry.fileName()) != entry.size())
                std::abort();
        }
    }
    return 0;
}
