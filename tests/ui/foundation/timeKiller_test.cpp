/*
 * Runs the arcade game on a fake clock: the fixture owns the time and the random source and calls
 * the game's timer handler by hand, so seconds of play need no waiting. Mouse and key input goes
 * through Qt events, falling objects are placed directly, and the tests read back lives, score,
 * bullets and balls. The craft waits below the field until the first mouse event, so a test that
 * needs it in play presses the mouse before placing objects around it.
 */
#include "ui/foundation/timeKiller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// A game of 1024 x 768 on a driven clock. The zero random source spawns everything at the left edge
// falling straight down, far from a craft in the middle.
class TimeKillerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = new TimeKiller(nullptr);
        game->resize(1024, 768);
        game->setClockForTest([this] { return now; });
        game->setRandomSourceForTest([] { return 0u; });
        game->show();
    }
    // game is a QPointer, so this deletes null, which does nothing, when the test has already
    // destroyed the widget.
    void TearDown() override { delete game.data(); }

    // Advances the clock in 5 ms steps; returns the shots fired meanwhile.
    int advance(int ms, int step = 5)
    {
        const int before = game->shotsFired();
        // The clock moves before the handler runs, and ms is rounded up to whole steps:
        // advance(20000, 15) makes 1334 ticks, 20010 ms.
        for (int t = 0; t < ms; t += step) {
            now += step;
            game->onTimer();
        }
        return game->shotsFired() - before;
    }
    void pressAt(QPoint p) { QTest::mousePress(game, Qt::LeftButton, Qt::NoModifier, p); }
    void release()
    {
        QTest::mouseRelease(game, Qt::LeftButton, Qt::NoModifier, game->player().x > 0 ? QPoint(500, 600) : QPoint());
    }
    GameObject objectOnCraft(int kind)
    {
        GameObject o;
        o.x = game->player().x;
        // Ten pixels above the craft's centre is close enough to collide on the next tick and
        // gives a bounce a clear direction, upwards.
        o.y = game->player().y - 10;
        o.kind = kind;
        return o;
    }
    // Waits until the craft is up and unshielded.
    void waitForOpenCraft()
    {
        for (int i = 0; i < 4000 && (game->isDown() || game->shieldOn()); ++i)
            advance(5);
        ASSERT_FALSE(game->isDown());
        ASSERT_FALSE(game->shieldOn());
    }

    int now = 0;
    QPointer<TimeKiller> game;
};

