// Room keys by mail (the room's keys on a bare bridge), the invitation wait dialog, the General
// settings link and breakout reconnects.
#include "base/serverTexts.h"
#include "base/userPrefs.h"
#include "protocol/opcodes.h"
#include "qClientRoomTestSupport.h"
#include "twoClient/twoClientFixture.h"
#include "ui/invite/dragInviteWaitDialog.h"
#include "ui/room/roomKeys.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// Most tests here drive a room without servers and read the outcome from recorders: mail links
// land in this catcher through Qt's mailto handler, manager requests in the model's opcode list,
// and settings requests in the host. The key tests share one order of calls: createRoomKeys sets
// the marks, and the next emailRoomKey uses them up and opens one mail. The last test runs rooms
// against loopback servers instead, so that breakout reconnects can be counted where they arrive.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    // Qt keeps one handler per scheme for the whole process and calls the slot by its name, so
    // openUrl must stay an invokable slot with a single QUrl argument. While the handler is set, a
    // mailto link starts no mail program.
    MailCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "openUrl"); }
    // The registration is process-wide, so it is taken back before the object it points to goes.
    ~MailCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
    QList<QUrl> opened;

public slots:
    void openUrl(const QUrl& url) { opened << url; }
};

class RoomInviteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initDefaultClientUrls(MgrApi::kDefaultClientType);
        room = std::make_unique<TestRoom>(&host, &model);
        room->setRoomId(6001);
        // The &, ?, = and # all have a meaning in a URL, so a name put into the mail without
        // encoding would show up as a broken link.
        room->setRoomName(QStringLiteral("Q&A? Sales = #1"));
        keys = std::make_unique<RoomKeys>(*room);
    }
    // The room holds pointers to the host and the model, and the keys hold a reference to the
    // room. Members go in reverse order, so keep these declared first and the keys after the room.
    RecordingRoomHost host;
    RecordingModel model;
    std::unique_ptr<TestRoom> room;
    // The room's keys without a window: the mail needs none.
    std::unique_ptr<RoomKeys> keys;
    MailCatcher mail;
};

// The server's address for a key, for one test: other tests change the defaults it would fall back to.
class PinnedAddress {
public:
    // The old state is read in the initializers, before the body overwrites the entry. m_had is
    // needed because value() gives an empty string both for a missing key and for one stored
    // empty.
    PinnedAddress(const QString& key, const QString& value)
        : m_key(key)
        , m_had(g_serverClientUrls.contains(key))
        , m_old(g_serverClientUrls.value(key))
    {
        g_serverClientUrls.insert(key, value);
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT. A
    // key that was not there before is removed, not left behind with an empty value.
    ~PinnedAddress()
    {
        if (m_had)
            g_serverClientUrls.insert(m_key, m_old);
        else
            g_serverClientUrls.remove(m_key);
    }

private:
    QString m_key;
    bool m_had;
    QString m_old;
};

// The key is valid for two more days, so the missing request alone keeps the mail from opening.
TEST_F(RoomInviteTest, AKeyNobodyAskedForOpensNoMail)
{
    keys->emailRoomKey(QStringLiteral("K-123"), QDateTime::currentDateTime().addDays(2));
    EXPECT_TRUE(mail.opened.isEmpty());
    EXPECT_TRUE(model.sentOpcodes.isEmpty());
}

TEST_F(RoomInviteTest, AskingForKeysSetsBothMarksAndTheMailClearsThem)
{
    const PinnedAddress attend(QStringLiteral("Attend"), QStringLiteral("https://portal.example/attend/{0}"));
    keys->createRoomKeys();
    EXPECT_TRUE(keys->presentationKeysRequested());
    EXPECT_TRUE(keys->keyEmailPending());
    EXPECT_EQ(model.sentOpcodes, QList<uint16_t> { OP_CREATE_ROOM_KEYS_V2 });

    // A minute past its expiry the key is still mailed and still clears both marks; the expiry
    // decides only about the note.
    keys->emailRoomKey(QStringLiteral("K-123"), QDateTime::currentDateTime().addSecs(-60));
    EXPECT_FALSE(keys->presentationKeysRequested());
    EXPECT_FALSE(keys->keyEmailPending());
    ASSERT_EQ(mail.opened.size(), 1);
    // Fully encoded, so the checks below see the percent escapes themselves; the default form of
    // toString would decode some of them.
    const QString text = mail.opened.first().toString(QUrl::FullyEncoded);
    // The room name's reserved characters arrive encoded, so the body is not cut at them.
    EXPECT_TRUE(text.contains(QStringLiteral("Room%3A%20Q%26A%3F%20Sales%20%3D%20%231%0A"))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("mailto:?subject="))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("%20Access%20Information%20&body="))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Please%20meet%20me%20online%20by%20clicking%20the%20link%20below.")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("Attend%20link%3A%20https%3A%2F%2Fportal.example%2Fattend%2FK-123%20%0A%20%0A")))
        << text.toStdString();
    // The key had expired: no note.
    EXPECT_FALSE(text.contains(QStringLiteral("Note"))) << text.toStdString();
    // Decoding once must give back the plain name. Text that had been encoded twice would still
    // show escapes such as %26 here.
    const QString body = QUrl::fromPercentEncoding(mail.opened.first().query(QUrl::FullyEncoded).toUtf8());
    EXPECT_TRUE(body.contains(QStringLiteral("Room: Q&A? Sales = #1\n"))) << body.toStdString();

