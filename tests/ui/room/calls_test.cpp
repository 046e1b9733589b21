// Two-person audio calls of the room window: placing a call, the wait dialog, being called, the answers
// and a user leaving, driven by clicks and by the room messages the protocol decodes.
#include "callsSupport.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/roomInvitations.h"

#include <QApplication>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace calltest;

namespace {

// Drives a CallRoom by clicks and injected messages, then checks the messages recorded in
// room->sent and model.sent, the dialogs and the button states. Invitations and their withdrawal
// are recorded by the model, while requests, answers and cancels of a call are recorded by the
// room, so counting opcodes in both lists shows which path a call took. The Calls fixture starts
// each test with the own user alone in a private call room and the partner known only as a
// contact. From there partnerPresent(), clickCall() and room->answer() move a call forward, and
// swapping the first two decides between a request and an invitation. The free functions decode
// the recorded bytes.
struct Invitation {
    uint64_t roomId = 0;
    uint64_t invitee = 0;
    int kind = 0;
    // A byte read from a message gives 0 to 255, so -1 can only mean that nothing was read.
    int wait = -1;
    QString text;
};

// Reads the fields strictly in wire order. The session guid, the user and the 16-bit tag are read
// only to move past them to the room id, the invitee, the two bytes and the text; leaving one out
// would shift all that follow.
Invitation readInvitation(const QByteArray& bytes)
{
    ObjMsg* m = testsupport::receivedMsg(OP_INVITE_USER_TO_ROOM, bytes);
    Guid session;
    m->readGuid(session);
    uint64_t user = 0;
    m->readU64(user);
    uint16_t tag = 0;
    m->readU16(tag);
    Invitation i;
    m->readU64(i.roomId);
    m->readU64(i.invitee);
    uint8_t b = 0;
    m->readU8(b);
    i.kind = b;
    // b still holds the kind at this point. Setting it to 0xff keeps that old value from passing
    // for the wait byte should the read leave b untouched.
    b = 0xff;
    m->readU8(b);
    i.wait = b;
    i.text = m->readString();
    // Everything needed has been copied into i by now, so the message can be released before
    // returning.
    m->release();
    return i;
}

// Decodes only the first count ids and ignores what follows. A request is read with count 1 (the
// caller), a response with count 2 (responder, then caller).
QList<uint64_t> readIds(const QByteArray& bytes, int count)
{
    ObjMsg* m = testsupport::receivedMsg(OP_VOIP_CONF_RESPONSE, bytes);
    QList<uint64_t> ids;
    for (int i = 0; i < count; ++i) {
        uint64_t v = 0;
        m->readU64(v);
        ids << v;
    }
    m->release();
    return ids;
}

// Searches from the end, so the newest message with that opcode wins. An empty list starts at
// index -1 and skips the loop. With no match the result is empty, which is why the tests assert
// the count before they decode.
QByteArray lastSent(const CallRoom& room, uint16_t opcode)
{
    for (int i = room.sent.size() - 1; i >= 0; --i)
        if (room.sent.at(i).opcode == opcode)
            return room.sent.at(i).bytes;
    return QByteArray();
}

class Calls : public ::testing::Test {
protected:
    // Builds a private call room for every test. Tests that need another kind, or a fresh room in
    // each round of a loop, call make() again.
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        make(SessionKindPrivateCall);
    }
    // The room goes first, then the message dialogs still open as top-level windows, such as the
    // do-not-disturb refusal. One left behind would be found by a later test that expects no
    // VDialog at all.
    void TearDown() override
    {
        room.reset();
        // topLevelWidgets() returns a list of its own, so deleting a dialog does not disturb the
        // iteration.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<VDialog*>(w))
                delete w;
    }
    // Replaces only the room. The host, the model and the balloon catcher live on with what they
    // recorded, so a test that loops over make() and counts those clears them itself.
    void make(int kind)
    {
        // Destroys the old window before the new one is constructed. The assignment alone would
        // build the new room first, and two would exist for a moment.
        room.reset();
        room = std::make_unique<CallRoom>(kind, &host, &model);
        model.setContacts({ { kPartnerId, QStringLiteral("Bea") } });
        room->grant({ RoomPermission::Invite, RoomPermission::Camera, RoomPermission::Speaker,
            RoomPermission::Microphone, RoomPermission::AudioCallsAndVideoMail, RoomPermission::AudioCalls });
        room->addPerson(kOwnId, QStringLiteral("Ann"));
        room->applyPermissions();
        room->show();
    }
    // Adds the person before announcing the arrival, so that the handler finds the partner among
    // the people in the room. After a call to an absent partner this is the step that brings out
    // the request.
    void partnerPresent()
    {
        room->addPerson(kPartnerId, QStringLiteral("Bea"));
        room->onUserEntered(kPartnerId);
    }
    // Looks the contact up on each use instead of keeping a pointer across make(), which sets the
    // contacts again.
    BuddyItem* bea() { return model.findBuddyItem(kPartnerId); }
    // The ASSERTs leave only this helper, not the test that called it. They are here because a
    // click on a hidden or disabled button would simply do nothing and the test would fail later
    // with a less clear message.
    void clickCall()
    {
        QString chain;
        // Lists the class names from the button up to the window and marks the hidden ones.
        // isVisible() is false as soon as one ancestor is hidden, and this text tells which one it
        // was.
        for (QWidget* w = room->callButton(); w; w = w->parentWidget())
            chain += QString::fromLatin1(w->metaObject()->className()) + (w->isHidden() ? "(hidden) " : " ");
        ASSERT_TRUE(room->callButton()->isVisible()) << chain.toStdString();
        ASSERT_TRUE(room->callButton()->isEnabled());
        QTest::mouseClick(room->callButton(), Qt::LeftButton);
    }
    // A placed call that the partner accepted.
    void establishedCall()
    {
        // The partner has to be present before the click; otherwise an invitation goes out and
        // there is no request to answer.
        partnerPresent();
        clickCall();
        // The arguments are the responder, the caller being answered and whether the call is
        // accepted.
        room->answer(kPartnerId, kOwnId, true);
        ASSERT_TRUE(room->roomCalls().callEstablished());
    }

