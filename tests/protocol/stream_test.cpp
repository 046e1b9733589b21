/*
 * Tests a message streamer that cuts queued messages into acknowledged fragments, sends them under
 * a window and rebuilds them on the far side. Most tests queue on link.a, take the wire messages
 * from its outbox, hand them to link.b and bring the acknowledgements back, so the stages of an
 * exchange can be checked apart. Others feed one streamer hand-made messages and check what it
 * delivers, logs and acknowledges. Messages are reference counted: code that builds one or takes
 * it from an outbox must hand it over or release it, and handTo releases what it delivers. The
 * last part turns sample traffic into fuzz seeds and compares them with the files on disk.
 */
#include "protocol/stream.h"

#include "base/log.h"
#include "protocol/opcodes.h"
#include "support/joinedStreamers.h"
#include "support/logCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <atomic>
#include <map>
#include <set>
#include <string>

namespace {

using testsupport::LogCapture;

// Shared by the tests that install fakeClock. Each of them sets it to 5000 first, so the time left
// behind by an earlier test does not matter.
std::atomic<int64_t> g_fakeMs { 0 };
// A plain function, so its address can be passed to setClockForTest. Time stands still until a
// test adds to g_fakeMs.
int64_t fakeClock()
{
    return g_fakeMs.load();
}

// Every wire message waiting in the outbox, taken over by the caller.
std::vector<ObjMsg*> takeAll(MemoryStreamer& s)
{
    std::vector<ObjMsg*> all;
    // takeOutgoing gives null once the outbox is empty, which ends the loop. The references in the
    // result are the caller's to release.
    while (ObjMsg* msg = s.takeOutgoing())
        all.push_back(msg);
    return all;
}

// Drops the caller's reference after each delivery, so the pointers in msgs must not be used
// afterwards. Read fields or bytes that are still needed before calling this.
void handTo(MemoryStreamer& to, const std::vector<ObjMsg*>& msgs)
{
    for (ObjMsg* msg : msgs) {
        to.onMessage(msg);
        msg->release();
    }
}

// Reads without releasing, so the same messages can still be handed on. The opcode check is an
// EXPECT because the ASSERT macros of GoogleTest need a function that returns void.
std::vector<FragmentFields> fieldsOf(const std::vector<ObjMsg*>& msgs)
{
    std::vector<FragmentFields> all;
    for (ObjMsg* msg : msgs) {
        EXPECT_EQ(msg->opcode(), kOpStreamFragment);
        all.push_back(readFragment(msg));
    }
    return all;
}

// Queues a message and remembers its bytes.
QByteArray queue(MemoryStreamer& s, uint16_t opcode, int32_t bytes, uint8_t seed, uint64_t key = 0)
{
    ObjMsg* msg = makeTestMessage(opcode, bytes, seed);
    // The bytes are copied before queueMessage because the message is given away there: it is
    // neither read nor released here afterwards.
    const QByteArray copy = bytesOf(msg);
    s.queueMessage(msg, opcode, key);
    return copy;
}

// Fills the window of s with single-fragment commands and returns them (in wire order, not yet handed on).
std::vector<ObjMsg*> fillWindow(MemoryStreamer& s)
{
    // Expects a fresh streamer. Queueing alone sends each command, with no pump call, and uses up
    // message ids 0 to 19 of the command class. The seeds run from 200 to 219, apart from the
    // small ones the tests use for their own messages.
    for (int i = 0; i < kStreamWindow; ++i)
        queue(s, OP_CHAT_LINE, 40, uint8_t(200 + i));
    EXPECT_EQ(s.outstanding(), kStreamWindow);
    return takeAll(s);
}

// Keeps the order of delivery, so callers can compare whole sequences and skip the first
// kStreamWindow entries that came from fillWindow.
std::vector<QByteArray> deliveredBytes(const MemoryStreamer& s)
{
    std::vector<QByteArray> all;
    for (const DeliveredMsg& d : s.delivered())
        all.push_back(d.bytes);
    return all;
}

// Builds an acknowledgement by hand for tests that want to free a place in the window without the
// peer. The payload is class, message id and fragment number; the caller releases the message
// after onMessage.
ObjMsg* ackOf(uint32_t messageClass, uint32_t messageId, uint32_t fragment)
{
    ObjMsg* ack = new ObjMsg(kOpStreamFragmentAck);
    ack->writeU32(messageClass);
    ack->writeU32(messageId);
    ack->writeU32(fragment);
    ack->finalize();
    return ack;
}

} // namespace

TEST(StreamClasses, OpcodesChooseTheirClass)
{
    // Neighbouring opcodes can fall in different classes: 28 is a command, 29 to 34 are files and
    // 35 is content; 701 is content and 702 a command. 26012 is a command although 7000 and 27499,
    // on either side of it, are content.
    const std::map<int, std::vector<uint16_t>> table = {
        { StreamVideo, { 24, 25, 100, 101, 102, 108, 109 } },
        { StreamContent, { 35, 36, 37, 38, 41, 700, 701, 7000, 27499 } },
        { StreamFile, { 29, 30, 31, 32, 33, 34 } },
        { StreamVolatile, { 51, 55 } },
        { StreamAudio, { 43 } },
        { StreamCommand, { 0, 1, 28, 42, 50, 200, 702, 26012, 65535 } },
    };
    for (const auto& [messageClass, opcodes] : table)
        for (uint16_t opcode : opcodes)
            EXPECT_EQ(MessageStreamer::classForOpcode(opcode), messageClass) << opcode;
}

