// The room window and its video-message dialog: opening it from the button, the permission and storage
// checks, sending a recording in bulks paced by the link's reports, opening a received message, and
// what closing a recording or a playback leaves behind.
#include "ui/room/roomStage.h"
#include "videoMailSupport.h"

#include "protocol/roomRoles.h"
#include "store/chatRecords.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "support/testGuid.h"
#include "ui/content/notesWidget.h"
#include "ui/models/roomContent.h"
#include "ui/sharing/whiteBoard.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

using namespace vmtest;

namespace {

// Builds a fresh room for every test, with a clock that is moved by hand and no balloon tips. What
// the room sends collects in room->sent, and the tests that count messages clear that list just
// before the step they check.
class VideoMailRoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        clockNow() = 1000;
        VideoMail::setClockForTest([] { return clockNow(); });
        BalloonTip::setMaker([](const QString&, QWidget*) -> QWidget* { return nullptr; });
        make({ RoomPermission::AudioCallsAndVideoMail, RoomPermission::Microphone, RoomPermission::Speaker,
            RoomPermission::DeleteContent });
    }
    // Dialogs still open go first, then the room, and the static hooks last, so the fake clock and
    // the tip maker stay in place while the windows are destroyed.
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<VDialog*>(w))
                delete w;
        room.reset();
        BalloonTip::setMaker({});
        VideoMail::setClockForTest({});
        // No event loop runs between the tests, so objects left to deleteLater could outlast the
        // fixture without this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The old room is destroyed before its successor is built; the assignment alone would have
    // both alive at once on the same host and model. Pointers and access objects taken from the
    // earlier room are stale after this call.
    void make(std::initializer_list<RoomPermission> ids)
    {
        room.reset();
        room = std::make_unique<MailRoom>(SessionKindOrdinary, &host, &model);
        room->grant(ids);
        room->applyPermissions();
        room->enableAvControls(true);
    }
    // The dialog's close as the user makes it: 50 ms later its shutdown reaches the room window.
    static void closeNow(VideoMail* d)
    {
        d->close();
        ASSERT_TRUE(d->exitTimer().isActive());
        // Runs the exit at once instead of waiting for the timer. The posted deletion is then
        // carried out, so d must not be used after closeNow returns.
        d->timedExit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Returns the first top-level VDialog found, or null if there is none. The order of that list
    // is not defined, so a test deletes one message before it looks for another.
    VDialog* message()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w))
                return d;
        return nullptr;
    }
    // The packets go in through the room, so its passing them on to the dialog is tested too. Ids
    // run from 1 and the clock moves 20 ms for each packet; ten packets give ten parts. Recording
    // is not stopped before the return.
    void record(VideoMail* d, int packets)
    {
        QTest::mouseClick(d->recordButton(), Qt::LeftButton);
        for (int id = 1; id <= packets; ++id) {
            clockNow() += 20;
            ObjMsg* msg = loopbackAudio({ uint32_t(id) });
            room->onAudioMessage(msg);
            msg->release();
        }
    }

    // The room is built on the model and the host, so it stands last among the members and is
    // destroyed before them.
    RoomTestModel model;
    AvHost host;
    std::unique_ptr<MailRoom> room;
};

TEST_F(VideoMailRoomTest, TheButtonOpensOneRecordingDialogWithThePermission)
{
    VideoMailTestAccess access(room.get());
    room->onVideoMailButton();
    // The second press finds the dialog open and must not add another.
    room->onVideoMailButton();
    ASSERT_EQ(room->dialogs().size(), 1);
    VideoMail* d = room->videoMailDialog();
    ASSERT_EQ(d, room->dialogs().first());
    EXPECT_TRUE(d->isRecordingMode());
    EXPECT_NE(d->streamId(), 0);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Ostrel Palvek - Create new message"));
    EXPECT_TRUE(d->isVisible());
    ASSERT_NE(access.micButton(), nullptr);
    // While the dialog is up the room's own microphone button is locked; the test of an unsent
    // recording checks that closing unlocks it.
    EXPECT_FALSE(access.micButton()->isEnabled());

    struct Case {
        const char* what;
        std::initializer_list<RoomPermission> ids;
        bool opens;
    };
    // The audio calls permission is enough by itself to open the dialog; the microphone permission
    // by itself is not.
    for (const Case& c : { Case { "audio calls", { RoomPermission::AudioCalls }, true },
             Case { "neither", { RoomPermission::Microphone }, false } }) {
        // The access object was built from the room that this call destroys, so it is not used
        // past here.
        make(c.ids);
        room->onVideoMailButton();
        EXPECT_EQ(room->dialogs().size(), c.opens ? 1 : 0) << c.what;
        VDialog* refused = message();
        EXPECT_EQ(refused != nullptr, !c.opens) << c.what;
        if (refused) {
            EXPECT_EQ(refused->text(), QStringLiteral("Sorry, you do not have permission to add content")) << c.what;
            // Deleted so that message() does not find it again in a later case.
            delete refused;
        }
    }
}

