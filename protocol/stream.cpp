/*
 * Carries outgoing messages from queue to wire and rebuilds incoming ones. queueMessage sorts a
 * message into a class queue and calls pump, which refills the send slots and cuts fragments from
 * them for transmit; the command, volatile and audio slots are filled by packBulk instead.
 * m_outstanding ties both directions together: a pumped fragment raises it, an acknowledgement
 * reaching onMessage lowers it and pumps again. Received fragments go through reassemble to
 * handleBuilt, which unpacks bulk messages and delivers the rest. Owner code called from here may
 * come back into queueMessage, and m_busy keeps pump from nesting.
 */
#include "protocol/stream.h"

#include "base/log.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

namespace {

// Smallest chunk a setting may ask for: smaller ones only multiply fragments and acknowledgements.
constexpr int kMinStreamChunkBytes = 1024;

int64_t monotonicMs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Brings the settings into ranges the other methods rely on without checking again. A window or
// fragmentsPerPump of 0 would send nothing, and a bulkBudgetBytes of 0 would make packBulk take no
// entry and leave the queue as it was.
StreamSettings sane(StreamSettings s)
{
    s.window = std::max(1, s.window);
    // The last fragment may be a chunk plus the tail, so the tail is taken off the ceiling:
    // 10000000 - 4095 = 9995905, and even the longest fragment stays within what receiveFragment
    // accepts.
    s.chunkBytes = std::clamp(s.chunkBytes, kMinStreamChunkBytes, int(kMaxStreamChunkBytes) - kStreamTailBytes);
    s.fragmentsPerPump = std::max(1, s.fragmentsPerPump);
    s.bulkBudgetBytes = std::max(1, s.bulkBudgetBytes);
    s.audioPurgeCount = std::max(1, s.audioPurgeCount);
    s.volatileKeep = std::max(0, s.volatileKeep);
    s.ackForgiveMs = std::max<int64_t>(1, s.ackForgiveMs);
    s.maxMessageBytes = std::clamp<uint32_t>(s.maxMessageBytes, kObjMsgHeaderBytes, kMaxStreamDeclaredBytes);
    return s;
}

void finalizeIfNeeded(ObjMsg* msg)
{
    if (!msg->isFinalized())
        msg->finalize();
}

// Messages of these classes stay queued until nextFragment finds the slot empty, so those that
// gather meanwhile can share one bulk message. refill moves the other three classes, one message
// at a time.
bool isPackedClass(int messageClass)
{
    return messageClass == StreamCommand || messageClass == StreamAudio || messageClass == StreamVolatile;
}

} // namespace

MessageStreamer::MessageStreamer(const StreamSettings& settings)
    : m_settings(sane(settings))
{
    m_intervalStartMs = nowMs();
}

MessageStreamer::~MessageStreamer()
{
    // clear gives back the queued and half-sent messages but leaves the reassembly buffers alone,
    // so these are freed separately.
    clear();
    for (Reassembly& state : m_reassembly)
        delete[] state.buffer;
}

void MessageStreamer::setClockForTest(int64_t (*clock)())
{
    m_clock = clock;
    m_intervalStartMs = nowMs();
}

int64_t MessageStreamer::nowMs() const
{
    return m_clock ? m_clock() : monotonicMs();
}

// The class also decides what may happen to a message before it is sent: StreamVolatile entries
// can be replaced by newer ones and StreamAudio can be purged whole, while the other queues have
// no limit. An opcode not listed here travels as StreamCommand.
int MessageStreamer::classForOpcode(uint16_t opcode)
{
    switch (opcode) {
    case 24:
    case 25:
    case 100:
    case 101:
    case 102:
    case 108:
    case 109:
        return StreamVideo;
    case 35:
    case 36:
    case 37:
    case 38:
    case 41:
    case 700:
    case 701:
    case 7000:
    case 27499:
        return StreamContent;
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
        return StreamFile;
    case 51:
    case 55:
        return StreamVolatile;
    case 43:
        return StreamAudio;
    default:
        return StreamCommand;
    }
}

std::deque<ObjMsg*>* MessageStreamer::queueOf(int messageClass)
{
    switch (messageClass) {
    case StreamCommand:
        return &m_command;
    case StreamVideo:
        return &m_video;
    case StreamContent:
        return &m_content;
    case StreamFile:
        return &m_file;
    case StreamAudio:
        return &m_audio;
    default:
        return nullptr;
    }
}

