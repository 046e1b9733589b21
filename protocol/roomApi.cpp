/*
 * Decodes messages from the room server and hands their contents to the virtual callbacks of
 * RoomApi. A message enters at onMessage, which lets filterMessage claim it, otherwise passes it
 * to dispatch, and finally releases it. The opcode then selects a callback, a receiver in this
 * file or a second dispatcher for a family of opcodes. Receivers read the fields strictly in wire
 * order, cut each list count with boundedCount and call the callback last, with complete values.
 * They share the cache, the participant list, the local user and room ids and the meeting role.
 * The rest covers construction, teardown and the reset after a lost link.
 */
#include "protocol/roomApi.h"

#include "base/log.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "protocol/avRemoteSettings.h"
#include "protocol/clientMetrics.h"
#include "protocol/opcodes.h"
#include "protocol/roomAvRemoteOpcodes.h"
#include "protocol/roomHealth.h"
#include "protocol/roomOpcodes.h"
#include "store/annotation.h"
#include "store/cache.h"
#include "store/chatRecords.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/meetingInfo.h"
#include "store/recordWire.h"
#include "store/streamFrame.h"

namespace {

// Wire sizes of the smallest entries, for bounding counts against the bytes left.
constexpr int64_t kStringMinBytes = 4;
// User id plus the two 16-bit counts of its codec lists: the size of an entry whose lists are both
// empty.
constexpr int64_t kCodecEntryMinBytes = 8 + 2 + 2;
// Two 16-bit coordinates.
constexpr int64_t kPointBytes = 4;
constexpr int64_t kHealthEntryBytes = 8 + 1;
constexpr int64_t kHealthBlockMinBytes = 8 + 4;
// A 16-bit metric id and its 32-bit value.
constexpr int64_t kHealthSampleMinBytes = 2 + 4;
// The length prefix alone, because an entry of length 0 has no body.
constexpr int64_t kChatEntryMinBytes = 4;
constexpr int64_t kInt32Bytes = 4;
constexpr int64_t kValuePairBytes = 8;
// These two numbers are not on the wire. The receiver loops up to them and indexes the switches
// and values arrays of AvRemoteSettings, so those arrays must have at least this many elements,
// and a change here also shifts the fields read afterwards.
constexpr int kAvRemoteSwitches = 4;
constexpr int kAvRemoteValues = 6;

// Defaults of the annotation fields that a video annotation does not carry.
constexpr double kVideoAnnotationRotation = 0.0;
constexpr double kVideoAnnotationScale = 1.0;
constexpr uint8_t kVideoAnnotationAlpha = 255;
constexpr double kVideoAnnotationFontSize = 18.0;

// One time stamp for the whole process: the unsupported users-health format is logged rarely.
int64_t s_lastHealthVersionLogMs = 0;

} // namespace

// The cache is created here and deleted by the destructor, so it can be used before the room is
// entered. The room id is not a parameter: it stays 0 until it is set later, and until then
// rcv_AvRemoteSettings compares against 0.
RoomApi::RoomApi(uint64_t localUserId, int roomNumber, int spareValue, uint32_t clientKind)
    : m_localUserId(localUserId)
    , m_clientKind(clientKind)
    , m_roomNumber(roomNumber)
    , m_spareValue(spareValue)
    , m_cache(new Cache())
{
}

RoomApi::~RoomApi()
{
    // Meeting info and users are reference counted and may have other holders, so they are
    // released and not deleted. The cache and the permission bytes belong to this object alone;
    // the bytes must come from new[] to match the delete[] below.
    if (m_meetingInfo)
        m_meetingInfo->release();
    delete m_cache;
    delete[] m_permissionBytes;
    deleteUsers();
}

// The list holds one reference for each user, while m_userById holds the same pointers without
// references of its own. Both are emptied together, since an id left in the map would lead
// findUser to a record that may be gone.
void RoomApi::deleteUsers()
{
    for (int i = 0; i < m_users.count(); ++i)
        m_users.at(i)->release();
    m_users.clear();
    m_userById.clear();
}

