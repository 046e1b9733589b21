/*
 * Sets up and releases what a video export works with: field-by-field copies of the item and its
 * data, a video decoder and an Opus decoder.
 */
#include "media/exportVideo.h"

#include "media/vclientCodec.h"

#include <opus.h>

ExportVideo::ExportVideo(VMsgReceiver* receiver, const DBItem& item, const DBData& data, const QString& destination)
    : VThread(nullptr)
    , m_destination(destination)
    , m_receiver(receiver)
    , m_ready(new bool(false))
    , m_videoDecoder(VclientCodec::create(0, 0, kVideoCodecType))
{
    m_item.itemID = item.itemID;
    m_item.roomID = item.roomID;
    m_item.parentID = item.parentID;
    m_item.dataID = item.dataID;
    m_item.type = item.type;
    m_item.name = item.name;
    m_data.dataID = data.dataID;
    m_data.type = data.type;
    m_data.setBlob(data.blob, data.size);
    int error = OPUS_OK;
    m_audioDecoder = opus_decoder_create(kAudioSampleRate, kAudioChannels, &error);
    // A null pointer marks a decoder that could not be made; the destructor checks for it before
    // the Opus call.
    if (error != OPUS_OK)
        m_audioDecoder = nullptr;
}

ExportVideo::~ExportVideo()
{
    delete m_ready;
    if (m_audioDecoder)
        opus_decoder_destroy(m_audioDecoder);
    delete m_videoDecoder;
}
