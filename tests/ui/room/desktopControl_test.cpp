// Handing a shared desktop's keyboard and mouse over, seen from one room window without a server: what the
// sharer sends for an offer, its withdrawal and a take-back, what the engine is told, who may end control,
// the controller's answers to an offer, the requests for control or a share and their answers, the
// clipboard pushed to the partner, and a session resumed from the settings store. What the window sends
// is recorded with its stream; the pictures of its questions are looked at in desktopControlLook_test.
#include "base/globals.h"
#include "base/storedCipher.h"
#include "base/userPrefs.h"
#include "engine/inputPlayer.h"
#include "engine/vEngine.h"
#include "peopleSupport.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/runUntil.h"
#include "support/scaledRuns.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/giveControlQuery.h"
#include "ui/room/roomRemoteControl.h"
#include "ui/room/roomSharing.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/shareRegionWidget.h"
#include "ui/sharing/shareToolBar.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace peopletest;
using testsupport::runOnDesktop;
using testsupport::runUntil;

namespace {

constexpr uint64_t kOwn = 7;
constexpr uint64_t kBob = 101;
constexpr uint64_t kCara = 102;
constexpr uint64_t kRoomId = 6001;
constexpr uint64_t kOtherRoomId = 6002;
constexpr uint16_t kBobShare = 40;
const QString kDesktop = QStringLiteral("1280x800");

QByteArray u64(uint64_t v)
{
    QByteArray b(8, '\0');
    for (int i = 0; i < 8; ++i)
        b[i] = char(uint8_t(v >> (56 - 8 * i)));
    return b;
}

QByteArray ids(uint64_t a, uint64_t b)
{
    return u64(a) + u64(b);
}

QByteArray ids(uint64_t a, uint64_t b, uint8_t flag)
{
    return ids(a, b) + char(flag);
}

struct SentMsg {
    uint16_t opcode;
    QByteArray bytes;
    SendStream stream;
};

class ControlRoom : public PeopleRoom {
public:
    ControlRoom(RoomWindowHost* host, MgrModel* model)
        : PeopleRoom(SessionKindOrdinary, host, model)
    {
        setRoomId(kRoomId);
    }
    ~ControlRoom() override { detachFromEngine(); }

    QList<SentMsg> all;

    void send(ObjMsg* msg, SendFlag flag, SendStream stream) override
    {
        if (msg)
            all.append({ msg->opcode(), testsupport::payloadBytes(*msg), stream });
        PeopleRoom::send(msg, flag, stream);
    }
    // The control messages, in order, as (opcode, payload).
    QList<QPair<uint16_t, QByteArray>> controlSent() const
    {
        QList<QPair<uint16_t, QByteArray>> list;
        for (const SentMsg& s : all)
            if (s.opcode == OP_GIVE_CONTROL || s.opcode == OP_TAKE_CONTROL || s.opcode == OP_RELEASE_CONTROL
                || s.opcode == OP_REQUEST_REMOTE_CONTROL_RESP || s.opcode == OP_REQUEST_REMOTE_CONTROL
                || s.opcode == kOpRequestShareScreen)
                list.append({ s.opcode, s.bytes });
        return list;
    }
    uint64_t engineController() const { return engine()->inputPlayer()->controller(); }
    MediaWidget* startShareOf(uint64_t user, uint16_t stream)
    {
        onStartVideo(stream, user, uint8_t(StreamDesktop), 0, QStringLiteral("share"), 640, 480);
        return dynamic_cast<MediaWidget*>(findStream(user, stream, StreamDesktop));
    }
};

using Sent = QList<QPair<uint16_t, QByteArray>>;

template<class T> QList<T*> openTopLevels()
{
    QList<T*> list;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (T* t = qobject_cast<T*>(w); t && t->isVisible())
            list << t;
    return list;
}

QStringList notices()
{
    // Sorted: the order of top-level windows is not the order they opened.
    QStringList texts;
    for (VDialog* d : openTopLevels<VDialog>())
        texts << d->text();
    texts.sort();
    return texts;
}

void closeAllDialogs()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<VDialog*>(w) || qobject_cast<VYesNoDialog*>(w) || qobject_cast<GiveControlQuery*>(w))
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<QSettings> settingsGroup()
{
    auto store = std::make_unique<PVQSettings>();
    store->beginGroup(QStringLiteral("Settings"));
    return store;
}

class DesktopControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        settingsGroup()->remove(QString());
        QApplication::clipboard()->clear(QClipboard::Clipboard);
    }
    void TearDown() override
    {
        closeAllDialogs();
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settingsGroup()->remove(QString());
        qunsetenv("XDG_SESSION_TYPE");
    }
    ControlRoom* make()
    {
        room = std::make_unique<ControlRoom>(&host, &model);
        // The sharer may share.
        room->grant({ RoomPermission::Share });
        room->addPerson(kOwn, QStringLiteral("Ann"), 1);
        room->addPerson(kBob, QStringLiteral("Bob Smith"), 3);
        room->addPerson(kCara, QStringLiteral("Cara Jones"), 3);
        return room.get();
    }
    // Shares for real (a desktop frame with its tool bar), then offers control to Bob, who accepts.
    void bobInControl()
    {
        room->sharing().shareDesktop();
        ASSERT_TRUE(room->sharing().shareRegionWidget());
        room->remoteControl().giveControl(kBob);
        room->onTakeControl(kBob, true);
        ASSERT_EQ(room->remoteControl().userInControl(), kBob);
        room->all.clear();
    }

    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<ControlRoom> room;
};

TEST_F(DesktopControlTest, AnAcceptedOfferTellsTheEngineAndRecordsAContinuedSession)
{
    for (bool continued : { false, true }) {
        SCOPED_TRACE(continued ? "to continue after a restart" : "plain");
        make();
        testsupport::LogCapture log;
        EXPECT_FALSE(room->isRemoteInputAllowed());
        room->remoteControl().remoteLogon().continueAfterRestart = continued;
        room->remoteControl().giveControl(kBob);
        ASSERT_EQ(room->all.size(), 1);
        EXPECT_EQ(room->all.at(0).opcode, OP_GIVE_CONTROL);
        EXPECT_EQ(room->all.at(0).bytes, ids(kOwn, kBob, 0));
        EXPECT_EQ(room->all.at(0).stream, SendStream::Share);
        EXPECT_EQ(room->remoteControl().controlOfferedTo(), kBob);
        EXPECT_EQ(room->engineController(), 0u);
        EXPECT_TRUE(room->isRemoteInputAllowed());

        room->onTakeControl(kBob, true);
        EXPECT_EQ(room->remoteControl().userInControl(), kBob);
        EXPECT_EQ(room->engineController(), kBob);
        EXPECT_TRUE(room->isRemoteInputAllowed());
        EXPECT_EQ(log.count(QStringLiteral("___uEvent40   ___ Remote control transferred to Bob Smith")), 1);
        EXPECT_EQ(room->all.size(), 1) << "nothing more is sent";

        std::unique_ptr<QSettings> store = settingsGroup();
        EXPECT_EQ(store->value(QStringLiteral("remoteControlInSession"), false).toBool(), continued);
        EXPECT_EQ(store->value(QStringLiteral("remoteControlRoom"), 0).toULongLong(), continued ? kRoomId : 0u);
        EXPECT_EQ(store->value(QStringLiteral("remoteControlUser"), 0).toULongLong(), continued ? kBob : 0u);
        EXPECT_EQ(store->contains(QStringLiteral("origAutoLogon")), continued);
        if (continued) {
            EXPECT_EQ(store->value(QStringLiteral("origAutoLogon")).toString(), QStringLiteral("0"));
            EXPECT_EQ(store->value(QStringLiteral("origAutoLogonCount")).toInt(), 0);
            EXPECT_EQ(log.count(QStringLiteral("....... save auto logon values .......")), 1);
        }
        // A repeated acceptance changes nothing and ends nothing.
        room->onTakeControl(kBob, true);
        EXPECT_EQ(room->all.size(), 1);
        EXPECT_EQ(room->engineController(), kBob);
        store.reset();
        settingsGroup()->remove(QString());
        room.reset();
    }
}

