/*
 * Keeps a room's content items as a tree of rows, with an index from item id to row beside it so
 * that a lookup need not walk the tree. Items arrive one at a time and in any order:
 * onAddContentItem builds a row and insertContentRow places it, or lets it wait in the pending
 * table while its parent is absent. onContentTreeChanged must follow a batch, as it places the
 * waiting rows, parents first. A modified row is taken out and placed again by the same path, and
 * rows leave the index before they are moved or deleted, so that it holds no pointer to a dead
 * row. Pictures come later and replace the icon chosen by type.
 */
#include "ui/models/roomContent.h"

#include "base/log.h"
#include "base/objMsg.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/cache.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "ui/foundation/receivedPictures.h"
#include "ui/models/roomModelNotify.h"

#include <QIcon>
#include <QPixmap>
#include <QStandardItem>
#include <cstring>

namespace {

constexpr uint16_t kCodeDelItemAndChildren = 87;
const char* const kOtherIcon = ":/sharedWidgets/contacts-help.png";

// A content row keeps its ids, sort index, type and size, its text and its icon as members and answers
// their roles from them: a tree of thousands of rows is built without a list of role values per row (Qt's
// list of a text and an icon costs more than the whole row's fields).
class ContentRow : public QStandardItem {
public:
    // asContentRow and onItemModified cast on the strength of this value alone, so no other item
    // class put in the model may return it.
    static constexpr int kType = QStandardItem::UserType + 16;

    ContentRow(const QIcon& rowIcon, const DBItem& item)
        : id(item.itemID)
        , m_text(item.name)
        , m_icon(rowIcon)
    {
        setFields(item);
    }

    int type() const override { return kType; }

    // Leaves out the id, which stays that of the constructor, and the name, which onItemModified
    // sets through setText.
    void setFields(const DBItem& item)
    {
        parentId = item.parentID;
        dataId = item.dataID;
        sortIndex = item.sortIdx;
        contentType = item.type;
        size = RoomApi::contentSizeOf(item);
    }

    // Answers from the members; roles without a member, such as the thumbnail flag, fall through
    // to the base item's own storage.
    QVariant data(int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return m_text;
        case Qt::DecorationRole:
            // A decoration other than an icon is kept by the item itself.
            return m_icon.isNull() ? QStandardItem::data(role) : QVariant(m_icon);
        case kContentIdRole:
            return contentIdText(id);
        case kContentDataIdRole:
            return contentIdText(dataId);
        case kContentParentRole:
            return contentIdText(parentId);
        case kContentSortRole:
            return int(sortIndex);
        case kContentTypeRole:
            return int(contentType);
        case kContentSizeRole:
            return qlonglong(size);
        default:
            return QStandardItem::data(role);
        }
    }

    // Mirror of data(): each role answered from a member must also be written to that member here,
    // or a written value would never be read back.
    void setData(const QVariant& value, int role) override
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            const QString text = value.toString();
            // An unchanged text sends no signal, so the views are not made to repaint for nothing.
            if (text == m_text)
                return;
            m_text = text;
            break;
        }
        case Qt::DecorationRole:
            if (value.userType() == QMetaType::QIcon) {
                m_icon = value.value<QIcon>();
                // Dropping the item's own decoration tells the views already.
                if (QStandardItem::data(role).isValid()) {
                    QStandardItem::setData(QVariant(), role);
                    return;
                }
            } else {
                // The member icon must be emptied, because data() prefers it to the decoration
                // kept by the base. The base sends its own change signal, hence the return before
                // the one below.
                m_icon = QIcon();
                QStandardItem::setData(value, role);
                return;
            }
            break;
        case kContentIdRole:
            id = guidFromString(value.toString());
            break;
        case kContentDataIdRole:
            dataId = guidFromString(value.toString());
            break;
        case kContentParentRole:
            parentId = guidFromString(value.toString());
            break;
        case kContentSortRole:
            sortIndex = uint16_t(value.toUInt());
            break;
        case kContentTypeRole:
            contentType = uint16_t(value.toUInt());
            break;
        case kContentSizeRole:
            size = value.toLongLong();
            break;
        default:
            QStandardItem::setData(value, role);
            return;
        }
        emitDataChanged();
    }

    // A modification: the fields change and the views hear of it once.
    void changeFields(const DBItem& item)
    {
        setFields(item);
        emitDataChanged();
    }

    // Copies the fields, text and icon. Qt's copy constructor leaves children out, so a clone is a
    // single row.
    QStandardItem* clone() const override { return new ContentRow(*this); }

    Guid id;
    Guid parentId;
    Guid dataId;
    uint16_t sortIndex = 0;
    uint16_t contentType = 0;
    int64_t size = 0;

