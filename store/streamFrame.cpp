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
