/*
 * Turns user actions on the rows of a room's content into a choice of the room's current item. A
 * mouse release, key press, paging step, Back, Forward or jump to the bookmark raises m_navigating
 * and reaches currentChanged, which lets the host make way, records history and passes the choice
 * on through switchContentTimer. Row changes that arrive with m_navigating down move the view and
 * open nothing, so each handler must lower the flag again when it is done. Bookmark requests go
 * out to the room, while the held bookmark and its mark change when addBookmarks or clearBookmarks
 * is called. Marks are painted onto the row icons themselves, so taking one off means having the
 * room reset the icon.
 */
#include "ui/content/contentTree.h"

#include "ui/content/timerProperties.h"
#include "ui/content/timerView.h"

#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "ui/models/roomModel.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItem>
#include <algorithm>
#include <cmath>

namespace {

// Digit runs shorter than this are padded with zeros in naturalSortKey; longer runs are copied as
// they are and compare character by character.
constexpr int kPaddedDigits = 8;

// The kinds whose first showing in a session starts the history.
bool seedsHistory(int type)
{
    return type == ItemTypeWhiteboard || type == ItemTypeNotes || type == ItemTypeCentreTimer
        || type == ItemTypeCentreSurvey || type == ItemTypeListedDocument || type == ItemTypeTable
        || type == ItemTypeTaskList;
}

bool isFolderType(int type)
{
    // currentChanged stops early for these types, so they never become the pending choice or enter
    // the history there.
    return type == ItemTypeFolder || type == ItemTypeHandoutsFolder;
}

Guid rowId(const QModelIndex& row)
{
    return guidFromString(row.data(kContentIdRole).toString());
}

int rowType(const QModelIndex& row)
{
    return row.data(kContentTypeRole).toInt();
}

} // namespace

ContentTree::ContentTree(RoomModel* room, ContentTreeHost* host, QWidget* parent)
    : QTreeView(parent)
    , m_room(room)
    , m_host(host)
{
    setObjectName(QStringLiteral("contentTree"));
    m_menu = new QMenu(this);
    m_backAct = new QAction(QIcon(QStringLiteral(":sharedWidgets/arrow_back.png")), tr("&Back"), this);
    m_backAct->setShortcut(QKeySequence::Back);
    m_forwardAct = new QAction(QIcon(QStringLiteral(":sharedWidgets/arrow_forward.png")), tr("&Forward"), this);
    m_forwardAct->setShortcut(QKeySequence::Forward);
    m_bookmarkAct = new QAction(QIcon(QStringLiteral(":sharedWidgets/bookmark.png")), tr("Book&mark"), this);
    m_goToBookmarkAct = new QAction(tr("&Go to bookmark"), this);
    m_goToBookmarkAct->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    m_clearBookmarkAct = new QAction(tr("Clear bookmar&k"), this);
    for (QAction* a : { m_backAct, m_forwardAct, m_goToBookmarkAct })
        a->setShortcutVisibleInContextMenu(true);
    m_smallIconAct = new QAction(tr("&Small icon list"), this);
    m_largeIconAct = new QAction(tr("&Large icon list"), this);
    m_carouselAct = new QAction(tr("&Content carousel"), this);
    // The three looks share no QActionGroup; checkViewAction is what keeps exactly one of them
    // checked.
    for (QAction* a : { m_smallIconAct, m_largeIconAct, m_carouselAct })
        a->setCheckable(true);
    m_smallIconAct->setChecked(true);
    // Both stay off until updateHistoryActions runs at the end of a completed choice.
    m_backAct->setEnabled(false);
    m_forwardAct->setEnabled(false);
    // Enabled when a bookmark arrives (with permission 86) or the menu opens over one.
    m_goToBookmarkAct->setEnabled(false);

    connect(m_backAct, &QAction::triggered, this, &ContentTree::historyBack);
    connect(m_forwardAct, &QAction::triggered, this, &ContentTree::historyForward);
    connect(m_goToBookmarkAct, &QAction::triggered, this, &ContentTree::goToBookmark);
    // Chosen in the context menu, these run after its re-checks (runChosen); from elsewhere at once.
    connect(m_bookmarkAct, &QAction::triggered, this, [this] {
        if (!m_choiceOpen)
            addBookmark(m_menuRow);
    });
    connect(m_clearBookmarkAct, &QAction::triggered, this, [this] {
        if (!m_choiceOpen)
            requestClearBookmark(0);
    });
    connect(m_smallIconAct, &QAction::triggered, this, [this] {
        if (m_choiceOpen)
            return;
        // Triggering a checkable action toggles it first, so choosing the look already in use
        // would leave it unchecked without this call.
        checkViewAction(m_smallIconAct);
        emit viewContentListSmallIcon();
    });
    connect(m_largeIconAct, &QAction::triggered, this, [this] {
        if (m_choiceOpen)
            return;
        checkViewAction(m_largeIconAct);
        emit viewContentListBigIcon();
    });
    connect(m_carouselAct, &QAction::triggered, this, [this] {
        if (m_choiceOpen)
            return;
        checkViewAction(m_carouselAct);
        emit viewContentCoverFlow();
    });
    buildCommandActions();
    // Rows are renamed through the room, never edited in place. Drags start and drop through the tree's
    // own handlers, never the view's row copies; files and items of other rooms are taken by its drop.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::DragDrop);
    setUpImport();
    setFrameShape(QFrame::NoFrame);
    setHeaderHidden(true);
    setAnimated(true);
    setWordWrap(true);
}

