// Helping another participant between two room windows on the loopback servers: A controls B's devices
// with B's window playing a scripted endpoint, A fetches B's clipboard during remote control, and A asks
// B for a system-information report that B allows, refuses or dismisses.
#include "peopleSupport.h"
#include "protocol/avRemoteSettings.h"
#include "protocol/opcodes.h"
#include "protocol/roomAvRemoteOpcodes.h"
#include "protocol/roomRoles.h"
#include "protocol/roomSend.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/modalAnswerer.h"
#include "twoClient/twoClientFixture.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/avRemoteControl.h"
#include "ui/room/roomRemoteControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

constexpr uint64_t kA = kTwoClientFirstUser;
constexpr uint64_t kB = kTwoClientSecondUser;
constexpr uint64_t kStranger = 2999;

const std::initializer_list<RoomPermission> kPresenterRights { RoomPermission::MailParticipant,
    RoomPermission::PrivateChat, RoomPermission::SendFiles, RoomPermission::ChangeRole, RoomPermission::Eject,
    RoomPermission::People, RoomPermission::ViewProfile, RoomPermission::AvRemoteControl, RoomPermission::SystemInfo,
    RoomPermission::RemoteDesktop };
const std::initializer_list<RoomPermission> kParticipantRights { RoomPermission::Microphone, RoomPermission::SendFiles,
    RoomPermission::ReceiveFiles, RoomPermission::People };

// A room window; on B's side it also plays the endpoint under control, answering as the test scripts.
class RemoteLoopRoom : public RoomWidget {
public:
    RemoteLoopRoom(RoomWindowHost* host, MgrModel* model, uint64_t userId)
        : RoomWidget(SessionKindOrdinary, host, model, userId, QStringLiteral("Cara Test"), 1, -1)
    {
    }
    ~RemoteLoopRoom() override { detachFromEngine(); }

    // ---- the endpoint ----
    enum class Answer { Accept, Decline, Silent };
    Answer answer = Answer::Accept;
    bool reportSettings = true;
    QList<QPair<uint16_t, uint64_t>> received; // opcode and sender of every control message
    QList<QByteArray> commands;

    ObjMsg* toController(uint16_t opcode, uint64_t controller) const
    {
        auto* msg = new ObjMsg(opcode);
        msg->writeU64(localUserId());
        msg->writeU64(controller);
        msg->writeU64(roomId());
        return msg;
    }
    void report(uint16_t opcode, uint64_t controller, const std::function<void(ObjMsg&)>& fields)
    {
        ObjMsg* msg = toController(opcode, controller);
        fields(*msg);
        send(msg, SendFlag::Request, SendStream::None);
    }
    // Set: right after answering a clipboard request, this process's clipboard (shared with the other
    // window) takes this text, so only the asker's taking of the answer can bring the answer back.
    QString clipboardAfterAnswer;
    void onGetRemoteClipboard(uint64_t requesterId) override
    {
        RoomWidget::onGetRemoteClipboard(requesterId);
        if (!clipboardAfterAnswer.isNull())
            QApplication::clipboard()->setText(clipboardAfterAnswer, QClipboard::Clipboard);
    }
    void onAvRemoteStart(uint64_t controllerId) override
    {
        received.append({ kOpAvRemoteStart, controllerId });
        if (answer != Answer::Silent)
            report(kOpAvRemoteStarted, controllerId, [&](ObjMsg& m) { m.writeU8(answer == Answer::Accept ? 1 : 0); });
    }
    void onAvRemoteControlResponse(uint64_t controllerId) override
    {
        received.append({ kOpAvRemoteControlResponse, controllerId });
        if (!reportSettings)
            return;
        report(kOpAvRemoteSettings, controllerId, [](ObjMsg& m) {
            m.writeString(QStringLiteral("Desk camera"));
            for (uint8_t on : { 1, 0, 1, 0 })
                m.writeU8(on);
            for (uint32_t v : { 255u, 128u, 0u, 640u, 480u, 4u })
                m.writeU32(v);
            m.writeU32(3);
            for (uint32_t v : { 320u, 240u, 640u, 480u, 1280u, 720u })
                m.writeU32(v);
        });
    }
    void onAvRemoteGetSettings(uint64_t controllerId) override
    {
        received.append({ kOpAvRemoteGetSettings, controllerId });
    }
    void onAvRemoteSnap(uint64_t controllerId) override { received.append({ kOpAvRemoteSnap, controllerId }); }
    QList<bool> micSwitches; // the endpoint's side of 31285
    void onAvRemoteEnableMic(uint64_t controllerId, bool on) override
    {
        received.append({ kOpAvRemoteEnableMic, controllerId });
        micSwitches << on;
        RoomWidget::onAvRemoteEnableMic(controllerId, on);
    }
    // ---- the controller ----
    QList<uint64_t> settingsFrom; // senders of every settings report that arrived
    void onAvRemoteSettings(uint64_t senderId, const AvRemoteSettings& settings) override
    {
        settingsFrom << senderId;
        RoomWidget::onAvRemoteSettings(senderId, settings);
    }
    QList<uint16_t> receivedOpcodes() const
    {
        QList<uint16_t> ops;
        for (const auto& r : received)
            ops << r.first;
        return ops;
    }

