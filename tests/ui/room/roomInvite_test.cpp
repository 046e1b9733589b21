// Inviting selected and dropped users from the room window: who is refused, who gets a pop-up and who
// an e-mail, the two members of a two-person room, and drops judged by source, rights and capacity.
#include "base/userPrefs.h"
#include "callsSupport.h"
#include "protocol/roomRoles.h"
#include "protocol/roomSend.h"
#include "recordingRoomHost.h"
#include "store/chatRecords.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/modalAnswerer.h"
#include "support/urlCatcher.h"
#include "ui/invite/inviteByEmailDialogs.h"
#include "ui/invite/inviteRoleOptionDialogs.h"
#include "ui/models/managerItems.h"
#include "ui/models/vStandardItemModel.h"
#include "ui/room/peopleWidget.h"
#include "ui/room/roomInvitations.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDesktopServices>
#include <QDropEvent>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QTextEdit>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using calltest::CallModel;
using calltest::kOwnId;
using modeltest::permissionBytes;
using modeltest::roomListWire;
using modeltest::WireRoom;

// Every InviteRoom takes this id, and inviteesOf checks each message it decodes against it. In the
// move menu test it also marks the list entry that is the user's own room.
constexpr uint64_t kRoomId = 5151;
constexpr int kDoNotDisturb = 2;

// A room widget that opens its drop handler and its invitation state to the tests and sends
// nothing to the room server. Invitations are therefore observed in the model's list of messages
// to the manager, never through send.
class InviteRoom : public RoomWidget {
public:
    InviteRoom(int kind, RoomWindowHost* host, MgrModel* model)
        : RoomWidget(kind, host, model, kOwnId, QStringLiteral("Ann"), 1, -1)
    {
        setRoomId(kRoomId);
    }
    // This body runs before the RoomWidget destructor, so a send made while detaching would still
    // reach the override below. Left to the base destructor, a virtual call would no longer get
    // here.
    ~InviteRoom() override { detachFromEngine(); }
    void send(ObjMsg* msg, SendFlag, SendStream) override
    {
        // The override takes over the caller's reference and must release it, since nothing else
        // will consume the message. A null message is simply ignored.
        if (msg)
            msg->release();
    }
    // Replaces the whole set of rights rather than adding to it, so an empty list takes every
    // right away. The move menu does not follow until applyPermissions is called.
    void grant(std::initializer_list<RoomPermission> ids)
    {
        // Qualified because the unqualified name in this file is modeltest's function, which takes
        // plain ints. The local array has to stay alive during the next call, which is handed a
        // pointer into it.
        const QByteArray bytes = roomtest::permissionBytes(ids);
        setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
    }
    void addPerson(uint64_t id)
    {
        // The name is derived from the id, so 40 enters as P40. The remaining values are the same
        // for everybody, because the tests tell people apart by id alone.
        addUser(id, QStringLiteral("P%1").arg(id), QString(), 0, QStringLiteral("12.0.0.1"), QString(), QString(), 3, 0,
            nullptr, 0);
    }
    // The window's drop handler, as the toolkit calls it for a drop on the window.
    void drop(QDropEvent* event) { dropEvent(event); }
    // Sets the selection directly, with no contact list or picker involved, so ids that belong to
    // no contact and repeated ids can be tried as well.
    void select(const QList<uint64_t>& ids) { invitations().setInvitationSelection(ids); }
    QList<uint64_t> selection() const { return invitations().invitationSelection(); }
};

// The visible message boxes' texts, closed as they are read.
QStringList takeMessages()
{
    // Reading also closes, so a box raised in one table case cannot be counted again in the next,
    // and a second call in a row finds nothing.
    QStringList texts;
    // The list is returned by value, so closing a dialog inside the loop does not disturb the
    // iteration. Its order is not defined, which does not matter while a case expects one message
    // at most.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible()) {
            texts << d->text();
            d->close();
        }
    }
    return texts;
}

struct Person {
    uint64_t id;
    QString name;
    // The kinds exclude one another. Available has no branch in build, because a freshly listed
    // contact is left as it is.
    enum Kind { Available, Offline, DoNotDisturb, Pending } kind;
};