TEST_F(DesktopControlTest, AnAcceptanceNobodyOfferedIsAnsweredWithARelease)
{
    make();
    room->onTakeControl(kCara, true);
    EXPECT_EQ(room->controlSent(), (Sent { { OP_RELEASE_CONTROL, ids(kOwn, kCara) } }));
    EXPECT_EQ(room->remoteControl().userInControl(), 0u);
    EXPECT_EQ(room->engineController(), 0u);

    // Offered to Bob: Cara's acceptance still gives her nothing.
    room->all.clear();
    room->remoteControl().giveControl(kBob);
    room->onTakeControl(kCara, true);
    EXPECT_EQ(room->controlSent(),
        (Sent { { OP_GIVE_CONTROL, ids(kOwn, kBob, 0) }, { OP_RELEASE_CONTROL, ids(kOwn, kCara) } }));
    EXPECT_EQ(room->engineController(), 0u);
    EXPECT_EQ(room->remoteControl().controlOfferedTo(), kBob);
}

TEST_F(DesktopControlTest, ADeclineKeepsTheOfferUnlessTheShareIsPaused)
{
    runOnDesktop(kDesktop, [this] {
        for (bool paused : { false, true }) {
            SCOPED_TRACE(paused ? "paused" : "sharing");
            make();
            room->sharing().shareDesktop();
            ASSERT_TRUE(room->sharing().shareRegionWidget());
            room->remoteControl().giveControl(kBob);
            ShareToolBar* bar = room->sharing().shareRegionWidget()->toolBar();
            EXPECT_TRUE(bar->showsTakeBackControl());
            if (paused)
                room->sharing().onPauseShare();
            room->all.clear();
            room->onTakeControl(kBob, false);
            EXPECT_EQ(notices(),
                paused ? QStringList()
                       : QStringList { QStringLiteral("Bob Smith has declined your remote control invitation") });
            EXPECT_EQ(room->remoteControl().controlOfferedTo(), paused ? 0u : kBob);
            EXPECT_EQ(room->engineController(), 0u);
            room->remoteControl().cancelGiveControl();
            EXPECT_EQ(room->controlSent(), (paused ? Sent() : Sent { { OP_GIVE_CONTROL, ids(kOwn, kBob, 1) } }));
            EXPECT_FALSE(bar->showsTakeBackControl());
            EXPECT_EQ(bar->transferButton()->toolTip(), QStringLiteral("Transfer control to..."));
            closeAllDialogs();
            room.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    });
}

TEST_F(DesktopControlTest, OnlyTheControllerEndsControl)
{
    runOnDesktop(kDesktop, [this] {
        make();
        bobInControl();
        ShareToolBar* bar = room->sharing().shareRegionWidget()->toolBar();
        EXPECT_TRUE(bar->showsTakeBackControl());

        // Cara neither offered nor holding control: her decline and her release change nothing.
        room->onTakeControl(kCara, false);
        room->onReleaseControl(kCara, true);
        EXPECT_TRUE(room->controlSent().isEmpty());
        EXPECT_EQ(room->remoteControl().userInControl(), kBob);
        EXPECT_EQ(room->engineController(), kBob);
        EXPECT_TRUE(notices().isEmpty());
        EXPECT_TRUE(bar->showsTakeBackControl());

        // Bob's release ends it: the engine is told and the panel offers the transfer again.
        room->onReleaseControl(kBob, true);
        EXPECT_TRUE(room->controlSent().isEmpty());
        EXPECT_EQ(room->remoteControl().userInControl(), 0u);
        EXPECT_EQ(room->engineController(), 0u);
        EXPECT_FALSE(room->isRemoteInputAllowed());
        EXPECT_FALSE(bar->showsTakeBackControl());
        EXPECT_EQ(bar->transferButton()->accessibleName(), QStringLiteral("Transfer control to..."));
        room.reset();
    });
}

TEST_F(DesktopControlTest, EscapeTakesControlBackOnlyWhileSharedAndHeld)
{
    runOnDesktop(kDesktop, [this] {
        make();
        testsupport::LogCapture log;
        // Not sharing: nothing.
        room->remoteControl().giveControl(kBob);
        room->onTakeControl(kBob, true);
        room->all.clear();
        room->remoteControl().onStopRemoteControl();
        EXPECT_TRUE(room->controlSent().isEmpty());
        EXPECT_EQ(room->engineController(), kBob);
        room.reset();

        make();
        room->sharing().shareDesktop();
        ShareToolBar* bar = room->sharing().shareRegionWidget()->toolBar();
        bar->activateWindow();
        ASSERT_TRUE(runUntil([&] { return QApplication::activeWindow() == bar; }));
        // Sharing with nobody in control: nothing.
        room->all.clear();
        QTest::keyClick(bar, Qt::Key_Escape);
        EXPECT_TRUE(room->controlSent().isEmpty());
        EXPECT_EQ(log.count(QStringLiteral("Remote control stopped with Esc key.")), 0);

        // Bob in control: he is told and the engine forgets him.
        room->remoteControl().giveControl(kBob);
        room->onTakeControl(kBob, true);
        room->all.clear();
        bar->activateWindow();
        ASSERT_TRUE(runUntil([&] { return QApplication::activeWindow() == bar; }));
        QTest::keyClick(bar, Qt::Key_Escape);
        EXPECT_EQ(room->controlSent(), (Sent { { OP_RELEASE_CONTROL, ids(kOwn, kBob) } }));
        EXPECT_EQ(room->all.value(0).stream, SendStream::Share);
        EXPECT_EQ(room->remoteControl().userInControl(), 0u);
        EXPECT_EQ(room->engineController(), 0u);
        EXPECT_EQ(log.count(QStringLiteral("Remote control stopped with Esc key.   room(id=6001")), 1);
        EXPECT_EQ(log.count(QStringLiteral("___uEvent42   ___ Remote control taken back from Bob Smith")), 1);
        EXPECT_TRUE(room->sharing().isShareSessionOpen());
        room.reset();
    });
}

TEST_F(DesktopControlTest, TransferControlOfTheSharePanelTakesBackAndAnEndedShareEndsControl)
{
    runOnDesktop(kDesktop, [this] {
        make();
        room->grant({ RoomPermission::TransferControl, RoomPermission::Share });
        bobInControl();
        ShareToolBar* bar = room->sharing().shareRegionWidget()->toolBar();
        ASSERT_TRUE(bar->transferButton()->isVisible());
        QTest::mouseClick(bar->transferButton(), Qt::LeftButton);
        EXPECT_EQ(room->controlSent(), (Sent { { OP_RELEASE_CONTROL, ids(kOwn, kBob) } }));
        EXPECT_EQ(room->engineController(), 0u);
        EXPECT_FALSE(room->sharing().shareRegionWidget()->giveControlDialog());

        // Control again; the share ends: control comes back with it.
        room->remoteControl().giveControl(kBob);
        room->onTakeControl(kBob, true);
        room->all.clear();
        room->sharing().endShareSession();
        EXPECT_EQ(room->controlSent(), (Sent { { OP_RELEASE_CONTROL, ids(kOwn, kBob) } }));
        EXPECT_EQ(room->engineController(), 0u);
        EXPECT_EQ(room->remoteControl().controlOfferedTo(), 0u);
        room.reset();
    });
}

TEST_F(DesktopControlTest, TheControllerAnswersAnOffer)
{
    enum class Answer { AskedUser, Yes, No, Close };
    struct Case {
        const char* name;
        Answer answer;
        uint8_t sentFlag;
        bool controlling;
    };
    const Case cases[] = {
        { "from the user asked", Answer::AskedUser, 1, true },
        { "Yes", Answer::Yes, 1, true },
        { "No", Answer::No, 0, false },
        { "closed unanswered", Answer::Close, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make();
        MediaWidget* tile = room->startShareOf(kBob, kBobShare);
        ASSERT_TRUE(tile);
        tile->setToolTip(QStringLiteral("Bob's share"));
        if (c.answer == Answer::AskedUser) {
            room->remoteControl().requestRemoteControlOf(kBob);
            EXPECT_EQ(room->controlSent(), (Sent { { OP_REQUEST_REMOTE_CONTROL, ids(kOwn, kBob) } }));
            room->all.clear();
        }
        room->onGiveControl(kBob);
        GiveControlQuery* query = room->remoteControl().offerDialog();
        if (c.answer == Answer::AskedUser) {
            EXPECT_FALSE(query);
            EXPECT_TRUE(openTopLevels<GiveControlQuery>().isEmpty());
        } else {
            ASSERT_TRUE(query);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(query));
            EXPECT_EQ(query->messageLabel()->text(),
                QStringLiteral("You have received a request for remote control from Bob Smith.\n\nDo you want to "
                               "accept?"));
            EXPECT_TRUE(room->controlSent().isEmpty());
            if (c.answer == Answer::Yes)
                QTest::mouseClick(query->yesButton(), Qt::LeftButton);
            else if (c.answer == Answer::No)
                QTest::mouseClick(query->noButton(), Qt::LeftButton);
            else
                query->close();
            EXPECT_FALSE(room->remoteControl().offerDialog());
        }
        EXPECT_EQ(room->controlSent(), (Sent { { OP_TAKE_CONTROL, ids(kOwn, kBob, c.sentFlag) } }));
        EXPECT_EQ(room->all.value(0).stream, SendStream::Share);
        EXPECT_EQ(tile->remoteControlActive(), c.controlling);
        EXPECT_EQ(room->remoteControl().inRemoteControlWith(kBob), c.controlling);
        if (c.controlling) {
            EXPECT_EQ(tile->presenterId(), kBob);
            EXPECT_TRUE(tile->toolTip().isEmpty());
            // Input on the tile goes to Bob; the sharer's release then ends it, Cara's would not.
            room->all.clear();
            room->remoteControl().onMouseInput(kBobShare, kBob, 1, 20, 30, true, false, false, false);
            room->remoteControl().onKeyboardInput(kBobShare, kBob, Qt::Key_A, 0, true, false, false, false);
            room->remoteControl().onMouseInput(kBobShare, kCara, 1, 20, 30, true, false, false, false);
            ASSERT_EQ(room->all.size(), 2);
            EXPECT_EQ(room->all.at(0).opcode, OP_MOUSE_INPUT);
            EXPECT_EQ(room->all.at(0).bytes.left(16), ids(kOwn, kBob));
            EXPECT_EQ(room->all.at(1).opcode, OP_KEYBD_INPUT);
            room->onReleaseControl(kCara, true);
            EXPECT_TRUE(tile->remoteControlActive());
            room->onReleaseControl(kBob, true);
            EXPECT_FALSE(tile->remoteControlActive());
            EXPECT_FALSE(room->remoteControl().inRemoteControlWith(kBob));
            room->all.clear();
            room->remoteControl().onMouseInput(kBobShare, kBob, 1, 20, 30, true, false, false, false);
            EXPECT_TRUE(room->all.isEmpty());
        }
        closeAllDialogs();
        room.reset();
    }
}

TEST_F(DesktopControlTest, TheTileReleaseButtonTellsTheSharer)
{
    make();
    MediaWidget* tile = room->startShareOf(kBob, kBobShare);
    ASSERT_TRUE(tile);
    room->remoteControl().requestRemoteControlOf(kBob);
    room->onGiveControl(kBob);
    ASSERT_TRUE(tile->remoteControlActive());
    room->all.clear();
    ASSERT_TRUE(tile->releaseButton()->isVisibleTo(tile));
    QTest::mouseClick(tile->releaseButton(), Qt::LeftButton);
    EXPECT_EQ(room->controlSent(), (Sent { { OP_RELEASE_CONTROL, ids(kOwn, kBob) } }));
    EXPECT_FALSE(tile->remoteControlActive());
    // The asked user is forgotten: his next offer is asked about.
    room->onGiveControl(kBob);
    EXPECT_TRUE(room->remoteControl().offerDialog());
}

TEST_F(DesktopControlTest, AWithdrawnOfferClosesItsQuestionAndAMissingTileSendsNothing)
{
    make();
    room->startShareOf(kBob, kBobShare);
    room->onGiveControl(kBob);
    QPointer<GiveControlQuery> query = room->remoteControl().offerDialog();
    ASSERT_TRUE(query);
    // Cara withdrawing nothing she offered leaves Bob's question open.
    room->onGiveControlCancelled(kCara);
    EXPECT_TRUE(query);
    EXPECT_TRUE(notices().isEmpty());
    room->onGiveControlCancelled(kBob);
    EXPECT_FALSE(query);
    EXPECT_FALSE(room->remoteControl().offerDialog());
    EXPECT_EQ(notices(), QStringList { QStringLiteral("The offer to remote control was cancelled") });
    EXPECT_TRUE(room->controlSent().isEmpty());
    closeAllDialogs();

    // Cara shares nothing: Yes on her offer sends nothing and controls nothing.
    room->onGiveControl(kCara);
    query = room->remoteControl().offerDialog();
    ASSERT_TRUE(query);
    QTest::mouseClick(query->yesButton(), Qt::LeftButton);
    EXPECT_TRUE(room->controlSent().isEmpty());
    EXPECT_FALSE(room->remoteControl().inRemoteControlWith(kCara));

    // An offer from someone not in the list names nobody; Bob's pausing share takes the question away.
    room->onGiveControl(9999);
    query = room->remoteControl().offerDialog();
    ASSERT_TRUE(query);
    EXPECT_EQ(query->messageLabel()->text(),
        QStringLiteral("You have received a request for remote control.\n\nDo you want to accept?"));
    room->onPauseVideo(kBobShare, kBob);
    EXPECT_FALSE(query);
    EXPECT_TRUE(room->controlSent().isEmpty());
}

TEST_F(DesktopControlTest, EachRequestQuestionAnswersForItsOwnRequester)
{
    make();
    room->onRequestRemoteControl(kBob);
    room->onRequestRemoteControl(kBob);
    EXPECT_EQ(openTopLevels<VYesNoDialog>().size(), 1);
    VYesNoDialog* first = room->remoteControl().controlRequestDialog(kBob);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->findChild<QLabel*>() != nullptr);
    room->onRequestRemoteControl(kCara);
    QPointer<VYesNoDialog> second = room->remoteControl().controlRequestDialog(kCara);
    ASSERT_TRUE(second);
    EXPECT_EQ(openTopLevels<VYesNoDialog>().size(), 2);

    QTest::mouseClick(second->yesButton(), Qt::LeftButton);
    EXPECT_TRUE(room->sharing().isShareSessionOpen());
    EXPECT_EQ(room->controlSent(), (Sent { { OP_GIVE_CONTROL, ids(kOwn, kCara, 0) } }));
    EXPECT_EQ(room->remoteControl().controlOfferedTo(), kCara);
    room->all.clear();
    QTest::mouseClick(first->noButton(), Qt::LeftButton);
    EXPECT_EQ(room->controlSent(), (Sent { { OP_REQUEST_REMOTE_CONTROL_RESP, ids(kOwn, kBob, 0) } }));
    EXPECT_EQ(room->remoteControl().controlOfferedTo(), kCara);
    EXPECT_FALSE(room->remoteControl().controlRequestDialog(kBob));
}

