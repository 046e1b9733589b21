#pragma once
// The room's content tree as a one-column item model: items placed under their parents (parents that
// arrive late are waited for until the end of the batch), shown only with the content permission or
// inside a shared handouts folder, siblings in sort-index order, icons by type and thumbnails once
// decoded. Works on the room protocol (its cache, permissions and requests) and reports through the room
// model's notifications. GUI thread only.
#include "base/guid.h"
#include "store/contentTypes.h"
#include "ui/models/vStandardItemModel.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <unordered_map>

class DBData;
class DBItem;
class DBSubItem;
class RoomApi;
class RoomModelNotify;
class QStandardItem;

// Data roles of a content row.
constexpr int kContentIdRole = Qt::UserRole + 16; // 272
constexpr int kContentDataIdRole = Qt::UserRole + 21; // 277
constexpr int kContentSortRole = Qt::UserRole + 22; // 278
constexpr int kContentTypeRole = Qt::UserRole + 23; // 279
constexpr int kContentSizeRole = Qt::UserRole + 24; // 280
constexpr int kContentParentRole = Qt::UserRole + 25; // 281
constexpr int kContentThumbnailRole = Qt::UserRole + 38; // 294

// Nested resolution passes allowed before the pending rows are dropped.
constexpr int kMaxResolutionDepth = 200;
// Downloaded pictures become icons of at most this size.
constexpr int kThumbnailWidth = 134;
constexpr int kThumbnailHeight = 100;
// Pictures up to this many bytes are their own thumbnail; larger ones and whiteboards have one made by the room.
constexpr uint32_t kThumbnailSizeThreshold = 50000;

// A row whose parent row does not exist yet. An empty record (no row) stands for an entry done.
struct PendingContentInsert {
    QStandardItem* row = nullptr;
    Guid parentId;
    uint16_t sortIndex = 0;
};

struct ThumbnailRequest {
    Guid itemId;
    uint32_t dataSize = 0;
    int type = 0;
};

// The icon of an item by name and type; empty for no icon (the item gets no row).
QString contentIconPath(const QString& name, int type);
// Items shown beside the people (left-pane timers and surveys, business cards).
bool isSideContentType(int type);
// An id in the text form of the rows' id roles (as Guid::toQString).
QString contentIdText(const Guid& id);

struct ContentIdHash {
    size_t operator()(const Guid& id) const;
};
using PendingInserts = std::unordered_map<Guid, PendingContentInsert, ContentIdHash>;

class RoomContent {
public:
    RoomContent(RoomApi& room, RoomModelNotify& notify);
    ~RoomContent();
    RoomContent(const RoomContent&) = delete;
    RoomContent& operator=(const RoomContent&) = delete;

    VStandardItemModel* model() const { return m_model; }

    // The protocol layer's callbacks (the records live for the call only).
    void onItemReady(const Guid& itemId, const QList<DBSubItem*>& subItems);
    void onDataDownloaded(const DBData* data);
    void onAddContentItem(const DBItem& item);
    void onContentTreeChanged();
    void onItemRemoved(const Guid& itemId);
    void onItemModified(const DBItem& item, bool refresh);
    void onContentTreeReset(bool treeFollows);
    // The tree arrived at this time (microseconds): the end of the next outermost pass is timed.
    void setTreeArrival(uint64_t arrivalUs);

    void reloadContentTree();
    QStandardItem* findContentItem(const Guid& itemId) const;
    QStandardItem* findContentItemByDataId(const Guid& dataId) const;
    bool hasContentItem(const Guid& itemId) const { return findContentItem(itemId) != nullptr; }
    void collectChildContentIds(const QStandardItem* row, QList<Guid>& ids, bool recursive) const;
    void collectDescendantContentIds(const QStandardItem* row, QList<Guid>& ids) const
    {
        collectChildContentIds(row, ids, true);
    }
    void refreshContentItemIcon(const Guid& itemId);
    void deleteContentItem(const Guid& itemId, int type, bool deleteRecording);

    // A new row for the item; null when the item gets none.
    QStandardItem* createContentRow(const DBItem& item) const;
    // Places a row (taken over) under its parent, into the pending table, or frees it when not shown.
    void insertContentRow(const Guid& itemId, QStandardItem* row, const Guid& parentId, uint16_t sortIndex);

    const PendingInserts& pendingInserts() const { return m_pending; }
    QList<ThumbnailRequest>& thumbnailRequests() { return m_thumbnails; }
    // One queued request worked off (thumbnails, roomModelThumbnails.cpp): a whiteboard or a large picture
    // takes the item's thumbnail sub-item (asked of the room when not cached), a small picture its own data
    // scaled to the thumbnail size (asked for when absent). Answers the row whose icon became the sub-item,
    // whose marks the tree draws again; null otherwise.
    QStandardItem* loadThumbnail(const ThumbnailRequest& request);
    // A thumbnail sub-item the room sent: the row whose icon it became, null when none did.
    QStandardItem* applyThumbnailSubItem(const DBSubItem& subItem);
    int passDepth() const { return m_passDepth; }
    bool snapshotPending() const { return m_snapshotPending; }
    void setSnapshotPending(bool on) { m_snapshotPending = on; }

    // Items open in the room window's side views (null when none).
    Guid businessCardView;
    Guid leftSurveyView;
    Guid leftTimerView;
    Guid centreSurveyView;
    Guid centreTimerView;
    Guid urlView;

private:
    bool resolvePendingInsert(const Guid& itemId);
    bool insideHandoutsFolder(const Guid& itemId) const;
    void clearModel();
    void clearPending(PendingInserts& table);
    void indexSubtree(QStandardItem* row, const Guid& id);
    void unindexSubtree(QStandardItem* row);
    void forgetDescendants(QStandardItem* row);
    void notifyDeleted(const Guid& id);
    uint16_t topLevelSortIndex() const;

    RoomApi& m_room;
    RoomModelNotify& m_notify;
    VStandardItemModel* m_model = nullptr;
    // Every row of the model by its id, kept in step with the model.
    std::unordered_map<Guid, QStandardItem*, ContentIdHash> m_index;
    PendingInserts m_pending;
    // The table and the visited parents of the pass that is running.
    PendingInserts* m_working = nullptr;
    std::unordered_map<Guid, bool, ContentIdHash>* m_visited = nullptr;
    QList<ThumbnailRequest> m_thumbnails;
    int m_passDepth = 0;
    bool m_snapshotPending = false;
    bool m_timeTree = false;
    uint64_t m_treeArrivalUs = 0;
};
