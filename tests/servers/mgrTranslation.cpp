/*
 * Registers two handlers that answer from a fixed set of options, so the replies depend on the
 * request only for the user id and, for the key, the room id. Both parse the common request head
 * with readHead and start their answer with reply, which echoes that user id.
 */
#include "servers/mgrTranslation.h"

#include "base/objMsg.h"
#include "base/vutil.h"
#include "protocol/opcodes.h"

#include <QDateTime>

namespace {

// The common head of a client request: session GUID, user id, tag. The user id, 0 when unreadable.
uint64_t readHead(ObjMsg& msg)
{
    Guid session;
    uint64_t user = 0;
    uint16_t tag = 0;
    msg.readGuid(session);
    msg.readU64(user);
    msg.readU16(tag);
    return user;
}

// Starts an answer with the user id and a 16-bit zero; the caller appends the body and hands the
// message to the link.
ObjMsg* reply(uint16_t opcode, uint64_t user)
{
    auto* out = new ObjMsg(opcode);
    out->writeU64(user);
    out->writeU16(0);
    return out;
}

} // namespace

void installMgrTranslation(FakeManagerServer& server, const MgrTranslationOptions& options)
{
    // The options are captured by value, so the caller's object may go away after installation.
    server.setHandler(OP_GET_SPEECH_KEY, [options](ServerLink& link, ObjMsg& msg) {
        const uint64_t user = readHead(msg);
        uint64_t roomId = 0;
        msg.readU64(roomId);
        ObjMsg* out = reply(OP_TEXT_TRANSLATION_PROVIDER, user);
        out->writeU64(roomId);
        out->writeU8(options.provider);
        out->writeString(options.key);
        // Counted from the moment of the request: with the default 600, each answer expires ten
        // minutes after it was asked for.
        out->writeU64(
            uint64_t(dateTimeToFileTime(QDateTime::currentDateTimeUtc().addSecs(qint64(options.expiresInSeconds)))));
        out->writeU8(options.valid);
        link.send(out);
        return true;
    });
    server.setHandler(OP_GET_TEXT_TRANS_LANGS, [options](ServerLink& link, ObjMsg& msg) {
        ObjMsg* out = reply(OP_GET_TEXT_TRANS_LANGS_RESP, readHead(msg));
        out->writeU16(uint16_t(options.languages.size()));
        for (const MgrTranslationLanguage& language : options.languages) {
            out->writeString(language.code);
            out->writeString(language.name);
            out->writeString(language.variant);
        }
        link.send(out);
        return true;
    });
}
