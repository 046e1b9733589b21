// The calendar file and the details text of a meeting event, compared whole, in a zone two hours ahead of
// UTC: escaping, the organiser line, events without keys or information, and the English labels of the
// languages that keep them.
#include "base/globals.h"
#include "base/serverTexts.h"
#include "base/vutil.h"
#include "protocol/mgrApiTypes.h"
#include "ui/rooms/meetingEventText.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>
#include <time.h>

namespace {

// A German of a few words: enough to tell translated labels from English ones.
class GermanLabels : public QTranslator {
public:
    // The base class reports empty while no catalogue is loaded. The texts here live in code, so
    // without this installTranslator would treat the object as having nothing to offer.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // A null string means "no translation here": Qt then asks the next installed translator
        // and at last falls back to the source text.
        if (QLatin1String(context) != QLatin1String("MeetingEventDlg"))
            return QString();
        const QString s = QString::fromUtf8(source);
        // Sources match as whole strings, trailing space and period included, so "Event:" without
        // its space would stay English.
        if (s == QLatin1String("Event: "))
            return QStringLiteral("Termin: ");
        if (s == QLatin1String("Room: %1."))
            return QStringLiteral("Raum: %1.");
        if (s == QLatin1String("Keys: "))
            return QStringLiteral("Schlüssel: ");
        if (s == QLatin1String("Presenter"))
            return QStringLiteral("Moderator");
        return QString();
    }
};

// Tests change event and in freely, as gtest builds a new fixture for each one. The time zone,
// base URL and installed translator belong to the whole process, so TearDown has to put them back.
class MeetingEventTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Null if TZ is unset, which TearDown tells apart from a TZ set to an empty value.
        savedTz = qgetenv("TZ");
        // POSIX counts offsets westward, so -2 means two hours ahead of UTC. No daylight saving
        // name follows, so the offset holds all year.
        qputenv("TZ", "PVK-2");
        // The C library rereads TZ here; it must happen before the Qt::LocalTime dates below are
        // converted.
        tzset();
        savedBase = gBaseUrl;
        gBaseUrl = QStringLiteral("https://portal.example.test/");
        initDefaultClientUrls(0);
        // Shows that the links now start at the test's base URL. If it fails, gtest skips the test
        // body but still runs TearDown.
        ASSERT_EQ(clientUrlArg(QStringLiteral("Attend"), QStringLiteral("K")),
            QStringLiteral("https://portal.example.test/attend/K"));

        event.roomId = 7100;
        event.eventId = 8001;
        // The comma here and the semicolon in the text must be escaped in the calendar file and
        // stay plain in the details text.
        event.title = QStringLiteral("Q3, kickoff");
        event.text = QStringLiteral("Dial 555; PIN 12");
        event.flags = 40;
        // 14:30 local time is 12:30 UTC: the calendar file shows 123000Z, the details text 02:30
        // pm.
        event.start = dateTimeToFileTime(QDateTime(QDate(2026, 12, 15), QTime(14, 30), Qt::LocalTime));
        event.end = dateTimeToFileTime(QDateTime(QDate(2026, 12, 15), QTime(15, 30), Qt::LocalTime));
        // Each pair is the key, which also ends its link, and then its stored label.
        event.properties = { { QStringLiteral("MEH8001"), QStringLiteral("Host") },
            { QStringLiteral("MEP8001"), QStringLiteral("Guest") } };
        // A pointer, not a copy: later changes a test makes to event show in the next call, and
        // event has to outlive the use of in.
        in.event = &event;
        in.roomName = QStringLiteral("Town Hall");
        in.capacity = 40;
        in.organizerName = QStringLiteral("Lee, Pat");
        in.organizerEmail = QStringLiteral("lee@example.test");
        in.language = QStringLiteral("en");
        in.productName = QStringLiteral("Ostrel Palvek");
        in.portalBaseUrl = QStringLiteral("https://portal.example.test/");
        in.tableFormat = QStringLiteral("MM/dd/yy hh:mm ap");
        // The 42 seconds are there to be dropped: DTSTAMP is expected as 091500Z.
        in.stamp = QDateTime(QDate(2026, 12, 14), QTime(9, 15, 42), Qt::UTC);
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&german);
        if (savedTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", savedTz);
        tzset();
        gBaseUrl = savedBase;
        // Comes after gBaseUrl is restored, so that the default links are built from the old base
        // again.
        initDefaultClientUrls(0);
    }
    // Returns the description still escaped, without its 12-character prefix, or a null string if
    // there is none. It takes a single line, so the description must not be folded.
    QString description(const QString& file) const
    {
        for (const QString& line : file.split(QStringLiteral("\r\n")))
            if (line.startsWith(QLatin1String("DESCRIPTION:")))
                return line.mid(12);
        return QString();
    }

    QByteArray savedTz;
    QString savedBase;
    EventRecord event;
    MeetingEventTextInput in;
    GermanLabels german;
};

