#pragma once
// What the room link paces and what the room window uploads: each report that the link drained a queue
// moves on the video message being sent, the content tree's upload or the file transfers; files dropped
// on the carousel are imported into the folder of the tree's current row.
//
// The room bridge owns it; the content tree, the message dialog and the transfers stay the room's.
// GUI thread only.
#include <QtGlobal>
#include <cstdint>

class QClientRoom;
class QStringList;

class RoomUploads {
public:
    explicit RoomUploads(QClientRoom& room);

    // The room link drained a queue: the video queue's report moves a message being sent on, the content
    // queue's the upload, the file queue's every sending transfer; while the peer link is up a report
    // names the message or transfer it belongs to, else the upload.
    void onChunkAcknowledged(uint16_t streamId);
    // Paths dropped on the carousel go to the folder of the tree's current row, through the conversion
    // question when the user wants to be asked; nothing without a tree.
    void importDropped(const QStringList& paths, quint16 sortIndex);

private:
    QClientRoom& m_room;
};