    // The room is given pointers to host and model. Members are destroyed in reverse order, so
    // declaring the room after them lets it go first.
    RecordingRoomHost host;
    CallModel model;
    std::unique_ptr<CallRoom> room;
    BalloonCatcher balloons;
};

// With the partner absent the call travels as an invitation through the model. The room itself
// sends no request until the partner arrives.
TEST_F(Calls, AnAbsentPartnerIsInvitedWithTheRoomKindAndTheWaitDialogSaysSo)
{
    clickCall();
    ASSERT_EQ(model.count(OP_INVITE_USER_TO_ROOM), 1);
    const Invitation sent = readInvitation(model.sent.last().bytes);
    EXPECT_EQ(sent.roomId, kCallRoomId);
    EXPECT_EQ(sent.invitee, kPartnerId);
    EXPECT_EQ(sent.kind, SessionKindPrivateCall);
    EXPECT_EQ(sent.wait, 0);
    EXPECT_TRUE(sent.text.isEmpty());
    EXPECT_EQ(room->count(OP_VOIP_CONF_REQUEST), 0);
    VoipHandshakeDialog* wait = room->roomCalls().handshakeDialog();
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(labelText(wait), QStringLiteral("Audio request sent.\n\nWaiting for \"Bea\" to join the room."));
    EXPECT_TRUE(wait->isAnimating());
    EXPECT_TRUE(wait->animationTimerActive());
    EXPECT_EQ(room->roomCalls().callPartner(), kPartnerId);
    // The button stays disabled while the call waits, so a second call cannot be started on top of
    // it.
    EXPECT_FALSE(room->callButton()->isEnabled());
}