// Fragment sizes, fields and the reassembled result for messages around the chunk boundaries.
TEST(StreamFragments, SizesFieldsAndReassembly)
{
    // chunks lists the expected fragment lengths in wire order. The rows fit one rule: while at
    // least 12288 bytes remain a fragment takes 8192, otherwise it takes all the rest. So 20000
    // gives 8192 and 11808, while 40000 gives four times 8192, leaving 7232.
    struct Case {
        uint16_t opcode;
        int32_t bytes;
        std::vector<uint32_t> chunks;
    };
    const Case cases[] = {
        { OP_CHAT_LINE, 100, { 100 } },
        { OP_CONTENT, 12287, { 12287 } },
        { OP_CONTENT, 12288, { 8192, 4096 } },
        { OP_CONTENT, 20000, { 8192, 11808 } },
        { OP_FILETRANSFER, 40000, { 8192, 8192, 8192, 8192, 7232 } },
        { OP_STREAM_FRAME, 7, { 7 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        JoinedStreamers link;
        const QByteArray sent = queue(link.a, c.opcode, c.bytes, 3);
        // The window lets at most three fragments go per pump; the owner's timer pumps again.
        std::vector<ObjMsg*> wire;
        // Queueing already sends the first burst, so the first round collects that and the later
        // rounds collect what a pump added. The 40000-byte file needs this: three fragments leave
        // on queueing and the other two on the first pump.
        for (int round = 0; round < 3; ++round) {
            const std::vector<ObjMsg*> more = takeAll(link.a);
            wire.insert(wire.end(), more.begin(), more.end());
            link.a.pump();
        }
        const std::vector<FragmentFields> fields = fieldsOf(wire);
        // Must stop the test on a mismatch, since the loops below index fields and c.chunks with
        // the same i.
        ASSERT_EQ(fields.size(), c.chunks.size());
        QByteArray joined;
        for (size_t i = 0; i < fields.size(); ++i) {
            EXPECT_TRUE(fields[i].ok);
            EXPECT_EQ(fields[i].messageClass, uint32_t(MessageStreamer::classForOpcode(c.opcode)));
            // Each case has its own link, so the message is the first of its class and gets id 0.
            EXPECT_EQ(fields[i].messageId, 0u);
            EXPECT_EQ(fields[i].fragment, uint32_t(i));
            EXPECT_EQ(fields[i].total, uint32_t(c.bytes));
            EXPECT_EQ(fields[i].length, c.chunks[i]);
            joined += fields[i].chunk;
        }
        EXPECT_EQ(joined, sent);

        handTo(link.b, wire);
        ASSERT_EQ(link.b.delivered().size(), 1u);
        EXPECT_EQ(link.b.delivered()[0].bytes, sent);
        EXPECT_EQ(link.b.delivered()[0].opcode, c.opcode);
        // One acknowledgement per fragment, copying its class, id and number.
        const std::vector<ObjMsg*> acks = takeAll(link.b);
        ASSERT_EQ(acks.size(), c.chunks.size());
        for (size_t i = 0; i < acks.size(); ++i) {
            EXPECT_EQ(acks[i]->opcode(), kOpStreamFragmentAck);
            // The read position has to go back to the start of the payload before the three fields
            // can be read.
            acks[i]->rewindPayload();
            // Started at 99 so that a field left unread cannot pass for the expected 0.
            uint32_t cls = 99, id = 99, no = 99;
            EXPECT_TRUE(acks[i]->readU32(cls) && acks[i]->readU32(id) && acks[i]->readU32(no));
            EXPECT_EQ(cls, fields[i].messageClass);
            EXPECT_EQ(id, 0u);
            EXPECT_EQ(no, uint32_t(i));
        }
        // These acknowledgements cover every fragment sent, so the count of outstanding fragments
        // has to return to exactly 0.
        handTo(link.a, acks);
        EXPECT_EQ(link.a.outstanding(), 0);
    }
}

// Large messages of three classes share the link fragment by fragment and each comes out whole.
TEST(StreamFragments, ClassesInterleaveAndReassembleApart)
{
    JoinedStreamers link;
    // Everything waits behind a full window, then each acknowledgement lets one fragment go.
    const std::vector<ObjMsg*> first = fillWindow(link.a);
    const QByteArray content = queue(link.a, OP_CONTENT, 50000, 1); // 6 fragments
    const QByteArray file = queue(link.a, OP_FILETRANSFER, 45000, 2); // 5
    const QByteArray video = queue(link.a, OP_VIDEO_STREAM, 30000, 3); // 4
    const QByteArray command = queue(link.a, OP_CHAT_LINE, 300, 4); // 1
    handTo(link.b, first);

    std::vector<uint32_t> classOrder;
    std::vector<ObjMsg*> wire;
    // There are 20 acknowledgements but just 16 fragments waiting, so the last four set nothing
    // free. Taking the outbox after each single acknowledgement is what makes the sending order
    // visible.
    for (ObjMsg* ack : takeAll(link.b)) {
        link.a.onMessage(ack);
        ack->release();
        for (ObjMsg* msg : takeAll(link.a)) {
            classOrder.push_back(readFragment(msg).messageClass);
            wire.push_back(msg);
        }
    }
    ASSERT_EQ(wire.size(), 16u);
    // The classes take turns: no class sends twice in a row while another still has fragments.
    const std::vector<uint32_t> expectedOrder = { 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3, 2 };
    // The counts tell the classes apart: 1 is video with 4 fragments, 2 content with 6, 3 file
    // with 5 and 0 the command with 1. After the twenty commands of class 0 the turn falls to 1. A
    // class with nothing left is passed over, so 2 and 3 alternate once video is done, and the
    // final 2 goes alone.
    EXPECT_EQ(classOrder, expectedOrder);

    handTo(link.b, wire);
    link.run();
    const std::vector<QByteArray> got = deliveredBytes(link.b);
    ASSERT_EQ(got.size(), size_t(kStreamWindow + 4));
    const std::set<QByteArray> expected = { content, file, video, command };
    // Compared as a set because messages finish in another order than they were queued: the
    // command was queued last but needs one fragment. The size check above rules out duplicates.
    EXPECT_EQ(std::set<QByteArray>(got.begin() + kStreamWindow, got.end()), expected);
    EXPECT_EQ(link.a.outstanding(), 0);
}

// With 20 fragments unacknowledged nothing more goes out; every 26013 lets one more go.
TEST(StreamWindow, StopsAtTwentyAndMovesOnWithAcks)
{
    JoinedStreamers link;
    queue(link.a, OP_CONTENT, 400000, 5); // about 49 fragments
    // Twenty pumps could send far more than 20 fragments, so it is the window that stops the
    // sending here and not the limit per pump.
    for (int i = 0; i < 20; ++i)
        link.a.pump();
    std::vector<ObjMsg*> wire = takeAll(link.a);
    EXPECT_EQ(wire.size(), size_t(kStreamWindow));
    EXPECT_EQ(link.a.outstanding(), kStreamWindow);
    link.a.pump();
    EXPECT_TRUE(link.a.outbox().empty());

    for (int i = 0; i < 3; ++i) {
        // The acknowledgement is made up while b has not received anything yet. Each one must let
        // exactly one fragment out, and that is the next in line: 20, 21 and then 22.
        ObjMsg* ack = ackOf(StreamContent, 0, uint32_t(i));
        link.a.onMessage(ack);
        ack->release();
        ASSERT_EQ(link.a.outbox().size(), 1u) << i;
        const std::vector<ObjMsg*> next = takeAll(link.a);
        EXPECT_EQ(readFragment(next[0]).fragment, uint32_t(kStreamWindow + i));
        // Appended in sending order, because the receiver drops a message whose fragments arrive
        // out of order.
        wire.insert(wire.end(), next.begin(), next.end());
        EXPECT_EQ(link.a.outstanding(), kStreamWindow);
    }
    // An acknowledgement never takes the count below zero.
    handTo(link.b, wire);
    // b now acknowledges fragments 0 to 2 as well, which were already acknowledged by hand. The 49
    // fragments thus draw 52 acknowledgements, and the count still has to end at 0.
    link.run();
    EXPECT_EQ(link.a.outstanding(), 0);
    ASSERT_EQ(link.b.delivered().size(), 1u);
    EXPECT_EQ(link.b.delivered()[0].bytes.size(), 400000);
    ObjMsg* extra = ackOf(StreamContent, 0, 0);
    link.a.onMessage(extra);
    extra->release();
    EXPECT_EQ(link.a.outstanding(), 0);
}

// The tunable values replace the defaults; values that make no sense are brought into range.
TEST(StreamWindow, SettingsTuneWindowBurstAndChunks)
{
    StreamSettings tuned;
    tuned.window = 5;
    tuned.fragmentsPerPump = 2;
    tuned.chunkBytes = 2000;
    JoinedStreamers link(tuned);
    const QByteArray sent = queue(link.a, OP_CONTENT, 30000, 8);
    // Queueing pumps once, and the burst is 2. The pumps below add 2 and then 1, which fills the
    // window of 5, and the remaining ones add nothing.
    EXPECT_EQ(link.a.outbox().size(), 2u);
    for (int i = 0; i < 5; ++i)
        link.a.pump();
    std::vector<ObjMsg*> wire = takeAll(link.a);
    ASSERT_EQ(wire.size(), 5u);
    // 30000 bytes are far more than five chunks, so none of these fragments is a shorter or longer
    // last one.
    for (const FragmentFields& f : fieldsOf(wire))
        EXPECT_EQ(f.length, 2000u);
    handTo(link.b, wire);
    link.run();
    ASSERT_EQ(link.b.delivered().size(), 1u);
    EXPECT_EQ(link.b.delivered()[0].bytes, sent);

    StreamSettings silly;
    silly.window = 0;
    silly.fragmentsPerPump = -3;
    silly.chunkBytes = 1;
    silly.maxMessageBytes = 0;
    MemoryStreamer s(silly);
    // Zero and negative values are raised to the lowest useful ones: with a window or burst of 0
    // no fragment could leave. The two size limits are checked as lower bounds, so their exact
    // floor may be higher.
    EXPECT_EQ(s.settings().window, 1);
    EXPECT_EQ(s.settings().fragmentsPerPump, 1);
    EXPECT_GE(s.settings().chunkBytes, 1024);
    EXPECT_GE(s.settings().maxMessageBytes, uint32_t(kObjMsgHeaderBytes));
}

// An acknowledgement that never comes is forgiven, one per minute.
TEST(StreamWindow, LostAcknowledgementForgivenOncePerInterval)
{
    g_fakeMs = 5000;
    JoinedStreamers link;
    // Installed before anything is queued, so that the sending times come from the fake clock too.
    link.a.setClockForTest(&fakeClock);
    queue(link.a, OP_CONTENT, 400000, 6);
    for (int i = 0; i < 10; ++i)
        link.a.pump();
    // Throws away all 20 fragments before b sees them, so no acknowledgement can come and the
    // window stays full.
    link.a.dropOutbox();
    ASSERT_EQ(link.a.outstanding(), kStreamWindow);

    g_fakeMs += kStreamAckForgiveMs; // not yet more than the interval
    link.a.pump();
    EXPECT_TRUE(link.a.outbox().empty());
    // The comparison is strict: exactly kStreamAckForgiveMs is not enough, one millisecond more
    // is. One place is then freed and filled again by the same pump, so the window is full once
    // more.
    g_fakeMs += 1;
    link.a.pump();
    EXPECT_EQ(link.a.outbox().size(), 1u);
    link.a.pump();
    EXPECT_EQ(link.a.outbox().size(), 1u); // the interval started again
    link.a.dropOutbox();
}

// Three commands waiting together travel as one fragment of one bulk message; they come out in order.
TEST(StreamBulk, WaitingCommandsTravelTogether)
{
    JoinedStreamers link;
    // Held back until the end: if b got these now, its acknowledgements would not be in step with
    // the single one made by hand below.
    std::vector<ObjMsg*> first = fillWindow(link.a);
    const QByteArray c1 = queue(link.a, OP_CHAT_LINE, 120, 1);
    const QByteArray c2 = queue(link.a, OP_HAND_UP, 30, 2);
    const QByteArray c3 = queue(link.a, OP_CHAT_TYPING, 500, 3);
    EXPECT_TRUE(link.a.outbox().empty());
    EXPECT_EQ(link.a.queuedCount(StreamCommand), 3);

    // Frees one place in the window, yet all three waiting commands leave, because together they
    // cost one fragment.
    ObjMsg* ack = ackOf(0, 0, 0);
    link.a.onMessage(ack);
    ack->release();
    const std::vector<ObjMsg*> wire = takeAll(link.a);
    ASSERT_EQ(wire.size(), 1u);
    const FragmentFields f = readFragment(wire[0]);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.messageClass, 0u);
    EXPECT_EQ(f.fragment, 0u);
    EXPECT_EQ(f.length, f.total);
    // The chunk is itself a complete message with a header, so it can be parsed on its own before
    // the entries are compared.
    ObjMsg bulk(reinterpret_cast<const uint8_t*>(f.chunk.constData()), int32_t(f.chunk.size()));
    ASSERT_TRUE(bulk.isValid());
    EXPECT_EQ(bulk.opcode(), kOpStreamBulk);
    // Entries: each length then bytes, then the 0 end mark.
    QByteArray expected;
    for (const QByteArray& c : { c1, c2, c3 }) {
        const uint32_t n = uint32_t(c.size());
        // The length is written big-endian, most significant byte first: 120 becomes 00 00 00 78.
        // It counts the whole inner message, header included.
        const char be[4] = { char(n >> 24), char(n >> 16), char(n >> 8), char(n) };
        expected += QByteArray(be, 4) + c;
    }
    expected += QByteArray(4, '\0');
    // The entries begin right after the header of the bulk message.
    EXPECT_EQ(f.chunk.mid(kObjMsgHeaderBytes), expected);

    // The earlier commands go first, as they were sent first. The three bulk entries then follow
    // at index kStreamWindow, as separate messages and without the bulk wrapper.
    handTo(link.b, first);
    handTo(link.b, wire);
    const std::vector<QByteArray> got = deliveredBytes(link.b);
    ASSERT_EQ(got.size(), size_t(kStreamWindow + 3));
    EXPECT_EQ(got[kStreamWindow], c1);
    EXPECT_EQ(got[kStreamWindow + 1], c2);
    EXPECT_EQ(got[kStreamWindow + 2], c3);
}

// The budget is tested before each entry: a bulk message stops taking entries once it holds 7000 bytes.
TEST(StreamBulk, BudgetSplitsLongQueues)
{
    JoinedStreamers link;
    std::vector<ObjMsg*> first = fillWindow(link.a);
    std::vector<QByteArray> sent;
    // The different seeds make the eight messages distinct, so the comparison at the end would
    // notice a swapped pair as well as a lost one.
    for (int i = 0; i < 8; ++i)
        sent.push_back(queue(link.a, OP_AUDIO, 1000, uint8_t(i)));
    handTo(link.b, first);
    link.run();
    // 7 entries reach 7000 bytes; the eighth goes alone, unpacked.
    std::vector<QByteArray> got;
    // Leaves out the chat lines that fillWindow sent.
    for (const DeliveredMsg& d : link.b.delivered())
        if (d.opcode == OP_AUDIO)
            got.push_back(d.bytes);
    EXPECT_EQ(got, sent);
    EXPECT_EQ(link.a.outstanding(), 0);
}

// Past ten waiting input messages a new one replaces the oldest of the same kind and key.
TEST(StreamVolatile, NewInputReplacesTheOldestOfItsKind)
{
    // waitingMice counts the mouse messages of both keys, one with key 8 and the others with key
    // 7. With the laser message, 9 mice make 10 waiting messages and a new one is added; 10 mice
    // make 11 and a new one replaces another.
    struct Case {
        int waitingMice; // after one laser message
        bool replaces;
    };
    for (const Case c : { Case { 9, false }, Case { 10, true } }) {
        SCOPED_TRACE(c.waitingMice);
        JoinedStreamers link;
        std::vector<ObjMsg*> first = fillWindow(link.a);
        const QByteArray laser = queue(link.a, OP_LASER_INPUT, 20, 100, 7);
        const QByteArray otherKey = queue(link.a, OP_MOUSE_INPUT, 20, 101, 8);
        std::vector<QByteArray> mice;
        for (int i = 0; i < c.waitingMice - 1; ++i)
            mice.push_back(queue(link.a, OP_MOUSE_INPUT, 20, uint8_t(i), 7));
        const int before = link.a.queuedCount(StreamVolatile);
        EXPECT_EQ(before, c.waitingMice + 1);
        const QByteArray newest = queue(link.a, OP_MOUSE_INPUT, 20, 99, 7);
        EXPECT_EQ(link.a.queuedCount(StreamVolatile), c.replaces ? before : before + 1);

        std::vector<QByteArray> expected = { laser, otherKey };
        // When replacing, the first mouse message with key 7 disappears. The laser message and the
        // one with key 8 are older but stay, since the first differs in opcode and the second in
        // key. The new message goes to the end of the queue, not into the freed position.
        expected.insert(expected.end(), mice.begin() + (c.replaces ? 1 : 0), mice.end());
        expected.push_back(newest);
        handTo(link.b, first);
        link.run();
        std::vector<QByteArray> got;
        for (const DeliveredMsg& d : link.b.delivered())
            if (d.opcode == OP_MOUSE_INPUT || d.opcode == OP_LASER_INPUT)
                got.push_back(d.bytes);
        EXPECT_EQ(got, expected);
    }
}

// The audio queue may hold kStreamAudioPurgeCount messages while the window is full. One more
// empties the whole queue, and the message that caused the purge is dropped with the rest.
TEST(StreamQueues, AudioPurgedUnderCongestion)
{
    // Created before the streamers, so it is in place for whatever they log.
    LogCapture log;
    JoinedStreamers link;
    std::vector<ObjMsg*> first = fillWindow(link.a);
    for (int i = 0; i < kStreamAudioPurgeCount; ++i)
        queue(link.a, OP_AUDIO, 10, 0);
    EXPECT_EQ(link.a.queuedCount(StreamAudio), kStreamAudioPurgeCount);
    EXPECT_EQ(log.count("Purging audio do to congestion"), 0);
    queue(link.a, OP_AUDIO, 10, 0);
    EXPECT_EQ(link.a.queuedCount(StreamAudio), 0);
    EXPECT_EQ(log.count("Purging audio do to congestion"), 1);
    // Other classes are not touched by the purge. With no audio left, this line is the last
    // message to arrive.
    const QByteArray chat = queue(link.a, OP_CHAT_LINE, 50, 9);
    handTo(link.b, first);
    link.run();
    EXPECT_EQ(link.b.delivered().back().bytes, chat);
}

// clear drops every queued message and the slots but keeps message ids counting.
TEST(StreamQueues, ClearEmptiesSendingSideOnly)
{
    JoinedStreamers link;
    std::vector<ObjMsg*> first = fillWindow(link.a);
    // The first of each class waits in its slot, the second in the queue.
    for (int i = 0; i < 2; ++i) {
        queue(link.a, OP_VIDEO_STREAM, 30000, 1);
        queue(link.a, OP_FILETRANSFER, 30000, 2);
    }
    queue(link.a, OP_MOUSE_INPUT, 20, 3);
    EXPECT_FALSE(link.a.isQueueEmpty(StreamVideo));
    EXPECT_FALSE(link.a.isQueueEmpty(StreamFile));
    EXPECT_TRUE(link.a.isQueueEmpty(StreamContent)); // only video and file are told
    link.a.clear();
    // Goes to 0 although the 20 fragments taken by fillWindow were not acknowledged: clear forgets
    // them too.
    EXPECT_EQ(link.a.outstanding(), 0);
    for (int c = 0; c < kStreamClassCount; ++c) {
        EXPECT_EQ(link.a.queuedCount(c), 0) << c;
        EXPECT_FALSE(link.a.slotBusy(c)) << c;
        EXPECT_TRUE(link.a.isQueueEmpty(c)) << c;
    }
    // These had left the outbox before clear ran, so they belong to the test and it must release
    // them.
    for (ObjMsg* m : first)
        m->release();

    // With the window open again the command leaves at once, which shows that clearing does not
    // block later sending.
    queue(link.a, OP_CHAT_LINE, 50, 4);
    const std::vector<ObjMsg*> wire = takeAll(link.a);
    ASSERT_EQ(wire.size(), 1u);
    // The commands of fillWindow used ids 0 to 19, so this one gets 20. A restarted count would
    // give 0.
    EXPECT_EQ(readFragment(wire[0]).messageId, uint32_t(kStreamWindow));
    handTo(link.b, wire);
}

// The video, content and file classes report running dry; an owner can queue more from the report.
TEST(StreamQueues, EmptyClassesReportedAndRefilledFromTheReport)
{
    JoinedStreamers link;
    int fed = 0;
    link.a.setEmptyHook([&](uint16_t messageClass) {
        if (messageClass == StreamContent && fed < 3) {
            // Raised before queueMessage, so that a report coming from inside that call sees the
            // new count and the hook cannot feed more than three messages.
            ++fed;
            link.a.queueMessage(makeTestMessage(OP_CONTENT, 9000, uint8_t(fed)), OP_CONTENT, 0);
        }
    });
    link.a.pump();
    // A reference to the streamer's own list, so the checks on it are made before the link runs
    // again.
    const std::vector<uint16_t>& reports = link.a.emptyReports();
    for (uint16_t c : { StreamVideo, StreamFile })
        EXPECT_NE(std::find(reports.begin(), reports.end(), c), reports.end()) << c;
    // Commands, audio and input must not be reported at all.
    for (uint16_t c : reports)
        EXPECT_TRUE(c == StreamVideo || c == StreamContent || c == StreamFile) << c;
    link.pumpAndRun();
    // Each message of 9000 bytes fits in one fragment. The extra rounds give the hook room to feed
    // a fourth message if its limit did not hold.
    for (int i = 0; i < 5; ++i)
        link.pumpAndRun();
    EXPECT_EQ(fed, 3);
    EXPECT_EQ(link.b.delivered().size(), 3u);
}

// The owner's pump timer runs only while the streamer has work: from a message queued of any class until
// its last fragment is acknowledged, and while an acknowledgement that never came waits to be forgiven.
TEST(StreamQueues, HasWorkUntilWhatWasSentIsAcknowledged)
{
    // One row for each of the six stream classes. The sizes cover a message that fits in one
    // fragment as well as one with more fragments than the window.
    const struct {
        const char* name;
        uint16_t opcode;
        int32_t bytes;
    } cases[] = { { "command", OP_CHAT_LINE, 40 }, { "audio", OP_AUDIO, 300 }, { "input", OP_MOUSE_INPUT, 20 },
        { "video", OP_VIDEO_STREAM, 30000 }, { "content of 49 fragments", OP_CONTENT, 400000 },
        { "file", OP_FILETRANSFER, 9000 } };
    for (const auto& c : cases) {
        JoinedStreamers link;
        // Pumping an idle streamer must not create work, otherwise the owner's timer would keep
        // running for nothing.
        link.a.pump();
        EXPECT_FALSE(link.a.hasWork()) << c.name;
        const QByteArray sent = queue(link.a, c.opcode, c.bytes, 9);
        EXPECT_TRUE(link.a.hasWork()) << c.name;
        // Acknowledgements alone move the rest out.
        link.run();
        ASSERT_EQ(link.b.delivered().size(), 1u) << c.name;
        EXPECT_EQ(link.b.delivered()[0].bytes, sent) << c.name;
        EXPECT_FALSE(link.a.hasWork()) << c.name;
        EXPECT_FALSE(link.b.hasWork()) << c.name; // its acknowledgements are outside the window
    }

    // Set again because an earlier test may have moved the shared clock.
    g_fakeMs = 5000;
    JoinedStreamers lost;
    lost.a.setClockForTest(&fakeClock);
    queue(lost.a, OP_CHAT_LINE, 40, 1);
    // The one fragment is lost here. Nothing is queued any more, but the missing acknowledgement
    // still counts as work.
    lost.a.dropOutbox();
    EXPECT_TRUE(lost.a.hasWork());
    // No time has passed, so this pump forgives nothing.
    lost.a.pump();
    EXPECT_TRUE(lost.a.hasWork());
    // One millisecond past the interval the lost acknowledgement is forgiven. Nothing is
    // outstanding then, and the streamer is idle.
    g_fakeMs += kStreamAckForgiveMs + 1;
    lost.a.pump();
    EXPECT_FALSE(lost.a.hasWork());
}

// Sends 20 commands and leaves one audio and one input message waiting, then compares the text as
// a whole, control characters included.
TEST(StreamStats, TextCountsAndRestarts)
{
    JoinedStreamers link;
    std::vector<ObjMsg*> first = fillWindow(link.a);
    queue(link.a, OP_AUDIO, 50, 1);
    queue(link.a, OP_MOUSE_INPUT, 50, 2);
    // Stored, because asking for the text restarts the interval: a second call would show other
    // numbers.
    const QString text = link.a.statsText();
    // 900 bytes to send are 20 times 40 plus 2 times 50. 1340 bytes sent are 67 for each of the 20
    // fragments, 27 more than the 40 bytes of message inside. The 22 messages to send include the
    // 20 that have already gone.
    EXPECT_EQ(text,
        QStringLiteral("-- Stream Stats -- (interval)---\r frags sent: 20\t frag recvd: 0\t msgs to send: 22\t"
                       " msgs sent: 20\t bytes to send: 900\t bytes sent: 1340\t audio q: 1\t command q: 0\t"
                       " video q: 0\t content q: 0\t file q: 0\t\t volatile queue: 1"));
    // Two messages still wait, but the second text says 0 to send: this figure counts what was
    // queued since the last call, not what is waiting.
    EXPECT_TRUE(link.a.statsText().contains(QLatin1String("frags sent: 0\t frag recvd: 0\t msgs to send: 0")));
    handTo(link.b, first);
    link.run();
}

namespace {
// Each case hands b a list of crafted received messages and says what must come out.
struct ReceiveCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. Messages are
    // built when the case runs, and handTo releases them.
    std::vector<ObjMsg*> (*build)();
    int delivered; // messages that reach deliver
    const char* logText; // a line that must be logged, or null
};

// Gives a valid, finished message of exactly this many bytes. Just the bytes are needed, so the
// message itself is released here.
QByteArray wholeMessage(int32_t bytes, uint8_t seed)
{
    ObjMsg* msg = makeTestMessage(OP_CHAT_LINE, bytes, seed);
    const QByteArray b = bytesOf(msg);
    msg->release();
    return b;
}

// XOR with a non-zero value is sure to change the first byte, whatever it was. The length and all
// other bytes stay right, so the damage is limited to the check character.
QByteArray spoiledCheck(int32_t bytes)
{
    QByteArray b = wholeMessage(bytes, 1);
    b[0] = char(b[0] ^ 0x5a);
    return b;
}

// makeFragment takes class, message id, fragment number, total, chunk length and the chunk. The
// length is given apart from the chunk, so a case can claim more than it carries. A total of
// 2000000001 fails as a bad fragment, while 2000000000 passes that test and is refused for its
// size, hence the different log lines.
const ReceiveCase kReceiveCases[] = {
    { "class out of range", [] { return std::vector<ObjMsg*> { makeFragment(9, 0, 0, 50, 50, wholeMessage(50, 1)) }; },
        0, nullptr },
    { "chunk length too large",
        [] { return std::vector<ObjMsg*> { makeFragment(0, 0, 0, 20000000, 10000001, QByteArray(16, 'x')) }; }, 0,
        "Bad fragment size: 10000001" },
    { "fields missing",
        [] {
            // Class and message id are written and nothing after them, so the fragment number,
            // total and length are missing.
            ObjMsg* m = new ObjMsg(kOpStreamFragment);
            m->writeU32(2);
            m->writeU32(77);
            m->finalize();
            return std::vector<ObjMsg*> { m };
        },
        0, nullptr },
    { "chunk shorter than its length",
        [] { return std::vector<ObjMsg*> { makeFragment(0, 0, 0, 50, 50, wholeMessage(50, 1).left(20)) }; }, 0,
        "Bad fragment msg." },
    { "total zero", [] { return std::vector<ObjMsg*> { makeFragment(0, 0, 0, 0, 5, QByteArray(5, 'x')) }; }, 0,
        "Bad fragment msg." },
    { "total beyond the field's range",
        [] { return std::vector<ObjMsg*> { makeFragment(0, 0, 0, 2000000001u, 5, QByteArray(5, 'x')) }; }, 0,
        "Bad fragment msg." },
    { "declared total above the maximum",
        [] { return std::vector<ObjMsg*> { makeFragment(2, 0, 0, 2000000000u, 100, QByteArray(100, 'x')) }; }, 0,
        "Refused stream message 0 (class 2): 2000000000 bytes declared" },
    { "whole message", [] { return std::vector<ObjMsg*> { makeFragment(0, 3, 0, 64, 64, wholeMessage(64, 1)) }; }, 1,
        nullptr },
    { "whole message with a bad check character",
        [] { return std::vector<ObjMsg*> { makeFragment(0, 3, 0, 64, 64, spoiledCheck(64)) }; }, 1,
        "Rebuilt stream message with a bad header finalised again: 64 bytes" },
    { "rebuilt message with a bad check character",
        [] {
            // The changed byte travels in the first fragment and is noticed on the rebuilt
            // message. That message is finalised again and still delivered.
            const QByteArray m = spoiledCheck(20000);
            return std::vector<ObjMsg*> { makeFragment(2, 1, 0, 20000, 8192, m.left(8192)),
                makeFragment(2, 1, 1, 20000, 11808, m.mid(8192)) };
        },
        1, "Rebuilt stream message with a bad header finalised again: 20000 bytes" },
    { "chunk overruns the total",
        [] {
            // After the first 8192 bytes, 1808 are still due. The second chunk carries those and
            // 2192 more, 4000 in all, and the message is dropped instead of being cut to size.
            const QByteArray m = wholeMessage(10000, 2);
            return std::vector<ObjMsg*> { makeFragment(2, 1, 0, 10000, 8192, m.left(8192)),
                makeFragment(2, 1, 1, 10000, 4000, m.mid(8192) + QByteArray(2192, 'x')) };
        },
        0, "ERROR: Bad fragment. Received more data than expected." },
    { "new message id drops the half-built one",
        [] {
            // Message 2 starts in the same class while message 1 has 8192 of its 20000 bytes, so
            // message 1 is given up. Message 2 is completed and delivered, and the late fragment
            // of message 1 finds nothing to join.
            const QByteArray old = wholeMessage(20000, 3);
            const QByteArray fresh = wholeMessage(20000, 4);
            return std::vector<ObjMsg*> { makeFragment(2, 1, 0, 20000, 8192, old.left(8192)),
                makeFragment(2, 2, 0, 20000, 8192, fresh.left(8192)),
                makeFragment(2, 2, 1, 20000, 11808, fresh.mid(8192)),
                makeFragment(2, 1, 1, 20000, 11808, old.mid(8192)) };
        },
        1, "Dropped half-built stream message 1 (class 2, 8192 of 20000 bytes): message 2 started" },
    { "out-of-order fragment drops the message",
        [] {
            // Fragment 2 arrives where 1 was expected. The message is gone from then on, so
            // fragments 1 and 3 do not bring it back although all four have arrived in the end.
            const QByteArray m = wholeMessage(30000, 5);
            return std::vector<ObjMsg*> { makeFragment(3, 4, 0, 30000, 8192, m.left(8192)),
                makeFragment(3, 4, 2, 30000, 8192, m.mid(16384, 8192)),
                makeFragment(3, 4, 1, 30000, 8192, m.mid(8192, 8192)),
                makeFragment(3, 4, 3, 30000, 5424, m.mid(24576)) };
        },
        0, "Out-of-order fragment 2 of stream message 4 (class 3), expected 1: message dropped" },
    { "later fragment whose start never came",
        [] {
            // There is no fragment 0, so nothing has been started that this one could continue.
            const QByteArray m = wholeMessage(20000, 6);
            return std::vector<ObjMsg*> { makeFragment(1, 9, 1, 20000, 11808, m.mid(8192)) };
        },
        0, "Out-of-order fragment 1 of stream message 9 (class 1): its start is missing" },
    { "total changes between fragments",
        [] {
            // The second fragment declares one byte more than the first. The total is fixed by the
            // start of a message, so the message is not delivered.
            const QByteArray m = wholeMessage(20000, 7);
            return std::vector<ObjMsg*> { makeFragment(2, 1, 0, 20000, 8192, m.left(8192)),
                makeFragment(2, 1, 1, 20001, 11808, m.mid(8192)) };
        },
        0, "declares 20001 bytes, not 20000" },
    { "bulk entry claiming more than remains stops there",
        [] {
            // makeBulk takes pairs of a claimed length and the bytes that follow it. The third
            // entry claims 500 with just 98 bytes behind its length, so reading ends there. The
            // fourth entry is sound but lost, because its start is found through the length of the
            // one before.
            return std::vector<ObjMsg*> { makeBulk({ { 30, wholeMessage(30, 1) }, { 40, wholeMessage(40, 2) },
                { 500, wholeMessage(60, 3) }, { 30, wholeMessage(30, 4) } }) };
        },
        2, nullptr },
    { "bulk entry above the entry limit",
        [] {
            // The entry ahead of the oversized one has already been delivered and stays delivered.
            return std::vector<ObjMsg*> { makeBulk({ { 30, wholeMessage(30, 1) }, { 8000001, QByteArray(40, 'x') } }) };
        },
        1, "ERROR: Bad bulk stream message." },
    { "bulk entry with a bad check character is finalised again",
        [] {
            // A bad check character costs nothing here: the length is right, so the entry is
            // repaired and its neighbours are read as usual.
            return std::vector<ObjMsg*> { makeBulk(
                { { 30, wholeMessage(30, 1) }, { 30, spoiledCheck(30) }, { 30, wholeMessage(30, 2) } }) };
        },
        3, "Rebuilt bulk entry with a bad header finalised again: 30 bytes" },
    { "bulk entry shorter than a header is dropped",
        [] {
            // Five bytes are too few for a header, so this entry is dropped. Its length is
            // correct, though, so reading goes on and the entry after it is delivered.
            return std::vector<ObjMsg*> { makeBulk(
                { { 30, wholeMessage(30, 1) }, { 5, QByteArray(5, 'x') }, { 30, wholeMessage(30, 2) } }) };
        },
        2, "Invalid bulk entry dropped: 5 bytes" },
    { "bulk without an end mark",
        [] {
            // The second argument leaves out the closing zero length. The data then ends right
            // after the entry, which is accepted as the end.
            return std::vector<ObjMsg*> { makeBulk({ { 30, wholeMessage(30, 1) } }, true) };
        },
        1, nullptr },
    { "other opcodes pass straight through", [] { return std::vector<ObjMsg*> { makeTestMessage(OP_PING, 12, 1) }; }, 1,
        nullptr },
};
} // namespace

