#pragma once
// A speech bubble with a short text and its pointer at the top right: it stays opaque for 900 ms, fades
// out and closes itself at 4050 ms, then says done(); its owner decides when it is deleted. Media tiles
// show a stream's statistics in one, the room window its call notices.
#include <QString>
#include <QWidget>

#include <functional>

class QTimer;

class BalloonTip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTickMs = 50;
    static constexpr int kOpaqueMs = 900;
    static constexpr int kCloseAfterMs = 4000;
    static constexpr int kFadeStep = 5;

    BalloonTip(const QString& text, QWidget* parent);

    QSize sizeHint() const override;
    QString text() const { return m_text; }
    int elapsedMs() const { return m_elapsed; }
    int opacity() const { return m_opacity; }
    QTimer* timer() const { return m_timer; }

    // A bubble with the text on the parent (not yet shown), deleted once done: a BalloonTip unless a test
    // set its own maker.
    using Maker = std::function<QWidget*(const QString& text, QWidget* parent)>;
    static QWidget* make(const QString& text, QWidget* parent);
    // Replaces the maker; an empty one makes BalloonTips again.
    static void setMaker(Maker maker);

signals:
    void done();

public slots:
    void onTimer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QTimer* m_timer;
    int m_elapsed = 0;
    int m_opacity = 255;
};
