/*
 * Keeps the whole state of one game in plain records held in lists, beside the widget that steps
 * and draws them. Positions are centres in widget pixels with y growing downwards, speeds are
 * pixels per millisecond, and countdowns are milliseconds. Clock and random source are replaceable
 * functions, so a run can be repeated exactly by calling onTimer() directly.
 */
#pragma once
// A hidden arcade game in a top-level window: steer with the mouse, hold a button to fire, shoot the
// falling balls and ships, catch bonuses. Driven by a 15 ms Qt timer on the GUI thread.
#include "base/vlist.h"

#include <QElapsedTimer>
#include <QFont>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <random>

struct GameVector {
    float x = 0;
    float y = 0;

    void zero() { x = y = 0; }
    void set(float nx, float ny) { x = nx, y = ny; }
    GameVector operator+(const GameVector& o) const { return { x + o.x, y + o.y }; }
    GameVector operator-(const GameVector& o) const { return { x - o.x, y - o.y }; }
    void add(const GameVector& o) { x += o.x, y += o.y; }
    void scale(float f) { x *= f, y *= f; }
    GameVector scaled(float f) const { return { x * f, y * f }; }
    float length() const;
    void normalize();
    float dot(const GameVector& o) const { return x * o.x + y * o.y; }
};

struct GameCircle {
    float radius = 0;
    GameVector centre;

    // On contact returns true, sets n to the unit vector from this centre to the other and moves the
    // other centre out to this centre + n * (sum of radii).
    bool collide(GameCircle& other, GameVector& n) const;
    // Exact contact counts: radii 24 and 64 touch at a distance of 88.
    bool touches(const GameCircle& other) const;
};

// One record serves balls, bonuses, ships, stars and the craft; where it is kept decides which
// fields matter.
struct GameObject {
    static constexpr int kKindBall = 0;
    static constexpr int kKindShields = 1;
    static constexpr int kKindBullets = 2;
    static constexpr int kKindLife = 3;

    float radius = 24;
    float x = 0;
    float y = 0;
    float vx = 0;
    float vy = 0;
    // Once set, the object only drifts and plays its frames; it can no longer hit or be hit.
    bool exploding = false;
    int frame = 0;
    int kind = kKindBall;
    // Selects the picture only; the larger contact radius is set separately at the spawn.
    bool large = false;
    bool stepToggle = true;
};

struct GameBullet {
    float x = 0;
    float y = 0;
    float vx = 0;
    float vy = 0;
};

// Deletes itself after being closed, so it must be created with new.
class TimeKiller : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTickMs = 15;
    static constexpr int kExplosionFrames = 14;
    static constexpr int kLastFrame = kExplosionFrames - 1;
    static constexpr int kFireCooldownMs = 200;
    static constexpr int kRapidFireCooldownMs = 20;
    static constexpr int kDownTimeMs = 2000;
    static constexpr int kRespawnShieldMs = 4000;
    static constexpr int kBonusShieldMs = 6000;
    static constexpr int kRapidFireMs = 5000;
    static constexpr int kShieldBonusEveryMs = 12000;
    static constexpr int kBulletsBonusEveryMs = 15000;
    static constexpr int kLifeBonusEveryMs = 240000;
    static constexpr int kStartLives = 3;
    static constexpr int kPlayerRadius = 24;
    static constexpr int kShieldRadius = 64;
    static constexpr int kMinimumWidth = 600;

    explicit TimeKiller(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Test seams: the game time source (milliseconds) and the random source of the spawner.
    void setClockForTest(std::function<int()> clock);
    // Each spawn takes three values, in the order column, speed, direction, even if the caller
    // then overwrites the velocity.
    void setRandomSourceForTest(std::function<quint32()> random);
    void addBallForTest(const GameObject& ball) { m_balls.append(ball); }

    int lives() const { return m_lives; }
    int score() const { return m_score; }
    int shotsFired() const { return m_shotsFired; }
    bool shieldOn() const { return m_shieldOn; }
    int shieldTime() const { return m_shieldTime; }
    int rapidFireTime() const { return m_rapidFireTime; }
    bool isDown() const { return m_downTime > 0; }
    const GameObject& player() const { return m_player; }
    const VList<GameObject>& balls() const { return m_balls; }
    const VList<GameObject>& ships() const { return m_ships; }
    const VList<GameBullet>& bullets() const { return m_bullets; }

signals:
    // Can come more than once: Escape or Return emits it without closing the window, and closing
    // emits it again.
    void done();

public slots:
    void onTimer();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void tick(int dt);
    int randomInt();
    GameObject spawn();
    void updateObjects(VList<GameObject>& list, int dt, bool halfSpeedExplosion);
    void updateStars(int dt);
    void updateBullets(int dt);
    // True when the bullet destroyed something in the list (bonuses are passed through).
    bool bulletHits(const GameCircle& bullet, VList<GameObject>& list);
    void collideBalls();
    void collideShips();
    void loseLife();
    // The contact circle grows from 24 to 64 px with the shield; m_player.radius stays 24 and is
    // used for drawing.
    GameCircle craftCircle() const;

    bool m_closing = false;
    bool m_explosionToggle = true;
    QFont m_textFont;
    // The first large ship comes after 15 s, later ones at intervals that depend on the game time.
    int m_largeShipCountdown = 15000;
    int m_playerExplosionFrame = 0;
    int m_downTime = 0;
    int m_lives = kStartLives;
    int m_ballCountdown = 500;
    int m_bulletsBonusCountdown = kBulletsBonusEveryMs;
    int m_lifeBonusCountdown = kLifeBonusEveryMs;
    int m_shieldBonusCountdown = kShieldBonusEveryMs;
    // A new game starts shielded for 3 s.
    int m_shieldTime = 3000;
    int m_rapidFireTime = 0;
    int m_smallShipCountdown = 1000;
    bool m_shieldOn = true;
    int m_score = 0;
    VList<QPixmap> m_explosion;
    // Also holds the bonuses, told apart by kind, so they fall and bounce like balls but are not
    // shot.
    VList<GameObject> m_balls;
    VList<GameBullet> m_bullets;
    // Scenery without contacts, walls or clamps; a star is removed once it has fallen below the
    // window.
    VList<GameObject> m_stars;
    VList<GameObject> m_ships;
    int m_fireCooldown = 0;
    GameObject m_player;
    QPixmap m_playerPic;
    QPixmap m_smallShipPic;
    QPixmap m_largeShipPic;
    QPixmap m_ballPic;
    QPixmap m_bulletsPic;
    QPixmap m_shieldsPic;
    QPixmap m_lifePic;
    // Set by the mouse handlers and read by tick(), so holding a button keeps firing.
    bool m_fireHeld = false;
    QElapsedTimer m_elapsed;
    std::function<int()> m_clock;
    std::mt19937 m_rng;
    std::function<quint32()> m_random;
    QTimer m_timer;
    // Starts at 0 to match m_elapsed, which is started in the constructor.
    int m_lastTime = 0;
    int m_gameTime = 0;
    int m_shotsFired = 0;
};