// The partner's arrival swaps the first wait dialog for a second one. Closing a wait dialog by
// hand withdraws the call, so this swap has to be told apart from hanging up: neither a cancel nor
// a withdrawal may be sent.
TEST_F(Calls, TheArrivingPartnerGetsTheRequestAndTheInvitationIsNotWithdrawn)
{
    clickCall();
    // A QPointer turns null when the dialog is deleted, so the later checks never touch a dangling
    // pointer.
    QPointer<VoipHandshakeDialog> first = room->roomCalls().handshakeDialog();
    partnerPresent();
    QCoreApplication::processEvents();
    // Deleted or merely hidden both count as closed, because processEvents() called straight from
    // a test need not carry out a deferred deletion.
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    ASSERT_EQ(room->count(OP_VOIP_CONF_REQUEST), 1);
    EXPECT_EQ(readIds(lastSent(*room, OP_VOIP_CONF_REQUEST), 1), QList<uint64_t>({ kOwnId }));
    EXPECT_EQ(room->count(OP_VOIP_CONF_CANCEL), 0);
    EXPECT_EQ(model.count(OP_CANCEL_DRAG_INTO_ROOM), 0);
    VoipHandshakeDialog* wait = room->roomCalls().handshakeDialog();
    ASSERT_NE(wait, nullptr);
    // If the first dialog is already deleted, first.data() is null and this still holds, as wait
    // was just asserted non-null.
    EXPECT_NE(wait, first.data());
    EXPECT_EQ(labelText(wait), QStringLiteral("Audio request sent.\n\nWaiting for \"Bea\" to respond."));
    EXPECT_FALSE(room->callButton()->isEnabled());
}

TEST_F(Calls, AnAcceptedRequestTurnsMicrophoneAndSpeakerOnAndSaysCallConnected)
{
    partnerPresent();
    clickCall();
    ASSERT_EQ(room->count(OP_VOIP_CONF_REQUEST), 1);
    QPointer<VoipHandshakeDialog> wait = room->roomCalls().handshakeDialog();
    // Checked beforehand, so that the microphone found on later can only have been turned on by
    // the answer.
    ASSERT_FALSE(room->isMicOn());
    room->answer(kPartnerId, kOwnId, true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(room->isMicOn());
    EXPECT_TRUE(room->isSpeakerOn());
    EXPECT_TRUE(room->roomCalls().callEstablished());
    EXPECT_EQ(balloons.texts(), QStringList({ QStringLiteral("Call connected") }));
    EXPECT_TRUE(wait.isNull() || !wait->isVisible());
    // Marked done: closing it did not hang up.
    EXPECT_EQ(room->count(OP_VOIP_CONF_CANCEL), 0);
}

// An answer counts only if both ids fit the waiting call: the responder is the user who was called
// and the caller is the own user. Each case gets one of the two wrong.
TEST_F(Calls, StrayAnswersChangeNothing)
{
    struct Case {
        const char* what;
        uint64_t responder;
        uint64_t caller;
    };
    const Case cases[] = {
        { "accepts a call of another caller", kPartnerId, kThirdId },
        { "comes from a user not called", kThirdId, kOwnId },
    };
    partnerPresent();
    clickCall();
    // Both answers hit the same waiting call without a rebuild between them, which works because
    // neither may change anything.
    for (const Case& c : cases) {
        room->answer(c.responder, c.caller, true);
        EXPECT_FALSE(room->isMicOn()) << c.what;
        EXPECT_FALSE(room->isSpeakerOn()) << c.what;
        EXPECT_FALSE(room->roomCalls().callEstablished()) << c.what;
        // An ASSERT, since the next line dereferences the dialog.
        ASSERT_NE(room->roomCalls().handshakeDialog(), nullptr) << c.what;
        EXPECT_TRUE(room->roomCalls().handshakeDialog()->isAnimating()) << c.what;
        EXPECT_TRUE(balloons.texts().isEmpty()) << c.what;
    }
}

// A refusal changes the dialog instead of closing it: the text is replaced and the animation and
// its timer stop, but the user still has to dismiss it.
TEST_F(Calls, ARefusedCallKeepsTheWaitDialogWithTheRefusalAndNoAnimation)
{
    partnerPresent();
    clickCall();
    room->answer(kPartnerId, kOwnId, false);
    VoipHandshakeDialog* wait = room->roomCalls().handshakeDialog();
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->isVisible());
    EXPECT_EQ(labelText(wait), QStringLiteral("Bea has declined your audio call.\n\n"));
    EXPECT_FALSE(wait->isAnimating());
    EXPECT_FALSE(wait->animationTimerActive());
    EXPECT_FALSE(room->isMicOn());
    // Closing it now hangs up, and the button is usable again.
    QTest::mouseClick(wait->hangUpButton(), Qt::LeftButton);
    // The cancel goes out even though the partner has already declined, because closing the dialog
    // by its button takes the ordinary hang-up path.
    EXPECT_EQ(room->count(OP_VOIP_CONF_CANCEL), 1);
    EXPECT_TRUE(room->callButton()->isEnabled());
}

