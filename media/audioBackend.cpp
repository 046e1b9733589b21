/*
 * Keeps a stream of received audio per user plus an own stream for local sound, and adds them into
 * the block the speaker plays next. Writers change the list, index and count under the recursive
 * stream lock, while nextPlayBuffer runs without it and sees just the streams published in atomic
 * slots. A stream is therefore built and then published; on its way out it is hidden, waited for
 * with waitForMixPass and only then deleted. Meter levels and played samples leave as messages
 * posted to the owner.
 */
#include "media/audioBackend.h"

#include "base/log.h"
#include "base/vutil.h"
#include "media/telvarAudio.h"
#include "media/userStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Holds the stream lock for a scope. The lock has to be recursive: addEncodedBuffer keeps it while
// makeStream and delStream take it again.
class StreamLocker {
public:
    explicit StreamLocker(VRecursiveLock& lock)
        : m_lock(lock)
    {
        m_lock.lock();
    }
    ~StreamLocker() { m_lock.unlock(); }
    StreamLocker(const StreamLocker&) = delete;
    StreamLocker& operator=(const StreamLocker&) = delete;

private:
    VRecursiveLock& m_lock;
};

} // namespace

const int AudioLevelMeter::kLevelTable[AudioLevelMeter::kPositions]
    = { 0, 1, 2, 3, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9 };

// Samples are looked at just on the call that brings the summed weight to kReportWeight; earlier
// calls add weight and nothing else. The peak is halved after a report, so the meter falls
// gradually: a peak of 12000 gives position 12 and level 6, and if silence follows, the next
// report has 6000, position 6 and level 5.
bool AudioLevelMeter::update(const int16_t* samples, int count, int addWeight)
{
    weight += addWeight;
    if (weight < kReportWeight)
        return false;
    int blockPeak = 0;
    for (int i = 0; samples && i < count; ++i)
        blockPeak = std::max(blockPeak, std::abs(int(samples[i])));
    peak = std::max(peak, blockPeak);
    position = std::min(peak / 1000, kPositions - 1);
    // Peaks of 251 to 999 would divide down to 0; position 1 sets faint sound apart from none.
    if (position == 0 && peak > 250)
        position = 1;
    weight = 0;
    peak >>= 1;
    return true;
}

int meanAbsoluteLevel(const int16_t* samples, int count)
{
    if (!samples || count <= 0)
        return 0;
    int64_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += std::abs(int(samples[i]));
    return int(sum / count);
}

TelvarAudioPrivate::TelvarAudioPrivate(TelvarAudio* owner)
    : m_owner(owner)
    , m_ownStream(std::make_unique<UserStream>(owner, 0, true))
{
    m_streams.reserve(kMaxUserStreams);
    m_streamIndex.reserve(kMaxUserStreams);
    m_mixOwn.store(m_ownStream.get());
}

TelvarAudioPrivate::~TelvarAudioPrivate()
{
    // The own stream is not in the list, so after deleteAllStreams it is hidden, waited for and
    // deleted separately.
    StreamLocker lock(m_streamLock);
    deleteAllStreams();
    m_mixOwn.store(nullptr);
    waitForMixPass();
    m_ownStream.reset();
}

void TelvarAudioPrivate::waitForMixPass() const
{
    // Pairs with the pass's own sequentially consistent count: either this sees the pass running, or the
    // pass sees what the caller took away before this.
    const uint32_t at = m_mixPasses.load(std::memory_order_seq_cst);
    if ((at & 1) == 0)
        return;
    // Waiting for a changed count, not an even one, lets the writer go even if the next pass has
    // begun: from 7 the loop ends at 8 or 9, and the pass numbered 9 loads its slots after the
    // writer emptied them.
    while (m_mixPasses.load(std::memory_order_acquire) == at)
        std::this_thread::yield();
}

void TelvarAudioPrivate::renewOwnStream()
{
    // The old stream is held here until return; assigning over m_ownStream would delete it while a
    // pass may still read it.
    std::unique_ptr<UserStream> old = std::move(m_ownStream);
    m_ownStream = std::make_unique<UserStream>(m_owner, 0, true);
    m_mixOwn.store(m_ownStream.get());
    waitForMixPass();
}

UserStream* TelvarAudioPrivate::findStream(uint64_t user) const
{
    if (user == 0)
        return m_ownStream.get();
    const auto found = m_streamIndex.find(user);
    return found == m_streamIndex.end() ? nullptr : found->second;
}

int TelvarAudioPrivate::streamCount() const
{
    return m_streamCount.load(std::memory_order_acquire);
}

UserStream* TelvarAudioPrivate::streamAt(int index)
{
    // The lock ends with this call, so a caller that goes on using the pointer has to hold
    // streamLock() itself to keep the stream from being deleted.
    StreamLocker lock(m_streamLock);
    return index >= 0 && index < int(m_streams.size()) ? m_streams[size_t(index)].get() : nullptr;
}

