// The share picture a local recording paints, and the queue of asks that wait for this user's answer.
#include "ui/foundation/vDialog.h"
#include "ui/room/roomRequestQueue.h"
#include "ui/room/roomSharing.h"

#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Checks two helpers of screen sharing on their own. SharePicture keeps an image and paints it
// into a frame; the tests fill the frame with this colour first, so a pixel that still has it was
// not painted. RoomRequestQueue opens a yes/no dialog per requester on a parent window and reports
// the click through one of two callbacks, which the fixture turns into a list of strings. The
// dialogs are clicked directly, so an answer is in the list as soon as the click returns.
const QColor kUntouched(10, 200, 30);

bool untouched(const QImage& frame)
{
    // Samples a grid instead of reading every pixel: a 100 by 100 frame gives 12 positions per
    // axis, from 0 to 99, so the edges are included.
    for (int y = 0; y < frame.height(); y += 9)
        for (int x = 0; x < frame.width(); x += 9)
            if (frame.pixelColor(x, y) != kUntouched)
                return false;
    return true;
}

TEST(SharePicture, NothingIsPaintedWithoutAPictureOrWhileNotShowing)
{
    SharePicture picture;
    QImage frame(100, 100, QImage::Format_RGB32);
    frame.fill(kUntouched);
    // No picture yet.
    EXPECT_FALSE(picture.paint(&frame, true));
    // A null frame is answered with false while no picture is set.
    EXPECT_FALSE(picture.paint(nullptr, true));
    QImage shared(40, 20, QImage::Format_RGB32);
    shared.fill(Qt::red);
    picture.set(shared);
    // Not sharing, paused or without a frame: the share is not showing.
    EXPECT_FALSE(picture.paint(&frame, false));
    // The picture is set by now, so the false argument alone must keep the frame as it was.
    EXPECT_TRUE(untouched(frame));
    // The end of a share clears the picture.
    picture.set(QImage());
    EXPECT_FALSE(picture.paint(&frame, true));
    EXPECT_TRUE(untouched(frame));
}

TEST(SharePicture, ThePictureIsCentredAndALargerOneScaledDownKeepingItsShape)
{
    SharePicture picture;
    QImage frame(100, 100, QImage::Format_RGB32);
    frame.fill(kUntouched);
    QImage shared(40, 20, QImage::Format_RGB32);
    shared.fill(Qt::red);
    picture.set(shared);
    EXPECT_TRUE(picture.paint(&frame, true));
    EXPECT_EQ(frame.pixelColor(50, 50), QColor(Qt::red));
    // The 40 by 20 picture centred in 100 by 100 covers x 30 to 69 and y 40 to 59. This pixel is
    // just inside its corner, and x 28 in the next check is just outside its left edge.
    EXPECT_EQ(frame.pixelColor(31, 41), QColor(Qt::red));
    EXPECT_EQ(frame.pixelColor(28, 50), QColor(Qt::black));
    EXPECT_EQ(frame.pixelColor(50, 10), QColor(Qt::black));

    // Four times too wide, so it shrinks to 100 by 25 and covers roughly rows 37 to 61. Column 2
    // is then inside the picture, and row 20 is in the black area above it.
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    picture.set(wide);
    // The stored picture keeps its full size; the scaling belongs to painting.
    EXPECT_EQ(picture.picture().size(), wide.size());
    // Wipes the first painting, so the black found below comes from this one.
    frame.fill(kUntouched);
    EXPECT_TRUE(picture.paint(&frame, true));
    EXPECT_EQ(frame.pixelColor(50, 50), QColor(Qt::blue));
    EXPECT_EQ(frame.pixelColor(2, 50), QColor(Qt::blue));
    EXPECT_EQ(frame.pixelColor(50, 20), QColor(Qt::black));
}

class RequestQueue : public ::testing::Test {
protected:
    RequestQueue()
        : queue(
            &window, [this](uint64_t requester) { answers << QStringLiteral("yes %1").arg(requester); },
            [this](uint64_t requester) { answers << QStringLiteral("no %1").arg(requester); })
    {
    }