// Runs each row through a fresh streamer. Besides the row's own result it checks what must hold
// for all of them: delivered messages are valid, fragments are acknowledged and other messages are
// not, and no reassembly buffer stays behind.
TEST(StreamReceive, BadAndEdgeFragments)
{
    for (const ReceiveCase& c : kReceiveCases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        MemoryStreamer s;
        const std::vector<ObjMsg*> input = c.build();
        // Counted before handTo, which releases the messages.
        int fragments = 0;
        for (ObjMsg* m : input)
            fragments += m->opcode() == kOpStreamFragment ? 1 : 0;
        handTo(s, input);
        EXPECT_EQ(int(s.delivered().size()), c.delivered);
        for (const DeliveredMsg& d : s.delivered()) {
            // Parsed again from the delivered bytes, so messages that came in with a bad check
            // character must have been repaired by now.
            ObjMsg check(reinterpret_cast<const uint8_t*>(d.bytes.constData()), int32_t(d.bytes.size()));
            EXPECT_TRUE(check.isValid());
        }
        // The line must appear exactly once. A null logText means that the log is not looked at.
        if (c.logText) {
            EXPECT_EQ(log.count(c.logText), 1) << log.text().toStdString();
        }
        // Every fragment is acknowledged, whatever became of it.
        const std::vector<ObjMsg*> acks = takeAll(s);
        EXPECT_EQ(int(acks.size()), fragments);
        for (ObjMsg* ack : acks) {
            EXPECT_EQ(ack->opcode(), kOpStreamFragmentAck);
            ack->release();
        }
        // A capacity of 0 means that the buffer is given back both when a message is complete and
        // when it is dropped halfway.
        for (int cls = 0; cls < kStreamClassCount; ++cls)
            EXPECT_EQ(s.reassemblyCapacity(cls), 0) << cls;
    }
}

