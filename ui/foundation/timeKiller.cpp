/*
 * Runs the game as a loop of clock reading, simulation step and repaint. onTimer() measures the
 * milliseconds since the previous reading and hands them to tick(), which runs down the
 * countdowns, spawns objects, fires, moves the lists and then tests the craft against balls and
 * ships. The mouse handlers only record where the craft is and whether fire is held; tick() turns
 * that into shots. paintEvent() draws the lists and also steps the craft's own explosion, so
 * painting changes state. Losing the last life ends firing and craft contacts but leaves the rest
 * moving.
 */
#include "ui/foundation/timeKiller.h"

#include "ui/foundation/sharedFonts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kLargeShipRadius = 40;
constexpr int kLargeShipPictureOffset = 40;
constexpr int kBulletRadius = 2;
constexpr int kBulletSpawnAbove = 50;
// Pixels per millisecond; negative because y grows downwards, so a 15 ms tick lifts a bullet by
// 4.5 px.
constexpr float kBulletSpeed = -0.3f;
constexpr int kBubbleSize = 128;
constexpr int kLifeIconSize = 25;
constexpr int kLifeIconGap = 40;
constexpr int kBelowFieldKeepPx = 100;
// Balls and ships are removed 24 px below the window, so in a window of ordinary height a craft
// parked here meets nothing until the mouse places it.
constexpr int kHiddenPlayerY = 8000;
constexpr int kStartPlayerX = 500;

int shipCountdownFor(int gameTime)
{
    // The later limit is tested first, since a time above 60000 also passes the 30000 test. At
    // 30000 the gap is still 5000 ms, at 45000 it is 4000.
    if (gameTime > 60000)
        return 1000;
    if (gameTime > 30000)
        return 4000;
    return 5000;
}

int ballCountdownFor(int gameTime)
{
    if (gameTime > 30000)
        return 500;
    if (gameTime > 10000)
        return 750;
    return 1000;
}

// Reflects v off a surface with unit normal n when v moves against n.
void reflectToward(GameObject& o, const GameVector& n)
{
    GameVector v { o.vx, o.vy };
    // The sign of d tells approach from departure. For v (0, 0.3) and n (0, -1), d is -0.3 and
    // adding n * 0.6 gives (0, -0.3). An object already moving away keeps its velocity, so a
    // repeated contact does not turn it back into the craft.
    const float d = v.dot(n);
    if (d < 0) {
        v.add(n.scaled(-2 * d));
        o.vx = v.x;
        o.vy = v.y;
    }
}
} // namespace

float GameVector::length() const
{
    return std::sqrt(x * x + y * y);
}

void GameVector::normalize()
{
    const float len = length();
    // Two centres at the same point give no direction; the vector stays zero instead of being
    // divided by zero, and collide() still reports contact.
    if (len == 0)
        return;
    x /= len;
    y /= len;
}

bool GameCircle::touches(const GameCircle& other) const
{
    return (other.centre - centre).length() <= radius + other.radius;
}

bool GameCircle::collide(GameCircle& other, GameVector& n) const
{
    if (!touches(other))
        return false;
    n = other.centre - centre;
    n.normalize();
    // With this circle at (100, 100), radius 64, and the other at (100, 40), radius 24, the
    // distance 60 is within 88, n is (0, -1) and the other centre moves to (100, 12).
    other.centre = centre + n.scaled(radius + other.radius);
    return true;
}

