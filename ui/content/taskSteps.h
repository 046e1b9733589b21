#pragma once
// The stored forms of a task list's steps: the step record a step sub-item carries, the audio packets
// inside it, the no-picture placeholder block, the stored and the shown form of a step's description,
// and the player that turns a step's packets back into the room's audio messages. Pure functions and a
// small player; GUI thread only.
#include "store/contentTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

// Opcodes of the step record, of one stored audio frame and of the placeholder block.
constexpr int kTaskStepRecordOpcode = 0;
constexpr int kTaskAudioPacketOpcode = 26;
constexpr uint32_t kTaskNoPictureValue = 678;
// Packets due up to this far ahead of the playback clock go out on the current tick.
constexpr int64_t kTaskPlayAheadMs = 40;
constexpr int kTaskPlayTickMs = 30;

struct TaskStepRecord {
    uint32_t number = 0;
    QString title;
    QString description;
    // Whole audio packet messages, header included.
    QList<QByteArray> packets;
};

// The finalized step record.
QByteArray writeTaskStepRecord(const TaskStepRecord& step);
// Missing fields read as zeros and empty texts; packets of length 0 or below are skipped, and an entry
// longer than what is left ends the list there.
TaskStepRecord readTaskStepRecord(const uint8_t* bytes, int32_t size);

// The 11-byte block a step without a picture stores.
QByteArray taskNoPictureBlock();

// One stored audio frame.
QByteArray taskAudioPacket(uint32_t timeMs, uint16_t streamId, uint8_t codec, const uint8_t* frame, int length);
// The time of a stored frame (0 for a short packet).
uint32_t taskAudioPacketTime(const QByteArray& packet);

// The stored form of a description typed in the editor: line breaks become "<br>" and web addresses
// become anchors, unless the text already holds an anchor.
QString linkifyTaskDescription(const QString& text);
// The one form in which a stored description is shown or exported: "<br>" and anchors to http, https or
// "www." addresses stay markup, everything else is escaped text.
QString safeTaskDescriptionHtml(const QString& stored);

// Plays a list of packets against a clock: every packet due within kTaskPlayAheadMs of the elapsed time
// becomes one audio message of the room's audio path. The counter numbers those messages and keeps
// rising over replays; it restarts only with new packets.
class TaskAudioPlayer {
public:
    void setPackets(const QList<QByteArray>& packets);
    // New packets, the counter going on.
    void replacePackets(const QList<QByteArray>& packets)
    {
        m_packets = packets;
        m_index = 0;
    }
    const QList<QByteArray>& packets() const { return m_packets; }
    void rewind() { m_index = 0; }
    int index() const { return m_index; }
    int counter() const { return m_counter; }
    // The finalized audio messages due at elapsedMs; *finished is set once the index is past the last packet.
    QList<QByteArray> due(int64_t elapsedMs, bool* finished);

private:
    QList<QByteArray> m_packets;
    int m_index = 0;
    int m_counter = 0;
};
