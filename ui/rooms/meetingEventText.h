#pragma once
// The two forms in which a meeting event leaves the events dialog: the iCalendar file (RFC 5545, lines
// never folded, CR LF, UTF-8 with a byte-order mark) and the plain-text details for the clipboard. Both
// are built from plain values so that they can be checked whole. GUI thread only (translations).
#include "protocol/mgrApiTypes.h"

#include <QDateTime>
#include <QString>

struct MeetingEventTextInput {
    const EventRecord* event = nullptr;
    QString roomName;
    // The capacity both forms show: the ordered one, else the room's.
    int capacity = 0;
    QString organizerName;
    QString organizerEmail;
    // The signed-on user's language code ("en" when unset).
    QString language;
    QString productName;
    QString portalBaseUrl;
    QString tableFormat;
    QDateTime stamp;
};

// Languages whose calendar file and default event name keep the English words.
bool usesEnglishEventLabels(const QString& language);
// The role label of a key: presenter for "MEH", participant for "MEP" (case matters), else the stored label.
QString eventKeyRoleLabel(const QString& key, const QString& storedLabel, bool translate);
// The whole calendar file as text, without the byte-order mark (the writer adds it).
QString meetingEventICalendar(const MeetingEventTextInput& in);
// The text of "Copy event details".
QString meetingEventDetails(const MeetingEventTextInput& in);
// The text of an iCalendar TEXT value: backslash, semicolon, comma and line breaks escaped.
QString icalEscapedText(const QString& text);
