// The room's file-transfer messages and requests go to its file transfer.
#include "ui/room/qClientRoom.h"
#include "ui/room/roomFileTransfer.h"

void QClientRoom::startSendingFiles(uint64_t receiverId, const QStringList& files, bool checkPermission)
{
    m_fileTransfer->startSending(receiverId, files, checkPermission);
}

void QClientRoom::onFileTransferOffer(
    uint64_t senderId, uint64_t addresseeId, uint16_t streamId, int64_t totalSize, const QStringList& names)
{
    m_fileTransfer->onFileTransferOffer(senderId, addresseeId, streamId, totalSize, names);
}

void QClientRoom::onFileTransferAccept(uint64_t senderId, uint64_t addresseeId, uint16_t streamId)
{
    m_fileTransfer->onFileTransferAccept(senderId, addresseeId, streamId);
}

void QClientRoom::onFileTransferReject(uint64_t senderId, uint64_t addresseeId, uint16_t streamId)
{
    m_fileTransfer->onFileTransferReject(senderId, addresseeId, streamId);
}

void QClientRoom::onFileTransferCancel(uint64_t senderId, uint64_t addresseeId, uint16_t streamId)
{
    m_fileTransfer->onFileTransferCancel(senderId, addresseeId, streamId);
}

void QClientRoom::onFileTransferBegin(
    uint64_t senderId, uint64_t addresseeId, uint16_t streamId, const UntrustedText& fileName, int64_t size)
{
    m_fileTransfer->onFileTransferBegin(senderId, addresseeId, streamId, fileName.value, size);
}

void QClientRoom::onFileTransferData(
    uint64_t senderId, uint64_t addresseeId, uint16_t streamId, uint16_t length, uint8_t* bytes)
{
    m_fileTransfer->onFileTransferData(senderId, addresseeId, streamId, length, bytes);
}