void RoomApi::resetHealthLogTimeForTest()
{
    // With 0 stored, the elapsed time computed by the health receiver is the whole clock value,
    // which exceeds the logging interval on a real clock.
    s_lastHealthVersionLogMs = 0;
}

// ---- Reading helpers ----

uint8_t RoomApi::readU8(ObjMsg& msg)
{
    // The starting value is the result when the read fails. The outcome of the read is not
    // reported, so a caller cannot tell a missing field from a real zero; the wider readers below
    // work the same way.
    uint8_t v = 0;
    msg.readU8(v);
    return v;
}

uint16_t RoomApi::readU16(ObjMsg& msg)
{
    uint16_t v = 0;
    msg.readU16(v);
    return v;
}

uint32_t RoomApi::readU32(ObjMsg& msg)
{
    uint32_t v = 0;
    msg.readU32(v);
    return v;
}

uint64_t RoomApi::readU64(ObjMsg& msg)
{
    uint64_t v = 0;
    msg.readU64(v);
    return v;
}

Guid RoomApi::readGuid(ObjMsg& msg)
{
    // A failed read leaves the default-constructed Guid.
    Guid g;
    msg.readGuid(g);
    return g;
}

// Callers read the count in the argument list, so it is already consumed when the remaining bytes
// are measured here. With 30 bytes left and entries of at least 12 bytes, a count of 5 becomes 2.
// The result limits the loop but does not promise complete entries: larger entries can use up the
// bytes sooner, and their later fields then read as zero.
uint32_t RoomApi::boundedCount(const ObjMsg& msg, uint64_t count, int64_t entryBytes, const char* what)
{
    // An entry size of 0 or less gives a fit of 0, which avoids a division by zero and cuts any
    // count to 0.
    const uint64_t fit = entryBytes > 0 ? uint64_t(msg.remaining()) / uint64_t(entryBytes) : 0;
    if (count <= fit)
        return uint32_t(count);
    VLOG << "Room message " << msg.opcode() << ": " << what << " count " << count << " exceeds the message; read "
         << fit;
    return uint32_t(fit);
}

// The GUID is taken when the request is built, so setSessionGuid must have run before; until then
// the default Guid is written.
void RoomApi::writeSessionHeader(ObjMsg& msg) const
{
    msg.writeGuid(m_sessionGuid);
    msg.writeU64(m_localUserId);
    msg.writeU16(0);
}

// Not interchangeable with writeSessionHeader: the GUID goes out as a string here, so a receiver
// expecting the other form would misread each field after it.
void RoomApi::writeTextSessionHeader(ObjMsg& msg) const
{
    msg.writeString(m_sessionGuid.toQString());
    msg.writeU64(m_localUserId);
    msg.writeU16(0);
}

// ---- Dispatch ----

bool RoomApi::filterMessage(ObjMsg*)
{
    // Returning true from an override skips dispatch altogether. The message is still released by
    // onMessage, so an override that keeps it needs a reference of its own.
    return false;
}

void RoomApi::onMessage(ObjMsg* msg)
{
    // A null message is ignored before the filter sees it.
    if (!msg)
        return;
    if (!filterMessage(msg))
        dispatch(*msg);
    // Runs whether the message was claimed or dispatched. Receivers and callbacks must therefore
    // not release it, and a pointer or view into it is good only until they return.
    msg->release();
}

