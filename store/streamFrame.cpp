/*
 * Carries a frame's payload by pointer and can later swap the borrowed pointers for copies held in
 * the frame itself.
 */
#include "store/streamFrame.h"

StreamFrame::StreamFrame(uint16_t streamId, const uint8_t* data, int32_t size, uint16_t width, uint16_t height,
    int32_t codecType, int32_t pixelKind, int32_t extra)
    : m_streamId(streamId)
    , m_data(data)
    , m_size(size)
    , m_width(width)
    , m_height(height)
    , m_pixelKind(pixelKind)
    , m_extra(extra)
    , m_codecType(codecType)
{
}

StreamFrame::~StreamFrame() = default;

void StreamFrame::keepOwnBytes()
{
    // A pointer that already leads to the frame's own copy is skipped, so a repeated call copies
    // nothing. A null or empty payload keeps its pointer as it is.
    if (m_data && m_size > 0 && m_data != reinterpret_cast<const uint8_t*>(m_ownBytes.constData())) {
        m_ownBytes = QByteArray(reinterpret_cast<const char*>(m_data), m_size);
        m_data = reinterpret_cast<const uint8_t*>(m_ownBytes.constData());
    }
    if (m_paramSets && m_paramSetsLength > 0
        && m_paramSets != reinterpret_cast<const uint8_t*>(m_ownParamSets.constData())) {
        m_ownParamSets = QByteArray(reinterpret_cast<const char*>(m_paramSets), m_paramSetsLength);
        m_paramSets = reinterpret_cast<const uint8_t*>(m_ownParamSets.constData());
    }
}