TEST_F(VideoMailRoomTest, AFullStoreShowsItsMessageAndNoDialog)
{
    // Written field by field and then wrapped as a received message, so the room parses it as it
    // would an incoming one. The order and width of the fields must match what the room reads.
    ObjMsg settings(OP_ROOM_SETTINGS);
    settings.writeString(QStringLiteral("Room"));
    settings.writeU8(0);
    settings.writeU64(0);
    settings.writeU16(0);
    settings.writeU64(1000);
    settings.writeGuid(Guid());
    settings.finalize();
    room->onMessage(testsupport::receivedMsg(OP_ROOM_SETTINGS, testsupport::payloadBytes(settings)));
    ObjMsg added(OP_CONTENT);
    added.writeU16(104);
    DBItem(testsupport::guidOf(0x61), 7, Guid(), testsupport::guidOf(0x62), 0, QStringLiteral("big.pdf"), 6, 5000, 0)
        .write(added);
    added.finalize();
    room->onMessage(testsupport::receivedMsg(OP_CONTENT, testsupport::payloadBytes(added)));
    // Proves that the item was parsed and counted before the button is tried. Its 5000 bytes are
    // above the 1000 written in the settings, so the button must refuse.
    ASSERT_EQ(room->contentTotal(), 5000u);
    room->onVideoMailButton();
    EXPECT_TRUE(room->dialogs().isEmpty());
    VDialog* full = message();
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(full->text().startsWith(QStringLiteral("This would exceeded your storage limit")))
        << full->text().toStdString();
}

TEST_F(VideoMailRoomTest, ClosingAnUnsentRecordingDropsItAndTurnsTheMicrophoneOff)
{
    VideoMailTestAccess access(room.get());
    room->onVideoMailButton();
    VideoMail* d = room->videoMailDialog();
    ASSERT_NE(d, nullptr);
    // Read now, since the dialog is gone by the time the expected bytes are put together.
    const uint16_t stream = d->streamId();
    record(d, 10);
    EXPECT_EQ(d->parts().size(), 10);
    room->sent.clear();
    // Turns null when the dialog is destroyed, which a plain pointer could not show.
    QPointer<VideoMail> watch(d);
    closeNow(d);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(room->videoMailDialog(), nullptr);
    const QList<SentMsg> done = room->sentOf(OP_RECORDING_DONE);
    ASSERT_EQ(done.size(), 1);
    // u16 the stream id, u8 0: the recording is dropped.
    QByteArray dropped;
    // The high byte goes first: a stream id of 0x0102 would give the bytes 01 02 00.
    dropped.append(char(stream >> 8));
    dropped.append(char(stream & 0xff));
    dropped.append('\0');
    EXPECT_EQ(done.first().bytes, dropped);
    EXPECT_FALSE(room->isMicOn());
    EXPECT_TRUE(access.micButton()->isEnabled());
    EXPECT_FALSE(access.micButton()->isChecked());
    EXPECT_TRUE(access.callButton() == nullptr || access.callButton()->isEnabled());
}

