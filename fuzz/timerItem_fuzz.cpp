// Feeds arbitrary bytes to the timer item as the data block of a timer the room sent. Whatever it reads
// must write back to a block that reads back to the same fields.
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/jsonCollabItems.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DBItem item;
    item.type = size > 0 && (data[0] & 1) ? ItemTypeLeftTimer : ItemTypeCentreTimer;
    DBData block;
    block.setBlob(data, static_cast<int32_t>(size));
    TimerItem first;
    first.load(item, block);
    const QByteArray again = first.toDataBlob();
    DBData second;
    second.setBlob(again.constData(), again.size());
    TimerItem back;
    back.load(item, second);
    if (back.message != first.message || back.duration != first.duration || back.countUp != first.countUp
        || back.autoStart != first.autoStart || back.displayArea != first.displayArea)
        std::abort();
    return 0;
}
