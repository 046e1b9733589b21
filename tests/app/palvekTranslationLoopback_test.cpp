// A received chat line translated by an outside provider, end to end: two main windows signed on at the
// fake manager server chat in one room of the loopback room server; the first window's room has the
// provider and key of the manager's notice, its speech thread asks the HTTPS service double, the main
// window reads the service's JSON and the translated line (or the provider's error) appears in the room
// window's chat.
#include "app/palvek.h"
#include "base/globals.h"
#include "palvekFixture.h"
#include "protocol/opcodes.h"
#include "servers/fakeRoomServer.h"
#include "servers/fakeSpeechService.h"
#include "servers/loopback.h"
#include "servers/mgrSignOn.h"
#include "servers/mgrTranslation.h"
#include "store/chatRecords.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "ui/chat/chatWidget.h"
#include "ui/chat/speechThread.h"
#include "ui/chat/speechTransMgr.h"
#include "ui/chat/vedit.h"
#include "ui/room/roomWidget.h"
#include "ui/signon/logonWidget.h"

#include <QDateTime>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

constexpr uint64_t kRoom = 6001;
constexpr uint64_t kCara = 2001;
const QString kKey = QStringLiteral("PROVIDER-KEY-77q");
const QString kLine = QStringLiteral("Guten Tag");

struct Case {
    const char* what;
    int provider;
    const char* method;
    const char* path;
    int status;
    const char* body;
    QString sender; // of the line that the answer gives
    QString text;
};

// Permission bytes holding exactly the ids: bit 7 - id % 8 of byte id / 8.
QByteArray permissionBytes(std::initializer_list<RoomPermission> ids)
{
    QByteArray bytes(16, '\0');
    for (RoomPermission permission : ids) {
        const int id = int(permission);
        bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80 >> (id % 8)));
    }
    return bytes;
}

QString queryValue(const FakeSpeechService::Request& request, const char* name)
{
    for (const auto& item : request.queryItems)
        if (item.first == QLatin1String(name))
            return item.second;
    return QString();
}

