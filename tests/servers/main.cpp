// The fake manager server and the loopback room server on their own, so a person can point the client
// at them:
//   palvek_test_server [--address 127.0.0.2] [--ports 5228,443] [--room-port 5443] [--data file.json]
//                      [--dir folder] [--content file.json] [--plain] [--self-check]
// It makes a fresh test certificate authority, writes its certificate and an edition file that names
// it into the folder, and serves until interrupted. The room server listens on the same address (TLS on
// the room port, which the manager's room admissions name, and the cipher socket on 5229), so nothing
// needs a port below 1024. --self-check runs one link test against the manager and one against the
// room server with the client's own link socket; with a data file it then signs on as the first account,
// enters the first room with the client's own sessions and reads that room's persistent keys before and
// after making them (and the next room's, which stay empty). It exits 0 when all of that succeeds.
#include "base/globals.h"
#include "engine/tlsSettings.h"
#include "engine/vSslSocket.h"
#include "servers/fakeManagerServer.h"
#include "servers/fakeRoomServer.h"
#include "servers/mgrCalls.h"
#include "servers/mgrInviteEmails.h"
#include "servers/mgrModelAnswers.h"
#include "servers/mgrRoomKeyLists.h"
#include "servers/mgrRoomKeys.h"
#include "servers/mgrSignOn.h"
#include "servers/testPki.h"
#include "store/roomRecord.h"
#include "twoClient/twoClientFixture.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace {

constexpr const char* kServerName = "manager.palvek.test";
constexpr int kSelfCheckLimitMs = 15000;

// A session that keeps the key lists answered, as "room kind count" lines.
class KeyListSession : public EnteringSession {
public:
    void onRoomKeys(RoomRecord* room, uint8_t kind) override
    {
        if (!room)
            return;
        const int count = kind == 5 ? room->m_persistentKeys.size() : room->m_presentationKeys.size();
        answers << QStringLiteral("%1 %2 %3").arg(room->m_roomId).arg(kind).arg(count);
    }
    QStringList answers;
};

// The key dialogs' lists: none at first, two persistent keys once made, and those of that room only.
bool checkKeyLists(KeyListSession& session, uint64_t roomId, uint64_t otherRoomId, QString* why)
{
    constexpr uint8_t kPersistent = 5;
    const auto asked = [&](uint64_t room, const QString& expected) {
        const int before = session.answers.size();
        session.sendGetRoomKeys(room, kPersistent);
        if (!runUntil([&] { return session.answers.size() > before; }, kSelfCheckLimitMs)
            || session.answers.last() != expected) {
            *why = QStringLiteral("key list of room %1: %2 instead of %3")
                       .arg(room)
                       .arg(session.answers.size() > before ? session.answers.last() : QStringLiteral("no answer"),
                           expected);
            return false;
        }
        return true;
    };
    if (!asked(roomId, QStringLiteral("%1 5 0").arg(roomId)))
        return false;
    const int before = session.answers.size();
    session.sendCreateRoomKeys(roomId, kPersistent, 0);
    if (!runUntil([&] { return session.answers.size() > before; }, kSelfCheckLimitMs)) {
        *why = QStringLiteral("no answer to the new keys");
        return false;
    }
    return asked(roomId, QStringLiteral("%1 5 2").arg(roomId))
        && asked(otherRoomId, QStringLiteral("%1 5 0").arg(otherRoomId));
}