TEST_F(MeetingEventTextTest, TheCalendarFileHasItsLinesInOrderWithUtcTimesAndEscapedTexts)
{
    // Each doubled backslash is one backslash in the file.
    const QString expected = QStringLiteral(
        "BEGIN:VCALENDAR\r\n"
        "VERSION:2.0\r\n"
        "PRODID:-//Ostrel//NONSGML Palvek//EN\r\n"
        "BEGIN:VEVENT\r\n"
        "UID:8001\r\n"
        "LOCATION:Ostrel Palvek (see below for details)\r\n"
        "DTSTAMP:20261214T091500Z\r\n"
        "ORGANIZER;CN=\"Lee, Pat\":MAILTO:lee@example.test\r\n"
        "DTSTART:20261215T123000Z\r\n"
        "DTEND:20261215T133000Z\r\n"
        "SUMMARY:Q3\\, kickoff\r\n"
        "DESCRIPTION:Event: Q3\\, kickoff.   Room: Town Hall.   Keys: Host: MEH8001     Host Link: "
        "https://portal.example.test/attend/MEH8001    Guest: MEP8001     Guest Link: "
        "https://portal.example.test/attend/MEP8001.    Additional information: Dial 555\\; PIN 12   Capacity: 40   "
        "Test your connection and devices in Palvek prior to the event: "
        "https://portal.example.test/Attend/TestYourSetup\r\n"
        "END:VEVENT\r\n"
        "END:VCALENDAR\r\n");
    EXPECT_EQ(meetingEventICalendar(in), expected);
}

TEST_F(MeetingEventTextTest, AnEventWithoutKeysOrInformationLeavesThoseParts)
{
    event.properties.clear();
    event.text.clear();
    // The "Keys: ." label stays with nothing in it, while the additional information goes together
    // with its label.
    EXPECT_EQ(description(meetingEventICalendar(in)),
        QStringLiteral("Event: Q3\\, kickoff.   Room: Town Hall.   Keys: .    Capacity: 40   Test your connection "
                       "and devices in Palvek prior to the event: https://portal.example.test/Attend/TestYourSetup"));
}

TEST_F(MeetingEventTextTest, TheOrganizerLineCannotBeBrokenOrUnquoted)
{
    // A comma, semicolon or colon puts the name in quotes, and quotes inside the name are dropped.
    // A line break becomes one space, CR LF included, so neither field can start a line of its
    // own.
    const struct {
        const char* name;
        const char* email;
        const char* line;
    } cases[] = {
        { "Pat Lee", "lee@example.test", "ORGANIZER;CN=Pat Lee:MAILTO:lee@example.test" },
        { "Lee; Pat", "lee@example.test", "ORGANIZER;CN=\"Lee; Pat\":MAILTO:lee@example.test" },
        { "Dr: Lee", "lee@example.test", "ORGANIZER;CN=\"Dr: Lee\":MAILTO:lee@example.test" },
        { "Pat\nLee", "lee@example.test", "ORGANIZER;CN=Pat Lee:MAILTO:lee@example.test" },
        { "Pat \"PL\", Lee", "lee@example.test\r\nX-EVIL:1",
            "ORGANIZER;CN=\"Pat PL, Lee\":MAILTO:lee@example.test X-EVIL:1" },
    };
    for (const auto& c : cases) {
        in.organizerName = QString::fromUtf8(c.name);
        in.organizerEmail = QString::fromUtf8(c.email);
        const QStringList lines = meetingEventICalendar(in).split(QStringLiteral("\r\n"));
        // Fourteen lines, each ended by CR LF, plus the empty string after the last. An extra line
        // would make 16 and shift the organiser from index 7.
        ASSERT_EQ(lines.size(), 15) << c.name;
        EXPECT_EQ(lines.at(7), QString::fromUtf8(c.line)) << c.name;
        // The split has used up the CR LF pairs, so this finds a line feed left on its own.
        EXPECT_FALSE(lines.join(QString()).contains(QLatin1Char('\n'))) << c.name;
    }
}