void RoomApi::dispatch(ObjMsg& m)
{
    // The filter may already have read from the message, so reading starts again at the first
    // payload byte.
    m.rewindPayload();
    const uint16_t opcode = m.opcode();
    // The grouped cases go to dispatchers that receive only the message and have to tell the
    // opcodes apart themselves. A new opcode of such a family must be listed here as well, or it
    // ends in onUnhandledMessage.
    switch (opcode) {
    // Listed so that they are dropped quietly and do not reach onUnhandledMessage; OP_PING further
    // down is treated the same way.
    case OP_KEEPALIVE:
    case kOpIgnored32017:
        break;
    case OP_STREAM_FRAME:
        onStreamFrame(&m);
        break;
    case OP_ENTER_ROOM:
        onEnterRoom(&m);
        break;
    case OP_P2P_STUN_RESPONSE:
        onP2PStunResponse(&m);
        break;
    case OP_HAND_DOWN_ALL:
        onHandDownAll();
        break;
    case OP_REQUEST_SYSTEM_INFO_DENIED:
        onRequestSystemInfoDenied();
        break;
    case OP_APPLAUD:
        onApplaud();
        break;

    case OP_FILETRANSFER_OFFER:
        rcv_OP_FILETRANSFER_OFFER(m);
        break;
    case OP_CODEC_INFO_LIST:
        rcv_OP_CODEC_INFO_LIST(m);
        break;
    case OP_TEXT_NOTES:
        rcv_OP_TEXT_NOTES(m);
        break;
    case OP_VIDEO_ANNOTATION:
        rcv_OP_VIDEO_ANNOTATION(m);
        break;
    case OP_VIDEO_ZORDER:
        rcv_OP_VIDEO_ZORDER(m);
        break;
    case OP_EJECT:
        rcv_OP_EJECT(m);
        break;
    case OP_EJECT_ALL:
        rcv_OP_EJECT_ALL(m);
        break;
    case OP_EJECT_PARTICIPANTS:
        rcv_OP_EJECT_PARTICIPANTS(m);
        break;
    case OP_ROOM_USERS_HEALTH:
        rcv_OP_ROOM_USERS_HEALTH(m);
        break;
    case OP_CHAT_BULK:
        rcv_OP_CHAT_BULK(m);
        break;
    case OP_DELETE_TABLE_COLUMNS:
    case OP_TABLE_ROWS_INSERTED:
    case OP_DELETE_TABLE_ROWS:
    case OP_CLEAR_TABLE_CELLS:
        rcv_TableIdList(m, opcode);
        break;
    case kOpAvRemoteSettings:
        rcv_AvRemoteSettings(m);
        break;

    case OP_CONTENT:
        onContent(m);
        break;
    case OP_SET_CURRENT_CONTENT:
        rcv_OP_SET_CURRENT_CONTENT(m);
        break;
    case OP_ADD_BOOKMARKS:
    case OP_CLEAR_BOOKMARKS:
        // One receiver serves both opcodes, and the flag tells it whether the bookmarks are added
        // or cleared.
        rcv_Bookmarks(m, opcode == OP_ADD_BOOKMARKS);
        break;
    case OP_YES_NO_SHOW:
    case OP_YES_NO:
    case OP_YES_NO_CLEAR:
    case OP_SURVEY_DATA:
    case OP_SURVEY_START:
    case OP_SURVEY_STOP:
    case OP_SURVEY_SHARE:
    case OP_SURVEY_CLEAR:
    case OP_SURVEY_RESULTS:
    case OP_TIMER_STATE:
    case OP_INSERT_TABLE_HEADER:
    case OP_MODIY_TABLE_HEADER:
    case OP_MODIFY_TABLE_ROW:
    case OP_CLEAR_TABLE:
    case OP_UPDATE_TABLE_CELL:
    case OP_OPEN_PROFILE_ITEM:
    case OP_MODIFY_PROFILE_ITEM:
    case OP_CLOSE_PROFILE_ITEM:
    case kOpTaskListSync:
    case OP_CONTENT_ONLINE:
    case OP_CONTENT_OPERATION_RESPONSE:
    case OP_SET_STARTUP_CONTENT_ID:
    case OP_CONTENT_SIZE_CHANGED:
        dispatchPolls(m);
        break;
    case OP_ES_ROOM_ADD_USER:
        rcv_OP_ES_ROOM_ADD_USER(m);
        break;
    case OP_ROOM_DEL_USER:
        rcv_OP_ROOM_DEL_USER(m);
        break;
    case OP_ROOM_USER_DATA:
        rcv_OP_ROOM_USER_DATA(m);
        break;
    case OP_USER_NAME_CHANGED:
        rcv_OP_USER_NAME_CHANGED(m);
        break;
    case OP_USER_AWAY_IN_ROOM:
        rcv_OP_USER_AWAY_IN_ROOM(m);
        break;
    case OP_MEETING_ROLE_CHANGED:
        rcv_OP_MEETING_ROLE_CHANGED(m);
        break;
    case OP_OVERRIDE_PERMISSION_CHANGED:
        rcv_OP_OVERRIDE_PERMISSION_CHANGED(m);
        break;
    case OP_CHANGE_PARTICIPANT_PERMISSIONS:
        rcv_OP_CHANGE_PARTICIPANT_PERMISSIONS(m);
        break;
    case OP_GET_USER_PROFILE_RESP:
        rcv_OP_GET_USER_PROFILE_RESP(m);
        break;
    case OP_GET_INVITE_ROLES_AND_OPTIONS_RESP:
        rcv_OP_GET_INVITE_ROLES_AND_OPTIONS_RESP(m);
        break;

    case OP_SET_ROOM_PERMISSIONS:
        rcv_OP_SET_ROOM_PERMISSIONS(m);
        break;
    case OP_ROOM_SETTINGS:
        rcv_OP_ROOM_SETTINGS(m);
        break;
    case kOpThemeImage:
        rcv_RoomSettingsChanged(m);
        break;

    case OP_BREAKOUT_ROOM_LIST:
    case OP_MODIFY_BREAKOUT_ROOM:
    case OP_DELETE_BREAKOUT_ROOM:
    case OP_BREAKOUT_SEND:
    case OP_BREAKOUT_END:
    case OP_BREAKOUT_MESSAGE:
    case OP_BREAKOUT_ALLOW_NAV:
    case OP_BREAKOUT_CLOSED:
    case OP_BREAKOUT_USERS:
    case OP_BREAKOUT_RECONNECT:
    case OP_MOVE_TO_ROOM:
    case OP_SET_ROOM_STATUS_MSG:
    case OP_NOTIFY_ROOM_RENAME:
    case OP_EVENT_INFO:
    case OP_EVENT_END:
    case OP_EVENT_DELETED:
    case OP_RESPONSE:
    case OP_EVENTSVR_RESPONSE:
    case OP_USER_NOTIFY:
    case kOpLaunchForAll:
        dispatchNotices(m);
        break;
    case OP_CHAT_LINE:
    case OP_CHAT_HISTORY_COMPLETE:
    case OP_CHAT_DELETE:
    case OP_CHAT_TYPING:
    case OP_BLOCK_PRIVATE_CHAT:
    case OP_QUESTION_ADD:
    case OP_QUESTION_DEL:
    case OP_QUESTION_DEL_ALL:
    case OP_QUESTION_ME_TOO:
    case OP_QUESTION_LIST:
    case OP_TAKE_NOTES_EDIT:
    case OP_LASER_INPUT:
    case OP_TEXT_CURSOR_POS:
    case OP_TEXT_SELECTED:
        dispatchChat(m);
        break;
    case OP_START_VIDEO:
    case OP_STOP_VIDEO:
    case OP_PAUSE_VIDEO:
    case OP_NEED_KEY_FRAME:
    case kOpMicMutedByOther:
    case OP_MIC_ON:
    case OP_MIC_OFF:
    case OP_HAND_UP:
    case OP_HAND_DOWN:
    case OP_VIDEO_ANNOTATION_DEL:
    case OP_VIDEO_ANNOTATION_DEL_ALL:
    case OP_VIDEO_ANALYSIS_DATA:
    case OP_VOIP_CONF_REQUEST:
    case OP_VOIP_CONF_CANCEL:
    case OP_VOIP_CONF_RESPONSE:
    case OP_SIP_ANSWERED:
    case OP_SIP_CALL_ACTIVE:
    case OP_SIP_CALL_ERROR:
    case OP_SIP_CALL_DONE:
    case OP_RECORDING:
    case OP_REC_SVR_STATUS:
    case kOpRecordingStopped:
    case OP_GET_RECORDING_URL_RESP:
        dispatchMedia(m);
        break;
    case OP_GIVE_CONTROL:
    case OP_TAKE_CONTROL:
    case OP_RELEASE_CONTROL:
    case OP_REQUEST_REMOTE_CONTROL:
    case OP_REQUEST_REMOTE_CONTROL_RESP:
    case kOpRequestShareScreen:
    case kOpRequestShareScreenDeclined:
    case OP_VESSRA_PRESS_STATE:
    case OP_GET_REMOTE_CLIPBOARD:
    case OP_SEND_LOCAL_CLIPBOARD:
    case OP_REQUEST_SYSTEM_INFO:
    case OP_SUPPORT_AGENT_REQUEST:
    case OP_FILETRANSFER_ACCEPT:
    case OP_FILETRANSFER_REJECT:
    case OP_FILETRANSFER_BEGIN:
    case OP_FILETRANSFER_CANCEL:
    case OP_FILETRANSFER:
    case 31281:
    case 31282:
    case 31283:
    case 31285:
    case 31286:
    case 31287:
    case 31288:
    case 31289:
    case 31290:
    case 31291:
    case 31292:
    case 31293:
    case 31294:
        dispatchRemote(m);
        break;
    case OP_PING:
        break;
    case OP_APP_PING:
        onAppPing(readU64(m));
        break;
    case OP_P2P_TRY:
        VLOG << "rcv_OP_P2P_TRY";
        // No payload is read: the message is only a prompt to work out the peer-to-peer mode
        // again.
        recheckP2PMode();
        break;
    case OP_P2P_INVITE_V2:
        rcv_OP_P2P_INVITE_V2(m);
        break;
    case OP_P2P_ACCEPT:
        rcv_OP_P2P_ACCEPT(m);
        break;
    case kOpMessage32018:
        rcv_Message32018(m);
        break;
    case OP_GET_CONTACTS_RESP:
        rcv_OP_GET_CONTACTS_RESP(m);
        break;

    default:
        onUnhandledMessage(opcode);
        break;
    }
}

