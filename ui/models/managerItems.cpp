/*
 * Builds the rows of the contact and room models and keeps their texts, icons and companion items
 * in step. A row item creates its companions in its constructor; inserting the row hands them to
 * the model, and the destructor frees only those without an owner. Contacts and access members are
 * placed by their shown text at the moment of insertion, so that text has to be final by then.
 * Count, role and status texts are not live: they change only when the matching update method
 * runs.
 */
#include "ui/models/managerItems.h"

#include "base/log.h"
#include "base/vutil.h"
#include "protocol/mgrApiTypes.h"
#include "store/permissionIds.h"
#include "ui/foundation/receivedPictures.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/theme.h"

#include <QCoreApplication>

namespace {

constexpr int kSmallPictureSide = 50;
constexpr int kDefaultPictureImage = 41;
const char* const kOnlineIcon = ":sharedWidgets/online.png";
const char* const kRoomIcon = ":sharedWidgets/door.png";
const char* const kOtherRoomIcon = ":sharedWidgets/door2.png";

// A companion that never reached a model (or was taken out of it with its row) is ours to free.
void deleteIfUnowned(QStandardItem* item)
{
    // Both tests are needed. A top-level row has a model but parent() gives null for it, while a
    // child row that is being torn down with its group has already lost its model but still has
    // its parent. In either case the owner deletes the companion, and deleting it here too would
    // free it twice.
    if (item && !item->model() && !item->parent())
        delete item;
}

QString shownName(const QString& displayName, const QString& fullName)
{
    return displayName.isEmpty() ? fullName : displayName;
}

// Before the first row whose shown text compares greater, case-insensitively.
int sortedRow(const QStandardItem* parent, const QString& text)
{
    // The test is strictly greater, so an equal text goes after those already there: "Ben" put
    // into "Anna", "ben", "Carl" gets row 2. The result is only meaningful while the rows are
    // already in order.
    for (int row = 0; row < parent->rowCount(); ++row) {
        const QStandardItem* child = parent->child(row, 0);
        if (child && QString::compare(child->text(), text, Qt::CaseInsensitive) > 0)
            return row;
    }
    return parent->rowCount();
}

// The same search over a model's top-level rows, which are reached through item() rather than
// child().
int sortedRow(const QStandardItemModel* model, const QString& text)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        const QStandardItem* child = model->item(row, 0);
        if (child && QString::compare(child->text(), text, Qt::CaseInsensitive) > 0)
            return row;
    }
    return model->rowCount();
}

} // namespace

bool hasFoldedPermission(const PermissionBytes& bytes, int id)
{
    // Division and remainder keep the sign in C++, so a negative id would give a negative bit
    // number.
    if (id < 0)
        return false;
    // Ids wrap after 256 bits: id 300 lies in byte 37, folded to 5, and becomes bit 5 * 8 + 4 =
    // 44, the same bit as id 44.
    return bytes.hasBit(((id / 8) % 32) * 8 + id % 8);
}

// ---- BuddyItem ----

BuddyItem::BuddyItem()
    : QStandardItem(QString())
{
    // The own account gets no status companion, so statusItem() is null for it. Online state,
    // presence mode and contact state are not set either and read as 0 until someone stores them.
    setData(QVariant::fromValue<quint64>(0), kItemIdRole);
    setData(QVariant::fromValue<quint64>(0), kGroupIdRole);
    for (int role : { int(kFirstNameRole), int(kLastNameRole), int(kDisplayNameRole), int(kTelephoneRole),
             int(kEmailRole), int(kCompanyRole) })
        setData(QString(), role);
    setData(QStringLiteral("US"), kCountryRole);
    setData(QStringLiteral("en"), kLanguageRole);
    setData(QStringLiteral("en"), kPortalLanguageRole);
    setData(QByteArray(), kPictureRole);
    setData(QByteArray(), kSmallPictureRole);
    setPictureStamp(0);
}

