// The room window's steps around its media tiles and the end of an event, without servers: the Press
// state on a shared screen's tile, the talker tick's word to a local recording, what the close
// preparation lets go, the event value and event columns at an event's end, and the people entry of
// the tool-bar menu.
#include "base/globals.h"
#include "base/vutil.h"
#include "peopleSupport.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "qClientRoomTestSupport.h"
#include "roomWidgetAvSupport.h"
#include "store/permissionIds.h"
#include "support/msgBytes.h"
#include "support/testReceiver.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/peopleWidget.h"
#include "ui/room/roomRecording.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sip/sipBridgeButton.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

using peopletest::PeopleRoom;

namespace {

class WindDownTest : public ::testing::Test {
protected:
    void SetUp() override { gFullProductName = QStringLiteral("Ostrel Palvek"); }
    void TearDown() override
    {
        av.reset();
        people.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<VDialog*>(w))
                delete w;
    }
    AvRoom* makeAv()
    {
        av = std::make_unique<AvRoom>(SessionKindOrdinary, &host, &model);
        return av.get();
    }
    PeopleRoom* makePeople(int role)
    {
        people = std::make_unique<PeopleRoom>(SessionKindOrdinary, &host, &model);
        people->setMeetingRole(role);
        people->grant({ RoomPermission::People });
        people->addPerson(7, QStringLiteral("Ann"), role);
        return people.get();
    }
    // A tile of the user's stream, in the room's list as the room's video start puts it there.
    static MediaWidget* addTile(RoomWidget* room, uint64_t userId, uint16_t streamId, int kind)
    {
        auto* tile = kind == StreamDesktop ? new MediaWidget(room, room, Qt::Window) : new MediaWidget(room, room);
        tile->setStreamType(kind);
        tile->setOwner(userId, streamId);
        room->addMediaObject(tile);
        return tile;
    }
    // The event notice (137) as the room sends it, with its 16-bit value.
    static void deliverEventInfo(RoomWidget* room, uint64_t eventId, const QString& name, uint16_t value)
    {
        ObjMsg payload(OP_EVENT_INFO);
        payload.writeU64(eventId);
        payload.writeU64(0);
        payload.writeString(name);
        payload.writeU32(0);
        payload.writeString(QString());
        payload.writeU16(value);
        payload.finalize();
        room->onMessage(testsupport::receivedMsg(OP_EVENT_INFO, testsupport::payloadBytes(payload)));
    }

    // The session's timer thread reads the clock too: first in, last out, and atomic.
    FakeTimerClock clock;
    RecordingRoomHost host;
    roomtest::RecordingModel model;
    std::unique_ptr<AvRoom> av;
    std::unique_ptr<PeopleRoom> people;
};

// ---- Press state ----

TEST_F(WindDownTest, APressStateReachesOnlyThatUsersSharedScreen)
{
    AvRoom* w = makeAv();
    MediaWidget* camera = addTile(w, 42, 1, StreamCamera);
    MediaWidget* otherShare = addTile(w, 43, 2, StreamDesktop);
    MediaWidget* share = addTile(w, 42, 3, StreamDesktop);

    w->onPressState(42, false);
    EXPECT_FALSE(share->pressLabel()->isHidden());
    EXPECT_FALSE(share->pressIcon()->isHidden());
    EXPECT_EQ(share->pressLabel()->text(), QStringLiteral("Press: ON"));
    // The camera of the same user and another user's share keep their title rows as they were.
    for (MediaWidget* tile : { camera, otherShare }) {
        EXPECT_TRUE(tile->pressLabel()->isHidden());
        EXPECT_TRUE(tile->pressIcon()->isHidden());
    }

    w->onPressState(42, true);
    EXPECT_EQ(share->pressLabel()->text(), QStringLiteral("Press: OFF"));
    EXPECT_TRUE(otherShare->pressLabel()->isHidden());

    // A share that stopped is no longer the room's: its tile hears nothing more.
    w->removeMediaObject(share);
    w->onPressState(42, false);
    EXPECT_EQ(share->pressLabel()->text(), QStringLiteral("Press: OFF"));
    delete share;
}

// ---- The talker tick ----

