/*
 * Receives the room session's callbacks and passes each on to the area that keeps the matching
 * item model. The people, content and question areas are given this object both as the room they
 * work on and as the receiver of their notifications. People callbacks and changes of the
 * participant permissions run the VClientRoom version first, so that an area asking the room about
 * a user meets the state after the change. Content and question callbacks go to their area alone.
 */
#include "ui/models/roomModel.h"

#include "base/platform.h"
#include "protocol/roomHealth.h"
#include "store/cache.h"
#include "store/chatRecords.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"

#include <QStandardItem>

namespace {

const char* const kFacesSetting = "Settings/roomfacesOn";

// Searches depth first and stops at the first match. The parent must not be null and does not
// count as below itself. Only column 0 is followed, which is enough for the one-column content
// tree.
bool isBelow(const QStandardItem* parent, const QStandardItem* item)
{
    for (int i = 0; i < parent->rowCount(); ++i) {
        const QStandardItem* child = parent->child(i);
        // A row can exist without an item in it, and child() then answers null.
        if (!child)
            continue;
        if (child == item || isBelow(child, item))
            return true;
    }
    return false;
}

} // namespace

// The disk cache needs both the flag and a negative room number: with the flag set, -1 turns it on
// and 3 leaves it off. While this constructor runs, a virtual call made by an area reaches the
// versions of this class, not those of the bridge or the window, which do not exist yet.
RoomModel::RoomModel(VClientManager* manager, uint64_t ownUserId, bool cacheFlag, int roomNumber, int spareValue)
    : VClientRoom(manager, ownUserId, roomNumber, spareValue)
    , m_ownUserId(ownUserId)
    , m_useDiskCache(cacheFlag && roomNumber < 0)
    , m_people(new RoomPeople(*this, *this))
    , m_content(new RoomContent(*this, *this))
{
    m_people->createAudienceModel();
    // Has to come before the question area is made, which is handed these options and reads them
    // at once. Until then m_questions is null, so no question method may be called earlier.
    m_prefs.load();
    // Sets the shared date-time format from the options.
    m_questions.reset(new RoomQuestions(*this, *this, m_prefs));
    if (m_useDiskCache && cache())
        cache()->enableDiskCache(appConfigDirectory());
    // Faces are shown when the setting has never been stored.
    m_people->setShowFaces(PVQSettings().value(QLatin1String(kFacesSetting), true).toBool());
}

// Members are destroyed in reverse order of declaration: the breakout area goes before the people
// area it refers to, and all of them before the VClientRoom base they work on.
RoomModel::~RoomModel() = default;

// Areas ask for a reload through the notification interface, which leads here, so they need not
// know the content area.
void RoomModel::reloadContentTree()
{
    m_content->reloadContentTree();
}

void RoomModel::delaySetItem(const Guid& itemId)
{
    setCurrentContent(itemId, 0, true);
}

// ---- People ----

void RoomModel::addUser(uint64_t userId, const QString& name, const QString& email, int platform,
    const QString& version, const QString& language, const QString& timeZone, int role, uint8_t permissionCount,
    const uint8_t* permissionBytes, int clientType)
{
    // The permission count and bytes go to the session only; the people area is not given them.
    VClientRoom::addUser(
        userId, name, email, platform, version, language, timeZone, role, permissionCount, permissionBytes, clientType);
    m_people->addUser(userId, name, email, platform, version, language, timeZone, role, clientType);
}

bool RoomModel::removeUser(uint64_t userId)
{
    // The session's answer is kept for the caller, but the row is removed whatever it says, so a
    // user unknown to the session leaves no row behind.
    const bool known = VClientRoom::removeUser(userId);
    m_people->removeUser(userId);
    return known;
}

UserRecord* RoomModel::setUserClientType(uint64_t userId, int clientType)
{
    // The people area is told before the record is returned, so the caller finds the row already
    // updated.
    UserRecord* user = VClientRoom::setUserClientType(userId, clientType);
    m_people->setUserClientType(userId, clientType);
    return user;
}

void RoomModel::onUserCodecs(uint64_t userId, const QList<uint16_t>& codecs)
{
    VClientRoom::onUserCodecs(userId, codecs);
    m_people->onUserCodecs(userId, codecs);
}

// Answers 0 without an item, and also for an item that lacks the role, as an empty variant
// converts to 0.
uint64_t RoomModel::itemUserId(const QStandardItem* item)
{
    return item ? item->data(kPeopleIdRole).toULongLong() : 0;
}

QString RoomModel::itemEmail(const QStandardItem* item)
{
    return item ? item->data(kPeopleEmailRole).toString() : QString();
}

unsigned RoomModel::itemPlatform(const QStandardItem* item)
{
    return item ? item->data(kPeoplePlatformRole).toUInt() : 0;
}

QString RoomModel::itemText(const QStandardItem* item)
{
    return item ? item->data(Qt::DisplayRole).toString() : QString();
}

// ---- Options, roles, states and health ----

void RoomModel::onOverridePermissionChanged(uint64_t userId, RoomPermission permission, int state)
{
    VClientRoom::onOverridePermissionChanged(userId, permission, state);
    m_people->onOverridePermissionChanged(userId, permission, state);
}

