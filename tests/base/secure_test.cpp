#include "base/secure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <openssl/evp.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint64_t kTestNonce = 0x1122334455667788ULL;

Bytes testKey(int length, uint8_t seed = 0x40)
{
    Bytes key = Bytes(size_t(length));
    for (int i = 0; i < length; ++i)
        key[size_t(i)] = uint8_t(seed + 7 * i);
    return key;
}

Bytes pattern(size_t n, uint8_t seed = 3)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(seed + i * 31 + (i >> 8));
    return b;
}

Bytes adoptBuffer(uint8_t* p, int32_t n)
{
    Bytes out(p, p + n);
    delete[] p;
    return out;
}

Bytes encryptWith(VCipher& c, const Bytes& plain)
{
    int32_t n = -1;
    uint8_t* out = c.encrypt(plain.data(), int32_t(plain.size()), n);
    if (!out)
        return {};
    EXPECT_EQ(n, int32_t(plain.size()) + 4);
    return adoptBuffer(out, n);
}

// Independent model of the cipher, one block at a time: the OFB stream is built from the raw AES block
// function (O0 = E(0), Ok+1 = E(Ok)), each counter block is XORed with the next stream block, and the
// check word is taken from a separately computed SHA-1 digest.
class ReferenceCipher {
public:
    ReferenceCipher(const Bytes& key, uint64_t nonce)
        : m_ctx(EVP_CIPHER_CTX_new())
        , m_nonce(nonce)
    {
        const EVP_CIPHER* ecb = key.size() == 16 ? EVP_aes_128_ecb()
            : key.size() == 24                   ? EVP_aes_192_ecb()
                                                 : EVP_aes_256_ecb();
        EVP_EncryptInit_ex(m_ctx, ecb, nullptr, key.data(), nullptr);
        EVP_CIPHER_CTX_set_padding(m_ctx, 0);
    }
    ~ReferenceCipher() { EVP_CIPHER_CTX_free(m_ctx); }

    Bytes keystreamXor(const Bytes& data)
    {
        Bytes out(data);
        const size_t blocks = data.size() / 16 + 1;
        for (size_t j = 0; j < blocks; ++j) {
            int len = 0;
            EVP_EncryptUpdate(m_ctx, m_state, &len, m_state, 16);
            uint8_t counter[16] = {};
            for (int i = 0; i < 8; ++i)
                counter[i] = uint8_t(m_nonce >> (8 * i));
            for (int i = 0; i < 4; ++i)
                counter[12 + i] = uint8_t(j >> (8 * i));
            for (size_t i = 0; i < 16 && j * 16 + i < out.size(); ++i)
                out[j * 16 + i] ^= uint8_t(counter[i] ^ m_state[i]);
        }
        return out;
    }

    Bytes encrypt(const Bytes& plain)
    {
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int mdLen = 0;
        EVP_Digest(plain.data(), plain.size(), md, &mdLen, EVP_sha1(), nullptr);
        Bytes framed = { md[19], md[18], md[17], md[16] };
        framed.insert(framed.end(), plain.begin(), plain.end());
        return keystreamXor(framed);
    }

private:
    EVP_CIPHER_CTX* m_ctx;
    uint64_t m_nonce;
    uint8_t m_state[16] = {};
};

} // namespace

