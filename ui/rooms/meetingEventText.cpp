/*
 * Turns one event into text in two forms: an iCalendar document and a plain summary for the
 * clipboard. Both builders read a MeetingEventTextInput, so the room name, capacity, organizer and
 * time stamp are the caller's to supply. The calendar builder composes its description as raw text
 * and escapes it once, when the property lines are put together. Its labels are translated or
 * English depending on the user's language, while the summary uses the translations for every
 * language.
 */
#include "ui/rooms/meetingEventText.h"

#include "base/serverTexts.h"
#include "base/vutil.h"
#include "protocol/mgrApiTypes.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The texts are the events dialog's, in its translations (a class, so that lupdate finds them).
struct EventTexts {
    Q_DECLARE_TR_FUNCTIONS(MeetingEventDlg)
};

// Seconds always read 00.
QString icalUtc(const QDateTime& when)
{
    // The quoted T is a literal letter in the format. A local 14:07:42 at UTC+1 gives the time
    // part T130700Z.
    return when.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmm")) + QStringLiteral("00Z");
}

QString attendLink(const QString& key)
{
    return clientUrlArg(QStringLiteral("Attend"), key);
}

// A line break would end the property early.
QString oneLine(const QString& text)
{
    // The pair is replaced first so that it becomes one space; the other order would leave two.
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

// A double quote would end the quoted parameter.
QString organizerCn(const QString& name)
{
    // A colon, semicolon or comma would otherwise be read as the end of the parameter value or a
    // separator, so such a name is quoted: Sales, East becomes "Sales, East". Quotes inside the
    // name are removed before that test.
    QString cn = oneLine(name);
    cn.remove(QLatin1Char('"'));
    if (cn.contains(QLatin1Char(':')) || cn.contains(QLatin1Char(';')) || cn.contains(QLatin1Char(',')))
        cn = QLatin1Char('"') + cn + QLatin1Char('"');
    return cn;
}

} // namespace

// Picks the languages whose calendar labels stay English. Chinese matches by prefix, so regional
// codes count too; the others must match the whole code.
bool usesEnglishEventLabels(const QString& language)
{
    static const QStringList kEnglish { QStringLiteral("ja"), QStringLiteral("ru"), QStringLiteral("el"),
        QStringLiteral("ko"), QStringLiteral("th"), QStringLiteral("vi") };
    return language.startsWith(QLatin1String("zh")) || kEnglish.contains(language);
}

QString eventKeyRoleLabel(const QString& key, const QString& storedLabel, bool translate)
{
    // The prefix test is case-sensitive here, unlike the table's: a key starting with MEH gives
    // Presenter, one starting with "meh" keeps its stored label.
    if (key.startsWith(QLatin1String("MEH")))
        return translate ? EventTexts::tr("Presenter") : QStringLiteral("Presenter");
    if (key.startsWith(QLatin1String("MEP")))
        return translate ? EventTexts::tr("Participant") : QStringLiteral("Participant");
    return storedLabel;
}

// Escapes a text value for iCalendar in one pass, so the backslashes it adds are not escaped
// again. For example, "a;b" followed by a line break and "c" becomes a\;b\nc, with the break
// written as the two characters \n.
QString icalEscapedText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char(';'))
            out += QLatin1String("\\;");
        else if (c == QLatin1Char(','))
            out += QLatin1String("\\,");
        else if (c == QLatin1Char('\r')) {
            out += QLatin1String("\\n");
            // A carriage return followed by a line feed is one break, so the second character is
            // skipped.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else
            out += c;
    }
    return out;
}

