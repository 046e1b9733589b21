// The room link's pace for what goes up in bulk, and the carousel's drops into the content tree.
#include "ui/room/roomUploads.h"

#include "base/userPrefs.h"
#include "protocol/stream.h"
#include "ui/content/contentTree.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomFileTransfer.h"
#include "ui/room/videoMail.h"

RoomUploads::RoomUploads(QClientRoom& room)
    : m_room(room)
{
}

void RoomUploads::onChunkAcknowledged(uint16_t streamId)
{
    ContentTree* tree = m_room.contentTree();
    VideoMail* message = m_room.videoMailDialog();
    const bool sendingMessage = message && message->isSending();
    if (streamId == StreamVideo && sendingMessage)
        m_room.onSendVideoMail();
    if (streamId == StreamContent && tree)
        tree->onUploadChunkAcknowledged();
    if (streamId == StreamFile)
        m_room.fileTransfer().sendNextChunks();
    // Over the peer link a report names the stream: the message or transfer sent under that id moves on,
    // else the upload does.
    if (!m_room.isPeerConnected())
        return;
    if (sendingMessage && streamId == message->streamId() && streamId != StreamVideo && streamId != StreamContent
        && streamId != StreamFile) {
        m_room.onSendVideoMail();
        return;
    }
    if (m_room.fileTransfer().sendNextChunkOf(streamId))
        return;
    if (streamId != StreamContent && tree)
        tree->onUploadChunkAcknowledged();
}

void RoomUploads::importDropped(const QStringList& paths, quint16 sortIndex)
{
    ContentTree* tree = m_room.contentTree();
    if (!tree)
        return;
    const Guid folder = ContentTree::currentParentFolder(tree);
    UserPrefs prefs;
    prefs.load();
    if (tree->needsConversion(paths) && prefs.askToConvertContent)
        tree->showConversionPrompt(paths, folder, sortIndex, true);
    else
        tree->importFiles(paths, folder, sortIndex);
}