// What is withdrawn depends on how far the call got. Absent partner: one withdrawal through the
// model and no cancel from the room. Present partner: the reverse.
TEST_F(Calls, HangingUpWithdrawsTheInvitationOrTheRequest)
{
    for (bool present : { false, true }) {
        make(SessionKindPrivateCall);
        // The model outlives the room, so messages of the previous round would otherwise be
        // counted again.
        model.sent.clear();
        if (present)
            partnerPresent();
        clickCall();
        ASSERT_NE(room->roomCalls().handshakeDialog(), nullptr);
        QTest::mouseClick(room->roomCalls().handshakeDialog()->hangUpButton(), Qt::LeftButton);
        EXPECT_EQ(model.count(OP_CANCEL_DRAG_INTO_ROOM), present ? 0 : 1) << present;
        EXPECT_EQ(room->count(OP_VOIP_CONF_CANCEL), present ? 1 : 0) << present;
        EXPECT_EQ(room->roomCalls().handshakeDialog(), nullptr);
        EXPECT_EQ(room->roomCalls().callPartner(), 0u);
        EXPECT_TRUE(room->callButton()->isEnabled());
        // Only the round with the absent partner has a withdrawal to decode. Its invitee comes
        // before the room id, the other way round than in the invitation.
        if (!present) {
            ObjMsg* m = testsupport::receivedMsg(OP_CANCEL_DRAG_INTO_ROOM, model.sent.last().bytes);
            Guid guid;
            m->readGuid(guid);
            uint64_t user = 0, invitee = 0, roomId = 0;
            uint16_t zero = 1;
            m->readU64(user);
            m->readU16(zero);
            m->readU64(invitee);
            m->readU64(roomId);
            m->release();
            EXPECT_EQ(invitee, kPartnerId);
            EXPECT_EQ(roomId, kCallRoomId);
        }
    }
}