BuddyItem::BuddyItem(uint64_t userId, uint64_t groupId, uint64_t privateRoomId, const QString& fullName,
    const QString& firstName, const QString& lastName, const QString& displayName, const QString& telephone,
    const QString& email, const QString& company, int onlineState, int presenceMode, const QString& statusText,
    int contactState, int privateRoomFlag, const QString& listedName, uint64_t pictureStamp)
    : QStandardItem(QIcon(QString::fromLatin1(kOnlineIcon)), fullName)
{
    setData(QVariant::fromValue<quint64>(userId), kItemIdRole);
    setData(QVariant::fromValue<quint64>(groupId), kGroupIdRole);
    setData(QVariant::fromValue<quint64>(privateRoomId), kPrivateRoomIdRole);
    setData(firstName, kFirstNameRole);
    setData(lastName, kLastNameRole);
    setData(displayName, kDisplayNameRole);
    // Keeps the name as it was received; setDisplayName later changes only kDisplayNameRole and
    // the shown text.
    setData(displayName, kReceivedNameRole);
    setData(fullName, kFullNameRole);
    setData(telephone, kTelephoneRole);
    setData(email, kEmailRole);
    setToolTip(toolTipText(email));
    setData(company, kCompanyRole);
    setData(onlineState, kOnlineStateRole);
    setData(presenceMode, kPresenceModeRole);
    setData(statusText, kStatusTextRole);
    setData(contactState, kContactStateRole);
    setData(privateRoomFlag, kPrivateRoomFlagRole);
    setData(listedName, kListedNameRole);
    // Replaces the full name given to the base class whenever there is a display name.
    setText(shownName(displayName, fullName));
    m_status = new QStandardItem(statusText);
    // The id role of the companion is 0 so that a search by user id cannot take the status column
    // for the contact; the contact's id is kept under kStatusUserIdRole instead.
    m_status->setData(QVariant::fromValue<quint64>(0), kItemIdRole);
    m_status->setData(QVariant::fromValue<quint64>(userId), kStatusUserIdRole);
    setData(QStringLiteral("US"), kCountryRole);
    setData(QStringLiteral("en"), kLanguageRole);
    setData(QStringLiteral("en"), kPortalLanguageRole);
    setPictureStamp(pictureStamp);
}

BuddyItem::~BuddyItem()
{
    deleteIfUnowned(m_status);
}

void BuddyItem::setDisplayName(const QString& v)
{
    // Unlike the constructor, this does not fall back to the full name: an empty name leaves the
    // row without text.
    setData(v, kDisplayNameRole);
    setText(v);
}

void BuddyItem::setLanguage(const QString& code)
{
    // Returning here leaves both language roles alone, so the portal form still belongs to the
    // language that is held.
    if (code.isEmpty())
        return;
    setData(code, kLanguageRole);
    if (code == QLatin1String("zh"))
        setData(QStringLiteral("zh-cn"), kPortalLanguageRole);
    else if (code == QLatin1String("zh_zho"))
        setData(QStringLiteral("zh-tw"), kPortalLanguageRole);
    else
        setData(code, kPortalLanguageRole);
}

void BuddyItem::setPictureBytes(int kind, const QByteArray& jpg)
{
    if (kind != 0)
        setSmallPicture(jpg);
    else
        setPicture(jpg);
}

bool BuddyItem::hasPicture(int kind) const
{
    // Looks only at whether bytes are stored; bytes that do not decode still count as a picture.
    return !data(kind != 0 ? kSmallPictureRole : kPictureRole).toByteArray().isEmpty();
}

QPixmap BuddyItem::profilePicture() const
{
    QPixmap picture = decodedPicture(data(kPictureRole).toByteArray(), "JPG");
    // Covers both a missing picture and bytes that could not be decoded.
    if (picture.isNull())
        picture = QPixmap(themeImagePath(kDefaultPictureImage));
    return picture;
}

