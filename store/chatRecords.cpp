/*
 * Fills chat lines and question records and carries them through an ObjMsg, where write and read
 * must name the fields in the same order. Both reads fill a temporary and assign it to the record
 * once every field has arrived. A time of 0 becomes the present in the constructors only; read
 * keeps a 0 that comes in a message.
 */
#include "store/chatRecords.h"

#include "base/objMsg.h"
#include "base/vutil.h"
#include "store/recordWire.h"

namespace {
// Whole seconds, the fraction cut off: 1999 ms gives 1. Unsigned 32 bits last until the year 2106.
uint32_t nowSeconds()
{
    return static_cast<uint32_t>(currentTimeMillis() / 1000);
}
} // namespace

ChatRecord::ChatRecord()
    : m_time(nowSeconds())
{
}

ChatRecord::ChatRecord(const QString& senderName, const QString& text, const QString& font, uint64_t senderId,
    const QString& language, uint32_t time, uint8_t kind)
    : m_senderName(senderName)
    , m_text(text)
    , m_font(font)
    , m_senderId(senderId)
    , m_time(time ? time : nowSeconds())
    , m_kind(kind)
    , m_language(language)
{
}

void ChatRecord::write(ObjMsg& msg) const
{
    msg.writeString(m_senderName);
    msg.writeString(m_text);
    msg.writeString(m_font);
    msg.writeU64(m_senderId);
    msg.writeU32(m_time);
    msg.writeU8(m_kind);
    // The kind byte is already out, since the reader decides by it what follows: kind 3 brings
    // reference then language, kind 2 the language alone, kind 0 neither.
    if (kindHasReference(m_kind))
        msg.writeGuid(m_reference);
    if (kindHasLanguage(m_kind))
        msg.writeString(m_language);
}

bool ChatRecord::read(ObjMsg& msg)
{
    // Starts with default optional fields, so a plain line read over a kind 3 record also clears
    // its old reference and language.
    ChatRecord in;
    bool ok = RecordWire::readText(msg, in.m_senderName) && RecordWire::readText(msg, in.m_text)
        && RecordWire::readText(msg, in.m_font) && msg.readU64(in.m_senderId) && msg.readU32(in.m_time)
        && msg.readU8(in.m_kind);
    if (ok && kindHasReference(in.m_kind))
        ok = msg.readGuid(in.m_reference);
    if (ok && kindHasLanguage(in.m_kind))
        ok = RecordWire::readText(msg, in.m_language);
    if (!ok) {
        RecordWire::logRefused("ChatRecord", msg);
        return false;
    }
    *this = in;
    return true;
}

QuestionRecord::QuestionRecord()
    : m_time(nowSeconds())
    , m_questionId(Guid::generate())
{
}

QuestionRecord::QuestionRecord(const QString& text, const QString& submitter, uint64_t submitterId, uint32_t count,
    uint8_t flag, const QString& answerText, const Guid& questionId, uint32_t time, const Guid& parentId)
    : m_text(text)
    , m_submitter(submitter)
    , m_submitterId(submitterId)
    , m_time(time ? time : nowSeconds())
    , m_count(count)
    , m_flag(flag)
    , m_answerText(answerText)
    , m_questionId(questionId.isNotNull() ? questionId : Guid::generate())
    , m_parentId(parentId)
{
}

void QuestionRecord::write(ObjMsg& msg) const
{
    msg.writeString(m_text);
    msg.writeString(m_submitter);
    msg.writeU64(m_submitterId);
    msg.writeU32(m_time);
    msg.writeU32(m_count);
    msg.writeU8(m_flag);
    msg.writeString(m_answerText);
    msg.writeGuid(m_questionId);
    msg.writeGuid(m_parentId);
}

bool QuestionRecord::read(ObjMsg& msg)
{
    // A copy, because the default constructor would generate a question id just to have it
    // overwritten. All nine fields are read, so no old value survives a success.
    QuestionRecord in(*this);
    const bool ok = RecordWire::readText(msg, in.m_text) && RecordWire::readText(msg, in.m_submitter)
        && msg.readU64(in.m_submitterId) && msg.readU32(in.m_time) && msg.readU32(in.m_count) && msg.readU8(in.m_flag)
        && RecordWire::readText(msg, in.m_answerText) && msg.readGuid(in.m_questionId) && msg.readGuid(in.m_parentId);
    if (!ok) {
        RecordWire::logRefused("QuestionRecord", msg);
        return false;
    }
    *this = in;
    return true;
}