TEST_F(VideoMailRoomTest, SavingSendsOneBulkPerReportThenTheDoneMessageAndCloses)
{
    room->onVideoMailButton();
    VideoMail* d = room->videoMailDialog();
    ASSERT_NE(d, nullptr);
    record(d, 1000);
    room->sent.clear();
    // Save sends the first bulk by itself; each later send waits for a report of kind 1.
    QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    EXPECT_EQ(room->sentOf(OP_RECORDING_BULK).size(), 1);
    // Reports of the upload and the file transfers do not move the message on.
    room->onFileTransferChunkAck(2);
    room->onFileTransferChunkAck(3);
    EXPECT_EQ(room->sentOf(OP_RECORDING_BULK).size(), 1);
    int reports = 0;
    // The first report brings the second bulk, the next one the third, and the last the done
    // message. The limit of 20 ends the loop if that message never comes, and the checks below
    // then fail.
    while (room->sentOf(OP_RECORDING_DONE).isEmpty() && reports < 20) {
        room->onFileTransferChunkAck(1);
        ++reports;
    }
    // 1000 parts of 25 bytes: bulks of 401 records, 401 and 198.
    EXPECT_EQ(room->sentOf(OP_RECORDING_BULK).size(), 3);
    EXPECT_EQ(reports, 3);
    const QList<SentMsg> done = room->sentOf(OP_RECORDING_DONE);
    ASSERT_EQ(done.size(), 1);
    ObjMsg* msg = testsupport::receivedMsg(OP_RECORDING_DONE, done.first().bytes);
    msg->parseHeader();
    uint16_t stream = 0;
    uint8_t flag = 0;
    QString name;
    // Moves the read position past the stream id, the flag and the name. The chat record follows
    // them, so line.read has to come second.
    ASSERT_TRUE(VideoMessageParts::readDone(*msg, stream, flag, name));
    EXPECT_EQ(stream, d->streamId());
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(name.startsWith(QStringLiteral("Ann "))) << name.toStdString();
    ChatRecord line;
    ASSERT_TRUE(line.read(*msg));
    EXPECT_TRUE(line.m_text.startsWith(QStringLiteral("Recorded message on "))) << line.m_text.toStdString();
    // Cuts the fixed opening off the chat line and puts the sender's name before the rest, so the
    // item's name and the chat line must end in the same text.
    EXPECT_EQ(name, QStringLiteral("Ann ") + line.m_text.mid(QStringLiteral("Recorded message on ").size()));
    EXPECT_EQ(line.m_senderId, room->ownUserId());
    EXPECT_EQ(line.m_kind, ChatLineLanguage);
    EXPECT_EQ(line.m_language, QStringLiteral("en"));
    msg->release();
    // The dialog goes without the drop message; later reports send nothing.
    EXPECT_EQ(room->videoMailDialog(), nullptr);
    ASSERT_TRUE(d->isClosing());
    // The dialog is closing but still exists, as deferred deletions have not been flushed here, so
    // its exit can be run by hand.
    d->timedExit();
    room->onFileTransferChunkAck(1);
    EXPECT_EQ(room->sentOf(OP_RECORDING_DONE).size(), 1);
    EXPECT_EQ(room->sentOf(OP_RECORDING_BULK).size(), 3);
}

TEST_F(VideoMailRoomTest, AReceivedMessageOpensForItsSelectorAndItsCloseLeavesTheMicrophone)
{
    VideoMailTestAccess access(room.get());
    const QByteArray data = audioRecord(0) + audioRecord(20);
    const DBItem item = messageItem(QStringLiteral("Bea May 4 @ 9:05 am"), data.size());
    DBData blob(item.dataID, 0, data.constData(), int32_t(data.size()));
    // Not this user's choice: nothing opens.
    room->onUrlItemLoading(item);
    room->onVideoMessageItem(item, &blob);
    EXPECT_TRUE(room->dialogs().isEmpty());

    access.setSelectedItem(item.itemID);
    room->onUrlItemLoading(item);
    VideoMail* loading = room->videoMailDialog();
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->isTransferring());
    EXPECT_TRUE(loading->isViewing());
    EXPECT_TRUE(loading->canDelete());
    // Switched on beforehand, so that either of the two closes below would be caught turning it
    // off.
    room->setMicOn(true);
    room->sent.clear();
    room->onVideoMessageItem(item, &blob);
    // The download view gives way to the playing dialog without a drop message or the microphone going.
    EXPECT_TRUE(room->sentOf(OP_RECORDING_DONE).isEmpty());
    EXPECT_TRUE(room->isMicOn());
    // Carries out any deletion still pending for the replaced download view before the dialogs are
    // counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(room->dialogs().size(), 1);
    VideoMail* d = room->videoMailDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->isRecordingMode());
    EXPECT_TRUE(d->isPlaying());
    EXPECT_EQ(d->parts().size(), 2);
    // Opening the message clears the selection that let it open.
    EXPECT_EQ(access.selectedItem(), Guid());

    room->sent.clear();
    // This dialog plays and does not record, so unlike an unsent recording its close sends no drop
    // message and leaves the microphone alone.
    closeNow(d);
    EXPECT_EQ(room->videoMailDialog(), nullptr);
    EXPECT_TRUE(room->sentOf(OP_RECORDING_DONE).isEmpty());
    EXPECT_TRUE(room->isMicOn());
}