int MessageStreamer::queuedCount(int messageClass) const
{
    if (messageClass == StreamVolatile)
        return int(m_volatile.size());
    if (auto* queue = const_cast<MessageStreamer*>(this)->queueOf(messageClass))
        return int(queue->size());
    return 0;
}

bool MessageStreamer::slotBusy(int messageClass) const
{
    return messageClass >= 0 && messageClass < kStreamClassCount && m_slots[messageClass].msg;
}

int32_t MessageStreamer::reassemblyCapacity(int messageClass) const
{
    if (messageClass < 0 || messageClass >= kStreamClassCount)
        return 0;
    return m_reassembly[messageClass].capacity;
}

bool MessageStreamer::hasWork() const
{
    // Unacknowledged fragments count as work even with every queue empty, because a lost
    // acknowledgement is forgiven inside pump and the timer has to keep calling it.
    if (m_outstanding > 0 || !m_volatile.empty())
        return true;
    for (const std::deque<ObjMsg*>* queue : { &m_audio, &m_command, &m_video, &m_content, &m_file })
        if (!queue->empty())
            return true;
    for (const SendSlot& slot : m_slots)
        if (slot.msg)
            return true;
    return false;
}

bool MessageStreamer::isQueueEmpty(int messageClass) const
{
    if (messageClass == StreamVideo)
        return m_video.empty();
    if (messageClass == StreamFile)
        return m_file.empty();
    return true;
}

// ---- Sending

void MessageStreamer::queueMessage(ObjMsg* msg, uint16_t opcode, uint64_t key)
{
    if (!msg)
        return;
    finalizeIfNeeded(msg);
    ++m_stats.msgsToSend;
    m_stats.bytesToSend += uint64_t(std::max(0, msg->end()));
    const int messageClass = classForOpcode(opcode);
    if (messageClass == StreamVolatile)
        queueVolatile(msg, opcode, key);
    else
        queueOf(messageClass)->push_back(msg);
    purgeCongestedAudio();
    pump();
}

// Input is only worth its latest state: past the limit, a new message replaces the oldest waiting one
// of the same kind and source.
void MessageStreamer::queueVolatile(ObjMsg* msg, uint16_t opcode, uint64_t key)
{
    // With the default of 10 the list first grows to 11 entries: the eleventh message still finds
    // 10 waiting, and only the twelfth looks for one to replace. If none has the same opcode and
    // key, nothing is removed and the list grows.
    if (int(m_volatile.size()) > m_settings.volatileKeep) {
        auto old = std::find_if(m_volatile.begin(), m_volatile.end(),
            [&](const VolatileEntry& e) { return e.opcode == opcode && e.key == key; });
        if (old != m_volatile.end()) {
            old->msg->release();
            m_volatile.erase(old);
        }
    }
    m_volatile.push_back({ opcode, key, msg });
}

void MessageStreamer::purgeCongestedAudio()
{
    if (int(m_audio.size()) <= m_settings.audioPurgeCount)
        return;
    vlogPrintf("Purging audio do to congestion");
    for (ObjMsg* msg : m_audio)
        msg->release();
    m_audio.clear();
}

// One round of sending: at most one forgiven acknowledgement, then as many fragments as both the
// window and fragmentsPerPump allow. With the defaults and 18 outstanding, room is 2 and the burst
// is min(2, 3) = 2; with 20 outstanding nothing goes out.
void MessageStreamer::pump()
{
    // transmit and onStreamEmpty run owner code while m_busy is set. A nested call returns here,
    // so two rounds never interleave over the slots and the cursor; each way out below has to
    // clear the flag.
    if (m_busy)
        return;
    m_busy = true;
    refill();

    const int64_t now = nowMs();
    // The interval restarts even when nothing was outstanding, so quiet time does not save up
    // forgiveness: after a long idle spell a stalled window still regains only one place per
    // interval.
    if (now - m_intervalStartMs > m_settings.ackForgiveMs) {
        if (m_outstanding > 0)
            --m_outstanding;
        m_intervalStartMs = now;
    }

    const int room = m_settings.window - m_outstanding;
    if (room < 0) {
        m_outstanding = 0;
        vlogPrintf("Error: stream count is off. Reseting.");
        m_busy = false;
        return;
    }
    const int burst = std::min(room, m_settings.fragmentsPerPump);
    for (int i = 0; i < burst; ++i) {
        ObjMsg* fragment = nextFragment();
        // The slots can run dry in mid-burst: a video, content or file message whose last fragment
        // just went leaves its slot empty until refill moves the next one in. A second null ends
        // the burst.
        if (!fragment) {
            refill();
            fragment = nextFragment();
        }
        if (!fragment)
            break;
        // Counted before sending, because an acknowledgement that comes back while transmit is
        // still running must find the fragment counted; the decrement in onMessage is skipped at
        // 0.
        ++m_outstanding;
        send(fragment);
    }
    m_busy = false;
}

