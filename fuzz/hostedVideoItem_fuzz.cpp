// Feeds arbitrary bytes to the hosted recording as the details block of a recording the room sent.
// Whatever it reads must write back to a block that reads back to the same details.
#include "store/dbItem.h"
#include "store/hostedVideoItem.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace {

bool sameOptions(const QList<HostedVideoOption>& a, const QList<HostedVideoOption>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].optionId != b[i].optionId || a[i].label != b[i].label
            || a[i].linkIncluded != b[i].linkIncluded || a[i].link != b[i].link)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DBItem item;
    item.type = HostedVideoItem::kTypeCode;
    DBData block;
    block.setBlob(data, static_cast<int32_t>(size));
    HostedVideoItem first;
    first.parseDetails(item, block);
    const HostedVideoDetails& d = first.details;
    if (d.options.size() != d.optionCount || d.hasLaunchOption != (d.launchOption() != nullptr))
        std::abort();
    const QByteArray again = d.toBlock();
    DBData second;
    second.setBlob(again.constData(), again.size());
    HostedVideoItem back;
    back.parseDetails(item, second);
    const HostedVideoDetails& e = back.details;
    if (e.recordingId != d.recordingId || e.description != d.description || e.recordedTime != d.recordedTime
        || e.lengthSeconds != d.lengthSeconds || e.mediaType != d.mediaType || e.width != d.width
        || e.height != d.height || e.fileSize != d.fileSize || e.ownerName != d.ownerName
        || e.optionCount != d.optionCount || e.hasLaunchOption != d.hasLaunchOption
        || !sameOptions(e.options, d.options))
        std::abort();
    return 0;
}
