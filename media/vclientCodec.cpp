/*
 * Picks the concrete class for a codec type, so callers hold only the VclientCodec interface and
 * must handle null.
 */
#include "media/vclientCodec.h"

#include "media/vClientVP8.h"
#include "media/vclientZanvo.h"
#include "store/mediaStats.h"

VclientCodec* VclientCodec::create(uint16_t streamId, uint64_t owner, int codecType)
{
    switch (codecType) {
    case MediaCodecVP8:
        return new VclientVP8(streamId, owner);
    case MediaCodecZanvo:
        return new VclientZanvo(streamId, owner);
    default:
        return nullptr;
    }
}
