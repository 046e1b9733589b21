#pragma once
// Payload cipher: AES in OFB mode run over counter blocks, with a 4-byte check word taken from the
// SHA-1 digest of the plain bytes. Peers reproduce these bytes exactly, so the stream state matters:
// each call continues the keystream where the previous call on the same object stopped.
#include <cstdint>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;
typedef struct evp_cipher_st EVP_CIPHER;
typedef struct evp_md_ctx_st EVP_MD_CTX;

constexpr int32_t kCipherCheckWordBytes = 4;
constexpr int32_t kCipherBlockBytes = 16;
// Largest input of one call; keeps the block arithmetic and the EVP length inside int.
constexpr int32_t kMaxCipherBytes = 0x7fff0000;

// Only messages up to this size are looked for ahead of the stream position (every position costs a
// digest of the whole message); it holds a full streamer fragment (12287 bytes) and its check word.
constexpr int32_t kCipherLookAheadMaxBytes = 12800;

class VCipher {
public:
    VCipher() = default;
    ~VCipher();
    VCipher(const VCipher&) = delete;
    VCipher& operator=(const VCipher&) = delete;

    // 16, 24 or 32 key bytes select AES-128, -192 or -256; any other length leaves no key.
    bool setKey(const uint8_t* key, int32_t length, uint64_t nonce);
    bool hasKey() const { return m_ctx != nullptr; }
    void clear();

    // Buffers handed out are allocated with new[]; the caller frees them with delete[].
    // encrypt: check word + payload, enciphered; outLength = n + 4. Null on failure.
    uint8_t* encrypt(const uint8_t* payload, int32_t n, int32_t& outLength);
    // decrypt: deciphers data in place and answers a copy of the n - 4 plain bytes, or null when the
    // check word does not match. Fewer than 5 bytes are refused untouched, without using the stream.
    uint8_t* decrypt(uint8_t* data, int32_t n, int32_t& outLength);

    // Forms for callers that hold the bytes in a buffer of their own (the wire message).
    // buffer holds n payload bytes from offset 4; the whole n + 4 bytes are enciphered in place.
    bool encryptInPlace(uint8_t* buffer, int32_t n);
    // Deciphers n bytes in place; on success the plain payload is buffer[4 .. n-1].
    bool decryptInPlace(uint8_t* buffer, int32_t n);
    // Deciphers n bytes of data into out (n bytes, may not overlap data); data stays as it was, so
    // another key can be tried on it.
    bool decryptTo(const uint8_t* data, int32_t n, uint8_t* out);

    // Every decipher that fails leaves the stream where it was (a lost or forged message must not move
    // it). A receiver on a lossy link also looks this many keystream blocks ahead when a message fails
    // at the current position, and takes the first position where the check word matches: the sender
    // ran its stream on over the messages that were lost. 0 (the default) looks only at the current
    // position.
    void setLookAheadBlocks(int32_t blocks) { m_lookAheadBlocks = blocks > 0 ? blocks : 0; }
    int32_t lookAheadBlocks() const { return m_lookAheadBlocks; }
    // How many blocks the last successful decipher skipped to find its message (0: none).
    int32_t lastSkippedBlocks() const { return m_lastSkippedBlocks; }

    // The stream position, to come back to it: the next keystream block follows from these bytes.
    struct StreamMark {
        uint8_t state[kCipherBlockBytes] = {};
    };
    bool markStream(StreamMark& mark) const;
    bool rewindStream(const StreamMark& mark);

private:
    // out[i] = in[i] ^ keystream over counter blocks 0 .. n/16 (in may equal out).
    bool applyKeystream(const uint8_t* in, uint8_t* out, int32_t n);
    bool checkWordMatches(const uint8_t* buffer, int32_t n);
    // Deciphers data into out (they may be the same) at the current position, then within the
    // look-ahead; the stream ends after the message found, or where it was.
    bool decipher(const uint8_t* data, int32_t n, uint8_t* out);
    bool decipherAhead(const uint8_t* data, int32_t n, uint8_t* out);

    EVP_CIPHER_CTX* m_ctx = nullptr;
    const EVP_CIPHER* m_cipher = nullptr;
    uint8_t* m_key = nullptr;
    int32_t m_keyLength = 0;
    uint64_t m_nonce = 0;
    EVP_MD_CTX* m_digest = nullptr; // kept between calls; digest set-up is costly in OpenSSL 3
    int32_t m_lookAheadBlocks = 0;
    int32_t m_lastSkippedBlocks = 0;
};

// The check word of a plain payload: bytes 19, 18, 17, 16 of its SHA-1 digest. digestCtx may be null.
bool cipherCheckWord(
    const uint8_t* payload, int32_t n, uint8_t word[kCipherCheckWordBytes], EVP_MD_CTX* digestCtx = nullptr);
