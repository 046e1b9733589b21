#pragma once
// A live audio level drawn as a filled curve that grows one sample per call from left to right and
// starts again at the left edge once full. GUI thread only.
#include <QColor>
#include <QPoint>
#include <QWidget>

#include <vector>

class AudioGraph : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCapacity = 200;
    static constexpr int kDefaultWidth = 200;
    static constexpr int kDefaultHeight = 100;
    static constexpr int kDefaultMaxLevel = 9;

    AudioGraph(QWidget* parent, const QColor& background);

    // Places the next sample; a full graph is cleared first.
    void addSample(unsigned level);
    void reset();

    // The sample value that reaches the top (owners on other scales set it after construction).
    void setMaxLevel(int level) { m_maxLevel = level; }
    int maxLevel() const { return m_maxLevel; }
    int count() const { return m_count; }
    QPoint point(int i) const { return m_points.at(size_t(i)); }
    // x of the white position line, or -1 when none is drawn.
    int positionLineX() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<QPoint> m_points;
    int m_count = 0;
    int m_capacity = kCapacity;
    int m_width = kDefaultWidth;
    int m_height = kDefaultHeight;
    int m_maxLevel = kDefaultMaxLevel;
    QColor m_background;
};