TimeKiller::TimeKiller(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_textFont(defaultFontFamily(), 11)
    , m_rng(QRandomGenerator::global()->generate())
{
    for (int i = 1; i <= kExplosionFrames; ++i)
        m_explosion.append(QPixmap(QString(":sharedWidgets/explode%1.png").arg(i, 2, 10, QChar('0'))));
    m_player.radius = kPlayerRadius;
    m_player.x = kStartPlayerX;
    m_player.y = kHiddenPlayerY;
    m_playerPic = QPixmap(":sharedWidgets/images/room/home2_on.png");
    m_smallShipPic = QPixmap(":sharedWidgets/ship64.png");
    m_largeShipPic = QPixmap(":sharedWidgets/ship22.png");
    m_ballPic = QPixmap(":sharedWidgets/greenball.png");
    m_bulletsPic = QPixmap(":sharedWidgets/red_ball.png");
    m_shieldsPic = QPixmap(":sharedWidgets/blue_ball.png");
    m_lifePic = QPixmap(":sharedWidgets/earth.png");

    m_elapsed.start();
    m_clock = [this] { return static_cast<int>(m_elapsed.elapsed()); };
    m_random = [this] { return static_cast<quint32>(m_rng()); };

    connect(&m_timer, &QTimer::timeout, this, &TimeKiller::onTimer);
    m_timer.start(kTickMs);

    QPalette pal = palette();
    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        pal.setColor(group, QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(false);
    setMinimumWidth(kMinimumWidth);
    // The craft follows the mouse with or without a button held.
    setMouseTracking(true);
}

void TimeKiller::setClockForTest(std::function<int()> clock)
{
    m_clock = std::move(clock);
    // Restarts the time base, so the next dt is not the difference between two unrelated clocks.
    m_lastTime = m_clock();
}

void TimeKiller::setRandomSourceForTest(std::function<quint32()> random)
{
    m_random = std::move(random);
}

int TimeKiller::randomInt()
{
    // Clearing the top bit keeps the result non-negative, so the % in spawn() cannot give a
    // negative column or speed.
    return static_cast<int>(m_random() & 0x7fffffffu);
}

void TimeKiller::onTimer()
{
    m_gameTime = m_clock();
    // Movement scales with the elapsed time, so a late timer event gives a longer step; explosion
    // frames are counted per tick instead.
    const int dt = m_gameTime - m_lastTime;
    m_lastTime = m_gameTime;
    tick(dt);
    update();
}

GameObject TimeKiller::spawn()
{
    const int w = std::max(1, width());
    GameObject o;
    o.radius = 24;
    // At a width of 600 the centre lies in 0..536. The width is raised to at least 1 above because
    // % by zero is undefined.
    o.x = static_cast<float>(std::min(w - 64, randomInt() % w));
    o.y = -24;
    o.vx = static_cast<float>(randomInt() % 8) / 10.0f;
    if (randomInt() % 2 == 1)
        o.vx = -o.vx;
    o.vy = 0.3f;
    return o;
}

void TimeKiller::tick(int dt)
{
    // Read before the countdowns run: the respawn step needs the tick in which m_downTime crosses
    // zero, which could not be recognised afterwards.
    const bool wasDown = m_downTime > 0;
    // Countdowns may go below zero. A reload sets the full interval and ignores the overshoot, so
    // one long dt causes a single late spawn and not a burst.
    for (int* t :
        { &m_rapidFireTime, &m_shieldTime, &m_downTime, &m_ballCountdown, &m_fireCooldown, &m_shieldBonusCountdown,
            &m_largeShipCountdown, &m_bulletsBonusCountdown, &m_smallShipCountdown, &m_lifeBonusCountdown })
        *t -= dt;

    if (m_largeShipCountdown <= 0) {
        m_largeShipCountdown = shipCountdownFor(m_gameTime);
        GameObject ship = spawn();
        ship.radius = kLargeShipRadius;
        ship.vx = 0.4f;
        ship.vy = 0.2f;
        ship.large = true;
        m_ships.append(ship);
    }
    if (m_smallShipCountdown <= 0) {
        // Above 300 points small ships come every second instead of every five; above 200 a
        // second, slower one joins, so 250 points means two ships every 5000 ms.
        m_smallShipCountdown = m_score > 300 ? 1000 : 5000;
        m_ships.append(spawn());
        if (m_score > 200) {
            GameObject ship = spawn();
            ship.vx = 0.2f;
            ship.vy = 0.05f;
            m_ships.append(ship);
        }
    }
    // True in one tick per lost life. The craft returns shielded, and the shield bonus waits a
    // full interval again.
    if (wasDown && m_downTime <= 0) {
        m_shieldOn = true;
        m_shieldTime = kRespawnShieldMs;
        m_shieldBonusCountdown = kShieldBonusEveryMs;
    }
    if (m_ballCountdown < 0) {
        m_ballCountdown = ballCountdownFor(m_gameTime);
        if (m_lives > 0)
            m_balls.append(spawn());
        GameObject star = spawn();
        star.vx = 0;
        star.vy = 0.1f;
        m_stars.append(star);
    }
    // Game over: what is in flight moves on, and a bullet still on its way can score. Returning
    // here skips bonuses, firing and craft contacts.
    if (m_lives <= 0) {
        updateObjects(m_balls, dt, true);
        updateObjects(m_ships, dt, false);
        updateBullets(dt);
        updateStars(dt);
        return;
    }

    struct Bonus {
        int* countdown;
        int kind;
        int every;
    };
    for (const Bonus& b : { Bonus { &m_shieldBonusCountdown, GameObject::kKindShields, kShieldBonusEveryMs },
             Bonus { &m_bulletsBonusCountdown, GameObject::kKindBullets, kBulletsBonusEveryMs },
             Bonus { &m_lifeBonusCountdown, GameObject::kKindLife, kLifeBonusEveryMs } }) {
        if (*b.countdown < 0) {
            GameObject bonus = spawn();
            bonus.vx = 0;
            bonus.vy = 0.2f;
            bonus.kind = b.kind;
            m_balls.append(bonus);
            *b.countdown = b.every;
        }
    }
    if (m_shieldTime < 0)
        m_shieldOn = false;

    // The cooldown must be below zero, so with 15 ms ticks rapid fire shoots on every second one:
    // 20, 5, -10, shot.
    if (m_downTime <= 0 && m_fireCooldown < 0 && m_fireHeld) {
        m_fireCooldown = m_rapidFireTime > 0 ? kRapidFireCooldownMs : kFireCooldownMs;
        m_bullets.append(GameBullet { m_player.x, m_player.y - kBulletSpawnAbove, 0, kBulletSpeed });
        ++m_shotsFired;
    }

    // Order matters: bullets are tested against the new positions, and whatever they hit is
    // already exploding when the craft is tested. A life lost in collideBalls() sets m_downTime,
    // which makes collideShips() return, so one tick costs at most one life.
    updateObjects(m_balls, dt, true);
    updateObjects(m_ships, dt, false);
    updateBullets(dt);
    updateStars(dt);
    collideBalls();
    collideShips();
}

void TimeKiller::updateObjects(VList<GameObject>& list, int dt, bool halfSpeedExplosion)
{
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    // Walks backwards so that removeAt() does not shift entries still to be visited.
    for (int i = list.count() - 1; i >= 0; --i) {
        GameObject& o = list.at(i);
        o.x += o.vx * dt;
        o.y += o.vy * dt;
        if (o.exploding) {
            bool advance = true;
            // stepToggle starts true, so a ball gains a frame on every second tick: 28 ticks until
            // removal, against 14 for a ship.
            if (halfSpeedExplosion) {
                advance = !o.stepToggle;
                o.stepToggle = !o.stepToggle;
            }
            if (advance)
                ++o.frame;
            if (o.frame > kLastFrame)
                list.removeAt(i);
            continue;
        }
        if (o.y > h + 24) {
            list.removeAt(i);
            continue;
        }
        // Each bounce leaves the object 1 px clear of the wall: at width 600, radius 24, an x of
        // 580 becomes 575 with vx reversed.
        if (o.x - o.radius <= 0) {
            o.x = o.radius + 1;
            o.vx = -o.vx;
        } else if (o.x + o.radius >= w) {
            o.x = w - o.radius - 1;
            o.vx = -o.vx;
        } else if (o.y - o.radius <= 0 && o.vy < 0) {
            // Reached only by rising objects, such as those thrown up by the shield. A new one at
            // y -24 is falling, so it keeps its direction and the clamp below puts it at y =
            // radius.
            o.y = o.radius + 1;
            o.vy = -o.vy;
        }
        // Kept inside the field, which reaches 100 px below the bottom edge.
        o.x = std::max(o.x, o.radius);
        o.y = std::max(o.y, o.radius);
        o.x = std::min(o.x, w - o.radius);
        o.y = std::min(o.y, h + kBelowFieldKeepPx - o.radius);
    }
}

void TimeKiller::updateStars(int dt)
{
    const float h = static_cast<float>(height());
    for (int i = m_stars.count() - 1; i >= 0; --i) {
        GameObject& s = m_stars.at(i);
        s.x += s.vx * dt;
        s.y += s.vy * dt;
        if (s.y > h + 24)
            m_stars.removeAt(i);
    }
}

bool TimeKiller::bulletHits(const GameCircle& bullet, VList<GameObject>& list)
{
    for (int i = 0; i < list.count(); ++i) {
        const GameObject& o = list.at(i);
        if (o.exploding || o.kind != GameObject::kKindBall)
            continue;
        if (!bullet.touches(GameCircle { o.radius, { o.x, o.y } }))
            continue;
        GameObject& hit = list.at(i);
        hit.exploding = true;
        hit.frame = 0;
        hit.vx *= 0.1f;
        hit.vy *= 0.1f;
        ++m_score;
        return true;
    }
    return false;
}

void TimeKiller::updateBullets(int dt)
{
    for (int i = m_bullets.count() - 1; i >= 0; --i) {
        GameBullet& b = m_bullets.at(i);
        b.x += b.vx * dt;
        b.y += b.vy * dt;
        if (b.y < 0) {
            m_bullets.removeAt(i);
            continue;
        }
        const GameCircle circle { kBulletRadius, { b.x, b.y } };
        // The || stops at the first hit, so a bullet that strikes a ball is not tested against
        // ships and scores one point at most.
        if (bulletHits(circle, m_balls) || bulletHits(circle, m_ships))
            m_bullets.removeAt(i);
    }
}

GameCircle TimeKiller::craftCircle() const
{
    return GameCircle { static_cast<float>(m_shieldOn ? kShieldRadius : kPlayerRadius), { m_player.x, m_player.y } };
}

void TimeKiller::loseLife()
{
    // The callers have already checked m_downTime and the shield. Rewinding the frame below lets
    // paintEvent() play the explosion again.
    --m_lives;
    m_downTime = kDownTimeMs;
    m_playerExplosionFrame = 0;
}

void TimeKiller::collideBalls()
{
    if (m_downTime > 0)
        return;
    const GameCircle craft = craftCircle();
    for (int i = m_balls.count() - 1; i >= 0; --i) {
        GameObject& o = m_balls.at(i);
        if (o.exploding)
            continue;
        // collide() moves this copy. The object takes over the pushed-out centre further down,
        // unless the contact cost a life; then it explodes where it is.
        GameCircle other { o.radius, { o.x, o.y } };
        GameVector n;
        if (!craft.collide(other, n))
            continue;
        switch (o.kind) {
        case GameObject::kKindShields:
            m_shieldOn = true;
            m_shieldTime = kBonusShieldMs;
            m_shieldBonusCountdown = kShieldBonusEveryMs;
            break;
        case GameObject::kKindBullets:
            m_rapidFireTime = kRapidFireMs;
            m_bulletsBonusCountdown = kBulletsBonusEveryMs;
            break;
        case GameObject::kKindLife:
            ++m_lives;
            break;
        default:
            if (!m_shieldOn) {
                loseLife();
                o.exploding = true;
                o.frame = 0;
                o.vx *= 0.3f;
                o.vy *= 0.3f;
                return;
            }
            break;
        }
        o.x = other.centre.x;
        o.y = other.centre.y;
        reflectToward(o, n);
        // Removal comes last because o refers into the list; the return then leaves other contacts
        // to the next tick.
        if (o.kind != GameObject::kKindBall)
            m_balls.removeAt(i);
        return;
    }
}

void TimeKiller::collideShips()
{
    if (m_downTime > 0)
        return;
    const GameCircle craft = craftCircle();
    for (int i = m_ships.count() - 1; i >= 0; --i) {
        GameObject& o = m_ships.at(i);
        if (o.exploding)
            continue;
        GameCircle other { o.radius, { o.x, o.y } };
        GameVector n;
        if (!craft.collide(other, n))
            continue;
        // A ship survives the shield and bounces off; without the shield it explodes and takes a
        // life, but earns no point.
        if (m_shieldOn) {
            o.x = other.centre.x;
            o.y = other.centre.y;
            reflectToward(o, n);
        } else {
            loseLife();
            o.exploding = true;
            o.frame = 0;
            o.vx *= 0.3f;
            o.vy *= 0.3f;
        }
        return;
    }
}

void TimeKiller::mousePressEvent(QMouseEvent* event)
{
    // Recorded even while the craft is down, so a button kept pressed fires again after the
    // respawn.
    m_fireHeld = true;
    if (m_downTime <= 0) {
        m_player.x = static_cast<float>(event->pos().x());
        m_player.y = static_cast<float>(event->pos().y());
    }
}

void TimeKiller::mouseReleaseEvent(QMouseEvent*)
{
    m_fireHeld = false;
}

void TimeKiller::mouseMoveEvent(QMouseEvent* event)
{
    if (m_downTime > 0)
        return;
    const float r = kPlayerRadius;
    m_player.x = std::min(std::max(static_cast<float>(event->pos().x()), r), width() - r);
    m_player.y = std::min(std::max(static_cast<float>(event->pos().y()), r), height() - r);
}

void TimeKiller::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return)
        emit done();
}