private:
    ContentRow(const ContentRow& other) = default;

    QString m_text;
    QIcon m_icon;
};

// The row must not be null. A null result means an item of another class, whose values have to be
// read through its roles.
const ContentRow* asContentRow(const QStandardItem* row)
{
    return row->type() == ContentRow::kType ? static_cast<const ContentRow*>(row) : nullptr;
}

// Reading the member avoids writing the id as text and parsing it back, which matters when whole
// subtrees are indexed.
Guid rowId(const QStandardItem* row)
{
    if (const ContentRow* content = asContentRow(row))
        return content->id;
    return guidFromString(row->data(kContentIdRole).toString());
}

uint16_t rowSortIndex(const QStandardItem* row)
{
    if (const ContentRow* content = asContentRow(row))
        return content->sortIndex;
    return uint16_t(row->data(kContentSortRole).toUInt());
}

Guid rowDataId(const QStandardItem* row)
{
    if (const ContentRow* content = asContentRow(row))
        return content->dataId;
    return guidFromString(row->data(kContentDataIdRole).toString());
}

// The first row below the parent, depth first, whose data id is the one asked for.
QStandardItem* findByDataId(const QStandardItem* parent, const Guid& dataId)
{
    for (int i = 0; i < parent->rowCount(); ++i) {
        QStandardItem* child = parent->child(i);
        if (!child)
            continue;
        // The child is tested before what lies below it, which makes the result the first in tree
        // order.
        if (rowDataId(child) == dataId)
            return child;
        if (QStandardItem* below = findByDataId(child, dataId))
            return below;
    }
    return nullptr;
}

// One icon per resource, loaded once.
QIcon iconFor(const QString& path)
{
    // Lives as long as the program. QIcon copies share their data, so thousands of rows with the
    // same path cost one loaded icon.
    static QHash<QString, QIcon> icons;
    auto found = icons.constFind(path);
    if (found != icons.constEnd())
        return found.value();
    const QIcon icon(path);
    icons.insert(path, icon);
    return icon;
}

// Returns false and leaves the row untouched when there are no bytes or they do not decode, so the
// icon of the type stays visible.
bool setDecodedIcon(QStandardItem* row, const uint8_t* bytes, int32_t size, bool scale)
{
    if (!bytes || size <= 0)
        return false;
    // fromRawData wraps the bytes without copying them, so they must stay alive while the picture
    // is decoded.
    QPixmap picture = decodedPicture(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), size));
    if (picture.isNull())
        return false;
    if (scale)
        picture = picture.scaled(kThumbnailWidth, kThumbnailHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    row->setIcon(QIcon(picture));
    // Marks the icon as a real picture; onItemReady and onDataDownloaded look at this flag and
    // leave such a row alone.
    row->setData(true, kContentThumbnailRole);
    return true;
}

} // namespace

// The types for which deleteContentItem goes back to the content on the stage instead of to no
// content.
bool isSideContentType(int type)
{
    return type == ItemTypeLeftTimer || type == ItemTypeLeftSurvey || type == ItemTypeBusinessCard
        || type == ItemTypeImportedBusinessCard;
}