TEST_F(VideoMailRoomTest, DeletingAPlayedMessageAsksAndNeedsThePermission)
{
    VideoMailTestAccess access(room.get());
    const QByteArray data = audioRecord(0);
    const DBItem item = messageItem(QStringLiteral("Bea"), data.size());
    DBData blob(item.dataID, 0, data.constData(), int32_t(data.size()));
    access.setSelectedItem(item.itemID);
    // A selected item opens straight into the dialog even when no download view came first.
    room->onVideoMessageItem(item, &blob);
    VideoMail* d = room->videoMailDialog();
    ASSERT_NE(d, nullptr);
    room->sent.clear();
    d->setCanDelete(false);
    QTest::mouseClick(d->deleteButton(), Qt::LeftButton);
    VDialog* refused = message();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->text(), QStringLiteral("Sorry, you do not have permission to delete content in this room."));
    delete refused;
    d->setCanDelete(true);
    // Gives the answer directly, without going through the question that the button brings up.
    d->onDeleteYes();
    const QList<SentMsg> content = room->sentOf(OP_CONTENT);
    ASSERT_EQ(content.size(), 1);
    // 0x003a is content code 58, with the high byte first.
    EXPECT_EQ(content.first().bytes.left(2), QByteArray::fromHex("003a"));
    EXPECT_TRUE(content.first().bytes.contains("RetainRecordings"));
    // After a deletion the exit is set for 5 ms, not the 50 ms of a close by the user.
    EXPECT_EQ(d->exitTimer().interval(), 5);
    EXPECT_TRUE(d->exitTimer().isActive());
}

TEST_F(VideoMailRoomTest, AVisibleWhiteboardIsCurrentAgainOnceTheDialogCloses)
{
    VideoMailTestAccess access(room.get());
    QWidget* board = access.stageBoardWidget();
    if (!board || !access.board())
        GTEST_SKIP() << "no stage whiteboard in this window";
    const Guid boardItem = testsupport::guidOf(0x71);
    access.board()->setItemId(boardItem);
    // The board has to be showing when the dialog closes; the id set above is what the room must
    // then send as the current item.
    board->show();
    room->onVideoMailButton();
    VideoMail* d = room->videoMailDialog();
    ASSERT_NE(d, nullptr);
    room->sent.clear();
    closeNow(d);
    const QList<SentMsg> current = room->sentOf(OP_SET_CURRENT_CONTENT);
    ASSERT_FALSE(current.isEmpty());
    // The last message decides, since more than one may be sent on the way; the item id is its
    // first 16 bytes.
    EXPECT_EQ(current.last().bytes.left(16), QByteArray(reinterpret_cast<const char*>(boardItem.bytes), 16));
}

TEST_F(VideoMailRoomTest, ClosingTheNotesMakesTheOpenMessageCurrentAndOtherwiseNoItem)
{
    make({ RoomPermission::AudioCallsAndVideoMail, RoomPermission::Microphone, RoomPermission::Speaker,
        RoomPermission::NavigateContent });
    // Taken after make, as the access object and the notes view must belong to the new room.
    VideoMailTestAccess access(room.get());
    NotesWidget* notes = room->stage().notesView();
    ASSERT_TRUE(notes);
    const DBItem notesItem(testsupport::guidOf(0x61), 7, Guid(), testsupport::guidOf(0x62), 1, QStringLiteral("Plan"),
        ItemTypeNotes, 0, 0);
    // Gives the item id from the last message sent, or an empty array if there was none, which
    // cannot equal a 16-byte id.
    auto currentSent = [&] {
        const QList<SentMsg> current = room->sentOf(OP_SET_CURRENT_CONTENT);
        return current.isEmpty() ? QByteArray() : current.last().bytes.left(16);
    };
    const struct {
        const char* name;
        bool withMessage;
    } cases[] = { { "no message open", false }, { "a message playing", true } };
    for (const auto& c : cases) {
        // Stays a default Guid when no message is open, which is how the room tells that no item
        // is current.
        Guid expected;
        if (c.withMessage) {
            const QByteArray data = audioRecord(0);
            const DBItem item = messageItem(QStringLiteral("Bea"), data.size());
            DBData blob(item.dataID, 0, data.constData(), int32_t(data.size()));
            // The room opens a received message only for the user who selected it, so the
            // selection must be set first.
            access.setSelectedItem(item.itemID);
            room->onVideoMessageItem(item, &blob);
            ASSERT_NE(room->videoMailDialog(), nullptr);
            expected = item.itemID;
        }
        room->stage().openNotesItem(notesItem, nullptr, true);
        ASSERT_FALSE(notes->isHidden()) << c.name;
        // Cleared after the notes have opened, so that the count of one below covers the close
        // alone.
        room->sent.clear();
        notes->fileCloseAction()->trigger();
        EXPECT_TRUE(notes->isHidden()) << c.name;
        EXPECT_EQ(currentSent(), QByteArray(reinterpret_cast<const char*>(expected.bytes), 16)) << c.name;
        EXPECT_EQ(room->sentOf(OP_SET_CURRENT_CONTENT).size(), 1) << c.name;
    }
    // The message plays on.
    EXPECT_NE(room->videoMailDialog(), nullptr);
}

} // namespace
