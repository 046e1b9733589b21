// The manager model's account, contacts, status messages and pictures.
#include "ui/models/mgrModel.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/userPrefs.h"
#include "protocol/mgrApiWire.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/theme.h"

#include <QCoreApplication>
#include <QHash>
#include <QVariant>

using namespace mgrwire;

namespace {

// Smallest wire sizes of the list entries (a text is at least its u32 length).
constexpr int kGroupEntryBytes = 8 + 4;
// 24 + 4 + 1 + 28 + 1 + 8 = 66 bytes: three ids, a text, the state byte, seven texts, the flag
// byte and the picture stamp. It has to follow the reads in the contact loop of rebuildContacts.
constexpr int kContactEntryBytes = 3 * 8 + 4 + 1 + 7 * 4 + 1 + 8;
// 13 bytes: the id, the mode byte and the length of a text, as onStatusMessages reads them.
constexpr int kStatusMessageBytes = 8 + 1 + 4;

QString tr(const char* text)
{
    // The context name is part of the key under which translations are looked up, so changing it
    // would lose them.
    return QCoreApplication::translate("MgrModel", text);
}

QIcon iconFor(const char* path)
{
    return QIcon(QString::fromLatin1(path));
}

int modeIndex(int mode)
{
    // Keeps array look-ups in range: a mode such as -1 or 7 turns into 3, the entry for no
    // presence.
    return mode >= 0 && mode < MgrModel::kPresenceModes ? mode : kNoPresenceMode;
}

} // namespace

MgrModel::MgrModel(const QString& host, const QString& version, int selector)
    : VClientManager(host, version, selector)
    , m_ownAccount(std::make_unique<BuddyItem>())
    , m_defaultProfileIcon(iconFor(":sharedWidgets/profile_grey_ics.png"))
    , m_contacts(std::make_unique<VStandardItemModel>(0, 2))
    , m_rooms(std::make_unique<VStandardItemModel>(0, 2))
{
    // The order is that of the presence modes, since the mode is the index: available, away, do
    // not disturb, none.
    const char* const presence[kPresenceModes] = { ":sharedWidgets/statusAvailable.png",
        ":sharedWidgets/statusAway.png", ":sharedWidgets/statusDND.png", ":sharedWidgets/blank.png" };
    for (int i = 0; i < kPresenceModes; ++i) {
        m_placeholders[i] = iconFor(":sharedWidgets/blank50x16.png");
        m_presenceIcons[i] = iconFor(presence[i]);
    }
    m_accountName.clear();
}

MgrModel::~MgrModel()
{
    // The session's threads end before anything of this object goes: what they post through the relay
    // reaches the derived class's postMsg and, on the GUI thread, this object's handlers.
    stop();
    // The models go first (with every item in them), then what the model keeps outside them.
    m_contacts.reset();
    m_rooms.reset();
    m_ownAccount.reset();
    m_sipConfigs.clear();
    m_requests.clear();
    m_statusMessages.clear();
    m_outsideGroups.clear();
}

// ---- Pictures ----

void MgrModel::onProfileImage(uint64_t userId, uint64_t, int kind, int, const QByteArray& bytes)
{
    // The own account is held outside the contact model and findBuddyItem would not find it, so it
    // is tested first.
    if (userId == this->userId())
        m_ownAccount->setPictureBytes(kind, bytes);
    else if (BuddyItem* item = findBuddyItem(userId))
        item->setPictureBytes(kind, bytes);
    // Reported even when no item took the picture.
    onPictureChanged(userId, bytes);
}

// ---- Own account ----

