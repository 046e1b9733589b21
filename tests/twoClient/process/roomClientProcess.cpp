// One client of the loopback servers in a process of its own, so that the process-wide media switches
// ("AllowUDP", "AllowP2P") can differ between two clients of one room. The test drives it over stdin,
// one command a line, and reads one line "answer: …" for each on stdout (the log may write lines
// of its own there):
//   save udp=0|1 p2p=0|1   ticks or clears the Connection page's two boxes as a user does and saves
//   enter                  enters the room (a new room link)
//   audio                  sends one packet of audio into the room
//   udp                    answers "udp 1" while the room link's UDP carries media, else "udp 0"
//   peer                   answers "peer 1" while the peer link is up, else "peer 0"
//   heard                  answers "heard N", the audio messages that reached this client
//   leave                  leaves the room
//   quit
// The switches start on, as an installation that allows both.
#include "base/globals.h"
#include "engine/tlsSettings.h"
#include "engine/vEngine.h"
#include "media/telvarAudio.h"
#include "protocol/opcodes.h"
#include "twoClient/twoClientFixture.h"
#include "ui/settings/settingsPageConnection.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QPushButton>
#include <QSocketNotifier>
#include <QtTest/QTest>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

void answer(const QString& line)
{
    std::fprintf(stdout, "answer: %s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void setBox(QCheckBox* box, bool on)
{
    if (box->isChecked() != on)
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

// Counts the audio that arrives (the speaker is off, so it is only counted).
class CountingRoom : public GuiRoom {
public:
    using GuiRoom::GuiRoom;
    void onMutedSpeakerAudio(ObjMsg*) override { ++heard; }
    int heard = 0;
};

class ProcessClient {
public:
    ProcessClient(QString email, QString password, uint64_t userId, uint64_t roomId)
        : m_email(std::move(email))
        , m_password(std::move(password))
        , m_userId(userId)
        , m_roomId(roomId)
    {
    }
    ~ProcessClient()
    {
        leave();
        if (m_session)
            m_session->stop();
    }

    bool signOn(QString* why)
    {
        m_session = std::make_unique<EnteringSession>();
        return signOnSession(*m_session, m_email, m_password, m_userId, why);
    }

    QString run(const QString& line)
    {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString command = words.value(0);
        if (command == QLatin1String("save"))
            return save(words.mid(1));
        if (command == QLatin1String("enter")) {
            leave();
            m_room = new CountingRoom(m_session.get(), m_userId);
            QString why;
            return enterRoomWith(*m_session, *m_room, m_roomId, m_nextWindowId++, true, &why)
                ? QStringLiteral("entered")
                : QStringLiteral("failed ") + why;
        }
        if (command == QLatin1String("audio")) {
            if (!m_room)
                return QStringLiteral("failed no room");
            // Three encoded frames handed to the engine as the audio thread hands them: one packet,
            // sent the way the microphone's audio goes.
            VEngine* engine = m_room->engine();
            if (!engine)
                return QStringLiteral("failed no engine");
            engine->setMicOn(true);
            for (int i = 0; i < 3; ++i) {
                auto* record = new EncodedAudioFrame;
                record->number = ++m_lastFrame;
                record->length = 40;
                std::memset(record->data, 'a', record->length);
                VThreadMsg* msg = new VThreadMsg(kEngineMsgAudioFrame, nullptr);
                msg->setObject(record);
                engine->postMsg(msg);
            }
            return QStringLiteral("sent");
        }
        if (command == QLatin1String("udp"))
            return QStringLiteral("udp %1").arg(int(m_room && m_room->engine() && m_room->engine()->isRoomUdp()));
        if (command == QLatin1String("peer"))
            return QStringLiteral("peer %1").arg(int(m_room && m_room->isPeerConnected()));
        if (command == QLatin1String("heard"))
            return QStringLiteral("heard %1").arg(m_room ? m_room->heard : 0);
        if (command == QLatin1String("leave")) {
            leave();
            return QStringLiteral("left");
        }
        return QStringLiteral("failed unknown command ") + command;
    }

private:
    QString save(const QStringList& words)
    {
        SettingsPageConnection page;
        page.show();
        SettingsPageConnectionForm& form = page.form();
        for (const QString& word : words) {
            const bool on = word.endsWith(QLatin1String("=1"));
            if (word.startsWith(QLatin1String("udp=")))
                setBox(form.checkBox_allowUDP, on);
            else if (word.startsWith(QLatin1String("p2p=")))
                setBox(form.checkBox_allowP2P, on);
        }
        if (form.pushButton_save->isEnabled())
            QTest::mouseClick(form.pushButton_save, Qt::LeftButton);
        return QStringLiteral("saved udp=%1 p2p=%2")
            .arg(int(gAllowUDP.load(std::memory_order_relaxed)))
            .arg(int(gAllowP2P.load(std::memory_order_relaxed)));
    }

    void leave()
    {
        if (!m_room)
            return;
        VClientRoom* room = m_room;
        m_room = nullptr;
        room->endMeeting();
        room->shutdownEngine();
        m_session->stopTelvarAudio(room);
        room->release();
    }

    QString m_email;
    QString m_password;
    uint64_t m_userId;
    uint64_t m_roomId;
    std::unique_ptr<EnteringSession> m_session;
    CountingRoom* m_room = nullptr;
    int32_t m_nextWindowId = 41;
    uint32_t m_lastFrame = 100;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The settings page comes and goes with each save; only "quit" or the end of stdin ends the process.
    app.setQuitOnLastWindowClosed(false);
    QCommandLineParser parser;
    parser.addOptions({ { "edition", "The edition file naming the test CA.", "file" },
        { "manager", "The manager server's address.", "address" }, { "email", "Sign-on e-mail.", "email" },
        { "password", "Sign-on password.", "password" }, { "user", "The user id sign-on gives.", "id" },
        { "room", "The room to enter.", "id" } });
    parser.process(app);

    gUsePrivateCert = true;
    usePrivateCaEditionFile(parser.value("edition"));
    gIMServer = parser.value("manager");
    gAllowUDP.store(true, std::memory_order_relaxed);
    gAllowP2P.store(true, std::memory_order_relaxed);

    ProcessClient client(parser.value("email"), parser.value("password"), parser.value("user").toULongLong(),
        parser.value("room").toULongLong());
    QString why;
    if (!client.signOn(&why)) {
        answer(QStringLiteral("failed ") + why);
        return 1;
    }
    answer(QStringLiteral("signed on"));

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        pending.append(buffer, int(n));
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (line == QLatin1String("quit")) {
                input.setEnabled(false);
                app.quit();
                return;
            }
            // The command runs nested event loops; no second command is read meanwhile.
            input.setEnabled(false);
            answer(client.run(line));
            input.setEnabled(true);
        }
    });
    return app.exec();
}
