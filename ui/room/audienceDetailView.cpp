/*
 * Shows the room's people model through a sorting proxy of its own, so sorting here leaves the
 * model's order alone. Indexes from the table are therefore proxy indexes and must be mapped to
 * the source before the room can use them. Column visibility depends on the room's permissions and
 * on the calls that switch the metrics and the role column.
 */
#include "ui/room/audienceDetailView.h"

#include "store/permissionIds.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/models/roomModel.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <cmath>

namespace {

constexpr int kCellPadding = 4;
constexpr int kFirstMetricColumn = PeopleTcpResets;
constexpr int kLastMetricColumn = PeopleTotalRecv;

// Rounds to the nearest pixel rather than cutting off: 25 at a factor of 1.5 is 37.5 and becomes
// 38.
int scaledWidth(int width, double factor)
{
    return int(std::lround(width * factor));
}

} // namespace

void AudienceDetailViewItemDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The option is const, so a copy is filled with the cell's text, icon and state.
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, nullptr);
}

AudienceDetailView::AudienceDetailView(RoomModel* room, QWidget* parent)
    : QTableView(parent)
    , m_room(room)
    , m_people(room->peopleModel())
    , m_proxy(new QSortFilterProxyModel(this))
    , m_menu(new QMenu(this))
{
    m_proxy->setSourceModel(m_people);
    // Sorts by a separate sort value instead of the displayed text.
    m_proxy->setSortRole(kPeopleSortRole);
    // The model must be set before widths and hidden columns, as the header has no sections until
    // then.
    setModel(m_proxy);
    setSortingEnabled(true);
    setShowGrid(false);
    // The row numbers would be the people model's, not the shown order.
    verticalHeader()->hide();
    resizeColumns();
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_viewProfile = m_menu->addAction(tr("View profile"));

    if (!m_room->hasPermission(RoomPermission::CodecColumn))
        setColumnHidden(PeopleCodecs, true);
    showMetrics(false);

    // arg() replaces the lowest-numbered marker first, so the first call fills %0 and the second
    // %1.
    const int padding = uiScaled(kCellPadding, screen());
    setStyleSheet(QStringLiteral("QTableView::item{border: 0px; padding: %0px;} QHeaderView::section{ padding: %1px; }")
                      .arg(padding)
                      .arg(padding));

    const QSize iconSize = m_room->people().icons().cameraDenied.size();
    setIconSize(iconSize);
    horizontalHeader()->setIconSize(iconSize);

    // The view does not take ownership of a delegate; the parent passed here frees it.
    setItemDelegate(new AudienceDetailViewItemDelegate(this));
}

void AudienceDetailView::resizeColumns()
{
    const double s = uiScaleFactor(screen());
    // With sorting enabled this also sorts the table by name, so a later call discards the order
    // the user has chosen.
    horizontalHeader()->setSortIndicator(PeopleName, Qt::AscendingOrder);
    horizontalHeader()->setSortIndicatorShown(true);
    setColumnWidth(PeopleName, scaledWidth(140, s));
    const RoomPeople::Icons& icons = m_room->people().icons();
    const QPixmap* pictures[] = { &icons.mutedDark, &icons.handUp, &icons.yes, &icons.speaking, &icons.cameraOn,
        &icons.presenter, &icons.blocksChat };
    // The pictures are indexed by distance from PeopleMic, so their order and number must match
    // the columns up to PeopleBlocksChat; an extra column in that range would read past the array.
    for (int c = PeopleMic; c <= PeopleBlocksChat; ++c)
        setColumnWidth(c, pictures[c - PeopleMic]->width());
    setColumnWidth(PeopleNetwork, scaledWidth(25, s));
    for (int c : { PeoplePlatform, PeopleVersion, PeopleLanguage })
        setColumnWidth(c, scaledWidth(80, s));
    setColumnWidth(PeopleTimeZone, scaledWidth(146, s));
    setColumnWidth(PeopleCodecs, scaledWidth(140, s));
    for (int c : { PeopleTcpResets, PeopleUdpResets, PeopleTotalRecv })
        setColumnWidth(c, scaledWidth(100, s));
    for (int c : { PeopleAudioGaps, PeopleAudioRecv, PeopleVideoRecv, PeopleProxyPing, PeopleRoomPing })
        setColumnWidth(c, scaledWidth(80, s));
}

void AudienceDetailView::setEventColumnVisible(bool visible)
{
    setColumnHidden(PeopleRole, !visible);
}

void AudienceDetailView::showMetrics(bool on)
{
    for (int c = kFirstMetricColumn; c <= kLastMetricColumn; ++c)
        setColumnHidden(c, !on);
    // With metrics on but no CodecColumn permission, the measurement columns appear and Codecs
    // stays hidden.
    setColumnHidden(PeopleCodecs, !(on && m_room->hasPermission(RoomPermission::CodecColumn)));
}

void AudienceDetailView::applyPermissions()
{
    setColumnHidden(PeopleCodecs, !m_room->hasPermission(RoomPermission::CodecColumn));
}

void AudienceDetailView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid() || !m_room->hasPermission(RoomPermission::ViewProfile))
        return;
    const QModelIndex source = m_proxy->mapToSource(index);
    const QStandardItem* first = m_room->peopleItemAt(source);
    // The id is read before the menu opens, because exec() runs an event loop in which the people
    // model can change. An id of 0 still opens the menu, but choosing the entry does nothing.
    const uint64_t userId = RoomModel::itemUserId(first);
    if (m_menu->exec(QCursor::pos()) == m_viewProfile && userId != 0)
        m_room->showUserProfile(userId);
}
