// The fake manager server on its own, so a person can point the client at it:
//   palvek_test_server [--address 127.0.0.2] [--ports 5228,443] [--data file.json] [--dir folder] [--plain]
//                      [--self-check]
// It makes a fresh test certificate authority, writes its certificate and an edition file that names
// it into the folder, and serves until interrupted. --self-check runs one link test against itself
// with the client's own link socket and exits 0 when it is answered.
#include "base/globals.h"
#include "engine/tlsSettings.h"
#include "engine/vSslSocket.h"
#include "servers/fakeManagerServer.h"
#include "servers/mgrSignOn.h"
#include "servers/testPki.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace {

constexpr const char* kServerName = "manager.palvek.test";
constexpr int kSelfCheckLimitMs = 15000;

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
    parser.addOption({ "data", "Data file (accounts, contacts, rooms, script).", "file" });
    parser.addOption({ "dir", "Folder for the test CA and the edition file.", "folder" });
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
    // A person can sign on against it: handshake, look-up, log-on and the follow-up answers.
    installMgrSignOn(server);
    if (!server.start(options)) {
        std::fprintf(stderr, "cannot listen on %s (ports below 1024 need root or a private namespace)\n",
            qPrintable(address.toString()));
        return 2;
    }
    std::printf("fake manager server on %s ports %s (%s); edition file and CA in %s\n", qPrintable(address.toString()),
        qPrintable(parser.value("ports")), plain ? "plain TCP" : "TLS", qPrintable(dir));
    std::fflush(stdout);

    if (!parser.isSet("self-check"))
        return app.exec();

    gUsePrivateCert = !plain;
    usePrivateCaEditionFile(dir + QStringLiteral("/palvek.alpha.ini"));
    auto* socket = new VSslSocket(kProbeDirect, &app, plain ? kSslNone : kSslFullValidation);
    int rc = 1;
    QObject::connect(socket, &VSslSocket::ready, &app, [&] {
        std::printf("link test answered in %lld ms\n", static_cast<long long>(socket->roundTripMs()));
        std::fflush(stdout);
        rc = 0;
        app.quit();
    });
    QObject::connect(socket, &VSslSocket::failed, &app, [&] {
        socket->log().flush();
        std::printf("link test failed\n");
        std::fflush(stdout);
        app.quit();
    });
    socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    socket->startAttempt(address.toString(), options.ports.value(0), 1);
    QTimer::singleShot(kSelfCheckLimitMs, &app, &QCoreApplication::quit);
    app.exec();
    return rc;
}