// Each test calls build to list contacts and create a room, acts on that room, and then reads the
// outcome from two places: takeMessages for what the user was told and inviteesOf for what went to
// the manager.
class RoomInvite : public ::testing::Test {
protected:
    // The order matters: contacts are listed first because their items are looked up to set
    // address and state, the room is created on top of them, and the sent list is emptied last.
    void build(int kind, const QList<Person>& people)
    {
        QList<QPair<uint64_t, QString>> listed;
        for (const Person& p : people)
            listed << qMakePair(p.id, p.name);
        model.setContacts(listed);
        for (const Person& p : people) {
            BuddyItem* item = model.findBuddyItem(p.id);
            ASSERT_TRUE(item) << p.id;
            item->setEmail(p.name.toLower() + QStringLiteral("@x.test"));
            if (p.kind == Person::Offline)
                item->setOnlineState(kOfflineState);
            else if (p.kind == Person::DoNotDisturb)
                item->setUserMode(kDoNotDisturb);
            else if (p.kind == Person::Pending)
                item->setData(kContactRequestSent, kContactStateRole);
        }
        // The assignment creates the new room before it destroys one still held here. Tests that
        // loop over cases reset the pointer at the end of each pass, so two rooms never share the
        // host and model.
        room = std::make_unique<InviteRoom>(kind, &host, &model);
        room->setSessionKind(kind);
        // Drops whatever was sent while the contacts and the room were set up, so that later
        // counts cover only the action under test.
        model.sent.clear();
    }
    // The invitees of the pop-ups (2222) and of the e-mails (31372) sent to the manager.
    QList<uint64_t> inviteesOf(uint16_t opcode) const
    {
        // Ids are collected in sending order and duplicates are kept. That is what lets a case
        // such as 77 selected twice prove that only one pop-up went out.
        QList<uint64_t> ids;
        for (const calltest::Sent& s : model.sent) {
            if (s.opcode != opcode)
                continue;
            // Turns the recorded bytes back into a readable message. It is owned here and released
            // once the fields have been read.
            ObjMsg* read = testsupport::receivedMsg(s.opcode, s.bytes);
            // The pop-up starts with the 16-byte session id, the e-mail with its text form.
            if (opcode == OP_SEND_EMAIL_INVITE_TO_ROOM) {
                // The two layouts differ only in this leading field. It has to be consumed in its
                // own form, or every number read after it would be out of step.
                read->readString();
            } else {
                char guid[16];
                read->readBytes(guid, sizeof guid);
            }
            // The fields are read in wire order: the user's own id, a 16-bit zero, the room id and
            // then the invitee. Only the last two are used.
            uint64_t own = 0, roomId = 0, invitee = 0;
            uint16_t zero = 0;
            read->readU64(own);
            read->readU16(zero);
            read->readU64(roomId);
            read->readU64(invitee);
            read->release();
            EXPECT_EQ(roomId, kRoomId);
            ids << invitee;
        }
        return ids;
    }

    // Members are destroyed in reverse order, so the room goes first, while the host and model it
    // was given pointers to still exist. Keep it declared last.
    RecordingRoomHost host;
    CallModel model;
    std::unique_ptr<InviteRoom> room;
};