// ---- Lost connection ----

void RoomApi::handleConnectionLost()
{
    // Answers to requests sent over the lost link can no longer be matched, so the records of what
    // was asked are dropped along with the busy flag and the item ids. The cache, the participants
    // and m_entered are left alone here.
    m_pendingItemRequests.clear();
    m_pendingSubItemRequests.clear();
    m_subItemsChangedWhileAsked.clear();
    m_itemsWithSubItems.clear();
    m_pendingDataRequests.clear();
    m_busy = false;
    m_entryRequestTime = 0;
    m_currentItemId = Guid();
    m_shownItemId = Guid();
    m_pendingItemId = Guid();
    m_rememberedItemId = Guid();
    // Called after the resets, so an override sees no pending requests or current item, but before
    // peer-to-peer mode is turned off, so isP2PModeOn still gives its earlier state.
    onLostRoomConnection();
    turnOffP2Pmode();
}

// ---- General handlers ----

void RoomApi::rcv_OP_FILETRANSFER_OFFER(ObjMsg& m)
{
    const uint64_t sender = readU64(m);
    const uint64_t addressee = readU64(m);
    const uint16_t streamId = readU16(m);
    int64_t total = 0;
    m.readInt64(total);
    const uint32_t n = boundedCount(m, readU32(m), kStringMinBytes, "file name");
    QStringList names;
    for (uint32_t i = 0; i < n; ++i)
        names.append(m.readString());
    onFileTransferOffer(sender, addressee, streamId, total, names);
}