QString contentIdText(const Guid& id)
{
    static const char kDigits[] = "0123456789abcdef";
    // 38 characters: 32 hex digits, 4 hyphens and 2 braces. The string starts uninitialized, so
    // the loop has to fill every position.
    QString text(38, Qt::Uninitialized);
    QChar* out = text.data();
    int at = 0;
    out[at++] = QLatin1Char('{');
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out[at++] = QLatin1Char('-');
        // High half first: a byte 0x3F gives "3" and then "f". Bytes are written in stored order,
        // with hyphens before bytes 4, 6, 8 and 10, which gives groups of 8, 4, 4, 4 and 12
        // digits.
        out[at++] = QLatin1Char(kDigits[id.bytes[i] >> 4]);
        out[at++] = QLatin1Char(kDigits[id.bytes[i] & 0x0F]);
    }
    out[at] = QLatin1Char('}');
    return text;
}

// Mixes both halves of the id, so ids that differ in only one half still tend to spread. The
// result depends on the machine's byte order and is meant for tables in memory, not for storing.
size_t ContentIdHash::operator()(const Guid& id) const
{
    uint64_t a = 0;
    uint64_t b = 0;
    // Copied with memcpy because the id's bytes need not be aligned for a 64-bit read.
    std::memcpy(&a, id.bytes, 8);
    std::memcpy(&b, id.bytes + 8, 8);
    return size_t((a * 0x9E3779B97F4A7C15ULL) ^ (b + 0x632BE59BD9B4E019ULL + (a >> 29)));
}

namespace {

// The icon of a type; a document's also depends on its name.
QString typeIconPath(const QString& name, int type)
{
    switch (type) {
    case ItemTypeVideoMessage:
        return QStringLiteral(":sharedWidgets/mail.png");
    case ItemTypeRecordOne:
    case ItemTypeAnnotationRecord:
    case ItemTypeRecordNine:
    case ItemTypeBoardRecord:
    case ItemTypeProcessingStatusRecord:
    case ItemTypeTaskStepRecord:
        // The empty path is a signal: createContentRow makes no row for these types, so they do
        // not appear in the tree.
        return QString();
    case ItemTypeImage:
        return QStringLiteral(":sharedWidgets/thumbnail.png");
    case ItemTypeUploadedFile:
        // The document kind is judged by the end of the name alone; a name that matches none of
        // these tests gets the list icon.
        if (name.endsWith(QLatin1String("ppt")) || name.endsWith(QLatin1String("pptx")))
            return QStringLiteral(":sharedWidgets/ppt.png");
        if (name.endsWith(QLatin1String("doc")) || name.endsWith(QLatin1String("docx")))
            return QStringLiteral(":sharedWidgets/doc.png");
        if (name.endsWith(QLatin1String("xls")) || name.endsWith(QLatin1String("xlsx")))
            return QStringLiteral(":sharedWidgets/excel.png");
        if (name.endsWith(QLatin1String("pdf")))
            return QStringLiteral(":sharedWidgets/pdf.png");
        return QStringLiteral(":sharedWidgets/list.png");
    case ItemTypeWhiteboard:
        return QStringLiteral(":sharedWidgets/images/room/wb.png");
    case ItemTypeFolder:
        return QStringLiteral(":sharedWidgets/folder.png");
    case ItemTypeNotes:
        return QStringLiteral(":sharedWidgets/textleft.png");
    case ItemTypeHandoutsFolder:
        return QStringLiteral(":sharedWidgets/sharefolder.png");
    case ItemTypeTextDocument:
    case ItemTypeListedDocument:
    case ItemTypeImportedList:
        return QStringLiteral(":sharedWidgets/list.png");
    case ItemTypeCentreTimer:
        return QStringLiteral(":sharedWidgets/timerCenter.png");
    case ItemTypeCentreSurvey:
        return QStringLiteral(":sharedWidgets/surveyCenter.png");
    case ItemTypeLeftTimer:
        return QStringLiteral(":sharedWidgets/timerLeft.png");
    case ItemTypeLeftSurvey:
        return QStringLiteral(":sharedWidgets/surveyLeft.png");
    case ItemTypeWebLink:
    case ItemTypeWebLinkFromFile:
    case ItemTypeImportedWebLink:
        return QStringLiteral(":sharedWidgets/url.png");
    case ItemTypeWebTour:
    case ItemTypeWebTourFromFile:
        return QStringLiteral(":sharedWidgets/urlTour.png");
    case ItemTypeBusinessCard:
    case ItemTypeImportedBusinessCard:
        return QStringLiteral(":sharedWidgets/profile.png");
    case ItemTypeTable:
    case ItemTypeImportedTable:
        return QStringLiteral(":sharedWidgets/table.png");
    case ItemTypeTaskList:
        return QStringLiteral(":sharedWidgets/taskList.png");
    case ItemTypeHostedVideo:
        return QStringLiteral(":/sharedWidgets/hostedVideo.png");
    default:
        // A type not named above still gets an icon, and with it a row.
        return QString::fromLatin1(kOtherIcon);
    }
}

} // namespace

