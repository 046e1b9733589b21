// The breakout panel: its tree with the drops and drags, the context menu and the commands.
#include "ui/room/breakoutView.h"

#include "base/globals.h"
#include "base/log.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "store/userRecord.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/roomModel.h"
#include "ui/room/breakoutDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStandardItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kCloseButtonSize = 19;
constexpr int kTitleWeight = 63;

// Compared with the start of a user's version. The closing dot matters: "10.0.5" matches,
// "10.01.2" does not.
const char* const kOldVersionPrefix = "10.0.";

// Gives bare declarations without a selector. The property name is split over two pieces,
// "background-" and "color:...", so both must stay adjacent: blue when navigation is allowed, grey
// when it is not.
QString treeStyle(bool navigationAllowed)
{
    return QStringLiteral("color:black;") + QStringLiteral(" background-")
        + (navigationAllowed ? QStringLiteral("color:rgb(185,205,230);") : QStringLiteral("color:rgb(190, 190, 190);"))
        + QStringLiteral(" selection-color:black;selection-background-color: rgb(250,230,100) ");
}

// Null for an invalid index, for a room without a breakout model, and while the view shows some
// other model, whose indexes the breakout model must not be asked to resolve.
QStandardItem* itemAt(const RoomModel* room, const QAbstractItemView* view, const QModelIndex& index)
{
    VStandardItemModel* model = room->breakoutModel();
    if (!index.isValid() || !model || view->model() != model)
        return nullptr;
    return model->itemFromIndex(index);
}

} // namespace

// One place for the mode byte of a send request, used for dropped people, for moved members and
// for entering a breakout oneself.
uint8_t breakoutSendMode(bool participant)
{
    return participant ? 3 : 1;
}

// ---------------------------------------------------------------- tree

BreakoutTree::BreakoutTree(RoomModel* room, QWidget* parent)
    : QTreeView(parent)
    , m_room(room)
{
    setFont(sharedFont10pt());
}