void MgrModel::onUserInfo()
{
    const UserRecord& record = ownAccount();
    // A record that does not belong to the signed-on user is ignored as a whole.
    if (record.m_userId != userId())
        return;
    BuddyItem& own = *m_ownAccount;
    bool namesChanged = false;
    bool languageChanged = false;
    bool emailChanged = false;
    // Names are compared before they are set because the flags passed on at the end have to tell
    // whether anything really changed.
    if (own.firstName() != record.m_accountText1) {
        own.setFirstName(record.m_accountText1);
        namesChanged = true;
    }
    if (own.lastName() != record.m_accountText2) {
        own.setLastName(record.m_accountText2);
        namesChanged = true;
    }
    own.setFullName(record.m_accountText1 + QLatin1Char(' ') + record.m_accountText2);
    if (own.displayName() != record.m_displayName) {
        own.setDisplayName(record.m_displayName);
        namesChanged = true;
    }
    // An empty text is no language: the user's chosen one stays, held and stored.
    const QString oldLanguage = own.language();
    const QString& newLanguage = record.m_accountText4;
    // Has to run before setLanguage below, while the old language is still held. With "en" held
    // and "de" received, "de" is stored and the change reported; the same language again writes
    // nothing.
    if (!oldLanguage.isEmpty() && !newLanguage.isEmpty() && oldLanguage != newLanguage) {
        VLOG << "Language code " << oldLanguage << " changed to " << newLanguage << " from the portal";
        PVQSettings settings;
        settings.beginGroup(QStringLiteral("Settings"));
        settings.setValue(QStringLiteral("lang"), newLanguage);
        languageChanged = true;
    }
    if (!newLanguage.isEmpty())
        own.setLanguage(newLanguage);
    own.setTelephone(record.m_phone);
    own.setCountry(record.m_country);
    // Likewise an empty address never replaces the one the sign-on page remembers.
    if (!own.email().isEmpty() && !record.m_email.isEmpty() && own.email() != record.m_email) {
        // Reached only when one address replaces another. The first address after start finds an
        // empty one, so it is taken into the account below without being written here.
        PVQSettings settings;
        settings.beginGroup(QStringLiteral("Settings"));
        settings.setValue(QStringLiteral("accountName"), record.m_email);
        emailChanged = true;
    }
    // Has to come after the comparison above; set earlier, both addresses would be equal and the
    // change would never be seen.
    if (!record.m_email.isEmpty())
        own.setEmail(record.m_email);
    own.setCompany(record.m_company);
    own.setPictureStamp(ownPictureStamp());
    own.setPermissions(record.m_accountPermissions.data(), record.m_accountPermissions.count());
    // Unknown keys are skipped, and a limit whose key is absent keeps its earlier value.
    for (int i = 0; i < record.m_attributes.count(); ++i) {
        const AttributeList::Entry& entry = record.m_attributes.at(i);
        const int64_t value = entry.value.toInt64();
        if (entry.key == kMaxContactsAttribute)
            m_maxContacts = int(value);
        else if (entry.key == kMaxOwnRoomsAttribute)
            m_maxOwnRooms = uint16_t(value);
        else if (entry.key == kEventLeadAttribute)
            m_eventLeadMinutes = uint16_t(value);
    }
    // Called even when all three flags are false; with gIsVessra set the account is updated all
    // the same, but without this call.
    if (!gIsVessra)
        onLanguageChanged(languageChanged, emailChanged, namesChanged);
}

// ---- Contact list ----

void MgrModel::onPresenceInfo(ObjMsg* msg)
{
    if (msg)
        rebuildContacts(*msg);
}

