#pragma once
// The room-key ciphers of a media link. Messages go out under the first key; a received message is
// opened with the first key, and a newer key takes over only when a message authenticates under it, so
// a corrupt or forged message never makes the link throw away the key the other side still uses.
#include <QByteArray>
#include <cstdint>
#include <memory>
#include <vector>

class ObjMsg;
class VCipher;

// The counter nonce every room-key cipher of the system uses.
constexpr uint64_t kRoomKeyNonce = 0x50616c76656b4e31ULL;
constexpr int kRoomKeyBytes = 32;
// How far ahead of its stream position a link looks for a received message after loss, in keystream
// blocks of 16 bytes: past one lost streamer fragment (up to 12287 bytes: 768 blocks) or a run of
// lost media datagrams.
// The sender's stream ran on over what was lost; a message found further away than this stays
// unreadable, and so does everything after it on that key.
constexpr int32_t kLinkLookAheadBlocks = 800;

class LinkKeys {
public:
    LinkKeys();
    ~LinkKeys();
    LinkKeys(const LinkKeys&) = delete;
    LinkKeys& operator=(const LinkKeys&) = delete;

    // Keys that are empty or not 32 bytes make no cipher; answers whether the key was added.
    bool addKey(const QByteArray& key);
    int count() const { return int(m_keys.size()); }
    QByteArray firstKey() const;

    // Enciphers with the first key (or only finalises without one).
    void seal(ObjMsg* msg);
    // A new message from received bytes (never changed); invalid when no key opens it. A message that
    // no key opens moves no stream.
    ObjMsg* open(const uint8_t* bytes, int32_t size);
    // As open with the first key, but every stream is left where it was and no key is dropped: for a
    // message from outside the link (a probe from another address) that must not steer the link.
    ObjMsg* peek(const uint8_t* bytes, int32_t size);
    // Messages found only by looking ahead of the stream (after loss or reordering).
    int resyncCount() const { return m_resyncCount; }

private:
    struct Key;
    std::vector<std::unique_ptr<Key>> m_keys;
    int m_resyncCount = 0;
};
