/*
 * Keeps the manager's list of rooms, passes incoming blocks to them and turns a room's entry data
 * into the matching enter request. A listed room is held by a reference that stopTelvarAudio gives
 * back. An entry is first noted as pending and the link thread is asked to read addresses; then
 * the kind of entry selects one send call. The screen setting depends on open rooms and the user's
 * preference.
 */
#include "base/log.h"
#include "base/vutil.h"
#include "engine/mgrThread.h"
#include "engine/vClientManager.h"
#include "media/telvarVideo.h"

void VClientManager::addRoom(ManagerRoomLink* room)
{
    // Refusing duplicates keeps it at one reference per listed room.
    if (!room || m_rooms.contains(room))
        return;
    room->retainRoom();
    m_rooms.append(room);
}

void VClientManager::forwardToRooms(char* bytes, uint32_t length)
{
    for (int i = 0; i < numVClientRooms(); ++i)
        vClientRoomAt(i)->onManagerBlock(bytes, length);
    // This method owns the block and frees it after the last room, so a room must copy what it
    // wants to keep.
    delete[] bytes;
}

void VClientManager::hadValidRoomEntry(ManagerRoomLink* room)
{
    if (!room)
        return;
    const RoomEntryInfo entry = room->roomEntryInfo();
    // The first room lists the cameras (loading Qt Multimedia) while its entry is under way, before it
    // asks for one; later rooms find them listed.
    if (TelvarVideo* video = m_sessionCameras.video(); video && !video->hasBackend())
        video->discoverCameras();
    VLOG << "Ask MS for room entry info.";
    addPendingRoomEntry(entry.roomId, uint64_t(currentTimeMillis()));
    if (m_linkThread)
        m_linkThread->postMsg(newMsg(kMgrMsgReadAddresses, nullptr));
    Guid ltoken;
    Guid rtoken;
    const auto rid = static_cast<unsigned long long>(entry.roomId);
    // The tokens stay at their default unless the room is being re-entered.
    if (entry.reenter) {
        vlogPrintf("hadValidRoomEntry - re-enter rid %llu", rid);
        ltoken = entry.ltoken;
        rtoken = entry.rtoken;
    }
    switch (entry.kind) {
    case kRoomEntryByKey:
        if (entry.key.isEmpty()) {
            VLOG << "Bad key";
            return;
        }
        vlogPrintf("sendEnterByKey rid %llu", rid);
        sendEnterRoomByKey(entry.windowId, entry.key, ltoken, rtoken);
        return;
    case kRoomEntryMoved:
        vlogPrintf("sendMovedEnterRoom rid %llu", rid);
        sendMovedEnterRoom(entry.windowId, entry.userId, entry.roomId, entry.role, ltoken, rtoken);
        return;
    case kRoomEntryBreakout:
        vlogPrintf("sendEnterBreakoutRoom rid %llu", rid);
        sendEnterBreakoutRoom(
            entry.windowId, entry.userId, entry.sourceRoomId, entry.roomId, entry.role, ltoken, rtoken);
        return;
    default:
        break;
    }
    // Only the remaining kinds get here, and they need a room id.
    if (entry.roomId == 0) {
        VLOG << "Don't know how to enter the room";
        return;
    }
    // No user id, or the session's own, is a normal entry; another user's id means a pulled-in
    // one.
    if (entry.userId == 0 || entry.userId == userId()) {
        vlogPrintf("sendEnterRoom rid %llu", rid);
        sendEnterRoom(entry.windowId, entry.roomId, ltoken, rtoken);
    } else {
        vlogPrintf("sendPulledInEnterRoom rid %llu", rid);
        sendPulledInEnterRoom(entry.windowId, entry.userId, entry.roomId, ltoken, rtoken, entry.pulledInText);
    }
}

void VClientManager::updateKeepScreenOn(bool force)
{
    if (!m_keepScreenOn)
        return;
    // With force the screen stays on even without rooms or the preference.
    m_keepScreenOn->set(force || (numVClientRooms() > 0 && m_prefs.keepScreenAwake));
}

void VClientManager::checkKeepScreenOn()
{
    // While rooms remain, the current setting is left alone.
    if (numVClientRooms() == 0)
        updateKeepScreenOn(false);
}
