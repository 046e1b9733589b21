#pragma once
// The presence pane's room tile view: a scroll area holding a pane that lays out room tiles in rows.
// The presence pane builds it hidden, outside its layouts, and nothing fills it; its size arithmetic
// follows the view's width. GUI thread only.
#include <QList>
#include <QScrollArea>
#include <QWidget>
#include <array>

class PresenceWidget;
class QDragEnterEvent;
class QMouseEvent;
class QPushButton;
class QResizeEvent;
class RoomListPane;

// One room's tile. Its three controls show only while the tile is selected and enabled.
class RoomTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlCount = 3;

    explicit RoomTile(QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    const std::array<QPushButton*, kControlCount>& controls() const { return m_controls; }

private:
    bool m_selected = false;
    std::array<QPushButton*, kControlCount> m_controls {};
};

class RoomListView : public QScrollArea {
    Q_OBJECT
public:
    explicit RoomListView(PresenceWidget* pane);

    RoomListPane* listPane() const { return m_listPane; }
    PresenceWidget* presencePane() const { return m_pane; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PresenceWidget* m_pane;
    RoomListPane* m_listPane;
};

class RoomListPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTileWidth = 450;
    static constexpr int kTileHeight = 350;
    static constexpr int kSpacing = 80;
    static constexpr int kFirstColumnX = 40;
    // Beside the tiles of a row the view keeps this much of its width free.
    static constexpr int kFreeWidth = 240;
    static constexpr int kMinTileSide = 200;
    static constexpr double kHeightPerWidth = 0.7;

    RoomListPane(RoomListView* view, PresenceWidget* pane);
    ~RoomListPane() override;

    // The pane takes the tile over and lays it out at the next resize.
    void addTile(RoomTile* tile);
    const QList<RoomTile*>& tiles() const { return m_tiles; }
    QSize tileSize() const { return m_tileSize; }
    void setTileSize(const QSize& size) { m_tileSize = size; }
    int spacing() const { return m_spacing; }
    void deselectAll();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    RoomListView* m_view;
    PresenceWidget* m_pane;
    QList<RoomTile*> m_tiles;
    QSize m_tileSize { kTileWidth, kTileHeight };
    int m_spacing = kSpacing;
};
