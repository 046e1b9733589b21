// Dragging rows of the content tree: a drag carries the item's record, starts only past a small
// threshold, and moves the row inside this tree (the room hears of the move from the renumbering that
// follows); foreign targets that take files get the item exported into the room's temporary folder.
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "ui/content/contentTree.h"
#include "ui/content/myMimeData.h"
#include "ui/foundation/coverFlow.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/itemContent.h"
#include "ui/models/roomContent.h"
#include "ui/models/roomModel.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QUrl>

namespace {

constexpr int kDragThreshold = 5;
constexpr const char* kItemModelRows = "application/x-qabstractitemmodeldatalist";
constexpr const char* kHasDataFormat = "Application/Palvek-ItemHasData";
// Targets that take files ask for data only when a file URL is offered; the real one is made on request.
constexpr const char* kPlaceholderUrl = "file:///path";
constexpr QSize kDragPicture { 150, 150 };

bool isFolderType(int type)
{
    return type == ItemTypeFolder || type == ItemTypeHandoutsFolder;
}

Guid idOfRow(const QStandardItem* row)
{
    return row ? guidFromString(row->data(kContentIdRole).toString()) : Guid();
}

} // namespace

void ContentTree::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QTreeView::mouseMoveEvent(event);
        return;
    }
    // Without the link the press was dropped, so no press position belongs to this move.
    if (m_dragging || (event->buttons() & Qt::RightButton) || !m_room->isConnected())
        return;
    const QPoint moved = event->pos() - m_pressPosition;
    if (std::abs(moved.x()) < kDragThreshold && std::abs(moved.y()) < kDragThreshold)
        return;
    m_dragging = true;
    m_dragSource = QPersistentModelIndex(indexAt(m_pressPosition));
    if (!m_dragSource.isValid())
        return;
    DBItem item;
    item.itemID = guidFromString(m_dragSource.data(kContentIdRole).toString());
    if (!m_room->getItem(item))
        return;
    auto* content = new ItemContent;
    const bool request = m_room->hasPermission(RoomPermission::ContentPanel) || item.type == ItemTypeHandoutsFolder;
    const int missing = content->load(*m_room, item, request);
    char hasData = 0;
    if (item.type == ItemTypeNotes) {
        hasData = item.dataSize > 1 ? '1' : '0';
    } else if (item.type == ItemTypeWhiteboard) {
        QList<DBSubItem*> subItems;
        hasData = m_room->getSubItems(item.itemID, subItems) && !subItems.isEmpty() ? '1' : '0';
    }
    if (missing >= 1) {
        content->release();
        new VDialog(nullptr, nullptr, gFullProductName,
            tr("Try your drag and drop again.  Palvek was busy gathering your file(s)."), this, true);
        return;
    }
    auto* mime = new MyMimeData(tempFolder());
    // The room window is the room itself; the tree's top level stands in when the room is no widget.
    QWidget* roomWindow = dynamic_cast<QWidget*>(m_room);
    mime->setContent(roomWindow ? roomWindow : window(), content, item.type);
    content->release();
    ObjMsg record(OP_CONTENT);
    item.write(record);
    record.finalize();
    mime->setData(QString::fromLatin1(kContentDragFormat),
        QByteArray(reinterpret_cast<const char*>(record.buffer()), int(record.end())));
    if (hasData)
        mime->setData(QString::fromLatin1(kHasDataFormat), QByteArray(1, hasData));
    mime->setUrls({ QUrl(QString::fromLatin1(kPlaceholderUrl)) });
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    if (const QStandardItem* row = m_room->contentModel()->itemFromIndex(m_dragSource))
        drag->setPixmap(row->icon().pixmap(kDragPicture, QIcon::Normal, QIcon::Off));
    drag->exec(Qt::CopyAction);
}

void ContentTree::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mime = event->mimeData();
    const QString format = QString::fromLatin1(kContentDragFormat);
    if (mime->hasFormat(QLatin1String(kItemModelRows))) {
        event->acceptProposedAction();
        return;
    }
    if (!mime->hasUrls() && !mime->hasFormat(format)) {
        event->ignore();
        return;
    }
    if (event->source() != this && mime->hasFormat(format)) {
        // A record that does not read keeps the record's default type, and is refused with it.
        DBItem item;
        QObjMsg msg(mime->data(format));
        if (msg.isValid() && msg.opcode() == OP_CONTENT)
            item.read(msg);
        if (item.type == ItemTypeNoContentKind) {
            event->ignore();
            return;
        }
    }
    event->acceptProposedAction();
}

void ContentTree::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeView::dragMoveEvent(event);
    const QMimeData* mime = event->mimeData();
    if (mime->hasUrls() || mime->hasFormat(QLatin1String(kContentDragFormat)))
        event->acceptProposedAction();
}

void ContentTree::moveDraggedRow(const QModelIndex& source, const QModelIndex& drop, bool topEdge)
{
    if (!source.isValid())
        return;
    QStandardItemModel* model = m_room->contentModel();
    QStandardItem* dragged = model->itemFromIndex(source);
    if (!dragged)
        return;
    QStandardItem* root = model->invisibleRootItem();
    QStandardItem* oldParent = dragged->parent() ? dragged->parent() : root;
    QStandardItem* dropRow = drop.isValid() ? model->itemFromIndex(drop) : nullptr;
    // A row dropped on itself stays where it is.
    if (dropRow == dragged)
        return;
    QStandardItem* newParent = root;
    int position = 0;
    bool intoFolder = false;
    if (!dropRow) {
        intoFolder = true;
    } else if (isFolderType(int(RoomModel::contentItemType(dropRow)))) {
        newParent = dropRow;
        intoFolder = true;
    } else {
        newParent = dropRow->parent() ? dropRow->parent() : root;
        position = dropRow->row();
    }
    if (topEdge)
        newParent = root;
    if (intoFolder) {
        position = newParent->rowCount();
        if (dropRow && topEdge)
            position = 0;
        else if (oldParent == newParent && position > 0)
            --position;
    }
    // A folder never goes into itself or below itself.
    if (isFolderType(int(RoomModel::contentItemType(dragged))) && dropRow
        && m_room->contentTreeContains(dragged, dropRow))
        return;
    m_folderCheckSource = oldParent == root ? Guid() : idOfRow(oldParent);
    m_folderCheckTarget = newParent == root ? Guid() : idOfRow(newParent);
    const Guid movedId = idOfRow(dragged);
    const QList<QStandardItem*> taken = oldParent->takeRow(dragged->row());
    newParent->insertRow(std::min(position, newParent->rowCount()), taken);
    selectItemById(movedId);
    if (!m_moveCheckTimer) {
        m_moveCheckTimer = new QTimer(this);
        m_moveCheckTimer->setSingleShot(true);
        m_moveCheckTimer->setInterval(kMoveCheckMs);
        connect(m_moveCheckTimer, &QTimer::timeout, this, &ContentTree::onCheckFolderIndexes);
    }
    m_moveCheckTimer->start();
}