void RoomApi::rcv_OP_CODEC_INFO_LIST(ObjMsg& m)
{
    // Each entry is a user id followed by two lists, each with its own 16-bit count. The inner
    // counts are bounded again, because the outer bound assumes empty lists.
    const uint32_t n = boundedCount(m, readU32(m), kCodecEntryMinBytes, "codec entry");
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t userId = readU64(m);
        QList<uint16_t> lists[2];
        for (QList<uint16_t>& list : lists) {
            const uint32_t count = boundedCount(m, readU16(m), 2, "codec value");
            for (uint32_t j = 0; j < count; ++j)
                list.append(readU16(m));
        }
        // Both callbacks run for each entry, even with an empty list. The first list goes to
        // onCodecInfoList and the second to onUserCodecs, so their wire order matters.
        onCodecInfoList(userId, lists[0]);
        onUserCodecs(userId, lists[1]);
    }
}

void RoomApi::rcv_OP_TEXT_NOTES(ObjMsg& m)
{
    const Guid dataId = readGuid(m);
    const uint32_t value = readU32(m);
    // The length is taken as signed, and 0 or less means no text: 0xFFFFFFFF becomes -1 and
    // nothing is read. The empty text is still written to the cache and announced, which is how
    // notes get cleared.
    const int32_t n = int32_t(readU32(m));
    QByteArray text;
    if (n > 0) {
        const uint8_t* view = nullptr;
        if (!m.readView(n, view)) {
            VLOG << "Shared notes text of " << n << " bytes exceeds the message; dropped";
            return;
        }
        // The view points into the message, which is released after dispatch; this constructor
        // copies the bytes, so the text outlives it.
        text = QByteArray(reinterpret_cast<const char*>(view), n);
    }
    // Edits may arrive before the room tree or the referring sub-item does, so every one is written:
    // the cache replaces only a block it holds, and notes blocks never go to disk.
    // The cache keeps references of its own: the block must live on the heap.
    auto* data = new DBData(dataId, DataTypeNotes, text.constData(), text.size());
    // The cache is updated before the callback, so an override that looks up a block the cache
    // holds finds the new text. The release that follows gives up only the reference from new.
    m_cache->updateData(data);
    data->release();
    onTextNotes(dataId, text, value);
}