TEST_F(MeetingEventTextTest, LanguagesThatKeepEnglishLabelsIgnoreTheTranslation)
{
    QCoreApplication::installTranslator(&german);
    in.language = QStringLiteral("ru");
    const QString english = description(meetingEventICalendar(in));
    // Beside the English labels, this form has no period after the room and says Presenter where
    // the stored label is Host.
    EXPECT_TRUE(english.startsWith(QStringLiteral("Event: Q3\\, kickoff.   Room: Town Hall   Keys: Presenter: MEH8001 "
                                                  "    Presenter Link: ")))
        << english.toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("    Participant: MEP8001     Participant Link: ")));

    // The translator stays installed, so the language field alone makes the difference.
    in.language = QStringLiteral("de");
    const QString translated = description(meetingEventICalendar(in));
    EXPECT_TRUE(translated.startsWith(QStringLiteral("Termin: Q3\\, kickoff.   Raum: Town Hall.   Schlüssel: Host: "
                                                     "MEH8001     Host Link: ")))
        << translated.toStdString();

    // zh variants keep English; other languages do not.
    EXPECT_TRUE(usesEnglishEventLabels(QStringLiteral("zh_TW")));
    EXPECT_TRUE(usesEnglishEventLabels(QStringLiteral("ja")));
    // "ja" counts only as the bare code, unlike zh, where a variant is accepted too.
    EXPECT_FALSE(usesEnglishEventLabels(QStringLiteral("ja_JP")));
    EXPECT_FALSE(usesEnglishEventLabels(QStringLiteral("en")));
}

TEST_F(MeetingEventTextTest, TheDetailsTextIsComparedWhole)
{
    // Lines end in a plain line feed, with none after the last, and times are local. MEH8001 is
    // called Presenter although its stored label is Host.
    EXPECT_EQ(meetingEventDetails(in),
        QStringLiteral("Palvek Event: Q3, kickoff\n"
                       "Room: Town Hall\n"
                       "Start: 12/15/26 02:30 pm, End: 12/15/26 03:30 pm\n"
                       "Keys: \n"
                       "   Presenter: MEH8001\n"
                       "   Presenter Link: https://portal.example.test/attend/MEH8001\n"
                       "   Participant: MEP8001\n"
                       "   Participant Link: https://portal.example.test/attend/MEP8001\n"
                       "Additional information: Dial 555; PIN 12\n"
                       "Capacity: 40"));

    // The details text is translated in every language, and other keys keep their stored label.
    QCoreApplication::installTranslator(&german);
    in.language = QStringLiteral("ru");
    // The lower-case meh1 is not taken for a presenter key, so it keeps Co-host.
    event.properties = { { QStringLiteral("meh1"), QStringLiteral("Co-host") } };
    event.text.clear();
    in.capacity = 25;
    // Without "ap", hh counts 24 hours: 14:30 instead of 02:30 pm.
    in.tableFormat = QStringLiteral("dd/MM/yy hh:mm");
    EXPECT_EQ(meetingEventDetails(in),
        QStringLiteral("Palvek Event: Q3, kickoff\n"
                       "Room: Town Hall\n"
                       "Start: 15/12/26 14:30, End: 15/12/26 15:30\n"
                       "Schlüssel: \n"
                       "   Co-host: meh1\n"
                       "   Co-host Link: https://portal.example.test/attend/meh1\n"
                       "Capacity: 25"))
        << meetingEventDetails(in).toStdString();
    // With no stored label, the MEH key still gets the presenter label, here in its translation.
    event.properties = { { QStringLiteral("MEH2"), QString() } };
    EXPECT_TRUE(meetingEventDetails(in).contains(QStringLiteral("   Moderator: MEH2\n")));

    // The heading stays without keys, followed by an empty line; event.text is still empty from
    // above, so the capacity comes next.
    event.properties.clear();
    EXPECT_TRUE(meetingEventDetails(in).endsWith(QStringLiteral("Schlüssel: \n\nCapacity: 25")));
}

} // namespace