    // The queue is given the window's address and its callbacks write to the answers, so both are
    // declared before it and are destroyed after it.
    QWidget window;
    QStringList answers;
    RoomRequestQueue queue;
};

TEST_F(RequestQueue, EachQuestionAnswersForItsOwnRequester)
{
    struct Case {
        const char* what;
        bool yes;
    };
    const Case cases[] = { { "yes", true }, { "no", false } };
    // Both rounds use the same queue and the same two requesters, so the second round also shows
    // that an answered requester can ask again.
    for (const Case& c : cases) {
        answers.clear();
        queue.ask(11, QStringLiteral("Remote control"), QStringLiteral("Ann asks"));
        queue.ask(12, QStringLiteral("Remote control"), QStringLiteral("Bob asks"));
        VYesNoDialog* ann = queue.question(11);
        VYesNoDialog* bob = queue.question(12);
        // Fatal, because both dialogs are dereferenced for their buttons below.
        ASSERT_NE(ann, nullptr) << c.what;
        ASSERT_NE(bob, nullptr) << c.what;
        EXPECT_NE(ann, bob) << c.what;
        // Bob's question answered first: only Bob's request is answered.
        QTest::mouseClick(c.yes ? bob->yesButton() : bob->noButton(), Qt::LeftButton);
        EXPECT_EQ(answers, QStringList { QStringLiteral("%1 12").arg(QLatin1String(c.what)) }) << c.what;
        EXPECT_FALSE(queue.isWaiting(12)) << c.what;
        EXPECT_EQ(queue.question(12), nullptr) << c.what;
        EXPECT_TRUE(queue.isWaiting(11)) << c.what;
        QTest::mouseClick(c.yes ? ann->yesButton() : ann->noButton(), Qt::LeftButton);
        EXPECT_EQ(answers,
            QStringList({ QStringLiteral("%1 12").arg(QLatin1String(c.what)),
                QStringLiteral("%1 11").arg(QLatin1String(c.what)) }))
            << c.what;
        EXPECT_FALSE(queue.isWaiting(11)) << c.what;
    }
}

TEST_F(RequestQueue, ARequesterWithAnOpenQuestionGetsNoSecondOne)
{
    queue.ask(11, QStringLiteral("Share screen"), QStringLiteral("Ann asks"));
    VYesNoDialog* first = queue.question(11);
    ASSERT_NE(first, nullptr);
    queue.ask(11, QStringLiteral("Share screen"), QStringLiteral("Ann asks again"));
    // The dialog from the first request stays in place, and the window still has a single dialog
    // as its child.
    EXPECT_EQ(queue.question(11), first);
    EXPECT_EQ(window.findChildren<VYesNoDialog*>().size(), 1);
    QTest::mouseClick(first->yesButton(), Qt::LeftButton);
    // Answered once: the next request opens a new question.
    EXPECT_EQ(answers, QStringList { QStringLiteral("yes 11") });
    queue.ask(11, QStringLiteral("Share screen"), QStringLiteral("Ann asks again"));
    EXPECT_NE(queue.question(11), nullptr);
}

TEST_F(RequestQueue, ARequestWithoutAQuestionWaitsUntilTheNextRequest)
{
    // A requester who is not listed: the request is kept, nothing is asked and nothing answered.
    queue.ask(11, QStringLiteral("Remote control"), QString());
    EXPECT_TRUE(queue.isWaiting(11));
    EXPECT_EQ(queue.question(11), nullptr);
    EXPECT_TRUE(window.findChildren<VYesNoDialog*>().isEmpty());
    // Anybody's next request drops it; an open question stays.
    queue.ask(12, QStringLiteral("Remote control"), QStringLiteral("Bob asks"));
    EXPECT_FALSE(queue.isWaiting(11));
    EXPECT_TRUE(queue.isWaiting(12));
    // Bob has a dialog open, so Cara's request leaves his waiting, whereas his own request dropped
    // the one without a dialog.
    queue.ask(13, QStringLiteral("Remote control"), QStringLiteral("Cara asks"));
    EXPECT_TRUE(queue.isWaiting(12));
    EXPECT_NE(queue.question(12), nullptr);
    EXPECT_TRUE(answers.isEmpty());
}

} // namespace
