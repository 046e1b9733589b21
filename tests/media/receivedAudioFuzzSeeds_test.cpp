// Seeds of the received-audio fuzz target (fuzz/receivedAudio_fuzz.cpp): room messages ("|next|"
// between them, each opcode and payload) of real Opus frames, as the presenter 2000 and the guest 3000
// of room 9 send them to user 1000.
#include "audioTestSupport.h"
#include "support/fuzzSeeds.h"

#include <QByteArrayList>
#include <gtest/gtest.h>

namespace {

using audiotest::Frame;

constexpr uint64_t kOwn = 1000;
constexpr uint64_t kPresenterId = 2000;
constexpr uint64_t kGuestId = 3000;

// Opcode (big-endian) and payload.
QByteArray roomAudio(uint64_t sender, const std::vector<Frame>& frames, bool withEnd = true, uint8_t kind = kEncodeOpus)
{
    ObjMsg* msg = audiotest::audioMessage(sender, kind, frames, withEnd);
    const QByteArray whole(reinterpret_cast<const char*>(msg->buffer()), msg->end());
    const uint16_t op = msg->opcode();
    msg->release();
    return QByteArray(1, char(op >> 8)) + char(op & 0xFF) + whole.mid(kObjMsgHeaderBytes);
}

FuzzSeedList receivedAudioSeeds()
{
    audiotest::OpusFrames presenter;
    audiotest::OpusFrames guest;
    QByteArrayList twoSpeakers;
    for (int i = 1; i <= 3; ++i) {
        twoSpeakers.append(roomAudio(kPresenterId, { { i, presenter.next() } }));
        twoSpeakers.append(roomAudio(kGuestId, { { i, guest.next() } }));
    }
    audiotest::OpusFrames frames;
    const QByteArray a = frames.next();
    const QByteArray b = frames.next();
    const QByteArray c = frames.next();
    return {
        { "two-speakers", twoSpeakers.join("|next|") },
        { "lost-late-and-repeated",
            QByteArrayList({ roomAudio(kPresenterId, { { 1, a }, { 3, c } }), roomAudio(kPresenterId, { { 3, c } }),
                               roomAudio(kPresenterId, { { 2, b } }), roomAudio(kPresenterId, { { 40, a } }) })
                .join("|next|") },
        { "damaged-frames",
            QByteArrayList({ roomAudio(kPresenterId, { { 1, a }, { 2, audiotest::corruptOpusFrame() }, { 3, b } }),
                               roomAudio(kGuestId, { { 1, a }, { 2, b, 200 } }, false),
                               roomAudio(kGuestId, { { 3, QByteArray(641, '\1') } }) })
                .join("|next|") },
        { "own-and-other-kinds",
            QByteArrayList({ roomAudio(kOwn, { { 1, a } }), roomAudio(kPresenterId, { { 1, a } }, true, 0),
                               roomAudio(kPresenterId, { { 2, b } }) })
                .join("|next|") },
    };
}

TEST(ReceivedAudioFuzzSeeds, InputsAreCurrent)
{
    checkFuzzSeeds(QStringLiteral("receivedAudio"), receivedAudioSeeds());
}

} // namespace