ContentTree::~ContentTree() = default;

// A null id and an item without a row both give an invalid index, which chooseRow and
// selectItemById turn into doing nothing.
QModelIndex ContentTree::rowOf(const Guid& itemId) const
{
    QStandardItem* row = itemId.isNotNull() ? m_room->findContentItem(itemId) : nullptr;
    return row ? row->index() : QModelIndex();
}

// ---- Choosing an item ----

void ContentTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The base class runs before the checks so that the view keeps up with its current row even
    // when the change opens nothing.
    QTreeView::currentChanged(current, previous);
    if (m_choiceOpen || m_dragging || !m_navigating || !current.isValid()
        || !m_room->hasPermission(RoomPermission::ContentPanel))
        return;
    const int type = rowType(current);
    // This comes before the folder test, so choosing a folder also begins a choice for the host,
    // although nothing opens.
    m_host->beginChoice();
    // A folder opens nothing and is never recorded.
    if (isFolderType(type))
        return;
    scrollTo(current);
    // The id and the pane flag are stored before the host is asked, so they describe the chosen
    // row even when the host declines and nothing is sent.
    m_currentItemId = rowId(current);
    m_sideFlag = isSideContentType(type);
    if (!m_host->makeWayForChoice(m_currentItemId, type))
        return;
    // Side content and uploaded files open like other items but leave the history alone.
    if (!m_sideFlag && type != ItemTypeUploadedFile)
        addToHistory(current);
    m_pendingId = m_currentItemId;
    m_pendingSide = m_sideFlag;
    m_switchPending = true;
    switchContentTimer();
    // One user action opens at most one item: later row changes within the same key press or call
    // find the flag down.
    m_navigating = false;
    updateHistoryActions();
}

void ContentTree::switchContentTimer()
{
    // A call without a waiting choice does nothing, so the same choice is not sent twice.
    if (!m_switchPending)
        return;
    m_room->setCurrentContent(m_pendingId, m_pendingSide ? 1 : 0, true);
    m_switchPending = false;
}

void ContentTree::updateHistoryActions()
{
    if (!m_room->hasPermission(RoomPermission::NavigateContent))
        return;
    const int n = m_history.size();
    // With three entries, index 0 enables Forward alone, index 1 enables both and index 2 enables
    // Back alone.
    m_backAct->setEnabled(m_historyIndex >= 1 && m_historyIndex < n);
    m_forwardAct->setEnabled(n > 0 && m_historyIndex < n - 1);
}

void ContentTree::mousePressEvent(QMouseEvent* event)
{
    // Without the room link nothing starts: no drag, no move of the current row.
    if (!m_room->isConnected())
        return;
    m_dragging = false;
    m_pressPosition = event->pos();
    // Returning before the base class keeps a right click from moving the current row.
    if (event->button() == Qt::RightButton)
        return;
    const QModelIndex row = indexAt(event->pos());
    if (row.isValid())
        m_host->pressedOnItem(guidFromString(row.data(kContentIdRole).toString()), row.data(kContentTypeRole).toInt());
    // The base class may make the pressed row current here, but m_navigating is down, so the item
    // opens on release and a press that becomes a drag opens nothing.
    QTreeView::mousePressEvent(event);
}

void ContentTree::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before the row is looked at, because currentChanged ignores choices during a drag.
    m_dragging = false;
    if (event->button() == Qt::RightButton)
        return;
    const QPointF at = event->localPos();
    // The position is rounded to the nearest pixel with halves going up: 10.4 gives 10 and 10.5
    // gives 11.
    const QModelIndex row = indexAt(QPoint(int(std::floor(at.x() + 0.5)), int(std::floor(at.y() + 0.5))));
    if (row.isValid()) {
        // A click on the current row chooses it again.
        m_navigating = true;
        // Called directly because the press has usually made this row current already, and the
        // selection model reports no change for the same row.
        currentChanged(row, row);
        m_navigating = false;
    }
    QTreeView::mouseReleaseEvent(event);
}

