#include "base/storedCipher.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/platform.h"
#include "base/secure.h"

#include <QFile>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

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

constexpr mode_t kKeyFileMode = 0600;

struct StoredValueKey {
    // Empty while there is none: nothing is enciphered or deciphered then.
    QByteArray key;
    uint64_t nonce = 0;
    // The data directory the key belongs to; empty: none read yet.
    QString install;
};

// The older clients' key: only ever read with (decryptOldStoredString).
StoredValueKey buildDefault()
{
    return { QByteArray::fromHex(PALVEK_STORED_VALUE_KEY), uint64_t(PALVEK_STORED_VALUE_NONCE), QString() };
}

// Plain secrets do not linger in freed memory.
void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
}

std::mutex& keyMutex()
{
    static std::mutex mutex;
    return mutex;
}

StoredValueKey& current()
{
    static StoredValueKey value;
    return value;
}

// What names the data directory, without creating it.
QString installIdentity()
{
    return userBaseDirectory() + QLatin1Char('\n') + gProductName;
}

bool readKeyFile(const QByteArray& path, QByteArray& key)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // A key others could read is made owner-only again; it may already be known.
    if ((st.st_mode & 077) != 0) {
        VLOG << "Stored-value key file was readable by others; made owner-only";
        (void)::fchmod(fd, kKeyFileMode);
    }
    char buffer[kStoredValueKeyBytes + 1];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    const bool ok = n == kStoredValueKeyBytes;
    if (ok)
        key = QByteArray(buffer, kStoredValueKeyBytes);
    OPENSSL_cleanse(buffer, sizeof buffer);
    return ok;
}

// Writes a fresh key beside the final name and moves it in place: another process starting at the same
// time either finds the finished file or makes its own first, never half a key.
bool makeKeyFile(const QByteArray& path, bool replace, QByteArray& key)
{
    QByteArray fresh(kStoredValueKeyBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(fresh.data()), kStoredValueKeyBytes) != 1)
        return false;
    QByteArray temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data()); // owner-only
    if (fd < 0)
        return false;
    const bool written = ::fchmod(fd, kKeyFileMode) == 0
        && ::write(fd, fresh.constData(), size_t(fresh.size())) == kStoredValueKeyBytes && ::fsync(fd) == 0;
    ::close(fd);
    bool placed = false;
    if (written)
        placed = replace ? ::rename(temp.constData(), path.constData()) == 0
                         : ::link(temp.constData(), path.constData()) == 0;
    const int error = errno;
    ::unlink(temp.constData());
    if (placed) {
        key = fresh;
        wipe(fresh);
        return true;
    }
    wipe(fresh);
    // Someone else made it first: theirs is the install's key.
    return written && !replace && error == EEXIST && readKeyFile(path, key);
}

// Under keyMutex.
bool loadInstallKeyLocked()
{
    const QString identity = installIdentity();
    StoredValueKey& k = current();
    if (k.install == identity)
        return !k.key.isEmpty();
    const QByteArray path = QFile::encodeName(installKeyPath());
    QByteArray key;
    bool ok = readKeyFile(path, key);
    if (!ok) {
        const bool exists = ::access(path.constData(), F_OK) == 0;
        if (exists)
            VLOG << "Stored-value key file unreadable; values stored under it are lost";
        ok = makeKeyFile(path, exists, key);
        if (ok)
            VLOG << "Stored-value key made for this install";
    }
    if (!ok) {
        // Never the built-in key in its place: what it would encipher every install could read.
        VLOG << "No stored-value key could be read or made; no secret or cache file is kept";
        k = { QByteArray(), uint64_t(PALVEK_STORED_VALUE_NONCE), identity };
        return false;
    }
    k = { key, uint64_t(PALVEK_STORED_VALUE_NONCE), identity };
    wipe(key);
    return true;
}

bool sealWith(const QByteArray& key, uint64_t nonce, const QByteArray& plain, QByteArray& out)
{
    VCipher cipher;
    if (!cipher.setKey(reinterpret_cast<const uint8_t*>(key.constData()), int32_t(key.size()), nonce))
        return false;
    int32_t length = 0;
    uint8_t* sealed
        = cipher.encrypt(reinterpret_cast<const uint8_t*>(plain.constData()), int32_t(plain.size()), length);
    if (!sealed)
        return false;
    out.append(reinterpret_cast<const char*>(sealed), length);
    delete[] sealed;
    return true;
}