// Leaving a message ends the call as hanging up does, but the button stays disabled as long as the
// room has a video message dialog.
TEST_F(Calls, LeaveMessageOpensTheVideoMessageThenWithdrawsAndKeepsTheButtonDisabled)
{
    for (bool present : { false, true }) {
        make(SessionKindPrivateCall);
        model.sent.clear();
        if (present)
            partnerPresent();
        clickCall();
        VoipHandshakeDialog* wait = room->roomCalls().handshakeDialog();
        ASSERT_NE(wait, nullptr);
        ASSERT_TRUE(wait->leaveMessageButton()->isVisible());
        QWidget videoMessage;
        // The room is the context object, so the connection ends with it. The slot gives the room
        // an open video message while the click is still being handled, so the dialog is already
        // known when the button state is checked.
        QObject::connect(wait, &VoipHandshakeDialog::leaveVoiceMail, room.get(),
            [&] { room->setVideoMessageDialog(&videoMessage); });
        // Drops the calls recorded while the room was set up, leaving just those the click causes.
        room->calls.clear();
        QTest::mouseClick(wait->leaveMessageButton(), Qt::LeftButton);
        EXPECT_EQ(room->calls, QStringList({ QStringLiteral("onVideoMailButton") })) << present;
        EXPECT_EQ(model.count(OP_CANCEL_DRAG_INTO_ROOM), present ? 0 : 1) << present;
        EXPECT_EQ(room->count(OP_VOIP_CONF_CANCEL), present ? 1 : 0) << present;
        EXPECT_FALSE(room->callButton()->isEnabled()) << present;
        // videoMessage is destroyed at the end of this round, so the room must forget its address
        // first.
        room->setVideoMessageDialog(nullptr);
    }
}

// The contact's mode is checked before anything starts: no invitation, no request and no wait
// dialog, and the button stays usable.
TEST_F(Calls, AContactInDoNotDisturbGetsTheRefusalAndNothingIsSent)
{
    bea()->setUserMode(2);
    clickCall();
    EXPECT_EQ(model.count(OP_INVITE_USER_TO_ROOM), 0);
    EXPECT_TRUE(room->sent.isEmpty());
    EXPECT_EQ(room->roomCalls().handshakeDialog(), nullptr);
    VDialog* refusal = ModalAnswerer::findTopLevel<VDialog>(false);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->text(), QStringLiteral("Sorry, Bea does not wish to be disturbed right now."));
    EXPECT_TRUE(room->callButton()->isEnabled());
}

// Being offline changes only the text of the wait dialog. Unlike do not disturb, it does not stop
// the invitation.
TEST_F(Calls, AnOfflineContactsWaitDialogSaysSoAndTheInvitationStillGoesOut)
{
    bea()->setOnlineState(kOfflineState);
    clickCall();
    ASSERT_NE(room->roomCalls().handshakeDialog(), nullptr);
    EXPECT_EQ(labelText(room->roomCalls().handshakeDialog()),
        QStringLiteral("Bea is offline and not available to Audio Conference."));
    ASSERT_EQ(model.count(OP_INVITE_USER_TO_ROOM), 1);
    EXPECT_EQ(readInvitation(model.sent.last().bytes).invitee, kPartnerId);
}

// Without a contact entry the click ends at the log line, whether or not the partner is in the
// room. Both rounds share one room and one log, hence two lines in the end.
TEST_F(Calls, WithoutAContactEntryThereIsOnlyTheLogLine)
{
    model.setContacts({});
    testsupport::LogCapture log;
    for (bool present : { false, true }) {
        if (present)
            partnerPresent();
        QTest::mouseClick(room->callButton(), Qt::LeftButton);
        EXPECT_EQ(room->roomCalls().handshakeDialog(), nullptr);
        EXPECT_TRUE(model.sent.isEmpty());
        EXPECT_TRUE(room->sent.isEmpty());
        EXPECT_EQ(ModalAnswerer::findTopLevel<VDialog>(false), nullptr);
    }
    EXPECT_EQ(log.count(QStringLiteral(" NO buddy for call.  Room(id=4242, name=")), 2) << log.text().toStdString();
}