// Each case sets its contacts' states, selects some of them and checks the return value, the
// message, the pop-ups, the e-mails and whether the selection survived.
TEST_F(RoomInvite, SelectedContactsAreRefusedInvitedOrMailedByTheirState)
{
    struct Case {
        const char* name;
        int kind;
        QList<Person> people;
        QList<uint64_t> selected;
        bool result;
        QStringList messages;
        QList<uint64_t> popups;
        QList<uint64_t> mails;
    };
    // One do-not-disturb contact stops the whole selection: with 11 and 12 refused, the available
    // 13 gets nothing either. A pending contact is only left out, so 13 is still invited beside
    // pending 11. Offline 11 is mailed in an ordinary room but gets a pop-up in a two-person room.
    const Case cases[] = {
        { "two in do not disturb and one available", SessionKindOrdinary,
            { { 11, "Ann", Person::DoNotDisturb }, { 12, "Bo", Person::DoNotDisturb },
                { 13, "Cy", Person::Available } },
            { 11, 12, 13 }, false, { "Sorry, some of your selected contacts do not wish to be disturbed right now." },
            {}, {} },
        { "one in do not disturb", SessionKindOrdinary, { { 11, "Ann", Person::DoNotDisturb } }, { 11 }, false,
            { "Sorry, Ann does not wish to be disturbed right now." }, {}, {} },
        { "two in do not disturb alone", SessionKindOrdinary,
            { { 11, "Ann", Person::DoNotDisturb }, { 12, "Bo", Person::DoNotDisturb } }, { 11, 12 }, false,
            { "Sorry, selected contacts do not wish to be disturbed right now." }, {}, {} },
        { "one pending and one available", SessionKindOrdinary,
            { { 11, "Ann", Person::Pending }, { 13, "Cy", Person::Available } }, { 11, 13 }, true,
            { "Sorry, Ann is pending and cannot be invited into the room." }, { 13 }, {} },
        { "two pending", SessionKindOrdinary, { { 11, "Ann", Person::Pending }, { 12, "Bo", Person::Pending } },
            { 11, 12 }, false, { "Sorry, selected contacts cannot be invited into the room because they are pending." },
            {}, {} },
        { "an offline contact in an ordinary room", SessionKindOrdinary, { { 11, "Ann", Person::Offline } }, { 11 },
            true, { "Palvek has sent an e-mail invitation for this room to Ann<ann@x.test>." }, {}, { 11 } },
        { "an offline contact in a two-person room", SessionKindPrivateCall, { { 11, "Ann", Person::Offline } }, { 11 },
            true, {}, { 11 }, {} },
        { "somebody not a contact, twice", SessionKindOrdinary, {}, { 77, 77 }, true, {}, { 77 }, {} },
        { "nobody", SessionKindOrdinary, {}, {}, false, {}, {}, {} },
    };
    for (const Case& c : cases) {
        build(c.kind, c.people);
        room->select(c.selected);
        // The second argument is false throughout, yet the offline contact in the two-person room
        // still gets a pop-up. A selected contact is thus not held back by the flag that holds
        // back an offline pair member in the next test.
        EXPECT_EQ(room->inviteOtherUsers(true, false), c.result) << c.name;
        QStringList expected;
        for (const QString& m : c.messages)
            expected << m;
        EXPECT_EQ(takeMessages(), expected) << c.name;
        EXPECT_EQ(inviteesOf(OP_INVITE_USER_TO_ROOM), c.popups) << c.name;
        EXPECT_EQ(inviteesOf(OP_SEND_EMAIL_INVITE_TO_ROOM), c.mails) << c.name;
        // Emptied when it finishes, kept when a do-not-disturb refusal stops it.
        EXPECT_EQ(room->selection().isEmpty(), c.messages.isEmpty() || !c.messages.first().contains("disturbed"))
            << c.name;
        room.reset();
    }
}

// The steps build on one another: the pair flag and the selection left by one call are the
// starting point of the next, so they cannot be reordered. The sent list is cleared between the
// steps that look at new pop-ups.
TEST_F(RoomInvite, PairMembersAndTheInitialInviteeAreInvitedAndTheFlagKeepsThePairOutOfASelection)
{
    build(SessionKindPrivateCall, { { 21, "Dee", Person::Available }, { 22, "Eve", Person::Offline } });
    // The contact's own room: the second member is this user and never invited.
    room->invitations().setPairMembers(21, kOwnId);
    EXPECT_TRUE(room->inviteOtherUsers(false, false));
    EXPECT_EQ(inviteesOf(OP_INVITE_USER_TO_ROOM), QList<uint64_t>({ 21 }));
    EXPECT_TRUE(room->invitations().pairInviteSent());
    // With the flag set a selection goes out without the pair member.
    model.sent.clear();
    // 23 is neither a listed contact nor a pair member, so a pop-up to 21 here would show that the
    // flag was ignored.
    room->select({ 23 });
    EXPECT_TRUE(room->inviteOtherUsers(false, false));
    EXPECT_EQ(inviteesOf(OP_INVITE_USER_TO_ROOM), QList<uint64_t>({ 23 }));
    EXPECT_TRUE(room->invitations().pairInviteSent());
    // Nobody selected clears it: the member is asked again.
    model.sent.clear();
    // The selection is empty again because the previous call succeeded and used it up.
    EXPECT_TRUE(room->inviteOtherUsers(false, false));
    EXPECT_EQ(inviteesOf(OP_INVITE_USER_TO_ROOM), QList<uint64_t>({ 21 }));
    EXPECT_TRUE(room->invitations().pairInviteSent());

    // An offline pair member only when offline invitations are allowed.
    room->invitations().setPairMembers(22, kOwnId);
    model.sent.clear();
    // The flag is still set from the step before, and the empty selection clears it. As 22 is
    // offline and the second argument is false, nobody is invited, so the result is false and the
    // flag stays down.
    EXPECT_FALSE(room->inviteOtherUsers(false, false));
    EXPECT_FALSE(room->invitations().pairInviteSent());
    EXPECT_TRUE(room->inviteOtherUsers(false, true));
    EXPECT_EQ(inviteesOf(OP_INVITE_USER_TO_ROOM), QList<uint64_t>({ 22 }));

    // A member already present is not invited; the initial invitee is.
    room->invitations().setPairInviteSent(false);
    // With 22 in the room, the pair has nobody left to ask. The single pop-up to 21 therefore
    // comes from the initial invitee, and the pair flag stays false although the call returns
    // true.
    room->addPerson(22);
    room->invitations().setInitialInvitee(21);
    model.sent.clear();
    EXPECT_TRUE(room->inviteOtherUsers(true, true));
    EXPECT_EQ(inviteesOf(OP_INVITE_USER_TO_ROOM), QList<uint64_t>({ 21 }));
    EXPECT_FALSE(room->invitations().pairInviteSent());
}

