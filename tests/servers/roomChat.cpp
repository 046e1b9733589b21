// The room chat of the loopback room server: the history at entry, typing notices to the others,
// history deletion to everybody, the assistant copies (taken and recorded, never answered) and the
// private-chat block passed to everybody in the room. Also the manager server's text translation.
#include "servers/roomChat.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "servers/fakeRoomServer.h"
#include "servers/msgReads.h"
#include "store/chatRecords.h"

#include <QByteArray>

namespace {

// The assistant copies of a chat line: text assistant and image assistant.
constexpr uint16_t kOpAssistantCopy = 1800;
constexpr uint16_t kOpImageAssistantCopy = 1802;

ObjMsg* copyOfMessage(const QByteArray& bytes)
{
    return new ObjMsg(reinterpret_cast<const uint8_t*>(bytes.constData()), int32_t(bytes.size()));
}

} // namespace

QList<uint16_t> FakeRoomServer::chatOpcodes()
{
    return { OP_CHAT_TYPING, OP_CHAT_DELETE, kOpAssistantCopy, kOpImageAssistantCopy, OP_BLOCK_PRIVATE_CHAT };
}

bool FakeRoomServer::onChatMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    switch (msg.opcode()) {
    case OP_CHAT_TYPING:
    case OP_CHAT_DELETE:
    case OP_BLOCK_PRIVATE_CHAT: {
        // Typing notices go to the others, deletions and blocks to everybody.
        if (msg.opcode() == OP_CHAT_DELETE)
            m_chatHistory.remove(roomId);
        const QByteArray bytes = wholeMessage(msg);
        for (uint64_t user : usersIn(roomId))
            if (user != userId || msg.opcode() != OP_CHAT_TYPING)
                sendTo(roomId, user, copyOfMessage(bytes));
        return true;
    }
    case kOpAssistantCopy:
    case kOpImageAssistantCopy:
        // Recorded with the traffic; what an assistant answers lies outside the client.
        return true;
    default:
        return false;
    }
}

void FakeRoomServer::sendChatHistory(uint64_t roomId, uint64_t userId)
{
    const QList<ChatRecord> lines = m_chatHistory.value(roomId);
    auto* bulk = new ObjMsg(OP_CHAT_BULK);
    bulk->writeU32(uint32_t(lines.size()));
    for (const ChatRecord& line : lines) {
        ObjMsg entry(OP_CHAT_LINE);
        line.write(entry);
        const QByteArray bytes = wholeMessage(entry);
        bulk->writeU32(uint32_t(bytes.size()));
        bulk->writeBytes(bytes.constData(), int32_t(bytes.size()));
    }
    sendTo(roomId, userId, bulk);
    sendTo(roomId, userId, new ObjMsg(OP_CHAT_HISTORY_COMPLETE));
}

// ---------------------------------------------------------------- the manager's translation

QString fakeTranslation(const QString& target, const QString& text)
{
    return target + QStringLiteral(": ") + text;
}

void installMgrTextTranslation(
    FakeManagerServer& server, QList<MgrTextTranslationRequest>* requests, const MgrTextTranslationOptions& options)
{
    server.setHandler(OP_TEXT_TRANSLATION_REQUEST, [requests, options](ServerLink& link, ObjMsg& msg) {
        MgrTextTranslationRequest request;
        msg.readGuid(request.session);
        msg.readU64(request.userId);
        msg.readU16(request.zero);
        msg.readU64(request.roomId);
        request.text = msg.readString();
        request.source = msg.readString();
        request.target = msg.readString();
        if (requests)
            requests->append(request);
        auto* out = new ObjMsg(OP_TRANSLATION_ERROR);
        out->writeU64(request.userId);
        out->writeU16(0);
        out->writeU64(request.roomId);
        out->writeString(request.text);
        out->writeString(request.source);
        out->writeString(request.target);
        out->writeU16(options.errorCode);
        out->writeString(options.errorCode == 0 ? fakeTranslation(request.target, request.text) : options.errorText);
        link.send(out);
        return true;
    });
}