// Replaces the whole contact list from one message. The message brings no online states, so these
// are saved by user id first and given back to the new items. The rest follows the wire order of
// groups, contacts and status messages, and each field has to be read even when it is not used, or
// everything after it would be misread.
void MgrModel::rebuildContacts(ObjMsg& msg)
{
    // Presence of every known contact.
    QHash<uint64_t, SavedPresence> saved;
    // Presence is copied by value because the items are destroyed below. For a user listed in
    // several groups the first one found counts.
    auto keep = [&saved](const BuddyItem* item) {
        if (item && !saved.contains(item->userId()))
            saved.insert(item->userId(), { item->userId(), item->onlineState(), item->userMode(), item->statusText() });
    };
    for (int g = 0; g < m_contacts->rowCount(); ++g)
        for (QStandardItem* child : childItems(m_contacts->item(g, 0)))
            keep(dynamic_cast<BuddyItem*>(child));
    for (const auto& item : m_outsideGroups)
        keep(item.get());

    // A fresh model; the request queue stays.
    m_outsideGroups.clear();
    // Frees all groups and contact rows, so an item pointer obtained earlier must not be used
    // after this.
    m_contacts->clear();
    // clear() also sets the column count to 0.
    m_contacts->setColumnCount(2);

    // Groups in case-insensitive order; group 0 gets no row.
    u64(msg);
    // Like the u64 before it, read only to move on to the group count.
    u16(msg);
    QHash<uint64_t, BuddyGroupItem*> groupsById;
    const int groupCount = boundedCount(msg, u32(msg), kGroupEntryBytes, "OP_GET_PRESENCE_INFO_RESP groups");
    for (int i = 0; i < groupCount; ++i) {
        const uint64_t id = u64(msg);
        const QString name = text(msg);
        // Tested after the name has been read, so the message stands at the next entry. Contacts
        // of group 0 will find no group further down.
        if (id == 0)
            continue;
        auto* group = new BuddyGroupItem(name, id);
        group->setData(name, kReceivedNameRole);
        int row = 0;
        // Stops at the first name that is not smaller, so "home" goes to row 1 between "Friends"
        // and "Work", and an equal name is placed before the older one.
        while (row < m_contacts->rowCount()
            && QString::compare(m_contacts->item(row, 0)->text(), name, Qt::CaseInsensitive) < 0)
            ++row;
        m_contacts->insertRow(row, { group, group->countItem() });
        // If an id occurs twice both rows are shown, but contacts go into the first.
        if (!groupsById.contains(id))
            groupsById.insert(id, group);
    }

    // Contacts.
    QList<ImageRequest> pictures;
    // Maps a user id to its place in pictures, so that a user in several groups is asked for once,
    // with the last stamp read: stamps 3 and then 5 for the same user leave one entry with 5.
    QHash<uint64_t, int> pictureAt;
    const int contactCount = boundedCount(msg, u32(msg), kContactEntryBytes, "OP_GET_PRESENCE_INFO_RESP contacts");
    for (int i = 0; i < contactCount; ++i) {
        const uint64_t userId = u64(msg);
        const uint64_t groupId = u64(msg);
        const uint64_t privateRoomId = u64(msg);
        // Not used, but it lies between the ids and the state.
        text(msg);
        const int state = u8(msg);
        const QString first = text(msg);
        const QString last = text(msg);
        QString display = text(msg);
        const QString telephone = text(msg);
        text(msg);
        const QString email = text(msg);
        const QString company = text(msg);
        const int privateRoomFlag = u8(msg);
        const uint64_t stamp = u64(msg);
        // With "Ann" and "Lee" the name becomes "Ann Lee". With no names at all it is a single
        // space, so it is never empty from here on.
        if (display.isEmpty())
            display = first + QLatin1Char(' ') + last;

        // What a contact starts with if the old list did not hold it. The mode has no visible
        // effect while the state is offline.
        int online = kOfflineState;
        int mode = 1;
        QString status = tr("Offline");
        const auto known = saved.constFind(userId);
        if (known != saved.constEnd()) {
            online = known->onlineState;
            mode = known->presenceMode;
            status = known->statusText;
        }
        // The display name also serves as full name and listed name; first and last name are kept
        // apart from it.
        auto item = std::make_unique<BuddyItem>(userId, groupId, privateRoomId, display, first, last, display,
            telephone, email, company, online, mode, status, state, privateRoomFlag, display, stamp);
        // These contacts get no row and are held only in m_outsideGroups, where findBuddyItem
        // still finds them. They skip setBuddyStatus and so keep the values from the constructor.
        if (state == kContactOutsideGroups) {
            m_outsideGroups.push_back(std::move(item));
        } else {
            // Done before insertion because insertSorted goes by the shown text, which is set
            // here.
            setBuddyStatus(item.get(), online, mode, status);
            BuddyGroupItem* group = groupsById.value(groupId, nullptr);
            if (state == kContactConfirmed || state == kContactRequestSent) {
                if (group) {
                    if (state == kContactConfirmed) {
                        const auto at = pictureAt.constFind(userId);
                        if (at != pictureAt.constEnd()) {
                            pictures[*at].second = stamp;
                        } else {
                            pictureAt.insert(userId, pictures.size());
                            pictures.append(qMakePair(userId, stamp));
                        }
                    } else {
                        // A request that was sent shows no presence, whatever was saved for this
                        // user.
                        setBuddyStatus(item.get(), kOfflineState, kNoPresenceMode, tr("Pending"));
                    }
                    // From here the group's row owns the item.
                    group->insertSorted(item.release());
                    // Has to follow the insertion, as it counts the rows present.
                    group->updateOnlineCount();
                }
                // Without a group row the contact is not shown, and the item is freed here.
            } else {
                // A request for the user's answer, queued whatever its group (a stranger's has none).
                if (findPendingRequest(userId, state) < 0) {
                    VLOG << "Pending buddy request from " << display;
                    // The queue outlives a rebuild, so a request that comes again with the same
                    // user and state is already in it; the new item is then dropped at the end of
                    // this pass.
                    auto request = std::make_unique<PendingContactRequest>();
                    request->item = std::move(item);
                    m_requests.push_back(std::move(request));
                }
                // No row was added, but a new group's count text is empty until first computed: a
                // group with nothing but such requests shows "0 (0 Online)".
                if (group)
                    group->updateOnlineCount();
            }
        }
        // Runs for every contact, shown or not. It takes the values read from the message because
        // the item may have been handed on by now.
        answerPrivateRoom(userId, privateRoomId, privateRoomFlag);
    }

    requestProfileImages(pictures, 0);
    onBuddyListChanged();
    // Reads on in the same message, right after the last contact.
    onStatusMessages(msg);
}