// A drag payload of user ids as the contact list writes it.
QMimeData* dragOf(const QList<uint64_t>& ids)
{
    // The payload is one QVariant holding a quint64 per id, back to back and without a leading
    // count. Two ids therefore mean two variants, and an id repeated in the list is repeated in
    // the drag.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (uint64_t id : ids)
        stream << QVariant::fromValue<quint64>(id);
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kItemModelDataListMime), bytes);
    // The caller owns the result. A QDropEvent only points at its mime data, so the data must
    // outlive the event.
    return mime;
}

// Every case goes through the window's real drop handler. The drop is expected to be accepted
// exactly when somebody was invited, even if a message was shown too.
TEST_F(RoomInvite, ADropIsJudgedBySourceRightsKindAndCapacity)
{
    enum Source { Elsewhere, ContactList, PeopleList };
    struct Case {
        const char* name;
        Source source;
        bool invite;
        int kind;
        int present; // people in the room besides the user
        int storedCapacity; // 0: none stored
        // Zero means the event sets no limit, and the room's capacity decides instead.
        uint16_t eventLimit;
        QList<uint64_t> dropped;
        QString message;
        QList<uint64_t> popups;
    };
    const QString full = QStringLiteral("Sorry, the maximum number of users for this room [%1], has been reached.");
    // The user counts as well: 2 others make 3 and reach the event limit of 3 despite a stored
    // capacity of 10, and 3 others make 4 and reach the stored 4. With nothing stored, 1 other
    // makes 2, the room's own capacity. The breakout refusal is the same with and without the
    // right, and a person already present does not stop the rest of the drop.
    const Case cases[] = {
        { "from another program", Elsewhere, true, SessionKindOrdinary, 0, 10, 0, { 31 },
            "Sorry, you do not have permission to invite users from another contact list into this room.", {} },
        { "from the room's own people list", PeopleList, true, SessionKindOrdinary, 0, 10, 0, { 31 }, QString(), {} },
        { "without the right to invite", ContactList, false, SessionKindOrdinary, 0, 10, 0, { 31 },
            "Sorry, you do not have permission to invite users into this room.", {} },
        { "without the right in a breakout", ContactList, false, SessionKindBreakout, 0, 10, 0, { 31 },
            "Sorry, you cannot drag users directly into a breakout room.", {} },
        { "with the right in a breakout", ContactList, true, SessionKindBreakout, 0, 10, 0, { 31 },
            "Sorry, you cannot drag users directly into a breakout room.", {} },
        { "the event's limit reached", ContactList, true, SessionKindOrdinary, 2, 10, 3, { 31 },
            "Sorry, the maximum number of users for this event [3], has been reached.", {} },
        { "the stored capacity reached", ContactList, true, SessionKindOrdinary, 3, 4, 0, { 31 }, full.arg(4), {} },
        { "the room's own capacity reached", ContactList, true, SessionKindOrdinary, 1, 0, 0, { 31 }, full.arg(2), {} },
        { "the same id twice", ContactList, true, SessionKindOrdinary, 0, 10, 0, { 31, 31 }, QString(), { 31 } },
        { "a user already present", ContactList, true, SessionKindOrdinary, 1, 10, 0, { 40, 31 },
            "Sorry, the contact you've selected is already in this room", { 31 } },
    };
    for (const Case& c : cases) {
        build(c.kind, { { 31, "Fay", Person::Available } });
        if (c.invite)
            room->grant({ RoomPermission::Invite });
        room->addPerson(kOwnId);
        // Ids start at 40, clear of the dropped 31. With one person present that person is 40,
        // which the last case drops together with 31.
        for (int i = 0; i < c.present; ++i)
            room->addPerson(40 + i);
        if (c.storedCapacity > 0) {
            auto* item = new RoomItem(QStringLiteral("Here"), kRoomId);
            item->setCapacity(int16_t(c.storedCapacity));
            model.roomsModel()->appendRow(item);
        }
        room->setEventInfoValue(c.eventLimit);
        QWidget contactList;
        // A null source stands for a drag from another program, the room's people pane for its own
        // list, and a plain widget outside that pane for a contact list. The cast gives the
        // branches a common pointer type.
        QObject* source = c.source == Elsewhere ? nullptr
            : c.source == PeopleList            ? static_cast<QObject*>(room->peoplePane())
                                                : &contactList;
        // A missing pane would yield null and silently turn this case into the one from another
        // program.
        if (c.source == PeopleList) {
            ASSERT_TRUE(source) << c.name;
        }
        room->invitations().setDropSource(source);
        std::unique_ptr<QMimeData> mime(dragOf(c.dropped));
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        room->drop(&drop);
        EXPECT_EQ(takeMessages(), c.message.isEmpty() ? QStringList() : QStringList({ c.message })) << c.name;
        EXPECT_EQ(inviteesOf(OP_INVITE_USER_TO_ROOM), c.popups) << c.name;
        EXPECT_EQ(drop.isAccepted(), !c.popups.isEmpty()) << c.name;
        room.reset();
        // Removes the stored room entry, so a capacity from one case cannot reach the next. The
        // case that relies on the room's own capacity needs no entry to be found.
        model.roomsModel()->clear();
    }
}