void MessageStreamer::send(ObjMsg* wireMsg)
{
    ++m_stats.fragsSent;
    // The size is read before transmit, which hands the streamer's reference to the owner; wireMsg
    // is not to be touched afterwards. Acknowledgements pass here too and are counted in the same
    // totals.
    m_stats.bytesSent += uint64_t(wireMsg->end());
    transmit(wireMsg);
}

// The first pass loads what is already waiting before a callback runs. The second asks the owner
// for more only where the slot is still empty, and its moveToSlot picks up what onStreamEmpty
// queued. An idle class is asked again at each refill.
void MessageStreamer::refill()
{
    static constexpr int kOneAtATime[] = { StreamVideo, StreamContent, StreamFile };
    for (int messageClass : kOneAtATime)
        moveToSlot(messageClass);
    for (int messageClass : kOneAtATime) {
        if (m_slots[messageClass].msg)
            continue;
        onStreamEmpty(uint16_t(messageClass));
        moveToSlot(messageClass);
    }
}

bool MessageStreamer::moveToSlot(int messageClass)
{
    std::deque<ObjMsg*>& queue = *queueOf(messageClass);
    if (m_slots[messageClass].msg || queue.empty())
        return false;
    ObjMsg* msg = queue.front();
    queue.pop_front();
    placeInSlot(messageClass, msg);
    return true;
}

void MessageStreamer::placeInSlot(int messageClass, ObjMsg* msg)
{
    SendSlot& slot = m_slots[messageClass];
    slot.msg = msg;
    slot.bytesSent = 0;
    slot.nextFragment = 0;
    // Ids count separately per class and go on after clear, so the peer can tell a new message
    // from one it had half received before.
    slot.messageId = m_nextMessageId[messageClass]++;
}

// One fragment per class per turn, the classes served in rotation.
ObjMsg* MessageStreamer::nextFragment()
{
    // The cursor moves on before the slot is tried and is kept between calls, so the next call
    // continues with the following class. If only video and file hold long messages, their
    // fragments alternate: 1, 3, 1, 3.
    for (int tries = 0; tries < kStreamClassCount; ++tries) {
        const int messageClass = m_cursor;
        m_cursor = (m_cursor + 1) % kStreamClassCount;
        SendSlot& slot = m_slots[messageClass];
        ObjMsg* fragment = fragmentFrom(slot, messageClass);
        if (!fragment && !slot.msg && isPackedClass(messageClass)) {
            if (ObjMsg* packed = packBulk(messageClass)) {
                placeInSlot(messageClass, packed);
                fragment = fragmentFrom(slot, messageClass);
            }
        }
        if (fragment) {
            // An empty slot after a successful cut means this was the message's last fragment. A
            // bulk counts as one message here, while msgsToSend counted each message in it.
            if (!slot.msg)
                ++m_stats.msgsSent;
            return fragment;
        }
    }
    return nullptr;
}

ObjMsg* MessageStreamer::fragmentFrom(SendSlot& slot, int messageClass)
{
    if (!slot.msg)
        return nullptr;
    ObjMsg* msg = slot.msg;
    const int32_t total = msg->end();
    if (!msg->buffer() || total <= 0 || slot.bytesSent >= total) {
        msg->release();
        slot.msg = nullptr;
        return nullptr;
    }
    const int32_t remaining = total - slot.bytesSent;
    // With the defaults, up to 8192 + 4095 = 12287 bytes go out whole: a message of 12287 is one
    // fragment, one of 12288 becomes 8192 + 4096, and one of 20000 becomes 8192 + 11808.
    const int32_t chunk
        = remaining <= m_settings.chunkBytes + kStreamTailBytes ? remaining : int32_t(m_settings.chunkBytes);

    ObjMsg* fragment = new ObjMsg(kOpStreamFragment);
    fragment->writeU32(uint32_t(messageClass));
    fragment->writeU32(slot.messageId);
    fragment->writeU32(slot.nextFragment);
    fragment->writeU32(uint32_t(total));
    fragment->writeU32(uint32_t(chunk));
    fragment->writeBytes(msg->buffer() + slot.bytesSent, chunk);
    fragment->finalize();

    ++slot.nextFragment;
    slot.bytesSent += chunk;
    if (slot.bytesSent >= total) {
        msg->release();
        slot.msg = nullptr;
    }
    return fragment;
}

