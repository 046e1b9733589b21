#include "ui/models/roomContent.h"

#include "base/log.h"
#include "base/objMsg.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/cache.h"
#include "store/dbItem.h"
#include "ui/models/roomModelNotify.h"

#include <QIcon>
#include <QPixmap>
#include <QStandardItem>
#include <cstring>

namespace {

constexpr uint16_t kCodeDelItemAndChildren = 87;
const char* const kOtherIcon = ":/sharedWidgets/contacts-help.png";

QByteArray keyOf(const Guid& id)
{
    return guidKey(id);
}

Guid guidOfKey(const QByteArray& key)
{
    Guid id;
    std::memcpy(id.bytes, key.constData(), sizeof id.bytes);
    return id;
}

Guid rowId(const QStandardItem* row)
{
    return guidFromString(row->data(kContentIdRole).toString());
}

// One icon per resource, loaded once.
QIcon iconFor(const QString& path)
{
    static QHash<QString, QIcon> icons;
    auto found = icons.constFind(path);
    if (found != icons.constEnd())
        return found.value();
    const QIcon icon(path);
    icons.insert(path, icon);
    return icon;
}

bool setDecodedIcon(QStandardItem* row, const uint8_t* bytes, int32_t size, bool scale)
{
    if (!bytes || size <= 0)
        return false;
    QPixmap picture;
    if (!picture.loadFromData(bytes, uint(size)))
        return false;
    if (scale)
        picture = picture.scaled(kThumbnailWidth, kThumbnailHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    row->setIcon(QIcon(picture));
    row->setData(true, kContentThumbnailRole);
    return true;
}

bool isLeftPanelType(int type)
{
    return type == 14 || type == 15 || type == 22 || type == 26;
}

} // namespace

QString contentIconPath(const QString& name, int type)
{
    if (name.isEmpty())
        return QString();
    switch (type) {
    case 0:
        return QStringLiteral(":sharedWidgets/mail.png");
    case 1:
    case 7:
    case 9:
    case 16:
    case 17:
    case 30:
        return QString();
    case 2:
        return QStringLiteral(":sharedWidgets/thumbnail.png");
    case 3:
        if (name.endsWith(QLatin1String("ppt")) || name.endsWith(QLatin1String("pptx")))
            return QStringLiteral(":sharedWidgets/ppt.png");
        if (name.endsWith(QLatin1String("doc")) || name.endsWith(QLatin1String("docx")))
            return QStringLiteral(":sharedWidgets/doc.png");
        if (name.endsWith(QLatin1String("xls")) || name.endsWith(QLatin1String("xlsx")))
            return QStringLiteral(":sharedWidgets/excel.png");
        if (name.endsWith(QLatin1String("pdf")))
            return QStringLiteral(":sharedWidgets/pdf.png");
        return QStringLiteral(":sharedWidgets/list.png");
    case 4:
        return QStringLiteral(":sharedWidgets/images/room/wb.png");
    case 5:
        return QStringLiteral(":sharedWidgets/folder.png");
    case 8:
        return QStringLiteral(":sharedWidgets/textleft.png");
    case 10:
        return QStringLiteral(":sharedWidgets/sharefolder.png");
    case 11:
    case 23:
    case 27:
        return QStringLiteral(":sharedWidgets/list.png");
    case 12:
        return QStringLiteral(":sharedWidgets/timerCenter.png");
    case 13:
        return QStringLiteral(":sharedWidgets/surveyCenter.png");
    case 14:
        return QStringLiteral(":sharedWidgets/timerLeft.png");
    case 15:
        return QStringLiteral(":sharedWidgets/surveyLeft.png");
    case 18:
    case 20:
    case 25:
        return QStringLiteral(":sharedWidgets/url.png");
    case 19:
    case 21:
        return QStringLiteral(":sharedWidgets/urlTour.png");
    case 22:
    case 26:
        return QStringLiteral(":sharedWidgets/profile.png");
    case 24:
    case 28:
        return QStringLiteral(":sharedWidgets/table.png");
    case 29:
        return QStringLiteral(":sharedWidgets/taskList.png");
    case 31:
        return QStringLiteral(":/sharedWidgets/hostedVideo.png");
    default:
        return QString::fromLatin1(kOtherIcon);
    }
}

RoomContent::RoomContent(RoomApi& room, RoomModelNotify& notify)
    : m_room(room)
    , m_notify(notify)
    , m_model(new VStandardItemModel(0, 1))
{
}

RoomContent::~RoomContent()
{
    clearPending(m_pending);
    delete m_model;
}

// ---- Building and placing rows ----

QStandardItem* RoomContent::createContentRow(const DBItem& item) const
{
    const QString icon = contentIconPath(item.name, item.type);
    if (icon.isEmpty())
        return nullptr;
    auto* row = new QStandardItem(iconFor(icon), item.name);
    row->setData(item.parentID.toQString(), kContentParentRole);
    row->setData(item.itemID.toQString(), kContentIdRole);
    row->setData(item.dataID.toQString(), kContentDataIdRole);
    row->setData(int(item.sortIdx), kContentSortRole);
    row->setData(int(item.type), kContentTypeRole);
    row->setData(qlonglong(RoomApi::contentSizeOf(item)), kContentSizeRole);
    return row;
}

void RoomContent::insertContentRow(const Guid& itemId, QStandardItem* row, const Guid& parentId, uint16_t sortIndex)
{
    QStandardItem* parent = m_model->invisibleRootItem();
    if (parentId.isNotNull()) {
        QStandardItem* found = findContentItem(parentId);
        if (found) {
            parent = found;
        } else {
            const QByteArray key = keyOf(itemId);
            if (!m_pending.contains(key)) {
                m_pending.insert(key, PendingContentInsert { row, parentId, sortIndex });
                return;
            }
        }
    }
    if (!m_room.hasPermission(kContentPanelPermission) && !insideHandoutsFolder(itemId)) {
        // Not shown: the row and what it holds go.
        delete row;
        return;
    }
    const int children = parent->rowCount();
    int at = children;
    // Siblings are kept in order, so a row that sorts last (the usual case) goes straight to the end.
    if (children > 0 && uint16_t(parent->child(children - 1)->data(kContentSortRole).toUInt()) > sortIndex) {
        for (int i = 0; i < children; ++i) {
            if (uint16_t(parent->child(i)->data(kContentSortRole).toUInt()) > sortIndex) {
                at = i;
                break;
            }
        }
    }
    parent->insertRow(at, row);
    indexSubtree(row);
}

bool RoomContent::insideHandoutsFolder(const Guid& itemId) const
{
    Cache* cache = m_room.cache();
    if (!cache)
        return false;
    QSet<QByteArray> seen; // a cached chain that loops back ends the walk
    Guid id = itemId;
    for (;;) {
        DBItem item;
        item.itemID = id;
        if (!cache->getItem(&item))
            return false;
        if (!item.parentID.isNotNull())
            return item.type == kContentTypeHandouts;
        if (seen.contains(keyOf(id)))
            return false;
        seen.insert(keyOf(id));
        id = item.parentID;
    }
}

uint16_t RoomContent::topLevelSortIndex() const
{
    return uint16_t(m_model->rowCount() + 1);
}

// ---- The callbacks ----

void RoomContent::onAddContentItem(const DBItem& item)
{
    // Each id at most once, in the model or waiting for its parent.
    if (hasContentItem(item.itemID) || m_pending.contains(keyOf(item.itemID)))
        return;
    QStandardItem* row = createContentRow(item);
    if (!row)
        return;
    insertContentRow(item.itemID, row, item.parentID, item.sortIdx);
    if (item.type == kContentTypeImage || item.type == kContentTypeWhiteboard)
        m_thumbnails.append(ThumbnailRequest { item.itemID, uint32_t(item.dataSize), int(item.type) });
    if (!m_snapshotPending || item.type == kContentTypeFolder)
        return;
    m_snapshotPending = false;
    UserPrefs prefs;
    prefs.load();
    const bool snap = prefs.showSnapsAutomatically && item.type == kContentTypeWhiteboard
        && item.name.startsWith(QLatin1String("snap"), Qt::CaseInsensitive);
    if (snap || prefs.displayRecentlyAddedContentItem) {
        VLOG << "RoomModel::onAddContentItem: setCurrentContentItem - id[" << item.itemID.toQString() << "]";
        m_notify.delaySetItem(item.itemID);
    }
}

void RoomContent::onContentTreeChanged()
{
    ++m_passDepth;
    QHash<QByteArray, PendingContentInsert> working;
    working.swap(m_pending);
    const int taken = working.size();
    QSet<QByteArray> visited;
    auto* const outerWorking = m_working;
    auto* const outerVisited = m_visited;
    m_working = &working;
    m_visited = &visited;
    const QList<QByteArray> keys = working.keys();
    for (const QByteArray& key : keys) {
        if (!working.value(key).row)
            continue;
        if (!resolvePendingInsert(key)) {
            PendingContentInsert& entry = working[key];
            delete entry.row;
            entry = PendingContentInsert();
        }
    }
    m_working = outerWorking;
    m_visited = outerVisited;
    clearPending(working);

    const qulonglong roomId = m_room.roomId();
    if (!m_pending.isEmpty() && m_pending.size() == taken) {
        qCCritical(logCategoryContent).noquote().nospace() << "Failed to resolve pending inserts into the content tree "
                                                           << "model for room(id=" << roomId << ").  Giving up.";
        clearPending(m_pending);
    }
    if (m_passDepth > kMaxResolutionDepth) {
        qCCritical(logCategoryContent).noquote().nospace()
            << "More than 200 levels deep in recursion trying to resolve "
            << "pending inserts into the content tree model for room(id=" << roomId << ").  Giving up.";
        clearPending(m_pending);
    }
    if (!m_pending.isEmpty())
        onContentTreeChanged();
    --m_passDepth;
    if (m_passDepth == 0 && m_timeTree) {
        m_timeTree = false;
        vlogPrintf("Content Tree UI Load Time %d", int(currentTimeMillis() - int64_t(m_treeArrivalUs / 1000)));
    }
    if (m_room.startupContentId().isNotNull())
        m_room.onSetStartupContentId(m_room.startupContentId());
    if (m_passDepth == 0)
        m_notify.requestThumbnails();
}

bool RoomContent::resolvePendingInsert(const QByteArray& key)
{
    PendingContentInsert* record = &(*m_working)[key];
    const Guid itemId = guidOfKey(key);
    const QByteArray parentKey = keyOf(record->parentId);
    const auto parent = m_working->constFind(parentKey);
    if (record->parentId.isNotNull() && parent != m_working->constEnd() && parent.value().row) {
        if (m_visited->contains(parentKey)) {
            qCCritical(logCategoryContent).noquote().nospace()
                << QStringLiteral("Unable to resolve parent for item(id=%1, name=%2, parentId=%3) in room(id=%4).")
                       .arg(itemId.toQString(), record->row->text(), record->parentId.toQString())
                       .arg(m_room.roomId());
            QStandardItem* row = record->row;
            const uint16_t sortIndex = topLevelSortIndex();
            // Done: the entry is emptied as its row is placed, so no caller places it again.
            *record = PendingContentInsert();
            insertContentRow(itemId, row, Guid(), sortIndex);
            return true;
        }
        m_visited->insert(parentKey);
        if (!resolvePendingInsert(parentKey))
            return false;
        record = &(*m_working)[key];
        // The parent's chain led back here and placed this row already.
        if (!record->row)
            return true;
    }
    if (record->parentId.isNotNull() && !findContentItem(record->parentId)) {
        if (m_room.hasPermission(kContentPanelPermission)) {
            qCCritical(logCategoryContent).noquote().nospace()
                << QStringLiteral("Parent content item(id=%1) is missing.  Placing child content item (name=\"%2\", "
                                  "id=%3) at bottom of content tree for room(id=%4).")
                       .arg(record->parentId.toQString(), record->row->text(), itemId.toQString())
                       .arg(m_room.roomId());
        }
        record->parentId = Guid();
        record->sortIndex = topLevelSortIndex();
    }
    const PendingContentInsert placed = *record;
    *record = PendingContentInsert();
    insertContentRow(itemId, placed.row, placed.parentId, placed.sortIndex);
    return true;
}

void RoomContent::onItemModified(const DBItem& item, bool refresh)
{
    QStandardItem* row = findContentItem(item.itemID);
    if (!row) {
        m_notify.reloadContentTree();
        return;
    }
    row->setText(item.name);
    row->setData(int(item.sortIdx), kContentSortRole);
    row->setData(item.parentID.toQString(), kContentParentRole);
    row->setData(item.dataID.toQString(), kContentDataIdRole);
    row->setData(int(item.type), kContentTypeRole);
    row->setData(qlonglong(RoomApi::contentSizeOf(item)), kContentSizeRole);
    if (item.type == kContentTypeFolder || item.type == kContentTypeHandouts || item.type == 8)
        row->setIcon(iconFor(contentIconPath(item.name, item.type)));
    QStandardItem* from = row->parent() ? row->parent() : m_model->invisibleRootItem();
    unindexSubtree(row);
    QList<QStandardItem*> taken = from->takeRow(row->row());
    for (int i = 1; i < taken.size(); ++i)
        delete taken.at(i);
    insertContentRow(item.itemID, row, item.parentID, item.sortIdx);
    if (refresh)
        onContentTreeChanged();
}

void RoomContent::onItemRemoved(const Guid& itemId)
{
    QStandardItem* row = findContentItem(itemId);
    if (!row)
        return;
    forgetDescendants(row);
    unindexSubtree(row);
    QStandardItem* parent = row->parent() ? row->parent() : m_model->invisibleRootItem();
    parent->removeRow(row->row());
}

void RoomContent::forgetDescendants(QStandardItem* row)
{
    for (int i = 0; i < row->rowCount(); ++i) {
        QStandardItem* child = row->child(i);
        if (!child)
            continue;
        forgetDescendants(child);
        m_room.forgetItem(rowId(child));
    }
}

void RoomContent::onContentTreeReset(bool treeFollows)
{
    clearModel();
    m_notify.refreshContentTreeItems();
    if (!treeFollows)
        m_notify.refreshContentTree();
}

void RoomContent::setTreeArrival(uint64_t arrivalUs)
{
    m_treeArrivalUs = arrivalUs;
    m_timeTree = true;
}

void RoomContent::reloadContentTree()
{
    clearModel();
    clearPending(m_pending);
    QList<DBItem*> items;
    m_room.requestRoomTree(items);
    for (const DBItem* item : items)
        onAddContentItem(*item);
    onContentTreeChanged();
}

void RoomContent::clearModel()
{
    m_index.clear();
    m_model->removeRows(0, m_model->rowCount());
}

void RoomContent::clearPending(QHash<QByteArray, PendingContentInsert>& table)
{
    for (const PendingContentInsert& entry : qAsConst(table))
        delete entry.row;
    table.clear();
}

// ---- The index ----

void RoomContent::indexSubtree(QStandardItem* row)
{
    const QString id = row->data(kContentIdRole).toString();
    if (!m_index.contains(id))
        m_index.insert(id, row);
    for (int i = 0; i < row->rowCount(); ++i)
        if (QStandardItem* child = row->child(i))
            indexSubtree(child);
}

void RoomContent::unindexSubtree(QStandardItem* row)
{
    const QString id = row->data(kContentIdRole).toString();
    const auto found = m_index.find(id);
    if (found != m_index.end() && found.value() == row)
        m_index.erase(found);
    for (int i = 0; i < row->rowCount(); ++i)
        if (QStandardItem* child = row->child(i))
            unindexSubtree(child);
}

QStandardItem* RoomContent::findContentItem(const Guid& itemId) const
{
    return m_index.value(itemId.toQString(), nullptr);
}

QStandardItem* RoomContent::findContentItemByDataId(const Guid& dataId) const
{
    // Data ids may repeat: the first row in tree order wins.
    const QModelIndexList found = m_model->match(m_model->index(0, 0), kContentDataIdRole, dataId.toQString(), 1,
        Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive | Qt::MatchWrap);
    return found.isEmpty() ? nullptr : m_model->itemFromIndex(found.first());
}

void RoomContent::collectChildContentIds(const QStandardItem* row, QList<Guid>& ids, bool recursive) const
{
    if (!row)
        return;
    for (int i = 0; i < row->rowCount(); ++i) {
        const QStandardItem* child = row->child(i);
        if (!child)
            continue;
        ids.append(rowId(child));
        if (recursive)
            collectChildContentIds(child, ids, true);
    }
}

// ---- Icons and thumbnails ----

void RoomContent::onItemReady(const Guid& itemId, const QList<DBSubItem*>& subItems)
{
    const DBSubItem* thumbnail = nullptr;
    for (const DBSubItem* sub : subItems) {
        if (sub && sub->type == kContentTypeImage) {
            thumbnail = sub;
            break;
        }
    }
    if (!thumbnail)
        return;
    QStandardItem* row = findContentItem(itemId);
    if (row && !row->data(kContentThumbnailRole).toBool())
        setDecodedIcon(row, thumbnail->blob, thumbnail->size, false);
}

void RoomContent::onDataDownloaded(const DBData* data)
{
    if (!data || data->type != kContentTypeImage)
        return;
    QStandardItem* row = findContentItemByDataId(data->dataID);
    if (row && !row->data(kContentThumbnailRole).toBool())
        setDecodedIcon(row, data->blob, data->size, true);
}

void RoomContent::refreshContentItemIcon(const Guid& itemId)
{
    QStandardItem* row = findContentItem(itemId);
    if (!row)
        return;
    const int type = row->data(kContentTypeRole).toInt();
    const QString icon = contentIconPath(row->text(), type);
    if (!icon.isEmpty())
        row->setIcon(iconFor(icon));
    if (type != kContentTypeImage && type != kContentTypeWhiteboard)
        return;
    const DBSubItem* thumbnail = m_room.getThumbnail(itemId);
    if (thumbnail && thumbnail->type == kContentTypeImage)
        setDecodedIcon(row, thumbnail->blob, thumbnail->size, false);
}

// ---- Deleting ----

void RoomContent::deleteContentItem(const Guid& itemId, int type, bool deleteRecording)
{
    bool current = itemId == m_room.currentItemId();
    if (QStandardItem* row = findContentItem(itemId)) {
        auto* msg = new ObjMsg(OP_CONTENT);
        msg->writeU16(kCodeDelItemAndChildren);
        msg->writeGuid(itemId);
        msg->writeU32(1);
        msg->writeString(QStringLiteral("RetainRecordings"));
        msg->writeString(deleteRecording ? QStringLiteral("false") : QStringLiteral("true"));
        m_room.send(msg, 1, 0);
        QList<Guid> descendants;
        collectDescendantContentIds(row, descendants);
        for (const Guid& id : qAsConst(descendants)) {
            m_notify.onContentItemRemoved(id);
            if (id == m_room.currentItemId())
                current = true;
            notifyDeleted(id);
        }
    }
    if (current)
        m_room.setCurrentContent(isLeftPanelType(type) ? m_notify.currentStageContentId() : Guid(), 0, true);
}

void RoomContent::notifyDeleted(const Guid& id)
{
    const auto matches = [&id](const Guid& view) { return view.isNotNull() && view == id; };
    if (matches(businessCardView))
        m_notify.onProfileItemDeleted(businessCardView);
    else if (matches(leftSurveyView))
        m_notify.onSurveyItemDeleted(leftSurveyView);
    else if (matches(leftTimerView))
        m_notify.onTimerItemDeleted(leftTimerView);
    else if (matches(centreSurveyView))
        m_notify.onSurveyItemDeleted(centreSurveyView);
    else if (matches(centreTimerView))
        m_notify.onTimerItemDeleted(centreTimerView);
}
