// Seeds of the application shell's fuzz targets (see tests/support/fuzzSeeds.h): the command line,
// the stored update notices, the translation replies and the invitations, for the main window of user
// 1000 that the targets make (fuzz/shellInput.h), with room 9 and presenter 2000.
#include "fuzz/fuzzInput.h"
#include "fuzz/roomInput.h"
#include "protocol/opcodes.h"
#include "support/fuzzSeeds.h"
#include "support/recordingRoomApi.h"
#include "ui/chat/speechTransMgr.h"

#include <QByteArrayList>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using fuzzroom::kLocalUser;
using fuzzroom::kPresenterUser;
using fuzzroom::kRoomId;

// Written as the 64-bit value that follows the key in the provider message below.
constexpr uint64_t kFileTime2030 = 142000000000000000ULL;

// One zero byte goes between neighbours and none after the last, so three arguments give two
// separators, and an argument may hold spaces. The separator is passed as a char: as a string
// literal it would count as empty and the arguments would run together.
QByteArray arguments(const QByteArrayList& args)
{
    return args.join('\0');
}

// An update notice file as the client stores one (QClientManager::saveUpgradeNotice).
QByteArray noticeFile(uint32_t id, const QString& name, const QString& description, quint64 timestamp, bool seen)
{
    // The directory and the file in it are removed on return, after the bytes have been read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("upg.ini"));
    {
        // The inner scope ends the QSettings object before the file is read. Its destructor writes
        // out what is still pending; without that the read below could find no file or an
        // incomplete one.
        QSettings file(path, QSettings::IniFormat);
        // Keys set without a group land in the [General] section, the form that the handwritten
        // notice among the seeds imitates.
        file.setValue(QStringLiteral("upgradeId"), id);
        file.setValue(QStringLiteral("upgradeName"), name);
        file.setValue(QStringLiteral("upgradeDesc"), description);
        file.setValue(QStringLiteral("timestamp"), timestamp);
        file.setValue(QStringLiteral("acc"), seen);
    }
    QFile f(path);
    // An ASSERT needs a function returning void, so a failed open is only recorded here and the
    // function returns an empty array.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The opcode comes first as a 16-bit value, then the payload, which callers build with a
// PayloadWriter of their own.
QByteArray message(uint16_t opcode, const QByteArray& payload)
{
    return PayloadWriter().u16(opcode).bytes(payload);
}

// A speech thread's answer record of the translation target: bit 0 success, bits 1 and 2 the
// provider, bits 3 to 5 the operation; then the reply or the failure text.
QByteArray speechAnswer(bool succeeded, int provider, int operation, const QByteArray& text)
{
    // For example, success with provider 2 and operation 1 gives 1 | 4 | 8 = 13. The provider must
    // stay within 0 to 3, or it spills into the operation's bits, and the operation within 0 to 7.
    // The largest first byte is then 1 | 6 | 56 = 63.
    return QByteArray(1, char((succeeded ? 1 : 0) | (provider << 1) | (operation << 3))) + text;
}

// The leading 0x80 has the top bit set, which speechAnswer() leaves clear for values in range, so
// the first byte tells the two kinds of record apart.
QByteArray managerRecord(const QByteArray& msg)
{
    return QByteArray(1, char(0x80)) + msg;
}

// Each list begins with the program, as argv does. The last seed ends in an option with no value
// after it, and spells another with a capital letter, so the parser meets both the end of the list
// and a change of case.
FuzzSeedList commandLineSeeds()
{
    return {
        { "key-logon",
            arguments({ "/opt/palvek/bin/palvek", "-key", "KEY-0123456789", "-name", "Ann Example", "-lang", "de" }) },
        { "auth-key-minimized",
            arguments({ "/opt/palvek/bin/palvek", "-useAuthClientKey", "AUTH-9876543210", "-minimized" }) },
        { "recording-bot",
            arguments({ "palvek", "-recordingbot", "1", "-recordingBotKey", "BOTKEY-55555555",
                "-recordingBotFileFullPath", "/tmp/rec.webm", "-recordingBotLayout", "grid" }) },
        { "relaunch-and-trailing-option", arguments({ "palvek", "-relaunch", "-Minimized", "-language" }) },
    };
}

// Each seed packs whole notice files into records. The first pairs an unseen notice with a seen
// one, the second puts tags and an entity into the name and description, and the third gives ids 8
// and 9 the same version, then adds a notice that has a name but no id.
FuzzSeedList upgradeNoticeSeeds()
{
    return {
        { "two-notices",
            fuzzinput::recordsOf({ noticeFile(5, QStringLiteral("12.14.0.1"), QStringLiteral("Faster rooms"),
                                       132000000000000000ULL, false),
                noticeFile(
                    6, QStringLiteral("12.14.0.2"), QStringLiteral("Seen already"), 132000000000000001ULL, true) }) },
        { "marked-up-description",
            fuzzinput::recordsOf({ noticeFile(7, QStringLiteral("<b>12.15</b>"),
                QStringLiteral("<a href=\"https://example.test/notes\">notes</a> &amp; <i>more</i>"),
                132000000000000002ULL, false) }) },
        { "same-version-twice",
            fuzzinput::recordsOf({ noticeFile(8, QStringLiteral("12.16.0.0"), QStringLiteral("first"), 1, false),
                noticeFile(9, QStringLiteral("12.16.0.0"), QStringLiteral("second"), 2, false),
                QByteArray("[General]\nupgradeName=no id\n") }) },
    };
}

FuzzSeedList translationSeeds()
{
    // The translated text itself carries tags and an entity, so the seed reaches the handling of
    // markup inside a reply as well as the JSON around it.
    const QByteArray google = R"({"data":{"translations":[{"translatedText":"Hallo <b>Welt</b> &amp; mehr"}]}})";
    const QByteArray microsoft = R"([{"translations":[{"text":"Hola mundo","to":"es"}]}])";
    // The second language has no name here, and in the Microsoft list below "es" is an empty
    // object, so both parsers meet an entry with a missing field.
    const QByteArray googleLanguages
        = R"({"data":{"languages":[{"language":"de","name":"German"},{"language":"fr"}]}})";
    const QByteArray microsoftLanguages = R"({"dictionary":{"de":{"nativeName":"Deutsch"},"es":{}}})";
    // In the language list the count of 2 must match the groups of three strings after it: de,
    // German and an empty string, then pt, Portuguese, Brazil. The translations include a reply
    // marked as successful that is not JSON, and a manager server answer in Google's shape. The
    // failures carry plain text with the success bit clear, and two error messages from the
    // manager, the second with empty strings and a zero before its text.
    return {
        { "provider-and-languages",
            fuzzinput::recordsOf({ managerRecord(message(OP_TEXT_TRANSLATION_PROVIDER,
                                       PayloadWriter()
                                           .u64(kLocalUser)
                                           .u16(0)
                                           .u64(kRoomId)
                                           .u8(ProviderGoogle)
                                           .str("key-1")
                                           .u64(kFileTime2030)
                                           .u8(1))),
                managerRecord(message(OP_GET_TEXT_TRANS_LANGS_RESP,
                    PayloadWriter()
                        .u64(kLocalUser)
                        .u16(0)
                        .u16(2)
                        .str("de")
                        .str("German")
                        .str("")
                        .str("pt")
                        .str("Portuguese")
                        .str("Brazil"))),
                speechAnswer(true, ProviderGoogle, SpeechOpTranslateLanguages, googleLanguages),
                speechAnswer(true, ProviderMicrosoft, SpeechOpTranslateLanguages, microsoftLanguages) }) },
        { "translations",
            fuzzinput::recordsOf({ speechAnswer(true, ProviderGoogle, SpeechOpTranslate, google),
                speechAnswer(true, ProviderMicrosoft, SpeechOpTranslate, microsoft),
                speechAnswer(true, ProviderManagerServer, SpeechOpTranslate, google),
                speechAnswer(true, ProviderGoogle, SpeechOpTranslate, "not json") }) },
        { "failures",
            fuzzinput::recordsOf({ speechAnswer(false, ProviderMicrosoft, SpeechOpTranslate, "quota exceeded"),
                speechAnswer(false, ProviderGoogle, SpeechOpTranslateLanguages, "timeout"),
                managerRecord(message(OP_TRANSLATION_ERROR,
                    PayloadWriter()
                        .u64(kLocalUser)
                        .u16(0)
                        .u64(kRoomId)
                        .str("a")
                        .str("b")
                        .str("c")
                        .u16(3)
                        .str("quota"))),
                managerRecord(message(OP_TRANSLATION_ERROR,
                    PayloadWriter()
                        .u64(kLocalUser)
                        .u16(0)
                        .u64(kRoomId)
                        .str("")
                        .str("")
                        .str("")
                        .u16(0)
                        .str("Bonjour"))) }) },
    };
}

// The sending user is kPresenterUser whatever name is passed, so the invitations from "Other" and
// "Caller" differ from the presenter's in name, room or kind but not in user id.
QByteArray invitation(uint64_t room, uint8_t kind, bool ask, const char* inviter)
{
    return message(OP_RECEIVE_ROOM_INVITE,
        PayloadWriter()
            .u64(kLocalUser)
            .u16(0)
            .u64(room)
            .u64(kPresenterUser)
            .u8(kind)
            .u8(ask ? 1 : 0)
            .str(inviter)
            .str("Please join"));
}

FuzzSeedList invitationSeeds()
{
    // Refusal and withdrawal share their leading fields, a default Guid, the room, a zero and the
    // two users; the refusal alone adds a text.
    const QByteArray refusal = message(OP_DECLINE_DRAG_INTO_ROOM,
        PayloadWriter().guid(Guid()).u64(kRoomId).u16(0).u64(kLocalUser).u64(kPresenterUser).str("Busy right now"));
    const QByteArray withdrawal = message(
        OP_CANCEL_DRAG_INTO_ROOM, PayloadWriter().guid(Guid()).u64(kRoomId).u16(0).u64(kLocalUser).u64(kPresenterUser));
    // One byte stands ahead of the records in each seed: 1 in the accepting ones, 0 in the one
    // that declines. In the third seed the order matters: the invitation does not ask, and the
    // refusal and withdrawal that follow name the same room.
    return {
        { "accept-asking", QByteArray(1, '\1') + fuzzinput::recordsOf({ invitation(kRoomId, 0, true, "Presenter") }) },
        { "decline-two",
            QByteArray(1, '\0')
                + fuzzinput::recordsOf(
                    { invitation(kRoomId, 0, true, "Presenter"), invitation(10, 0, true, "Other") }) },
        { "open-at-once-then-withdrawn",
            QByteArray(1, '\1')
                + fuzzinput::recordsOf({ invitation(kRoomId, 0, false, "Presenter"), refusal, withdrawal }) },
        { "private-call", QByteArray(1, '\1') + fuzzinput::recordsOf({ invitation(11, 77, true, "Caller") }) },
    };
}

// Each list has a test of its own, so a set that no longer matches is reported apart from the
// others.
TEST(ShellFuzzSeeds, CommandLinesAreCurrent)
{
    checkFuzzSeeds(QStringLiteral("commandLine"), commandLineSeeds());
}

TEST(ShellFuzzSeeds, UpgradeNoticesAreCurrent)
{
    checkFuzzSeeds(QStringLiteral("upgradeNotices"), upgradeNoticeSeeds());
}

TEST(ShellFuzzSeeds, TranslationRepliesAreCurrent)
{
    checkFuzzSeeds(QStringLiteral("translation"), translationSeeds());
}

TEST(ShellFuzzSeeds, InvitationsAreCurrent)
{
    checkFuzzSeeds(QStringLiteral("invitations"), invitationSeeds());
}

} // namespace