UserStream* TelvarAudioPrivate::makeStream(uint64_t user)
{
    StreamLocker lock(m_streamLock);
    const int64_t now = timerNowMs();
    if (UserStream* s = findStream(user)) {
        s->setLastHeardMs(now);
        return s;
    }
    // Nothing is evicted here: making room is reclaimQuietStream's work. A known user is still
    // served at the cap, since the lookup comes first.
    if (int(m_streams.size()) >= kMaxUserStreams)
        return nullptr;
    qCDebug(logCategoryAudio).noquote() << QString::asprintf(
        "Make New Audio Stream for User %llu", static_cast<unsigned long long>(user));
    m_streams.push_back(std::make_unique<UserStream>(m_owner, user, true));
    UserStream* s = m_streams.back().get();
    s->setLastHeardMs(now);
    m_streamIndex.emplace(user, s);
    m_streamCount.store(int(m_streams.size()), std::memory_order_release);
    // The list holds fewer than the cap, so a slot is free.
    for (auto& slot : m_mixStreams)
        if (!slot.load(std::memory_order_relaxed)) {
            slot.store(s);
            break;
        }
    return s;
}

void TelvarAudioPrivate::delStream(uint64_t user)
{
    StreamLocker lock(m_streamLock);
    if (user == 0)
        return; // the own stream stays; TelvarAudio::deleteUserStream empties it
    const auto found = m_streamIndex.find(user);
    if (found == m_streamIndex.end())
        return;
    // m_streams owns the stream until the erase below, so this pointer stays good for clearing the
    // slot and finding the entry.
    UserStream* gone = found->second;
    m_streamIndex.erase(found);
    for (auto& slot : m_mixStreams)
        if (slot.load(std::memory_order_relaxed) == gone)
            slot.store(nullptr);
    waitForMixPass();
    // The later streams move up: the list keeps its creation order.
    const auto at = std::find_if(m_streams.begin(), m_streams.end(), [gone](const auto& s) { return s.get() == gone; });
    if (at != m_streams.end())
        m_streams.erase(at);
    m_streamCount.store(int(m_streams.size()), std::memory_order_release);
}

bool TelvarAudioPrivate::reclaimQuietStream(int64_t nowMs)
{
    StreamLocker lock(m_streamLock);
    const auto quietest = std::min_element(m_streams.begin(), m_streams.end(),
        [](const auto& a, const auto& b) { return a->lastHeardMs() < b->lastHeardMs(); });
    // At 10000 ms a stream last heard at 8500 has been quiet for 1500 ms and stays; one last heard
    // at 7900 goes. An empty list also ends here, before the iterator is read.
    if (quietest == m_streams.end() || nowMs - (*quietest)->lastHeardMs() < kStreamReclaimQuietMs)
        return false;
    delStream((*quietest)->user());
    return true;
}

int TelvarAudioPrivate::freeIdleStreams(int64_t nowMs)
{
    StreamLocker lock(m_streamLock);
    // Users are collected first because delStream erases from m_streams, which would invalidate
    // the loop's iterators.
    std::vector<uint64_t> idle;
    for (const auto& s : m_streams)
        if (nowMs - s->lastHeardMs() >= kStreamIdleMs)
            idle.push_back(s->user());
    for (uint64_t user : idle)
        delStream(user);
    return int(idle.size());
}

std::vector<uint64_t> TelvarAudioPrivate::streamUsers()
{
    StreamLocker lock(m_streamLock);
    std::vector<uint64_t> users;
    users.reserve(m_streams.size());
    for (const auto& s : m_streams)
        users.push_back(s->user());
    return users;
}

void TelvarAudioPrivate::checkForBufferOverflow(uint64_t user)
{
    StreamLocker lock(m_streamLock);
    UserStream* s = findStream(user);
    // 300 waiting blocks, 3 seconds of sound, are kept; with 301 the whole backlog goes.
    if (!s || s->blockCount() <= kStreamOverflowBlocks)
        return;
    vlogPrintf("Audio buffer overflow. user %llu blocks %d", static_cast<unsigned long long>(user), s->blockCount());
    s->empty();
}

void TelvarAudioPrivate::deleteAllStreams()
{
    StreamLocker lock(m_streamLock);
    // Every slot is emptied before the one wait, so a single pass is waited for however many
    // streams there are. The own stream stays in the mix.
    for (auto& slot : m_mixStreams)
        slot.store(nullptr);
    waitForMixPass();
    m_streamIndex.clear();
    m_streams.clear();
    m_streamCount.store(0, std::memory_order_release);
}

void TelvarAudioPrivate::addBuffer(const QByteArray& samples)
{
    StreamLocker lock(m_streamLock);
    // 1000 bytes make three blocks of 320 and leave out the last 40. fromRawData copies nothing,
    // so each block points into samples.
    for (int at = 0; at + kPlayBlockBytes <= samples.size(); at += kPlayBlockBytes)
        m_ownStream->addBuffer(QByteArray::fromRawData(samples.constData() + at, kPlayBlockBytes));
}