TEST_F(DesktopControlTest, RequestsOnWaylandAreRefusedWithoutAQuestion)
{
    for (const char* kind : { "control", "share" }) {
        SCOPED_TRACE(kind);
        make();
        qputenv("XDG_SESSION_TYPE", "WAYLAND");
        if (QByteArray(kind) == "control")
            room->onRequestRemoteControl(kBob);
        else
            room->onRequestShareScreen(kBob);
        EXPECT_EQ(room->controlSent(), (Sent { { OP_REQUEST_REMOTE_CONTROL_RESP, ids(kOwn, kBob, 0) } }));
        EXPECT_TRUE(openTopLevels<VYesNoDialog>().isEmpty());
        EXPECT_FALSE(room->sharing().isShareSessionOpen());
        qunsetenv("XDG_SESSION_TYPE");
        room.reset();
    }
}

TEST_F(DesktopControlTest, AShareRequestIsAnsweredAndTheAskerReadsTheRightRefusal)
{
    make();
    room->onRequestShareScreen(kBob);
    VYesNoDialog* question = room->remoteControl().shareRequestDialog(kBob);
    ASSERT_TRUE(question);
    QTest::mouseClick(question->yesButton(), Qt::LeftButton);
    EXPECT_TRUE(room->sharing().isShareSessionOpen());
    EXPECT_TRUE(room->controlSent().isEmpty());

    room->onRequestShareScreen(kCara);
    question = room->remoteControl().shareRequestDialog(kCara);
    ASSERT_TRUE(question);
    QTest::mouseClick(question->noButton(), Qt::LeftButton);
    EXPECT_TRUE(room->sharing().isShareSessionOpen());
    EXPECT_EQ(room->controlSent(), (Sent { { OP_REQUEST_REMOTE_CONTROL_RESP, ids(kOwn, kCara, 0) } }));

    // The asking side: a share refusal comes as a control answer.
    room->remoteControl().requestShareScreenOf(kBob);
    room->remoteControl().requestRemoteControlOf(kCara);
    room->onRequestRemoteControlResp(kBob, false);
    room->onRequestRemoteControlResp(kCara, false);
    EXPECT_EQ(notices(),
        (QStringList { QStringLiteral("Bob Smith has declined your request to share their screen."),
            QStringLiteral("Cara Jones has declined your request for remote control.") }));
    closeAllDialogs();
    room->onRequestShareScreenDeclined(kBob, false);
    EXPECT_EQ(notices(), QStringList { QStringLiteral("Bob Smith has declined your request to share their screen.") });
}