QPixmap BuddyItem::smallProfilePicture() const
{
    QPixmap picture = decodedPicture(data(kSmallPictureRole).toByteArray(), "JPG");
    if (!picture.isNull())
        return picture;
    picture = profilePicture();
    // If not even the default picture could be loaded, the null pixmap is passed on rather than
    // scaled.
    if (picture.isNull())
        return picture;
    // The aspect ratio is kept, so 200 x 100 becomes 50 x 25; smaller pictures are enlarged the
    // same way.
    return picture.scaled(kSmallPictureSide, kSmallPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool BuddyItem::isInvitable() const
{
    // Stricter than isOnline, which accepts every state but offline: here the state has to be 0,
    // the mode must not be do not disturb, and the contact must be confirmed.
    return onlineState() == 0 && userMode() != 2 && contactState() == kContactConfirmed;
}

void BuddyItem::setPermissions(const uint8_t* bytes, int count)
{
    m_permissions.set(bytes, count);
    VLOG << "setPermissions. count = " << count;
    // Asked after the bytes are stored, so the log shows the new permission.
    VLOG << (hasPermission(AccountPermission::ChatWithContacts) ? "can chat buddies = TRUE "
                                                                : "can chat buddies = FALSE ");
}

void BuddyItem::copyFrom(const BuddyItem& other)
{
    // Copies what is shown, not who the row is: its own user id, group id, private room id and
    // permissions stay as they are.
    setFullName(other.fullName());
    setFirstName(other.firstName());
    setLastName(other.lastName());
    setDisplayName(other.displayName());
    setEmail(other.email());
    setCompany(other.company());
    setTelephone(other.telephone());
    // Goes through the setter so that the portal form is derived as well; an empty language in the
    // source leaves both unchanged.
    setLanguage(other.language());
    setCountry(other.country());
    setPictureStamp(other.pictureStamp());
    setData(other.data(kPictureRole), kPictureRole);
    setData(other.data(kSmallPictureRole), kSmallPictureRole);
    setOnlineState(other.onlineState());
    setUserMode(other.userMode());
    setStatusText(other.statusText());
    setData(other.contactState(), kContactStateRole);
    setData(other.data(Qt::DecorationRole), Qt::DecorationRole);
    // The own account has no companion, so either side may lack one.
    if (m_status && other.m_status) {
        m_status->setData(other.m_status->data(kItemIdRole), kItemIdRole);
        m_status->setData(other.m_status->data(kStatusUserIdRole), kStatusUserIdRole);
        m_status->setText(other.m_status->text());
        m_status->setData(other.m_status->data(Qt::DecorationRole), Qt::DecorationRole);
    }
}

// ---- BuddyGroupItem ----

BuddyGroupItem::BuddyGroupItem(const QString& name, uint64_t groupId)
    : QStandardItem(name)
{
    // Children have two columns, the contact and its status companion.
    setColumnCount(2);
    setData(QVariant::fromValue<quint64>(0), kItemIdRole);
    setData(QVariant::fromValue<quint64>(groupId), kGroupIdRole);
    // Not part of any row yet: whoever inserts the group has to pass countItem() as its second
    // column.
    m_count = new QStandardItem(QString());
    m_count->setData(QVariant::fromValue<quint64>(0), kItemIdRole);
}

BuddyGroupItem::~BuddyGroupItem()
{
    deleteIfUnowned(m_count);
}

BuddyItem* BuddyGroupItem::findContact(uint64_t userId) const
{
    // Only column 0 is searched and the first match ends the search; a matching row that is no
    // BuddyItem gives null.
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem* c = child(row, 0);
        if (c && c->data(kItemIdRole).toULongLong() == userId)
            return dynamic_cast<BuddyItem*>(c);
    }
    return nullptr;
}

void BuddyGroupItem::insertSorted(BuddyItem* contact)
{
    if (!contact)
        return;
    // The group takes over the contact and its companion together. Nothing checks whether the
    // contact is already in the group, and the online count is not refreshed.
    insertRow(sortedRow(this, contact->text()), { contact, contact->statusItem() });
}

void BuddyGroupItem::updateOnlineCount()
{
    if (groupId() == 0) {
        m_count->setText(QString());
        return;
    }
    int online = 0;
    for (int row = 0; row < rowCount(); ++row) {
        const auto* c = dynamic_cast<const BuddyItem*>(child(row, 0));
        if (c && c->isOnline())
            ++online;
    }
    // The first number counts all rows, including requests not yet confirmed: five rows with two
    // online give "5 (2 Online)".
    m_count->setText(QCoreApplication::translate("BuddyGroupItem", "%1 (%2 Online)").arg(rowCount()).arg(online));
}

// ---- RoomItem ----

RoomItem::RoomItem(const QString& name, uint64_t roomId)
    : QStandardItem(QIcon(QString::fromLatin1(kRoomIcon)), name)
    , m_members(std::make_unique<VStandardItemModel>(0, 3))
    , m_name(name)
{
    setColumnCount(1);
    setData(QVariant::fromValue<quint64>(roomId), kItemIdRole);
    // Role 258 tells the kinds of row apart in the rooms model, so a room's group id is kept in
    // m_groupId and not in the role.
    setData(kRoomRowKind, kGroupIdRole);
}

void RoomItem::setAccessState(int state)
{
    m_accessState = state;
    // State 0 leaves the icon untouched, whatever it was before.
    if (state != 0)
        setIcon(QIcon(QString::fromLatin1(kOtherRoomIcon)));
}

void RoomItem::setPermissions(const uint8_t* bytes, int count)
{
    m_permissions.set(bytes, count > 255 ? 255 : count);
}

void RoomItem::setQuickKey(const QString& key, int kind, uint64_t fileTime)
{
    setQuickKey(key, kind, fileTimeToDateTime(fileTime));
}

void RoomItem::setQuickKey(const QString& key, int kind, const QDateTime& expiry)
{
    // The three values describe one key and are replaced together; clearQuickKey empties the text
    // but leaves kind and expiry.
    m_quickKey = key;
    m_quickKeyKind = kind;
    m_quickKeyExpiry = expiry;
}

RoomAccessMember* RoomItem::findAccessMember(uint64_t userId) const
{
    for (int row = 0; row < m_members->rowCount(); ++row) {
        auto* member = dynamic_cast<RoomAccessMember*>(m_members->item(row, 0));
        // The id is a plain field that starts at 0, not a role, so a member is found only after
        // its creator has filled in m_userId.
        if (member && member->m_userId == userId)
            return member;
    }
    return nullptr;
}

void RoomItem::insertMember(RoomAccessMember* member)
{
    if (!member)
        return;
    // The model takes over all three items, in the column order name, roles, status.
    m_members->insertRow(
        sortedRow(m_members.get(), member->text()), { member, member->roleItem(), member->statusItem() });
}

// ---- RoomGroupItem ----

RoomGroupItem::RoomGroupItem(const QString& name, uint64_t groupId)
    : QStandardItem(name)
    , m_name(name)
    , m_groupId(groupId)
{
    // Group id 0 marks the owner's group, which has its own row kind.
    setData(groupId != 0 ? kRoomGroupRowKind : kOwnerGroupRowKind, kGroupIdRole);
}

// ---- RoomAccessMember ----

RoomAccessMember::RoomAccessMember(const QString& text)
    : QStandardItem(text)
    , m_roleItem(new QStandardItem(QString()))
    , m_statusItem(new QStandardItem(QString()))
{
    setColumnCount(2);
}

RoomAccessMember::~RoomAccessMember()
{
    deleteIfUnowned(m_roleItem);
    deleteIfUnowned(m_statusItem);
}

// Has to be called after m_roles or m_status changes, as both are plain fields that do not touch
// the shown texts. Without roles the role text becomes empty.
void RoomAccessMember::updateTexts()
{
    QStringList names;
    for (const RoomAccessRole& role : m_roles)
        names << role.name;
    m_roleItem->setText(names.join(QStringLiteral(", ")));
    switch (m_status) {
    case kStatusPending:
        m_statusItem->setText(QCoreApplication::translate("RoomAccessMember", "Pending"));
        break;
    case kStatusAccepted:
        m_statusItem->setText(QCoreApplication::translate("RoomAccessMember", "Accepted"));
        break;
    case kStatusTemporaryKey:
        m_statusItem->setText(QCoreApplication::translate("RoomAccessMember", "Temporary Key"));
        break;
    default:
        break;
    }
}

bool RoomAccessMember::hasRole(int id) const
{
    for (const RoomAccessRole& role : m_roles)
        if (role.id == id)
            return true;
    return false;
}