QString meetingEventICalendar(const MeetingEventTextInput& in)
{
    // The event pointer is used without a test; the caller must set it.
    const EventRecord& event = *in.event;
    const bool english = usesEnglishEventLabels(in.language);
    const QString eventLabel = english ? QStringLiteral("Event: ") : EventTexts::tr("Event: ");
    // The translated form keeps the name as a placeholder, so a translation can put it anywhere in
    // the phrase.
    const QString roomLabel
        = english ? QStringLiteral("Room: ") + in.roomName : EventTexts::tr("Room: %1.").arg(in.roomName);
    const QString keysLabel = english ? QStringLiteral("Keys: ") : EventTexts::tr("Keys: ");
    const QString linkLabel = english ? QStringLiteral("Link: ") : EventTexts::tr("Link: ");
    const QString capacityLabel = english ? QStringLiteral("Capacity: ") + QString::number(in.capacity)
                                          : EventTexts::tr("Capacity: %1").arg(in.capacity);
    const QString infoLabel
        = english ? QStringLiteral("Additional information:") : EventTexts::tr("Additional information:");
    const QString locationNote
        = english ? QStringLiteral("(see below for details)") : EventTexts::tr("(see below for details)");
    const QString testLine = english ? QStringLiteral("Test your connection and devices in Palvek prior to the event:")
                                     : EventTexts::tr("Test your connection and devices in Palvek prior to the event:");

    QString description
        = eventLabel + event.title + QStringLiteral(".   ") + roomLabel + QStringLiteral("   ") + keysLabel;
    for (int i = 0; i < event.properties.size(); ++i) {
        const QString& key = event.properties.at(i).first;
        // In the English case the role is worked out from the key's prefix; otherwise the label
        // stored with the event is used as it is.
        const QString role
            = english ? eventKeyRoleLabel(key, event.properties.at(i).second, false) : event.properties.at(i).second;
        if (i > 0)
            description += QStringLiteral("    ");
        // Each key appears twice, once as text and once in its link: role Presenter and key MEH12
        // give "Presenter: MEH12", then "Presenter Link: " and the attend address.
        description += role + QStringLiteral(": ") + key + QLatin1Char(' ') + QStringLiteral("    ") + role
            + QLatin1Char(' ') + linkLabel + attendLink(key);
    }
    description += QStringLiteral(". ");
    if (!event.text.isEmpty())
        description += QStringLiteral("   ") + infoLabel + QLatin1Char(' ') + event.text;
    // A capacity of zero or less is left out here, while the plain summary prints it in any case.
    if (in.capacity > 0)
        description += QStringLiteral("   ") + capacityLabel;
    // Relies on the base address ending in a slash, which textInput in the dialog ensures.
    description += QStringLiteral("   ") + testLine + QLatin1Char(' ') + in.portalBaseUrl
        + QStringLiteral("Attend/TestYourSetup");

    // Title and description are escaped only here, so the pieces above must stay raw or they would
    // be escaped twice. The UID is the event id, so a second export of the same event carries the
    // same identity.
    const QStringList lines { QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("VERSION:2.0"),
        QStringLiteral("PRODID:-//Ostrel//NONSGML Palvek//EN"), QStringLiteral("BEGIN:VEVENT"),
        QStringLiteral("UID:") + QString::number(event.eventId),
        QStringLiteral("LOCATION:") + icalEscapedText(in.productName + QLatin1Char(' ') + locationNote),
        QStringLiteral("DTSTAMP:") + icalUtc(in.stamp),
        QStringLiteral("ORGANIZER;CN=") + organizerCn(in.organizerName) + QStringLiteral(":MAILTO:")
            + oneLine(in.organizerEmail),
        QStringLiteral("DTSTART:") + icalUtc(fileTimeToDateTime(event.start)),
        QStringLiteral("DTEND:") + icalUtc(fileTimeToDateTime(event.end)),
        QStringLiteral("SUMMARY:") + icalEscapedText(event.title),
        QStringLiteral("DESCRIPTION:") + icalEscapedText(description), QStringLiteral("END:VEVENT"),
        QStringLiteral("END:VCALENDAR") };
    // iCalendar lines end with CR LF, the last one included, so one more is added after the join.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString meetingEventDetails(const MeetingEventTextInput& in)
{
    const EventRecord& event = *in.event;
    const QString lf = QStringLiteral("\n");
    QString out = EventTexts::tr("Palvek Event:") + QLatin1Char(' ') + event.title + lf;
    out += EventTexts::tr("Room: %1").arg(in.roomName) + lf;
    // Both times are local and carry the date even for an event today, unlike the table, which
    // shortens those.
    out += EventTexts::tr("Start:") + QLatin1Char(' ')
        + fileTimeToDateTime(event.start).toLocalTime().toString(in.tableFormat) + QStringLiteral(", ")
        + EventTexts::tr("End:") + QLatin1Char(' ')
        + fileTimeToDateTime(event.end).toLocalTime().toString(in.tableFormat) + lf;
    out += EventTexts::tr("Keys: ") + lf;
    QStringList keys;
    // An entry takes two lines, the key and its link. The join puts breaks only between entries,
    // so whatever follows must begin with its own line break.
    for (const auto& pair : event.properties) {
        const QString role = eventKeyRoleLabel(pair.first, pair.second, true);
        keys << QStringLiteral("   ") + role + QStringLiteral(": ") + pair.first + lf + QStringLiteral("   ") + role
                + QLatin1Char(' ') + EventTexts::tr("Link: ") + attendLink(pair.first);
    }
    out += keys.join(lf);
    if (!event.text.isEmpty())
        out += lf + EventTexts::tr("Additional information:") + QLatin1Char(' ') + event.text;
    out += lf + EventTexts::tr("Capacity: %1").arg(in.capacity);
    return out;
}
