#pragma once
// Reading back the timer requests a room window sent (start 31150, stop 31151, settings 31152), and the
// colours and texts a timer view shows.
#include "base/objMsg.h"
#include "contentTreeSupport.h"
#include "protocol/opcodes.h"
#include "ui/content/timerView.h"

#include <QLabel>
#include <QList>
#include <QString>

namespace roomtest {

struct TimerSent {
    uint16_t opcode = 0;
    Guid itemId;
    QString name;
    QString message;
    uint32_t duration = 0;
    bool countUp = false;
    int displayArea = -1;
    int closing = -1;
};

// The fields after the session header (session GUID, user id, u16 0).
inline TimerSent decodeTimerRequest(uint16_t opcode, const QByteArray& payload)
{
    ObjMsg m(0);
    m.writeBytes(payload.constData(), payload.size());
    m.finalize();
    m.rewindPayload();
    Guid session;
    uint64_t user = 0;
    uint16_t zero = 0;
    m.readGuid(session);
    m.readU64(user);
    m.readU16(zero);
    TimerSent t;
    t.opcode = opcode;
    m.readGuid(t.itemId);
    if (opcode == OP_TIMER_STOP) {
        uint8_t closing = 0;
        m.readU8(closing);
        t.closing = closing;
        return t;
    }
    t.name = m.readString();
    t.message = m.readString();
    m.readU32(t.duration);
    uint8_t up = 0, area = 0;
    m.readU8(up);
    m.readU8(area);
    t.countUp = up != 0;
    t.displayArea = area;
    return t;
}

inline QList<TimerSent> timerRequests(const QList<ContentSent>& sent)
{
    QList<TimerSent> out;
    for (const ContentSent& s : sent)
        if (s.opcode == OP_TIMER_START || s.opcode == OP_TIMER_STOP || s.opcode == OP_TIMER_DATA)
            out << decodeTimerRequest(s.opcode, s.payload);
    return out;
}

inline QList<uint16_t> opcodesOf(const QList<TimerSent>& sent)
{
    QList<uint16_t> out;
    for (const TimerSent& t : sent)
        out << t.opcode;
    return out;
}

// What a view shows: time, unit and the colour of each of the three labels.
struct TimerLook {
    QString time;
    QString unit;
    QString timeStyle;
    QString unitStyle;
    QString messageStyle;
};

inline TimerLook lookOf(const TimerView* view)
{
    return { view->timeLabel()->text(), view->unitLabel()->text(), view->timeLabel()->styleSheet(),
        view->unitLabel()->styleSheet(), view->messageLabel()->styleSheet() };
}

} // namespace roomtest