QString openWith(const QByteArray& key, uint64_t nonce, const char* data, int size)
{
    QString result;
    VCipher cipher;
    if (size <= 0 || size > kMaxCipherBytes
        || !cipher.setKey(reinterpret_cast<const uint8_t*>(key.constData()), int32_t(key.size()), nonce))
        return result;
    QByteArray copy(data, size);
    int32_t length = 0;
    uint8_t* plain = cipher.decrypt(reinterpret_cast<uint8_t*>(copy.data()), int32_t(copy.size()), length);
    wipe(copy);
    if (!plain)
        return result;
    const void* zero = std::memchr(plain, 0, size_t(length));
    const int32_t used = zero ? int32_t(static_cast<const uint8_t*>(zero) - plain) : length;
    result = QString::fromUtf8(reinterpret_cast<const char*>(plain), used);
    OPENSSL_cleanse(plain, size_t(length));
    delete[] plain;
    return result;
}

StoredValueKey keyInUse()
{
    std::lock_guard<std::mutex> lock(keyMutex());
    loadInstallKeyLocked();
    return current();
}

} // namespace

QString installKeyPath()
{
    return appConfigDirectory() + QLatin1String(kInstallKeyFileName);
}

bool useInstallKey()
{
    std::lock_guard<std::mutex> lock(keyMutex());
    return loadInstallKeyLocked();
}

QByteArray storedValueKey()
{
    return keyInUse().key;
}

uint64_t storedValueNonce()
{
    return keyInUse().nonce;
}

bool setStoredValueKey(const QByteArray& key, uint64_t nonce)
{
    if (key.size() != kStoredValueKeyBytes || nonce > kMaxStoredValueNonce)
        return false;
    std::lock_guard<std::mutex> lock(keyMutex());
    current() = { key, nonce, installIdentity() };
    return true;
}

void resetStoredValueKey()
{
    std::lock_guard<std::mutex> lock(keyMutex());
    current() = StoredValueKey();
}

bool initStoredValueCipher(VCipher& cipher)
{
    const StoredValueKey k = keyInUse();
    if (k.key.isEmpty())
        return false;
    return cipher.setKey(reinterpret_cast<const uint8_t*>(k.key.constData()), int32_t(k.key.size()), k.nonce);
}

QByteArray* encryptStoredString(const QString& text)
{
    QByteArray plain = text.trimmed().toUtf8();
    uint64_t nonce = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&nonce), sizeof nonce) != 1) {
        wipe(plain);
        return nullptr;
    }
    const QByteArray key = keyInUse().key;
    if (key.isEmpty()) {
        wipe(plain);
        return nullptr;
    }
    auto* result = new QByteArray;
    result->reserve(plain.size() + kStoredValueOverheadBytes);
    result->append(kStoredValueMarker);
    for (int i = kStoredValueNonceBytes - 1; i >= 0; --i)
        result->append(char((nonce >> (8 * i)) & 0xff));
    const bool ok = sealWith(key, nonce, plain, *result);
    wipe(plain);
    if (!ok) {
        delete result;
        return nullptr;
    }
    return result;
}

QString decryptStoredString(const QByteArray& data)
{
    if (data.size() < kStoredValueOverheadBytes || data.at(0) != kStoredValueMarker)
        return QString();
    const QByteArray key = keyInUse().key;
    if (key.isEmpty())
        return QString();
    uint64_t nonce = 0;
    for (int i = 1; i <= kStoredValueNonceBytes; ++i)
        nonce = (nonce << 8) | uint8_t(data.at(i));
    return openWith(
        key, nonce, data.constData() + 1 + kStoredValueNonceBytes, data.size() - 1 - kStoredValueNonceBytes);
}

QString decryptOldStoredString(const QByteArray& data)
{
    const StoredValueKey old = buildDefault();
    return openWith(old.key, old.nonce, data.constData(), data.size());
}
