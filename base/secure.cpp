/*
 * Enciphers and deciphers message payloads with a keystream that runs on from one message to the
 * next. Sending puts a digest-based check word before the payload and XORs both with the stream;
 * receiving undoes the XOR and accepts the bytes only if the check word fits. setKey has to
 * succeed first, and both ends must then handle messages in the same order, because m_ctx carries
 * the stream position. A failed decipher puts that position back, and decipherAhead can search
 * further on for a message that follows lost ones.
 */
#include "base/secure.h"

#include "base/log.h"

#include <cstring>
#include <new>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

// Checked against the digest length before bytes 16 to 19 are read.
constexpr int32_t kSha1Bytes = 20;
// Keystream of calls up to this size is computed on the stack (typical room packets).
constexpr int32_t kStackStreamBytes = 4096;

// The fetched digest is kept for the life of the process and never freed. If the fetch gives null,
// EVP_sha1() is used instead.
const EVP_MD* sha1()
{
    // Fetched once: handing EVP_sha1() to every digest init makes OpenSSL 3 look it up each time.
    static const EVP_MD* md = [] {
        const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA1", nullptr);
        return fetched ? fetched : EVP_sha1();
    }();
    return md;
}

void logAllocationFailure()
{
    vlogPrintf("ERROR: memory allocation failure in encrypt/decrypt!");
}

} // namespace

// The digest is finished before word is written, so word may lie directly in front of payload in
// one buffer, as encryptInPlace has it. An empty payload is accepted and has a check word too.
bool cipherCheckWord(const uint8_t* payload, int32_t n, uint8_t word[kCipherCheckWordBytes], EVP_MD_CTX* digestCtx)
{
    if (n < 0 || (n > 0 && !payload))
        return false;
    EVP_MD_CTX* ctx = digestCtx ? digestCtx : EVP_MD_CTX_new();
    if (!ctx)
        return false;
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int mdLength = 0;
    const bool ok = EVP_DigestInit_ex(ctx, sha1(), nullptr) == 1 && EVP_DigestUpdate(ctx, payload, size_t(n)) == 1
        && EVP_DigestFinal_ex(ctx, md, &mdLength) == 1 && mdLength == kSha1Bytes;
    // Only a context made here is freed; one passed in stays with its owner and is set up afresh
    // by the next EVP_DigestInit_ex.
    if (!digestCtx)
        EVP_MD_CTX_free(ctx);
    if (!ok)
        return false;
    word[0] = md[19];
    word[1] = md[18];
    word[2] = md[17];
    word[3] = md[16];
    return true;
}

VCipher::~VCipher()
{
    clear();
    EVP_MD_CTX_free(m_digest);
}

// Wipes the key bytes before freeing them and leaves the object as if no key had been set. The
// digest context and the look-ahead setting stay, so they carry over to the next key.
void VCipher::clear()
{
    if (m_key) {
        OPENSSL_cleanse(m_key, size_t(m_keyLength));
        delete[] m_key;
    }
    m_key = nullptr;
    m_keyLength = 0;
    m_nonce = 0;
    m_cipher = nullptr;
    EVP_CIPHER_CTX_free(m_ctx);
    m_ctx = nullptr;
}

// The old key goes first, so any failure leaves the object without a key rather than with the
// former one. Success starts a new stream from its beginning, even when key and nonce are the same
// as before.
bool VCipher::setKey(const uint8_t* key, int32_t length, uint64_t nonce)
{
    clear();
    const EVP_CIPHER* cipher = nullptr;
    switch (length) {
    case 16:
        cipher = EVP_aes_128_ofb();
        break;
    case 24:
        cipher = EVP_aes_192_ofb();
        break;
    case 32:
        cipher = EVP_aes_256_ofb();
        break;
    default:
        return false;
    }
    if (!key)
        return false;
    m_key = new (std::nothrow) uint8_t[length];
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!m_key || !ctx) {
        // ctx is not in m_ctx yet, so clear() would not free it.
        EVP_CIPHER_CTX_free(ctx);
        clear();
        return false;
    }
    std::memcpy(m_key, key, size_t(length));
    m_keyLength = length;
    m_nonce = nonce;
    m_cipher = cipher;
    static const unsigned char zeroIv[kCipherBlockBytes] = {};
    if (EVP_EncryptInit_ex(ctx, cipher, nullptr, m_key, zeroIv) != 1) {
        EVP_CIPHER_CTX_free(ctx);
        clear();
        return false;
    }
    // Set last: hasKey() and the guards of the other methods test m_ctx, so they see a key only
    // after the whole set-up succeeded.
    m_ctx = ctx;
    return true;
}