// Settles a wait for the user's private room. The waiter is removed before the handler is called,
// so each wait is answered once and later rebuilds do not repeat it. With any flag other than 1
// and nobody waiting, nothing happens.
void MgrModel::answerPrivateRoom(uint64_t userId, uint64_t privateRoomId, int privateRoomFlag)
{
    if (privateRoomFlag == 1) {
        removePrivateRoomWaiter(userId);
        onRefreshLayout(userId);
    } else if (isPrivateRoomWaiter(userId)) {
        removePrivateRoomWaiter(userId);
        onReceiveRoomInvite(privateRoomId, uint8_t(SessionKindPrivateCall), kAwaitedPrivateRoomCallKind, userId, false,
            0, QString(), QString());
    }
}

// ---- Status messages ----

void MgrModel::onStatusMessages(ObjMsg& msg)
{
    // The pane keeps copies of what it shows, so the old list goes at once.
    m_statusMessages.clear();
    const int count = boundedCount(msg, u32(msg), kStatusMessageBytes, "status messages");
    for (int i = 0; i < count; ++i) {
        const uint64_t id = u64(msg);
        const int mode = u8(msg);
        const QString modeText = text(msg);
        auto entry = std::make_unique<QObject>();
        // These are dynamic properties, readable only by name, so the three names are what readers
        // of statusMessages() depend on.
        entry->setProperty("msgId", QVariant::fromValue<quint64>(id));
        entry->setProperty("userMode", mode);
        entry->setProperty("userModeMsg", modeText);
        m_statusMessages.push_back(std::move(entry));
    }
    onStatusMessagesChanged();
}

// The pointers stay owned by the model and are valid only until the next onStatusMessages.
QList<QObject*> MgrModel::statusMessages() const
{
    QList<QObject*> out;
    for (const auto& m : m_statusMessages)
        out.append(m.get());
    return out;
}

// ---- Look-ups ----