void BreakoutTree::setDragDropEnabled(bool on)
{
    setDragDropMode(on ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    setDragEnabled(on);
    setAcceptDrops(on);
}

// The test for null source is needed on its own: a drag from another application has no source
// object, and with no people list set the comparison below would match null with null. The
// position under the cursor is not judged here but in dropFrom.
bool BreakoutTree::acceptsDrag(const QMimeData* data, const QObject* source) const
{
    if (!m_room->hasPermission(RoomPermission::ManageBreakouts) || !data
        || !data->hasFormat(QString::fromLatin1(kItemModelDataListMime)) || !source)
        return false;
    return source == m_peopleList.data() || source == this;
}

void BreakoutTree::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsDrag(event->mimeData(), event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BreakoutTree::dragMoveEvent(QDragMoveEvent* event)
{
    // Tested again on each move, so a permission lost during the drag takes effect at once. The
    // base class handler is not called, so the model's own drop rules have no say.
    if (acceptsDrag(event->mimeData(), event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BreakoutTree::dropEvent(QDropEvent* event)
{
    dropFrom(event, event->source());
}

// Takes the source from the argument and not from the event. People dragged from the list are sent
// to the breakout under the cursor; a row of this tree is moved, either a member to another
// breakout or a breakout to another position.
void BreakoutTree::dropFrom(QDropEvent* event, const QObject* source)
{
    // Every early return thus leaves the drop refused. A drop from the tree itself also stays
    // refused, since a completed move would make the item view remove the dragged row on its own.
    event->ignore();
    if (!m_room->hasPermission(RoomPermission::ManageBreakouts))
        return;
    const QModelIndex at = indexAt(event->pos());
    if (!at.isValid() || at == m_room->breakoutRootIndex())
        return;
    // Member rows carry the id of their breakout too, so dropping on a member means dropping on
    // its breakout. The item is then looked up by id, because name and position are read from the
    // breakout's own row. An id of 0 ends the drop.
    const uint64_t targetId = RoomModel::breakoutIdOfIndex(at);
    const QStandardItem* target = targetId ? m_room->findBreakoutItem(targetId) : nullptr;
    const QString format = QString::fromLatin1(kItemModelDataListMime);
    if (!target || !event->mimeData() || !event->mimeData()->hasFormat(format))
        return;
    const QString targetName = target->data(kBreakoutNameRole).toString();
    if (source && source == m_peopleList.data()) {
        dropPeople(event->mimeData()->data(format), targetId, targetName);
        event->acceptProposedAction();
    } else if (source == this) {
        // The view changes only when the server reports the move.
        dropTreeRow(targetId, targetName, target->data(kBreakoutPositionRole).toInt());
    }
}

void BreakoutTree::dropPeople(const QByteArray& bytes, uint64_t targetId, const QString& targetName)
{
    // One id per dragged cell; each person once, in the order first met. A bad entry ends the list.
    QList<uint64_t> ids;
    // The data is read as a plain run of QVariants up to the end. Cells holding 7, 7, 9 give the
    // ids 7 and 9; a value that is not a number converts to 0 and is skipped, while a failed read
    // stops the loop.
    QDataStream stream(bytes);
    while (!stream.atEnd()) {
        QVariant value;
        stream >> value;
        if (stream.status() != QDataStream::Ok)
            break;
        const uint64_t id = value.toULongLong();
        if (id && !ids.contains(id))
            ids << id;
    }
    // Each person is judged alone, so a refusal does not stop the others. The version is tested
    // before the permission, so someone with an old version is told about that even if the
    // permission is missing too. Ids without a user record are passed over silently.
    for (uint64_t id : ids) {
        if (m_room->findBreakoutMember(targetId, id)) {
            notice(tr("The selected user is already in that breakout"));
            continue;
        }
        const UserRecord* user = m_room->findUser(id);
        if (!user)
            continue;
        if (user->m_version.startsWith(QLatin1String(kOldVersionPrefix)))
            notice(tr("The selected user has an old version of Palvek and cannot use breakouts"));
        else if (user->hasPermission(RoomPermission::JoinsBreakouts))
            m_room->sendBreakoutSend(
                id, targetId, targetName, breakoutSendMode(user->m_meetingRole == MeetingRoleParticipant));
        else
            notice(tr("The selected user cannot use breakouts"));
    }
}

void BreakoutTree::dropTreeRow(uint64_t targetId, const QString& targetName, int targetPosition)
{
    // The dragged row is taken from the current selection, not from the dropped data. This relies
    // on single selection and one index per row; with any other number of indexes nothing is sent.
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (selected.size() != 1)
        return;
    const uint64_t memberId = selected.first().data(kBreakoutMemberRole).toULongLong();
    const uint64_t breakoutId = RoomModel::breakoutIdOfIndex(selected.first());
    // A row with both ids is a member, one with only a breakout id is a breakout. Dropping a
    // member on the breakout it is already in sends nothing.
    if (memberId && breakoutId) {
        if (m_room->findBreakoutMember(targetId, memberId))
            return;
        const UserRecord* user = m_room->findUser(memberId);
        const uint8_t mode = user ? breakoutSendMode(user->m_meetingRole == MeetingRoleParticipant) : 1;
        // A move between breakouts takes two requests: the send names the target, the end names
        // the breakout the member is leaving. A member without a user record is sent with mode 1.
        m_room->sendBreakoutSend(memberId, targetId, targetName, mode);
        m_room->sendBreakoutEnd(3, breakoutId, memberId);
    } else if (breakoutId) {
        m_room->sendMoveBreakoutRoom(breakoutId, uint16_t(targetPosition));
    }
}

void BreakoutTree::notice(const QString& text)
{
    breakoutNotice(text, this);
}

// ---------------------------------------------------------------- panel

BreakoutView::BreakoutView(RoomModel* room, QWidget* parent)
    : QWidget(parent)
    , m_room(room)
{
    const QString stripStyle = themeStyleSheet(2) + QStringLiteral(" background-color:lightgray; ");
    auto* strip = new QWidget(this);
    strip->setStyleSheet(stripStyle);
    strip->setAttribute(Qt::WA_StyledBackground);
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(5, 1, 2, 1);
    stripLayout->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    m_titleLabel = new QLabel(tr("Breakout rooms"), strip);
    QFont titleFont(defaultFontFamily(), 10);
    titleFont.setWeight(kTitleWeight);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setStyleSheet(stripStyle);
    titleRow->addWidget(m_titleLabel);
    titleRow->addStretch(1);
    m_closeButton = new QToolButton(strip);
    m_closeButton->setAutoRaise(true);
    m_closeButton->setIcon(QIcon(QStringLiteral(":sharedWidgets/closeContent.png")));
    m_closeButton->setToolTip(tr("Close"));
    m_closeButton->setMaximumSize(kCloseButtonSize, kCloseButtonSize);
    connect(m_closeButton, &QToolButton::clicked, this, &BreakoutView::onClose);
    titleRow->addWidget(m_closeButton);
    stripLayout->addLayout(titleRow);
    m_allowNavBox = new QCheckBox(tr("Allow participant room navigation"), strip);
    m_allowNavBox->setFont(QFont(defaultFontFamily(), 8));
    // clicked is emitted for the user's own clicks but not for setChecked(), so setAllowNavChecked
    // can update the box without sending a new request to the server.
    connect(m_allowNavBox, &QCheckBox::clicked, this, &BreakoutView::toggleAllowNav);
    stripLayout->addWidget(m_allowNavBox);

    m_tree = new BreakoutTree(room, this);
    m_tree->header()->hide();
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setStyleSheet(treeStyle(false));
    connect(m_tree, &QTreeView::clicked, this, &BreakoutView::onClicked);
    connect(m_tree, &QTreeView::doubleClicked, this, &BreakoutView::onDoubleClickedItem);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(m_tree, 1);

    // The actions belong to the view and live as long as it does. fillContextMenu only lends them
    // to a short-lived menu, which does not delete them.
    auto action = [this](const QString& text, void (BreakoutView::*slot)()) {
        auto* a = new QAction(text, this);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_addAct = action(tr("Add breakout"), &BreakoutView::onAddBreakoutRoom);
    m_renameAct = action(tr("Rename"), &BreakoutView::onModifyBreakoutRoom);
    m_deleteAct = action(tr("Delete"), &BreakoutView::onDeleteBreakoutRoom);
    m_deleteAllAct = action(tr("Delete all"), &BreakoutView::onDeleteAllBreakoutRooms);
    m_removeAct = action(tr("Remove from breakout"), &BreakoutView::onEndBreakout);
    m_endAllAct = action(tr("End breakouts"), &BreakoutView::onEndBreakoutForAll);
    m_endOneAct = action(tr("End breakout"), &BreakoutView::onEndBreakoutForRoom);
    m_messageMemberAct = action(tr("Send message"), &BreakoutView::onSendMessage);
    m_messageAllAct = action(tr("Send message"), &BreakoutView::onSendMessageForAll);
    m_messageRoomAct = action(tr("Send message"), &BreakoutView::onSendMessageForRoom);
    m_autoAssignAct = action(tr("Auto-assign participants"), &BreakoutView::onAutoAssign);
    m_enterAct = action(tr("Enter breakout"), &BreakoutView::onReqEnter);
}

BreakoutView::~BreakoutView()
{
    // Done here, while the members still exist: close() emits dlgClosed, which calls back into the
    // slots that clear m_addDlg and m_modifyDlg.
    closeDialogs();
}

AddBreakoutDlg* BreakoutView::addDialog() const
{
    return m_addDlg;
}

ModifyBreakoutDlg* BreakoutView::modifyDialog() const
{
    return m_modifyDlg;
}

// Asked afresh at each step instead of being stored, because the permission can change while a
// menu, question or prompt is open.
bool BreakoutView::manages() const
{
    return m_room->hasPermission(RoomPermission::ManageBreakouts);
}

void BreakoutView::setRoom(QWidget* peopleList)
{
    m_tree->setRoom(peopleList);
}

void BreakoutView::applyPermissions()
{
    // Run after a permission change to bring the panel in line. While there are no breakouts the
    // placeholder row is shown to managers alone, since clicking it is a way to add the first one.
    const bool m = manages();
    m_tree->setDragDropEnabled(m);
    m_allowNavBox->setVisible(m);
    QStandardItem* placeholder = m_room->breakoutPlaceholder();
    if (m_room->breakoutCount() == 0 && placeholder)
        m_tree->setRowHidden(placeholder->row(), m_room->breakoutRootIndex(), !m);
}

void BreakoutView::setAllowNavChecked(bool allowed)
{
    m_allowNavBox->setChecked(allowed);
    m_tree->setStyleSheet(treeStyle(allowed));
}

void BreakoutView::closeDialogs()
{
    if (m_addDlg)
        m_addDlg->close();
    if (m_modifyDlg)
        m_modifyDlg->close();
}

// ---- clicks and the menu

void BreakoutView::onClicked(const QModelIndex& index)
{
    // Once there are breakouts a click merely selects. In an empty list, a click on a row other
    // than the root asks for a first breakout; onAddBreakoutRoom checks the permission.
    if (m_room->breakoutCount() != 0 || index == m_room->breakoutRootIndex())
        return;
    // The placeholder: a first breakout, with nothing picked to follow.
    m_selectedId = 0;
    m_selectedName.clear();
    m_insertPosition = 0;
    onAddBreakoutRoom();
}

void BreakoutView::onDoubleClickedItem(const QModelIndex& index)
{
    if (!index.isValid()) {
        m_selectedId = 0;
        return;
    }
    const uint64_t own = m_room->localUserId();
    if (manages() || m_room->breakoutNavAllowed()) {
        m_selectedId = RoomModel::breakoutIdOfIndex(index);
        m_selectedMemberId = index.data(kBreakoutMemberRole).toULongLong();
        // Enters only when the row is a breakout and not a member, and when the user is not in
        // that breakout already.
        if (m_selectedId && !m_selectedMemberId && !m_room->findBreakoutMember(m_selectedId, own))
            enterBreakout(index);
    }
    // A double click in an empty list adds as a single click does. An add dialog that is still
    // open is closed and replaced by onAddBreakoutRoom.
    if (manages() && m_room->breakoutCount() == 0 && index != m_room->breakoutRootIndex()) {
        m_insertPosition = 0;
        onAddBreakoutRoom();
    }
}

void BreakoutView::fillContextMenu(QMenu& menu, const QPoint& pos)
{
    QItemSelectionModel* selection = m_tree->selectionModel();
    QModelIndexList selected = selection ? selection->selectedIndexes() : QModelIndexList();
    // The position comes in the coordinates of this view, while indexAt expects those of the
    // tree's viewport, which lies below the title strip.
    const QModelIndex at = m_tree->indexAt(m_tree->viewport()->mapFrom(this, pos));
    // A right click on an unselected row selects it first, so the menu matches the highlighted
    // row. A click below the rows leaves the selection alone, and the menu then follows the row
    // still selected.
    if (at.isValid() && !selected.contains(at)) {
        m_tree->setCurrentIndex(at);
        selected = selection ? selection->selectedIndexes() : QModelIndexList();
    }
    // The slots behind the entries read these members later, so they are cleared before being
    // filled; a target from an earlier menu must not carry over.
    m_selectedId = 0;
    m_selectedName.clear();
    m_selectedMemberId = 0;
    m_selectedMemberName.clear();
    QStandardItem* row = selected.size() == 1 ? itemAt(m_room, m_tree, selected.first()) : nullptr;
    const uint64_t own = m_room->localUserId();
    const int count = m_room->breakoutCount();

    if (manages()) {
        // The root and the placeholder of an empty list count as empty space.
        const uint64_t rowBreakout = row ? row->data(kBreakoutIdRole).toULongLong() : 0;
        if (row && row->index() != m_room->breakoutRootIndex() && rowBreakout) {
            m_selectedMemberId = row->data(kBreakoutMemberRole).toULongLong();
            m_selectedId = rowBreakout;
            if (m_selectedMemberId) {
                m_selectedMemberName = row->text();
                if (m_selectedMemberId != own)
                    menu.addAction(m_messageMemberAct);
                menu.addAction(m_removeAct);
            } else {
                m_selectedName = row->data(kBreakoutNameRole).toString();
                // This is the picked row itself; onAddBreakoutRoom adds one so that the new
                // breakout follows it.
                m_insertPosition = uint64_t(row->row());
                menu.addAction(m_addAct);
                if (!m_room->findBreakoutMember(m_selectedId, own))
                    menu.addAction(m_enterAct);
                // Renaming and deleting are offered for an empty breakout only; one with members
                // offers a message to them and ending it instead.
                if (row->rowCount() > 0) {
                    menu.addAction(m_messageRoomAct);
                    menu.addAction(m_endOneAct);
                } else {
                    menu.addAction(m_renameAct);
                    menu.addAction(m_deleteAct);
                }
            }
        } else {
            if (count < kMaxBreakoutRooms) {
                // The count is the position after the last breakout, and a negative count is taken
                // as 0. As m_selectedId is 0 on this path, onAddBreakoutRoom leaves the position
                // as it is.
                m_insertPosition = uint64_t(std::max(count, 0));
                menu.addAction(m_addAct);
            }
            const QStandardItem* root = m_room->breakouts().root();
            if (root && root->rowCount() > 1)
                menu.addAction(m_autoAssignAct);
            if (m_room->breakoutMemberCount() > 0) {
                menu.addAction(m_messageAllAct);
                menu.addAction(m_endAllAct);
            } else if (count > 0) {
                menu.addAction(m_deleteAllAct);
            }
        }
    } else if (m_room->breakoutNavAllowed() && row) {
        const uint64_t id = row->data(kBreakoutIdRole).toULongLong();
        if (id && !m_room->findBreakoutMember(id, own)) {
            // Without the manage permission entering is the sole entry. Only the id is stored, as
            // enterBreakout looks up the name itself.
            m_selectedId = id;
            menu.addAction(m_enterAct);
        }
    }
}

void BreakoutView::contextMenuEvent(QContextMenuEvent* event)
{
    // On the heap and watched: an entry's prompt runs a loop of its own, in which the view may go and
    // take the menu with it.
    QPointer<QMenu> menu = new QMenu(this);
    fillContextMenu(*menu, event->pos());
    if (!menu->actions().isEmpty())
        menu->exec(event->globalPos());
    // If the view was destroyed during exec(), the pointer is null and deleting it does nothing.
    // No member may be used after exec() for the same reason.
    delete menu.data();
}

// ---- adding and renaming

void BreakoutView::onAddBreakoutRoom()
{
    if (!manages())
        return;
    // At most one add dialog is open. close() emits dlgClosed at once, so onAddBreakoutClosed has
    // cleared the pointer before the new dialog is stored.
    if (m_addDlg)
        m_addDlg->close();
    // Moves from the picked row to the place after it. With 5 breakouts, row 2 gives 3 and the
    // last row, 4, gives 5, the end of the list.
    if (m_selectedId && m_insertPosition < uint64_t(std::max(m_room->breakoutCount(), 0)))
        ++m_insertPosition;
    m_addDlg = new AddBreakoutDlg(m_room, m_insertPosition, this);
    connect(m_addDlg, &AddBreakoutDlg::dlgClosed, this, &BreakoutView::onAddBreakoutClosed);
    if (!m_selectedId || m_selectedName.isEmpty())
        return;
    // Suggests the name after the picked one: "Room 3" gives "Room 4", "Room A" gives "Room  2".
    const int blank = m_selectedName.lastIndexOf(QLatin1Char(' '));
    // A name without a blank, or with its last blank at the very start, has no number to split off
    // and is suggested unchanged.
    if (blank <= 0) {
        m_addDlg->setName(m_selectedName);
        return;
    }
    const QString base = m_selectedName.left(blank);
    // Text that is no number converts to 0 and so takes the "  2" branch. Splitting at the last
    // blank keeps a double one: "Room  2" has the base "Room " and gives "Room  3".
    const int n = m_selectedName.mid(blank).trimmed().toInt();
    m_addDlg->setName(n >= 1 ? base + QLatin1Char(' ') + QString::number(n + 1) : base + QStringLiteral("  2"));
}

void BreakoutView::onAddBreakoutClosed()
{
    // The sender is compared so that an earlier dialog closing late cannot clear the pointer to
    // its successor.
    if (sender() == m_addDlg.data())
        m_addDlg = nullptr;
}

void BreakoutView::onModifyBreakoutRoom()
{
    if (!manages() || !m_selectedId)
        return;
    if (m_modifyDlg)
        m_modifyDlg->close();
    m_modifyDlg = new ModifyBreakoutDlg(m_selectedId, m_selectedName, m_room, this);
    connect(m_modifyDlg, &ModifyBreakoutDlg::dlgClosed, this, &BreakoutView::onModifyBreakoutClosed);
}

void BreakoutView::onModifyBreakoutClosed()
{
    if (sender() == m_modifyDlg.data())
        m_modifyDlg = nullptr;
}

// ---- deleting

void BreakoutView::onDeleteBreakoutRoom()
{
    // Reset before asking, so that the flag is set only after a Yes, in onDeleteYes.
    m_room->setBreakoutDeletionRequested(false);
    if (!manages() || !m_selectedId)
        return;
    // SLOT() names are matched at run time, so onDeleteYes and onDeleteAllYes must remain slots
    // with exactly these signatures; a renamed one would still compile but never be called.
    auto* ask = new VYesNoDialog(
        this, tr("Delete breakout room"), tr("Delete breakout %1?").arg(m_selectedName), SLOT(onDeleteYes()), nullptr);
    ask->move(m_tree->mapToGlobal(QPoint(0, 0)));
}

void BreakoutView::onDeleteAllBreakoutRooms()
{
    // Refused while anyone is in a breakout. The menu has the same condition, but people may have
    // been sent to breakouts since it opened.
    if (!manages() || m_room->breakoutMemberCount() != 0)
        return;
    auto* ask = new VYesNoDialog(this, tr("Delete breakout rooms"),
        tr("Are you sure you want to delete ALL breakout rooms?"), SLOT(onDeleteAllYes()), nullptr);
    ask->yesButton()->setText(tr("Delete"));
    // Centres the question on the screen that shows this window, with the primary screen as
    // fallback. On a 1920 x 1080 screen at the origin, a 400 x 200 dialog goes to (959, 539) -
    // (199, 99) = (760, 440).
    const QScreen* screen = window()->screen() ? window()->screen() : QGuiApplication::primaryScreen();
    if (screen)
        ask->move(screen->geometry().center() - ask->rect().center());
}

void BreakoutView::onDeleteYes()
{
    // The permission is checked again because time has passed since the question was put. The id
    // is read from m_selectedId now, so nothing should change it while the question is open.
    if (!manages())
        return;
    VLOG << "Delete breakout room[" << m_selectedId << "]";
    m_room->setBreakoutDeletionRequested(true);
    m_room->sendDeleteBreakoutRoom(m_selectedId);
    // With an empty name onAddBreakoutRoom makes no suggestion, so the deleted breakout's name is
    // not used as a starting point.
    m_selectedName.clear();
}

void BreakoutView::onDeleteAllYes()
{
    if (!manages())
        return;
    m_room->sendDeleteAllBreakouts();
    m_selectedName.clear();
}

// ---- ending

void BreakoutView::onEndBreakoutForAll()
{
    // The first argument is the scope: 0 goes with no ids, 1 with a breakout, 2 with a breakout
    // and a member. Ids that do not apply are 0, and messages follow the same pattern.
    if (manages())
        m_room->sendBreakoutEnd(0, 0, 0);
}

void BreakoutView::onEndBreakoutForRoom()
{
    if (!manages() || !m_tree->selectionModel())
        return;
    // Works on the row selected now, not on m_selectedId as the neighbouring commands do.
    const QModelIndexList selected = m_tree->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    if (const uint64_t id = RoomModel::breakoutIdOfIndex(selected.first()))
        m_room->sendBreakoutEnd(1, id, 0);
}

void BreakoutView::onEndBreakout()
{
    if (manages() && m_selectedId && m_selectedMemberId)
        m_room->sendBreakoutEnd(2, m_selectedId, m_selectedMemberId);
}

// ---- messages

QString BreakoutView::ownName() const
{
    // Prefers the name held in the people list, then the display name in the user record, and
    // gives an empty string if neither is found.
    const uint64_t own = m_room->localUserId();
    if (const QStandardItem* row = m_room->findUserItem(own)) {
        const QString name = row->data(kPeopleNameRole).toString();
        if (!name.isEmpty())
            return name;
    }
    const UserRecord* user = m_room->findUser(own);
    return user ? user->m_displayName : QString();
}

// Asks until a text that is not blank is entered, and returns it trimmed. False means cancelled or
// that the view is gone, so after false the caller must not touch its members.
bool BreakoutView::askMessage(const QString& title, QString& text)
{
    // Both the prompt and the warning run loops of their own, in which the view may go with its window.
    const QPointer<BreakoutView> alive(this);
    for (;;) {
        bool ok = false;
        const QString typed
            = VBasicDialog::getText(title, tr("Message:"), QString(), 0, &ok, QLineEdit::Normal, Qt::ImhNone, this)
                  .trimmed();
        // alive is tested first: if the view was destroyed during the prompt, the answer no longer
        // matters.
        if (!alive || !ok)
            return false;
        if (!typed.isEmpty()) {
            text = typed;
            return true;
        }
        // The prompt comes back once the warning is gone.
        QPointer<VDialog> warning
            = new VDialog(nullptr, nullptr, gFullProductName, tr("Sorry, message cannot be blank"), this, true);
        QEventLoop wait;
        connect(warning, &VDialog::vdlgClosed, &wait, &QEventLoop::quit);
        // A warning destroyed along with its window may never report closing, so its destruction
        // has to end the wait as well.
        connect(warning, &QObject::destroyed, &wait, &QEventLoop::quit);
        // If the warning is already gone or hidden, neither signal may come any more and the loop
        // would wait forever.
        if (warning && warning->isVisible())
            wait.exec();
        if (!alive)
            return false;
    }
}

void BreakoutView::sendMessageTo(uint8_t scope, uint64_t breakoutId, uint64_t userId, const QString& title)
{
    QString text;
    // The order matters: after a false from askMessage the view may no longer exist, and the short
    // circuit keeps manages() from being called on it. Otherwise the permission is checked once
    // more, as the prompt can stay open for long.
    if (!askMessage(title, text) || !manages())
        return;
    // Both values go into one arg() call, which replaces the places in a single pass. With chained
    // calls, a "%2" within the sender's name would be taken for the place of the text.
    m_room->sendBreakoutMessage(scope, breakoutId, userId, tr("Message from %1: %2").arg(ownName(), text));
}

void BreakoutView::onSendMessageForAll()
{
    if (manages())
        sendMessageTo(0, 0, 0, tr("Send message to all breakouts"));
}

void BreakoutView::onSendMessageForRoom()
{
    // The id is passed by value before the prompt opens, so a later change of m_selectedId does
    // not redirect the message.
    if (manages() && m_selectedId)
        sendMessageTo(1, m_selectedId, 0, tr("Send message to %1").arg(m_selectedName));
}

void BreakoutView::onSendMessage()
{
    if (!manages() || !m_selectedId || !m_selectedMemberId)
        return;
    // The name is looked up now for the prompt's title, with a general wording if the person has
    // left the people list; the message itself is addressed by id.
    const QStandardItem* person = m_room->findUserItem(m_selectedMemberId);
    const QString name = person ? person->text() : tr("selected user");
    sendMessageTo(2, m_selectedId, m_selectedMemberId, tr("Send message to %1").arg(name));
}

// ---- navigation, entering, auto-assign and closing

void BreakoutView::toggleAllowNav(bool checked)
{
    // The box and the tree follow when the server's answer comes back.
    if (manages())
        m_room->sendBreakoutAllowNav(checked);
}

void BreakoutView::onReqEnter()
{
    if (!manages() && !m_room->breakoutNavAllowed())
        return;
    const QModelIndexList selected
        = m_tree->selectionModel() ? m_tree->selectionModel()->selectedIndexes() : QModelIndexList();
    // Takes the breakout from the tree's selection, so it serves managers and navigating
    // participants alike. Without exactly one selected index nothing happens.
    if (selected.size() == 1)
        enterBreakout(selected.first());
}

void BreakoutView::enterBreakout(const QModelIndex& index)
{
    // Shared by the menu entry and the double click. The row is resolved to an id and looked up
    // again, so an index that belongs to no existing breakout sends nothing.
    const uint64_t id = RoomModel::breakoutIdOfIndex(index);
    const QStandardItem* breakout = id ? m_room->findBreakoutItem(id) : nullptr;
    if (!breakout)
        return;
    // The entered breakout's own name, whatever was picked before.
    m_room->sendBreakoutSend(m_room->localUserId(), id, breakout->data(kBreakoutNameRole).toString(),
        breakoutSendMode(m_room->isParticipant()));
}

void BreakoutView::onAutoAssign()
{
    if (manages())
        m_room->sendBreakoutAutoAssign();
}

void BreakoutView::onClose()
{
    // Closing only hides the panel; the view and its tree live on, and the model is told so that
    // its open state agrees with what is on screen.
    hide();
    m_room->setBreakoutViewOpen(false);
}
