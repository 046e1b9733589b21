/*
 * Lays out room tiles in rows inside a scroll area and sizes them from the view's width. The
 * view's resize handler works out the tile size, stores it in the pane and then resizes the pane;
 * the pane's own resize handler places the tiles from that stored size, so the order matters. A
 * press that reaches the pane or the view clears both the tile selection and the contacts
 * selection.
 */
#include "ui/presence/roomListView.h"

#include "ui/presence/contactsView.h"
#include "ui/presence/presenceWidget.h"

#include <QDragEnterEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>

namespace {

void clearContactsSelection(PresenceWidget* pane)
{
    if (pane && pane->contactsView())
        pane->contactsView()->clearSelection();
}

} // namespace

// ---- RoomTile ----

RoomTile::RoomTile(QWidget* parent)
    : QWidget(parent)
{
    const QString names[kControlCount] = { tr("Enter room"), tr("Create key"), tr("Events") };
    for (int i = 0; i < kControlCount; ++i) {
        m_controls[size_t(i)] = new QPushButton(names[i], this);
        m_controls[size_t(i)]->setAccessibleName(names[i]);
        // Hidden explicitly, because an untouched child would appear together with the tile when
        // the tile is shown.
        m_controls[size_t(i)]->hide();
    }
}

void RoomTile::setSelected(bool selected)
{
    m_selected = selected;
    const bool shown = selected && isEnabled();
    for (QPushButton* control : m_controls)
        control->setVisible(shown);
    update();
}

// ---- RoomListView ----

RoomListView::RoomListView(PresenceWidget* pane)
    : QScrollArea(pane)
    , m_pane(pane)
{
    m_listPane = new RoomListPane(this, pane);
    // The scroll area is not widget-resizable, so the pane keeps whatever size resizeEvent gives
    // it.
    setWidget(m_listPane);
    setStyleSheet(QStringLiteral(" QScrollArea {color:white; background-color:transparent; border: 0px;}"));
}

void RoomListView::mousePressEvent(QMouseEvent* event)
{
    m_listPane->deselectAll();
    clearContactsSelection(m_pane);
    event->accept();
}

void RoomListView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    const QSize first(RoomListPane::kTileWidth, RoomListPane::kTileHeight);
    m_listPane->setTileSize(first);
    const QList<RoomTile*>& tiles = m_listPane->tiles();
    if (tiles.isEmpty()) {
        m_listPane->resize(first);
        return;
    }
    const int viewWidth = width();
    const int tileWidth = std::max((viewWidth - RoomListPane::kFreeWidth) / 2, int(RoomListPane::kMinTileSide));
    const int tileHeight = std::max(int(((viewWidth - RoomListPane::kFreeWidth) / 2) * RoomListPane::kHeightPerWidth),
        int(RoomListPane::kMinTileSide));
    m_listPane->setTileSize(QSize(tileWidth, tileHeight));
    for (RoomTile* tile : tiles)
        tile->resize(tileWidth, tileHeight);
    const int spacing = m_listPane->spacing();
    // Example: a view 1240 wide has tiles of 500 by 350. With a spacing of 80, 1240 / 580 gives 2
    // columns, and 5 tiles need (5 + 2 - 1) / 2 = 3 rows, so the pane becomes 1160 by 1290. The
    // minimum of 1 keeps the row division from dividing by zero.
    const int columns = std::max(viewWidth / (tileWidth + spacing), 1);
    const int rows = (int(tiles.size()) + columns - 1) / columns;
    m_listPane->resize(
        std::max(tileWidth, (tileWidth + spacing) * columns), std::max(tileHeight, (spacing + tileHeight) * rows));
}

// ---- RoomListPane ----

RoomListPane::RoomListPane(RoomListView* view, PresenceWidget* pane)
    : QWidget(view)
    , m_view(view)
    , m_pane(pane)
{
    QPalette palette = this->palette();
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        palette.setBrush(group, backgroundRole(), QBrush(Qt::transparent));
    setPalette(palette);
}

RoomListPane::~RoomListPane()
{
    // A deleted child leaves its parent's child list, so QWidget's destructor does not delete the
    // tiles again.
    qDeleteAll(m_tiles);
    m_tiles.clear();
}

void RoomListPane::addTile(RoomTile* tile)
{
    tile->setParent(this);
    m_tiles.append(tile);
}

void RoomListPane::deselectAll()
{
    for (RoomTile* tile : m_tiles)
        tile->setSelected(false);
}

void RoomListPane::mousePressEvent(QMouseEvent* event)
{
    deselectAll();
    clearContactsSelection(m_pane);
    // The base handler ignores the press, so it travels on to the view, which accepts it.
    QWidget::mousePressEvent(event);
}

void RoomListPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    int x = kFirstColumnX;
    int y = m_spacing;
    for (RoomTile* tile : m_tiles) {
        tile->move(x, y);
        x += m_tileSize.width() + m_spacing;
        // Wraps when the next tile would not fit: in a pane 1160 wide, a third tile of 500 would
        // run from 1200 to 1700.
        if (width() < x + m_tileSize.width()) {
            y += m_spacing + m_tileSize.height();
            x = kFirstColumnX;
        }
    }
}

void RoomListPane::dragEnterEvent(QDragEnterEvent* event)
{
    event->ignore();
    deselectAll();
}