void TelvarAudioPrivate::addUserBuffer(uint64_t user, const QByteArray& block)
{
    StreamLocker lock(m_streamLock);
    if (UserStream* s = makeStream(user))
        s->addBuffer(block);
}

void TelvarAudioPrivate::addEncodedBuffer(
    uint64_t tag, uint64_t user, uint32_t number, EncodeType kind, const QByteArray& frame, bool flag)
{
    StreamLocker lock(m_streamLock);
    UserStream* s = makeStream(user);
    if (!s)
        return;
    // A stream whose decoder failed goes once its own call has returned (the own stream is renewed).
    if (s->addEncodedBuffer(tag, number, kind, frame, flag))
        return;
    if (user == 0)
        renewOwnStream();
    else
        delStream(user);
}

void TelvarAudioPrivate::resetStream(uint64_t user)
{
    StreamLocker lock(m_streamLock);
    // A missing stream is created and an existing one stamped as heard, so a reset also puts off
    // its removal as idle.
    if (UserStream* s = makeStream(user))
        s->resetStartRule();
}

void TelvarAudioPrivate::nextPlayBuffer(QByteArray& out)
{
    // Keeps the count odd for the whole pass, through the early return as well. The release at the
    // end pairs with the acquire in waitForMixPass, so the pass's last reads of a stream come
    // before its deletion.
    struct Pass {
        std::atomic<uint32_t>& passes;
        explicit Pass(std::atomic<uint32_t>& p)
            : passes(p)
        {
            passes.fetch_add(1, std::memory_order_seq_cst);
        }
        ~Pass() { passes.fetch_add(1, std::memory_order_release); }
    } pass(m_mixPasses);
    int32_t sum[kPlayBlockSamples];
    int16_t block[kPlayBlockSamples];
    bool any = false;
    auto mix = [&](UserStream* s) {
        if (!s)
            return;
        const int n = s->takeNextBlock(block);
        if (n <= 0)
            return;
        if (!any) {
            std::fill(std::begin(sum), std::end(sum), 0);
            any = true;
        }
        for (int i = 0; i < n; ++i)
            sum[i] += block[i];
    };
    mix(m_mixOwn.load(std::memory_order_seq_cst));
    for (auto& slot : m_mixStreams)
        mix(slot.load(std::memory_order_seq_cst));
    if (!any)
        return;
    int16_t result[kPlayBlockSamples];
    // Clamped once at the end, not per stream: 20000 + 20000 - 15000 gives 25000, where clamping
    // after each step would give 17767. Even 33 streams at full scale sum to about 1.1 million,
    // well inside int32_t.
    for (int i = 0; i < kPlayBlockSamples; ++i)
        result[i] = int16_t(std::clamp<int32_t>(sum[i], INT16_MIN, INT16_MAX));
    out.append(reinterpret_cast<const char*>(result), kPlayBlockBytes);
}

void TelvarAudioPrivate::updateMicMeter(const int16_t* samples, int count, int weight, bool silent)
{
    if (!micMeter.update(samples, count, weight))
        return;
    VThreadMsg* msg = new VThreadMsg(kAudioReportMicLevel, nullptr);
    // The mean covers this call's samples alone, while the position comes from the decaying peak;
    // silent zeroes just the mean.
    msg->append(VVariant(silent ? 0 : meanAbsoluteLevel(samples, count)));
    msg->append(VVariant(1500));
    msg->append(VVariant(micMeter.position));
    msg->append(VVariant(micMeter.levelIndex()));
    m_owner->postToOwner(msg);
}

void TelvarAudioPrivate::updateSpeakerMeter(const int16_t* samples, int count, int weight)
{
    if (!speakerMeter.update(samples, count, weight))
        return;
    VThreadMsg* msg = new VThreadMsg(kAudioReportSpeakerLevel, nullptr);
    msg->append(VVariant(speakerMeter.position));
    msg->append(VVariant(speakerMeter.levelIndex()));
    m_owner->postToOwner(msg);
}

void TelvarAudioPrivate::postPlayedAudio(const char* samples, int bytes)
{
    if (!samples || bytes <= 0)
        return;
    // The message may be handled after the caller's buffer is gone, hence the copy. It comes from
    // new[], so whoever frees it needs delete[].
    auto* copy = new char[size_t(bytes)];
    std::memcpy(copy, samples, size_t(bytes));
    VThreadMsg* msg = new VThreadMsg(kAudioReportPlayed, nullptr);
    msg->setObject(copy);
    msg->setValue1(bytes);
    m_owner->postToOwner(msg);
}

void TelvarAudioPrivate::reportDeviceState(AudioDirection direction, AudioDeviceState state)
{
    if (m_owner)
        m_owner->onDeviceState(direction, state);
}