    // The mark is gone: a second key opens nothing.
    keys->emailRoomKey(QStringLiteral("K-124"), QDateTime());
    // The count is still that of the first mail, as the catcher's list is not cleared in between.
    EXPECT_EQ(mail.opened.size(), 1);
}

TEST_F(RoomInviteTest, TheServersAttendAddressStaysInsideTheBody)
{
    // A server's address that would end the body and add a recipient and a field, were it not encoded.
    const PinnedAddress attend(
        QStringLiteral("Attend"), QStringLiteral("https://portal.example/a/{0}&to=eve@evil.example&cc=x#y"));
    keys->createRoomKeys();
    keys->emailRoomKey(QStringLiteral("K-7"), QDateTime());
    ASSERT_EQ(mail.opened.size(), 1);
    const QUrl link = mail.opened.first();
    // In a mailto link the path is the recipient. It stays empty, so the user picks one.
    EXPECT_EQ(link.path(), QString());
    // An unencoded # would start the fragment and cut the body before the y.
    EXPECT_FALSE(link.hasFragment());
    const QUrlQuery query(link);
    // This local list hides the fixture's keys from here on, so calls on the room's keys have to
    // come before it.
    QStringList keys;
    for (const auto& item : query.queryItems())
        keys << item.first;
    // Left unencoded, the address would add to and cc, giving four fields instead of two.
    EXPECT_EQ(keys, (QStringList { QStringLiteral("subject"), QStringLiteral("body") }));
    EXPECT_TRUE(
        query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded)
            .contains(QStringLiteral("Attend link: https://portal.example/a/K-7&to=eve@evil.example&cc=x#y \n")));
}

// One mail uses up the request, so createRoomKeys is called again before the second key. The
// default QDateTime is invalid and stands for a key without expiry.
TEST_F(RoomInviteTest, AKeyThatExpiresLaterCarriesTheNoteAndOneWithoutExpiryNone)
{
    const QDateTime expiry = QDateTime::currentDateTime().addDays(3);
    keys->createRoomKeys();
    keys->emailRoomKey(QStringLiteral("K-9"), expiry);
    keys->createRoomKeys();
    keys->emailRoomKey(QStringLiteral("K-10"), QDateTime());
    ASSERT_EQ(mail.opened.size(), 2);
    const QString withNote = QUrl::fromPercentEncoding(mail.opened.at(0).toString(QUrl::FullyEncoded).toUtf8());
    // The trailing t adds the time zone to the shared date format; the expected text is built from
    // the same expiry value, so the test does not depend on the machine's zone.
    const QString note = QStringLiteral("Note: The link to join this meeting expires %1.")
                             .arg(expiry.toString(gDateTimeFormat + QStringLiteral(" t")));
    // The match is on the end of the link: the note is the last thing in the body, after the blank
    // line that follows the attend link.
    EXPECT_TRUE(withNote.endsWith(QStringLiteral(" \n") + note)) << withNote.toStdString();
    const QString without = QUrl::fromPercentEncoding(mail.opened.at(1).toString(QUrl::FullyEncoded).toUtf8());
    EXPECT_FALSE(without.contains(QStringLiteral("Note:"))) << without.toStdString();
}