QString contentIconPath(const QString& name, int type)
{
    // An item without a name has no icon path, so createContentRow makes no row for it.
    return name.isEmpty() ? QString() : typeIconPath(name, type);
}

RoomContent::RoomContent(RoomApi& room, RoomModelNotify& notify)
    : m_room(room)
    , m_notify(notify)
    , m_model(new VStandardItemModel(0, 1))
{
}

RoomContent::~RoomContent()
{
    // Waiting rows belong to the pending table and not to the model, so deleting the model would
    // not free them.
    clearPending(m_pending);
    delete m_model;
}

// ---- Building and placing rows ----

QStandardItem* RoomContent::createContentRow(const DBItem& item) const
{
    // The icon path also decides whether the item is shown at all. The new row belongs to the
    // caller until insertContentRow takes it over.
    const QString icon = contentIconPath(item.name, item.type);
    if (icon.isEmpty())
        return nullptr;
    return new ContentRow(iconFor(icon), item);
}

// Takes over the row in every case: it is placed in the tree, kept in the pending table or
// deleted. A caller must therefore not touch the row afterwards. A null parent id means the top
// level.
void RoomContent::insertContentRow(const Guid& itemId, QStandardItem* row, const Guid& parentId, uint16_t sortIndex)
{
    QStandardItem* parent = m_model->invisibleRootItem();
    if (parentId.isNotNull()) {
        QStandardItem* found = findContentItem(parentId);
        if (found) {
            parent = found;
        } else {
            // The parent has no row yet, so the row waits for onContentTreeChanged. The table
            // holds one row per id; if the id is already waiting, this row goes on to the top
            // level.
            if (m_pending.find(itemId) == m_pending.end()) {
                m_pending.emplace(itemId, PendingContentInsert { row, parentId, sortIndex });
                return;
            }
        }
    }
    // Without the permission for the content panel, only items below a top-level handouts folder,
    // or that folder itself, are shown. The item is looked up by id in the cache, so the row need
    // not be in the tree yet.
    if (!m_room.hasPermission(RoomPermission::ContentPanel) && !insideHandoutsFolder(itemId)) {
        // Not shown: the row and what it holds go.
        delete row;
        return;
    }
    const int children = parent->rowCount();
    int at = children;
    // Siblings are kept in order, so a row that sorts last (the usual case) goes straight to the end.
    if (children > 0 && rowSortIndex(parent->child(children - 1)) > sortIndex) {
        for (int i = 0; i < children; ++i) {
            // Strictly greater, so rows with equal sort indexes keep their order of arrival. Among
            // siblings 1, 3, 3 and 5, a new 3 stops at the 5 and goes to row 3, behind both
            // others.
            if (rowSortIndex(parent->child(i)) > sortIndex) {
                at = i;
                break;
            }
        }
    }
    parent->insertRow(at, row);
    // The whole subtree is indexed, since a row moved by onItemModified brings its children along.
    indexSubtree(row, itemId);
}