// Enciphers and deciphers alike, since XOR undoes itself. A refused call or a failed allocation
// returns before the stream moves.
bool VCipher::applyKeystream(const uint8_t* in, uint8_t* out, int32_t n)
{
    if (!m_ctx || n < 0 || n > kMaxCipherBytes || (n > 0 && (!in || !out)))
        return false;
    // One block more than needed when n is a multiple of 16: peers consume the stream the same way.
    const int32_t blocks = n / kCipherBlockBytes + 1;
    // With n = 20 this is 2 blocks, 32 bytes. n = 4095 needs 256 blocks and just fits the stack
    // buffer; n = 4096 needs 257 and goes to the heap.
    const int32_t streamBytes = blocks * kCipherBlockBytes;

    alignas(16) uint8_t stackStream[kStackStreamBytes];
    uint8_t* stream = stackStream;
    if (streamBytes > kStackStreamBytes) {
        stream = new (std::nothrow) uint8_t[size_t(streamBytes)];
        if (!stream) {
            logAllocationFailure();
            return false;
        }
    }

    // Counter block: nonce (little-endian), 32-bit zero, block index (little-endian).
    uint8_t counter[kCipherBlockBytes] = {};
    for (int i = 0; i < 8; ++i)
        counter[i] = uint8_t(m_nonce >> (8 * i));
    for (int32_t j = 0; j < blocks; ++j) {
        uint8_t* block = stream + j * kCipherBlockBytes;
        // The first 12 bytes are the same in each block; only the index in the last 4 changes, and
        // it starts at 0 again for each message.
        std::memcpy(block, counter, 12);
        block[12] = uint8_t(j);
        block[13] = uint8_t(j >> 8);
        block[14] = uint8_t(j >> 16);
        block[15] = uint8_t(j >> 24);
    }

    // OFB: one update over all counter blocks gives the same bytes as one update per block.
    int produced = 0;
    // The counter blocks are overwritten with their enciphered form, so stream then holds the
    // bytes to XOR with the message.
    const bool ok = EVP_EncryptUpdate(m_ctx, stream, &produced, stream, streamBytes) == 1 && produced == streamBytes;
    if (ok) {
        int32_t i = 0;
        // Eight bytes at a time, through memcpy because in and out need not be aligned; the loop
        // after it takes the last 0 to 7 bytes.
        for (; i + 8 <= n; i += 8) {
            uint64_t a, b;
            std::memcpy(&a, in + i, 8);
            std::memcpy(&b, stream + i, 8);
            a ^= b;
            std::memcpy(out + i, &a, 8);
        }
        for (; i < n; ++i)
            out[i] = in[i] ^ stream[i];
    }
    if (stream != stackStream)
        delete[] stream;
    return ok;
}

// buffer holds deciphered bytes, check word first. n must be above 4, which decryptInPlace and
// decryptTo ensure.
bool VCipher::checkWordMatches(const uint8_t* buffer, int32_t n)
{
    if (!m_digest)
        m_digest = EVP_MD_CTX_new();
    uint8_t word[kCipherCheckWordBytes];
    if (!m_digest || !cipherCheckWord(buffer + kCipherCheckWordBytes, n - kCipherCheckWordBytes, word, m_digest))
        return false;
    return std::memcmp(word, buffer, kCipherCheckWordBytes) == 0;
}

