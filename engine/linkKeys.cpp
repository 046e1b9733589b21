#include "engine/linkKeys.h"

#include "base/objMsg.h"
#include "base/secure.h"

struct LinkKeys::Key {
    QByteArray bytes;
    VCipher send;
    VCipher receive;
    bool setUp()
    {
        const auto* k = reinterpret_cast<const uint8_t*>(bytes.constData());
        if (!send.setKey(k, kRoomKeyBytes, kRoomKeyNonce) || !receive.setKey(k, kRoomKeyBytes, kRoomKeyNonce))
            return false;
        receive.setLookAheadBlocks(kLinkLookAheadBlocks);
        return true;
    }
};

namespace {

bool opened(const ObjMsg* msg)
{
    return msg->isValid() && !msg->decryptFailed();
}

} // namespace

LinkKeys::LinkKeys() = default;
LinkKeys::~LinkKeys() = default;

bool LinkKeys::addKey(const QByteArray& key)
{
    if (key.size() != kRoomKeyBytes)
        return false;
    auto entry = std::make_unique<Key>();
    entry->bytes = key;
    if (!entry->setUp())
        return false;
    m_keys.push_back(std::move(entry));
    return true;
}

QByteArray LinkKeys::firstKey() const
{
    return m_keys.empty() ? QByteArray() : m_keys.front()->bytes;
}

void LinkKeys::seal(ObjMsg* msg)
{
    if (m_keys.empty())
        msg->finalize();
    else
        msg->encrypt(&m_keys.front()->send);
}

ObjMsg* LinkKeys::open(const uint8_t* bytes, int32_t size)
{
    auto* raw = const_cast<uint8_t*>(bytes);
    if (m_keys.empty())
        return new ObjMsg(raw, size, false);
    // A failed attempt leaves that key's stream untouched, so a forged or damaged message costs nothing;
    // a newer key takes over only when a message really opens under it.
    for (size_t i = 0; i < m_keys.size(); ++i) {
        VCipher& cipher = m_keys[i]->receive;
        ObjMsg* msg = new ObjMsg(raw, size, &cipher, false);
        if (opened(msg)) {
            if (cipher.lastSkippedBlocks() > 0)
                ++m_resyncCount;
            m_keys.erase(m_keys.begin(), m_keys.begin() + long(i));
            return msg;
        }
        if (i + 1 == m_keys.size() || (!msg->isValid() && !msg->decryptFailed()))
            return msg; // the last key, or a header no key can mend
        msg->release();
    }
    return nullptr; // not reached
}

ObjMsg* LinkKeys::peek(const uint8_t* bytes, int32_t size)
{
    auto* raw = const_cast<uint8_t*>(bytes);
    if (m_keys.empty())
        return new ObjMsg(raw, size, false);
    VCipher& cipher = m_keys.front()->receive;
    VCipher::StreamMark mark;
    const bool marked = cipher.markStream(mark);
    ObjMsg* msg = new ObjMsg(raw, size, &cipher, false);
    if (!marked || !cipher.rewindStream(mark)) {
        msg->release();
        return new ObjMsg(); // never deliver what moved the stream beyond recall
    }
    return msg;
}