TEST_F(TimeKillerTest, CraftBelowTheFieldUntilTheMouseArrives)
{
    // Replaces the fixture's zero source with a wrapping unsigned counter, which spreads the
    // values widely yet repeats exactly from run to run.
    game->setRandomSourceForTest([n = 0u]() mutable { return n += 2654435761u; });
    advance(20000, 15);
    EXPECT_EQ(game->lives(), TimeKiller::kStartLives);
    EXPECT_GT(game->player().y, 768);
    EXPECT_EQ(game->shotsFired(), 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(game, &move);
    EXPECT_FLOAT_EQ(game->player().x, TimeKiller::kPlayerRadius);
    EXPECT_FLOAT_EQ(game->player().y, TimeKiller::kPlayerRadius);
}

TEST_F(TimeKillerTest, FiresEvery200MsAndEvery20MsWithTheBonus)
{
    // With a shot every 201 ms, the first second has them at about 1, 202, 403, 604 and 805 ms:
    // five.
    pressAt(QPoint(500, 700));
    // 1 ms steps: a shot at once, then one each time the cooldown runs below zero.
    EXPECT_EQ(advance(1000, 1), 5);
    EXPECT_EQ(game->bullets().count() > 0, true);
    const GameBullet& first = game->bullets().at(0);
    EXPECT_FLOAT_EQ(first.vy, -0.3f);

    game->addBallForTest(objectOnCraft(GameObject::kKindBullets));
    advance(1, 1);
    EXPECT_EQ(game->rapidFireTime(), 5000); // milliseconds
    const int rapid = advance(1000, 1);
    // A shot every 20 ms: 1000 ms of 1 ms steps fire about fifty times.
    EXPECT_GE(rapid, 1000 / (20 + 1));
    EXPECT_LE(rapid, 1000 / 20 + 1);
    // With the 1001 ms already passed this makes 5101 ms, more than the bonus's 5000, so the slow
    // rate is back.
    advance(4100, 1);
    EXPECT_LE(advance(1000, 1), 5);

    release();
    EXPECT_EQ(advance(1000, 1), 0);
}

TEST_F(TimeKillerTest, ShieldBouncesBallsAndFades)
{
    // Pressing brings the craft up, and releasing before the first tick keeps it from shooting the
    // objects placed above it.
    pressAt(QPoint(500, 600));
    release();
    game->addBallForTest(objectOnCraft(GameObject::kKindShields));
    advance(5);
    EXPECT_TRUE(game->shieldOn());
    EXPECT_EQ(game->shieldTime(), 6000); // milliseconds
    EXPECT_EQ(game->balls().count(), 0) << "the bonus is consumed";

    GameObject ball = objectOnCraft(GameObject::kKindBall);
    ball.vy = 0.3f;
    game->addBallForTest(ball);
    advance(5);
    EXPECT_EQ(game->lives(), TimeKiller::kStartLives);
    ASSERT_EQ(game->balls().count(), 1);
    EXPECT_LT(game->balls().at(0).vy, 0) << "reflected away from the craft";
    const float dx = game->balls().at(0).x - game->player().x;
    const float dy = game->balls().at(0).y - game->player().y;
    // The ball must also have been moved out to the shield's edge, its own radius of 24 included,
    // less one pixel for rounding; merely turned round inside, it could collide again on the next
    // tick.
    EXPECT_GE(std::sqrt(dx * dx + dy * dy), TimeKiller::kShieldRadius + 24 - 1);

    advance(6000);
    EXPECT_FALSE(game->shieldOn());
}

TEST_F(TimeKillerTest, BulletsPassBonusesAndDestroyBalls)
{
    pressAt(QPoint(500, 700));
    // One tick with the button held gives exactly one bullet, which must cross the bonus at y 400
    // before it meets the ball at y 200.
    advance(1, 1);
    release();
    ASSERT_EQ(game->bullets().count(), 1);
    GameObject bonus;
    bonus.x = 500;
    bonus.y = 400;
    bonus.kind = GameObject::kKindLife;
    game->addBallForTest(bonus);
    GameObject ball = bonus;
    ball.y = 200;
    ball.kind = GameObject::kKindBall;
    game->addBallForTest(ball);
    advance(1500, 1);
    EXPECT_EQ(game->score(), 1);
    bool bonusIntact = false;
    // The list may hold other objects that appeared during the 1500 ms, so the bonus is searched
    // for by kind.
    for (int i = 0; i < game->balls().count(); ++i)
        bonusIntact |= game->balls().at(i).kind == GameObject::kKindLife && !game->balls().at(i).exploding;
    EXPECT_TRUE(bonusIntact);
    EXPECT_EQ(game->bullets().count(), 0);
}

TEST_F(TimeKillerTest, ThirdHitEndsTheGame)
{
    pressAt(QPoint(500, 600));
    for (int hit = 1; hit <= 3; ++hit) {
        waitForOpenCraft();
        game->addBallForTest(objectOnCraft(GameObject::kKindBall));
        advance(5);
        EXPECT_EQ(game->lives(), TimeKiller::kStartLives - hit);
        EXPECT_TRUE(game->isDown());
        if (hit < 3) {
            advance(TimeKiller::kDownTimeMs);
            EXPECT_TRUE(game->shieldOn()) << "respawn shield";
        }
    }
    EXPECT_EQ(game->lives(), 0);
    // grab() forces a paint; after it the craft is expected in the middle of the 1024 x 768 field.
    game->grab();
    EXPECT_FLOAT_EQ(game->player().x, 512);
    EXPECT_FLOAT_EQ(game->player().y, 384);

    // Game over: no firing, no collisions, no new balls.
    advance(TimeKiller::kDownTimeMs + 100);
    pressAt(QPoint(500, 600));
    const int ballsBefore = game->balls().count();
    game->addBallForTest(objectOnCraft(GameObject::kKindLife));
    EXPECT_EQ(advance(3000), 0);
    EXPECT_EQ(game->lives(), 0);
    EXPECT_LE(game->balls().count(), ballsBefore + 1);
}

TEST_F(TimeKillerTest, EscapeAndReturnAskToCloseOtherKeysDoNot)
{
    QSignalSpy done(game.data(), &TimeKiller::done);
    QTest::keyClick(game, Qt::Key_A);
    QTest::keyClick(game, Qt::Key_Space);
    EXPECT_EQ(done.count(), 0);
    QTest::keyClick(game, Qt::Key_Escape);
    EXPECT_EQ(done.count(), 1);
    QTest::keyClick(game, Qt::Key_Return);
    EXPECT_EQ(done.count(), 2);
}

TEST_F(TimeKillerTest, ClosingOnDoneDeletesTheGameOnce)
{
    QSignalSpy done(game.data(), &TimeKiller::done);
    int closes = 0;
    // As the room window does: close the game on done().
    QObject::connect(game, &TimeKiller::done, game, [&] {
        ++closes;
        game->close();
    });
    EXPECT_TRUE(game->close());
    EXPECT_EQ(done.count(), 1) << "the close during done() emits nothing more";
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(game->isVisible());
    EXPECT_FALSE(game->close()) << "later closes are refused";
    EXPECT_EQ(done.count(), 1);
    // No event loop runs here, so the posted deletion is carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(game.isNull());
}

} // namespace
