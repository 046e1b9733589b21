// The manager model signed on at the fake manager server over loopback TLS.
#include "modelTestSupport.h"

#include "base/globals.h"
#include "servers/loopback.h"
#include "servers/mgrSignOn.h"
#include "store/permissionIds.h"
#include "support/runUntil.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

using testsupport::runUntil;

using namespace modeltest;

namespace {

class ModelLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(trust.isValid());
        trust.usePrivateMode();
        savedHost = gIMServer;
        gIMServer = address.toString();
        QString error;
        server = startSignOnServer(trust, address, { 5228, 443 }, &error);
        ASSERT_TRUE(server) << error.toStdString();
    }
    void TearDown() override
    {
        model.reset();
        server.reset();
        gIMServer = savedHost;
    }

    bool called(const QString& prefix) const { return model->countCalls(prefix) > 0; }

    void signOn(const QString& email, const QString& password) { logOn(model, email, password); }
    // A model of its own that logs on over a link of its own.
    void logOn(std::unique_ptr<RecordingModel>& m, const QString& email, const QString& password)
    {
        m = std::make_unique<RecordingModel>();
        ASSERT_TRUE(logOnModel(*m, email, password));
    }

    LoopbackTrust trust;
    QHostAddress address = processLoopbackAddress(2);
    QString savedHost;
    std::unique_ptr<FakeManagerServer> server;
    std::unique_ptr<RecordingModel> model;
};

TEST_F(ModelLoopback, SignedOnModelsHoldTheDataFilesAccountContactsAndRooms)
{
    signOn(QStringLiteral("dev@example.test"), QStringLiteral("tr0ub4dor"));
    ASSERT_TRUE(runUntil([&] { return model->sipConfigs().size() == 1; }));
    ASSERT_TRUE(runUntil([&] { return called(QStringLiteral("onBuddyStatus 3004 0 1 Lunch 1")); }));
    EXPECT_TRUE(called(QStringLiteral("onBuddyStatus 2001 0 0 In the office 0")));

    // Account.
    EXPECT_EQ(model->userId(), 2002u);
    EXPECT_EQ(model->ownAccountItem()->fullName(), QStringLiteral("Dev Test"));
    EXPECT_EQ(model->ownAccountItem()->email(), QStringLiteral("dev@example.test"));
    EXPECT_TRUE(model->hasAccountPermission(AccountPermission::ChatWithContacts));
    EXPECT_EQ(model->maxContacts(), 200);
    EXPECT_EQ(model->maxOwnRooms(), 6);
    EXPECT_EQ(model->eventLeadMinutes(), 15);

    // Contacts: group 0 has no row, requests are queued (the stranger's too), state 5 is kept aside.
    EXPECT_EQ(childTexts(model->contactsModel()->invisibleRootItem()), QStringList({ "friends", "Work" }));
    EXPECT_EQ(childTexts(model->findBuddyGroup(11)), QStringList({ "Asked Person", "Cara T" }));
    EXPECT_EQ(childTexts(model->findBuddyGroup(12)), QStringList({ "Bob B" }));
    EXPECT_EQ(model->pendingRequestCount(), 3);
    EXPECT_GE(model->findPendingRequest(3002, 2), 0);
    EXPECT_TRUE(model->isOutsideGroupsContact(3005));
    // Bob's private room is not marked active, so nothing opens it.
    EXPECT_FALSE(called(QStringLiteral("onRefreshLayout 3004")));
    ASSERT_EQ(model->statusMessages().size(), 2);
    EXPECT_EQ(model->statusMessages()[1]->property("userModeMsg").toString(), QStringLiteral("Presenting"));

    // Rooms: favourites first, natural order, the owner group, the group with its key room.
    EXPECT_EQ(childTexts(model->roomsModel()->invisibleRootItem()),
        QStringList({ "Standup*", "Room 9", "Room 10", "Waiting [Pending]", "Acme", "Big Team", "Projects" }));
    EXPECT_EQ(childTexts(model->roomsModel()->item(4, 0)), QStringList({ "Board (Acme)" }));
    EXPECT_EQ(childTexts(model->roomsModel()->item(5, 0)), QStringList({ "Retro" }));
    EXPECT_EQ(childTexts(model->roomsModel()->item(6, 0)), QStringList({ "Plan*", "Keyed" }));
    EXPECT_EQ(model->roomCapacity(7001), 25);
    EXPECT_EQ(model->roomCapacity(7002), 2);
    EXPECT_EQ(model->ownRoomCount(), 5);
    EXPECT_EQ(model->findRoomItem(7007)->quickKey(), QStringLiteral("KEY-7007"));
    EXPECT_EQ(model->sipConfigs()[0]->transport, QStringLiteral("TLS"));

    // Cara's picture came from the server (stamp 7), made as a JPG on the spot.
    ASSERT_TRUE(runUntil([&] { return model->findBuddyItem(2001)->hasPicture(0); }));
    EXPECT_EQ(model->findBuddyItem(2001)->profilePicture().size(), QSize(96, 96));
    // The own picture (asked for at log-on) lands on the own account; Bob has no stamp, so none is asked.
    ASSERT_TRUE(runUntil([&] { return model->ownAccountItem()->hasPicture(0); }));
    EXPECT_FALSE(model->findBuddyItem(3004)->hasPicture(0));

    // Access list and offered roles on request.
    model->sendGetRoomUserAccessList(7001, QStringLiteral("en"));
    ASSERT_TRUE(runUntil([&] { return called(QStringLiteral("onRoomAccessList 7001")); }));
    VStandardItemModel* members = model->findRoomItem(7001)->memberModel();
    ASSERT_EQ(members->rowCount(), 2);
    EXPECT_EQ(members->item(0, 0)->text(), QStringLiteral("Cara T"));
    EXPECT_EQ(members->item(0, 1)->text(), QStringLiteral("Host, Guest"));
    EXPECT_EQ(members->item(1, 2)->text(), QStringLiteral("Pending"));
    model->sendGetAssignableRoomRoles(2002, 7001, QStringLiteral("en"));
    ASSERT_TRUE(runUntil([&] { return called(QStringLiteral("onRolesReceived 7001 2002 2")); }));
    EXPECT_EQ(model->receivedRoles[0].name, QStringLiteral("Guest"));
}