void RoomModel::onMeetingRoleChanged(uint64_t userId, int role)
{
    VClientRoom::onMeetingRoleChanged(userId, role);
    m_people->onMeetingRoleChanged(userId, role);
}

// Goes to the room options instead of the people area. The received count is passed along with the
// room's own permission byte count, read after the session has handled the change.
void RoomModel::onChangeParticipantPermissions(int count, const uint8_t* mask, const uint8_t* values)
{
    VClientRoom::onChangeParticipantPermissions(count, mask, values);
    m_options.receive(count, mask, values, permissionByteCount());
}

void RoomModel::initRoomOptions()
{
    m_options.init(permissionByteCount());
}

void RoomModel::setRoomOption(RoomPermission id, bool on)
{
    m_options.set(int(id), on, permissionByteCount());
}

void RoomModel::onHandUp(uint64_t userId)
{
    VClientRoom::onHandUp(userId);
    m_people->onHandUp(userId);
}

void RoomModel::onHandDown(uint64_t userId)
{
    VClientRoom::onHandDown(userId);
    m_people->onHandDown(userId);
}

void RoomModel::onHandDownAll()
{
    VClientRoom::onHandDownAll();
    m_people->onHandDownAll();
}

void RoomModel::onUserAwayInRoom(uint64_t userId, bool away)
{
    VClientRoom::onUserAwayInRoom(userId, away);
    m_people->onUserAwayInRoom(userId, away);
}

void RoomModel::onBlockPrivateChat(uint64_t userId, bool block)
{
    VClientRoom::onBlockPrivateChat(userId, block);
    m_people->onBlockPrivateChat(userId, block);
}

void RoomModel::onMicOnOff(uint64_t userId, bool on)
{
    VClientRoom::onMicOnOff(userId, on);
    m_people->onMicOnOff(userId, on);
}

void RoomModel::onSpeakingStarted(uint64_t userId)
{
    VClientRoom::onSpeakingStarted(userId);
    m_people->onSpeakingStarted(userId);
}

void RoomModel::onSpeakingStopped(uint64_t userId)
{
    VClientRoom::onSpeakingStopped(userId);
    m_people->onSpeakingStopped(userId);
}

void RoomModel::onYesNo(uint64_t senderId, uint8_t answer)
{
    VClientRoom::onYesNo(senderId, answer);
    m_people->onYesNo(senderId, answer);
}

// One batch covers many participants; the people area writes each one's rating and measurements
// into the cells of their row.
void RoomModel::onRoomUsersHealth(const QList<UserHealth>& health)
{
    VClientRoom::onRoomUsersHealth(health);
    m_people->onRoomUsersHealth(health);
}

// ---- Content ----

void RoomModel::onItemReady(const Guid& itemId, const QList<DBSubItem*>& subItems)
{
    m_content->onItemReady(itemId, subItems);
}

void RoomModel::onDataDownloaded(DBData* data)
{
    m_content->onDataDownloaded(data);
}

void RoomModel::onAddContentItem(const DBItem& item)
{
    m_content->onAddContentItem(item);
}

// May run many times for one tree, yet each arrival is timed once: after an arrival at 5000000 has
// been passed on, further changes with the same time skip the block. An arrival time of 0 equals
// the starting value and is not timed.
void RoomModel::onContentTreeChanged()
{
    // A tree that arrived since the last timed one: the end of this pass is timed.
    if (isTreeLoaded() && m_treeLoadTimeUs != m_timedTreeUs) {
        // Noted before the pass starts, so a change raised from within it does not count as a new
        // arrival.
        m_timedTreeUs = m_treeLoadTimeUs;
        // Must precede onContentTreeChanged, since the pass started there is the one to be timed.
        m_content->setTreeArrival(m_treeLoadTimeUs);
    }
    m_content->onContentTreeChanged();
}

void RoomModel::onItemRemoved(const Guid& itemId)
{
    m_content->onItemRemoved(itemId);
}

void RoomModel::onItemModified(const DBItem& item, bool refresh)
{
    m_content->onItemModified(item, refresh);
}

void RoomModel::onContentTreeReset(bool treeFollows)
{
    m_content->onContentTreeReset(treeFollows);
}

// Without a row the answer is ItemTypeNoContentKind; a row that lacks the type role gives 0.
unsigned RoomModel::contentItemType(const QStandardItem* item)
{
    return item ? item->data(kContentTypeRole).toUInt() : unsigned(ItemTypeNoContentKind);
}

bool RoomModel::contentTreeContains(const QStandardItem* parent, const QStandardItem* item) const
{
    if (!item)
        return false;
    // The invisible root stands above every top-level row, so a null parent makes the search cover
    // the whole tree. An item given as its own parent is not found.
    return isBelow(parent ? parent : m_content->model()->invisibleRootItem(), item);
}

// ---- Questions ----

void RoomModel::onQuestionAdd(QuestionRecord* record, int live)
{
    // Any nonzero value counts as live.
    m_questions->onQuestionAdd(record, live != 0);
}

void RoomModel::onQuestionDel(const Guid& questionId)
{
    m_questions->onQuestionDel(questionId);
}

void RoomModel::onQuestionDelAll()
{
    m_questions->onQuestionDelAll();
}

void RoomModel::onQuestionMeToo(const Guid& questionId, uint32_t count)
{
    m_questions->onQuestionMeToo(questionId, count);
}
