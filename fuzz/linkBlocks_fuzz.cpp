// Feeds arbitrary bytes to the readers of the web-link and business-card blocks that other participants
// and the room send. The first byte picks the reader; the rest is the block. Whatever a card block gives
// must write back to a block that reads back to the same texts.
#include "base/guid.h"
#include "store/dbItem.h"
#include "store/profileItem.h"
#include "store/urlItem.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const QByteArray block(reinterpret_cast<const char*>(data + 1), int(size - 1));
    const DBData record(Guid(), data[0] % 2 ? 3 : 22, block.constData(), block.size());
    switch (data[0] % 4) {
    case 0: {
        UrlItem link;
        link.load(DBItem(Guid(), 1, Guid(), Guid(), 0, QString(), 18, block.size(), 0), record);
        link.loadData(record);
        UrlItem back;
        back.load(DBItem(), DBData(Guid(), 18, link.toDataBlob().constData(), link.toDataBlob().size()));
        if (back.urlString != link.urlString || back.doNotAutoLaunch != link.doNotAutoLaunch)
            std::abort();
        break;
    }
    case 1: {
        ProfileItem card;
        card.load(DBItem(Guid(), 1, Guid(), Guid(), 0, QString(), 26, block.size(), 0), record);
        break;
    }
    default: {
        ProfileItem card;
        card.loadFromBlob(Guid(), QString(), block);
        ProfileItem back;
        back.loadFromBlob(Guid(), QString(), card.toDataBlob());
        if (back.m_title != card.m_title || back.m_website != card.m_website || back.m_imageName != card.m_imageName
            || back.m_imageDataJPG != card.m_imageDataJPG)
            std::abort();
        break;
    }
    }
    return 0;
}