// Climbs the cached parents to the item without a parent and tests that one only; a handouts
// folder lower in the chain does not count. The answer is false when there is no cache or any item
// on the way is missing from it.
bool RoomContent::insideHandoutsFolder(const Guid& itemId) const
{
    Cache* cache = m_room.cache();
    if (!cache)
        return false;
    std::unordered_map<Guid, bool, ContentIdHash> seen; // a cached chain that loops back ends the walk
    Guid id = itemId;
    for (;;) {
        DBItem item;
        item.itemID = id;
        if (!cache->getItem(&item))
            return false;
        if (!item.parentID.isNotNull())
            return item.type == ItemTypeHandoutsFolder;
        if (!seen.emplace(id, true).second)
            return false;
        id = item.parentID;
    }
}

uint16_t RoomContent::topLevelSortIndex() const
{
    // One more than the number of top rows, so 4 rows give 5. insertContentRow still places by
    // order: the row goes before the first one whose index is above 5.
    return uint16_t(m_model->rowCount() + 1);
}

// ---- The callbacks ----

void RoomContent::onAddContentItem(const DBItem& item)
{
    // Each id at most once, in the model or waiting for its parent.
    if (hasContentItem(item.itemID) || (!m_pending.empty() && m_pending.find(item.itemID) != m_pending.end()))
        return;
    // No row means the item is not shown, and then neither a thumbnail nor the snapshot handling
    // below applies to it.
    QStandardItem* row = createContentRow(item);
    if (!row)
        return;
    // The row may have been deleted by this call, so what follows reads the item only.
    insertContentRow(item.itemID, row, item.parentID, item.sortIdx);
    if (item.type == ItemTypeImage || item.type == ItemTypeWhiteboard)
        m_thumbnails.append(ThumbnailRequest { item.itemID, uint32_t(item.dataSize), int(item.type) });
    // Folders do not use up the flag; the first other item that gets this far does.
    if (!m_snapshotPending || item.type == ItemTypeFolder)
        return;
    // Cleared before the preferences are read, so the flag is spent even when they keep the item
    // from being selected.
    m_snapshotPending = false;
    UserPrefs prefs;
    prefs.load();
    // With the snapshot preference on, a whiteboard named "Snap 4" qualifies, since case is
    // ignored; the other preference selects an item of any type and name.
    const bool snap = prefs.showSnapsAutomatically && item.type == ItemTypeWhiteboard
        && item.name.startsWith(QLatin1String("snap"), Qt::CaseInsensitive);
    if (snap || prefs.displayRecentlyAddedContentItem) {
        VLOG << "RoomModel::onAddContentItem: setCurrentContentItem - id[" << item.itemID.toQString() << "]";
        m_notify.delaySetItem(item.itemID);
    }
}

void RoomContent::onContentTreeChanged()
{
    ++m_passDepth;
    PendingInserts working;
    // The pass works on its own table, so rows that insertContentRow queues again meanwhile land
    // in the emptied m_pending and are left for the next pass.
    working.swap(m_pending);
    const size_t taken = working.size();
    std::unordered_map<Guid, bool, ContentIdHash> visited;
    // Saved and put back below, so a pass that starts inside another one leaves the outer pass its
    // own tables.
    auto* const outerWorking = m_working;
    auto* const outerVisited = m_visited;
    m_working = &working;
    m_visited = &visited;
    // Entries are never added to the working table, so its iteration stays valid.
    for (auto& entry : working) {
        // Already placed, because a row handled earlier needed it as its parent.
        if (!entry.second.row)
            continue;
        if (!resolvePendingInsert(entry.first)) {
            delete entry.second.row;
            entry.second = PendingContentInsert();
        }
    }
    m_working = outerWorking;
    m_visited = outerVisited;
    clearPending(working);

    const qulonglong roomId = m_room.roomId();
    // As many rows wait as before, so another pass would bring nothing new. With 3 taken, 3 still
    // waiting ends the attempt, while 2 waiting leads to another pass.
    if (!m_pending.empty() && m_pending.size() == taken) {
        qCCritical(logCategoryContent).noquote().nospace() << "Failed to resolve pending inserts into the content tree "
                                                           << "model for room(id=" << roomId << ").  Giving up.";
        clearPending(m_pending);
    }
    // Emptying the table is what stops the recursion, as the call below is made only while rows
    // wait.
    if (m_passDepth > kMaxResolutionDepth) {
        qCCritical(logCategoryContent).noquote().nospace()
            << "More than 200 levels deep in recursion trying to resolve "
            << "pending inserts into the content tree model for room(id=" << roomId << ").  Giving up.";
        clearPending(m_pending);
    }
    // The next pass runs before the depth is lowered, so the load time and the thumbnail request
    // are left to the outermost one.
    if (!m_pending.empty())
        onContentTreeChanged();
    --m_passDepth;
    if (m_passDepth == 0 && m_timeTree) {
        // One measurement for each setTreeArrival; later passes over the same tree log nothing.
        m_timeTree = false;
        // The arrival is in microseconds and the clock in milliseconds: an arrival of 5,000,000
        // and a clock of 5,250 give 250.
        vlogPrintf("Content Tree UI Load Time %d", int(currentTimeMillis() - int64_t(m_treeArrivalUs / 1000)));
    }
    // Repeated after rows were placed, since the startup item may have gained its row only now.
    if (m_room.startupContentId().isNotNull())
        m_room.onSetStartupContentId(m_room.startupContentId());
    if (m_passDepth == 0)
        m_notify.requestThumbnails();
}