// The ack of a fragment too short for its fields carries what could be read (zeros for the rest).
TEST(StreamReceive, AckOfShortFragmentCarriesWhatWasRead)
{
    MemoryStreamer s;
    ObjMsg* m = new ObjMsg(kOpStreamFragment);
    m->writeU32(9);
    m->writeU32(77);
    m->finalize();
    // The streamer gets a copy in the state of a received message, not the one just written, which
    // can therefore be released at once.
    ObjMsg* received = receivedCopy(m);
    m->release();
    s.onMessage(received);
    received->release();
    const std::vector<ObjMsg*> acks = takeAll(s);
    ASSERT_EQ(acks.size(), 1u);
    acks[0]->rewindPayload();
    // Started at 1, so that the 0 expected for the missing fragment number must really have been
    // read.
    uint32_t cls = 1, id = 1, no = 1;
    EXPECT_TRUE(acks[0]->readU32(cls) && acks[0]->readU32(id) && acks[0]->readU32(no));
    // Class 9 is out of range, as in the table above, but the acknowledgement still repeats it
    // unchanged.
    EXPECT_EQ(cls, 9u);
    EXPECT_EQ(id, 77u);
    EXPECT_EQ(no, 0u);
    acks[0]->release();
}

// A huge declared total is not allocated up front: the buffer grows with the bytes that arrive.
TEST(StreamReceive, BufferGrowsWithArrivingBytes)
{
    MemoryStreamer s;
    // Just under the limit, so the message is accepted and the size of its buffer can be watched.
    const uint32_t huge = kMaxStreamMessageBytes - 1;
    const QByteArray chunk(8192, 'q');
    handTo(s, { makeFragment(2, 0, 0, huge, 8192, chunk) });
    EXPECT_EQ(s.reassemblyCapacity(2), kStreamFirstReassemblyBytes);
    // With the first fragment this makes 40 chunks or 327680 bytes. That no longer fits the first
    // buffer, which has been doubled once.
    for (uint32_t i = 1; i < 40; ++i)
        handTo(s, { makeFragment(2, 0, i, huge, 8192, chunk) });
    EXPECT_EQ(s.reassemblyCapacity(2), 2 * kStreamFirstReassemblyBytes);
    // A small message is allocated no larger than itself.
    const QByteArray m = wholeMessage(20000, 1);
    handTo(s, { makeFragment(1, 0, 0, 20000, 8192, m.left(8192)) });
    // The declared total caps the first buffer. Class 1 has its own, so the unfinished message in
    // class 2 is not disturbed.
    EXPECT_EQ(s.reassemblyCapacity(1), 20000);
    handTo(s, { makeFragment(1, 0, 1, 20000, 11808, m.mid(8192)) });
    EXPECT_EQ(s.reassemblyCapacity(1), 0);
    ASSERT_EQ(s.delivered().size(), 1u);
    EXPECT_EQ(s.delivered()[0].bytes, m);
    // The acknowledgements were not taken by the test, so they are discarded here.
    s.dropOutbox();
}