    // ---- the file offers of the system-information report ----
    struct Offer {
        uint64_t receiver;
        QStringList files;
        bool checkPermission;
    };
    QList<Offer> offers;
    void startSendingFiles(uint64_t receiverId, const QStringList& files, bool checkPermission) override
    {
        offers.append({ receiverId, files, checkPermission });
    }
};

QString noticeText(QWidget* w)
{
    auto* d = qobject_cast<VDialog*>(w);
    return d ? d->text() : QString();
}

class RemoteLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        QApplication::clipboard()->clear(QClipboard::Clipboard);
        fixture
            = std::make_unique<TwoClientFixture>([] { return std::unique_ptr<VClientManager>(new WindowLinkModel); },
                [this](VClientManager* session, uint64_t userId) {
                    auto* room = new RemoteLoopRoom(&hosts[rooms.size()], static_cast<MgrModel*>(session), userId);
                    rooms << room;
                    return room;
                });
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<VDialog*>(w) || qobject_cast<VYesNoDialog*>(w))
                w->close();
        fixture->tearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::clipboard()->clear(QClipboard::Clipboard);
    }
    void enterBoth()
    {
        QString why;
        ASSERT_TRUE(fixture->startServers(&why)) << why.toStdString();
        for (ServerRoom& room : fixture->manager().data().rooms) {
            if (room.roomId != kTwoClientRoom)
                continue;
            room.json.insert(QStringLiteral("members"),
                QJsonObject { { QString::number(kA), roomMemberEntry(1, kPresenterRights) },
                    { QString::number(kB), roomMemberEntry(3, kParticipantRights) } });
        }
        FakeRoomServer& server = fixture->roomServer();
        server.setRoomSettings(kTwoClientRoom, 100);
        server.setUserPermissions(kTwoClientRoom, kA, 1, permissionBytes(kPresenterRights));
        server.setUserPermissions(kTwoClientRoom, kB, 3, permissionBytes(kParticipantRights));
        // B's devices may be controlled, its microphone level set, and its system described.
        server.setPeopleRecord(kTwoClientRoom, kB, QStringLiteral("12.1.0.3"),
            permissionBytes({ RoomPermission::ReceiveFiles, RoomPermission::RemoteAudio, RoomPermission::RemoteVideo,
                RoomPermission::RemoteLight, RoomPermission::RemoteMicLevel, RoomPermission::ReportsSystemInfo }));
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(fixture->signOn(fixture->client(i), &why)) << why.toStdString();
            ASSERT_TRUE(fixture->enter(fixture->client(i), false, &why)) << why.toStdString();
            ASSERT_TRUE(runUntil([&] {
                RoomWidget* r = rooms.value(i);
                return r && r->inRoom() && r->settingsReceived() && r->hasUser(fixture->userId(i));
            }));
        }
        ASSERT_TRUE(runUntil([&] { return a()->hasUser(kB) && b()->hasUser(kA); }));
    }
    RemoteLoopRoom* a() { return rooms.at(0); }
    RemoteLoopRoom* b() { return rooms.at(1); }
    QString nameOfB() { return a()->findUser(kB)->m_displayName; }
    QList<FakeRoomServer::Traffic> heard(uint16_t opcode, uint64_t from)
    {
        QList<FakeRoomServer::Traffic> list;
        for (const auto& t : fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, opcode))
            if (t.userId == from)
                list << t;
        return list;
    }
    AvRemoteControl* avrc() { return a()->avRemoteControl(); }
    // A controls B's shared desktop as B's side sees it: B's offer, then A's acceptance reaching B.
    void bControlledByA()
    {
        RoomRemoteControl& control = b()->remoteControl();
        control.giveControl(kA);
        control.onTakeControl(kA, true);
        ASSERT_EQ(control.userInControl(), kA);
    }
    // A message as another user of the room would send it to A.
    void strayToA(uint16_t opcode, const std::function<void(ObjMsg&)>& fields)
    {
        auto* msg = new ObjMsg(opcode);
        msg->writeU64(kStranger);
        msg->writeU64(kA);
        msg->writeU64(kTwoClientRoom);
        fields(*msg);
        msg->finalize();
        ASSERT_TRUE(fixture->roomServer().sendTo(kTwoClientRoom, kA, msg));
    }

    RecordingRoomHost hosts[2];
    QList<RemoteLoopRoom*> rooms;
    std::unique_ptr<TwoClientFixture> fixture;
};

