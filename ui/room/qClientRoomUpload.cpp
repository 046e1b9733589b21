#include "protocol/stream.h"
#include "ui/content/contentTree.h"
#include "ui/room/qClientRoom.h"

void QClientRoom::onFileTransferChunkAck(uint16_t streamId)
{
    // Uploads travel in the content class; over the peer link every drained report counts, as no file
    // transfer or video message claims one yet.
    if (streamId != StreamContent && !isPeerConnected())
        return;
    if (ContentTree* tree = contentTree())
        tree->onUploadChunkAcknowledged();
}