class PalvekTranslationLoopback : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(trust.isValid());
        ASSERT_TRUE(tree.isValid());
        trust.usePrivateMode();
        // The providers' service is reached as a public one would be.
        trust.trustAsPublicCa();
        savedHost = gIMServer;
        gIMServer = address.toString();
        QString error;
        roomServer = std::make_unique<FakeRoomServer>();
        ASSERT_TRUE(roomServer->loadData(signOnDataFile(), &error)) << error.toStdString();
        FakeRoomServer::Options roomOptions;
        roomOptions.address = roomAddress;
        roomOptions.udp = false;
        roomOptions.certificate = trust.privateServerCert(roomAddress);
        ASSERT_TRUE(roomServer->start(roomOptions));
        MgrSignOnOptions options;
        options.roomProxyHost = roomAddress.toString();
        options.roomProxyPort = kFakeRoomDefaultPort;
        server = startSignOnServer(trust, address, { 5228 }, &error, options);
        ASSERT_TRUE(server) << error.toStdString();
        MgrTranslationOptions translation;
        translation.key = kKey;
        translation.provider = uint8_t(GetParam().provider);
        installMgrTranslation(*server, translation);
        palvektest::installTree(trust, tree, address);

        const TestCert cert = trust.ca().issue(
            QStringLiteral("speech.palvek.test"), { QStringLiteral("speech.palvek.test") }, { speechAddress });
        ASSERT_TRUE(service.start(speechAddress, 0, cert));
        SpeechTransMgr::setEndpointsForTest(service.baseUrl(), service.baseUrl());
        SpeechThread::setProbeTargetForTest(speechAddress.toString(), service.port());
        SpeechThread::setSystemProxiesForTest({}, true);
    }
    void TearDown() override
    {
        if (first)
            first->stopSpeechThread();
        second.reset();
        if (first)
            first->deleteAllRoomWindows();
        first.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        server.reset();
        roomServer.reset();
        SpeechThread::setProbeTargetForTest(QString(), 0);
        SpeechThread::setSystemProxiesForTest({}, false);
        SpeechTransMgr::setEndpointsForTest(QString(), QString());
        Palvek::setExecutableDirectory(QString());
        gIMServer = savedHost;
    }

    std::unique_ptr<Palvek> buildWindow()
    {
        auto window = std::make_unique<Palvek>(int(argv.size()), argv.data(), qApp);
        window->resize(400, 600);
        window->show();
        return window;
    }
    // Cara through the sign-on page, in the room from the rooms tab; Dev by the room's key.
    void enterBoth()
    {
        argBytes.push_back(QByteArrayLiteral("palvek"));
        argv.push_back(argBytes.back().data());
        first = buildWindow();
        {
            QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
            store.beginGroup(QStringLiteral("Settings"));
            store.remove(QStringLiteral("ChatLanguageCode"));
        }
        LogonWidget* page = first->logonWidget();
        ASSERT_TRUE(runUntil([&] { return first->isConnectedToMgr(); }));
        // A main window writes the process's edition settings as it is built; the first window's manager
        // link has reported back by now, and its room engine, which reads them too, is not there yet.
        second = buildWindow();
        ASSERT_TRUE(runUntil([&] { return second->isConnectedToMgr(); }));
        QTest::keyClicks(page->emailEdit(), QStringLiteral("cara@example.test"));
        QTest::mouseClick(page->nextButton(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return page->passwordEdit()->isVisible(); }));
        QTest::keyClicks(page->passwordEdit(), QStringLiteral("open sesame"));
        QTest::mouseClick(page->logInButton(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return first->m_loggedOn && first->findRoomItem(kRoom) != nullptr; }));
        // The language list comes at log-on.
        ASSERT_TRUE(runUntil([&] { return !first->textTranslationLanguages().isEmpty(); }));
        first->onGoToRoom(kRoom);
        a = first->findRoomWindow(kRoom);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(runUntil([&] { return a->isEntered(); }));

        second->sendGetAcctLogonInfo(QStringLiteral("dev@example.test"));
        second->sendLogonByEmail(QStringLiteral("dev@example.test"), QStringLiteral("tr0ub4dor"),
            uint8_t(MgrApi::kDefaultClientType), QStringLiteral("secondhost"), second->hardwareToken());
        ASSERT_TRUE(runUntil([&] { return second->userId() == 2002; }));
        second->sendEnterRoomByKey(-1, QStringLiteral("ROOM-KEY-6001"), Guid(), Guid());
        ASSERT_TRUE(runUntil([&] { return second->findRoomWindow(kRoom) != nullptr; }));
        b = second->findRoomWindow(kRoom);
        ASSERT_TRUE(runUntil([&] { return b->isEntered() && a->hasUser(2002) && b->hasUser(kCara); }));

        // Cara may translate chat (87); her main window starts its speech translation for the room and
        // the manager's notice names the provider and its key.
        roomServer->setUserPermissions(kRoom, kCara, 1,
            permissionBytes({ RoomPermission::ModifyContent, RoomPermission::RoomChat, RoomPermission::SendChat,
                RoomPermission::ViewAllQuestions, RoomPermission::AddQuestions, RoomPermission::People,
                RoomPermission::Print, RoomPermission::Export, RoomPermission::ChatTranslation,
                RoomPermission::DeleteChat }));
        ASSERT_TRUE(runUntil(
            [&] { return a->hasPermission(RoomPermission::ChatTranslation) && a->chatPanel()->translationEnabled(); }));
        first->startSpeechTranslation(kRoom);
        ASSERT_TRUE(runUntil([&] { return a->textTranslationProvider() == GetParam().provider; }));
        ASSERT_TRUE(runUntil([&] { return !a->historyLoading() && !b->historyLoading(); }));
        a->chatPanel()->setAutoTranslateFlag(true);
    }
    // Dev types the line in German and presses Enter.
    void devWritesInGerman()
    {
        b->chatPanel()->chatLanguage = QStringLiteral("de");
        b->onChatButton();
        Vedit* input = b->chatPanel()->input();
        QTest::keyClicks(input, kLine);
        QTest::keyClick(input, Qt::Key_Return);
    }
    static bool chatHolds(const ChatWidget* chat, const QString& sender, const QString& text)
    {
        for (int i = 0; i < chat->lineCount(); ++i)
            if (chat->lineAt(i).m_senderName == sender && chat->lineAt(i).m_text == text)
                return true;
        return false;
    }

    LoopbackTrust trust;
    QTemporaryDir tree;
    QHostAddress address = processLoopbackAddress(1);
    QHostAddress roomAddress = processLoopbackAddress(2);
    QHostAddress speechAddress = processLoopbackAddress(3);
    QString savedHost;
    std::unique_ptr<FakeManagerServer> server;
    std::unique_ptr<FakeRoomServer> roomServer;
    FakeSpeechService service;
    std::vector<QByteArray> argBytes;
    std::vector<char*> argv;
    std::unique_ptr<Palvek> first;
    std::unique_ptr<Palvek> second;
    RoomWidget* a = nullptr;
    RoomWidget* b = nullptr;
};