// ---------------------------------------------------------------- device remote control

TEST_F(RemoteLoopbackTest, AcceptedRequestOpensThePanelAndFollowsTheEndpoint)
{
    enterBoth();
    ASSERT_TRUE(avrc()->start(kB, nameOfB(), true, true, true));
    ASSERT_TRUE(runUntil([&] { return avrc()->controlDialog() != nullptr; }));
    EXPECT_EQ(b()->receivedOpcodes(), (QList<uint16_t> { kOpAvRemoteStart, kOpAvRemoteControlResponse }));
    EXPECT_EQ(b()->received.first().second, kA);
    AvRemoteControlDialog* panel = avrc()->controlDialog();
    const AvRemoteControlForm& f = panel->form();
    QStringList sizes;
    for (int i = 0; i < f.comboBox_cameraResolutions->count(); ++i)
        sizes << f.comboBox_cameraResolutions->itemText(i);
    EXPECT_EQ(sizes, (QStringList { "320 x 240", "640 x 480", "1280 x 720" }));
    EXPECT_EQ(f.comboBox_cameraResolutions->currentText(), QStringLiteral("640 x 480"));
    EXPECT_EQ(f.horizontalSlider_cameraZoom->maximum(), 4);
    EXPECT_TRUE(f.checkBox_mic->isChecked());
    EXPECT_EQ(f.label_micVolume->text(), QStringLiteral("Volume: 100"));

    // B reports a switch: the panel follows and sends nothing back.
    b()->report(kOpAvRemoteEnableMic, kA, [](ObjMsg& m) { m.writeU8(0); });
    ASSERT_TRUE(runUntil([&] { return !f.checkBox_mic->isChecked(); }));
    // The user's switch reaches B as the first one: an echo of the report would have come before it.
    QTest::keyClick(f.checkBox_mic, Qt::Key_Space);
    ASSERT_TRUE(runUntil([&] { return !b()->micSwitches.isEmpty(); }));
    EXPECT_EQ(b()->micSwitches, QList<bool> { true });

    // "End control" ends it at B.
    QTest::mouseClick(f.pushButton_ok, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return b()->receivedOpcodes().contains(kOpAvRemoteGetSettings); }));
    EXPECT_FALSE(avrc()->isBusy());
}