void ContentTree::keyPressEvent(QKeyEvent* event)
{
    // Alt+Left and Alt+Right belong to the window's Back and Forward.
    if (event->modifiers() == Qt::AltModifier && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        // An ignored key event goes on to the parent widget; the base class would use the arrows
        // to collapse, expand or scroll.
        event->ignore();
        return;
    }
    // Keys that move the current row open the new one through currentChanged; keys that leave it
    // in place open nothing.
    m_navigating = true;
    QTreeView::keyPressEvent(event);
    m_navigating = false;
}

// ---- History ----

void ContentTree::addToHistory(const QModelIndex& row)
{
    const Guid id = rowId(row);
    // Back and Forward put their target in m_arrivalId, so opening it adds no entry. Any other
    // choice is appended at the end without cutting the entries ahead: with A, B, C and the index
    // on A, choosing D gives A, B, C, D with the index at 3.
    if (id != m_arrivalId) {
        // Makes room before the append: at 11 entries the oldest goes, the new one becomes the
        // eleventh and the index is 10.
        if (m_history.size() > kMaxHistory - 1)
            m_history.removeFirst();
        m_history.append(id);
        m_historyIndex = m_history.size() - 1;
    }
    // The arrival id counts for one choice, so choosing the same item later by hand is recorded
    // again.
    m_arrivalId = Guid();
}

void ContentTree::chooseRow(const QModelIndex& row)
{
    if (!row.isValid())
        return;
    m_navigating = true;
    // currentChanged ignores choices while this flag is set, so it has to be down before the call.
    m_choiceOpen = false;
    currentChanged(row, currentIndex());
    m_navigating = false;
    scrollTo(row);
}

void ContentTree::historyBack()
{
    if (!m_room->hasPermission(RoomPermission::NavigateContent))
        return;
    if (m_historyIndex < 1 || m_historyIndex >= m_history.size())
        return;
    // The index moves before the row opens, since currentChanged ends by setting the Back and
    // Forward actions from it. With A, B, C and index 2, Back makes it 1 and opens B while the
    // list stays the same.
    --m_historyIndex;
    m_arrivalId = m_history.at(m_historyIndex);
    chooseRow(rowOf(m_arrivalId));
}

void ContentTree::historyForward()
{
    if (!m_room->hasPermission(RoomPermission::NavigateContent))
        return;
    if (m_history.isEmpty() || m_historyIndex + 1 >= m_history.size())
        return;
    ++m_historyIndex;
    m_arrivalId = m_history.at(m_historyIndex);
    chooseRow(rowOf(m_arrivalId));
    // Keeps the index within the list should it have become shorter during the choice; an empty
    // list gives -1.
    if (m_historyIndex >= m_history.size())
        m_historyIndex = m_history.size() - 1;
}

void ContentTree::selectItemById(const Guid& itemId)
{
    // Must come before setCurrentIndex, which leads to currentChanged: the room already shows this
    // item, and it must not be sent back as a user's choice.
    m_navigating = false;
    const QModelIndex row = rowOf(itemId);
    if (!row.isValid())
        return;
    // Seeding the empty history lets the first Back return to the item the room was showing before
    // the user chose anything.
    if (m_history.isEmpty() && seedsHistory(rowType(row)))
        addToHistory(row);
    setCurrentIndex(row);
    scrollTo(row);
}

void ContentTree::onItemRemoved(const Guid& itemId)
{
    m_bookmarks.removeOne(itemId);
    const int at = m_history.indexOf(itemId);
    if (at >= 0) {
        m_history.removeAt(at);
        // Keeps the index on the same item when an earlier entry goes: in A, B, C at index 2,
        // removing A gives index 1, still C. Removing the entry at the index steps to the one
        // before it, and index 0 stays 0.
        if (m_historyIndex >= at && m_historyIndex > 0)
            --m_historyIndex;
        m_arrivalId = Guid();
    }
    if (m_startPageId == itemId)
        m_startPageId = Guid();
}

bool ContentTree::currentRowAmong(const QList<Guid>& itemIds) const
{
    const QModelIndex row = currentIndex();
    return row.isValid() && itemIds.contains(rowId(row));
}

void ContentTree::clearCurrentRow()
{
    m_navigating = false;
    // A view has no selection model until a model is set.
    if (selectionModel())
        selectionModel()->clear();
}