TEST_F(DesktopControlTest, ClipboardTextGoesOnlyToAndComesOnlyFromThePartner)
{
    make();
    room->startShareOf(kBob, kBobShare);
    room->remoteControl().requestRemoteControlOf(kBob);
    room->onGiveControl(kBob);
    ASSERT_TRUE(room->remoteControl().inRemoteControlWith(kBob));
    room->all.clear();

    QApplication::clipboard()->setText(QStringLiteral("pushed text"), QClipboard::Clipboard);
    room->replyWithLocalClipboard(kCara);
    EXPECT_TRUE(room->sentOf(OP_SEND_LOCAL_CLIPBOARD).isEmpty());
    room->replyWithLocalClipboard(kBob);
    const QList<QByteArray> pushed = room->sentOf(OP_SEND_LOCAL_CLIPBOARD);
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(pushed.at(0).mid(26, 8), u64(kBob));
    EXPECT_TRUE(pushed.at(0).endsWith(QStringLiteral("pushed text").toUtf8()));

    QApplication::clipboard()->clear(QClipboard::Clipboard);
    room->replyWithLocalClipboard(kBob);
    EXPECT_EQ(room->sentOf(OP_SEND_LOCAL_CLIPBOARD).size(), 1);
    EXPECT_EQ(notices(), QStringList { QStringLiteral("Error - there is no text in the clipboard to send") });

    // Text arriving unasked: the partner's is taken, another's refused.
    room->onRemoteClipboard(kCara, kOwn, QStringLiteral("from Cara"));
    EXPECT_TRUE(QApplication::clipboard()->text(QClipboard::Clipboard).isEmpty());
    room->onRemoteClipboard(kBob, kOwn, QStringLiteral("from Bob"));
    EXPECT_EQ(QApplication::clipboard()->text(QClipboard::Clipboard), QStringLiteral("from Bob"));
}