// This default and the next two end the ownership of what the room session hands over. An override
// that does not call them must release or free the object itself, or it leaks. Null is accepted:
// the first two test for it and delete[] ignores it.
void RoomApi::onStreamFrameSent(StreamFrame* frame)
{
    if (frame)
        frame->release();
}

void RoomApi::onVideoBufferSent(RefCounter* buffer)
{
    if (buffer)
        buffer->release();
}

void RoomApi::onLocalAudioFrame(uint8_t* bytes)
{
    delete[] bytes;
}

void RoomApi::onVideoAnnotation(Annotation* annotation, uint64_t, uint16_t)
{
    delete annotation;
}

void RoomApi::rcv_OP_VIDEO_ANNOTATION(ObjMsg& m)
{
    // Allocated on the heap because onVideoAnnotation takes it over. Nothing may use it after that
    // call, since the default deletes it at once.
    auto* a = new Annotation();
    a->id = readGuid(m);
    a->kind = readU8(m);
    a->red = readU8(m);
    a->green = readU8(m);
    a->blue = readU8(m);
    a->text = m.readString();
    const uint32_t n = boundedCount(m, readU16(m), kPointBytes, "annotation point");
    a->points.reserve(int(n));
    for (uint32_t i = 0; i < n; ++i) {
        // Signed on the wire: a stroke may run past the picture's edges.
        const int x = int16_t(readU16(m));
        // The cast to 16 signed bits comes before the widening, so 0xFFFB gives -5 and not 65531.
        // The coordinates are read in two statements because C++ does not fix the order in which
        // function arguments are evaluated.
        const int y = int16_t(readU16(m));
        a->points.append(QPoint(x, y));
    }
    // Owner and stream id follow the points on the wire, so they can be read only after the point
    // loop has moved past them.
    const uint64_t owner = readU64(m);
    const uint16_t streamId = readU16(m);
    a->rotation = kVideoAnnotationRotation;
    a->scale = kVideoAnnotationScale;
    a->baseScale = kVideoAnnotationScale;
    a->alpha = kVideoAnnotationAlpha;
    a->extraText.clear();
    a->fontSize = kVideoAnnotationFontSize;
    a->fontFamily = QStringLiteral("Calibri");
    a->fontStyle = QStringLiteral("Normal");
    a->fontWeight = QStringLiteral("Noraml");
    a->background = 1;
    onVideoAnnotation(a, owner, streamId);
}