TEST(VCipherKey, OnlyAesKeyLengthsAreAccepted)
{
    const struct {
        int length;
        bool accepted;
    } cases[] = { { 0, false }, { 8, false }, { 15, false }, { 16, true }, { 20, false }, { 24, true }, { 31, false },
        { 32, true }, { 33, false }, { 64, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        VCipher cipher;
        const Bytes key = testKey(std::max(c.length, 1));
        EXPECT_EQ(cipher.setKey(key.data(), c.length, kTestNonce), c.accepted);
        EXPECT_EQ(cipher.hasKey(), c.accepted);
        int32_t n = -1;
        uint8_t* out = cipher.encrypt(key.data(), 4, n);
        EXPECT_EQ(out != nullptr, c.accepted);
        delete[] out;
    }
}

TEST(VCipherKey, RefusedKeyDropsThePreviousOne)
{
    VCipher cipher;
    const Bytes key = testKey(32);
    ASSERT_TRUE(cipher.setKey(key.data(), 32, kTestNonce));
    EXPECT_FALSE(cipher.setKey(key.data(), 20, kTestNonce));
    EXPECT_FALSE(cipher.hasKey());
    int32_t n = -1;
    EXPECT_EQ(cipher.encrypt(key.data(), 8, n), nullptr);
    EXPECT_EQ(n, 0);
}

// The fast keystream (one EVP update per call) must match the per-block model exactly, across a run
// of calls on one object, for every key length and around the block and stack-buffer boundaries (8188:
// whole blocks beyond the stack buffer; 8212: the payload of a full streamer fragment).
TEST(VCipherStream, MatchesPerBlockReferenceAcrossCalls)
{
    const size_t sizes[]
        = { 12, 1, 11, 12, 13, 15, 16, 17, 28, 100, 1000, 4076, 4091, 4092, 4093, 5000, 8188, 8212, 70000, 0 };
    for (int keyLength : { 16, 24, 32 }) {
        SCOPED_TRACE(keyLength);
        const Bytes key = testKey(keyLength);
        VCipher sender;
        VCipher receiver;
        ASSERT_TRUE(sender.setKey(key.data(), keyLength, kTestNonce));
        ASSERT_TRUE(receiver.setKey(key.data(), keyLength, kTestNonce));
        ReferenceCipher reference(key, kTestNonce);
        for (size_t size : sizes) {
            SCOPED_TRACE(size);
            const Bytes plain = pattern(size, uint8_t(size));
            Bytes wire = encryptWith(sender, plain);
            ASSERT_EQ(wire, reference.encrypt(plain));
            int32_t n = -1;
            uint8_t* back = receiver.decrypt(wire.data(), int32_t(wire.size()), n);
            if (size == 0) { // a bare check word is never accepted
                EXPECT_EQ(back, nullptr);
                continue;
            }
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(adoptBuffer(back, n), plain);
        }
    }
}

TEST(VCipherStream, StreamMovesOnAndRestartsOnlyWithANewKey)
{
    const Bytes key = testKey(32);
    const Bytes plain = pattern(12);
    VCipher first;
    ASSERT_TRUE(first.setKey(key.data(), 32, kTestNonce));
    const Bytes a = encryptWith(first, plain);
    const Bytes b = encryptWith(first, plain);
    ASSERT_EQ(a.size(), 16u);
    EXPECT_NE(a, b);

    VCipher fresh;
    ASSERT_TRUE(fresh.setKey(key.data(), 32, kTestNonce));
    EXPECT_EQ(encryptWith(fresh, plain), a);
    // 12 + 4 bytes take two blocks, so the second result starts two blocks into the stream.
    ReferenceCipher reference(key, kTestNonce);
    reference.encrypt(plain);
    EXPECT_EQ(reference.encrypt(plain), b);

    ASSERT_TRUE(first.setKey(key.data(), 32, kTestNonce));
    EXPECT_EQ(encryptWith(first, plain), a);

    VCipher otherNonce;
    ASSERT_TRUE(otherNonce.setKey(key.data(), 32, kTestNonce + 1));
    EXPECT_NE(encryptWith(otherNonce, plain), a);
}

TEST(VCipherDecrypt, AnyChangedByteIsRefused)
{
    const Bytes key = testKey(32);
    const Bytes plain = pattern(23);
    VCipher sender;
    ASSERT_TRUE(sender.setKey(key.data(), 32, kTestNonce));
    const Bytes wire = encryptWith(sender, plain);
    for (size_t i = 0; i < wire.size(); ++i) {
        for (uint8_t flip : { uint8_t(0x01), uint8_t(0x80) }) {
            SCOPED_TRACE(i);
            Bytes spoiled = wire;
            spoiled[i] ^= flip;
            VCipher receiver;
            ASSERT_TRUE(receiver.setKey(key.data(), 32, kTestNonce));
            int32_t n = -1;
            EXPECT_EQ(receiver.decrypt(spoiled.data(), int32_t(spoiled.size()), n), nullptr);
            EXPECT_EQ(n, 0);
        }
    }
}

TEST(VCipherDecrypt, ShortInputIsRefusedUntouchedAndKeepsTheStream)
{
    const Bytes key = testKey(32);
    VCipher sender;
    VCipher receiver;
    ASSERT_TRUE(sender.setKey(key.data(), 32, kTestNonce));
    ASSERT_TRUE(receiver.setKey(key.data(), 32, kTestNonce));

    // An empty payload still gives the enciphered check word of the empty digest.
    VCipher emptySender;
    ASSERT_TRUE(emptySender.setKey(key.data(), 32, kTestNonce));
    const Bytes empty = encryptWith(emptySender, Bytes());
    ReferenceCipher reference(key, kTestNonce);
    EXPECT_EQ(empty, reference.encrypt(Bytes()));
    ASSERT_EQ(empty.size(), 4u);

    for (int32_t n = 0; n <= 4; ++n) {
        SCOPED_TRACE(n);
        Bytes input(empty.begin(), empty.begin() + n);
        const Bytes before = input;
        int32_t outLength = -1;
        EXPECT_EQ(receiver.decrypt(input.data(), n, outLength), nullptr);
        EXPECT_EQ(input, before);
        EXPECT_FALSE(receiver.decryptInPlace(input.data(), n));
        EXPECT_EQ(input, before);
    }

    // The refusals used no stream, so the receiver is still in step with the sender's next call.
    const Bytes plain = pattern(40);
    Bytes wire = encryptWith(sender, plain);
    int32_t n = -1;
    uint8_t* back = receiver.decrypt(wire.data(), int32_t(wire.size()), n);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(adoptBuffer(back, n), plain);
}

// A forged or damaged message must not move the receiver: it stays in step with a sender that never
// saw the forgery, and an in-place attempt hands the received bytes back unchanged.
TEST(VCipherDecrypt, FailedDecryptLeavesTheStreamAndTheBytes)
{
    const Bytes key = testKey(24);
    VCipher sender;
    VCipher receiver;
    ASSERT_TRUE(sender.setKey(key.data(), 24, kTestNonce));
    ASSERT_TRUE(receiver.setKey(key.data(), 24, kTestNonce));
    Bytes forged = pattern(30, 77);
    const Bytes received = forged;
    EXPECT_FALSE(receiver.decryptInPlace(forged.data(), int32_t(forged.size())));
    EXPECT_EQ(forged, received);
    int32_t n = -1;
    EXPECT_EQ(receiver.decrypt(forged.data(), int32_t(forged.size()), n), nullptr);
    for (int i = 0; i < 3; ++i) {
        const Bytes plain = pattern(50 + i, uint8_t(9 + i));
        Bytes wire = encryptWith(sender, plain);
        uint8_t* back = receiver.decrypt(wire.data(), int32_t(wire.size()), n);
        ASSERT_NE(back, nullptr) << i;
        EXPECT_EQ(adoptBuffer(back, n), plain);
        EXPECT_EQ(receiver.lastSkippedBlocks(), 0);
    }
}

// A receiver that looks ahead finds the next message after lost ones, as long as the sender's stream
// moved on by no more than the look-ahead; a message that came late (behind the stream) stays unread.
TEST(VCipherDecrypt, LookAheadFindsTheMessageAfterLostOnes)
{
    const Bytes key = testKey(32);
    VCipher sender;
    VCipher receiver;
    ASSERT_TRUE(sender.setKey(key.data(), 32, kTestNonce));
    ASSERT_TRUE(receiver.setKey(key.data(), 32, kTestNonce));
    receiver.setLookAheadBlocks(20);
    // Payload + check word of n bytes uses n / 16 + 1 blocks.
    std::vector<Bytes> plain, wire;
    for (size_t size : { 12, 60, 27, 200, 5, 44, 400, 8 }) {
        plain.push_back(pattern(size, uint8_t(size)));
        wire.push_back(encryptWith(sender, plain.back()));
    }
    struct Step {
        size_t index;
        bool opens;
        int32_t skipped;
    };
    const Step steps[] = {
        { 0, true, 0 }, { 2, true, 5 }, // message 1 (64 bytes: 5 blocks) was lost
        { 4, true, 13 }, // 3 (204 bytes: 13 blocks) is late: 4 comes first
        { 3, false, 0 }, // and 3 stays behind the stream
        { 5, true, 0 }, { 7, false, 0 }, // 6 (404 bytes: 26 blocks) was lost: beyond the look-ahead
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.index);
        Bytes copy = wire[step.index];
        Bytes out(copy.size());
        EXPECT_EQ(receiver.decryptTo(copy.data(), int32_t(copy.size()), out.data()), step.opens);
        EXPECT_EQ(copy, wire[step.index]);
        if (step.opens) {
            EXPECT_EQ(Bytes(out.begin() + 4, out.end()), plain[step.index]);
            EXPECT_EQ(receiver.lastSkippedBlocks(), step.skipped);
        }
    }
    // Unread messages moved nothing: a message placed right after 5 still opens, in place.
    VCipher replay;
    ASSERT_TRUE(replay.setKey(key.data(), 32, kTestNonce));
    for (size_t i = 0; i <= 5; ++i)
        encryptWith(replay, plain[i]);
    const Bytes next = pattern(70, 1);
    Bytes wireNext = encryptWith(replay, next);
    ASSERT_TRUE(receiver.decryptInPlace(wireNext.data(), int32_t(wireNext.size())));
    EXPECT_EQ(Bytes(wireNext.begin() + 4, wireNext.end()), next);
    EXPECT_EQ(receiver.lastSkippedBlocks(), 0);
}

