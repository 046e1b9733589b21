/*
 * Turns numbered audio frames of one user into play blocks and decides when playback may take
 * them. addEncodedBuffer sorts a frame into a linked list, decodePacket removes the head, decodes
 * it and hands the samples to the back end in play-block pieces, and addBuffer puts such blocks
 * into the ring. takeNextBlock empties the ring from the other side, gated by startAllowed on
 * adaptive streams. A decoding failure is final: m_failed stays set and further frames are
 * refused.
 */
#include "media/userStream.h"

#include "base/log.h"
#include "media/telvarAudio.h"

#include <opus.h>

#include <cstring>

static_assert(PlayBlockRing::kBlockSamples == kPlayBlockSamples, "a ring slot holds one play block");

UserStream::UserStream(TelvarAudio* owner, uint64_t user, bool adaptive)
    : m_adaptive(adaptive)
    , m_user(user)
    , m_owner(owner)
{
    int error = 0;
    // Without a decoder the stream still plays raw blocks; the first encoded frame then fails with
    // OPUS_INVALID_STATE and ends the stream.
    m_decoder = opus_decoder_create(kAudioSampleRate, 1, &error);
    if (error != OPUS_OK)
        m_decoder = nullptr;
}

UserStream::~UserStream()
{
    clearQueue();
    if (m_decoder)
        opus_decoder_destroy(m_decoder);
}

void UserStream::clearQueue()
{
    while (m_head) {
        QueuedFrame* next = m_head->next;
        delete m_head;
        m_head = next;
    }
    m_queuedCount = 0;
}

bool UserStream::addEncodedBuffer(uint64_t tag, uint32_t number, EncodeType kind, const QByteArray& frame, bool)
{
    if (m_failed)
        return false;
    // Any frame that gets here ends the fresh state, even one dropped below as late or duplicate.
    m_fresh.store(false, std::memory_order_relaxed);
    // The first frame becomes the expected one, so a stream joined at number 5000 reports no gap
    // of 4999.
    if (m_lastNumber == 0)
        m_lastNumber = number - 1;
    // Users 0 and 1 skip the lateness test and do not wait for missing numbers: each newly queued
    // frame triggers a decode at once.
    const bool anyOrder = m_user <= 1;
    if (number == 0) {
        // The expected number is m_lastNumber + 1, which wraps from UINT32_MAX to 0, so frame 0
        // counts as next in order.
        m_lastNumber = UINT32_MAX;
        qCDebug(logCategoryAudio).noquote() << "Resetting encoded message queue";
        clearQueue();
    }
    if (!(number > m_lastNumber || anyOrder)) {
        // With 1000 as the last number, 900 is 100 behind and is dropped as late, while 600 is 400
        // behind and is taken as a restart of the numbering: the queue is emptied and 600 becomes
        // the expected frame.
        if (m_lastNumber - number <= kLateWindow)
            return true; // late, or a repeat of a frame already taken
        m_lastNumber = number - 1;
        qCDebug(logCategoryAudio).noquote() << "Resetting encoded message queue";
        clearQueue();
    }

    // Walking a pointer to the link lets the insertion at the head, in the middle and at the end
    // share one path.
    QueuedFrame** at = &m_head;
    while (*at && (*at)->number < number)
        at = &(*at)->next;
    if (*at && (*at)->number == number)
        return true; // duplicate
    auto* queued = new QueuedFrame;
    queued->tag = tag;
    queued->number = number;
    queued->kind = kind;
    queued->bytes = frame;
    queued->next = *at;
    *at = queued;
    ++m_queuedCount;

    if (number == m_lastNumber + 1 || anyOrder) {
        if (decodePacket(true))
            drain();
        if (m_failed)
            return false;
    }
    // Too many waiting frames mean the missing one is given up. With limit 6 and last number 10,
    // frames 12 to 17 wait; 18 makes seven, so 12 is decoded across the gap and drain takes 13 to
    // 18.
    const int limit = targetDepth() > 15 ? 9 : 6;
    while (m_queuedCount > limit) {
        if (!decodePacket(false))
            break;
        drain();
    }
    return !m_failed;
}

// Decodes the unbroken run after the last number. It passes notify as false, so one arriving frame
// leads to at most one activity report.
void UserStream::drain()
{
    while (m_head && m_head->number == m_lastNumber + 1)
        if (!decodePacket(false))
            break;
}