// The check word is taken from the plain payload, so it must be written before the keystream goes
// over the buffer. The limit on n leaves room for those 4 bytes.
bool VCipher::encryptInPlace(uint8_t* buffer, int32_t n)
{
    if (!m_ctx || !buffer || n < 0 || n > kMaxCipherBytes - kCipherCheckWordBytes)
        return false;
    if (!m_digest)
        m_digest = EVP_MD_CTX_new();
    if (!m_digest || !cipherCheckWord(buffer + kCipherCheckWordBytes, n, buffer, m_digest))
        return false;
    return applyKeystream(buffer, buffer, n + kCipherCheckWordBytes);
}

bool VCipher::markStream(StreamMark& mark) const
{
    // OFB keeps the last keystream block as its running state; whole blocks are always used, so no
    // partial-block count needs keeping.
    return m_ctx && EVP_CIPHER_CTX_get_updated_iv(m_ctx, mark.state, sizeof mark.state) == 1;
}

// Passing null for cipher and key keeps both and replaces only the running state, so no new key
// set-up is needed.
bool VCipher::rewindStream(const StreamMark& mark)
{
    return m_ctx && EVP_EncryptInit_ex(m_ctx, nullptr, nullptr, nullptr, mark.state) == 1;
}

bool VCipher::decipher(const uint8_t* data, int32_t n, uint8_t* out)
{
    m_lastSkippedBlocks = 0;
    StreamMark start;
    if (!markStream(start))
        return false;
    if (applyKeystream(data, out, n) && checkWordMatches(out, n))
        return true;
    // The attempt moved the stream, so it goes back before the bytes are restored, and again
    // afterwards because restoring uses up the same blocks.
    rewindStream(start);
    if (data == out) { // in place: the same keystream once more gives the received bytes back
        applyKeystream(out, out, n);
        rewindStream(start);
    }
    return m_lookAheadBlocks > 0 && decipherAhead(data, n, out);
}