TEST_F(Calls, AcceptingAnIncomingCallAnswersTheCallerAndTurnsAudioOn)
{
    partnerPresent();
    room->request(kPartnerId);
    ASSERT_EQ(room->roomCalls().incomingDialogs().size(), 1);
    VoipHandshakeResponseDialog* incoming = room->roomCalls().incomingDialogs().first();
    EXPECT_EQ(incoming->m_textLabel->text(), QStringLiteral("Audio call from Bea."));
    EXPECT_TRUE(room->roomCalls().incomingPending());
    // An open incoming dialog blocks outgoing calls; the button comes back once it has been
    // answered.
    EXPECT_FALSE(room->callButton()->isEnabled());
    QTest::mouseClick(incoming->acceptButton(), Qt::LeftButton);
    ASSERT_EQ(room->count(OP_VOIP_CONF_RESPONSE), 1);
    const QByteArray answer = lastSent(*room, OP_VOIP_CONF_RESPONSE);
    EXPECT_EQ(readIds(answer, 2), QList<uint64_t>({ kOwnId, kPartnerId }));
    // The two 8-byte ids fill bytes 0 to 15, so byte 16 holds the answer: 1 for accepted, 0 for
    // rejected.
    EXPECT_EQ(answer.at(16), char(1));
    EXPECT_TRUE(room->isMicOn());
    EXPECT_TRUE(room->isSpeakerOn());
    EXPECT_TRUE(room->roomCalls().callEstablished());
    EXPECT_TRUE(room->roomCalls().incomingDialogs().isEmpty());
    EXPECT_TRUE(room->callButton()->isEnabled());
}

// Both kinds of room send the same rejection. They differ in what happens to the window: the
// ordinary room closes, the private call room stays open.
TEST_F(Calls, RejectingClosesAnOrdinaryRoomWindowButNotAPrivateCallRoom)
{
    for (int kind : { SessionKindOrdinary, SessionKindPrivateCall }) {
        make(kind);
        partnerPresent();
        room->request(kPartnerId);
        ASSERT_EQ(room->roomCalls().incomingDialogs().size(), 1) << kind;
        QTest::mouseClick(room->roomCalls().incomingDialogs().first()->rejectButton(), Qt::LeftButton);
        ASSERT_EQ(room->count(OP_VOIP_CONF_RESPONSE), 1) << kind;
        const QByteArray answer = lastSent(*room, OP_VOIP_CONF_RESPONSE);
        EXPECT_EQ(readIds(answer, 2), QList<uint64_t>({ kOwnId, kPartnerId })) << kind;
        EXPECT_EQ(answer.at(16), char(0)) << kind;
        EXPECT_FALSE(room->roomCalls().incomingPending()) << kind;
        // The comparison is the expected value: true for the private call room, false for the
        // ordinary one.
        EXPECT_EQ(room->isVisible(), kind == SessionKindPrivateCall) << kind;
        EXPECT_FALSE(room->isMicOn()) << kind;
    }
}

TEST_F(Calls, AWithdrawnRequestClosesTheDialogWithoutARejection)
{
    partnerPresent();
    room->request(kPartnerId);
    ASSERT_EQ(room->roomCalls().incomingDialogs().size(), 1);
    QPointer<VoipHandshakeResponseDialog> incoming = room->roomCalls().incomingDialogs().first();
    // A withdrawal by someone else must leave the dialog alone, as it belongs to the partner's
    // request.
    room->withdraw(kThirdId);
    EXPECT_EQ(room->roomCalls().incomingDialogs().size(), 1);
    room->withdraw(kPartnerId);
    QCoreApplication::processEvents();
    EXPECT_TRUE(incoming.isNull() || !incoming->isVisible());
    EXPECT_TRUE(room->roomCalls().incomingDialogs().isEmpty());
    // The dialog was closed by the caller's withdrawal and not by the user, so no response may go
    // out.
    EXPECT_EQ(room->count(OP_VOIP_CONF_RESPONSE), 0);
    EXPECT_TRUE(room->callButton()->isEnabled());
}

// The request is remembered as pending, but without the person in the room no dialog opens, and
// the call button stays enabled.
TEST_F(Calls, ARequestFromSomeoneNotInTheRoomOnlyMarksItPending)
{
    room->request(kThirdId);
    EXPECT_TRUE(room->roomCalls().incomingPending());
    EXPECT_TRUE(room->roomCalls().incomingDialogs().isEmpty());
    EXPECT_TRUE(room->callButton()->isEnabled());
}

