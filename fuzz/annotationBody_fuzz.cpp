// Feeds arbitrary bytes to the readers of whiteboard sub-items, the annotation body and the board
// record. The first byte picks the reader; the rest is the stored blob as it came from the room. What
// the annotation reader makes of it must write back to a body that reads back to the same record.
#include "protocol/roomApi.h"
#include "store/annotation.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <cstdlib>

namespace {

bool sameRecord(const Annotation& a, const Annotation& b)
{
    return a.id == b.id && a.kind == b.kind && a.red == b.red && a.green == b.green && a.blue == b.blue
        && a.alpha == b.alpha && a.points == b.points && a.text == b.text && a.extraText == b.extraText
        && a.fontFamily == b.fontFamily && a.fontWeight == b.fontWeight && a.fontStyle == b.fontStyle
        && a.background == b.background;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t* blob = data + 1;
    const auto n = static_cast<int32_t>(size - 1);
    if (data[0] % 2 == 0) {
        Annotation first;
        RoomApi::readAnnotationBody(blob, n, first);
        // Kinds travel as one byte; the point list keeps its 16-bit values.
        const QByteArray again = RoomApi::annotationBlob(first);
        Annotation second;
        RoomApi::readAnnotationBody(reinterpret_cast<const uint8_t*>(again.constData()), again.size(), second);
        if (first.kind < 256 && !sameRecord(first, second))
            abort();
    } else {
        QList<Guid> ids;
        if (RoomApi::readBoardRecord(blob, n, ids) && int64_t(ids.size()) * 16 > n)
            abort();
    }
    return 0;
}
