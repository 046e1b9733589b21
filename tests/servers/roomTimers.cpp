// The loopback room server's timers: the room keeps each timer's settings and its count, and every
// change goes to everybody in the room, the sender included, as the timer's state. Time passes only
// when a test calls tickTimers.
#include "servers/fakeRoomServer.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "servers/msgReads.h"

namespace {

// A request is first read into a TimerRequest and recorded, then matched by item id to a
// ServerTimer in the room's list, and the resulting state is broadcast by sendTimerState. Start
// and data messages share one layout and one path, differing in whether the timer ends up running.
// tickTimers later moves the running timers in that same list and reports each through the same
// broadcast.
uint32_t takeU32(ObjMsg& msg)
{
    uint32_t value = 0;
    msg.readU32(value);
    return value;
}

} // namespace

QList<uint16_t> FakeRoomServer::timerOpcodes()
{
    return { OP_TIMER_START, OP_TIMER_STOP, OP_TIMER_DATA };
}

bool FakeRoomServer::onTimerMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    const uint16_t opcode = msg.opcode();
    if (!timerOpcodes().contains(opcode))
        return false;
    TimerRequest request;
    request.opcode = opcode;
    request.roomId = roomId;
    request.userId = userId;
    Guid session;
    msg.readGuid(session);
    request.senderId = takeU64(msg);
    uint16_t zero = 0;
    msg.readU16(zero);
    msg.readGuid(request.itemId);
    // A stop carries just the closing flag after the item id; the other two opcodes carry the full
    // settings.
    if (opcode == OP_TIMER_STOP) {
        request.closing = takeU8(msg) != 0;
    } else {
        request.name = msg.readString();
        request.message = msg.readString();
        request.duration = takeU32(msg);
        request.countUp = takeU8(msg) != 0;
        request.displayArea = takeU8(msg);
    }
    // Recorded before any check below, so requests that change nothing are kept as well.
    m_timerRequests.append(request);

    QList<ServerTimer>& timers = m_timers[roomId];
    int at = -1;
    for (int i = 0; i < timers.size(); ++i)
        if (timers.at(i).itemId == request.itemId)
            at = i;
    if (opcode == OP_TIMER_STOP) {
        // Stopping a timer the room doesn't have sends nothing.
        if (at < 0)
            return true;
        // Works on a copy because a closing stop removes the list entry, while its last state
        // still has to be sent. A stop without closing keeps the entry and its count.
        ServerTimer timer = timers.at(at);
        timer.running = false;
        if (request.closing)
            timers.removeAt(at);
        else
            timers[at] = timer;
        sendTimerState(roomId, timer, request.closing);
        return true;
    }
    if (at < 0) {
        timers.append(ServerTimer());
        at = timers.size() - 1;
    }
    // The reference is taken after the append above, which could otherwise leave it pointing at
    // moved storage.
    ServerTimer& timer = timers[at];
    // New settings reach a running timer only through a start.
    if (opcode == OP_TIMER_DATA && timer.running)
        return true;
    timer.itemId = request.itemId;
    timer.name = request.name;
    timer.message = request.message;
    timer.duration = request.duration;
    timer.countUp = request.countUp;
    timer.displayArea = request.displayArea;
    // The count starts over here, also when a running timer is started again: with a duration of
    // 10, counting up begins at 0 and counting down at 10.
    timer.value = timer.countUp ? 0 : int32_t(timer.duration);
    timer.running = opcode == OP_TIMER_START;
    sendTimerState(roomId, timer, false);
    return true;
}

void FakeRoomServer::sendTimerState(uint64_t roomId, const ServerTimer& timer, bool closing)
{
    ObjMsg state(OP_TIMER_STATE);
    state.writeGuid(timer.itemId);
    state.writeU8(timer.displayArea);
    state.writeString(timer.name);
    state.writeString(timer.message);
    state.writeInt32(int32_t(timer.duration));
    state.writeInt32(timer.value);
    state.writeU8(timer.countUp ? 1 : 0);
    state.writeU8(timer.running ? 1 : 0);
    state.writeU8(closing ? 1 : 0);
    const QByteArray bytes = wholeMessage(state);
    // Each member gets a message object of its own built from the same bytes. All are queued
    // before the flush.
    for (uint64_t user : usersIn(roomId))
        queueInOrder(
            roomId, user, new ObjMsg(reinterpret_cast<const uint8_t*>(bytes.constData()), int32_t(bytes.size())));
    flushInOrder();
}

void FakeRoomServer::tickTimers(uint64_t roomId, int minutes)
{
    QList<ServerTimer>& timers = m_timers[roomId];
    for (ServerTimer& timer : timers) {
        if (!timer.running)
            continue;
        // The count is held at its end: counting up with duration 5, value 4 and 3 minutes gives
        // 5, not 7; counting down from 2 by 3 minutes gives 0.
        const int32_t end = timer.countUp ? int32_t(timer.duration) : 0;
        if (timer.countUp)
            timer.value = qMin(end, timer.value + minutes);
        else
            timer.value = qMax(end, timer.value - minutes);
        // Cleared before the broadcast, so the state that shows the end value also shows the timer
        // as stopped. Later ticks then skip it.
        if (timer.value == end)
            timer.running = false;
        // One broadcast per running timer and call, however many minutes pass at once.
        sendTimerState(roomId, timer, false);
    }
}
