// Step records, audio packets, descriptions and the packet player of task lists.
#include "ui/content/taskSteps.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/videoMessageParts.h"

#include <QRegularExpression>

namespace {

// Finalizes before the bytes are read, then copies them, because the callers' ObjMsg is a local
// that is gone once they return.
QByteArray finished(ObjMsg& msg)
{
    msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

int indexOfAny(const QString& text, int from, const QStringList& needles, Qt::CaseSensitivity cs)
{
    int best = -1;
    for (const QString& needle : needles) {
        const int at = text.indexOf(needle, from, cs);
        if (at >= 0 && (best < 0 || at < best))
            best = at;
    }
    return best;
}

bool isSafeTarget(const QString& target)
{
    return target.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || target.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
        || target.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

// The order of the fields is the stored format and has to match readTaskStepRecord(): number,
// title, description, packet count, then a 16-bit length and the bytes of each packet.
QByteArray writeTaskStepRecord(const TaskStepRecord& step)
{
    ObjMsg msg(kTaskStepRecordOpcode);
    msg.writeU32(step.number);
    msg.writeString(step.title);
    msg.writeString(step.description);
    msg.writeU32(uint32_t(step.packets.size()));
    for (const QByteArray& packet : step.packets) {
        msg.writeU16(packet.size());
        msg.writeBytes(packet.constData(), int32_t(packet.size()));
    }
    return finished(msg);
}

TaskStepRecord readTaskStepRecord(const uint8_t* bytes, int32_t size)
{
    TaskStepRecord step;
    if (!bytes || size <= 0)
        return step;
    ObjMsg msg(bytes, size);
    msg.rewindPayload();
    msg.readU32(step.number);
    step.title = msg.readString();
    step.description = msg.readString();
    uint32_t count = 0;
    msg.readU32(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t raw = 0;
        // The count comes from the data, so the first failed read ends the loop; a count far above
        // the entries present does not keep it turning.
        if (!msg.readU16(raw))
            break;
        // The length is taken as signed 16-bit: 0xFFFF becomes -1 and fails the test below.
        const int length = int16_t(raw);
        if (length <= 0)
            continue;
        const uint8_t* view = nullptr;
        if (!msg.readView(length, view))
            break; // a short entry ends the list
        // readView() yields a pointer, not a copy. QByteArray copies the bytes here, so the record
        // does not depend on the caller's buffer.
        step.packets.append(QByteArray(reinterpret_cast<const char*>(view), length));
    }
    return step;
}

// The value takes the place of a step record's number under the same opcode, so
// readTaskStepRecord() gives this block back as step number 678.
QByteArray taskNoPictureBlock()
{
    ObjMsg msg(kTaskStepRecordOpcode);
    msg.writeU32(kTaskNoPictureValue);
    return finished(msg);
}

// TaskAudioPlayer::due() reads these fields in the same order, and taskAudioPacketTime() relies on
// the time being the first one. A change here needs both changed, and packets already stored keep
// this layout.
QByteArray taskAudioPacket(uint32_t timeMs, uint16_t streamId, uint8_t codec, const uint8_t* frame, int length)
{
    ObjMsg msg(kTaskAudioPacketOpcode);
    msg.writeU32(timeMs);
    msg.writeU8(1);
    msg.writeUShort(streamId);
    msg.writeU8(codec);
    msg.writeU8(1);
    msg.writeU16(length);
    msg.writeBytes(frame, length);
    return finished(msg);
}

uint32_t taskAudioPacketTime(const QByteArray& packet)
{
    ObjMsg msg(reinterpret_cast<const uint8_t*>(packet.constData()), int32_t(packet.size()));
    msg.rewindPayload();
    uint32_t time = 0;
    msg.readU32(time);
    return time;
}

QString linkifyTaskDescription(const QString& text)
{
    // An anchor anywhere leaves the whole text as it is, line breaks included. Without this, an
    // address inside a finished anchor would be wrapped a second time.
    if (text.contains(QLatin1String("<A href=\""), Qt::CaseInsensitive))
        return text;
    QString out = text;
    // Has to come before the search for addresses: "<br>" is one of the ends, a bare line feed is
    // not, so an address at the end of a line would otherwise swallow the next line.
    out.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    const QStringList schemes = { QStringLiteral("http://"), QStringLiteral("https://"), QStringLiteral("www.") };
    const QStringList ends = { QStringLiteral(" "), QStringLiteral("<br>"), QStringLiteral("\t") };
    int pos = 0;
    while (pos < out.size()) {
        const int start = indexOfAny(out, pos, schemes, Qt::CaseInsensitive);
        if (start < 0)
            break;
        int end = indexOfAny(out, start, ends, Qt::CaseSensitive);
        if (end < 0)
            end = out.size();
        const QString link = out.mid(start, end - start);
        QString target = link;
        if (!link.contains(QLatin1String("http://")) && !link.contains(QLatin1String("https://")))
            target.prepend(QLatin1String("http://"));
        const QString markup = QLatin1String("<A href=\"") + target + QLatin1String("\"  title=\"") + link
            + QLatin1String("\">") + link + QLatin1String("</A>");
        out.replace(start, link.size(), markup);
        // Continues behind the new markup. It contains the address three times, so continuing
        // inside it would find the same address again and never finish.
        pos = start + markup.size();
    }
    return out;
}

// Walks through the matches, escapes the text between them and rebuilds each accepted anchor from
// its captured target and text, so a stored title is dropped. An anchor with further attributes,
// or with tags in its text, does not match and comes out as visible text.
QString safeTaskDescriptionHtml(const QString& stored)
{
    // Kept as markup: "<br>" and an anchor with a web target whose text has no markup of its own.
    static const QRegularExpression kept(QStringLiteral("<br>|<a\\s+href=\"([^\"<>]*)\"(?:\\s+title=\"[^\"<>]*\")?\\s*>"
                                                        "([^<]*)</a>"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    int pos = 0;
    QRegularExpressionMatchIterator it = kept.globalMatch(stored);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += escaped(stored.mid(pos, m.capturedStart() - pos));
        const QString whole = m.captured(0);
        if (whole.compare(QLatin1String("<br>"), Qt::CaseInsensitive) == 0) {
            out += QLatin1String("<br>");
        } else {
            // The stored target is HTML-escaped text: read it back before judging it.
            QString target = m.captured(1);
            // The ampersand is undone last. Done first, it would turn a doubly escaped quote into
            // a singly escaped one, which the other replacement would then undo as well.
            target.replace(QLatin1String("&quot;"), QLatin1String("\""))
                .replace(QLatin1String("&amp;"), QLatin1String("&"));
            // The target is escaped again on its way out, since it was unescaped for the test. A
            // refused anchor is not dropped but shown whole, as text.
            if (isSafeTarget(target))
                out += QLatin1String("<a href=\"") + escaped(target) + QLatin1String("\">") + escaped(m.captured(2))
                    + QLatin1String("</a>");
            else
                out += escaped(whole);
        }
        pos = m.capturedEnd();
    }
    // The rest behind the last match; with no match pos is still 0 and this is the entire text.
    out += escaped(stored.mid(pos));
    return out;
}

void TaskAudioPlayer::setPackets(const QList<QByteArray>& packets)
{
    m_packets = packets;
    m_index = 0;
    m_counter = 0;
}

// Carries on from m_index at each call and stops at the first packet that is not due, so the
// packets have to be in time order. At 100 ms a packet stamped 140 goes out and one stamped 141
// waits.
QList<QByteArray> TaskAudioPlayer::due(int64_t elapsedMs, bool* finishedFlag)
{
    QList<QByteArray> out;
    if (finishedFlag)
        *finishedFlag = false;
    while (true) {
        if (m_index >= m_packets.size()) {
            if (finishedFlag)
                *finishedFlag = true;
            return out;
        }
        const QByteArray& packet = m_packets.at(m_index);
        ObjMsg msg(reinterpret_cast<const uint8_t*>(packet.constData()), int32_t(packet.size()));
        msg.rewindPayload();
        uint32_t time = 0;
        uint8_t marker = 0;
        msg.readU32(time);
        msg.readU8(marker);
        if (int64_t(time) > elapsedMs + kTaskPlayAheadMs)
            return out;
        uint16_t streamId = 0;
        uint8_t codec = 0;
        uint16_t rawLength = 0;
        // The stream id and the marker bytes are read only to reach the fields behind them; they
        // do not go into the audio message.
        msg.readU16(streamId);
        msg.readU8(codec);
        msg.readU8(marker);
        msg.readU16(rawLength);
        const int length = int16_t(rawLength);
        const uint8_t* frame = nullptr;
        // An unusable frame is stepped over so that playback cannot stick on it, and the call ends
        // there. Packets behind it wait for the next call, and finished stays false until then.
        if (length < 1 || !msg.readView(length, frame)) {
            ++m_index;
            return out;
        }
        ObjMsg audio(OP_AUDIO);
        audio.writeU64(VideoMessageParts::kPlaybackUserId);
        audio.writeU8(codec);
        audio.writeU16(length);
        // Counts messages produced, not packets, so a skipped packet leaves no gap in the numbers.
        audio.writeInt32(m_counter++);
        audio.writeBytes(frame, length);
        audio.writeU16(0);
        out.append(finished(audio));
        ++m_index;
    }
}
