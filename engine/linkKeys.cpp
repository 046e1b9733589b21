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
        return send.setKey(k, kRoomKeyBytes, kRoomKeyNonce) && receive.setKey(k, kRoomKeyBytes, kRoomKeyNonce);
    }
    // Back to the start of the key stream, as a peer that has not used this key yet would be.
    void resetReceive()
    {
        receive.setKey(reinterpret_cast<const uint8_t*>(bytes.constData()), kRoomKeyBytes, kRoomKeyNonce);
    }
};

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
    ObjMsg* msg = new ObjMsg(raw, size, &m_keys.front()->receive, false);
    if ((msg->isValid() && !msg->decryptFailed()) || m_keys.size() < 2)
        return msg;
    for (size_t i = 1; i < m_keys.size(); ++i) {
        ObjMsg* next = new ObjMsg(raw, size, &m_keys[i]->receive, false);
        if (next->isValid() && !next->decryptFailed()) {
            msg->release();
            m_keys.erase(m_keys.begin(), m_keys.begin() + long(i));
            return next;
        }
        next->release();
        m_keys[i]->resetReceive();
    }
    return msg;
}