// One accept from the engine answers every open dialog, in the order the requests came in.
TEST_F(Calls, TheEnginesAcceptAnswersEveryOpenIncomingDialog)
{
    partnerPresent();
    room->addPerson(kThirdId, QStringLiteral("Cid"));
    room->request(kPartnerId);
    room->request(kThirdId);
    ASSERT_EQ(room->roomCalls().incomingDialogs().size(), 2);
    room->onVoipCallAccepted();
    ASSERT_EQ(room->count(OP_VOIP_CONF_RESPONSE), 2);
    QList<uint64_t> callers;
    for (const Sent& s : room->sent)
        if (s.opcode == OP_VOIP_CONF_RESPONSE)
            callers << readIds(s.bytes, 2).at(1);
    EXPECT_EQ(callers, QList<uint64_t>({ kPartnerId, kThirdId }));
    EXPECT_TRUE(room->roomCalls().incomingDialogs().isEmpty());
}

TEST_F(Calls, ThePartnerLeavingEndsTheCallOnlyWhenOneRan)
{
    for (bool inCall : { true, false }) {
        make(SessionKindPrivateCall);
        // The catcher outlives the room, so balloons of the first round would show up in the
        // second.
        balloons.tips.clear();
        if (inCall) {
            establishedCall();
            // Values other than 0, so that the reset on leaving can be seen.
            room->cam1 = 1;
            room->cam2 = 2;
        } else {
            partnerPresent();
        }
        room->leave(kPartnerId);
        EXPECT_FALSE(room->isMicOn()) << inCall;
        EXPECT_FALSE(room->isSpeakerOn()) << inCall;
        EXPECT_EQ(room->cam1, 0) << inCall;
        EXPECT_EQ(room->cam2, 0) << inCall;
        EXPECT_FALSE(room->roomCalls().callEstablished()) << inCall;
        // "Call ended" appears only after a call that ran. A partner who was merely present leaves
        // without a balloon.
        EXPECT_EQ(balloons.texts(),
            inCall ? QStringList({ QStringLiteral("Call connected"), QStringLiteral("Call ended") }) : QStringList())
            << inCall;
        // The call button is back for the next call.
        EXPECT_TRUE(room->callButton()->isVisible()) << inCall;
    }
}

// A caller who leaves takes the request along: the dialog closes without a response. In an
// ordinary room that user is then preselected for the next invitation.
TEST_F(Calls, ALeavingCallerWithdrawsItsRequestAndIsOfferedForTheNextInvitation)
{
    make(SessionKindOrdinary);
    partnerPresent();
    room->request(kPartnerId);
    ASSERT_EQ(room->roomCalls().incomingDialogs().size(), 1);
    room->leave(kPartnerId);
    EXPECT_TRUE(room->roomCalls().incomingDialogs().isEmpty());
    EXPECT_EQ(room->count(OP_VOIP_CONF_RESPONSE), 0);
    EXPECT_EQ(room->invitations().invitationSelection(), QList<uint64_t>({ kPartnerId }));
    // A private call room never offers the user again.
    make(SessionKindPrivateCall);
    partnerPresent();
    room->leave(kPartnerId);
    EXPECT_TRUE(room->invitations().invitationSelection().isEmpty());
}