// Messages built by the streamer belong to it; an owner keeps one only with a reference of its own.
TEST(StreamReceive, DeliveredMessagesPositionedAtThePayload)
{
    struct Keeper : MemoryStreamer {
        void deliver(ObjMsg* msg) override
        {
            // The streamer lets go of its own reference after deliver returns. Without this one
            // the stored pointer would be left dangling.
            msg->addRef();
            kept.push_back(msg);
        }
        std::vector<ObjMsg*> kept;
    } s;
    ObjMsg* original = new ObjMsg(OP_CHAT_LINE);
    original->writeU32(0xdeadbeef);
    original->writeString(QStringLiteral("hello"));
    original->finalize();
    // Total and length are both the full size of the message, so a single fragment carries all of
    // it.
    handTo(s, { makeFragment(0, 0, 0, uint32_t(original->end()), uint32_t(original->end()), bytesOf(original)) });
    original->release();
    ASSERT_EQ(s.kept.size(), 1u);
    uint32_t word = 0;
    // Read without rewindPayload: a delivered message must already stand at the first payload
    // byte.
    EXPECT_TRUE(s.kept[0]->readU32(word));
    EXPECT_EQ(word, 0xdeadbeefu);
    EXPECT_EQ(s.kept[0]->readString(), QStringLiteral("hello"));
    // One reference is left, the one added in deliver, so the streamer has released its own.
    EXPECT_EQ(s.kept[0]->refCount(), 1);
    s.kept[0]->release();
    s.dropOutbox();
}

