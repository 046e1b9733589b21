#pragma once
// A fake manager server on loopback: TLS (or plain TCP) on one address and several ports, ObjMsg
// framing, the link test and keep-alives answered. What it does beyond that is scripted: rules (from
// the data file or added by a test) answer, ignore, delay, drop or send raw bytes per opcode, and
// handlers (C++ functions registered per opcode) play the protocol from the data file's accounts,
// contacts and rooms.
#include "servers/serverData.h"
#include "servers/testPki.h"

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ObjMsg;
class QTcpSocket;

// Largest frame the fake server accepts from a client.
constexpr int32_t kMaxFakeServerFrameBytes = 16 * 1024 * 1024;

class ServerLink : public QObject {
    Q_OBJECT

public:
    ServerLink(int id, QTcpSocket* socket, QObject* parent);

    int id() const { return m_id; }
    QTcpSocket* socket() const { return m_socket; }
    bool isOpen() const;
    // Takes over the reference; finalises when needed.
    void send(ObjMsg* msg);
    void sendRaw(const QByteArray& bytes);
    void drop();
    const QList<uint16_t>& received() const { return m_received; }
    // Per-link state for protocol handlers (signed-on user and the like).
    QVariantMap& session() { return m_session; }

signals:
    void frame(ServerLink* link, const QByteArray& bytes);
    void closed(ServerLink* link);

private:
    void readMore();

    friend class FakeManagerServer;
    int m_id;
    QTcpSocket* m_socket;
    QByteArray m_buffer;
    QList<uint16_t> m_received;
    QVariantMap m_session;
};

class FakeManagerServer : public QObject {
    Q_OBJECT

public:
    struct Options {
        QHostAddress address = QHostAddress(QStringLiteral("127.0.0.2"));
        QList<quint16> ports { 5228, 443 };
        bool tls = true;
        TestCert certificate; // required when tls
    };
    // Answers true when it took care of the message (the message stays the caller's).
    using Handler = std::function<bool(ServerLink& link, ObjMsg& msg)>;

    explicit FakeManagerServer(QObject* parent = nullptr);
    ~FakeManagerServer() override;

    bool start(const Options& options);
    void stopListening();
    // Closes every open link.
    void dropAll();
    QList<quint16> listeningPorts() const;

    ServerData& data() { return m_data; }
    bool loadData(const QString& path, QString* error = nullptr);
    // Rules added later take precedence over earlier ones for the same opcode.
    void addRule(const ScriptRule& rule);
    void addConnectRule(const ScriptRule& rule);
    void clearRules();
    void setHandler(uint16_t opcode, Handler handler);

    QList<ServerLink*> links() const;
    // The client's connection: the open link it has said most on. A second probe the client opened and
    // dropped once the first one won can be newer than it.
    ServerLink* spokenLink() const;
    int linkCount() const { return m_nextId - 1; }
    QList<uint16_t> receivedOpcodes() const { return m_received; }
    int countReceived(uint16_t opcode) const { return m_received.count(opcode); }

signals:
    void linkOpened(ServerLink* link);
    void messageReceived(ServerLink* link, quint16 opcode);
    void linkClosed(ServerLink* link);

protected:
    // Servers built on this one: a frame as it arrived (the default parses it and hands it on), and one
    // message for the recording, the rules, the handlers and the defaults.
    virtual void onFrame(ServerLink* link, const QByteArray& bytes);
    void handleMessage(ServerLink* link, ObjMsg& msg);

private:
    class Listener;
    void accept(qintptr descriptor);
    void linkUp(ServerLink* link);
    void runRule(ServerLink* link, ScriptRule& rule, uint16_t receivedOpcode);
    void act(QPointer<ServerLink> link, const ScriptRule& rule, uint16_t receivedOpcode);

    Options m_options;
    std::vector<std::unique_ptr<Listener>> m_listeners;
    ServerData m_data;
    QList<ScriptRule> m_rules;
    QList<ScriptRule> m_connectRules;
    QMap<uint16_t, Handler> m_handlers;
    QList<uint16_t> m_received;
    int m_nextId = 1;
};