// Places the waiting ancestors first, so that insertContentRow finds the parent in the index. May
// run only inside a pass, when m_working and m_visited are set, and the id must be in the working
// table with a row.
bool RoomContent::resolvePendingInsert(const Guid& itemId)
{
    PendingContentInsert* record = &m_working->at(itemId);
    const Guid parentId = record->parentId;
    const auto parent = m_working->find(parentId);
    if (parentId.isNotNull() && parent != m_working->end() && parent->second.row) {
        // A parent visited before whose row still waits is being resolved further up the call
        // stack, so the parents form a loop. If A and B name each other and A comes first, A is
        // met again through B and goes to the top level, B is then placed below A, and the first
        // call for A finds its entry empty.
        if (m_visited->find(parentId) != m_visited->end()) {
            qCCritical(logCategoryContent).noquote().nospace()
                << QStringLiteral("Unable to resolve parent for item(id=%1, name=%2, parentId=%3) in room(id=%4).")
                       .arg(itemId.toQString(), record->row->text(), parentId.toQString())
                       .arg(m_room.roomId());
            QStandardItem* row = record->row;
            const uint16_t sortIndex = topLevelSortIndex();
            // Done: the entry is emptied as its row is placed, so no caller places it again.
            *record = PendingContentInsert();
            insertContentRow(itemId, row, Guid(), sortIndex);
            return true;
        }
        m_visited->emplace(parentId, true);
        if (!resolvePendingInsert(parentId))
            return false;
        // The parent's chain led back here and placed this row already.
        if (!record->row)
            return true;
    }
    // Reached when the parent never arrived or insertContentRow dropped it for lack of permission.
    // The latter is ordinary, so the message is logged only for users who have the permission.
    if (record->parentId.isNotNull() && !findContentItem(record->parentId)) {
        if (m_room.hasPermission(RoomPermission::ContentPanel)) {
            qCCritical(logCategoryContent).noquote().nospace()
                << QStringLiteral("Parent content item(id=%1) is missing.  Placing child content item (name=\"%2\", "
                                  "id=%3) at bottom of content tree for room(id=%4).")
                       .arg(record->parentId.toQString(), record->row->text(), itemId.toQString())
                       .arg(m_room.roomId());
        }
        // With the parent id cleared, insertContentRow takes the top level and cannot queue the
        // row again.
        record->parentId = Guid();
        record->sortIndex = topLevelSortIndex();
    }
    // Copied out and emptied before placing: insertContentRow may delete the row, and an entry
    // still pointing to it would make clearPending delete it a second time.
    const PendingContentInsert placed = *record;
    *record = PendingContentInsert();
    insertContentRow(itemId, placed.row, placed.parentId, placed.sortIndex);
    return true;
}