TEST_F(RemoteLoopbackTest, DeclinedRequestShowsTheRefusalAndSendsNoEnd)
{
    enterBoth();
    b()->answer = RemoteLoopRoom::Answer::Decline;
    ASSERT_TRUE(avrc()->start(kB, nameOfB(), true, true, true));
    ASSERT_TRUE(runUntil([&] { return !avrc()->isBusy(); }));
    ASSERT_NE(avrc()->waitDialog(), nullptr);
    EXPECT_EQ(avrc()->waitDialog()->form().label_waitingText->text(),
        QStringLiteral("%1 has declined your request for audio video control.").arg(nameOfB()));
    QTest::mouseClick(avrc()->waitDialog()->form().pushButton_ok, Qt::LeftButton);
    // A second request arrives after anything the first one sent: no end came between them.
    b()->answer = RemoteLoopRoom::Answer::Silent;
    ASSERT_TRUE(avrc()->start(kB, nameOfB(), true, true, true));
    ASSERT_TRUE(runUntil([&] { return b()->receivedOpcodes().size() == 2; }));
    EXPECT_EQ(b()->receivedOpcodes(), (QList<uint16_t> { kOpAvRemoteStart, kOpAvRemoteStart }));
}

TEST_F(RemoteLoopbackTest, AStrayReportIsIgnoredAndTheTimeOutStillEnds)
{
    enterBoth();
    b()->reportSettings = false;
    ASSERT_TRUE(avrc()->start(kB, nameOfB(), true, true, true));
    ASSERT_TRUE(runUntil([&] { return b()->receivedOpcodes().contains(kOpAvRemoteControlResponse); }));
    // A stray refusal, then a stray report: once the report arrived, both were handled.
    strayToA(kOpAvRemoteStarted, [](ObjMsg& m) { m.writeU8(0); });
    strayToA(kOpAvRemoteSettings, [](ObjMsg& m) {
        m.writeString(QStringLiteral("Other camera"));
        for (int i = 0; i < 4; ++i)
            m.writeU8(1);
        for (int i = 0; i < 6; ++i)
            m.writeU32(1);
        m.writeU32(0);
    });
    ASSERT_TRUE(runUntil([&] { return a()->settingsFrom.contains(kStranger); }));
    EXPECT_EQ(avrc()->controlDialog(), nullptr);
    EXPECT_TRUE(avrc()->isBusy());
    ASSERT_TRUE(avrc()->responseTimer().isActive());
    fire(avrc()->responseTimer());
    EXPECT_EQ(
        avrc()->waitDialog()->form().label_waitingText->text(), QStringLiteral("No response from %1.").arg(nameOfB()));
    ASSERT_TRUE(runUntil([&] { return b()->receivedOpcodes().contains(kOpAvRemoteGetSettings); }));
}

// ---------------------------------------------------------------- the remote clipboard

TEST_F(RemoteLoopbackTest, ClipboardOfTheControlledDesktopReachesTheController)
{
    enterBoth();
    ASSERT_NO_FATAL_FAILURE(bControlledByA());
    QClipboard* clipboard = QApplication::clipboard();
    // Both windows share this process's clipboard: it takes another text as soon as B has answered, so
    // only A's taking of the answer can bring B's text back.
    clipboard->setText(QStringLiteral("copied on B"), QClipboard::Clipboard);
    b()->clipboardAfterAnswer = QStringLiteral("typed on A meanwhile");
    a()->getRemoteClipboard(kB);
    ASSERT_TRUE(runUntil([&] { return !heard(OP_SEND_LOCAL_CLIPBOARD, kB).isEmpty(); }));
    ASSERT_TRUE(runUntil([&] { return clipboard->text(QClipboard::Clipboard) == QStringLiteral("copied on B"); }));
    EXPECT_FALSE(a()->remoteControl().clipboardRequestedFrom(kB));
}

