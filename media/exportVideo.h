#pragma once
// The export worker of recorded video items. The content tree makes one when the data of a video item
// the user exports has arrived and starts it only when it reports itself ready; it never does, so the
// content tree deletes it at once and tells the user the video could not be exported. It holds private
// copies of the item and its data, the destination and a VP8 and an Opus decoder for the conversion.
#include "base/vthread.h"
#include "store/dbItem.h"

#include <QString>

class VclientCodec;
struct OpusDecoder;

class ExportVideo : public VThread {
public:
    static constexpr int kAudioSampleRate = 16000;
    static constexpr int kAudioChannels = 1;
    static constexpr int kVideoCodecType = 1; // VP8

    // The receiver (the room session's, or null) is not owned. The thread is not started.
    ExportVideo(VMsgReceiver* receiver, const DBItem& item, const DBData& data, const QString& destination);
    ~ExportVideo() override;
    ExportVideo(const ExportVideo&) = delete;
    ExportVideo& operator=(const ExportVideo&) = delete;

    // Whether the worker can run: read by the content tree right after construction.
    bool isReady() const { return *m_ready; }

    void onThreadStart() override { }
    void onThreadEnd() override { }

    const DBItem& item() const { return m_item; }
    const DBData& data() const { return m_data; }
    const QString& destination() const { return m_destination; }
    VMsgReceiver* receiver() const { return m_receiver; }
    const VclientCodec* videoDecoder() const { return m_videoDecoder; }
    const OpusDecoder* audioDecoder() const { return m_audioDecoder; }

private:
    DBItem m_item;
    DBData m_data;
    QString m_destination;
    VMsgReceiver* m_receiver;
    bool* m_ready;
    VclientCodec* m_videoDecoder;
    OpusDecoder* m_audioDecoder = nullptr;
};
