// Creating content items from the tree: where a new item goes, folders through their dialog, notes,
// task lists, whiteboards and tables, the renumbering of a folder that follows each creation, and the
// deep copy of a copied item. Creation never waits for the room: the item enters the local tree and
// cache at once and the others see it when the room relays it.
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomSend.h"
#include "store/cache.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "store/tableRecord.h"
#include "ui/content/contentDialogs.h"
#include "ui/content/contentTree.h"
#include "ui/models/itemContent.h"
#include "ui/models/roomModel.h"
#include "ui/models/storageLimit.h"
#include "ui/models/vStandardItemModel.h"

#include <QDate>
#include <QLocale>
#include <QStandardItem>

namespace {

// Makes new items under a given parent and sort index, which insertPosition works out from the
// clicked row. The creators check the permission first, draw fresh IDs, note the parent through
// startFolderCheck and hand the record to the room; they return the new ID, or a null one when
// refused. The noted folder is what onCheckFolderIndexes later passes to renumberChildren, which
// brings stored sort indexes back in line with the row order and sends the changed records to the
// room.
constexpr uint16_t kCodeModifyItemList = 97;
constexpr int kTableColumns = 10;
constexpr int kTableRows = 40;
// The placeholder data of notes, task lists and whiteboards: their editors keep the content.
constexpr char kPlaceholderByte = 0x20;

bool isFolderType(int type)
{
    return type == ItemTypeFolder || type == ItemTypeHandoutsFolder;
}

Guid idOfRow(const QModelIndex& row)
{
    return guidFromString(row.data(kContentIdRole).toString());
}

} // namespace

QString ContentTree::datedName(const QString& word)
{
    // Nothing is put between the word and the date, so callers pass the trailing space themselves,
    // as in "Notes ". The month's short name follows the system locale, not the language tr()
    // uses.
    return word + QLocale::system().toString(QDate::currentDate(), QStringLiteral("MMM-dd-yyyy"));
}

// A null parent stands for the top level. With no row clicked the item goes to the end of the top
// level, and with a folder clicked to the end of that folder. Any other row gives up its own
// place: a click on row 3 inside a folder yields that folder and index 3, which the clicked row
// also has until the renumbering separates them.
void ContentTree::insertPosition(int clickedType, const QModelIndex& row, Guid& parent, quint16& sortIndex) const
{
    parent = Guid();
    if (!row.isValid()) {
        sortIndex = quint16(m_room->nextSortIndex(parent));
    } else if (isFolderType(clickedType)) {
        parent = idOfRow(row);
        sortIndex = quint16(m_room->nextSortIndex(parent));
    } else {
        sortIndex = quint16(row.row());
        if (row.parent().isValid())
            parent = idOfRow(row.parent());
    }
}

void ContentTree::startFolderCheck(const Guid& folder)
{
    // Source and target are the same here because a creation touches one folder; a dragged row can
    // set two different ones.
    m_folderCheckSource = folder;
    m_folderCheckTarget = folder;
    m_folderCheckTimer->start();
}

Guid ContentTree::addFolder(const Guid& parent, quint16 sortIndex, const QString& name)
{
    if (!mayModifyContent())
        return Guid();
    const Guid id = Guid::generate();
    startFolderCheck(parent);
    // A folder has no data block, hence the null data ID and the size of 0.
    DBItem item(id, m_room->roomId(), parent, Guid(), sortIndex, name, ItemTypeFolder, 0, 0);
    m_room->addItem(&item);
    qCInfo(logCategoryContent).noquote().nospace()
        << QStringLiteral("___uEvent72   ___ Folder(id=%1) created: %2 in room(id=%3)")
               .arg(id.toQString(), name, QString::number(m_room->roomId()));
    return id;
}

Guid ContentTree::createPlaceholderItem(const Guid& parent, quint16 sortIndex, int type, const QString& name)
{
    if (!mayModifyContent())
        return Guid();
    const Guid id = Guid::generate();
    const Guid dataId = Guid::generate();
    startFolderCheck(parent);
    // The cache keeps a reference of its own to the block.
    auto* data = new DBData(dataId, uint16_t(type), &kPlaceholderByte, 1);
    // The size recorded is the single placeholder byte. The drag code relies on this: notes count
    // as having data only when dataSize is above 1, so a fresh note is marked as empty.
    DBItem item(id, m_room->roomId(), parent, dataId, sortIndex, name, uint16_t(type), data->size, 0);
    m_room->addItemAndData(&item, data);
    // This gives up only the reference held since new; the block must not be touched through this
    // pointer afterwards.
    data->release();
    return id;
}

Guid ContentTree::createNotes(const Guid& parent, quint16 sortIndex)
{
    return createPlaceholderItem(parent, sortIndex, ItemTypeNotes, datedName(tr("Notes ")));
}

Guid ContentTree::createTaskList(const Guid& parent, quint16 sortIndex)
{
    return createPlaceholderItem(parent, sortIndex, ItemTypeTaskList, datedName(tr("Task List ")));
}