TEST_F(RemoteLoopbackTest, ClipboardRequestsOutsideRemoteControlAreIgnored)
{
    enterBoth();
    testsupport::LogCapture log;
    QApplication::clipboard()->setText(QStringLiteral("private"), QClipboard::Clipboard);
    a()->getRemoteClipboard(kB);
    ASSERT_TRUE(
        runUntil([&] { return log.count(QStringLiteral("clipboard request of user %1 ignored").arg(kA)) == 1; }));
    EXPECT_TRUE(heard(OP_SEND_LOCAL_CLIPBOARD, kB).isEmpty());
    EXPECT_TRUE(b()->findChildren<VDialog*>().isEmpty());
}

TEST_F(RemoteLoopbackTest, AClipboardWithOnlyASelectionSendsNothingAndTellsTheUser)
{
    enterBoth();
    ASSERT_NO_FATAL_FAILURE(bControlledByA());
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->setText(QStringLiteral("only selected"), QClipboard::Selection);
    QString shown;
    ModalAnswerer answer([] { return static_cast<QWidget*>(ModalAnswerer::findTopLevel<VDialog>()); },
        [&](QWidget* w) {
            shown = noticeText(w);
            QTest::mouseClick(static_cast<VDialog*>(w)->okButton(), Qt::LeftButton);
        });
    a()->getRemoteClipboard(kB);
    ASSERT_TRUE(runUntil([&] { return answer.answered(); }));
    EXPECT_EQ(shown,
        QStringLiteral("The remote clipboard request cannot be sent because the clipboard does not contain any text."));
    EXPECT_TRUE(heard(OP_SEND_LOCAL_CLIPBOARD, kB).isEmpty());
}

TEST_F(RemoteLoopbackTest, ClipboardTextNobodyAskedForLeavesTheClipboardAlone)
{
    enterBoth();
    testsupport::LogCapture log;
    QApplication::clipboard()->setText(QStringLiteral("mine"), QClipboard::Clipboard);
    b()->sendLocalClipboard(kA, QStringLiteral("pushed"));
    ASSERT_TRUE(
        runUntil([&] { return log.count(QStringLiteral("clipboard text from user %1 ignored").arg(kB)) == 1; }));
    EXPECT_EQ(QApplication::clipboard()->text(QClipboard::Clipboard), QStringLiteral("mine"));
}

// ---------------------------------------------------------------- system information

TEST_F(RemoteLoopbackTest, AllowedReportIsOfferedToTheFirstAskerOnly)
{
    enterBoth();
    testsupport::LogCapture log;
    a()->onGetSystemInfo(kB);
    a()->onGetSystemInfo(kB);
    ASSERT_TRUE(runUntil([&] { return heard(OP_REQUEST_SYSTEM_INFO, kA).size() == 2; }));
    ASSERT_TRUE(runUntil([&] { return b()->sysInfoDialog() != nullptr; }));
    // Another user asking meanwhile is dropped too.
    {
        auto* msg = new ObjMsg(OP_REQUEST_SYSTEM_INFO);
        msg->writeBytes(QByteArray(16, '\0').constData(), 16);
        msg->writeU64(kStranger);
        msg->writeU16(0);
        msg->writeU64(kB);
        msg->finalize();
        ASSERT_TRUE(fixture->roomServer().sendTo(kTwoClientRoom, kB, msg));
    }
    // Both of A's requests and the stranger's reach B while the question is open.
    ASSERT_TRUE(runUntil([&] { return log.count(QStringLiteral("system information request of user")) == 2; }))
        << log.text().toStdString();
    EXPECT_EQ(log.count(QStringLiteral("system information request of user %1 dropped").arg(kStranger)), 1);
    QStringList questions;
    ModalAnswerer answer([] { return static_cast<QWidget*>(ModalAnswerer::findTopLevel<VYesNoDialog>()); },
        [&](QWidget* w) {
            for (const QLabel* l : w->findChildren<QLabel*>())
                questions << l->text();
            QTest::mouseClick(static_cast<VYesNoDialog*>(w)->yesButton(), Qt::LeftButton);
        });
    ASSERT_TRUE(runUntil([&] { return !b()->offers.isEmpty(); }));
    EXPECT_TRUE(questions.contains(QStringLiteral("Do you want to allow %1 to collect your system information?")
                                       .arg(b()->findUser(kA)->m_displayName)))
        << questions.join('|').toStdString();
    ASSERT_EQ(b()->offers.size(), 1);
    EXPECT_EQ(b()->offers[0].receiver, kA);
    EXPECT_TRUE(b()->offers[0].checkPermission);
    ASSERT_EQ(b()->offers[0].files.size(), 1);
    const QFileInfo report(b()->offers[0].files[0]);
    EXPECT_TRUE(report.exists());
    EXPECT_TRUE(report.fileName().endsWith(QStringLiteral("-sysinfo.txt")));
    EXPECT_EQ(b()->sysInfoRequester(), 0u);
    EXPECT_EQ(b()->sysInfoDialog(), nullptr);
    EXPECT_TRUE(heard(OP_REQUEST_SYSTEM_INFO_DENIED, kB).isEmpty());
}

