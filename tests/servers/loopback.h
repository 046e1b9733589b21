#pragma once
// What the engine tests share around the loopback servers: an address of the process's own (so tests
// running side by side in one network namespace can all use the fixed ports), the trust set-up of the
// test certificate authority, and a capture of log lines.
#include "servers/fakeManagerServer.h"
#include "servers/testPki.h"

#include <QHostAddress>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// 127.x.y.z derived from the process id; index 1..3 gives distinct addresses within one process.
QHostAddress processLoopbackAddress(int index = 1);

constexpr const char* kTestPrivateServerName = "private.palvek.test";
constexpr const char* kTestPublicServerName = "manager.palvek.test";

// A test CA, an edition file in a temporary folder that names the CA file and the private server name
// (the path the client reads in private-CA mode), and server certificates issued by it.
class LoopbackTrust {
public:
    LoopbackTrust();
    ~LoopbackTrust();

    bool isValid() const { return m_valid; }
    TestCa& ca() { return m_ca; }
    QString editionFile() const;
    QString folder() const { return m_dir.path(); }
    // Certificate for the private server name and the address.
    TestCert privateServerCert(const QHostAddress& address) const;
    // Certificate for the public name and the address.
    TestCert publicServerCert(const QHostAddress& address) const;

    // Private-CA mode on, reading this edition file; off again in the destructor.
    void usePrivateMode();
    // The test CA trusted as if it were a public one (Qt's default CA list), for the normal mode.
    void trustAsPublicCa();

private:
    QTemporaryDir m_dir;
    TestCa m_ca;
    bool m_valid = false;
    bool m_privateMode = false;
    bool m_publicTrust = false;
};

// Collects every log line while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    int count(const QString& text) const; // lines containing text
    bool contains(const QString& text) const { return count(text) > 0; }
    void clear();
};

// A started fake manager server on the process's address with TLS (private certificate) on the ports.
std::unique_ptr<FakeManagerServer> startFakeManager(
    LoopbackTrust& trust, const QHostAddress& address, const QList<quint16>& ports, bool tls = true);