TEST_P(PalvekTranslationLoopback, AReceivedLineIsTranslatedByTheProviderAndShownInTheRoomsChat)
{
    const Case& c = GetParam();
    service.setAnswer(QString::fromLatin1(c.path), c.status, QByteArray(c.body));
    testsupport::LogCapture log;
    enterBoth();
    if (HasFatalFailure())
        return;
    devWritesInGerman();
    ASSERT_TRUE(runUntil([&] { return chatHolds(a->chatPanel(), c.sender, c.text); })) << c.what;
    // The line itself is there too, under its writer's name.
    bool original = false;
    for (int i = 0; i < a->chatPanel()->lineCount(); ++i) {
        const ChatRecord& line = a->chatPanel()->lineAt(i);
        original = original || (line.m_text == kLine && line.m_senderName.startsWith(QLatin1String("Dev")));
    }
    EXPECT_TRUE(original) << c.what;

    // The service saw one translation request, for the provider, from German to English, with the key.
    QList<FakeSpeechService::Request> asked;
    for (const FakeSpeechService::Request& r : service.requests())
        if (r.path == QLatin1String(c.path))
            asked.append(r);
    ASSERT_EQ(asked.size(), 1) << c.what;
    const FakeSpeechService::Request& r = asked.first();
    EXPECT_EQ(r.method, QByteArray(c.method)) << c.what;
    EXPECT_EQ(r.header("Authorization"), "Bearer " + kKey.toUtf8()) << c.what;
    if (c.provider == 3) {
        EXPECT_EQ(queryValue(r, "source"), QStringLiteral("de"));
        EXPECT_EQ(queryValue(r, "target"), QStringLiteral("en"));
        EXPECT_EQ(queryValue(r, "q"), kLine);
    } else {
        EXPECT_EQ(queryValue(r, "from"), QStringLiteral("de")) << c.what;
        EXPECT_EQ(queryValue(r, "to"), QStringLiteral("en")) << c.what;
        EXPECT_TRUE(r.body.contains(kLine.toUtf8())) << c.what;
    }
    // Dev's window translates nothing; the main window reports the use to the manager once.
    EXPECT_FALSE(chatHolds(b->chatPanel(), QStringLiteral("*translated*"), c.text));
    EXPECT_TRUE(runUntil([&] { return server->countReceived(OP_TEXT_TO_TEXT_USAGE) == 1; })) << c.what;
    // The key never reaches the log.
    EXPECT_FALSE(log.text().contains(kKey)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Providers, PalvekTranslationLoopback,
    ::testing::Values(
        Case { "Microsoft", 2, "POST", "/translate", 200, R"([{"translations":[{"text":"Good day","to":"en"}]}])",
            QStringLiteral("*translated*"), QStringLiteral("Good day") },
        Case { "Google", 3, "GET", "/language/translate/v2", 200,
            R"({"data":{"translations":[{"translatedText":"Good afternoon"}]}})", QStringLiteral("*translated*"),
            QStringLiteral("Good afternoon") },
        Case { "Microsoft refusing the key", 2, "POST", "/translate", 401,
            R"({"error":{"code":401000,"message":"The request is not authorized"}})", QStringLiteral("*error*"),
            QStringLiteral("Translation Error: The request is not authorized") }),
    [](const ::testing::TestParamInfo<Case>& info) {
        switch (info.index) {
        case 0:
            return std::string("Microsoft");
        case 1:
            return std::string("Google");
        default:
            return std::string("MicrosoftRefusingTheKey");
        }
    });

} // namespace