BuddyItem* MgrModel::findBuddyItem(uint64_t userId) const
{
    // Returns the first match in row order, even if the user is in several groups. Contacts
    // outside the groups come next; items of queued requests are not searched.
    for (int g = 0; g < m_contacts->rowCount(); ++g) {
        auto* group = dynamic_cast<BuddyGroupItem*>(m_contacts->item(g, 0));
        if (BuddyItem* item = group ? group->findContact(userId) : nullptr)
            return item;
    }
    for (const auto& item : m_outsideGroups)
        if (item->userId() == userId)
            return item.get();
    return nullptr;
}

BuddyGroupItem* MgrModel::findBuddyGroup(uint64_t groupId) const
{
    for (int g = 0; g < m_contacts->rowCount(); ++g) {
        auto* group = dynamic_cast<BuddyGroupItem*>(m_contacts->item(g, 0));
        if (group && group->groupId() == groupId)
            return group;
    }
    return nullptr;
}

BuddyGroupItem* MgrModel::findBuddyGroupByName(const QString& name) const
{
    for (int g = 0; g < m_contacts->rowCount(); ++g) {
        auto* group = dynamic_cast<BuddyGroupItem*>(m_contacts->item(g, 0));
        if (group && QString::compare(group->text(), name, Qt::CaseInsensitive) == 0)
            return group;
    }
    return nullptr;
}

QStandardItem* MgrModel::buddyItemFromIndex(const QModelIndex& index) const
{
    // An index from another model, such as a proxy on top of this one, gives null and has to be
    // mapped first.
    if (!index.isValid() || index.model() != m_contacts.get())
        return nullptr;
    // A top-level index yields its group and a nested one its contact. The column is ignored, so a
    // click on the status column also leads to the contact.
    if (!index.parent().isValid())
        return m_contacts->item(index.row(), 0);
    QStandardItem* group = m_contacts->itemFromIndex(index.parent());
    if (!group || index.row() >= group->rowCount())
        return nullptr;
    return group->child(index.row(), 0);
}

// Counts rows, not people: a user in two groups counts twice and sent requests are included, while
// contacts outside the groups and queued requests are not.
int MgrModel::buddyCount() const
{
    int n = 0;
    for (int g = 0; g < m_contacts->rowCount(); ++g)
        n += m_contacts->item(g, 0)->rowCount();
    return n;
}

QModelIndex MgrModel::buddyGroupIndexAt(int row) const
{
    // A row out of range gives an invalid index.
    return m_contacts->index(row, 0);
}

QModelIndex MgrModel::buddyGroupIndex(uint64_t groupId) const
{
    BuddyGroupItem* group = findBuddyGroup(groupId);
    return group ? group->index() : QModelIndex();
}

bool MgrModel::isOutsideGroupsContact(uint64_t userId) const
{
    for (const auto& item : m_outsideGroups)
        if (item->userId() == userId)
            return true;
    return false;
}

int MgrModel::findPendingRequest(uint64_t userId, int contactState) const
{
    for (size_t i = 0; i < m_requests.size(); ++i) {
        const BuddyItem* item = m_requests[i]->item.get();
        // Only the low byte of the state is compared, as states come from one byte on the wire:
        // 258 matches a stored 2. The index returned holds only until the queue changes.
        if (item && item->userId() == userId && item->contactState() == int(uint8_t(contactState)))
            return int(i);
    }
    return -1;
}

PendingContactRequest* MgrModel::pendingRequestAt(int index) const
{
    return index >= 0 && size_t(index) < m_requests.size() ? m_requests[size_t(index)].get() : nullptr;
}

void MgrModel::removePendingRequest(int index)
{
    // Frees the request along with its item and moves later requests down by one, so indexes taken
    // before are out of date.
    if (index >= 0 && size_t(index) < m_requests.size())
        m_requests.erase(m_requests.begin() + index);
}

void MgrModel::deleteBuddyGroup(uint64_t groupId)
{
    BuddyGroupItem* group = findBuddyGroup(groupId);
    if (!group)
        return;
    // Sends a deletion for each contact before the one for the group. The rows shown here are not
    // touched.
    for (QStandardItem* child : childItems(group))
        sendPresenceDelBuddy(child->data(kItemIdRole).toULongLong());
    sendPresenceDelGroup(groupId);
}

