// The room window once the settings window has closed: it takes the saved preferences, and an e-mail
// invitation held back for the e-mail choice is asked for again once the choice is made.
#include "base/userPrefs.h"
#include "callsSupport.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "recordingRoomHost.h"
#include "store/chatRecords.h"
#include "support/msgBytes.h"
#include "ui/invite/inviteByEmailDialogs.h"
#include "ui/invite/inviteRoleOptionDialogs.h"
#include "ui/room/roomInvitations.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using calltest::CallModel;
using calltest::CallRoom;

// The load before the save keeps the other stored preferences as they are, since the save writes
// the whole set back. With a fresh UserPrefs and no load, every other field would go back to its
// default.
void saveEmailChoice(int choice)
{
    UserPrefs prefs;
    prefs.load();
    prefs.sendEmailChoice = choice;
    prefs.save();
}

// The fields of one invitation roles request after the session header and the room id.
struct RolesRequest {
    // The members stand in the order in which rolesRequests() reads them from the message.
    uint64_t invitee = 0;
    QString address;
    QString telephone;
    QString language;
    QString roleId;
    uint8_t flag = 0;
};

// Decodes the roles requests among the messages the room has sent and passes over other opcodes.
// It leaves room.sent alone, so a second call counts the same requests again until a test clears
// the list.
QList<RolesRequest> rolesRequests(const CallRoom& room)
{
    QList<RolesRequest> requests;
    for (const calltest::Sent& s : room.sent) {
        if (s.opcode != OP_GET_INVITE_ROLES_AND_OPTIONS)
            continue;
        ObjMsg* read = testsupport::receivedMsg(s.opcode, s.bytes);
        // The string, the 64-bit and the 16-bit value read here are dropped. They must still be
        // read, with these widths and in this order, or each later field would start at the wrong
        // byte.
        read->readString();
        uint64_t skip = 0;
        uint16_t zero = 0;
        read->readU64(skip);
        read->readU16(zero);
        uint64_t roomId = 0;
        read->readU64(roomId);
        // A non-fatal check, because an ASSERT needs a function that returns void.
        EXPECT_EQ(roomId, calltest::kCallRoomId);
        RolesRequest r;
        read->readU64(r.invitee);
        r.address = read->readString();
        r.telephone = read->readString();
        r.language = read->readString();
        r.roleId = read->readString();
        read->readU8(r.flag);
        read->release();
        requests << r;
    }
    return requests;
}

class RoomSettingsClosed : public ::testing::Test {
protected:
    void SetUp() override { room = std::make_unique<CallRoom>(SessionKindOrdinary, &host, &model); }
    void TearDown() override
    {
        // The room goes first, as it was built on pointers to host and model. The saved choice
        // outlives the fixture, so it is put back to 0 for the next test.
        room.reset();
        saveEmailChoice(0);
    }
    RecordingRoomHost host;
    CallModel model;
    std::unique_ptr<CallRoom> room;
};

TEST_F(RoomSettingsClosed, TheRoomTakesTheSavedPreferences)
{
    // The room's copy has both flags off and the stored copy has them on, so the checks below hold
    // only if closing the settings replaces the room's copy.
    UserPrefs quiet = room->userPrefs();
    quiet.showPopupOnChat = false;
    quiet.bringFrontAtChat = false;
    room->setUserPrefs(quiet);
    UserPrefs saved;
    saved.load();
    saved.showPopupOnChat = true;
    saved.bringFrontAtChat = true;
    saved.save();
    room->onSettingsDlgClosed();
    EXPECT_TRUE(room->userPrefs().showPopupOnChat);
    EXPECT_TRUE(room->userPrefs().bringFrontAtChat);
    // Nothing was waiting: nothing is asked for.
    EXPECT_TRUE(rolesRequests(*room).isEmpty());
}

TEST_F(RoomSettingsClosed, AnInvitationHeldForTheEmailChoiceGoesOnOnceItIsMade)
{
    // Without a choice the e-mail invitation opens the settings and waits with its address.
    saveEmailChoice(0);
    const QJsonObject details { { QStringLiteral("Subject"), QStringLiteral("Meet") },
        { QStringLiteral("Key"), QStringLiteral("K-9") } };
    InviteRole role(QStringLiteral("r"), QStringLiteral("Guest"), QStringLiteral("guest"), QString(), {},
        { InviteOption(1, QStringLiteral("By e-mail"), details) });
    // The invitee id is 0 and only the address names the guest. The request checked below carries
    // the same two values.
    InviteContactSelectOptionsDialog options(room.get(), calltest::kCallRoomId, 0, QStringLiteral("dev@x.test"),
        QString(), QStringLiteral("Dev"), UserModeAvailable, role, false);
    room->invitations().onSendInvitaion(&options, role.options.first());
    // Fatal, because first() on the next line must not run on an empty list.
    ASSERT_EQ(host.emailSettingsAskers.size(), 1);
    EXPECT_EQ(host.emailSettingsAskers.first(), room.get());
    EXPECT_EQ(room->invitations().waitingInvitationText(), QStringLiteral("dev@x.test"));

    struct Case {
        const char* name;
        int choice;
        const char* waiting;
        int requests;
        uint8_t flag;
    };
    // Only choice 2 gives flag 1, while 1 and 3 send the same request with flag 0. Choice 0, or an
    // empty waiting text, sends nothing.
    const Case cases[] = {
        // Closed with the choice still open: the invitation keeps waiting.
        { "still no choice", 0, "dev@x.test", 0, 0 },
        { "the service sends it", 2, "dev@x.test", 1, 1 },
        { "the desktop's mail program", 1, "dev@x.test", 1, 0 },
        { "no mail program", 3, "dev@x.test", 1, 0 },
        { "nothing waiting", 2, "", 0, 0 },
    };
    for (const Case& c : cases) {
        // Earlier requests are dropped and the address is set again, because a case that sent its
        // request has emptied the waiting text.
        room->sent.clear();
        room->invitations().setWaitingInvitationText(QString::fromUtf8(c.waiting));
        saveEmailChoice(c.choice);
        room->onSettingsDlgClosed();
        const QList<RolesRequest> requests = rolesRequests(*room);
        ASSERT_EQ(requests.size(), c.requests) << c.name;
        if (c.requests) {
            const RolesRequest& r = requests.first();
            EXPECT_EQ(r.invitee, 0u) << c.name;
            EXPECT_EQ(r.address, QStringLiteral("dev@x.test")) << c.name;
            EXPECT_EQ(r.telephone, QString()) << c.name;
            EXPECT_EQ(r.language, room->language()) << c.name;
            EXPECT_EQ(r.flag, c.flag) << c.name;
            // Sent once: a second close asks for nothing.
            EXPECT_EQ(room->invitations().waitingInvitationText(), QString()) << c.name;
            // room.sent is not cleared before this second close, so a count of 1 covers both
            // closes.
            room->onSettingsDlgClosed();
            EXPECT_EQ(rolesRequests(*room).size(), 1) << c.name;
        } else {
            // Without a request the text stays as it was set: the address in the first case, empty
            // in the last.
            EXPECT_EQ(room->invitations().waitingInvitationText(), QString::fromUtf8(c.waiting)) << c.name;
        }
    }
}

} // namespace
