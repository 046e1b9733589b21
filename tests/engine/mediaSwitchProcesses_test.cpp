// Two clients of one loopback room, each in a process of its own (the UDP and peer-link switches are
// process-wide): a switch saved on the Connection page decides what the next room link of that client
// uses, seen from the room server, while the other client keeps its own.
#include "protocol/opcodes.h"
#include "twoClient/twoClientFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Channel = FakeRoomServer::Channel;

// One client process, answering a line for each command.
class ClientProcess {
public:
    ClientProcess(TwoClientFixture& fixture, int index)
    {
        const TwoClientFixture::Client& c = fixture.client(index);
        userId = c.userId;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(PALVEK_ROOM_CLIENT_PROCESS),
            { QStringLiteral("--edition"), fixture.trust().editionFile(), QStringLiteral("--manager"),
                processLoopbackAddress(1).toString(), QStringLiteral("--email"), c.email, QStringLiteral("--password"),
                c.password, QStringLiteral("--user"), QString::number(c.userId), QStringLiteral("--room"),
                QString::number(kTwoClientRoom) });
    }
    ~ClientProcess()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished();
    }

    // Ends the process; a sanitizer's report in it, which ends it with a failing status, fails the test.
    void finish()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            if (!runUntil([&] { return m_process.state() == QProcess::NotRunning; }, 10000)) {
                ADD_FAILURE() << "the client process did not quit";
                return;
            }
        }
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_process.exitCode(), 0) << m_process.readAllStandardError().right(8000).toStdString();
    }

    // The next answer line (other output skipped); the servers of this process keep running meanwhile.
    std::string nextLine()
    {
        const QByteArray mark("answer: ");
        for (;;) {
            if (!runUntil([&] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; }, 30000))
                return "(no answer)";
            if (!m_process.canReadLine())
                return "(ended) " + m_process.readAllStandardError().right(3000).toStdString();
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith(mark))
                return line.mid(mark.size()).toStdString();
        }
    }
    std::string ask(const char* command)
    {
        m_process.write(QByteArray(command) + '\n');
        return nextLine();
    }
    int heard()
    {
        const std::string line = ask("heard");
        return line.rfind("heard ", 0) == 0 ? std::stoi(line.substr(6)) : -1;
    }

    uint64_t userId = 0;

private:
    QTemporaryDir m_home;
    QProcess m_process;
};

int seen(const FakeRoomServer& server, Channel channel, uint16_t opcode, uint64_t user)
{
    int n = 0;
    for (const FakeRoomServer::Traffic& t : server.trafficOf(channel, true, opcode))
        if (t.userId == user)
            ++n;
    return n;
}

class MediaSwitchProcessesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(fixture.startServers(&why)) << why.toStdString();
        a = std::make_unique<ClientProcess>(fixture, 0);
        b = std::make_unique<ClientProcess>(fixture, 1);
        ASSERT_EQ(a->nextLine(), "signed on");
        ASSERT_EQ(b->nextLine(), "signed on");
    }
    void TearDown() override
    {
        for (ClientProcess* client : { a.get(), b.get() })
            if (client)
                client->finish();
        a.reset();
        b.reset();
    }
    void enterBoth()
    {
        ASSERT_EQ(a->ask("enter"), "entered");
        ASSERT_EQ(b->ask("enter"), "entered");
    }
    // One packet of audio from the client; true once the room server has it on that channel.
    bool audioArrivesOn(ClientProcess& client, Channel channel)
    {
        FakeRoomServer& server = fixture.roomServer();
        const int before = seen(server, channel, OP_AUDIO, client.userId);
        if (client.ask("audio") != "sent")
            return false;
        return runUntil([&] { return seen(server, channel, OP_AUDIO, client.userId) > before; });
    }

    TwoClientFixture fixture;
    std::unique_ptr<ClientProcess> a;
    std::unique_ptr<ClientProcess> b;
};