// In place, a message found ahead comes back deciphered, one not found comes back as received.
TEST(VCipherDecrypt, LookAheadInPlace)
{
    const Bytes key = testKey(16);
    VCipher sender;
    VCipher receiver;
    ASSERT_TRUE(sender.setKey(key.data(), 16, kTestNonce));
    ASSERT_TRUE(receiver.setKey(key.data(), 16, kTestNonce));
    receiver.setLookAheadBlocks(4);
    encryptWith(sender, pattern(20)); // lost: 2 blocks
    const Bytes plain = pattern(33, 5);
    Bytes wire = encryptWith(sender, plain);
    ASSERT_TRUE(receiver.decryptInPlace(wire.data(), int32_t(wire.size())));
    EXPECT_EQ(Bytes(wire.begin() + 4, wire.end()), plain);
    EXPECT_EQ(receiver.lastSkippedBlocks(), 2);
    Bytes garbage = pattern(33, 99);
    const Bytes received = garbage;
    EXPECT_FALSE(receiver.decryptInPlace(garbage.data(), int32_t(garbage.size())));
    EXPECT_EQ(garbage, received);
}

TEST(VCipherDecrypt, DecryptToKeepsTheInputForAnotherKey)
{
    const Bytes oldKey = testKey(32, 1);
    const Bytes newKey = testKey(32, 2);
    VCipher sender;
    ASSERT_TRUE(sender.setKey(newKey.data(), 32, kTestNonce));
    const Bytes plain = pattern(64);
    const Bytes wire = encryptWith(sender, plain);

    VCipher wrong;
    VCipher right;
    ASSERT_TRUE(wrong.setKey(oldKey.data(), 32, kTestNonce));
    ASSERT_TRUE(right.setKey(newKey.data(), 32, kTestNonce));
    Bytes out(wire.size());
    EXPECT_FALSE(wrong.decryptTo(wire.data(), int32_t(wire.size()), out.data()));
    ASSERT_TRUE(right.decryptTo(wire.data(), int32_t(wire.size()), out.data()));
    EXPECT_EQ(Bytes(out.begin() + 4, out.end()), plain);

    // In place gives the same plain bytes behind the check word.
    VCipher inPlace;
    ASSERT_TRUE(inPlace.setKey(newKey.data(), 32, kTestNonce));
    Bytes copy = wire;
    ASSERT_TRUE(inPlace.decryptInPlace(copy.data(), int32_t(copy.size())));
    EXPECT_EQ(copy, out);
}

TEST(VCipherEncrypt, InPlaceFormMatchesTheCopyingForm)
{
    const Bytes key = testKey(16);
    VCipher a;
    VCipher b;
    ASSERT_TRUE(a.setKey(key.data(), 16, kTestNonce));
    ASSERT_TRUE(b.setKey(key.data(), 16, kTestNonce));
    for (size_t size : { size_t(0), size_t(5), size_t(300) }) {
        const Bytes plain = pattern(size);
        Bytes buffer(4, 0);
        buffer.insert(buffer.end(), plain.begin(), plain.end());
        ASSERT_TRUE(b.encryptInPlace(buffer.data(), int32_t(size)));
        EXPECT_EQ(buffer, encryptWith(a, plain));
    }
}
