// Seeds of the received-audio fuzz target (fuzz/receivedAudio_fuzz.cpp): room messages ("|next|"
// between them, each opcode and payload) of real Opus frames, as the presenter 2000 and the guest 3000
// of room 9 send them to user 1000.
#include "audioTestSupport.h"
#include "fuzz/roomInput.h"
#include "support/fuzzSeeds.h"

#include <QByteArrayList>
#include <gtest/gtest.h>

namespace {

using fuzzroom::kGuestUser;
using fuzzroom::kLocalUser;
using fuzzroom::kPresenterUser;

using audiotest::Frame;

// Opcode (big-endian) and payload.
QByteArray roomAudio(uint64_t sender, const std::vector<Frame>& frames, bool withEnd = true, uint8_t kind = kEncodeOpus)
{
    ObjMsg* msg = audiotest::audioMessage(sender, kind, frames, withEnd);
    // This makes a deep copy of the message's bytes, so it has to come before the release below,
    // as does reading the opcode.
    const QByteArray whole(reinterpret_cast<const char*>(msg->buffer()), msg->end());
    const uint16_t op = msg->opcode();
    msg->release();
    // The message's own header is cut off and two opcode bytes take its place, high byte first: an
    // opcode of 0x0102 would give 01 02, then the payload.
    return QByteArray(1, char(op >> 8)) + char(op & 0xFF) + whole.mid(kObjMsgHeaderBytes);
}

FuzzSeedList receivedAudioSeeds()
{
    // One frame source per speaker, so neither takes frames out of the other's sequence.
    audiotest::OpusFrames presenter;
    audiotest::OpusFrames guest;
    QByteArrayList twoSpeakers;
    // Six messages, the speakers taking turns with the same frame numbers: presenter 1, guest 1,
    // presenter 2 and so on.
    for (int i = 1; i <= 3; ++i) {
        twoSpeakers.append(roomAudio(kPresenterUser, { { i, presenter.next() } }));
        twoSpeakers.append(roomAudio(kGuestUser, { { i, guest.next() } }));
    }
    audiotest::OpusFrames frames;
    // Taken in separate statements to fix their order; the seeds below reuse them under other
    // numbers.
    const QByteArray a = frames.next();
    const QByteArray b = frames.next();
    const QByteArray c = frames.next();
    // In the second seed the numbers arrive as 1 and 3, 3 again, 2 late, then a jump to 40 that
    // carries the bytes of frame 1.
    return {
        { "two-speakers", twoSpeakers.join("|next|") },
        { "lost-late-and-repeated",
            QByteArrayList({ roomAudio(kPresenterUser, { { 1, a }, { 3, c } }), roomAudio(kPresenterUser, { { 3, c } }),
                               roomAudio(kPresenterUser, { { 2, b } }), roomAudio(kPresenterUser, { { 40, a } }) })
                .join("|next|") },
        { "damaged-frames",
            QByteArrayList({ roomAudio(kPresenterUser, { { 1, a }, { 2, audiotest::corruptOpusFrame() }, { 3, b } }),
                               roomAudio(kGuestUser, { { 1, a }, { 2, b, 200 } }, false),
                               roomAudio(kGuestUser, { { 3, QByteArray(641, '\1') } }) })
                .join("|next|") },
        { "own-and-other-kinds",
            QByteArrayList({ roomAudio(kLocalUser, { { 1, a } }), roomAudio(kPresenterUser, { { 1, a } }, true, 0),
                               roomAudio(kPresenterUser, { { 2, b } }) })
                .join("|next|") },
    };
}

TEST(ReceivedAudioFuzzSeeds, InputsAreCurrent)
{
    // The seeds are built anew on each run, so changing a sequence or the layout from roomAudio
    // changes what is checked.
    checkFuzzSeeds(QStringLiteral("receivedAudio"), receivedAudioSeeds());
}

} // namespace