// A queue of one yields its message unchanged; more become one bulk message of about the budget.
ObjMsg* MessageStreamer::packBulk(int messageClass)
{
    std::deque<ObjMsg*>* queue = queueOf(messageClass);
    const size_t waiting = queue ? queue->size() : m_volatile.size();
    if (waiting == 0)
        return nullptr;
    auto takeFront = [&]() {
        ObjMsg* msg;
        if (queue) {
            msg = queue->front();
            queue->pop_front();
        } else {
            msg = m_volatile.front().msg;
            m_volatile.pop_front();
        }
        finalizeIfNeeded(msg);
        return msg;
    };
    if (waiting == 1)
        return takeFront();

    // Entries are gathered first so the bulk message is written in one piece.
    thread_local std::vector<uint8_t> entries;
    entries.clear();
    auto putU32 = [](std::vector<uint8_t>& out, uint32_t v) {
        const uint8_t be[4] = { uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v) };
        out.insert(out.end(), be, be + 4);
    };
    int64_t packed = 0;
    // The budget is tested before each entry, so the last one may pass it: three messages of 3000
    // bytes are all taken, since 6000 is still below 7000, and the total is 9000. A message larger
    // than the budget is therefore still taken rather than left stuck.
    while (packed < m_settings.bulkBudgetBytes && (queue ? !queue->empty() : !m_volatile.empty())) {
        ObjMsg* msg = takeFront();
        const int32_t length = msg->buffer() ? msg->end() : 0;
        // A length of 0 would end the bulk message early: an empty message is simply dropped.
        if (length >= kObjMsgHeaderBytes) {
            putU32(entries, uint32_t(length));
            entries.insert(entries.end(), msg->buffer(), msg->buffer() + length);
            packed += length;
        }
        msg->release();
    }
    putU32(entries, 0);
    ObjMsg* bulk = new ObjMsg(kOpStreamBulk);
    bulk->writeBytes(entries.data(), int32_t(entries.size()));
    bulk->finalize();
    if (entries.capacity() > size_t(4 * kStreamChunkBytes))
        std::vector<uint8_t>().swap(entries); // an unusually large bulk does not stay allocated
    return bulk;
}

void MessageStreamer::clear()
{
    for (std::deque<ObjMsg*>* queue : { &m_audio, &m_command, &m_video, &m_content, &m_file }) {
        for (ObjMsg* msg : *queue)
            msg->release();
        queue->clear();
    }
    for (VolatileEntry& entry : m_volatile)
        entry.msg->release();
    m_volatile.clear();
    for (SendSlot& slot : m_slots) {
        if (slot.msg)
            slot.msg->release();
        slot.msg = nullptr;
        slot.bytesSent = 0;
        slot.nextFragment = 0;
    }
    m_outstanding = 0;
}

QString MessageStreamer::statsText()
{
    QString text = QStringLiteral("-- Stream Stats -- (interval)---");
    auto add = [&text](const char* label, uint64_t value) {
        text += QLatin1String(label);
        text += QString::number(value);
    };
    add("\r frags sent: ", m_stats.fragsSent);
    add("\t frag recvd: ", m_stats.fragsReceived);
    add("\t msgs to send: ", m_stats.msgsToSend);
    add("\t msgs sent: ", m_stats.msgsSent);
    add("\t bytes to send: ", m_stats.bytesToSend);
    add("\t bytes sent: ", m_stats.bytesSent);
    add("\t audio q: ", m_audio.size());
    add("\t command q: ", m_command.size());
    add("\t video q: ", m_video.size());
    add("\t content q: ", m_content.size());
    add("\t file q: ", m_file.size());
    add("\t\t volatile queue: ", m_volatile.size());
    m_stats = Stats();
    return text;
}

// ---- Receiving