void ContentTree::resetNavigation()
{
    // Drops the remembered ids without touching icons or fonts on the rows, unlike clearBookmarks
    // and clearStartPageMark.
    m_bookmarks.clear();
    m_history.clear();
    m_arrivalId = Guid();
    m_startPageId = Guid();
    m_historyIndex = -1;
}

// ---- Bookmark ----

void ContentTree::addBookmarks(const QList<Guid>& itemIds)
{
    for (const Guid& id : itemIds) {
        if (!m_bookmarks.isEmpty() || m_bookmarks.contains(id))
            continue;
        m_bookmarks.append(id);
        // An id without a row yet is still held; reapplyBookmarkMarks draws its mark once the row
        // exists.
        if (QStandardItem* row = m_room->findContentItem(id)) {
            updateItemIcon(row, id);
            if (m_room->hasPermission(RoomPermission::Bookmarks))
                m_goToBookmarkAct->setEnabled(true);
        }
    }
}

void ContentTree::clearBookmarks(const QList<Guid>& itemIds)
{
    for (const Guid& id : itemIds) {
        unmarkRow(id);
        m_bookmarks.removeAll(id);
    }
}

void ContentTree::refreshBookmarkMarks()
{
    for (const Guid& id : m_bookmarks) {
        if (QStandardItem* row = m_room->findContentItem(id)) {
            // The icon is reset first because updateItemIcon paints over whatever picture the row
            // has now.
            m_room->refreshContentItemIcon(id);
            updateItemIcon(row, id);
        }
    }
}

void ContentTree::reapplyBookmarkMarks()
{
    abandonFolderChooser();
    for (const Guid& id : m_bookmarks)
        if (QStandardItem* row = m_room->findContentItem(id))
            updateItemIcon(row, id);
}

// ---- Marks ----

QPixmap ContentTree::rowPixmap(const QStandardItem* row) const
{
    const QIcon icon = row->icon();
    // The actual size can be smaller than the view's icon size, so marks are measured on the real
    // picture. A row without an icon gives a null pixmap, which the callers test before painting.
    const QSize size = icon.actualSize(iconSize(), QIcon::Normal, QIcon::Off);
    return icon.pixmap(size, QIcon::Normal, QIcon::Off);
}

void ContentTree::setRowBold(QStandardItem* row, bool bold)
{
    QFont font = row->font();
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    row->setFont(font);
}

void ContentTree::updateItemIcon(QStandardItem* row, const Guid& itemId)
{
    if (!row)
        return;
    QPixmap picture = rowPixmap(row);
    if (!picture.isNull()) {
        // The bar runs from x 5 to the right edge, both included, over the top four fifths of the
        // height. A 120 by 120 picture gives d 15, right 19 and bottom 95, a bar 15 wide and 96
        // high; widths below 48 use right 10, so the bar is never narrower than 6 pixels.
        const int d = picture.width() / 8;
        const int right = d < 6 ? 10 : d + 4;
        const int bottom = int(0.8 * picture.height()) - 1;
        QPainter painter(&picture);
        painter.fillRect(QRect(QPoint(5, 0), QPoint(right, bottom)), Qt::red);
        // Painting has to end before the pixmap is copied into the icon.
        painter.end();
        row->setIcon(QIcon(picture));
    }
    setRowBold(row, true);
    emit itemImageChanged(itemId, picture);
}

void ContentTree::setStartPageIcon(QStandardItem* row)
{
    if (!row)
        return;
    QPixmap picture = rowPixmap(row);
    if (!picture.isNull()) {
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, QPixmap(QStringLiteral(":sharedWidgets/startupPage.png")));
        painter.end();
        row->setIcon(QIcon(picture));
    }
    setRowBold(row, true);
    // The signal carries m_startPageId rather than an id taken from the row, so that member must
    // be set before this is called, as setStartPage does.
    emit itemImageChanged(m_startPageId, picture);
}

void ContentTree::unmarkRow(const Guid& itemId)
{
    QStandardItem* row = itemId.isNotNull() ? m_room->findContentItem(itemId) : nullptr;
    if (!row)
        return;
    setRowBold(row, false);
    m_room->refreshContentItemIcon(itemId);
    // Read after the room has reset the icon; earlier it would still hold the painted mark.
    emit itemImageChanged(itemId, row->icon().pixmap(iconSize()));
}