TEST_F(Calls, TheCallPopupOffersLeaveMessageOnlyWithACallPermission)
{
    for (bool permitted : { true, false }) {
        make(SessionKindPrivateCall);
        // The second round passes the list make() uses less the two call permissions.
        if (!permitted)
            room->grant({ RoomPermission::Invite, RoomPermission::Camera, RoomPermission::Speaker,
                RoomPermission::Microphone });
        room->onCallHover();
        auto* popup = room->findChild<CallCustomPopup*>();
        ASSERT_NE(popup, nullptr) << permitted;
        EXPECT_EQ(popup->m_titleLabel->text(), QStringLiteral("Make a call"));
        // isVisibleTo() tells whether the button would show with its popup, whatever the popup's
        // own state is.
        EXPECT_EQ(popup->m_leaveMessageButton->isVisibleTo(popup), permitted) << permitted;
        const QPoint button = room->callButton()->mapTo(room.get(), QPoint(0, 0));
        EXPECT_EQ(popup->y(), button.y() + room->callButton()->height() + 1);
        // The popup's right edge lies 30 scaled pixels right of the button's centre. At scale 1, a
        // button at x 100 that is 40 wide gives 100 + 20 + 30 = 150.
        EXPECT_EQ(popup->x() + popup->width(),
            button.x() + room->callButton()->width() / 2 + int(std::lround(30 * room->scaleFactor())));
        room->roomCalls().onCallPopupDone();
        // Carries out the popup's deferred deletion now; without it findChild() could still return
        // the old popup.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(room->findChild<CallCustomPopup*>(), nullptr);
    }
}

TEST_F(Calls, InvitingOneUserSelectsOnlyThatUser)
{
    room->inviteUser(kThirdId);
    EXPECT_EQ(room->invitations().invitationSelection(), QList<uint64_t>({ kThirdId }));
    EXPECT_EQ(room->calls, QStringList({ QStringLiteral("inviteOtherUsers 1 0") }));
}

// The partner declining the invitation takes the hang-up path, so the invitation is withdrawn
// through the model as well.
TEST_F(Calls, ADeclinedInvitationClosesTheWaitDialogAsAHangUp)
{
    clickCall();
    ASSERT_NE(room->roomCalls().handshakeDialog(), nullptr);
    room->roomCalls().onAudioCallDeclined();
    EXPECT_EQ(room->roomCalls().handshakeDialog(), nullptr);
    EXPECT_EQ(model.count(OP_CANCEL_DRAG_INTO_ROOM), 1);
    EXPECT_TRUE(room->callButton()->isEnabled());
}

} // namespace

// hangUpCall() takes the smallest step that fits: close an incoming call, else end the own call
// while alone, else leave the room. The log line tells the last outcome from the others.
TEST_F(Calls, HangingUpClosesAnIncomingCallOrTheLoneCallOrLeavesTheRoom)
{
    const QString left = QStringLiteral("I exited the room");
    // An incoming call is closed and the room stays.
    {
        testsupport::LogCapture log;
        partnerPresent();
        room->request(kPartnerId);
        ASSERT_EQ(room->roomCalls().incomingDialogs().size(), 1);
        QPointer<VoipHandshakeResponseDialog> incoming = room->roomCalls().incomingDialogs().first();
        room->hangUpCall();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!incoming || !incoming->isVisible());
        EXPECT_TRUE(room->isVisible());
        EXPECT_EQ(log.count(left), 0) << log.text().toStdString();
    }
    // Alone with the call dialog: the call is hung up and the room stays.
    {
        // A new room, because the partner entered the previous one and this case needs the own
        // user alone.
        make(SessionKindPrivateCall);
        testsupport::LogCapture log;
        clickCall();
        ASSERT_NE(room->roomCalls().handshakeDialog(), nullptr);
        ASSERT_EQ(room->userCount(), 1);
        room->hangUpCall();
        EXPECT_TRUE(room->isVisible());
        EXPECT_EQ(log.count(left), 0) << log.text().toStdString();
        EXPECT_TRUE(!room->roomCalls().handshakeDialog() || !room->roomCalls().handshakeDialog()->isVisible());
    }
    // Otherwise, and in any other room, the room is left.
    for (int kind : { int(SessionKindPrivateCall), int(SessionKindOrdinary) }) {
        make(kind);
        // Starts after make(), so nothing logged while the previous room was torn down can be
        // counted.
        testsupport::LogCapture log;
        partnerPresent();
        room->hangUpCall();
        EXPECT_FALSE(room->isVisible()) << kind;
        EXPECT_EQ(log.count(left), 1) << kind << log.text().toStdString();
    }
}