// Takes only column 0, so companions are left out. The result is a separate list of pointers the
// caller does not own; a null item gives an empty one.
QList<QStandardItem*> MgrModel::childItems(const QStandardItem* item)
{
    QList<QStandardItem*> out;
    if (!item)
        return out;
    for (int row = 0; row < item->rowCount(); ++row)
        if (QStandardItem* child = item->child(row, 0))
            out.append(child);
    return out;
}

// ---- Presence texts and icons ----

QString MgrModel::presenceText(int presenceMode, int onlineState)
{
    // Offline wins over any mode, since the last mode stays stored with the contact.
    if (onlineState == kOfflineState)
        return tr("Offline");
    switch (presenceMode) {
    case 0:
        return tr("Available");
    case 1:
        return tr("Away");
    case 2:
        return tr("Do Not Disturb");
    default:
        // A single space rather than an empty text, for mode 3 and unknown modes.
        return QStringLiteral(" ");
    }
}

QIcon MgrModel::userModeIcon(int mode) const
{
    return m_presenceIcons[modeIndex(mode)];
}

QIcon MgrModel::statusIcon(const BuddyItem* item) const
{
    // Only confirmed contacts that are not offline show a presence; all others get the entry for
    // none.
    if (!item || item->contactState() != kContactConfirmed || item->onlineState() == kOfflineState)
        return m_presenceIcons[kNoPresenceMode];
    return m_presenceIcons[modeIndex(item->userMode())];
}

QIcon MgrModel::contactIcon(const BuddyItem* item) const
{
    if (!item || item->contactState() != kContactConfirmed || item->onlineState() == kOfflineState)
        return m_placeholders[kNoPresenceMode];
    // The test is for the large picture, although smallProfilePicture draws the small one when it
    // is there. Offline contacts never get this far and show no face.
    if (g_facesOn && item->hasPicture(0))
        return QIcon(item->smallProfilePicture());
    return m_placeholders[modeIndex(item->userMode())];
}

// Icons are computed once and stored in the items, so those already shown follow a change of
// g_facesOn only through this. Contacts outside the groups have no row and are passed over.
void MgrModel::refreshContactIcons()
{
    for (int g = 0; g < m_contacts->rowCount(); ++g) {
        for (QStandardItem* child : childItems(m_contacts->item(g, 0))) {
            auto* item = dynamic_cast<BuddyItem*>(child);
            if (!item)
                continue;
            item->setIcon(contactIcon(item));
            if (item->statusItem())
                item->statusItem()->setIcon(statusIcon(item));
        }
    }
}

void MgrModel::setBuddyStatus(BuddyItem* item, int onlineState, int presenceMode, const QString& statusText)
{
    if (!item)
        return;
    // State and mode have to be stored first, because contactIcon and statusIcon below read them
    // back from the item. The group's online count is not updated here.
    item->setOnlineState(onlineState);
    item->setUserMode(presenceMode);
    // A text of nothing but blanks counts as none and is replaced by the word for the presence.
    QString shown = statusText.trimmed().isEmpty() ? presenceText(presenceMode, onlineState) : statusText;
    // This one English word is translated when it arrives as status text and the own account uses
    // another language.
    if (m_ownAccount->language() != QLatin1String("en") && shown == QLatin1String("Unavailable"))
        shown = tr("Unavailable");
    item->setStatusText(shown);
    // In this contact state the values are stored, but texts and icons stay as they are.
    if (item->contactState() == 2)
        return;
    item->setText(item->displayName().isEmpty() ? item->fullName() : item->displayName());
    item->setIcon(contactIcon(item));
    if (QStandardItem* status = item->statusItem()) {
        status->setText(shown);
        status->setToolTip(toolTipText(shown));
        status->setIcon(statusIcon(item));
        // The sort key for presence: an offline contact whose last mode was 1 gets 3 and so does
        // not sort among those who are away.
        status->setData(onlineState == kOfflineState ? kNoPresenceMode : presenceMode, kReceivedNameRole);
    }
}
