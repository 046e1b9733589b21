#include "servers/mgrShellPushes.h"
#include "servers/mgrSignOn.h"

#include "base/guid.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

namespace {

constexpr uint16_t kQuestionRequest = 6;

SupportAnswer readSupportAnswer(ObjMsg& msg)
{
    SupportAnswer a;
    a.reference = msg.readString();
    a.session = msg.readString();
    uint16_t count = 0;
    bool ok = msg.readU64(a.userId) && msg.readU64(a.roomId) && msg.readU16(a.type) && msg.readU8(a.answer)
        && msg.readU16(count);
    for (int i = 0; ok && i < count; ++i) {
        a.keys << msg.readString();
        a.values << msg.readString();
    }
    a.complete = ok && !msg.hasMore();
    return a;
}

// One entry of the data file's "shellPushes".
void pushFromData(ServerLink& link, const QJsonObject& p)
{
    const QString kind = p.value(QStringLiteral("kind")).toString();
    const uint64_t id = uint64_t(p.value(QStringLiteral("id")).toDouble());
    const bool ack = p.value(QStringLiteral("acknowledge")).toBool();
    if (kind == QLatin1String("notify")) {
        pushUserNotify(
            link, id, ack, p.value(QStringLiteral("title")).toString(), p.value(QStringLiteral("text")).toString());
    } else if (kind == QLatin1String("notifyStandardized")) {
        QStringList args;
        for (const QJsonValue& v : p.value(QStringLiteral("args")).toArray())
            args << v.toString();
        pushUserNotifyStandardized(link, id, ack, p.value(QStringLiteral("code")).toInt(), args);
    } else if (kind == QLatin1String("support")) {
        pushSupportRequest(link, uint64_t(p.value(QStringLiteral("roomId")).toDouble()),
            p.value(QStringLiteral("reference")).toString(), p.value(QStringLiteral("agent")).toString(),
            uint16_t(p.value(QStringLiteral("type")).toInt()), p.value(QStringLiteral("title")).toString(),
            p.value(QStringLiteral("question")).toString());
    } else if (kind == QLatin1String("failure")) {
        pushFailure(link, uint16_t(p.value(QStringLiteral("command")).toInt()),
            uint16_t(p.value(QStringLiteral("code")).toInt()), p.value(QStringLiteral("text")).toString());
    }
}

} // namespace

std::shared_ptr<ShellRecord> installMgrShellAnswers(FakeManagerServer& server)
{
    auto record = std::make_shared<ShellRecord>();
    FakeManagerServer* s = &server;
    server.setHandler(OP_USER_NOTIFY_ACKNOWLEDGE, [record](ServerLink&, ObjMsg& msg) {
        skipSessionHeader(msg);
        uint64_t id = 0;
        msg.readU64(id);
        record->acknowledged << id;
        return true;
    });
    server.setHandler(OP_SUPPORT_AGENT_RESPONSE, [record](ServerLink&, ObjMsg& msg) {
        record->supportAnswers << readSupportAnswer(msg);
        return true;
    });
    server.setHandler(OP_UPLOAD_CAB_V2, [record](ServerLink& link, ObjMsg&) {
        ++record->uploads;
        auto* reply = new ObjMsg(OP_UPLOAD_CAB_V2);
        reply->writeU64(signedOnUser(link));
        reply->writeU16(0);
        link.send(reply);
        return true;
    });
    server.setHandler(OP_USER_NOTIFY_REQUEST, [s](ServerLink& link, ObjMsg&) {
        const uint64_t user = signedOnUser(link);
        auto* reply = new ObjMsg(OP_USER_NOTIFICATION_INFO);
        reply->writeU64(user);
        reply->writeU16(0);
        reply->writeU16(0);
        reply->writeU16(0);
        link.send(reply);
        const QJsonArray pushes
            = s->data().json.value(QStringLiteral("shellPushes")).toObject().value(QString::number(user)).toArray();
        QPointer<ServerLink> guard(&link);
        for (const QJsonValue& v : pushes) {
            const QJsonObject p = v.toObject();
            QTimer::singleShot(p.value(QStringLiteral("delayMs")).toInt(), s, [guard, p] {
                if (guard)
                    pushFromData(*guard, p);
            });
        }
        return true;
    });
    return record;
}

void pushUserNotify(ServerLink& link, uint64_t noticeId, bool acknowledge, const QString& title, const QString& text,
    const QString& third)
{
    auto* msg = new ObjMsg(OP_USER_NOTIFY);
    msg->writeU64(signedOnUser(link));
    msg->writeU64(noticeId);
    msg->writeU8(acknowledge ? 1 : 2);
    msg->writeString(title);
    msg->writeString(text);
    msg->writeString(third);
    link.send(msg);
}

void pushUserNotifyStandardized(
    ServerLink& link, uint64_t noticeId, bool acknowledge, int32_t code, const QStringList& args)
{
    auto* msg = new ObjMsg(OP_USER_NOTIFY_STANDARDIZED);
    msg->writeU64(signedOnUser(link));
    msg->writeU64(noticeId);
    msg->writeInt32(code);
    msg->writeU8(acknowledge ? 1 : 2);
    msg->writeString(QString());
    msg->writeU8(uint8_t(args.size()));
    for (const QString& a : args)
        msg->writeString(a);
    link.send(msg);
}

void pushSupportRequest(ServerLink& link, uint64_t roomId, const QString& reference, const QString& agentName,
    uint16_t type, const QString& title, const QString& question)
{
    auto* msg = new ObjMsg(OP_SUPPORT_AGENT_REQUEST);
    msg->writeString(QStringLiteral("support"));
    msg->writeU64(signedOnUser(link));
    msg->writeU64(roomId);
    msg->writeString(reference);
    msg->writeString(agentName);
    msg->writeU16(type);
    if (type == kQuestionRequest) {
        msg->writeString(title);
        msg->writeString(question);
    }
    link.send(msg);
}

void pushFailure(ServerLink& link, uint16_t command, uint16_t code, const QString& text, const QString& address)
{
    auto* msg = new ObjMsg(OP_RESPONSE);
    msg->writeU64(signedOnUser(link));
    msg->writeU16(0);
    msg->writeU16(command);
    msg->writeU16(code);
    msg->writeString(text);
    msg->writeString(address);
    link.send(msg);
}

ScriptRule failureRule(uint16_t command, uint16_t code, const QString& text, int times)
{
    ScriptRule rule;
    rule.opcode = command;
    rule.action = ScriptRule::Action::Answer;
    rule.replyOpcode = OP_RESPONSE;
    ObjMsg payload(OP_RESPONSE);
    payload.writeU64(0);
    payload.writeU16(0);
    payload.writeU16(command);
    payload.writeU16(code);
    payload.writeString(text);
    payload.writeString(QString());
    // The fields after the header.
    rule.payload = QByteArray(
        reinterpret_cast<const char*>(payload.buffer()) + kObjMsgHeaderBytes, payload.end() - kObjMsgHeaderBytes);
    rule.times = times;
    return rule;
}
