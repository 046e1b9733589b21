// The room's invitations on a bare bridge, without a room window: the Invite entries follow the right
// and the contacts, the wait for the room server ends in a notice when it times out, and a drag from
// the window's people pane invites nobody while one from a contact list invites the contact.
#include "protocol/opcodes.h"
#include "qClientRoomTestSupport.h"
#include "store/permissionIds.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/inviteContactDialog.h"
#include "ui/models/vStandardItemModel.h"
#include "ui/room/roomInvitations.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace roomtest;

namespace {

// The window's side: its Invite controls and a people pane.
class FakeWindow : public RoomInvitationsHost {
public:
    RoomInviteControls inviteControls() const override { return { &menu, &contact, &email }; }
    bool isInPeoplePane(const QObject* object) const override
    {
        for (const QObject* o = object; o; o = o->parent())
            if (o == &peoplePane)
                return true;
        return false;
    }

    mutable QMenu menu;
    mutable QAction contact { QStringLiteral("Invite &contact"), nullptr };
    mutable QAction email { QStringLiteral("Invite by &email"), nullptr };
    QObject peoplePane;
};

void grant(QClientRoom& room, std::initializer_list<RoomPermission> ids)
{
    QByteArray bytes(16, '\0');
    for (RoomPermission permission : ids) {
        const int id = int(permission);
        bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80 >> (id % 8)));
    }
    room.setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
}

// The visible message boxes' texts, closed as they are read.
QStringList takeMessages()
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible()) {
            texts << d->text();
            d->close();
        }
    }
    return texts;
}

class RoomInvitationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        room = std::make_unique<TestRoom>(&host, &model);
        room->setRoomId(7007);
        invitations = std::make_unique<RoomInvitations>(*room, window);
    }
    RecordingRoomHost host;
    RecordingModel model;
    FakeWindow window;
    std::unique_ptr<TestRoom> room;
    std::unique_ptr<RoomInvitations> invitations;
};

TEST_F(RoomInvitationsTest, TheEntriesFollowTheRightAndTheContactsAndAHiddenContactEntryClosesThePicker)
{
    struct Case {
        const char* name;
        bool right;
        bool contacts;
        bool contactShown;
        bool emailShown;
    };
    const Case cases[] = {
        { "neither", false, false, false, false },
        { "contacts without the right", false, true, false, false },
        { "the right without contacts", true, false, false, true },
        { "the right and contacts", true, true, true, true },
    };
    for (const Case& c : cases) {
        grant(*room,
            c.right ? std::initializer_list<RoomPermission> { RoomPermission::Invite }
                    : std::initializer_list<RoomPermission> {});
        host.contacts = c.contacts;
        EXPECT_EQ(invitations->updateEntries(), c.contactShown || c.emailShown) << c.name;
        EXPECT_EQ(window.contact.isVisible(), c.contactShown) << c.name;
        EXPECT_EQ(window.email.isVisible(), c.emailShown) << c.name;
    }

    // The picker is open; the contacts go away and the entry with them: the picker closes.
    invitations->onContacts(QStringLiteral("{\"Name\":\"All\",\"Contacts\":[{\"ContactId\":5,\"Name\":\"Fay\"}]}"));
    ASSERT_NE(invitations->inviteContactDialog(), nullptr);
    EXPECT_FALSE(window.contact.isEnabled()) << "one picker at a time";
    host.contacts = false;
    EXPECT_TRUE(invitations->updateEntries());
    EXPECT_EQ(invitations->inviteContactDialog(), nullptr);
    // The closed picker freed the entry: shown again, it can be chosen.
    host.contacts = true;
    EXPECT_TRUE(invitations->updateEntries());
    EXPECT_TRUE(window.contact.isVisible());
    EXPECT_TRUE(window.contact.isEnabled());
}

TEST_F(RoomInvitationsTest, AnUnansweredContactsRequestTimesOutIntoANoticeAndFreesTheEntry)
{
    invitations->setInviteWaitInterval(1500);
    invitations->onInviteContact();
    EXPECT_FALSE(window.contact.isEnabled());
    QTimer* wait = invitations->inviteWaitTimer();
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->isActive());
    EXPECT_TRUE(wait->isSingleShot());
    EXPECT_EQ(wait->interval(), 1500);

    // The server never answers: the wait runs out.
    wait->stop();
    QMetaObject::invokeMethod(wait, "timeout", Qt::DirectConnection);
    EXPECT_EQ(takeMessages(), QStringList({ QStringLiteral("Unable to complete operation.") }));
    EXPECT_TRUE(window.contact.isEnabled());
    EXPECT_EQ(invitations->inviteWaitTimer(), nullptr);

    // A late answer still opens the picker, and the entry stays off while it is open.
    invitations->onContacts(QStringLiteral("{}"));
    EXPECT_NE(invitations->inviteContactDialog(), nullptr);
    EXPECT_FALSE(window.contact.isEnabled());
}

TEST_F(RoomInvitationsTest, ADragFromThePeoplePaneInvitesNobodyAndOneFromAContactListInvitesTheContact)
{
    grant(*room, { RoomPermission::Invite });
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << QVariant::fromValue<quint64>(31);
    }
    QMimeData mime;
    mime.setData(QString::fromLatin1(kItemModelDataListMime), bytes);

    QObject row(&window.peoplePane);
    invitations->setDropSource(&row);
    QDropEvent fromPane(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    invitations->dropContacts(&fromPane);
    EXPECT_FALSE(fromPane.isAccepted());
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_TRUE(invitations->invitationSelection().isEmpty());

    EXPECT_TRUE(model.sentOpcodes.isEmpty());

    // From a contact list: the contact gets a pop-up invitation through the manager.
    QObject contactList;
    invitations->setDropSource(&contactList);
    QDropEvent fromList(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    invitations->dropContacts(&fromList);
    EXPECT_TRUE(fromList.isAccepted());
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_EQ(model.sentOpcodes, QList<uint16_t> { OP_INVITE_USER_TO_ROOM });
    EXPECT_TRUE(invitations->invitationSelection().isEmpty());
}

} // namespace
