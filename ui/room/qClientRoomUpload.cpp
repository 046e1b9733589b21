#include "protocol/stream.h"
#include "ui/content/contentTree.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomFileTransfer.h"
#include "ui/room/videoMail.h"

void QClientRoom::onFileTransferChunkAck(uint16_t streamId)
{
    ContentTree* tree = contentTree();
    VideoMail* message = videoMailDialog();
    const bool sendingMessage = message && message->isSending();
    if (streamId == StreamVideo && sendingMessage)
        onSendVideoMail();
    if (streamId == StreamContent && tree)
        tree->onUploadChunkAcknowledged();
    if (streamId == StreamFile)
        fileTransfer().sendNextChunks();
    // Over the peer link a report names the stream: the message or transfer sent under that id moves on,
    // else the upload does.
    if (!isPeerConnected())
        return;
    if (sendingMessage && streamId == message->streamId() && streamId != StreamVideo && streamId != StreamContent
        && streamId != StreamFile) {
        onSendVideoMail();
        return;
    }
    if (fileTransfer().sendNextChunkOf(streamId))
        return;
    if (streamId != StreamContent && tree)
        tree->onUploadChunkAcknowledged();
}