void MessageStreamer::onMessage(ObjMsg* msg)
{
    if (!msg)
        return;
    ++m_stats.fragsReceived;
    switch (msg->opcode()) {
    case kOpStreamFragment:
        receiveFragment(msg);
        break;
    case kOpStreamFragmentAck:
        // The acknowledgement's fields are not read: each one frees a place in the window. The
        // guard keeps the count from going below 0 when one arrives after it was already forgiven.
        if (m_outstanding > 0)
            --m_outstanding;
        pump();
        break;
    case kOpStreamBulk:
        unpackBulk(msg);
        break;
    default:
        deliver(msg);
        break;
    }
}

void MessageStreamer::sendAck(uint32_t messageClass, uint32_t messageId, uint32_t fragment)
{
    ObjMsg* ack = new ObjMsg(kOpStreamFragmentAck);
    ack->writeU32(messageClass);
    ack->writeU32(messageId);
    ack->writeU32(fragment);
    ack->finalize();
    send(ack); // outside the window
}

void MessageStreamer::receiveFragment(ObjMsg* msg)
{
    msg->rewindPayload();
    uint32_t messageClass = 0;
    uint32_t messageId = 0;
    uint32_t fragment = 0;
    uint32_t total = 0;
    uint32_t length = 0;
    const bool complete = msg->readU32(messageClass) && msg->readU32(messageId) && msg->readU32(fragment)
        && msg->readU32(total) && msg->readU32(length);
    if (complete) {
        if (length > kMaxStreamChunkBytes) {
            vlogPrintf("Bad fragment size: %u", length);
        } else if (messageClass < uint32_t(kStreamClassCount)) {
            // reassemble indexes m_reassembly with the class unchecked, so the range test has to
            // come first. A length of 0 leaves chunk null, which reassemble turns down.
            const uint8_t* chunk = nullptr;
            if (length > 0)
                msg->readView(int32_t(length), chunk);
            if (ObjMsg* built = reassemble(messageClass, messageId, fragment, total, chunk, length))
                handleBuilt(built);
        }
    }
    // Every fragment is acknowledged, a bad one too, so the sender's window never shrinks.
    sendAck(messageClass, messageId, fragment);
}

// Fragments of one message arrive in order; anything else drops the message being built rather than
// assembling a corrupt one. The buffer grows with the bytes that actually arrive.
ObjMsg* MessageStreamer::reassemble(
    uint32_t messageClass, uint32_t messageId, uint32_t fragment, uint32_t total, const uint8_t* chunk, uint32_t length)
{
    if (total < 1 || total > kMaxStreamDeclaredBytes || length < 1 || length > kMaxStreamDeclaredBytes || !chunk) {
        vlogPrintf("Bad fragment msg.");
        return nullptr;
    }
    Reassembly& state = m_reassembly[messageClass];
    // A first fragment opens a new message whatever came before, so an unfinished one is given up
    // here and the earlier discard mark is cleared.
    if (fragment == 0) {
        if (state.building) {
            vlogPrintf("Dropped half-built stream message %u (class %u, %d of %d bytes): message %u started",
                state.messageId, messageClass, state.received, state.total, messageId);
            restartReassembly(state);
        }
        state.discarding = false;
        if (total > m_settings.maxMessageBytes) {
            vlogPrintf("Refused stream message %u (class %u): %u bytes declared, at most %u", messageId, messageClass,
                total, m_settings.maxMessageBytes);
            dropReassembly(state, messageId);
            return nullptr;
        }
        if (length == total)
            return new ObjMsg(chunk, int32_t(length));
        state.building = true;
        state.messageId = messageId;
        state.total = int32_t(total);
        state.received = 0;
        state.nextFragment = 0;
    } else if (!state.building || state.messageId != messageId) {
        // After a drop the rest of that message may keep arriving; it matches discardId and is
        // ignored quietly. A different id gets its log line and becomes the new discardId.
        if (state.discarding && state.discardId == messageId)
            return nullptr;
        if (state.building)
            vlogPrintf("Dropped half-built stream message %u (class %u, %d of %d bytes)", state.messageId, messageClass,
                state.received, state.total);
        vlogPrintf("Out-of-order fragment %u of stream message %u (class %u): its start is missing", fragment,
            messageId, messageClass);
        dropReassembly(state, messageId);
        return nullptr;
    } else if (fragment != state.nextFragment) {
        vlogPrintf("Out-of-order fragment %u of stream message %u (class %u), expected %u: message dropped", fragment,
            messageId, messageClass, state.nextFragment);
        dropReassembly(state, messageId);
        return nullptr;
    } else if (total != uint32_t(state.total)) {
        vlogPrintf("Fragment %u of stream message %u (class %u) declares %u bytes, not %d: message dropped", fragment,
            messageId, messageClass, total, state.total);
        dropReassembly(state, messageId);
        return nullptr;
    }

    // Summed in 64 bits so the addition cannot overflow. With a total of 10000 and 8192 received,
    // a fragment of 1809 bytes is one too many and drops the message.
    if (int64_t(state.received) + length > state.total) {
        vlogPrintf("ERROR: Bad fragment. Received more data than expected.");
        dropReassembly(state, messageId);
        return nullptr;
    }
    if (!growReassembly(state, state.received + int32_t(length))) {
        vlogPrintf("Ran out of memory");
        dropReassembly(state, messageId);
        return nullptr;
    }
    std::memcpy(state.buffer + state.received, chunk, length);
    state.received += int32_t(length);
    ++state.nextFragment;
    if (state.received < state.total)
        return nullptr;

    // The built message takes over the buffer, so the state lets go of it before
    // restartReassembly, which would delete it.
    ObjMsg* built = new ObjMsg(state.buffer, state.total, true);
    state.buffer = nullptr;
    state.capacity = 0;
    restartReassembly(state);
    return built;
}

