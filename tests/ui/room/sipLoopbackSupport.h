#pragma once
// Two room windows on the loopback servers for the bridge tests: A (2002) calls through the bridge
// configuration of the sign-on data, B (2001) is another member with the call permission. The room
// server's SIP stand-in answers, the manager server records the saved bridge lists.
#include "protocol/roomRoles.h"
#include "servers/mgrSipBridges.h"
#include "sipSupport.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "twoClient/twoClientFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace siploop {

using namespace siptest;
using namespace roomtest;

const std::initializer_list<RoomPermission> kCallerRights { RoomPermission::Speaker, RoomPermission::Microphone,
    RoomPermission::People, RoomPermission::TelephoneBridge, RoomPermission::BridgeCalls };
const std::initializer_list<RoomPermission> kCallerWithoutBridge { RoomPermission::Speaker, RoomPermission::Microphone,
    RoomPermission::People };
const std::initializer_list<RoomPermission> kOtherRights { RoomPermission::Speaker, RoomPermission::People,
    RoomPermission::BridgeCalls };
// A member like the demo's first user: no bridge of their own.
const std::initializer_list<RoomPermission> kOtherWithoutBridge { RoomPermission::Speaker, RoomPermission::People };

// The bridge of the sign-on data for 2002.
const QStringList kEntryCall { QStringLiteral("sip.example.test"), QStringLiteral("TLS"), QStringLiteral("bridge-2002"),
    QStringLiteral("gw-Secret-77"), QStringLiteral("+15550100") };

class LoopSipRoom : public RoomWidget {
public:
    LoopSipRoom(RoomWindowHost* host, MgrModel* model, uint64_t userId)
        : RoomWidget(SessionKindOrdinary, host, model, userId, QStringLiteral("Dev Test"), 1, -1)
    {
    }
    ~LoopSipRoom() override { detachFromEngine(); }
    // The tool bar stays as the test sets it: a slow run must not collapse it, bridge button and all.
    void onEnteredRoom() override
    {
        RoomWidget::onEnteredRoom();
        toolbarCloseTimer().stop();
    }
    void onSipCallState(ObjMsg* msg) override
    {
        const uint16_t opcode = msg ? msg->opcode() : 0;
        const bool withStart = audioBridge().sipStartDialog() != nullptr;
        RoomWidget::onSipCallState(msg);
        if (opcode == OP_SIP_CALL_ACTIVE)
            byOtherAtActive << audioBridge().sipCallByOther();
        sipEvents << QStringLiteral("%1%2%3")
                         .arg(opcode)
                         .arg(withStart ? QStringLiteral(" with a start dialog") : QString())
                         .arg(audioBridge().sipCallByOther() ? QStringLiteral(", another's") : QString());
    }
    void onAppPing(uint64_t value) override
    {
        RoomWidget::onAppPing(value);
        appPings << value;
    }
    // The room's call states as they came, for a failure's message.
    QStringList sipEvents;
    // The application pings the room handled: a barrier behind what the room server sent before.
    QList<uint64_t> appPings;
    // Whether each call-active news of the room left the call marked as another member's.
    QList<bool> byOtherAtActive;
};

class SipLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        PVQSettings s;
        s.beginGroup(QStringLiteral("Settings"));
        s.setValue(QStringLiteral("SipCodeListIndex"), 0);
        s.setValue(QStringLiteral("DirectDialPhoneNumber"), QString());
        s.endGroup();
        fixture
            = std::make_unique<TwoClientFixture>([] { return std::unique_ptr<VClientManager>(new WindowLinkModel); },
                [this](VClientManager* session, uint64_t userId) {
                    auto* room = new LoopSipRoom(&hosts[rooms.size()], static_cast<MgrModel*>(session), userId);
                    rooms << room;
                    return room;
                });
        QString why;
        ASSERT_TRUE(fixture->startServers(&why)) << why.toStdString();
        for (ServerRoom& room : fixture->manager().data().rooms) {
            if (room.roomId == kTwoClientRoom)
                room.json.insert(QStringLiteral("members"),
                    QJsonObject { { QString::number(kTwoClientFirstUser), roomMemberEntry(1, otherRights()) },
                        { QString::number(kTwoClientSecondUser), roomMemberEntry(1, kCallerRights) } });
        }
        bridges = installMgrSipBridges(fixture->manager());
        adjustServerData();
        FakeRoomServer& server = fixture->roomServer();
        server.setUserPermissions(kTwoClientRoom, kTwoClientFirstUser, 1, permissionBytes(otherRights()));
        server.setUserPermissions(kTwoClientRoom, kTwoClientSecondUser, 1, permissionBytes(kCallerRights));
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(fixture->signOn(fixture->client(i), &why)) << why.toStdString();
            ASSERT_TRUE(fixture->enter(fixture->client(i), false, &why)) << why.toStdString();
            ASSERT_TRUE(runUntil([&] {
                RoomWidget* r = rooms.value(i);
                return r && r->inRoom() && r->hasUser(fixture->userId(i)) && r->hasPermission(RoomPermission::People);
            }));
        }
        ASSERT_TRUE(runUntil([&] { return a()->hasUser(kTwoClientFirstUser) && b()->hasUser(kTwoClientSecondUser); }));
        ASSERT_TRUE(runUntil([&] { return !a()->managerModel()->sipConfigs().empty(); }));
        // The admission's room settings and the room server's permissions come over two links in either
        // order: the admission came before the room link, and the rooms settle once each has handled what
        // the room server sent before a ping.
        for (LoopSipRoom* r : rooms)
            ASSERT_TRUE(roomHasAllFromServer(server, *r, r->appPings));
        ASSERT_TRUE(a()->hasPermission(RoomPermission::BridgeCalls));
        ASSERT_EQ(b()->hasPermission(RoomPermission::BridgeCalls), otherMayCall());
        for (RoomWidget* r : rooms) {
            r->setToolbarExpanded(true);
            r->applyPermissions();
            r->resize(1000, 700);
            r->show();
        }
        ASSERT_TRUE(runUntil([&] {
            return a()->audioBridge().sipButton()->isVisible()
                && b()->audioBridge().sipButton()->isVisible() == otherMayCall();
        }));
    }
    void TearDown() override
    {
        fixture->tearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    RoomWidget* a() { return roomOf(kTwoClientSecondUser); }
    RoomWidget* b() { return roomOf(kTwoClientFirstUser); }
    RecordingRoomHost& hostOf(RoomWidget* r) { return hosts[rooms.indexOf(static_cast<LoopSipRoom*>(r))]; }
    RoomWidget* roomOf(uint64_t userId)
    {
        for (LoopSipRoom* r : rooms)
            if (r->localUserId() == userId)
                return r;
        return nullptr;
    }
    FakeRoomServer& server() { return fixture->roomServer(); }
    QStringList keysOf(uint64_t userId)
    {
        QStringList keys;
        for (const auto& k : server().sipKeys())
            if (k.userId == userId)
                keys << k.keys;
        return keys;
    }
    int hangUpsOf(uint64_t userId) { return server().sipHangUps(kTwoClientRoom).count(userId); }
    // How many ends of a call the room has heard from the room server.
    int callEndsHeardBy(RoomWidget* r)
    {
        const QString done = QString::number(OP_SIP_CALL_DONE);
        int ends = 0;
        for (const QString& event : static_cast<LoopSipRoom*>(r)->sipEvents)
            ends += event == done || event.startsWith(done + QLatin1Char(' '))
                || event.startsWith(done + QLatin1Char(','));
        return ends;
    }
    SipAudioMain2* callDialogOf(RoomWidget* r)
    {
        return r->audioBridge().sipStartDialog() ? r->audioBridge().sipStartDialog()->callDialog() : nullptr;
    }
    // A's bridge button, then Make Call on the entry at that index; the call dialog once it is shown.
    SipAudioMain2* callEntry(int index)
    {
        QTest::mouseClick(a()->audioBridge().sipButton(), Qt::LeftButton);
        SipAudioMain1* start = a()->audioBridge().sipStartDialog();
        if (!start || !start->isVisible())
            return nullptr;
        start->form().codeList->setCurrentIndex(index);
        QTest::mouseClick(start->form().callButton, Qt::LeftButton);
        return callDialogOf(a());
    }

    // Waits for the answer; a dialog that went meanwhile fails with what the client logged.
    bool answered(SipAudioMain2* call)
    {
        QPointer<SipAudioMain2> watched(call);
        if (runUntil([&] { return watched && watched->isAnswered(); }))
            return true;
        ADD_FAILURE() << (watched ? "not answered" : "the call dialog went") << "\n" << log.text().toStdString();
        return false;
    }

    // Before sign-on: a test's changes to the servers' data.
    virtual void adjustServerData() { }
    // B's rights in the room.
    virtual std::initializer_list<RoomPermission> otherRights() const { return kOtherRights; }
    bool otherMayCall() const
    {
        const auto rights = otherRights();
        return std::find(rights.begin(), rights.end(), RoomPermission::BridgeCalls) != rights.end();
    }
    // The number patterns of A's bridge in the manager server's data.
    void setBridgePatterns(const Patterns& patterns)
    {
        QJsonObject& json = fixture->manager().data().json;
        QJsonObject worlds = json.value(QStringLiteral("managerModel")).toObject();
        const QString user = QString::number(kTwoClientSecondUser);
        QJsonObject world = worlds.value(user).toObject();
        QJsonArray bridgesList = world.value(QStringLiteral("sipBridges")).toArray();
        QJsonObject bridge = bridgesList.at(0).toObject();
        QJsonArray pairs;
        for (const auto& p : patterns)
            pairs.append(QJsonObject { { QStringLiteral("name"), p.first }, { QStringLiteral("value"), p.second } });
        bridge.insert(QStringLiteral("pairs"), pairs);
        bridgesList.replace(0, bridge);
        world.insert(QStringLiteral("sipBridges"), bridgesList);
        worlds.insert(user, world);
        json.insert(QStringLiteral("managerModel"), worlds);
    }

    std::shared_ptr<MgrSipBridges> bridges;
    testsupport::LogCapture log;
    RecordingRoomHost hosts[2];
    QList<LoopSipRoom*> rooms;
    std::unique_ptr<TwoClientFixture> fixture;
};

} // namespace siploop
