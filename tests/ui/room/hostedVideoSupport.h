/*
 * Builds recording values for tests to feed in, and decodes what a window sent so tests can
 * compare fields instead of bytes. Options made by videoOption go into videoDetails, which derives
 * the count from the list. The three readers work alike: they pick matching messages out of a
 * ContentSent list, copy the payload into a fresh ObjMsg, rewind it and read the fields in wire
 * order. Nothing is shared between calls, and results keep the order of sending.
 */
#pragma once
// Hosted recordings in the tests: details blocks built field by field as the service writes them, and
// the recording-address requests (31333), property changes (31336) and tag lists (content code 2) a
// window sent, read back from its recorded bytes.
#include "base/objMsg.h"
#include "contentTreeSupport.h"
#include "protocol/opcodes.h"
#include "store/hostedVideoItem.h"

#include <QList>
#include <QStringList>

namespace roomtest {

inline HostedVideoOption videoOption(uint8_t kind, uint32_t id, const QString& label, const QString& link = QString())
{
    HostedVideoOption o;
    o.kind = kind;
    o.optionId = id;
    o.label = label;
    // The flag follows from the link, so an option can't claim a link and carry an empty one.
    o.linkIncluded = link.isEmpty() ? 0 : 1;
    o.link = link;
    return o;
}

inline HostedVideoDetails videoDetails(const QList<HostedVideoOption>& options, const QString& description = QString())
{
    HostedVideoDetails d;
    d.recordingId = testsupport::guidOf(0x90);
    d.description = description;
    // 3725 seconds is 1 hour, 2 minutes and 5 seconds, so hours, minutes and seconds all differ
    // from zero.
    d.lengthSeconds = 3725;
    d.mediaType = QStringLiteral("MP4");
    d.width = 1280;
    d.height = 720;
    d.fileSize = 123456789;
    d.ownerName = QStringLiteral("Ann Owner");
    // The count is one byte, so it matches the list for up to 255 options.
    d.optionCount = uint8_t(options.size());
    d.options = options;
    return d;
}

struct RecordingUrlSent {
    Guid itemId;
    Guid recordingId;
    uint8_t kind = 0;
    uint32_t optionId = 0;
};

inline QList<RecordingUrlSent> recordingUrlRequests(const QList<ContentSent>& sent)
{
    QList<RecordingUrlSent> out;
    for (const ContentSent& s : sent) {
        if (s.opcode != OP_GET_RECORDING_URL)
            continue;
        // Opcode 0 is a placeholder: the opcode was checked above, and this message just carries
        // the payload for reading.
        ObjMsg m(0);
        m.writeBytes(s.payload.constData(), s.payload.size());
        m.finalize();
        m.rewindPayload();
        Guid session;
        uint64_t user = 0, room = 0;
        uint16_t zero = 0;
        // Session, user, the 16-bit field and room come before the ids; they are read to move past
        // them, not returned.
        m.readGuid(session);
        m.readU64(user);
        m.readU16(zero);
        m.readU64(room);
        RecordingUrlSent r;
        m.readGuid(r.itemId);
        m.readGuid(r.recordingId);
        // This string is dropped, but it must be read or kind and optionId would come from its
        // bytes.
        m.readString();
        m.readU8(r.kind);
        m.readU32(r.optionId);
        out << r;
    }
    return out;
}

// The key/value pairs of each property change, in order.
inline QList<QStringList> propertyChanges(const QList<ContentSent>& sent)
{
    QList<QStringList> out;
    for (const ContentSent& s : sent) {
        if (s.opcode != OP_MODIFY_CONTENT_ITEM_PROPERTIES)
            continue;
        ObjMsg m(0);
        m.writeBytes(s.payload.constData(), s.payload.size());
        m.finalize();
        m.rewindPayload();
        Guid session, item;
        uint64_t user = 0, room = 0;
        uint16_t zero = 0, count = 0;
        m.readGuid(session);
        m.readU64(user);
        m.readU16(zero);
        m.readU64(room);
        m.readGuid(item);
        m.readU16(count);
        QStringList pairs;
        // Key and value alternate in one flat list, so pair i sits at 2*i and 2*i + 1.
        for (uint16_t i = 0; i < count; ++i) {
            pairs << m.readString();
            pairs << m.readString();
        }
        out << pairs;
    }
    return out;
}

struct TagsSent {
    Guid itemId;
    QStringList names;
    QStringList values;
    QStringList keywords;
};

inline QList<TagsSent> tagListsSent(const QList<ContentSent>& sent)
{
    QList<TagsSent> out;
    for (const ContentSent& s : sent) {
        if (s.opcode != OP_CONTENT || s.code != 2)
            continue;
        ObjMsg m(0);
        m.writeBytes(s.payload.constData(), s.payload.size());
        m.finalize();
        m.rewindPayload();
        uint16_t code = 0, n = 0, k = 0;
        // The payload itself starts with the content code, already matched through s.code, so it
        // is read past to reach the item id.
        m.readU16(code);
        TagsSent t;
        m.readGuid(t.itemId);
        m.readU16(n);
        for (uint16_t i = 0; i < n; ++i) {
            t.names << m.readString();
            t.values << m.readString();
        }
        m.readU16(k);
        for (uint16_t i = 0; i < k; ++i)
            t.keywords << m.readString();
        out << t;
    }
    return out;
}

} // namespace roomtest
