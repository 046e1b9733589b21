// Seeds of the manager fuzz target (mgrApi) for the dispatcher's handlers the older seeds do not
// reach: short scenes of messages ("|next|" between them), each the opcode (two bytes, big-endian) and
// a payload as the manager server sends it.
#include "protocol/opcodes.h"
#include "support/fuzzSeeds.h"
#include "support/recordingRoomApi.h"
#include "support/testGuid.h"

#include <QByteArrayList>
#include <gtest/gtest.h>

namespace {

using testsupport::filledGuid;

constexpr uint16_t kRoomListOld = 31206;
constexpr uint16_t kSupportAgentRequest = 31345;
constexpr uint16_t kSupportKindWithDetails = 6;

QByteArray message(uint16_t opcode, const QByteArray& payload)
{
    return PayloadWriter().u16(opcode).bytes(payload);
}

PayloadWriter sessionAnswer()
{
    return PayloadWriter().u64(1000).u16(3);
}

// The messages by name.
FuzzSeedList handlerMessages()
{
    return {
        { "app-ping", message(OP_APP_PING, PayloadWriter().u64(5)) },
        { "pre-auth-response",
            message(OP_PRE_AUTH_RESPONSE,
                PayloadWriter().guid(filledGuid(0x31)).u16(3).u16(OP_LOGON_OPAQUE_V2).u16(0).str("ok").str("")) },
        { "afk-status", message(OP_AFK_STATUS, PayloadWriter().u64(1000).u64(2000).u8(1).u8(1).str("Lunch")) },
        { "receive-room-invite",
            message(OP_RECEIVE_ROOM_INVITE,
                PayloadWriter(sessionAnswer()).u64(9).u64(2000).u8(0).u8(1).str("Presenter").str("Join us")) },
        { "room-invite-info",
            message(OP_GET_ROOM_INVITE_INFO_RESP,
                PayloadWriter().str("").u64(1000).u16(4).u64(9).str("Room").u32(2).str("host").str("text")) },
        { "decline-drag",
            message(OP_DECLINE_DRAG_INTO_ROOM,
                PayloadWriter().guid(filledGuid(0x32)).u64(9).u16(0).u64(0).u64(2000).str("Busy")) },
        { "cancel-drag",
            message(OP_CANCEL_DRAG_INTO_ROOM, PayloadWriter().guid(filledGuid(0x32)).u64(9).u16(0).u64(0).u64(2000)) },
        { "user-notify",
            message(OP_USER_NOTIFY, PayloadWriter().u64(1000).u64(77).u8(1).str("Title").str("Body").str("Link")) },
        { "user-notify-standardized",
            message(OP_USER_NOTIFY_STANDARDIZED,
                PayloadWriter().u64(1000).u64(78).u32(12).u8(0).str("").u8(2).str("one").str("two")) },
        { "user-info-changed", message(OP_USER_INFO_CHANGED, PayloadWriter().u64(1000).u8(5)) },
        { "profile-image",
            message(OP_PROFILE_IMAGE_RESPONSE,
                PayloadWriter(sessionAnswer())
                    .u64(2000)
                    .u64(132000000000000000ULL)
                    .u8(1)
                    .u8(2)
                    .u32(4)
                    .bytes("\x89PNG")) },
        { "presence-search",
            message(OP_PRESENCE_SEARCH_RESP,
                PayloadWriter(sessionAnswer())
                    .str("ann")
                    .u8(1)
                    .u64(2000)
                    .str("Ann")
                    .str("ann@example.test")
                    .str("a")
                    .str("b")
                    .str("c")
                    .u64(3)) },
        { "upgrade-available",
            message(OP_UPGRADE_AVAILABLE,
                PayloadWriter().u64(1000).u8(2).u32(1).str("New").str("Notes").u64(7).u32(2).str("B").str("C").u64(
                    8)) },
        { "update-available",
            message(OP_UPDATE_AVAILABLE, PayloadWriter().str("12.14.0.1").str("12.13.0.749").str("Popup").str("")) },
        { "account-name",
            message(OP_GET_ACCOUNT_NAME_RESP, PayloadWriter(sessionAnswer()).str("acct").str("Account")) },
        { "sip-bridge", message(OP_SIP_UPDATE_BRIDGE_RESP, PayloadWriter(sessionAnswer())) },
        { "url-for-guid",
            message(OP_URL_FOR_GUID_ITEM,
                PayloadWriter().u64(1000).u16(3).u16(2).guid(filledGuid(0x33)).str("https://example.test/g")) },
        { "url-for-long",
            message(
                OP_URL_FOR_LONG_ITEM, PayloadWriter().u64(1000).u16(3).u16(2).u64(44).str("https://example.test/l")) },
        { "feature-details",
            message(OP_FEATURE_DETAILS,
                PayloadWriter(sessionAnswer()).u16(1).u64(12).u16(OP_APP_PING).str("Feature").str("More").u8(1)) },
        { "room-list-old", message(kRoomListOld, PayloadWriter(sessionAnswer()).u16(1).u64(5).str("Group").u16(0)) },
        { "client-config",
            message(OP_CLIENT_CONFIG_SETTINGS, PayloadWriter().u64(1000).u16(2).str("a").str("1").str("b").str("2")) },
        { "client-urls",
            message(OP_GET_CLIENT_URLS_RESPONSE,
                PayloadWriter().guid(filledGuid(0x34)).u16(3).u16(1).str("help").str("https://example.test/help")) },
        { "support-agent",
            message(kSupportAgentRequest,
                PayloadWriter()
                    .str("")
                    .u64(1000)
                    .u64(5000)
                    .str("Agent")
                    .str("Help")
                    .u16(kSupportKindWithDetails)
                    .str("d1")
                    .str("d2")) },
        { "translation-error",
            message(OP_TRANSLATION_ERROR,
                PayloadWriter(sessionAnswer()).u64(8).str("a").str("b").str("c").u16(3).str("quota")) },
        { "translation-languages",
            message(OP_GET_TEXT_TRANS_LANGS_RESP,
                PayloadWriter(sessionAnswer())
                    .u16(2)
                    .str("de")
                    .str("German")
                    .str("")
                    .str("pt")
                    .str("Portuguese")
                    .str("Brazil")) },
        { "create-room-key",
            message(OP_CREATE_ROOM_KEY_RESP,
                PayloadWriter(sessionAnswer()).u64(9).u8(1).str("KEY-1").u64(132000000000000000ULL)) },
        { "room-group-keys",
            message(OP_ROOM_GROUP_KEYS,
                PayloadWriter(sessionAnswer()).u64(5).u16(2).str("k1").str("v1").u64(1).str("k2").str("v2").u64(2)) },
        { "room-capacity", message(OP_GET_ROOM_CAPACITY_RESPONSE, PayloadWriter(sessionAnswer()).u64(9).u32(25)) },
        { "private-room", message(OP_PRIVATE_ROOM_RESPONSE, PayloadWriter(sessionAnswer()).u64(9).u64(2000).u64(3)) },
        { "create-event",
            message(OP_CREATE_EVENT_RESP,
                PayloadWriter(sessionAnswer())
                    .u64(9)
                    .u64(70)
                    .str("Meeting")
                    .str("About")
                    .u16(1)
                    .u64(132000000000000000ULL)
                    .u64(132000036000000000ULL)
                    .u8(1)
                    .str("owner")
                    .str("Ann")) },
        { "acct-logon-info",
            message(OP_GET_ACCT_LOGON_INFO_RESP,
                PayloadWriter().guid(filledGuid(0x35)).u16(3).str("acct").u8(2).str("sso")) },
        { "portal-logon",
            message(
                OP_SETUP_PORTAL_LOGON_RESP, PayloadWriter().guid(filledGuid(0x35)).u16(3).str("a").str("b").str("c")) },
        { "authorization",
            message(
                OP_AUTHORIZATION_RESP, PayloadWriter().guid(filledGuid(0x35)).u16(3).str("a").u16(0).str("token")) },
        { "logon-elsewhere", message(OP_LOGON_ELSEWHERE, QByteArray()) },
        { "user-info",
            message(OP_GET_USER_INFO_RESP, PayloadWriter(sessionAnswer()).str("Ann").str("ann@example.test")) },
        { "hw-info", message(OP_GET_HW_INFO, QByteArray()) },
        { "hw-token", message(OP_SET_HW_INFO_TOKEN, PayloadWriter().u64(1000).str("token-1")) },
        { "device-key-created",
            message(OP_DEVICE_REGKEY_CREATED,
                PayloadWriter().guid(filledGuid(0x36)).u16(3).str("DEV-1").u64(132000000000000000ULL)) },
        { "device-key-pending",
            message(OP_DEVICE_REGKEY_PENDING, PayloadWriter().guid(filledGuid(0x36)).str("a").str("b").str("c")) },
    };
}

QByteArray scene(const FuzzSeedList& messages, const QStringList& names)
{
    QByteArrayList parts;
    for (const QString& name : names)
        for (const auto& m : messages)
            if (m.first == name)
                parts.append(m.second);
    EXPECT_EQ(parts.size(), names.size());
    return parts.join("|next|");
}

FuzzSeedList handlerScenes()
{
    const FuzzSeedList m = handlerMessages();
    return {
        { "scene-sign-on",
            scene(m,
                { "pre-auth-response", "acct-logon-info", "portal-logon", "authorization", "user-info", "hw-info",
                    "hw-token", "device-key-created", "device-key-pending", "app-ping", "logon-elsewhere" }) },
        { "scene-presence",
            scene(m,
                { "afk-status", "presence-search", "user-info-changed", "account-name", "user-notify",
                    "user-notify-standardized", "profile-image" }) },
        { "scene-invitations", scene(m, { "receive-room-invite", "room-invite-info", "decline-drag", "cancel-drag" }) },
        { "scene-rooms",
            scene(m,
                { "room-list-old", "create-room-key", "room-group-keys", "room-capacity", "private-room",
                    "create-event" }) },
        { "scene-notices",
            scene(m,
                { "client-urls", "client-config", "feature-details", "support-agent", "upgrade-available",
                    "update-available", "url-for-guid", "url-for-long", "sip-bridge" }) },
        { "scene-translation", scene(m, { "translation-languages", "translation-error" }) },
    };
}

TEST(MgrApiFuzzSeeds, HandlerScenesAreCurrent)
{
    checkFuzzSeeds(QStringLiteral("mgrApi"), handlerScenes());
}

} // namespace