void TimeKiller::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Qt::white);
    p.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    p.setFont(m_textFont);
    const int w = width();
    const int h = height();

    for (int i = 0; i < m_stars.count(); ++i) {
        const GameObject& s = m_stars.at(i);
        p.fillRect(static_cast<int>(s.x), static_cast<int>(s.y), 2, 2, Qt::white);
    }
    for (int i = 0; i < m_ships.count(); ++i) {
        const GameObject& s = m_ships.at(i);
        const int x = static_cast<int>(s.x - s.radius);
        const int y = static_cast<int>(s.y - s.radius);
        if (s.exploding)
            p.drawPixmap(x, y, m_explosion.at(std::min(s.frame, kLastFrame)));
        else if (s.large)
            p.drawPixmap(x - kLargeShipPictureOffset, y - kLargeShipPictureOffset, m_largeShipPic);
        else
            p.drawPixmap(x, y, m_smallShipPic);
    }
    for (int i = 0; i < m_balls.count(); ++i) {
        const GameObject& b = m_balls.at(i);
        const int x = static_cast<int>(b.x - b.radius);
        const int y = static_cast<int>(b.y - b.radius);
        if (b.exploding) {
            p.drawPixmap(x, y, m_explosion.at(std::min(b.frame, kLastFrame)));
            continue;
        }
        switch (b.kind) {
        case GameObject::kKindShields:
            p.drawPixmap(x, y, m_shieldsPic);
            p.drawText(x, y + 64, tr("Shields"));
            break;
        case GameObject::kKindBullets:
            p.drawPixmap(x, y, m_bulletsPic);
            p.drawText(x, y + 64, tr("Bullets"));
            break;
        case GameObject::kKindLife:
            p.drawPixmap(x, y, m_lifePic);
            p.drawText(x + 10, y + 64, tr("Life"));
            break;
        default:
            p.drawPixmap(x, y, m_ballPic);
            break;
        }
    }
    for (int i = 0; i < m_bullets.count(); ++i) {
        const GameBullet& b = m_bullets.at(i);
        p.fillRect(static_cast<int>(b.x - 2), static_cast<int>(b.y - 2), 4, 4, Qt::red);
    }

    const QRectF bubble(m_player.x - kBubbleSize / 2, m_player.y - kBubbleSize / 2, kBubbleSize, kBubbleSize);
    if (m_downTime > 0 || m_lives <= 0) {
        // The frame advances on every second paint, so the 14 frames take 28 paints, about 420 ms
        // of the 2000 ms down time. Past the last frame nothing is drawn.
        if (m_playerExplosionFrame <= kLastFrame) {
            p.drawPixmap(bubble, m_explosion.at(m_playerExplosionFrame), QRectF());
            if (!m_explosionToggle)
                ++m_playerExplosionFrame;
            m_explosionToggle = !m_explosionToggle;
        }
    } else {
        p.drawPixmap(static_cast<int>(m_player.x - m_player.radius), static_cast<int>(m_player.y - m_player.radius),
            m_playerPic);
        if (m_shieldOn) {
            p.setOpacity(m_shieldTime < 1000 ? 0.1 : (m_shieldTime < 2000 ? 0.2 : 0.3));
            p.drawPixmap(bubble, m_shieldsPic, QRectF());
        }
    }
    p.setOpacity(1);
    p.drawText(40, 40, tr("Score: ") + QString::number(m_score));
    if (m_lives > 0) {
        for (int i = 0; i < m_lives; ++i)
            p.drawPixmap(QRect(w - 100 - i * kLifeIconGap, 20, kLifeIconSize, kLifeIconSize), m_playerPic);
    } else {
        // bubble was computed above from the old position, so the last explosion moves to the
        // middle from the next paint on.
        m_player.x = w / 2;
        m_player.y = h / 2;
        p.setFont(QFont("Courier", 48));
        p.drawText(rect(), Qt::AlignCenter, tr("Game Over"));
    }
}

void TimeKiller::closeEvent(QCloseEvent* event)
{
    // A receiver of done() may call close() again; the flag is set before the signal so that such
    // a call is ignored instead of emitting and deleting twice.
    if (m_closing) {
        event->ignore();
        return;
    }
    m_closing = true;
    emit done();
    // Deletion waits for the event loop, because this object is still handling its own event.
    deleteLater();
}