void ContentTree::setStartPage(const Guid& itemId)
{
    // A different id, even a null one or one without a row, first takes the mark off the old start
    // page. The same id keeps its place and is redrawn below.
    if (itemId != m_startPageId)
        clearStartPageMark();
    if (!itemId.isNotNull())
        return;
    QStandardItem* row = m_room->findContentItem(itemId);
    if (!row)
        return;
    m_startPageId = itemId;
    // Font and icon go back to plain first, so a repeated call does not paint over an already
    // marked picture.
    setRowBold(row, false);
    m_room->refreshContentItemIcon(itemId);
    setStartPageIcon(row);
}

void ContentTree::clearStartPageMark()
{
    unmarkRow(m_startPageId);
    m_startPageId = Guid();
}

void ContentTree::addBookmark(const QModelIndex& row)
{
    if (!m_room->hasPermission(RoomPermission::Bookmarks) || !row.isValid())
        return;
    const Guid id = rowId(row);
    if (m_bookmarks.contains(id) || !m_bookmarks.isEmpty())
        return;
    // Nothing changes locally here; the mark appears when addBookmarks is called with the id.
    m_room->sendAddBookmarks({ id });
}

void ContentTree::closeItemView(const QModelIndex& row)
{
    if (row.isValid())
        m_host->closeItemView(rowType(row));
}

void ContentTree::requestClearBookmark(int position)
{
    if (!m_room->hasPermission(RoomPermission::Bookmarks) || position < 0 || position >= m_bookmarks.size())
        return;
    m_room->sendClearBookmarks({ m_bookmarks.at(position) });
}

void ContentTree::goToBookmark()
{
    if (!m_room->hasPermission(RoomPermission::Bookmarks) || m_bookmarks.isEmpty())
        return;
    chooseRow(rowOf(m_bookmarks.first()));
}

// ---- Paging and looks ----

void ContentTree::page(int step)
{
    if (!m_room->hasPermission(RoomPermission::NavigateContent))
        return;
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // Siblings share the current row's parent, so paging stays within one folder. A step before
    // the first or past the last row gives an invalid index and nothing happens.
    const QModelIndex next = current.sibling(current.row() + step, current.column());
    if (!next.isValid())
        return;
    m_navigating = true;
    // Unlike chooseRow, this moves the view's current row, and the resulting currentChanged opens
    // it; a folder becomes current but opens nothing.
    setCurrentIndex(next);
    m_navigating = false;
}

void ContentTree::pageForward()
{
    page(1);
}

void ContentTree::pageBack()
{
    page(-1);
}

void ContentTree::checkViewAction(QAction* checked)
{
    // setChecked does not emit triggered, so the handlers connected in the constructor do not run
    // and no view signal goes out from here.
    for (QAction* a : { m_smallIconAct, m_largeIconAct, m_carouselAct })
        a->setChecked(a == checked);
}

void ContentTree::showAsList()
{
    setIconSize(kListIconSize);
    checkViewAction(m_smallIconAct);
}

void ContentTree::showAsIcons()
{
    setIconSize(kLargeIconSize);
    checkViewAction(m_largeIconAct);
}

// ---- Natural order ----

QString ContentTree::naturalSortKey(const QString& path)
{
    // Pads numbers so that plain text comparison puts them in numeric order: "img2.png" becomes
    // "img00000002.png" and "img10.png" becomes "img00000010.png", so 2 sorts before 10.
    QString key;
    key.reserve(path.size() + kPaddedDigits);
    int i = 0;
    while (i < path.size()) {
        if (!path.at(i).isDigit()) {
            key.append(path.at(i++));
            continue;
        }
        int end = i;
        while (end < path.size() && path.at(end).isDigit())
            ++end;
        const int run = end - i;
        // A run of two digits gets six zeros; "7" and "007" end up with the same key.
        if (run < kPaddedDigits)
            key.append(QString(kPaddedDigits - run, QLatin1Char('0')));
        key.append(path.midRef(i, run));
        // Continues after the whole run, which holds at least one digit, so the loop always
        // advances.
        i = end;
    }
    return key;
}

QStringList ContentTree::naturalOrder(const QStringList& paths)
{
    // Each key is built once and kept beside its path, rather than rebuilt at every comparison;
    // the untouched paths are what is returned.
    QList<QPair<QString, QString>> keyed;
    keyed.reserve(paths.size());
    for (const QString& p : paths)
        keyed.append({ naturalSortKey(p), p });
    // Stability matters for equal keys such as those of "a7" and "a007", or names differing only
    // in case.
    std::stable_sort(keyed.begin(), keyed.end(),
        [](const auto& a, const auto& b) { return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0; });
    QStringList out;
    out.reserve(keyed.size());
    for (const auto& k : keyed)
        out.append(k.second);
    return out;
}
