// The video-message dialog with its clocks driven: recording the loopback audio and the test camera's
// frames, playback at the three speeds with seeking, the texts it shows, and the room window opening and
// closing it.
#include "videoMailSupport.h"

#include "protocol/roomRoles.h"
#include "support/scaledRuns.h"
#include "support/testGuid.h"
#include "ui/foundation/audioGraph.h"
#include "ui/foundation/theme.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using namespace vmtest;
using namespace VideoMessageParts;

namespace {

// The fixture holds the room, a recorder of balloon texts and a collector of played audio. Each
// test makes its dialog through recorder() or viewer(), moves clockNow() by hand and then calls
// the dialog's timer slots itself, so the outcome depends on chosen times and not on how fast the
// machine runs.
class VideoMailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Window titles are compared with this name further down, so it is fixed here before any
        // dialog builds its title.
        gFullProductName = QStringLiteral("Ostrel Palvek");
        clockNow() = 1000;
        // The dialog reads its time through this function, so a plain assignment to clockNow() is
        // enough to move it. Clock and skip toggle are shared by all dialogs and have to be reset
        // for each test, or the order of the tests would show in the results.
        VideoMail::setClockForTest([] { return clockNow(); });
        VideoMail::resetSkipToggleForTest();
        // Balloon texts are collected instead of shown. The lambda holds this fixture's address,
        // which is why TearDown has to take the maker out again.
        BalloonTip::setMaker([this](const QString& text, QWidget*) -> QWidget* {
            balloons << text;
            return nullptr;
        });
        room = std::make_unique<MailRoom>(SessionKindOrdinary, &host, &model);
    }
    // Dialogs left open go first, then the room, and only then the hooks they may call. Objects
    // handed to deleteLater() normally wait for an event loop; none runs here, so their deletion
    // is forced at the end and nothing is carried into the next test.
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<VDialog*>(w) || qobject_cast<VYesNoDialog*>(w))
                delete w;
        room.reset();
        BalloonTip::setMaker({});
        VideoMail::setClockForTest({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The 5 comes back as the streamId of every part these tests read, audio as well as video.
    VideoMail* recorder()
    {
        auto* d = new VideoMail(room.get(), 5, true);
        return d;
    }
    // A viewing dialog that loaded the stored data; playback has started at the current time.
    VideoMail* viewer(const QByteArray& data, const QString& name = QStringLiteral("Ann May 4 @ 9:05 am"))
    {
        DBItem item = messageItem(name, data.size());
        auto* d = new VideoMail(room.get(), &item);
        // Connected before loading, because playback has started by the time loadMessage()
        // returns. PlayedAudio::take() also releases each message, so the collector owns what the
        // dialog hands out. Its list adds up over all viewers of one test unless it is cleared.
        QObject::connect(d, &VideoMail::audioFromVideoMail, &played, &PlayedAudio::take);
        DBData blob(item.dataID, 0, data.constData(), int32_t(data.size()));
        d->loadMessage(item, &blob);
        d->show();
        return d;
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // A negative kind takes every part. kKindFullFrame stands for video as a whole and takes delta
    // frames too; any other kind matches only itself.
    static QList<uint32_t> timesOf(const VideoMail* d, int kind = -1)
    {
        QList<uint32_t> times;
        for (const Part& p : d->parts())
            if (kind < 0 || p.kind == kind || (kind == kKindFullFrame && p.kind == kKindDeltaFrame))
                times << p.time;
        return times;
    }
    static int videoParts(const VideoMail* d)
    {
        int n = 0;
        for (const Part& p : d->parts())
            n += isVideoKind(p.kind) ? 1 : 0;
        return n;
    }
    // Returns the first visible VDialog, or null if there is none. Qt promises no order for the
    // top-level widgets, so a caller should expect just one on screen.
    static VDialog* openMessage()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }

    // The room is given pointers to the model and the host, so both are declared before it and
    // outlive it.
    RoomTestModel model;
    AvHost host;
    std::unique_ptr<MailRoom> room;
    PlayedAudio played;
    QStringList balloons;
};

// Recorded time is the sum of the runs without the pauses between them: the first run ends at
// 10000 ms, and the second goes on from there although the clock has jumped to 40000.
TEST_F(VideoMailTest, RecordingGoesOnFromThePausedTimeAndPausesItselfAtTheMinute)
{
    VideoMail* d = recorder();
    EXPECT_EQ(balloons, QStringList({ QStringLiteral("Click record button to start") }));
    EXPECT_FALSE(d->saveButton()->isEnabled());
    click(d->recordButton());
    ASSERT_TRUE(d->isRecording());
    EXPECT_EQ(d->recordButton()->toolTip(), QStringLiteral("Pause"));
    EXPECT_TRUE(d->saveButton()->isEnabled());
    EXPECT_FALSE(d->playButton()->isEnabled());
    uint32_t id = 0;
    // 10 s with a packet every 500 ms.
    for (int t = 0; t <= 10000; t += 500) {
        clockNow() = 1000 + t;
        ObjMsg* msg = loopbackAudio({ ++id });
        d->onAudioData(msg);
        msg->release();
    }
    click(d->recordButton());
    EXPECT_FALSE(d->isRecording());
    EXPECT_EQ(d->recordButton()->toolTip(), QStringLiteral("Record"));
    EXPECT_EQ(d->recordPosition(), 10000);
    // Nothing is taken while paused, however long.
    clockNow() = 40000;
    ObjMsg* paused = loopbackAudio({ ++id });
    d->onAudioData(paused);
    paused->release();
    // Steps of 500 ms from 0 to 10000, both ends included, make 21 packets; the one sent while
    // paused is not among them.
    EXPECT_EQ(d->parts().size(), 21);

    click(d->recordButton());
    ASSERT_TRUE(d->isRecording());
    // Repeated and late packet ids are dropped; a fresh run starts counting ids again.
    ObjMsg* msg = loopbackAudio({ 3, 4, 4, 2, 5 });
    clockNow() = 40000 + 250;
    d->onAudioData(msg);
    msg->release();
    QList<uint32_t> times = timesOf(d);
    // Of 3, 4, 4, 2, 5 only 3, 4 and 5 rise above the id before them, which gives 21 + 3 = 24
    // parts. The first run had got to id 21, so 3 is taken only because the new run forgets the
    // old ids.
    ASSERT_EQ(times.size(), 24);
    EXPECT_EQ(times.mid(0, 2), QList<uint32_t>({ 0, 500 }));
    EXPECT_EQ(times.at(20), 10000u);
    EXPECT_EQ(times.mid(21), QList<uint32_t>({ 10250, 10250, 10250 }));
    AudioPayload audio;
    ASSERT_TRUE(readAudio(d->parts().at(21).bytes, audio));
    EXPECT_EQ(audio.streamId, 5);
    EXPECT_EQ(audio.codecKind, 2);
    EXPECT_EQ(audio.bytes, QByteArray("abc"));
    int size = 0;
    for (const Part& p : d->parts())
        size += p.bytes.size();
    EXPECT_EQ(d->totalSize(), size);

    // The record timer moves the bar and pauses the run once past 59 999 ms.
    clockNow() = 40000 + 49999;
    // The first run left 10000 ms, so 49999 ms of this one make 59999 and recording goes on. One
    // millisecond more makes 60000 and pauses it.
    d->onRecordTimer();
    EXPECT_TRUE(d->isRecording());
    EXPECT_EQ(d->progressBar()->value(), 59999);
    clockNow() = 40000 + 50000;
    d->onRecordTimer();
    EXPECT_FALSE(d->isRecording());
    EXPECT_EQ(d->recordPosition(), 60000);
    // Record again: the limit still holds, the first input pauses at once and nothing is added.
    click(d->recordButton());
    ASSERT_TRUE(d->isRecording());
    ObjMsg* late = loopbackAudio({ 99 });
    d->onAudioData(late);
    late->release();
    EXPECT_FALSE(d->isRecording());
    EXPECT_EQ(d->parts().size(), 24);
}

TEST_F(VideoMailTest, CameraFramesAreCutSpacedAndAFullFrameComesEvery180)
{
    VideoMail* d = recorder();
    click(d->videoCheckBox());
    ASSERT_TRUE(d->videoOn());
    click(d->recordButton());
    // Frames every 10 ms for 200 ms: one taken per 40 ms.
    for (int t = 0; t <= 200; t += 10) {
        clockNow() = 1000 + t;
        VideoBuffer* f = patternFrame(t / 10);
        d->onVideoFrame(f, 1, false);
        f->release();
    }
    // The gap is counted from the start of the run as well, so the frame at 0 ms is not taken and
    // the first one recorded is at 40.
    EXPECT_EQ(timesOf(d), QList<uint32_t>({ 40, 80, 120, 160, 200 }));
    // The picture is the middle 320 x 180 of the frame scaled into 320 x 240.
    const QImage expected = cameraPattern(20, 640, 480)
                                .convertToFormat(QImage::Format_RGB32)
                                .scaled(320, 240, Qt::KeepAspectRatio, Qt::FastTransformation)
                                .copy(0, 30, 320, 180);
    // Frame 20, at 200 ms, was the last one taken. Scaling gives 320 x 240, and the cut drops 30
    // rows at the top and 30 at the bottom. The images are compared pixel by pixel, so the
    // expected one has to use the same fast scaling.
    EXPECT_EQ(d->lastShownPicture().size(), QSize(320, 180));
    EXPECT_EQ(d->lastShownPicture(), expected);
    VideoPayload v;
    ASSERT_TRUE(readVideo(d->parts().first().bytes, v));
    EXPECT_EQ(v.width, 320);
    EXPECT_EQ(v.height, 180);
    EXPECT_EQ(v.streamId, 5);
    // Camera two and frames of a camera that is not wanted are not recorded.
    VideoBuffer* two = patternFrame(1);
    // The clock moves well past the 40 ms gap first, so the spacing rule cannot be what keeps this
    // frame out.
    clockNow() += 100;
    d->onVideoFrame(two, 2, false);
    two->release();
    EXPECT_EQ(d->parts().size(), 5);

    // 356 frames more, 41 ms apart: full frames at 0, 180 and 360.
    for (int i = 0; i < 356; ++i) {
        // 41 ms is just over the gap, so every frame is taken: 5 + 356 = 361 parts, with the last
        // at index 360, the third full frame. No audio is fed in, so a part's index is also its
        // frame number. The run ends at 14896 ms, far from the minute limit.
        clockNow() += 41;
        VideoBuffer* f = patternFrame(100 + i);
        d->onVideoFrame(f, 1, false);
        f->release();
    }
    QList<int> fullAt;
    for (int i = 0; i < d->parts().size(); ++i)
        if (d->parts().at(i).kind == kKindFullFrame)
            fullAt << i;
    EXPECT_EQ(d->parts().size(), 361);
    EXPECT_EQ(fullAt, QList<int>({ 0, 180, 360 }));
}

TEST_F(VideoMailTest, UncheckingVideoRecordsThePlaceholderOnceAndUncheckingBothPauses)
{
    VideoMail* d = recorder();
    click(d->videoCheckBox());
    click(d->recordButton());
    clockNow() += 50;
    VideoBuffer* f = patternFrame(3);
    d->onVideoFrame(f, 1, false);
    f->release();
    ASSERT_EQ(videoParts(d), 1);
    // Within 40 ms of that frame: the placeholder goes in all the same.
    clockNow() += 5;
    click(d->videoCheckBox());
    EXPECT_FALSE(d->videoOn());
    EXPECT_TRUE(d->isRecording());
    ASSERT_EQ(videoParts(d), 2);
    const QImage placeholder
        = QImage(themeImagePath(41)).scaled(320, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QImage shown = d->lastShownPicture();
    // The placeholder keeps its proportions and may not fill 320 x 180, so only the centre is
    // compared: (160, 90) in the shown picture against the middle of the scaled image.
    EXPECT_EQ(shown.pixel(160, 90),
        placeholder.convertToFormat(QImage::Format_RGB32).pixel(placeholder.width() / 2, placeholder.height() / 2));
    // These frames come 100 ms apart, so spacing would let them in; they are left out because
    // video is off.
    for (int i = 0; i < 5; ++i) {
        clockNow() += 100;
        VideoBuffer* g = patternFrame(10 + i);
        d->onVideoFrame(g, 1, false);
        g->release();
    }
    EXPECT_EQ(videoParts(d), 2);
    EXPECT_EQ(d->lastShownPicture(), shown);
    // Audio goes on; unchecking it too pauses.
    click(d->audioCheckBox());
    EXPECT_FALSE(d->isRecording());
    // Both off: Record explains and records nothing.
    click(d->recordButton());
    EXPECT_FALSE(d->isRecording());
    VDialog* message = openMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(),
        QStringLiteral("At least one of the options for recording (audio or video) must be selected before you can "
                       "record a message."));
}

TEST_F(VideoMailTest, PlaybackFollowsTheSpeedRules)
{
    struct Case {
        const char* what;
        QList<uint32_t> audioTimes;
        int speedClicks; // 1x → 2x → 1/2x
        qint64 clockMs; // play clock when the tick comes
        int messages; // audio messages handed out by then
        int nextPart;
    };
    // At 1x and 100 ms, the part at 119 is 19 ms ahead and plays, while 120 is 20 ms ahead and
    // waits. At 300 ms, 219 is 81 ms late and is skipped, but 220 is 80 ms late and still plays.
    // Lateness does not drop parts at the other speeds: after 1000 ms the position is 2000 at 2x
    // and 500 at 1/2x, yet old parts are handed out. A skipped part still moves nextPart on.
    const QList<Case> cases = {
        { "the first part plays though ahead", { 500, 600 }, 0, 0, 1, 1 },
        { "a part is due 19 ms early", { 81, 119, 120 }, 0, 100, 2, 2 },
        { "2x skips every second audio part", { 0, 20, 40, 60, 80, 100 }, 1, 1000, 3, 6 },
        { "1/2x plays each twice", { 0, 20, 40 }, 2, 1000, 6, 3 },
        { "1x skips a part more than 80 ms late", { 219, 220 }, 0, 300, 1, 2 },
    };
    for (const Case& c : cases) {
        // The toggle belongs to the class, not to a dialog, so without this a case would start in
        // whatever phase the one before it left.
        VideoMail::resetSkipToggleForTest();
        QByteArray data;
        for (uint32_t t : c.audioTimes)
            data += audioRecord(t);
        played.payloads.clear();
        clockNow() = 5000;
        VideoMail* d = viewer(data);
        ASSERT_TRUE(d->isPlaying()) << c.what;
        // The speed is changed while the clock still stands at the loading time, so the position
        // is 0 and the whole of clockMs runs at the chosen speed.
        for (int i = 0; i < c.speedClicks; ++i)
            click(d->speedButton());
        clockNow() = 5000 + c.clockMs;
        d->onPlayTimer();
        EXPECT_EQ(played.payloads.size(), c.messages) << c.what;
        EXPECT_EQ(d->nextPartIndex(), c.nextPart) << c.what;
        // The layout is that of loopbackAudio(): eight bytes of user id, here 1, then the codec
        // kind 2 that audioRecord() stored.
        for (const QByteArray& p : qAsConst(played.payloads))
            EXPECT_EQ(p.left(9), QByteArray::fromHex("000000000000000102")) << c.what;
        delete d;
    }
}

TEST_F(VideoMailTest, PlaybackStopsAtTheEndAndStartsAgainFromTheBeginning)
{
    VideoMail* d = viewer(audioRecord(0) + audioRecord(20));
    clockNow() += 10;
    d->onPlayTimer();
    // At 10 ms the second part, due at 20, is within the 20 ms lead, so one tick plays both and
    // reaches the end.
    EXPECT_EQ(played.payloads.size(), 2);
    EXPECT_FALSE(d->isPlaying());
    EXPECT_EQ(d->playButton()->toolTip(), QStringLiteral("Play"));
    click(d->playButton());
    ASSERT_TRUE(d->isPlaying());
    d->onPlayTimer();
    // The clock has not moved since Play was clicked, so the position is 0: the first part plays
    // again, and the second, a full 20 ms ahead, has to wait. The count goes from 2 to 3.
    EXPECT_EQ(played.payloads.size(), 3);
    EXPECT_EQ(d->nextPartIndex(), 1);
}

TEST_F(VideoMailTest, ASliderReleaseDecodesFromTheFullFrameBefore)
{
    const EncodedFrames enc = encodePattern(7, { 0, 3, 6 });
    // The seek below relies on full frames at exactly these places, so the encoder's output is
    // checked before it is used.
    ASSERT_EQ(enc.full, QList<bool>({ true, false, false, true, false, false, true }));
    QByteArray data;
    for (int i = 0; i < 7; ++i)
        data += videoRecord(uint32_t(i * 40), enc.full.at(i), enc.frames.at(i));
    VideoMail* d = viewer(data);
    EXPECT_TRUE(d->videoOn());
    click(d->playButton());
    ASSERT_FALSE(d->isPlaying());
    const int before = d->shownPictures();
    // Between the full frames at 120 and 240.
    d->onSliderPressed();
    d->slider()->setValue(170);
    d->onSliderReleased();
    // Frames lie 40 ms apart, so 170 falls between index 4 (160) and index 5 (200). Decoding
    // starts at the full frame, index 3, and goes on through the delta at 4: two pictures, with 5
    // as the next part. Playback was paused before the slider was pressed, so it stays paused.
    EXPECT_EQ(d->shownPictures() - before, 2);
    EXPECT_EQ(d->nextPartIndex(), 5);
    EXPECT_FALSE(d->isPlaying());
    // The picture is what a decoder makes of the full frame at 120 and the delta at 160.
    VclientZanvo reference(0, 0);
    QImage expected;
    // The delta can only be decoded after its full frame on the same decoder, so the order
    // matters; the second pass overwrites the first picture. QImage::fromData() builds its own
    // image, so the frame can be released straight after.
    for (int i : { 3, 4 }) {
        StreamFrame* f = reference.decode(
            reinterpret_cast<const uint8_t*>(enc.frames.at(i).constData()), enc.frames.at(i).size(), 320, 180, false);
        ASSERT_NE(f, nullptr);
        expected = QImage::fromData(f->m_data, f->m_size);
        f->release();
    }
    EXPECT_EQ(d->lastShownPicture(), expected);
}

TEST_F(VideoMailTest, TheSpeedButtonCyclesAndKeepsThePosition)
{
    QByteArray data;
    for (uint32_t t = 0; t <= 10000; t += 1000)
        data += audioRecord(t);
    VideoMail* d = viewer(data);
    click(d->playButton());
    // Set while paused. The last part is at 10000, so 3000 lies within the slider's range and is
    // not clamped. The clock stands still through the loop, so any change of the value would come
    // from the speed switch itself.
    d->slider()->setValue(3000);
    EXPECT_EQ(d->speedButton()->text(), QStringLiteral("1x"));
    for (const char* text : { "2x", "1/2x", "1x" }) {
        click(d->speedButton());
        EXPECT_EQ(d->speedButton()->text(), QString::fromLatin1(text));
        click(d->playButton());
        ASSERT_TRUE(d->isPlaying());
        d->onPlayTimer();
        EXPECT_EQ(d->slider()->value(), 3000) << text;
        click(d->playButton());
    }
    // A second of play clock moves the position by half, one or two seconds.
    click(d->speedButton());
    click(d->playButton());
    // The loop ended at 1x, so the one click above gives 2x: 3000 + 2 x 1000 = 5000.
    clockNow() += 1000;
    d->onPlayTimer();
    EXPECT_EQ(d->slider()->value(), 5000);
}

TEST_F(VideoMailTest, ReceivedMessagesAreTitledByWhatTheyHold)
{
    VideoMail* mixed = viewer(
        audioRecord(0) + videoRecord(40, true, encodePattern(1, {}).frames.first()), QStringLiteral("Ann May 4"));
    EXPECT_TRUE(mixed->videoOn());
    EXPECT_EQ(mixed->windowTitle(), QStringLiteral("Ostrel Palvek - Video message Ann May 4"));
    EXPECT_EQ(mixed->nameText(), QStringLiteral("Ann"));
    // The length is the time of the last part, not the number of parts.
    EXPECT_EQ(mixed->slider()->maximum(), 40);
    EXPECT_EQ(mixed->progressBar()->maximum(), 40);
    VideoMail* audioOnly = viewer(audioRecord(0) + audioRecord(20), QStringLiteral("Bea June 1"));
    EXPECT_FALSE(audioOnly->videoOn());
    EXPECT_EQ(audioOnly->windowTitle(), QStringLiteral("Ostrel Palvek - Audio message Bea June 1"));
    EXPECT_TRUE(audioOnly->closeButton()->isVisibleTo(audioOnly));
    EXPECT_TRUE(audioOnly->deleteButton()->isVisibleTo(audioOnly));
    EXPECT_FALSE(audioOnly->recordButton()->isVisibleTo(audioOnly));
    EXPECT_FALSE(audioOnly->saveButton()->isVisibleTo(audioOnly));
    // Hostile data: the whole parts before a record that claims too much still play.
    QByteArray hostile = audioRecord(0) + audioRecord(20);
    // Four length bytes that announce far more than the eight bytes behind them.
    hostile += QByteArray::fromHex("00100000") + QByteArray(8, 'x');
    VideoMail* cut = viewer(hostile, QStringLiteral("Cy"));
    EXPECT_EQ(cut->parts().size(), 2);
    clockNow() += 10;
    cut->onPlayTimer();
    // Three viewers share the collector, but only this one's timer is driven, so both counted
    // messages are its own.
    EXPECT_EQ(played.payloads.size(), 2);
}

TEST_F(VideoMailTest, TheTimesShowWithA200msLead)
{
    VideoMail* d = recorder();
    click(d->recordButton());
    // Whole seconds are cut off after adding 200 ms: 799 gives 999 and shows 0, 800 gives 1000 and
    // shows 1. In the same way slider value 8799 gives 8999 and shows :08.
    clockNow() += 799;
    EXPECT_TRUE(d->headerText().contains(QStringLiteral("Time: 0 seconds"))) << d->headerText().toStdString();
    clockNow() += 1;
    EXPECT_TRUE(d->headerText().contains(QStringLiteral("Time: 1 seconds"))) << d->headerText().toStdString();
    EXPECT_TRUE(d->headerText().startsWith(QStringLiteral("To: "))) << d->headerText().toStdString();
    click(d->recordButton());
    d->slider()->setValue(9000);
    EXPECT_EQ(d->positionText(), QStringLiteral(":09"));
    d->slider()->setValue(12000);
    EXPECT_EQ(d->positionText(), QStringLiteral(":12"));
    d->slider()->setValue(8799);
    EXPECT_EQ(d->positionText(), QStringLiteral(":08"));
}

// A received message's header tells its length, at once, while it plays and after it has played out.
TEST_F(VideoMailTest, AReceivedMessageShowsItsLengthInTheHeaderDuringAndAfterPlayback)
{
    QByteArray data;
    for (uint32_t t = 0; t <= 8000; t += 20)
        data += audioRecord(t);
    VideoMail* d = viewer(data, QStringLiteral("Cara May 4 @ 9:05 am"));
    ASSERT_TRUE(d->isPlaying());
    const QString eight = QStringLiteral("Time: 8 seconds");
    EXPECT_TRUE(d->headerText().contains(eight)) << d->headerText().toStdString();
    EXPECT_TRUE(d->headerText().startsWith(QStringLiteral("From: Cara"))) << d->headerText().toStdString();
    clockNow() += 3000;
    d->onPlayTimer();
    EXPECT_TRUE(d->headerText().contains(eight)) << d->headerText().toStdString();
    // From 3000 ms, five steps of a second reach the last part at 8000. The limit of ten keeps the
    // test from hanging if playback never stopped.
    for (int i = 0; i < 10 && d->isPlaying(); ++i) {
        clockNow() += 1000;
        d->onPlayTimer();
    }
    EXPECT_FALSE(d->isPlaying());
    EXPECT_TRUE(d->headerText().contains(eight)) << d->headerText().toStdString();
}

TEST_F(VideoMailTest, SavingSendsTheBulksThenClosesAndCancelClosesAfter50ms)
{
    VideoMail* d = recorder();
    QList<int> commands;
    int sends = 0;
    QObject::connect(d, &VideoMail::vidcommand, [&](int c) { commands << c; });
    QObject::connect(d, &VideoMail::sendVideoMail, [&] { ++sends; });
    click(d->recordButton());
    for (uint32_t id = 1; id <= 500; ++id) {
        clockNow() += 20;
        ObjMsg* msg = loopbackAudio({ id });
        d->onAudioData(msg);
        msg->release();
    }
    click(d->saveButton());
    EXPECT_EQ(commands, QList<int>({ VideoMail::CaptureDone }));
    EXPECT_EQ(sends, 1);
    EXPECT_TRUE(d->isSending());
    EXPECT_TRUE(d->isTransferring());
    EXPECT_TRUE(d->cancelButton()->isVisibleTo(d));
    EXPECT_FALSE(d->recordButton()->isVisibleTo(d));
    EXPECT_EQ(d->transferTimer().interval(), 60);
    int bulks = 0;
    // Each bulk belongs to the caller, who releases it. Null means there is nothing left, and that
    // last call also ends the sending and transferring states checked below.
    while (ObjMsg* bulk = d->sendNextPart()) {
        EXPECT_EQ(bulk->opcode(), OP_RECORDING_BULK);
        ++bulks;
        bulk->release();
    }
    EXPECT_EQ(bulks, 2);
    EXPECT_FALSE(d->isSending());
    EXPECT_FALSE(d->isTransferring());
    // The spinner turns 15 degrees a tick and starts again past a full turn.
    for (int i = 0; i < 24; ++i)
        d->onTransferTimer();
    // 24 ticks of 15 degrees stop at 360, which is still kept as it is; the next tick gives 15,
    // not 0 or 375.
    EXPECT_EQ(d->spinnerAngle(), 360);
    d->onTransferTimer();
    EXPECT_EQ(d->spinnerAngle(), 15);

    QList<VideoMail*> shut;
    QObject::connect(d, &VideoMail::shutdown, [&](VideoMail* m) { shut << m; });
    // Closing only starts the 50 ms exit timer; shutdown comes from timedExit(), which is called
    // by hand since no event loop runs to fire the timer.
    d->close();
    EXPECT_TRUE(d->isClosing());
    EXPECT_TRUE(shut.isEmpty());
    EXPECT_TRUE(d->exitTimer().isActive());
    EXPECT_EQ(d->exitTimer().interval(), 50);
    d->timedExit();
    EXPECT_EQ(shut, QList<VideoMail*>({ d }));
}

} // namespace