// A busy link both ways: everything arrives intact, in order per class.
TEST(StreamLink, MixedTrafficBothWays)
{
    JoinedStreamers link;
    std::vector<QByteArray> toB, toA;
    for (int i = 0; i < 60; ++i) {
        const uint16_t ops[] = { OP_CHAT_LINE, OP_CONTENT, OP_AUDIO, OP_FILETRANSFER, OP_VIDEO_STREAM };
        const uint16_t op = ops[i % 5];
        // Chat and audio stay small, from 50 bytes up. The others grow with i, from 9997 bytes in
        // one fragment to 67823 bytes in several, so short and long messages mix.
        const int32_t bytes = op == OP_CHAT_LINE || op == OP_AUDIO ? 50 + i : 9000 + i * 997;
        toB.push_back(queue(link.a, op, bytes, uint8_t(i)));
        toA.push_back(queue(link.b, op, bytes, uint8_t(i + 100)));
        // Running the link now and then while still queueing lets new messages meet both empty and
        // busy queues.
        if (i % 7 == 0)
            link.run();
    }
    // Limited to 100 rounds, so a stalled link ends in a failed comparison below and not in an
    // endless loop.
    for (int i = 0; i < 100
         && (link.a.outstanding() || link.b.outstanding() || link.b.delivered().size() < 60
             || link.a.delivered().size() < 60);
         ++i)
        link.pumpAndRun();
    // Order is kept within a class but not between classes, so the messages are grouped before
    // comparing. The five opcodes used here belong to five different classes, which makes grouping
    // by opcode the same as grouping by class.
    auto perOpcode = [](const std::vector<QByteArray>& msgs) {
        std::map<uint16_t, std::vector<QByteArray>> m;
        // Bytes 5 and 6 of a message hold its opcode, high byte first. The casts to uint8_t keep a
        // char above 127 from being sign-extended.
        for (const QByteArray& b : msgs)
            m[uint16_t((uint8_t(b[5]) << 8) | uint8_t(b[6]))].push_back(b);
        return m;
    };
    EXPECT_EQ(perOpcode(deliveredBytes(link.b)), perOpcode(toB));
    EXPECT_EQ(perOpcode(deliveredBytes(link.a)), perOpcode(toA));
}

