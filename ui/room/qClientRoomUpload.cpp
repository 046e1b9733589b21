// The room link's reports that a queue drained go to the room's uploads.
#include "ui/room/qClientRoom.h"
#include "ui/room/roomUploads.h"

void QClientRoom::onFileTransferChunkAck(uint16_t streamId)
{
    m_uploads->onChunkAcknowledged(streamId);
}