// Loads before saving so that only this one preference changes. The choice is persisted and would
// outlast the test, which is why both tests that use it put 0 back at the end.
void setEmailChoice(int choice)
{
    UserPrefs prefs;
    prefs.load();
    prefs.sendEmailChoice = choice;
    prefs.save();
}

// One room serves all cases, so the recorded links, settings requests and messages are cleared at
// the start of each pass. Each case allows only the effects of its own choice: a link, a settings
// request, a message to the manager, a details dialog or a log line.
TEST_F(RoomInvite, AnEmailInvitationGoesTheWayOfTheUsersEmailChoice)
{
    build(SessionKindOrdinary, {});
    UrlCatcher catcher;
    // Links with this scheme now go to the catcher instead of a mail program. The handler is a
    // local object that Qt does not own, so it has to be unregistered before the test returns.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    // The subject, like the texts below, is full of characters that have a meaning in a URL. Any
    // of them left unescaped would split the query, start a fragment or garble the decoded text.
    const QString subject = QStringLiteral("Meet & greet? a=b #1 100%");
    const QJsonObject details { { QStringLiteral("Subject"), subject },
        { QStringLiteral("Key"), QStringLiteral("K-9") },
        { QStringLiteral("BoilerPlateTextPre"), QStringLiteral("Hi") },
        { QStringLiteral("InvitationText"), QStringLiteral("Join: https://x.test/?r=1&k=2#top") },
        { QStringLiteral("BoilerPlateTextPost"), QStringLiteral("50% off=free") } };
    // The three texts joined by line breaks. The same body is expected in the mail link and in the
    // details dialog.
    const QString body = QStringLiteral("Hi\nJoin: https://x.test/?r=1&k=2#top\n50% off=free");
    struct Case {
        const char* name;
        int choice;
        QString address;
        bool notice;
        int settingsAsked;
        int links;
        int mails;
        bool details;
        const char* logged;
    };
    const Case cases[] = {
        { "no choice", 0, "ann@x.test", false, 1, 0, 0, false, nullptr },
        { "the desktop's mail program", 1, "ann@x.test", false, 0, 1, 0, false, nullptr },
        { "an address adding a header", 1, "a@b.test?cc=c@d.test", false, 0, 0, 0, false, "not a valid address" },
        { "the service's e-mail", 2, "ann@x.test", true, 0, 0, 1, false, nullptr },
        { "no mail program", 3, "ann@x.test", false, 0, 0, 0, true, nullptr },
        { "an unknown choice", 9, "ann@x.test", false, 0, 0, 0, false,
            "Urecognized email option (9) is not supported.   No invitation sent." },
    };
    for (const Case& c : cases) {
        setEmailChoice(c.choice);
        catcher.opened.clear();
        host.emailSettingsAskers.clear();
        model.sent.clear();
        InviteRole role(QStringLiteral("r"), QStringLiteral("Guest"), QStringLiteral("guest"), QString(), {},
            { InviteOption(1, QStringLiteral("By e-mail"), details) });
        InviteContactSelectOptionsDialog options(
            room.get(), kRoomId, 0, c.address, QString(), QStringLiteral("Ann"), UserModeAvailable, role, false);
        QString shownBody;
        // Has to be arranged before the invitation is sent, because the modal dialog opens inside
        // that call and the lambda must read and close it for the call to return.
        if (c.details)
            answerNextModal<InviteByEmailInvitationDetailsDlg>(
                [&](InviteByEmailInvitationDetailsDlg* d) {
                    shownBody = d->form().textEdit_messageBody->toPlainText();
                    d->close();
                },
                &options);
        testsupport::LogCapture log;
        room->invitations().onSendInvitaion(&options, role.options.first());
        EXPECT_EQ(!options.noticeLabel()->text().isEmpty(), c.notice) << c.name;
        EXPECT_EQ(host.emailSettingsAskers.size(), c.settingsAsked) << c.name;
        // Fatal on a mismatch, since the block below takes the first link.
        ASSERT_EQ(catcher.opened.size(), c.links) << c.name;
        if (c.links) {
            const QUrl link = catcher.opened.first();
            EXPECT_EQ(link.scheme(), QStringLiteral("mailto"));
            EXPECT_EQ(link.path(), c.address) << c.name;
            const QUrlQuery query(link);
            // Exactly subject and body. An unescaped "&" from "Meet & greet" or from "r=1&k=2"
            // would show up here as an extra item.
            EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 2) << c.name;
            EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject) << c.name;
            EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body) << c.name;
            EXPECT_TRUE(link.fragment().isEmpty()) << c.name;
        }
        EXPECT_EQ(inviteesOf(OP_SEND_EMAIL_INVITE_TO_ROOM).size(), c.mails) << c.name;
        if (c.mails) {
            // The sent list was cleared for this pass, so its first entry is this e-mail. The
            // leading session text and the four numbers are read only to reach the texts.
            ObjMsg* read = testsupport::receivedMsg(OP_SEND_EMAIL_INVITE_TO_ROOM, model.sent.first().bytes);
            read->readString();
            uint64_t skip = 0;
            uint16_t zero = 0;
            read->readU64(skip);
            read->readU16(zero);
            read->readU64(skip);
            read->readU64(skip);
            QStringList texts;
            for (int i = 0; i < 5; ++i)
                texts << read->readString();
            read->release();
            EXPECT_EQ(texts, QStringList({ c.address, room->language(), subject, QString(), QStringLiteral("K-9") }));
        }
        EXPECT_EQ(shownBody, c.details ? body : QString()) << c.name;
        if (c.logged) {
            EXPECT_EQ(log.count(QString::fromUtf8(c.logged)), 1) << c.name;
        }
    }
    setEmailChoice(0);
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