TEST_F(ModelLoopback, AnAccountWithoutModelDataGetsItsContactsInOneGroup)
{
    signOn(QStringLiteral("cara@example.test"), QStringLiteral("open sesame"));
    ASSERT_TRUE(runUntil([&] { return called(QStringLiteral("onNoRoomsToEnter")); }));
    ASSERT_TRUE(runUntil([&] { return model->buddyCount() == 1; }));
    EXPECT_EQ(model->findBuddyItem(2002)->text(), QStringLiteral("Dev Test"));
    EXPECT_EQ(childTexts(model->roomsModel()->invisibleRootItem()), QStringList({ "Second Room", "Sign-on Room" }));
    EXPECT_FALSE(model->sent.contains(OP_SIP_GET_SETTINGS_V2));
}

// Presence between two signed-on accounts, relayed by the server: (online state, mode, text, live).
TEST_F(ModelLoopback, SignedOnAccountsHearEachOthersPresence)
{
    signOn(QStringLiteral("cara@example.test"), QStringLiteral("open sesame"));
    ASSERT_TRUE(runUntil([&] { return model->buddyCount() == 1; }));
    // Nobody else is signed on: no live report after the contact list.
    EXPECT_EQ(model->countCalls(QStringLiteral("onBuddyStatus")), 0);

    // Dev signs on: Cara hears it at once, Dev hears Cara after the scripted reports of its list.
    std::unique_ptr<RecordingModel> dev;
    logOn(dev, QStringLiteral("dev@example.test"), QStringLiteral("tr0ub4dor"));
    ASSERT_TRUE(runUntil([&] { return called(QStringLiteral("onBuddyStatus 2002 0 0  1")); }));
    ASSERT_TRUE(runUntil([&] { return dev->countCalls(QStringLiteral("onBuddyStatus 2001 0 0  0")) == 1; }));
    const int scripted = int(dev->calls.indexOf(QStringLiteral("onBuddyStatus 2001 0 0 In the office 0")));
    ASSERT_GE(scripted, 0);
    EXPECT_GT(dev->calls.indexOf(QStringLiteral("onBuddyStatus 2001 0 0  0")), scripted);

    // A status Cara sets reaches Dev.
    model->sendAfkStatus(2001, 1, QStringLiteral("Back at two"));
    ASSERT_TRUE(runUntil([&] { return dev->countCalls(QStringLiteral("onBuddyStatus 2001 0 1 Back at two 1")) == 1; }));
    // It stays with Cara's link: a contact list asked for again carries it.
    dev->sendGetPresenceInfo(0);
    ASSERT_TRUE(runUntil([&] { return dev->countCalls(QStringLiteral("onBuddyStatus 2001 0 1 Back at two 0")) == 1; }));

    // Cara's link closes: Dev hears her go offline.
    model.reset();
    ASSERT_TRUE(runUntil([&] { return dev->countCalls(QStringLiteral("onBuddyStatus 2001 2 0  1")) == 1; }));
    dev.reset();
}

} // namespace