void RoomContent::onItemModified(const DBItem& item, bool refresh)
{
    QStandardItem* row = findContentItem(item.itemID);
    // An item still waiting for its parent is not in the index either, so it also leads here and
    // to a reload.
    if (!row) {
        m_notify.reloadContentTree();
        return;
    }
    row->setText(item.name);
    // The text was set just above because changeFields does not carry the name; this branch sends
    // one signal for all other fields.
    if (row->type() == ContentRow::kType) {
        auto* content = static_cast<ContentRow*>(row);
        content->changeFields(item);
    } else {
        row->setData(int(item.sortIdx), kContentSortRole);
        row->setData(contentIdText(item.parentID), kContentParentRole);
        row->setData(contentIdText(item.dataID), kContentDataIdRole);
        row->setData(int(item.type), kContentTypeRole);
        row->setData(qlonglong(RoomApi::contentSizeOf(item)), kContentSizeRole);
    }
    // Only these types get their icon again; the rest keep theirs, which may be a downloaded
    // picture.
    if (item.type == ItemTypeFolder || item.type == ItemTypeHandoutsFolder || item.type == ItemTypeNotes)
        row->setIcon(iconFor(typeIconPath(item.name, item.type)));
    // Qt returns a null parent for a top-level row; such rows hang on the invisible root.
    QStandardItem* from = row->parent() ? row->parent() : m_model->invisibleRootItem();
    // Must come before the row is placed again. insertContentRow may delete it, and with the
    // subtree out of the index a parent id that names the row itself or one of its descendants
    // cannot be found.
    unindexSubtree(row);
    // takeRow hands the row over with its children instead of deleting it. The first cell is the
    // row itself and is kept; any others are deleted.
    QList<QStandardItem*> taken = from->takeRow(row->row());
    for (int i = 1; i < taken.size(); ++i)
        delete taken.at(i);
    insertContentRow(item.itemID, row, item.parentID, item.sortIdx);
    // Places the row if it now waits for its new parent; without a refresh it stays out of the
    // tree until the next onContentTreeChanged.
    if (refresh)
        onContentTreeChanged();
}

void RoomContent::onItemRemoved(const Guid& itemId)
{
    QStandardItem* row = findContentItem(itemId);
    if (!row)
        return;
    // Both this and the unindexing read ids from the rows, so they have to run before removeRow
    // deletes them.
    forgetDescendants(row);
    unindexSubtree(row);
    QStandardItem* parent = row->parent() ? row->parent() : m_model->invisibleRootItem();
    parent->removeRow(row->row());
}

// Works from the deepest rows up and leaves out the row it is given, so the caller answers for
// that one.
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
    // When a tree follows, this second notification is left out.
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
    // Both the tree and the waiting rows must go first, because onAddContentItem ignores an id it
    // finds in either.
    clearModel();
    clearPending(m_pending);
    QList<DBItem*> items;
    m_room.requestRoomTree(items);
    for (const DBItem* item : items)
        onAddContentItem(*item);
    // Called once after the whole list, since a child may come before its parent.
    onContentTreeChanged();
}

void RoomContent::clearModel()
{
    // The index points to rows owned by the model and is emptied before they are deleted.
    m_index.clear();
    m_model->removeRows(0, m_model->rowCount());
}

void RoomContent::clearPending(PendingInserts& table)
{
    // The entry of a row placed earlier holds null, and deleting null does nothing.
    for (const auto& entry : table)
        delete entry.second.row;
    table.clear();
}

// ---- The index ----

void RoomContent::indexSubtree(QStandardItem* row, const Guid& id)
{
    m_index.emplace(id, row); // an id already there keeps its row
    for (int i = 0; i < row->rowCount(); ++i)
        if (QStandardItem* child = row->child(i))
            indexSubtree(child, rowId(child));
}