// Unlike an invitation sent from the options dialog, a typed address goes to the manager for
// choices 1, 2 and 3 alike. Only choice 0 holds it back, and then the settings are asked for and
// no message is shown.
TEST_F(RoomInvite, ATypedAddressIsInvitedThroughTheManagerOnceAChoiceIsMade)
{
    struct Case {
        const char* name;
        int choice;
        int settingsAsked;
        int mails;
    };
    const Case cases[] = {
        { "no choice", 0, 1, 0 },
        { "the desktop's mail program", 1, 0, 1 },
        { "the service's e-mail", 2, 0, 1 },
        { "no mail program", 3, 0, 1 },
    };
    const QString address = QStringLiteral("bo@y.test");
    for (const Case& c : cases) {
        build(SessionKindOrdinary, {});
        setEmailChoice(c.choice);
        host.emailSettingsAskers.clear();
        room->invitations().onInviteByEmailAddressEntered(address);
        ASSERT_EQ(host.emailSettingsAskers.size(), c.settingsAsked) << c.name;
        if (c.settingsAsked) {
            EXPECT_EQ(host.emailSettingsAskers.first(), room.get()) << c.name;
        }
        ASSERT_EQ(model.count(OP_SEND_EMAIL_INVITE_TO_ROOM), c.mails) << c.name;
        if (c.mails) {
            ObjMsg* read = testsupport::receivedMsg(OP_SEND_EMAIL_INVITE_TO_ROOM, model.sent.first().bytes);
            read->readString();
            // The last id starts at 99 so that the later check for 0 proves the field was read,
            // not merely left at its initial value.
            uint64_t own = 0, roomId = 0, second = 99;
            uint16_t zero = 0;
            read->readU64(own);
            read->readU16(zero);
            read->readU64(roomId);
            read->readU64(second);
            QStringList texts;
            // Five reads are made although the fifth text is not in the message; that read yields
            // an empty string, which is why the expected list still has five entries.
            for (int i = 0; i < 5; ++i)
                texts << read->readString();
            // The last, empty text is left out of the message.
            EXPECT_FALSE(read->hasMore()) << c.name;
            read->release();
            EXPECT_EQ(roomId, kRoomId) << c.name;
            // A typed address belongs to no known user, so 0 stands where a contact's id would be.
            EXPECT_EQ(second, 0u) << c.name;
            EXPECT_EQ(texts, QStringList({ address, room->language(), QString(), QString(), QString() })) << c.name;
        }
        EXPECT_EQ(takeMessages(),
            c.mails
                ? QStringList({ QStringLiteral("Palvek has sent an e-mail invitation for this room to bo@y.test.") })
                : QStringList())
            << c.name;
        room.reset();
    }
    setEmailChoice(0);
}

