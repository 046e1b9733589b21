// Seeds of the room fuzz targets (roomApi, and roomModel and roomWindow above it) for the dispatcher's
// handlers that the single-message seeds do not reach: each seed is a short scene of several messages
// ("|next|" between them) as the room server would send them, for the room of fuzz/roomInput.h (the own
// user 1000, a presenter 2000; the targets above the protocol add a guest 3000 when they enter).
#include "base/objMsg.h"
#include "fuzz/roomInput.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"
#include "store/chatRecords.h"
#include "store/dbItem.h"
#include "support/fuzzSeeds.h"
#include "support/msgBytes.h"
#include "support/recordingRoomApi.h"
#include "support/testGuid.h"

#include <QByteArrayList>
#include <gtest/gtest.h>

namespace {

using fuzzroom::kGuestUser;
using fuzzroom::kLocalUser;
using fuzzroom::kPresenterUser;
using fuzzroom::kRoomId;

using testsupport::filledGuid;

constexpr uint32_t kSeedTime = 1700000000;

QByteArray scene(const QByteArrayList& messages)
{
    return messages.join("|next|");
}

QByteArray message(uint16_t opcode, const QByteArray& payload)
{
    return PayloadWriter().u16(opcode).bytes(payload);
}

QByteArray chatLine(uint64_t sender, const char* name, const char* text, uint8_t kind = ChatLinePlain)
{
    ChatRecord record(QString::fromLatin1(name), QString::fromLatin1(text), QStringLiteral("Arial"), sender,
        ChatRecord::kindHasLanguage(kind) ? QStringLiteral("de") : QString(), kSeedTime, kind);
    if (ChatRecord::kindHasReference(kind))
        record.m_reference = filledGuid(0x55);
    ObjMsg m(OP_CHAT_LINE);
    record.write(m);
    m.finalize();
    return testsupport::wireBytes(m);
}

QByteArray question(const char* text, uint8_t id, uint8_t parent = 0)
{
    QuestionRecord record(QString::fromLatin1(text), QStringLiteral("Guest"), kGuestUser, 1, 0,
        parent ? QStringLiteral("An answer") : QString(), filledGuid(id), kSeedTime,
        parent ? filledGuid(parent) : Guid());
    ObjMsg m(OP_QUESTION_ADD);
    record.write(m);
    m.finalize();
    return testsupport::wireBytes(m);
}

QByteArray payloadOf(const QByteArray& wholeMessage)
{
    return wholeMessage.mid(kObjMsgHeaderBytes);
}

// The address block of a peer invitation or its acceptance, then the peer's platform and version.
QByteArray addressBlock()
{
    return PayloadWriter()
        .u8(0)
        .ipv4(0x7F510002)
        .u16(40001)
        .u16(40002)
        .ipv4(0x7F510003)
        .u16(40011)
        .u16(40012)
        .u16(40020);
}

FuzzSeedList dispatcherSeeds()
{
    const QByteArray bulkOne = chatLine(kPresenterUser, "Presenter", "Welcome, see https://example.test/agenda");
    const QByteArray bulkTwo
        = chatLine(kGuestUser, "Guest", "www.example.test and mail@example.test", ChatLineLanguage);
    const QByteArray questionOne = question("When is the break?", 0x61);
    const QByteArray answerOne = question("At ten", 0x62, 0x61);
    FuzzSeedList seeds;
    seeds.append({ "dispatch-chat",
        scene({ message(OP_CHAT_BULK,
                    PayloadWriter()
                        .u32(2)
                        .u32(uint32_t(bulkOne.size()))
                        .bytes(bulkOne)
                        .u32(uint32_t(bulkTwo.size()))
                        .bytes(bulkTwo)),
            message(OP_CHAT_HISTORY_COMPLETE, QByteArray()),
            message(OP_CHAT_LINE,
                payloadOf(chatLine(kPresenterUser, "Presenter", "<b>bold</b> http://a.test/x?y=1&z=2 end"))),
            message(OP_CHAT_LINE, payloadOf(chatLine(kGuestUser, "Guest", "recorded", ChatLineRecordedLanguage))),
            message(OP_CHAT_TYPING, PayloadWriter().str("Guest")),
            message(OP_BLOCK_PRIVATE_CHAT, PayloadWriter().u64(kGuestUser).u8(1)),
            message(OP_QUESTION_LIST,
                PayloadWriter()
                    .u32(2)
                    .u32(uint32_t(answerOne.size()))
                    .bytes(answerOne)
                    .u32(uint32_t(questionOne.size()))
                    .bytes(questionOne)),
            message(OP_QUESTION_ADD, payloadOf(question("And lunch?", 0x63))),
            message(OP_QUESTION_ME_TOO, PayloadWriter().guid(filledGuid(0x63)).u32(3)),
            message(OP_QUESTION_DEL, PayloadWriter().guid(filledGuid(0x61))),
            message(OP_TAKE_NOTES_EDIT, PayloadWriter().u64(kPresenterUser).str("notes")),
            message(OP_LASER_INPUT, PayloadWriter().u16(5).u64(kLocalUser).u64(kPresenterUser).u32(10).u32(20).u32(1)),
            message(OP_TEXT_CURSOR_POS, PayloadWriter().guid(filledGuid(0x10)).u32(3)),
            message(OP_TEXT_SELECTED, PayloadWriter().guid(filledGuid(0x10)).u32(1).u32(4)),
            message(OP_QUESTION_DEL_ALL, QByteArray()), message(OP_CHAT_DELETE, QByteArray()) }) });
    seeds.append({ "dispatch-media",
        scene({ message(OP_START_VIDEO,
                    PayloadWriter().u16(21).u64(kPresenterUser).u8(1).u8(2).str("Camera").u32(320).u32(240)),
            message(OP_PAUSE_VIDEO, PayloadWriter().u16(21).u64(kPresenterUser)),
            message(OP_VIDEO_ANALYSIS_DATA,
                PayloadWriter()
                    .u64(kRoomId)
                    .u64(kPresenterUser)
                    .u16(21)
                    .u16(320)
                    .u16(240)
                    .u16(1)
                    .u32(10)
                    .u32(20)
                    .u32(30)
                    .u32(40)
                    .str("face")),
            message(OP_VIDEO_ANNOTATION_DEL, PayloadWriter().u64(kPresenterUser).u16(21).guid(filledGuid(0x70))),
            message(OP_VIDEO_ANNOTATION_DEL_ALL, PayloadWriter().u64(kPresenterUser).u16(21)),
            message(OP_NEED_KEY_FRAME, QByteArray()),
            message(OP_STOP_VIDEO, PayloadWriter().u16(21).u64(kPresenterUser)),
            message(OP_MIC_ON, PayloadWriter().u64(kPresenterUser)),
            message(OP_MIC_OFF, PayloadWriter().u64(kPresenterUser)),
            message(kOpMicMutedByOther, PayloadWriter().u64(kPresenterUser).u64(kLocalUser).u64(kRoomId)),
            message(OP_HAND_UP, PayloadWriter().u64(kGuestUser)), message(OP_HAND_UP, PayloadWriter().u64(kLocalUser)),
            message(OP_HAND_DOWN, PayloadWriter().u64(kGuestUser)), message(OP_HAND_DOWN_ALL, QByteArray()),
            message(OP_VOIP_CONF_REQUEST, PayloadWriter().u64(kPresenterUser)),
            message(OP_VOIP_CONF_RESPONSE, PayloadWriter().u64(kPresenterUser).u64(kLocalUser).u8(1)),
            message(OP_VOIP_CONF_CANCEL, PayloadWriter().u64(kPresenterUser)), message(OP_SIP_ANSWERED, QByteArray()),
            message(
                OP_RECORDING, PayloadWriter().u32(1).u64(kPresenterUser).str("Presenter").u64(kRoomId).str("").u16(1)),
            message(OP_REC_SVR_STATUS, PayloadWriter().u64(kRoomId).u64(0).u32(2)),
            message(kOpRecordingStopped, PayloadWriter().u64(kPresenterUser)),
            message(OP_GET_RECORDING_URL_RESP,
                PayloadWriter()
                    .u64(kLocalUser)
                    .u16(0)
                    .u64(kRoomId)
                    .guid(filledGuid(0x71))
                    .guid(filledGuid(0x72))
                    .str("en")
                    .u8(1)
                    .u32(60)
                    .str("https://example.test/rec")
                    .str("title")),
            message(OP_APPLAUD, QByteArray()) }) });
    const auto session = [](uint64_t sender) { return PayloadWriter().guid(filledGuid(0x80)).u64(sender).u16(0); };
    seeds.append({ "dispatch-notices",
        scene({ message(OP_BREAKOUT_ROOM_LIST,
                    PayloadWriter().u64(kRoomId).u64(0).u16(2).u64(91).str("Group A").u16(4).u64(92).str("Group B").u16(
                        4)),
            message(OP_MODIFY_BREAKOUT_ROOM, PayloadWriter().u64(kRoomId).u64(0).u64(0).u64(91).str("Group A2")),
            message(OP_BREAKOUT_USERS, PayloadWriter().u32(1).u64(91).u32(2).u64(kLocalUser).u64(kGuestUser)),
            message(OP_BREAKOUT_RECONNECT, PayloadWriter().u64(kGuestUser).u64(92)),
            message(OP_BREAKOUT_MESSAGE,
                PayloadWriter(session(kPresenterUser)).u8(0).u64(kRoomId).u64(0).str("Five minutes left")),
            message(OP_BREAKOUT_ALLOW_NAV, PayloadWriter(session(kPresenterUser)).u8(1)),
            message(OP_BREAKOUT_SEND,
                PayloadWriter(session(kPresenterUser)).u64(kLocalUser).u64(kRoomId).u64(91).str("Group A2").u8(1)),
            message(OP_BREAKOUT_END, PayloadWriter(session(kPresenterUser)).u8(0).u64(kRoomId).u64(91)),
            message(OP_BREAKOUT_CLOSED, PayloadWriter(session(kPresenterUser)).u64(91)),
            message(OP_DELETE_BREAKOUT_ROOM, PayloadWriter().u64(kRoomId).u64(0).u64(0).u64(92)),
            message(OP_SET_ROOM_STATUS_MSG, PayloadWriter().str("Back at 11")),
            message(OP_NOTIFY_ROOM_RENAME, PayloadWriter().u64(kRoomId).str("Renamed room")),
            message(OP_EVENT_INFO, PayloadWriter().u64(5).u64(6).str("Event").u32(60).str("Host").u16(2)),
            message(OP_USER_NOTIFY, PayloadWriter().u64(kRoomId).u64(kPresenterUser).u8(1).str("a").str("b").str("c")),
            message(OP_RESPONSE, PayloadWriter().u64(kLocalUser).u16(0).u16(OP_ENTER_ROOM_V2).u16(1016).u16(3)),
            message(OP_EVENTSVR_RESPONSE, PayloadWriter().u64(kLocalUser).u64(0).u16(OP_ENTER_ROOM_V2).u16(1)),
            message(OP_EVENT_END, PayloadWriter().u64(5).u64(6).u8(1).u32(0)),
            message(OP_EVENT_DELETED, PayloadWriter().u64(5).u64(6)),
            message(OP_MOVE_TO_ROOM,
                PayloadWriter(session(kPresenterUser))
                    .u64(kLocalUser)
                    .str("Other room")
                    .u64(10)
                    .u64(0)
                    .str("")
                    .u8(0)) }) });
    const QByteArray guest = PayloadWriter()
                                 .u32(1)
                                 .u64(4000)
                                 .str("Late")
                                 .str("late@example.test")
                                 .u64(0)
                                 .u8(9)
                                 .str("12.13.0.749")
                                 .str("en")
                                 .str("")
                                 .u8(MeetingRoleParticipant)
                                 .u8(4)
                                 .u32(0xFFFFFFFF);
    seeds.append({ "dispatch-enter",
        scene({ message(OP_ENTER_ROOM,
                    PayloadWriter().u64(kRoomId).str("Fuzz room").u16(0).guid(filledGuid(0x77)).str("proxy")),
            message(OP_ES_ROOM_ADD_USER, guest), message(OP_ROOM_DEL_USER, PayloadWriter().u64(kPresenterUser)) }) });
    seeds.append({ "dispatch-people",
        scene({ message(OP_ES_ROOM_ADD_USER, guest),
            message(OP_USER_NAME_CHANGED, PayloadWriter().u64(4000).str("Later")),
            message(OP_USER_AWAY_IN_ROOM, PayloadWriter().u64(4000).u8(1)),
            message(OP_ROOM_USER_DATA, PayloadWriter().u32(1).u32(2).u64(4000).u8(1).u8(5).u8(3).u8(2).u8(2).str("x")),
            message(OP_MEETING_ROLE_CHANGED, PayloadWriter().u64(4000).u8(MeetingRolePresenter).u8(2).u16(0xFFFF)),
            message(OP_MEETING_ROLE_CHANGED,
                PayloadWriter().u64(kLocalUser).u8(MeetingRolePresenter).u8(4).u32(0xFFFFFFFF)),
            message(OP_OVERRIDE_PERMISSION_CHANGED, PayloadWriter().u64(kLocalUser).u8(16).u8(1)),
            message(OP_CHANGE_PARTICIPANT_PERMISSIONS,
                PayloadWriter().guid(filledGuid(0x81)).u64(kPresenterUser).u16(0).u8(2).u16(0xFFFF).u16(0x0F0F)),
            message(OP_SET_ROOM_PERMISSIONS,
                PayloadWriter()
                    .u64(kRoomId)
                    .u8(MeetingRoleParticipant)
                    .u8(4)
                    .u32(0xFFFF00FF)
                    .u8(1)
                    .u32(7)
                    .u8(1)
                    .u32(2)),
            message(OP_GET_USER_PROFILE_RESP,
                PayloadWriter()
                    .u64(kLocalUser)
                    .u16(0)
                    .u64(0)
                    .u64(4000)
                    .str("Later")
                    .str("late@example.test")
                    .str("+1 555")
                    .str("Example")
                    .str("NZ")),
            message(OP_ROOM_USERS_HEALTH,
                PayloadWriter()
                    .u8(1)
                    .u32(2)
                    .u64(kPresenterUser)
                    .u8(3)
                    .u64(4000)
                    .u8(1)
                    .u32(1)
                    .u64(4000)
                    .u32(1)
                    .u16(1)
                    .u32(250)),
            message(OP_GET_CONTACTS_RESP,
                PayloadWriter().str("").u64(0).u16(0).u64(0).str("[{\"id\":4000,\"name\":\"Later\"}]")),
            message(kOpMessage32018, PayloadWriter().u64(kRoomId).u64(4000).u16(1)),
            message(OP_ROOM_DEL_USER, PayloadWriter().u64(4000)) }) });
    seeds.append({ "dispatch-eject",
        scene({ message(OP_EJECT, PayloadWriter().u64(kGuestUser).u64(kPresenterUser)),
            message(OP_EJECT_PARTICIPANTS, PayloadWriter().u64(kPresenterUser)),
            message(OP_EJECT, PayloadWriter().u64(kLocalUser).u64(kPresenterUser)) }) });
    seeds.append({ "dispatch-peer-invitation",
        scene({ message(OP_P2P_TRY, QByteArray()),
            message(OP_P2P_INVITE_V2,
                PayloadWriter().u64(kPresenterUser).u64(kLocalUser).bytes(addressBlock()).u8(11).str("12.13.0.749")),
            message(OP_P2P_ACCEPT, PayloadWriter().u64(kLocalUser).u64(kPresenterUser).bytes(addressBlock())),
            message(OP_P2P_INVITE_V2,
                PayloadWriter().u64(kPresenterUser).u64(kLocalUser).bytes(addressBlock()).u8(11).str("9.0.0.0")) }) });
    seeds.append({ "dispatch-room-settings",
        scene({ message(OP_ROOM_SETTINGS,
                    PayloadWriter()
                        .str("Fuzz room")
                        .u8(0)
                        .u64(0)
                        .u16(25)
                        .u64(1000000)
                        .guid(filledGuid(0x11))
                        .guid(filledGuid(0x12))
                        .u16(90)
                        .u64(1 << 20)
                        .u16(1)
                        .u64(0)
                        .u64(0)
                        .str("logo.png")
                        .u64(2)
                        .u8(2)
                        .u8(0)
                        .u8(0)
                        .u16(0)
                        .u16(0)
                        .str("")
                        .u16(1)
                        .u8(1)
                        .u8(0)
                        .u8(10)
                        .u8(20)
                        .u8(30)),
            message(OP_SET_CURRENT_CONTENT, PayloadWriter().guid(filledGuid(0x12)).u8(0)),
            message(OP_NOTIFY_ROOM_RENAME, PayloadWriter().u64(kRoomId).str("Fuzz room 2")) }) });
    return seeds;
}

TEST(RoomApiFuzzSeeds, DispatcherScenesAreCurrent)
{
    checkFuzzSeeds(QStringLiteral("roomApi"), dispatcherSeeds());
}

} // namespace