TEST_F(DesktopControlTest, AStoredSessionResumesOnlyInItsRoomWithItsUser)
{
    struct Case {
        const char* name;
        uint64_t storedRoom;
        uint64_t storedUser;
        bool resumed;
        bool cleared;
    };
    const Case cases[] = {
        { "this room, user present", kRoomId, kBob, true, false },
        { "this room, user gone", kRoomId, 4444, false, true },
        { "another room", kOtherRoomId, kBob, false, false },
    };
    const QString password = QStringLiteral("Pa55-secret");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::unique_ptr<QSettings> store = settingsGroup();
            store->setValue(QStringLiteral("remoteControlInSession"), true);
            store->setValue(QStringLiteral("remoteControlRoom"), qulonglong(c.storedRoom));
            store->setValue(QStringLiteral("remoteControlUser"), qulonglong(c.storedUser));
            store->setValue(QStringLiteral("tempDefaultLogonName"), QStringLiteral("winuser"));
            std::unique_ptr<QByteArray> sealed(encryptStoredString(password));
            ASSERT_TRUE(sealed);
            store->setValue(QStringLiteral("tempDefaultPassword"), *sealed);
            store->setValue(QStringLiteral("tempDefaultDomain"), QString());
        }
        testsupport::LogCapture log;
        make();
        room->remoteControl().remoteLogon().domain = QStringLiteral("KEPT");
        room->all.clear();
        room->remoteControl().resumeRemoteControl();
        EXPECT_EQ(room->sharing().isShareSessionOpen(), c.resumed);
        EXPECT_EQ(room->controlSent(), (c.resumed ? Sent { { OP_GIVE_CONTROL, ids(kOwn, kBob, 0) } } : Sent()));
        EXPECT_EQ(room->remoteControl().controlOfferedTo(), c.resumed ? kBob : 0u);
        EXPECT_EQ(log.count(QStringLiteral("___uEvent45   ___ Resume remote control session.")), c.resumed ? 1 : 0);
        EXPECT_EQ(room->remoteControl().remoteLogon().name, c.resumed ? QStringLiteral("winuser") : QString());
        EXPECT_EQ(room->remoteControl().remoteLogon().password, c.resumed ? password : QString());
        EXPECT_EQ(room->remoteControl().remoteLogon().domain, QStringLiteral("KEPT"));
        EXPECT_EQ(log.text().contains(password), false);
        EXPECT_EQ(room->remoteControl().continueAfterRestart(), !c.cleared);
        std::unique_ptr<QSettings> store = settingsGroup();
        EXPECT_EQ(store->value(QStringLiteral("remoteControlInSession")).toBool(), !c.cleared);
        EXPECT_EQ(store->value(QStringLiteral("remoteControlRoom")).toULongLong(), c.cleared ? 0u : c.storedRoom);
        EXPECT_EQ(store->value(QStringLiteral("remoteControlUser")).toULongLong(), c.cleared ? 0u : c.storedUser);
        store.reset();

        // The people change again: a resumed session is not offered twice.
        room->all.clear();
        room->remoteControl().resumeRemoteControl();
        EXPECT_TRUE(room->controlSent().isEmpty());
        if (c.resumed) {
            // Accepted: the resumed session keeps the saved system logon values as they were.
            room->onTakeControl(kBob, true);
            EXPECT_FALSE(settingsGroup()->contains(QStringLiteral("origAutoLogon")));
            EXPECT_EQ(room->engineController(), kBob);
        }
        room.reset();
        settingsGroup()->remove(QString());
    }
}

} // namespace

namespace {

TEST_F(DesktopControlTest, AWithdrawalNoticeRejectedWithoutAClosingIsForgotten)
{
    make();
    room->startShareOf(kBob, kBobShare);
    room->onGiveControl(kBob);
    room->onGiveControlCancelled(kBob);
    ASSERT_EQ(room->openDialogs().size(), 1);
    // Answered as a modal dialog is when it is rejected: hidden and deleted, no close event.
    room->openDialogs().first()->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(room->openDialogs().isEmpty());
    room->closeOpenDialogs();
    // The same notice may show again.
    room->onGiveControl(kBob);
    room->onGiveControlCancelled(kBob);
    EXPECT_EQ(notices(), QStringList { QStringLiteral("The offer to remote control was cancelled") });
}

} // namespace