// The menu is filled by applyPermissions from the model's room list. It needs the right to move
// users in this room and the right to invite in the target room.
TEST_F(RoomInvite, TheMoveMenuListsTheOtherRoomsWhereTheUserMayInvite)
{
    const QByteArray invite = permissionBytes({ int(RoomPermission::Invite) });
    const QByteArray none = permissionBytes({});
    // Each entry tests one rule: 5151 may be invited to but is the current room, 7002 lacks the
    // right to invite, and 7001 and 7003 qualify.
    const QList<WireRoom> rooms { WireRoom { kRoomId, QStringLiteral("Here"), 0, 0, 0, QString(), false, invite },
        WireRoom { 7001, QStringLiteral("Board"), 0, 0, 0, QString(), false, invite },
        WireRoom { 7002, QStringLiteral("Lobby"), 0, 0, 0, QString(), false, none },
        WireRoom { 7003, QStringLiteral("Studio"), 0, 0, 0, QString(), false, invite } };
    struct Case {
        const char* name;
        int kind;
        bool move;
        QStringList names;
        QList<quint64> ids;
    };
    const Case cases[] = {
        { "an ordinary room", SessionKindOrdinary, true, { "Board", "Studio" }, { 7001, 7003 } },
        { "a breakout room", SessionKindBreakout, true, {}, {} },
        { "without the right to move users", SessionKindOrdinary, false, {}, {} },
    };
    for (const Case& c : cases) {
        build(c.kind, {});
        model.onMessage(testsupport::receivedMsg(OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE, roomListWire({}, rooms)));
        // Makes sure the list arrived, because two cases expect an empty menu and would otherwise
        // pass with no rooms at all.
        ASSERT_NE(model.findRoomItem(7003), nullptr) << c.name;
        if (c.move)
            room->grant({ RoomPermission::MoveUsers });
        room->applyPermissions();
        QStringList names;
        QList<quint64> ids;
        for (QAction* action : room->moveToRoomMenu()->actions()) {
            names << action->text();
            ids << action->data().value<quint64>();
        }
        EXPECT_EQ(names, c.names) << c.name;
        EXPECT_EQ(ids, c.ids) << c.name;
        room.reset();
    }
    // Losing the right empties a filled menu.
    build(SessionKindOrdinary, {});
    model.onMessage(testsupport::receivedMsg(OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE, roomListWire({}, rooms)));
    room->grant({ RoomPermission::MoveUsers });
    room->applyPermissions();
    // Board and Studio. Without this check the empty menu at the end would prove nothing.
    ASSERT_EQ(room->moveToRoomMenu()->actions().size(), 2);
    // The empty set replaces the earlier one, and the next call has to remove the entries already
    // in the menu, not just stop adding new ones.
    room->grant({});
    room->applyPermissions();
    EXPECT_TRUE(room->moveToRoomMenu()->actions().isEmpty());
}

} // namespace
