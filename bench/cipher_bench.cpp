// Payload cipher speed: VCipher encrypt + decrypt of one payload, next to a loop that calls OpenSSL's
// EVP AES-256-OFB and SHA-1 directly over the same bytes (the floor any implementation can reach).
#include "base/secure.h"
#include "rowFailure.h"

#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <vector>

namespace {

constexpr uint64_t kBenchNonce = 0x5eed5eed5eed5eedULL;

std::vector<uint8_t> benchKey()
{
    std::vector<uint8_t> key(32);
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = uint8_t(i * 11 + 5);
    return key;
}

void BM_VCipherRoundTrip(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(0));
    const std::vector<uint8_t> key = benchKey();
    std::vector<uint8_t> payload(size_t(n), 0x3c);
    VCipher sender;
    VCipher receiver;
    sender.setKey(key.data(), 32, kBenchNonce);
    receiver.setKey(key.data(), 32, kBenchNonce);
    for (auto _ : state) {
        int32_t wireLength = 0;
        int32_t plainLength = 0;
        uint8_t* wire = sender.encrypt(payload.data(), n, wireLength);
        uint8_t* plain = receiver.decrypt(wire, wireLength, plainLength);
        if (!plain)
            benchrow::failRow(state, "decrypt failed");
        benchmark::DoNotOptimize(plain);
        delete[] wire;
        delete[] plain;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * n);
}

// The same work without the counter blocks or the allocations: digest the payload and run the OFB
// stream over payload + check word, once for each direction.
void BM_EvpReferenceRoundTrip(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(0));
    const std::vector<uint8_t> key = benchKey();
    std::vector<uint8_t> payload(size_t(n) + 4, 0x3c);
    std::vector<uint8_t> wire(payload.size());
    std::vector<uint8_t> plain(payload.size());
    static const unsigned char zeroIv[16] = {};
    EVP_CIPHER_CTX* enc = EVP_CIPHER_CTX_new();
    EVP_CIPHER_CTX* dec = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(enc, EVP_aes_256_ofb(), nullptr, key.data(), zeroIv);
    EVP_EncryptInit_ex(dec, EVP_aes_256_ofb(), nullptr, key.data(), zeroIv);
    // Fetched once, as a long-lived implementation would: EVP_sha1() makes every init look it up again.
    EVP_MD* sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    int out = 0;
    for (auto _ : state) {
        EVP_DigestInit_ex(md, sha1, nullptr);
        EVP_DigestUpdate(md, payload.data() + 4, size_t(n));
        EVP_DigestFinal_ex(md, digest, &digestLength);
        EVP_EncryptUpdate(enc, wire.data(), &out, payload.data(), int(payload.size()));
        EVP_EncryptUpdate(dec, plain.data(), &out, wire.data(), int(wire.size()));
        EVP_DigestInit_ex(md, sha1, nullptr);
        EVP_DigestUpdate(md, plain.data() + 4, size_t(n));
        EVP_DigestFinal_ex(md, digest, &digestLength);
        benchmark::DoNotOptimize(digest);
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * n);
    EVP_MD_CTX_free(md);
    EVP_MD_free(sha1);
    EVP_CIPHER_CTX_free(enc);
    EVP_CIPHER_CTX_free(dec);
}

// One name per size, so that the goal summary tells the rows apart.
void BM_VCipherRoundTrip1K(benchmark::State& state)
{
    BM_VCipherRoundTrip(state);
}
void BM_EvpReferenceRoundTrip1K(benchmark::State& state)
{
    BM_EvpReferenceRoundTrip(state);
}
void BM_VCipherRoundTrip64K(benchmark::State& state)
{
    BM_VCipherRoundTrip(state);
}
void BM_EvpReferenceRoundTrip64K(benchmark::State& state)
{
    BM_EvpReferenceRoundTrip(state);
}

} // namespace

// Registered in pairs so each VCipher figure prints right above its reference.
BENCHMARK(BM_VCipherRoundTrip1K)->Arg(1024);
BENCHMARK(BM_EvpReferenceRoundTrip1K)->Arg(1024);
BENCHMARK(BM_VCipherRoundTrip64K)->Arg(65536);
BENCHMARK(BM_EvpReferenceRoundTrip64K)->Arg(65536);