namespace {
// Fuzz input: records of a u16 big-endian length and that many bytes of one received message.
QByteArray fuzzRecord(const QByteArray& msg)
{
    // The two length bytes reach 65535 at most, so a longer message is cut there and the length
    // still matches the bytes. 300 bytes give 0x01 0x2c.
    const int n = std::min(msg.size(), 0xffff);
    QByteArray r;
    r.append(char(n >> 8));
    r.append(char(n));
    return r + msg.left(n);
}

// Takes over the messages and releases them once their bytes are copied, so callers can pass
// freshly built ones directly.
QByteArray fuzzInput(const std::vector<ObjMsg*>& msgs)
{
    QByteArray all;
    for (ObjMsg* m : msgs) {
        all += fuzzRecord(bytesOf(m));
        m->release();
    }
    return all;
}

// Real wire traffic of a short exchange, as the peer would receive it (small chunks keep the seed small).
std::vector<ObjMsg*> recordedTraffic()
{
    StreamSettings small;
    small.chunkBytes = 1024;
    JoinedStreamers link(small);
    for (int i = 0; i < 3; ++i)
        queue(link.a, OP_CHAT_LINE, 40 + i, uint8_t(i));
    queue(link.a, OP_CONTENT, 5200, 9);
    queue(link.a, OP_MOUSE_INPUT, 30, 1, 5);
    std::vector<ObjMsg*> all;
    // Nothing is acknowledged here, so all of it has to fit in one window. Three chat lines, one
    // input message and a content message of about five chunks do.
    for (int round = 0; round < 4; ++round) {
        link.a.pump();
        for (ObjMsg* m : takeAll(link.a)) {
            all.push_back(m);
        }
    }
    return all;
}

// The key is the name of the file in the corpus. The bytes must be the same on every run, since
// the test below compares them with the stored files; the contents therefore come from fixed seeds
// and sizes.
std::map<std::string, QByteArray> streamerSeeds()
{
    std::map<std::string, QByteArray> seeds;
    seeds["recorded_traffic"] = fuzzInput(recordedTraffic());
    const QByteArray m = wholeMessage(300, 4);
    // Class 2 gets its fragments as 0, 2, 1 and class 3 gets the same chunks in the right order,
    // so one seed covers a dropped message and a completed one.
    seeds["out_of_order"]
        = fuzzInput({ makeFragment(2, 1, 0, 300, 100, m.left(100)), makeFragment(2, 1, 2, 300, 100, m.mid(200)),
            makeFragment(2, 1, 1, 300, 100, m.mid(100, 100)), makeFragment(3, 1, 0, 300, 100, m.left(100)),
            makeFragment(3, 1, 1, 300, 100, m.mid(100, 100)), makeFragment(3, 1, 2, 300, 100, m.mid(200)) });
    // The second entry claims 500 bytes but has 60, which ends the reading of the bulk message.
    // The message after it is passed straight through.
    seeds["bulk_entries"] = fuzzInput(
        { makeBulk({ { 30, wholeMessage(30, 1) }, { 500, wholeMessage(60, 3) } }), makeTestMessage(OP_PING, 9, 1) });
    // Three ways to be refused: a chunk length that is too large, a declared total above the
    // maximum and a class out of range.
    seeds["bad_sizes"] = fuzzInput({ makeFragment(0, 0, 0, 20000000, 10000001, QByteArray(8, 'x')),
        makeFragment(2, 0, 0, 2000000000u, 8, QByteArray(8, 'x')), makeFragment(9, 0, 0, 8, 8, QByteArray(8, 'x')) });
    return seeds;
}
} // namespace

// The fuzz target's seed corpus is made here: PALVEK_WRITE_STREAMER_SEEDS=1 rewrites it, every other run
// checks that the committed files are what the current streamer sends.
TEST(StreamerFuzzSeeds, CorpusIsCurrent)
{
    const QString dir = QStringLiteral(PALVEK_SOURCE_DIR "/fuzz/corpus/streamer/");
    // Being set is what counts, not the value: even an empty value or 0 makes this run rewrite the
    // files.
    const bool rewrite = qEnvironmentVariableIsSet("PALVEK_WRITE_STREAMER_SEEDS");
    if (rewrite)
        QDir().mkpath(dir);
    for (const auto& [name, bytes] : streamerSeeds()) {
        SCOPED_TRACE(name);
        QFile f(dir + QString::fromStdString(name));
        if (rewrite) {
            // Opening with WriteOnly empties an existing file first, so no old bytes remain behind
            // a shorter seed.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            // A run that rewrites does not compare. It takes a second run without the variable to
            // check the files.
            continue;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Any change to the wire format, the chunking or the sample traffic shows up here as a
        // difference, until the seeds are written again.
        EXPECT_EQ(f.readAll(), bytes);
    }
}