bool writeEdition(const QString& dir, const QString& address, bool plain)
{
    QFile file(dir + QStringLiteral("/palvek.alpha.ini"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << "[General]\nProductName=PalvekDev\nIMServer=" << address
        << "\nUsingPalvekPrivateCert=" << (plain ? "false" : "true") << "\n"
        << kPrivateCaFileKey << "=" << kDefaultPrivateCaFileName << "\n"
        << kPrivateServerNameKey << "=" << kServerName << "\nAllowUDP=false\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ "address", "Loopback address to listen on.", "address", "127.0.0.2" });
    parser.addOption({ "ports", "Ports, comma-separated.", "ports", "5228,443" });
    parser.addOption(
        { "room-port", "TLS port of the room server (above 1023).", "port", QString::number(kFakeRoomDefaultPort) });
    parser.addOption({ "data", "Data file (accounts, contacts, rooms, script).", "file" });
    parser.addOption({ "dir", "Folder for the test CA and the edition file.", "folder" });
    parser.addOption({ "content", "Content file (the rooms' items).", "file" });
    parser.addOption({ "plain", "Plain TCP instead of TLS." });
    parser.addOption({ "self-check", "Run one link test against the server and exit." });
    parser.process(app);

    QTemporaryDir temp;
    const QString dir = parser.isSet("dir") ? parser.value("dir") : temp.path();
    QDir().mkpath(dir);
    const bool plain = parser.isSet("plain");
    const QHostAddress address(parser.value("address"));
    if (address.isNull() || !address.isLoopback()) {
        std::fprintf(stderr, "only loopback addresses are served\n");
        return 2;
    }

    TestCa ca(QStringLiteral("Palvek Test CA"));
    FakeManagerServer::Options options;
    options.address = address;
    options.tls = !plain;
    options.ports.clear();
    for (const QString& p : parser.value("ports").split(QLatin1Char(','), Qt::SkipEmptyParts))
        options.ports << quint16(p.toUInt());
    options.certificate = ca.issue(QLatin1String(kServerName), { QLatin1String(kServerName) }, { address });
    if (!ca.writeCertificate(dir + QLatin1Char('/') + QLatin1String(kDefaultPrivateCaFileName))
        || !writeEdition(dir, address.toString(), plain)) {
        std::fprintf(stderr, "cannot write into %s\n", qPrintable(dir));
        return 2;
    }

    FakeManagerServer server;
    QString error;
    if (parser.isSet("data") && !server.loadData(parser.value("data"), &error)) {
        std::fprintf(stderr, "data file: %s\n", qPrintable(error));
        return 2;
    }
    const quint16 roomPort = quint16(parser.value("room-port").toUInt());
    if (roomPort < 1024) {
        std::fprintf(stderr, "the room port must be above 1023\n");
        return 2;
    }
    // A person can sign on against it: handshake, look-up, log-on and the follow-up answers; room
    // admissions send the client to the room server below.
    MgrSignOnOptions signOn;
    signOn.roomProxyHost = address.toString();
    signOn.roomProxyPort = roomPort;
    installMgrSignOn(server, signOn);
    // Two people signed on at it invite each other: invitations, declines and withdrawals are relayed.
    installMgrInvitations(server);
    // Invitations by e-mail get their text, and the room's key dialogs their (at first empty) key lists.
    installMgrInviteEmails(server);
    // Quick keys for the key row stay as sign-on installed them.
    installMgrRoomKeyListAnswers(server)->otherKinds = answerQuickKeyRequest;
    if (!server.start(options)) {
        std::fprintf(stderr, "cannot listen on %s (ports below 1024 need root or a private namespace)\n",
            qPrintable(address.toString()));
        return 2;
    }
    FakeRoomServer rooms;
    if (parser.isSet("data") && !rooms.loadData(parser.value("data"), &error)) {
        std::fprintf(stderr, "data file: %s\n", qPrintable(error));
        return 2;
    }
    if (parser.isSet("content") && !rooms.loadContent(parser.value("content"), &error)) {
        std::fprintf(stderr, "content file: %s\n", qPrintable(error));
        return 2;
    }
    // A room of the data file may name the largest file transfer it allows; without one it allows none.
    // It may name its content storage limit too (bytes), which goes with its settings.
    for (const ServerRoom& room : rooms.data().rooms) {
        if (room.json.contains(QStringLiteral("maxFileTransferSize")))
            rooms.setMaxFileTransferSize(
                room.roomId, uint64_t(room.json.value(QStringLiteral("maxFileTransferSize")).toDouble()));
        if (room.json.contains(QStringLiteral("contentLimit")))
            rooms.setRoomSettings(room.roomId, uint64_t(room.json.value(QStringLiteral("contentLimit")).toDouble()));
    }
    FakeRoomServer::Options roomOptions;
    roomOptions.address = address;
    roomOptions.port = roomPort;
    roomOptions.certificate = options.certificate;
    if (!rooms.start(roomOptions)) {
        std::fprintf(stderr, "cannot start the room server on %s port %u and %u\n", qPrintable(address.toString()),
            unsigned(roomPort), unsigned(kFakeRoomCipherPort));
        return 2;
    }
    // People lists carry the pictures' versions the manager holds now, uploads included.
    followManagerPictures(rooms, server);
    // A participant's profile, as the sign-on data describes the account.
    const QJsonObject models = server.data().json.value(QStringLiteral("managerModel")).toObject();
    for (const ServerAccount& a : server.data().accounts) {
        const QJsonObject m = models.value(QString::number(a.userId)).toObject();
        rooms.setUserProfile(a.userId,
            { a.name, a.email, m.value(QStringLiteral("telephone")).toString(),
                m.value(QStringLiteral("company")).toString(), m.value(QStringLiteral("country")).toString() });
    }
    std::printf("room server on %s port %u (TLS), %u (cipher socket)\n", qPrintable(address.toString()),
        unsigned(roomPort), unsigned(kFakeRoomCipherPort));
    std::printf("fake manager server on %s ports %s (%s); edition file and CA in %s\n", qPrintable(address.toString()),
        qPrintable(parser.value("ports")), plain ? "plain TCP" : "TLS", qPrintable(dir));
    std::fflush(stdout);

    if (!parser.isSet("self-check")) {
        // Room timers count in whole minutes of the wall clock here; tests tick them themselves.
        QTimer minute;
        QObject::connect(&minute, &QTimer::timeout, &rooms, [&rooms] {
            for (const ServerRoom& room : rooms.data().rooms)
                rooms.tickTimers(room.roomId, 1);
        });
        minute.start(60 * 1000);
        return app.exec();
    }

    gUsePrivateCert = !plain;
    usePrivateCaEditionFile(dir + QStringLiteral("/palvek.alpha.ini"));
    // One link test per server, with the client's own link socket.
    const auto linkTest = [&](quint16 port, int strategy) {
        auto* socket = new VSslSocket(kProbeDirect, &app, strategy);
        bool answered = false;
        QEventLoop loop;
        QObject::connect(socket, &VSslSocket::ready, &loop, [&] {
            std::printf("link test on port %u answered in %lld ms\n", unsigned(port),
                static_cast<long long>(socket->roundTripMs()));
            answered = true;
            loop.quit();
        });
        QObject::connect(socket, &VSslSocket::failed, &loop, [&] {
            socket->log().flush();
            std::printf("link test on port %u failed\n", unsigned(port));
            loop.quit();
        });
        socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        socket->startAttempt(address.toString(), port, 1);
        QTimer::singleShot(kSelfCheckLimitMs, &loop, &QEventLoop::quit);
        loop.exec();
        std::fflush(stdout);
        socket->close();
        socket->deleteLater();
        return answered;
    };
    const bool ok = linkTest(options.ports.value(0), plain ? kSslNone : kSslFullValidation)
        && linkTest(roomPort, plain ? kSslNoValidation : kSslFullValidation);
    if (!ok)
        return 1;
    // With accounts and rooms to play: sign on as the first account and enter the first room with the
    // client's own manager and room sessions.
    if (server.data().accounts.isEmpty() || server.data().rooms.isEmpty())
        return 0;
    const ServerAccount account = server.data().accounts.first();
    const uint64_t roomId = server.data().rooms.first().roomId;
    gIMServer = address.toString();
    QString why;
    bool entered = false;
    {
        KeyListSession session;
        auto* room = new GuiRoom(&session, account.userId);
        entered = signOnSession(session, account.email, account.password, account.userId, &why)
            && enterRoomWith(session, *room, roomId, 1, true, &why) && checkKeyLists(session, roomId, roomId + 1, &why);
        if (entered)
            std::printf("signed on as %llu, entered room %llu and read its key lists\n",
                static_cast<unsigned long long>(account.userId), static_cast<unsigned long long>(roomId));
        else
            std::printf("sign-on, room entry or key lists failed: %s\n", qPrintable(why));
        session.stopTelvarAudio(room);
        room->endMeeting();
        room->shutdownEngine();
        room->release();
    }
    std::fflush(stdout);
    return entered ? 0 : 1;
}