TEST_F(RoomInviteTest, TheWaitDialogNamesTheInviteeOrWaitsForAResponse)
{
    room->show();
    struct Case {
        QString name;
        QString text;
    };
    // An empty name must not leave a gap in the sentence, so it has a wording of its own.
    for (const Case& c :
        { Case { QStringLiteral("Dev Test"), QStringLiteral("Invitation sent...\nWaiting for Dev Test to respond") },
            Case { QString(), QStringLiteral("Invitation sent...\nWaiting for a response") } }) {
        auto* dialog = qobject_cast<DragInviteWaitDialog*>(room->showInviteWaitDialog(2002, c.name));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->messageLabel()->text(), c.text);
        EXPECT_EQ(dialog->roomId(), 6001u);
        EXPECT_EQ(dialog->userId(), 2002u);
        EXPECT_EQ(dialog->parentWidget(), room.get());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->isModal());
        // Both spies have to be connected before the click, as they record only what is emitted
        // afterwards.
        QSignalSpy canceled(dialog, &DragInviteWaitDialog::dragInviteWaitCanceled);
        QSignalSpy closed(dialog, &DragInviteWaitDialog::dlgClosed);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        ASSERT_EQ(canceled.size(), 1);
        // The signal carries the room id first and the invited user's id second.
        EXPECT_EQ(canceled.at(0).at(0).toULongLong(), 6001u);
        EXPECT_EQ(canceled.at(0).at(1).toULongLong(), 2002u);
        EXPECT_EQ(closed.size(), 1);
        EXPECT_FALSE(dialog->isVisible());
        // Cancelling only hides the dialog as far as this test relies on it; it is deleted here so
        // that each pass begins without the previous one.
        delete dialog;
    }
}

TEST_F(RoomInviteTest, TheSettingsLinkShowsTheGeneralPageOnlyWhileTheDialogIsOpen)
{
    // The host has no settings dialog yet, so the link asks for no page.
    room->onOpenGeneralSettings();
    EXPECT_TRUE(host.generalPages.isEmpty());
    QWidget settings;
    host.settingsDialog = &settings;
    room->onOpenGeneralSettings();
    EXPECT_EQ(host.generalPages, QList<bool> { false });
    // The widget is a local of this test while the host lives on until the fixture goes, so the
    // pointer is cleared first.
    host.settingsDialog = nullptr;
}

TEST_F(RoomInviteTest, BreakoutReconnectsWaitWhileDisconnectedEachOnce)
{
    // Three requests for 7001 and one for 7002 leave two entries, in the order of the first
    // request.
    for (int i = 0; i < 3; ++i)
        room->requestBreakoutReconnect(7001);
    room->requestBreakoutReconnect(7002);
    EXPECT_EQ(room->pendingBreakoutReconnects(), (QList<uint64_t> { 7001, 7002 }));
    room->sendBreakoutReconnects();
    EXPECT_TRUE(room->pendingBreakoutReconnects().isEmpty());
}

// Over the loopback servers: the room asked while disconnected sends once after entry; asked while
// connected, at once.
TEST(RoomInviteLoopbackTest, BreakoutReconnectsReachTheRoomServerOnceAfterEntryAndAtOnceWhenConnected)
{
    // The host and the list are declared before the fixture, whose room factory refers to both, so
    // they outlive it.
    RecordingRoomHost host;
    QList<TestRoom*> rooms;
    TwoClientFixture fixture([] { return std::unique_ptr<VClientManager>(new LinkModel); },
        [&](VClientManager* session, uint64_t userId) {
            // The cast holds because the session factory above makes LinkModel objects, which are
            // MgrModels.
            auto* room = new TestRoom(&host, static_cast<MgrModel*>(session), userId);
            rooms << room;
            // The factory runs before the room has connected, so these three requests are kept,
            // and as one entry.
            for (int i = 0; i < 3; ++i)
                room->requestBreakoutReconnect(7001);
            return room;
        });
    QString why;
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    FakeRoomServer& server = fixture.roomServer();
    TestRoom* cara = rooms.at(0);
    EXPECT_EQ(cara->pendingBreakoutReconnects(), QList<uint64_t> { 7001 });
    // Entering sends nothing by itself here; the kept request goes out with the explicit call
    // below.
    EXPECT_EQ(server.countReceived(OP_BREAKOUT_RECONNECT), 0);
    cara->sendBreakoutReconnects();
    EXPECT_TRUE(runUntil([&] { return server.countReceived(OP_BREAKOUT_RECONNECT) == 1; }));
    cara->requestBreakoutReconnect(7003);
    EXPECT_TRUE(cara->pendingBreakoutReconnects().isEmpty());
    EXPECT_TRUE(runUntil([&] { return server.countReceived(OP_BREAKOUT_RECONNECT) == 2; }));
    // runUntil stops as soon as the count is right, so events are processed once more to give a
    // surplus request a chance to show up.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.countReceived(OP_BREAKOUT_RECONNECT), 2);
}

} // namespace

#include "qClientRoomInvite_test.moc"
