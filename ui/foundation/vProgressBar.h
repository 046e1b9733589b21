#pragma once
// The level meter of the room's tool bars: a QProgressBar drawn as thin coloured lines, green up to 60 %
// of its length, yellow up to 80 %, red above. Vertical bars draw only the lines, from the bottom up,
// with a black gap every third line; horizontal bars draw a grey framed background, the lines from the
// left and the value as "v%" (whatever the text-visible setting). Busy mode falls back to Qt's own
// indeterminate drawing and gives back the range and value when it ends. GUI thread only.
#include <QProgressBar>

class QPaintEvent;

class VProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit VProgressBar(QWidget* parent = nullptr);

    void setBusy(bool on);
    bool isBusy() const { return m_busy; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintVertical();
    void paintHorizontal();

    bool m_busy = false;
    int m_savedMinimum = 0;
    int m_savedMaximum = 0;
    int m_savedValue = 0;
};