void RoomContent::unindexSubtree(QStandardItem* row)
{
    const auto found = m_index.find(rowId(row));
    // The entry is erased only if it points to this very row; when an id occurred twice, it
    // belongs to the row that came first.
    if (found != m_index.end() && found->second == row)
        m_index.erase(found);
    for (int i = 0; i < row->rowCount(); ++i)
        if (QStandardItem* child = row->child(i))
            unindexSubtree(child);
}

// Knows placed rows only: null may also mean that the item is waiting for its parent.
QStandardItem* RoomContent::findContentItem(const Guid& itemId) const
{
    const auto found = m_index.find(itemId);
    return found == m_index.end() ? nullptr : found->second;
}

// Walks the tree, as the index is keyed by item id; the cost grows with the number of rows.
QStandardItem* RoomContent::findContentItemByDataId(const Guid& dataId) const
{
    // Data ids may repeat: the first row in tree order wins.
    return findByDataId(m_model->invisibleRootItem(), dataId);
}

// Appends in tree order, each row before its children, and leaves out the row itself. The list is
// not cleared first, so results can be gathered over several calls.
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
    // The first image among the sub-items is used and null entries are passed over.
    for (const DBSubItem* sub : subItems) {
        if (sub && sub->type == ItemTypeImage) {
            thumbnail = sub;
            break;
        }
    }
    if (!thumbnail)
        return;
    QStandardItem* row = findContentItem(itemId);
    // A row that already shows a picture keeps it. This one is used at its own size, whereas
    // onDataDownloaded scales the full image down.
    if (row && !row->data(kContentThumbnailRole).toBool())
        setDecodedIcon(row, thumbnail->blob, thumbnail->size, false);
}

void RoomContent::onDataDownloaded(const DBData* data)
{
    if (!data || data->type != ItemTypeImage)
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
    // The type's icon is set first and the thumbnail over it, so the row has a fitting icon even
    // when no thumbnail is there or it does not decode.
    if (!icon.isEmpty())
        row->setIcon(iconFor(icon));
    if (type != ItemTypeImage && type != ItemTypeWhiteboard)
        return;
    const DBSubItem* thumbnail = m_room.getThumbnail(itemId);
    if (thumbnail && thumbnail->type == ItemTypeImage)
        setDecodedIcon(row, thumbnail->blob, thumbnail->size, false);
}

// ---- Deleting ----

void RoomContent::deleteContentItem(const Guid& itemId, int type, bool deleteRecording)
{
    // Asked before any notification is sent, and it holds even if the item has no row in the tree.
    bool current = itemId == m_room.currentItemId();
    // Asks the server for the deletion and tells the views; the rows themselves are left in place
    // here and go in onItemRemoved.
    if (QStandardItem* row = findContentItem(itemId)) {
        auto* msg = new ObjMsg(OP_CONTENT);
        msg->writeU16(kCodeDelItemAndChildren);
        msg->writeGuid(itemId);
        msg->writeU32(1);
        msg->writeString(QStringLiteral("RetainRecordings"));
        // The parameter says the opposite of the argument: deleting the recordings is sent as a
        // retain value of "false".
        msg->writeString(deleteRecording ? QStringLiteral("false") : QStringLiteral("true"));
        m_room.send(msg, SendFlag::Request, SendStream::None);
        // The item itself first, then everything below it: a card, survey or timer on view closes.
        QList<Guid> gone { itemId };
        collectDescendantContentIds(row, gone);
        for (const Guid& id : qAsConst(gone)) {
            m_notify.onContentItemRemoved(id);
            // Deleting a folder also takes away the content on view when that lies somewhere below
            // it.
            if (id == m_room.currentItemId())
                current = true;
            notifyDeleted(id);
        }
    }
    // A side item leaves the stage as it is, so its content becomes current again; for other types
    // a null id is set.
    if (current)
        m_room.setCurrentContent(isSideContentType(type) ? m_notify.currentStageContentId() : Guid(), 0, true);
}

void RoomContent::notifyDeleted(const Guid& id)
{
    // A view with nothing open holds a null id and must not match. The views are tried in turn and
    // the first match alone is notified.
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
