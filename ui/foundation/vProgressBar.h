#pragma once
// The level meter of the room's tool bars: a QProgressBar drawn as thin coloured lines, green up to 60 %
// of its length, yellow up to 80 %, red above. Vertical bars draw only the lines, from the bottom up,
// with a black gap every third line; horizontal bars draw a grey framed background, the lines from the
// left and the value as "v%" (whatever the text-visible setting). Busy mode falls back to Qt's own
// indeterminate drawing and gives back the range and value when it ends. GUI thread only.
#include <QProgressBar>
#include <QTimer>

#include <cstdint>
#include <functional>

class QPaintEvent;

class VProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit VProgressBar(QWidget* parent = nullptr);

    void setBusy(bool on);
    bool isBusy() const { return m_busy; }

    // A live level, reported at the audio's pace (50 a second and more): shown at once when the meter
    // has not moved for kLevelIntervalMs, else the interval's last level when the interval ends. The
    // meter then repaints at most at the rate the eye follows it; a value set with setValue meanwhile
    // drops the level still waiting.
    static constexpr int kLevelIntervalMs = 50;
    void setLevel(int level);
    bool levelWaiting() const { return m_levelTimer.isActive(); }
    // The milliseconds the interval is measured in; a steady clock unless a test drives its own.
    using Clock = std::function<int64_t()>;
    void setLevelClock(Clock clock) { m_levelClock = std::move(clock); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintVertical();
    void paintHorizontal();
    void showWaitingLevel();
    void showLevel(int level, int64_t now);
    int64_t levelNow() const;

    bool m_busy = false;
    int m_savedMinimum = 0;
    int m_savedMaximum = 0;
    int m_savedValue = 0;
    QTimer m_levelTimer;
    Clock m_levelClock;
    int64_t m_levelShownMs = 0;
    bool m_levelShownOnce = false;
    int m_waitingLevel = 0;
    bool m_showingLevel = false;
};