TEST_F(WindDownTest, TheTalkerTickGivesALocalRecordingSpeakerAudioOnlyWhileSomeoneTalks)
{
    AvRoom* w = makeAv();
    auto* recorder = new TestReceiver;
    w->switchSpeaker(true);
    ASSERT_TRUE(w->isSpeakerOn());
    w->onSpeakingStarted(42);
    // Not recording: the tick says nothing to the audio engine.
    w->clearTalkers();
    EXPECT_TRUE(w->recordSpeakerCalls.isEmpty());

    w->setRecording(true, false);
    w->recording().setRecorder(recorder);
    ASSERT_TRUE(w->recording().isLocalRecordingRunning());
    struct Step {
        int64_t afterMs; // since the talker's last voice
        bool speakerOn;
        QList<bool> calls;
    };
    const Step steps[] = {
        { 100, true, { true } }, // still talking
        { 300, true, { true } }, // at the silence limit, not past it
        { 301, true, { false } }, // silent: the talker is gone
        { 2000, false, {} }, // speaker off: nothing is played, so nothing is passed on
    };
    const int64_t start = clock.now();
    for (const Step& s : steps) {
        clock.set(start + s.afterMs);
        if (w->isSpeakerOn() != s.speakerOn)
            w->switchSpeaker(true);
        ASSERT_EQ(w->isSpeakerOn(), s.speakerOn) << s.afterMs;
        w->recordSpeakerCalls.clear();
        w->clearTalkers();
        EXPECT_EQ(w->recordSpeakerCalls, s.calls) << s.afterMs;
    }
    w->recording().setRecorder(nullptr);
    recorder->release();
}

// ---- The close preparation ----

TEST_F(WindDownTest, TheClosePreparationLetsEveryTileAndTheVideoMessageDialogGo)
{
    AvRoom* w = makeAv();
    QPointer<MediaWidget> camera = addTile(w, 42, 1, StreamCamera);
    QPointer<MediaWidget> share = addTile(w, 43, 2, StreamDesktop);
    share->show();
    auto* dialog = new QWidget(nullptr, Qt::Dialog);
    QPointer<QWidget> guardedDialog(dialog);
    dialog->show();
    w->setVideoMessageDialog(dialog);

    w->prepareClose();
    EXPECT_TRUE(w->mediaObjects().isEmpty());
    EXPECT_TRUE(w->mediaTiles().isEmpty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(share->isVisible());
    // The tiles go once the event loop comes back, never inside the call.
    ASSERT_FALSE(camera.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(camera.isNull());
    EXPECT_TRUE(share.isNull());

    // A second call does nothing, even to a tile added since.
    QPointer<MediaWidget> later = addTile(w, 44, 5, StreamCamera);
    w->prepareClose();
    EXPECT_EQ(w->mediaObjects().count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(later.isNull());
    delete guardedDialog.data();
}

// ---- The end of an event ----

TEST_F(WindDownTest, AtAnEventsEndTheEventValueAndTheEventColumnsGo)
{
    struct Case {
        const char* what;
        int role;
        bool stays;
    };
    const Case cases[] = {
        { "presenter", MeetingRolePresenter, true },
        { "participant", MeetingRoleParticipant, false },
    };
    for (const Case& c : cases) {
        PeopleRoom* r = makePeople(c.role);
        ASSERT_NE(r->peoplePane(), nullptr) << c.what;
        deliverEventInfo(r, 5, QStringLiteral("Town hall"), 9);
        ASSERT_EQ(r->eventInfoValue(), 9) << c.what;
        ASSERT_TRUE(r->peoplePane()->list()->roleColumnShown()) << c.what;

        r->onEventEnd(r->roomId(), 5, 1, 0);
        EXPECT_EQ(r->eventInfoValue(), 0) << c.what;
        EXPECT_TRUE(r->eventName().isEmpty()) << c.what;
        EXPECT_EQ(r->closePrepared(), !c.stays) << c.what;
        if (c.stays) {
            EXPECT_FALSE(r->peoplePane()->list()->roleColumnShown()) << c.what;
            EXPECT_TRUE(r->peoplePane()->list()->isColumnHidden(PeopleRole)) << c.what;
            EXPECT_FALSE(r->eventMode()) << c.what;
        }
        people.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<VDialog*>(w))
                delete w;
    }
}

// ---- The people entry of the tool-bar menu ----

TEST_F(WindDownTest, ThePeopleEntryOfTheToolBarMenuHidesThePeopleButton)
{
    AvRoom* w = makeAv();
    w->show();
    RoomWidgetTestAccess access(w);
    QPushButton* button = access.peopleButton();
    ASSERT_NE(button, nullptr);
    button->show();
    QAction* entry = roomtest::actionNamed(w, QStringLiteral("People"));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_TRUE(button->isHidden());
}

} // namespace