void RoomApi::rcv_OP_VIDEO_ZORDER(ObjMsg& m)
{
    const uint64_t owner = readU64(m);
    const uint16_t streamId = readU16(m);
    DBSubItem sub;
    // The callback runs only if the sub-item passes the check on its read. The record lives on the
    // stack, so an override that needs it later must copy it.
    if (RecordWire::whole(sub.read(m), m, "sub-item"))
        onVideoZorder(owner, streamId, sub);
}

// The room server is the authority on ejections (an administrator or the server itself may eject, and
// an ejection may race entry or a role change), so every one is acted on; an ejector not in the
// participant list is only noted.
void RoomApi::noteEjector(uint64_t ejectingUserId, const char* what) const
{
    // Only logs. The callers go on to onEject whatever the look-up finds.
    if (!findUser(ejectingUserId))
        VLOG << what << " by user " << ejectingUserId << ", who is not a listed participant";
}

void RoomApi::rcv_OP_EJECT(ObjMsg& m)
{
    const uint64_t ejected = readU64(m);
    const uint64_t ejecting = readU64(m);
    noteEjector(ejecting, "Ejection");
    onEject(ejected, ejecting);
}

void RoomApi::rcv_OP_EJECT_ALL(ObjMsg& m)
{
    const uint64_t ejecting = readU64(m);
    noteEjector(ejecting, "Ejection of all");
    // This message names no ejected user. Each client that receives it puts its own id there, so
    // onEject handles a single ejection and an ejection of all in the same way.
    onEject(m_localUserId, ejecting);
}

void RoomApi::rcv_OP_EJECT_PARTICIPANTS(ObjMsg& m)
{
    const uint64_t ejecting = readU64(m);
    // Presenters and promoted users stay, and so does a client whose role is still
    // MeetingRoleNone. The test comes before noteEjector, so a client that is not affected logs
    // nothing.
    if (m_meetingRole != MeetingRoleParticipant)
        return;
    noteEjector(ejecting, "Ejection of participants");
    onEject(m_localUserId, ejecting);
}

void RoomApi::rcv_OP_ROOM_USERS_HEALTH(ObjMsg& m)
{
    const uint8_t version = readU8(m);
    // Lower versions are read with the same layout; a higher one is dropped whole, because its
    // fields could not be located reliably.
    if (version > kHealthFormatVersion) {
        const int64_t now = currentTimeMillis();
        // The time stamp moves only when a line is written, so a steady stream of unsupported
        // messages yields at most one line per interval across all rooms of the process.
        if (now - s_lastHealthVersionLogMs > kHealthVersionLogIntervalMs) {
            VLOG << "OP_ROOM_USERS_HEALTH (version=" << int(version) << ") only version " << int(kHealthFormatVersion)
                 << " is supported.";
            s_lastHealthVersionLogMs = now;
        }
        return;
    }
    QList<UserHealth> health;
    const uint32_t n = boundedCount(m, readU32(m), kHealthEntryBytes, "users-health entry");
    for (uint32_t i = 0; i < n; ++i) {
        UserHealth entry;
        entry.userId = readU64(m);
        entry.quality = readU8(m);
        health.append(entry);
    }
    // A second section follows the quality list: blocks of metric samples, each tied to its user
    // by id and not by position.
    const uint32_t blocks = boundedCount(m, readU32(m), kHealthBlockMinBytes, "users-health block");
    for (uint32_t b = 0; b < blocks; ++b) {
        const uint64_t userId = readU64(m);
        const uint32_t k = boundedCount(m, readU32(m), kHealthSampleMinBytes, "users-health sample");
        QList<MetricValue> samples;
        for (uint32_t s = 0; s < k; ++s) {
            const uint16_t id = readU16(m);
            // The id is read in its own statement above, because the order of two reads inside one
            // argument list would not be guaranteed.
            samples.append(metricSampleFor(id, readU32(m)));
        }
        // The samples were read before this search, so the read position is right even if no entry
        // matches. With users 7 and 9 listed, a block for 9 goes to the second entry, a further
        // block for 9 is appended after it, and a block for 12 is discarded. If an id is listed
        // twice, the first entry gets the samples.
        for (UserHealth& entry : health) {
            if (entry.userId == userId) {
                entry.samples.append(samples);
                break;
            }
        }
    }
    onRoomUsersHealth(health);
}