bool UserStream::decodePacket(bool notify)
{
    if (!m_head || m_failed)
        return false;
    QueuedFrame* frame = m_head;
    m_head = frame->next;
    --m_queuedCount;
    // The frame is already off the list, so it is deleted exactly once on every return, also after
    // the clearQueue of the failure path.
    struct Free {
        QueuedFrame* f;
        ~Free() { delete f; }
    } release { frame };

    const uint32_t number = frame->number;
    // Numbers 0 and 1 are let through because the numbering may have just started again.
    if (number <= m_lastNumber && number >= 2) {
        vlogPrintf("out of order audio packet %d, cur %d  user %llu", int(number), int(m_lastNumber),
            static_cast<unsigned long long>(m_user));
        return false;
    }
    // Last number 10 and next 13 give a gap of 2: the sum grows by 2, the sum of squares by 4 and
    // the event count by 1.
    const int32_t gap = int32_t(number - m_lastNumber - 1);
    if (gap > 0) {
        AudioCounter& c = m_owner->counter();
        c.m_sum += uint64_t(gap);
        c.m_count += 1;
        c.m_sumSquares += uint64_t(gap) * uint64_t(gap);
        if (uint32_t(gap) < c.m_minimum)
            c.m_minimum = uint32_t(gap);
        if (uint32_t(gap) > c.m_maximum)
            c.m_maximum = uint32_t(gap);
        vlogPrintf("Audio Gap. Missing %d. last %d. next %d.  user %llu", gap, int(m_lastNumber), int(number),
            static_cast<unsigned long long>(m_user));
    }
    m_lastNumber = number;

    int samples = 0;
    // The length alone marks an uncompressed block, whatever kind says; it bypasses the decoder.
    const bool raw = frame->bytes.size() == kCaptureBlockBytes;
    if (raw) {
        std::memcpy(m_decodeBuffer, frame->bytes.constData(), size_t(kCaptureBlockBytes));
        samples = kCaptureBlockSamples;
    } else if (frame->kind != kEncodeNoAudio) {
        samples = m_decoder ? opus_decode(m_decoder, reinterpret_cast<const unsigned char*>(frame->bytes.constData()),
                      frame->bytes.size(), m_decodeBuffer, kDecodeBufferSamples, 0)
                            : OPUS_INVALID_STATE;
        if (samples < 0) {
            qCCritical(logCategoryAudio).noquote() << "FAILED to decode Opus Audio Packet.  Reset User Audio Stream.";
            // The back end deletes this stream once the call that brought the frame returns.
            m_failed = true;
            clearQueue();
            return false;
        }
    }

    const bool suppress = m_owner->silenceSuppression.load(std::memory_order_relaxed);
    bool noticeDue = false;
    int level = 0;
    if (!raw && frame->kind == kEncodeNoAudio) {
        noticeDue = notify && !suppress;
    } else {
        // Sound is reported on every third notifying frame, to keep the number of messages down.
        // Under silence suppression a level of 0 is not reported at all.
        if (notify && ++m_noticeCounter > 2) {
            m_noticeCounter = 0;
            noticeDue = true;
            level = meanAbsoluteLevel(m_decodeBuffer, kCaptureBlockSamples);
        }
        TelvarAudioPrivate* backend = m_owner->backend();
        // The stream copies each block into its ring: the array only lends the decoded samples.
        for (int at = 0; backend && at + kPlayBlockSamples <= samples; at += kPlayBlockSamples)
            backend->addUserBuffer(
                m_user, QByteArray::fromRawData(reinterpret_cast<const char*>(m_decodeBuffer + at), kPlayBlockBytes));
    }
    if (noticeDue && (level > 0 || !suppress)) {
        VThreadMsg* msg = new VThreadMsg(kAudioReportActivity, nullptr);
        msg->append(VVariant(uint32_t(level)));
        msg->append(VVariant(int64_t(frame->tag)));
        msg->append(VVariant(int64_t(m_user)));
        m_owner->postToOwner(msg);
    }
    return true;
}

void UserStream::addBuffer(const QByteArray& block)
{
    m_fresh.store(false, std::memory_order_relaxed);
    if (!m_blocks.push(reinterpret_cast<const int16_t*>(block.constData()), block.size() / 2))
        return; // cannot happen: a stream is chopped well before its ring is full
    // The 501st waiting block empties the whole ring: playback would otherwise stay some five
    // seconds behind.
    if (m_blocks.count() > kMaxBlocks) {
        empty();
        VLOG << " !!! CHOP audio buffers.";
    }
}

void UserStream::empty()
{
    TelvarAudioPrivate* backend = m_owner ? m_owner->backend() : nullptr;
    m_blocks.clear([backend] {
        if (backend)
            backend->waitForMixPass();
    });
}

// Decides whether the reader may take a block now. A new talk spurt has to collect more than the
// target depth first; once it plays, blocks go out as they come. The depth adapts: empty takes
// raise it, long runs without one lower it.
bool UserStream::startAllowed()
{
    const int n = m_blocks.count();
    TelvarAudioPrivate* backend = m_owner ? m_owner->backend() : nullptr;
    if (backend && backend->audioSettingsMode.load(std::memory_order_relaxed) && n > 0)
        return true;
    const bool fresh = m_fresh.load(std::memory_order_relaxed);
    const int depth = m_targetDepth.load(std::memory_order_relaxed);
    if (n == 0) {
        if (fresh) {
            m_playing.store(false, std::memory_order_relaxed);
        } else {
            // The ring ran dry while audio was expected. m_playing is left alone, so the greater
            // depth is felt when the next spurt starts, not as a pause in this one.
            m_readyCount = 0;
            m_targetDepth.store(std::min(depth + 1, kMaxDepth), std::memory_order_relaxed);
        }
        return false;
    }
    // A fresh stream that still holds blocks plays them out without waiting for the depth.
    if (fresh) {
        m_playing.store(true, std::memory_order_relaxed);
    } else if (!m_playing.load(std::memory_order_relaxed)) {
        // With depth 4 the spurt starts at the fifth block.
        if (n <= depth)
            return false;
        m_playing.store(true, std::memory_order_relaxed);
    }
    // Counting from 0, 80 allowed takes fill the counter and the 81st lowers the depth by one,
    // down to kMinDepth.
    if (m_readyCount >= kReadyTakes) {
        m_readyCount = 0;
        m_targetDepth.store(std::max(depth - 1, kMinDepth), std::memory_order_relaxed);
    } else {
        ++m_readyCount;
    }
    return true;
}

int UserStream::takeNextBlock(int16_t* samples)
{
    // A stream that is not adaptive plays whatever the ring holds.
    if (m_adaptive && !startAllowed())
        return -1;
    return m_blocks.take(samples);
}

QByteArray UserStream::takeNextBlock()
{
    int16_t samples[kPlayBlockSamples];
    const int n = takeNextBlock(samples);
    return n < 0 ? QByteArray() : QByteArray(reinterpret_cast<const char*>(samples), n * 2);
}