// Doubles the buffer but never goes past the declared total. For 1000000 bytes in small fragments
// the capacity goes 262144, 524288, 1000000, the last step being cut from 1048576. needed cannot
// exceed the total because reassemble checks that first. On failure the old buffer stays in place
// for the caller to drop.
bool MessageStreamer::growReassembly(Reassembly& state, int32_t needed)
{
    if (state.capacity >= needed)
        return true;
    const int64_t doubled = state.capacity ? int64_t(state.capacity) * 2 : int64_t(kStreamFirstReassemblyBytes);
    const int32_t capacity = int32_t(std::min<int64_t>(state.total, std::max<int64_t>(needed, doubled)));
    uint8_t* grown = new (std::nothrow) uint8_t[size_t(capacity)];
    if (!grown)
        return false;
    if (state.received > 0)
        std::memcpy(grown, state.buffer, size_t(state.received));
    delete[] state.buffer;
    state.buffer = grown;
    state.capacity = capacity;
    return true;
}

void MessageStreamer::restartReassembly(Reassembly& state)
{
    delete[] state.buffer;
    state.buffer = nullptr;
    state.capacity = 0;
    state.building = false;
    state.received = 0;
    state.total = 0;
    state.nextFragment = 0;
}

void MessageStreamer::dropReassembly(Reassembly& state, uint32_t messageId)
{
    restartReassembly(state);
    state.discarding = true;
    state.discardId = messageId;
}

namespace {

// Peers rely on the streamer taking every rebuilt message and bulk entry whose header is off (a wrong
// check character or length) as valid: it is finalised again and handed on. Only bytes too short for a
// header are dropped.
bool acceptRebuilt(ObjMsg* msg, int32_t size, const char* what)
{
    if (msg->isValid())
        return true;
    if (size < kObjMsgHeaderBytes || msg->end() < kObjMsgHeaderBytes) {
        vlogPrintf("Invalid %s dropped: %d bytes", what, size);
        return false;
    }
    msg->finalize();
    vlogPrintf(
        "Rebuilt %s with a bad header finalised again: %d bytes, opcode %u", what, size, unsigned(msg->opcode()));
    return true;
}

} // namespace

void MessageStreamer::handleBuilt(ObjMsg* msg)
{
    if (!acceptRebuilt(msg, msg->end(), "stream message")) {
        // nothing to hand on
    } else if (msg->opcode() == kOpStreamBulk) {
        unpackBulk(msg);
    } else {
        deliver(msg);
    }
    msg->release();
}

// The bulk stays the caller's; each entry is a separate message, released once deliver returns. An
// entry that is itself a bulk message is delivered as it is, not unpacked again.
void MessageStreamer::unpackBulk(ObjMsg* bulk)
{
    bulk->rewindPayload();
    for (;;) {
        int32_t length = 0;
        if (!bulk->readInt32(length) || length <= 0)
            return;
        if (length > kMaxStreamBulkEntryBytes) {
            vlogPrintf("ERROR: Bad bulk stream message.");
            return;
        }
        const uint8_t* bytes = nullptr;
        if (!bulk->readView(length, bytes))
            return;
        ObjMsg* entry = new ObjMsg(bytes, length);
        if (acceptRebuilt(entry, length, "bulk entry"))
            deliver(entry);
        entry->release();
    }
}