TEST_F(MediaSwitchProcessesTest, UdpFollowsTheSwitchSavedBeforeTheNextRoomLink)
{
    FakeRoomServer& server = fixture.roomServer();
    // Peer links off on both sides: media take the room link.
    ASSERT_EQ(a->ask("save udp=0 p2p=0"), "saved udp=0 p2p=0");
    ASSERT_EQ(b->ask("save p2p=0"), "saved udp=1 p2p=0");
    enterBoth();

    // B's link opens UDP and its audio goes there (with its second copy on TLS); A's never does, its
    // audio goes over TLS only.
    ASSERT_TRUE(runUntil([&] { return b->ask("udp") == "udp 1"; }));
    EXPECT_TRUE(server.hasUdp(kTwoClientRoom, b->userId));
    EXPECT_TRUE(audioArrivesOn(*b, Channel::Udp));
    EXPECT_TRUE(audioArrivesOn(*a, Channel::Tls));
    EXPECT_EQ(a->ask("udp"), "udp 0");
    EXPECT_FALSE(server.hasUdp(kTwoClientRoom, a->userId));
    for (const FakeRoomServer::Traffic& t : server.trafficOf(Channel::Udp, true))
        EXPECT_NE(t.userId, a->userId) << t.opcode;

    // Ticked again: the link after re-entering has UDP and carries A's audio.
    ASSERT_EQ(a->ask("save udp=1"), "saved udp=1 p2p=0");
    ASSERT_EQ(a->ask("enter"), "entered");
    ASSERT_TRUE(runUntil([&] { return a->ask("udp") == "udp 1"; }));
    EXPECT_TRUE(server.hasUdp(kTwoClientRoom, a->userId));
    EXPECT_TRUE(audioArrivesOn(*a, Channel::Udp));

    // Cleared again: the next link has none.
    ASSERT_EQ(a->ask("save udp=0"), "saved udp=0 p2p=0");
    ASSERT_EQ(a->ask("enter"), "entered");
    EXPECT_TRUE(audioArrivesOn(*a, Channel::Tls));
    EXPECT_EQ(a->ask("udp"), "udp 0");
    EXPECT_FALSE(server.hasUdp(kTwoClientRoom, a->userId));
    EXPECT_TRUE(server.hasUdp(kTwoClientRoom, b->userId));
}

TEST_F(MediaSwitchProcessesTest, APeerLinkNeedsTheSwitchOnBothSides)
{
    FakeRoomServer& server = fixture.roomServer();
    // UDP off on both sides, so that the room server sees every medium on TLS.
    ASSERT_EQ(a->ask("save udp=0 p2p=0"), "saved udp=0 p2p=0");
    ASSERT_EQ(b->ask("save udp=0"), "saved udp=0 p2p=1");
    enterBoth();

    // Suggested to A, which does not take it up; suggested to B, whose invitation A does not accept.
    ASSERT_TRUE(server.sendTo(kTwoClientRoom, a->userId, new ObjMsg(OP_P2P_TRY)));
    ASSERT_TRUE(server.sendTo(kTwoClientRoom, b->userId, new ObjMsg(OP_P2P_TRY)));
    ASSERT_TRUE(runUntil([&] { return seen(server, Channel::Tls, OP_P2P_INVITE_V2, b->userId) == 1; }));
    // A's audio, sent after the invitation reached it, still comes through the room server.
    EXPECT_TRUE(audioArrivesOn(*a, Channel::Tls));
    EXPECT_FALSE(runUntil([&] { return seen(server, Channel::Tls, OP_P2P_ACCEPT, a->userId) > 0; }, 1500));
    EXPECT_EQ(seen(server, Channel::Tls, OP_P2P_INVITE_V2, a->userId), 0);
    EXPECT_EQ(a->ask("peer"), "peer 0");
    EXPECT_EQ(b->ask("peer"), "peer 0");

    // Ticked on A and the room re-entered: A invites, B accepts, and A's audio reaches B directly.
    ASSERT_EQ(a->ask("save p2p=1"), "saved udp=0 p2p=1");
    ASSERT_EQ(a->ask("enter"), "entered");
    ASSERT_TRUE(server.sendTo(kTwoClientRoom, a->userId, new ObjMsg(OP_P2P_TRY)));
    ASSERT_TRUE(runUntil([&] { return seen(server, Channel::Tls, OP_P2P_INVITE_V2, a->userId) == 1; }));
    ASSERT_TRUE(runUntil([&] { return seen(server, Channel::Tls, OP_P2P_ACCEPT, b->userId) == 1; }));
    ASSERT_TRUE(runUntil([&] { return a->ask("peer") == "peer 1" && b->ask("peer") == "peer 1"; }));
    const int heardBefore = b->heard();
    const int atServer = seen(server, Channel::Tls, OP_AUDIO, a->userId);
    ASSERT_EQ(a->ask("audio"), "sent");
    EXPECT_TRUE(runUntil([&] { return b->heard() > heardBefore; }));
    EXPECT_EQ(seen(server, Channel::Tls, OP_AUDIO, a->userId), atServer);
}

} // namespace