// Reached only after the current position failed. Each lost message of m bytes used m / 16 + 1
// blocks, so two lost ones of 100 bytes put the next message 14 blocks ahead; it is found only if
// the look-ahead is at least 14.
bool VCipher::decipherAhead(const uint8_t* data, int32_t n, uint8_t* out)
{
    if (n > kCipherLookAheadMaxBytes)
        return false;
    StreamMark start;
    if (!markStream(start))
        return false;
    const int32_t blocks = n / kCipherBlockBytes + 1;
    // Enough for a message starting at the furthest position: a look-ahead of 64 and a message of
    // 100 bytes (7 blocks) take 71 blocks.
    const int32_t span = m_lookAheadBlocks + blocks;
    // The raw keystream from the current position on: OFB over zero bytes gives the keystream itself.
    uint8_t* stream = new (std::nothrow) uint8_t[size_t(span) * kCipherBlockBytes]();
    // In place, each trial needs a buffer of its own, because the received bytes must survive if
    // no position fits.
    uint8_t* candidate = data == out ? new (std::nothrow) uint8_t[size_t(n)] : out;
    if (!stream || !candidate) {
        delete[] stream;
        if (candidate != out)
            delete[] candidate;
        logAllocationFailure();
        return false;
    }
    int produced = 0;
    const bool streamed = EVP_EncryptUpdate(m_ctx, stream, &produced, stream, span * kCipherBlockBytes) == 1
        && produced == span * kCipherBlockBytes;
    // Block j of a message is its counter block (nonce, 0, j) XOR the keystream block at j: take the
    // counter blocks off once, then try each position with the keystream alone.
    uint8_t* masked = new (std::nothrow) uint8_t[size_t(n)];
    int32_t skip = 0;
    if (masked && streamed) {
        uint8_t counter[kCipherBlockBytes] = {};
        for (int i = 0; i < 8; ++i)
            counter[i] = uint8_t(m_nonce >> (8 * i));
        for (int32_t i = 0; i < n; ++i) {
            const int32_t j = i / kCipherBlockBytes;
            const int k = i % kCipherBlockBytes;
            // Byte 28 is in block 1 at offset 12, so the lowest byte of the index, 1, is taken
            // off; offsets below 12 use the nonce and the zeros.
            masked[i] = data[i] ^ (k < 12 ? counter[k] : uint8_t(j >> (8 * (k - 12))));
        }
        // Starts at 1, since decipher has already tried position 0, and stops at the first match.
        for (int32_t ahead = 1; skip == 0 && ahead <= m_lookAheadBlocks; ++ahead) {
            const uint8_t* keys = stream + size_t(ahead) * kCipherBlockBytes;
            int32_t i = 0;
            for (; i + 8 <= n; i += 8) {
                uint64_t a, b;
                std::memcpy(&a, masked + i, 8);
                std::memcpy(&b, keys + i, 8);
                a ^= b;
                std::memcpy(candidate + i, &a, 8);
            }
            for (; i < n; ++i)
                candidate[i] = masked[i] ^ keys[i];
            if (checkWordMatches(candidate, n))
                skip = ahead;
        }
    }
    delete[] masked;
    bool found = skip > 0;
    if (found) {
        // The stream continues after the message: its last keystream block is the running state.
        StreamMark after;
        // With skip 3 and 7 blocks, block 9 becomes the state and the next message starts at block
        // 10.
        std::memcpy(after.state, stream + size_t(skip + blocks - 1) * kCipherBlockBytes, kCipherBlockBytes);
        found = rewindStream(after);
        if (found && candidate != out)
            std::memcpy(out, candidate, size_t(n));
        m_lastSkippedBlocks = found ? skip : 0;
    }
    // Generating the span moved the stream, so a search without result has to put it back.
    if (!found)
        rewindStream(start);
    OPENSSL_cleanse(stream, size_t(span) * kCipherBlockBytes);
    delete[] stream;
    if (candidate != out)
        delete[] candidate;
    return found;
}

bool VCipher::decryptInPlace(uint8_t* buffer, int32_t n)
{
    if (!m_ctx || !buffer || n <= kCipherCheckWordBytes)
        return false;
    return decipher(buffer, n, buffer);
}

bool VCipher::decryptTo(const uint8_t* data, int32_t n, uint8_t* out)
{
    if (!m_ctx || !data || !out || n <= kCipherCheckWordBytes)
        return false;
    return decipher(data, n, out);
}

// Works on a copy with room for the check word; payload itself is not changed.
uint8_t* VCipher::encrypt(const uint8_t* payload, int32_t n, int32_t& outLength)
{
    outLength = 0;
    if (!m_ctx || n < 0 || n > kMaxCipherBytes - kCipherCheckWordBytes || (n > 0 && !payload))
        return nullptr;
    uint8_t* buffer = new (std::nothrow) uint8_t[size_t(n) + kCipherCheckWordBytes];
    if (!buffer) {
        logAllocationFailure();
        return nullptr;
    }
    if (n > 0)
        std::memcpy(buffer + kCipherCheckWordBytes, payload, size_t(n));
    if (!encryptInPlace(buffer, n)) {
        delete[] buffer;
        return nullptr;
    }
    outLength = n + kCipherCheckWordBytes;
    return buffer;
}

// data is overwritten with the plain bytes on success, and the answer is a separate copy without
// the check word.
uint8_t* VCipher::decrypt(uint8_t* data, int32_t n, int32_t& outLength)
{
    outLength = 0;
    if (!decryptInPlace(data, n))
        return nullptr;
    const int32_t plainLength = n - kCipherCheckWordBytes;
    uint8_t* plain = new (std::nothrow) uint8_t[size_t(plainLength)];
    if (!plain) {
        logAllocationFailure();
        return nullptr;
    }
    std::memcpy(plain, data + kCipherCheckWordBytes, size_t(plainLength));
    outLength = plainLength;
    return plain;
}