Guid ContentTree::createWhiteboard(const Guid& parent, quint16 sortIndex)
{
    return createPlaceholderItem(parent, sortIndex, ItemTypeWhiteboard, datedName(tr("Whiteboard ")));
}

Guid ContentTree::addWhiteboardAtRoot()
{
    const Guid id = createWhiteboard(Guid(), quint16(m_room->nextSortIndex(Guid())));
    // A refusal leaves the room's current item alone.
    if (id.isNotNull())
        m_room->setCurrentContent(id, 0, true);
    return id;
}

Guid ContentTree::createTableItem(const Guid& parent, quint16 sortIndex)
{
    if (!mayModifyContent())
        return Guid();
    const Guid id = Guid::generate();
    const Guid dataId = Guid::generate();
    startFolderCheck(parent);
    TableRecord table(id, dataId);
    // Headers and rows draw their IDs from the same nextId() sequence, so the order of the two
    // loops decides which IDs each gets. The header texts run from "1" to "10".
    for (int c = 1; c <= kTableColumns; ++c) {
        TableHeaderRecord* header = table.addHeader(table.nextId());
        header->m_text = QString::number(c);
    }
    for (int r = 0; r < kTableRows; ++r)
        table.addRow(table.nextId());
    ObjMsg record(OP_STORED_TABLE);
    table.write(record);
    // The record has to be finalized before its buffer and length are copied into the data block,
    // and the item's size is then taken from that block.
    record.finalize();
    auto* data = new DBData(dataId, ItemTypeTable, record.buffer(), record.end());
    DBItem item(id, m_room->roomId(), parent, dataId, sortIndex, datedName(tr("Table ")), ItemTypeTable, data->size, 0);
    m_room->addItemAndData(&item, data);
    data->release();
    return id;
}

// ---- The folder dialog ----

void ContentTree::openAddFolderDialog(const Guid& parent, quint16 sortIndex)
{
    m_folderDialog = new AddFolderDlg(this, parent, sortIndex, window());
    connect(m_folderDialog, &AddFolderDlg::done, this, &ContentTree::onAddFolderDlgClosed);
}

void ContentTree::onAddFolderDlgClosed()
{
    auto* closed = qobject_cast<AddFolderDlg*>(sender());
    // The dialog is still emitting its signal while this slot runs, so it is deleted later from
    // the event loop and not at once.
    if (closed)
        closed->deleteLater();
    // The pointer is cleared only if it still refers to the dialog that closed; one opened in the
    // meantime stays known.
    if (closed == m_folderDialog.data())
        m_folderDialog = nullptr;
}

AddFolderDlg* ContentTree::folderDialog() const
{
    return m_folderDialog;
}

// ---- Renumbering ----

void ContentTree::onCheckFolderIndexes()
{
    QStandardItem* folder = m_folderCheckTarget.isNotNull() ? m_room->findContentItem(m_folderCheckTarget) : nullptr;
    renumberChildren(folder);
}

void ContentTree::renumberChildren(QStandardItem* folder)
{
    QStandardItem* parentRow = folder ? folder : m_room->contentModel()->invisibleRootItem();
    // For the top level the ID stays null, and its text form is what the rows' parent role is
    // compared with and set to.
    const Guid folderId = folder ? guidFromString(folder->data(kContentIdRole).toString()) : Guid();
    const QString folderText = contentIdText(folderId);
    auto* msg = new ObjMsg(OP_CONTENT);
    msg->writeU16(kCodeModifyItemList);
    bool changed = false;
    for (int i = 0; i < parentRow->rowCount(); ++i) {
        QStandardItem* child = parentRow->child(i);
        if (!child)
            continue;
        // Rows already in place are left out of the message. If row 1 of 0, 1, 2, 3 has gone, the
        // rest hold 0, 2, 3: the first is skipped and the others become 1 and 2.
        if (child->data(kContentSortRole).toInt() == i && child->data(kContentParentRole).toString() == folderText)
            continue;
        changed = true;
        child->setData(i, kContentSortRole);
        child->setData(folderText, kContentParentRole);
        DBItem item;
        item.itemID = guidFromString(child->data(kContentIdRole).toString());
        if (!m_room->getItem(item))
            continue;
        m_room->cache()->moveItem(item.itemID, folderId, uint16_t(i));
        // The record read back by getItem still holds the old place, so folder, room and index are
        // overwritten before it is written to the message.
        item.parentID = folderId;
        item.roomID = m_room->roomId();
        item.sortIdx = uint16_t(i);
        item.write(*msg);
    }
    // A default record is written after the changed ones, so even a pass that changed nothing
    // sends a list with this one entry.
    DBItem().write(*msg);
    m_room->send(msg, SendFlag::Request, SendStream::None);
    if (changed)
        m_room->onContentReceived();
}

bool ContentTree::deepCopyInto(const Guid& folder, quint16 sortIndex, const ItemContent& content)
{
    // The limit is checked against the size of the whole content before anything is copied; a
    // refusal returns false and leaves the folder as it was.
    if (!checkStorageLimit(*m_room, window(), content.totalSize()))
        return false;
    m_room->deepCopyItem(content.item(), folder, sortIndex);
    return true;
}
