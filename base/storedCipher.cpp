#include "base/storedCipher.h"

#include "base/secure.h"

#include <openssl/crypto.h>

#include <cstring>

#ifndef PALVEK_STORED_VALUE_KEY
#define PALVEK_STORED_VALUE_KEY "111a863f7de779a7a27f4f811cba9fb2b6884dde2bd1716c4ceb3c2f62b408b6"
#endif
#ifndef PALVEK_STORED_VALUE_NONCE
#define PALVEK_STORED_VALUE_NONCE 0x4c2d
#endif

static_assert(sizeof(PALVEK_STORED_VALUE_KEY) == 2 * kStoredValueKeyBytes + 1,
    "PALVEK_STORED_VALUE_KEY must be 64 hexadecimal digits");
static_assert(uint64_t(PALVEK_STORED_VALUE_NONCE) <= kMaxStoredValueNonce, "PALVEK_STORED_VALUE_NONCE is 16 bits");

namespace {

struct StoredValueKey {
    QByteArray key;
    uint64_t nonce = 0;
};

StoredValueKey buildDefault()
{
    return { QByteArray::fromHex(PALVEK_STORED_VALUE_KEY), uint64_t(PALVEK_STORED_VALUE_NONCE) };
}

// Plain secrets do not linger in freed memory.
void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
}

StoredValueKey& current()
{
    static StoredValueKey value = buildDefault();
    return value;
}

} // namespace

QByteArray storedValueKey()
{
    return current().key;
}

uint64_t storedValueNonce()
{
    return current().nonce;
}

bool setStoredValueKey(const QByteArray& key, uint64_t nonce)
{
    if (key.size() != kStoredValueKeyBytes || nonce > kMaxStoredValueNonce)
        return false;
    current() = { key, nonce };
    return true;
}

void resetStoredValueKey()
{
    current() = buildDefault();
}

bool initStoredValueCipher(VCipher& cipher)
{
    const StoredValueKey& k = current();
    return cipher.setKey(reinterpret_cast<const uint8_t*>(k.key.constData()), int32_t(k.key.size()), k.nonce);
}

QByteArray* encryptStoredString(const QString& text)
{
    QByteArray plain = text.trimmed().toUtf8();
    VCipher cipher;
    if (!initStoredValueCipher(cipher))
        return nullptr;
    int32_t length = 0;
    uint8_t* sealed
        = cipher.encrypt(reinterpret_cast<const uint8_t*>(plain.constData()), int32_t(plain.size()), length);
    if (!sealed)
        return nullptr;
    QByteArray* result = new QByteArray(reinterpret_cast<const char*>(sealed), length);
    delete[] sealed;
    wipe(plain);
    return result;
}

QString decryptStoredString(const QByteArray& data)
{
    QString result;
    VCipher cipher;
    if (data.isEmpty() || data.size() > kMaxCipherBytes || !initStoredValueCipher(cipher))
        return result;
    QByteArray copy(data.constData(), data.size());
    int32_t length = 0;
    uint8_t* plain = cipher.decrypt(reinterpret_cast<uint8_t*>(copy.data()), int32_t(copy.size()), length);
    if (!plain)
        return result;
    const void* zero = std::memchr(plain, 0, size_t(length));
    const int32_t used = zero ? int32_t(static_cast<const uint8_t*>(zero) - plain) : length;
    result = QString::fromUtf8(reinterpret_cast<const char*>(plain), used);
    OPENSSL_cleanse(plain, size_t(length));
    delete[] plain;
    wipe(copy);
    return result;
}
