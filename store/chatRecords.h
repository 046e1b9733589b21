#pragma once
// Chat lines, questions with their answers, and the invitation roles a room server offers. Plain
// values, copied by whoever keeps them.
#include "base/guid.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <cstdint>

class ObjMsg;

// The kind byte of a chat line decides which optional fields travel.
enum ChatLineKind : uint8_t {
    ChatLinePlain = 0,
    ChatLineRecorded = 1, // refers to a recorded message kept as a content item
    ChatLineLanguage = 2, // carries the sender's chat language
    ChatLineRecordedLanguage = 3, // both
};

class ChatRecord {
public:
    ChatRecord();
    // A time of 0 becomes the present time.
    ChatRecord(const QString& senderName, const QString& text, const QString& font, uint64_t senderId,
        const QString& language, uint32_t time, uint8_t kind);

    uint32_t time() const { return m_time; }

    void write(ObjMsg& msg) const;
    // False (logged) when the line is not wholly in the message; the record keeps its old values.
    bool read(ObjMsg& msg);

    static bool kindHasReference(uint8_t kind) { return kind == ChatLineRecorded || kind == ChatLineRecordedLanguage; }
    static bool kindHasLanguage(uint8_t kind) { return kind == ChatLineLanguage || kind == ChatLineRecordedLanguage; }

    QString m_senderName;
    QString m_text;
    QString m_font;
    uint64_t m_senderId = 0; // 0 for local notices
    uint32_t m_time = 0; // seconds since 1970, UTC
    uint8_t m_kind = ChatLinePlain;
    Guid m_reference;
    QString m_language;
};

// A question of the questions panel, or an answer to one (then the parent id names the question).
class QuestionRecord {
public:
    QuestionRecord();
    // A time of 0 becomes the present time, a null question id a fresh one.
    QuestionRecord(const QString& text, const QString& submitter, uint64_t submitterId, uint32_t count, uint8_t flag,
        const QString& answerText, const Guid& questionId, uint32_t time, const Guid& parentId);

    uint32_t time() const { return m_time; }

    void write(ObjMsg& msg) const;
    // As ChatRecord::read.
    bool read(ObjMsg& msg);

    QString m_text;
    QString m_submitter;
    uint64_t m_submitterId = 0;
    uint32_t m_time = 0; // seconds since 1970
    uint32_t m_count = 0; // the "Me too" count
    uint8_t m_flag = 0;
    QString m_answerText;
    Guid m_questionId;
    Guid m_parentId; // null for a question
};

// The invited person's presence as the room server reports it with the invitation roles.
enum UserMode : uint8_t {
    UserModeAvailable = 0,
    UserModeAway = 1,
    UserModeDoNotDisturb = 2,
    UserModeOffline = 3,
};

// One way to invite a person: its type (0 pop-up, 1 e-mail, 2 text message, 3 direct-dial telephone,
// 4 sent by the room server, 5 copied to the clipboard), the text shown for it and its parameters.
class InviteOption {
public:
    InviteOption() = default;
    InviteOption(int type, const QString& name, const QJsonObject& details)
        : type(type)
        , name(name)
        , details(details)
    {
    }

    int type = 0;
    QString name;
    QJsonObject details;
};

// One role a person may be invited with, and the ways to invite them with it, in the order received.
class InviteRole {
public:
    InviteRole() = default;
    InviteRole(const QString& id, const QString& name, const QString& label, const QString& inviteText,
        const QJsonObject& info, const QList<InviteOption>& options)
        : id(id)
        , name(name)
        , label(label)
        , inviteText(inviteText)
        , info(info)
        , options(options)
    {
    }

    QString id; // the href of the role's link
    QString name; // the text shown for the role
    QString label; // names the role in log lines
    QString inviteText; // sent with a pop-up invitation
    QJsonObject info;
    QList<InviteOption> options;
};

Q_DECLARE_METATYPE(UserMode)
Q_DECLARE_METATYPE(InviteOption)
Q_DECLARE_METATYPE(InviteRole)