TEST_F(RemoteLoopbackTest, RefusedReportTellsTheAsker)
{
    enterBoth();
    QStringList shownToA;
    ModalAnswerer refuse([] { return static_cast<QWidget*>(ModalAnswerer::findTopLevel<VYesNoDialog>()); },
        [](QWidget* w) { QTest::mouseClick(static_cast<VYesNoDialog*>(w)->noButton(), Qt::LeftButton); });
    a()->onGetSystemInfo(kB);
    ASSERT_TRUE(runUntil([&] { return refuse.answered(); }));
    ModalAnswerer notice([] { return static_cast<QWidget*>(ModalAnswerer::findTopLevel<VDialog>()); },
        [&](QWidget* w) {
            shownToA << noticeText(w);
            static_cast<VDialog*>(w)->close();
        });
    ASSERT_TRUE(runUntil([&] { return notice.answered(); }));
    EXPECT_EQ(shownToA, QStringList { QStringLiteral("Sorry, your request for system information was declined.") });
    ASSERT_EQ(heard(OP_REQUEST_SYSTEM_INFO_DENIED, kB).size(), 1);
    EXPECT_TRUE(b()->offers.isEmpty());
    EXPECT_EQ(b()->sysInfoRequester(), 0u);
}

TEST_F(RemoteLoopbackTest, AnAskerWhoLeftGetsNothing)
{
    enterBoth();
    a()->onGetSystemInfo(kB);
    ASSERT_TRUE(runUntil([&] { return b()->sysInfoDialog() != nullptr; }));
    fixture->closeRoom(0);
    rooms[0] = nullptr;
    ASSERT_TRUE(runUntil([&] { return !b()->hasUser(kA); }));
    QString shown;
    ModalAnswerer notice([] { return static_cast<QWidget*>(ModalAnswerer::findTopLevel<VDialog>()); },
        [&](QWidget* w) {
            shown = noticeText(w);
            static_cast<VDialog*>(w)->close();
        });
    QTest::mouseClick(b()->sysInfoDialog()->yesButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return notice.answered(); }));
    EXPECT_EQ(shown, QStringLiteral("The user who requested system information is no longer in the room"));
    EXPECT_TRUE(b()->offers.isEmpty());
}

TEST_F(RemoteLoopbackTest, ClosingTheQuestionSendsNothing)
{
    enterBoth();
    a()->onGetSystemInfo(kB);
    ASSERT_TRUE(runUntil([&] { return b()->sysInfoDialog() != nullptr; }));
    QPushButton* close = b()->sysInfoDialog()->findChild<QPushButton*>(QStringLiteral("pushButton_close"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(b()->sysInfoDialog(), nullptr);
    EXPECT_EQ(b()->sysInfoRequester(), 0u);
    // A later request reaches B after anything the close might have sent.
    a()->onGetSystemInfo(kB);
    ASSERT_TRUE(runUntil([&] { return b()->sysInfoDialog() != nullptr; }));
    EXPECT_TRUE(heard(OP_REQUEST_SYSTEM_INFO_DENIED, kB).isEmpty());
    EXPECT_TRUE(b()->offers.isEmpty());
}

} // namespace