void RoomApi::rcv_OP_CHAT_BULK(ObjMsg& m)
{
    const uint32_t n = boundedCount(m, readU32(m), kChatEntryMinBytes, "chat entry");
    QList<ChatRecord> records;
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t length = int32_t(readU32(m));
        // An empty entry has no body to skip, so the loop goes straight to the next length.
        if (length == 0)
            continue;
        const uint8_t* view = nullptr;
        // The loop ends here because the start of the next entry is unknown once a length cannot
        // be trusted to fit. Records read so far are still delivered.
        if (length < 0 || !m.readView(length, view)) {
            VLOG << "Chat history entry of " << uint32_t(length) << " bytes exceeds the message";
            break;
        }
        ObjMsg entry(view, length);
        // The view has already taken this entry's bytes from the outer message, so a bad entry
        // costs only itself and the loop can go on, unlike with a bad length.
        if (!entry.isValid())
            continue;
        entry.rewindPayload();
        ChatRecord record;
        if (record.read(entry))
            records.append(record);
    }
    // Called even when no record could be read, so an override must expect an empty list.
    onChatBulk(records);
}

void RoomApi::rcv_TableIdList(ObjMsg& m, uint16_t opcode)
{
    const Guid itemId = readGuid(m);
    int32_t position = 0;
    // Only OP_TABLE_ROWS_INSERTED has a position between the item id and the count. Reading it for
    // the other opcodes would take their count as the position.
    if (opcode == OP_TABLE_ROWS_INSERTED)
        m.readInt32(position);
    const uint32_t n = boundedCount(m, readU32(m), kInt32Bytes, "table id");
    QList<int32_t> ids;
    // The count is already bounded by the bytes present, so the reservation cannot outgrow the
    // message.
    ids.reserve(int(n));
    for (uint32_t i = 0; i < n; ++i)
        ids.append(int32_t(readU32(m)));
    switch (opcode) {
    case OP_DELETE_TABLE_COLUMNS:
        onDeleteTableColumns(itemId, ids);
        break;
    case OP_TABLE_ROWS_INSERTED:
        onTableRowsInserted(itemId, position, ids);
        break;
    case OP_DELETE_TABLE_ROWS:
        onDeleteTableRows(itemId, ids);
        break;
    // Stands for OP_CLEAR_TABLE_CELLS, the one remaining opcode that dispatch sends here. Another
    // opcode routed to this receiver needs its own case, or its ids would be reported as cleared
    // cells.
    default:
        onClearTableCells(itemId, ids);
        break;
    }
}

void RoomApi::rcv_AvRemoteSettings(ObjMsg& m)
{
    const uint64_t sender = readU64(m);
    const uint64_t addressee = readU64(m);
    const uint64_t roomId = readU64(m);
    // Settings meant for another user or another room are dropped without a log line, before the
    // rest of the message is read.
    if (addressee != m_localUserId || roomId != m_roomId)
        return;
    AvRemoteSettings s;
    s.device = m.readString();
    for (int i = 0; i < kAvRemoteSwitches; ++i)
        s.switches[i] = readU8(m) != 0;
    for (int i = 0; i < kAvRemoteValues; ++i)
        s.values[i] = readU32(m);
    const uint32_t n = boundedCount(m, readU32(m), kValuePairBytes, "value pair");
    for (uint32_t i = 0; i < n; ++i) {
        // The first value of the pair gets its own statement for the same reason of evaluation
        // order; with both reads inside qMakePair the two could be swapped.
        const uint32_t a = readU32(m);
        s.pairs.append(qMakePair(a, readU32(m)));
    }
    onAvRemoteSettings(sender, s);
}
