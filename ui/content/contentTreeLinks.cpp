// The content tree's side of web links and business cards: the properties dialogs it remembers, creating
// a link or a card, saving an edited one, which the view showing it takes at once (and, for a card, the
// other participants' views through the room).
#include "base/log.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "store/profileItem.h"
#include "store/urlItem.h"
#include "ui/content/contentTree.h"
#include "ui/content/profileProperties.h"
#include "ui/content/profileView.h"
#include "ui/content/urlProperties.h"
#include "ui/content/urlView.h"
#include "ui/models/roomModel.h"

namespace {

// A card's or link's block as the room keeps it: a copy in a reference-counted record.
DBData* blockRecord(const Guid& dataId, uint16_t type, const QByteArray& blob)
{
    // The caller owns the reference that comes with new and gives it up with release() after the
    // room has been handed the record.
    return new DBData(dataId, type, blob.constData(), blob.size());
}

// Serves a dialog with loadItem() and loadItemPending(). Without a cached block the dialog waits,
// and linkDataArrived() fills it later.
template<class Dialog> void fillDialog(RoomModel* room, Dialog* dialog, const DBItem& item)
{
    DBData* data = item.dataID.isNotNull() ? room->getData(item.dataID, item.type, true) : nullptr;
    if (data) {
        dialog->loadItem(item, *data);
        data->release();
    } else {
        dialog->loadItemPending(item);
    }
}

} // namespace

void ContentTree::setLinkViews(UrlView* urlView, ProfileView* profileView)
{
    m_urlView = urlView;
    m_profileView = profileView;
}

UrlProperties* ContentTree::urlDialog() const
{
    return m_urlDialog;
}

ProfileProperties* ContentTree::profileDialog() const
{
    return m_profileDialog;
}

UrlProperties* ContentTree::openNewUrl(const Guid& parentFolder, quint16 sortIndex)
{
    // Replaces the remembered dialog without closing an earlier one, which is why
    // onUrlPropertiesClosed() compares the sender.
    m_urlDialog = new UrlProperties(parentFolder, sortIndex, this, window());
    connect(m_urlDialog, &UrlProperties::done, this, &ContentTree::onUrlPropertiesClosed);
    return m_urlDialog;
}

ProfileProperties* ContentTree::openNewProfile(const Guid& parentFolder, quint16 sortIndex)
{
    m_profileDialog = new ProfileProperties(parentFolder, sortIndex, this, window());
    connect(m_profileDialog, &ProfileProperties::done, this, &ContentTree::onProfilePropertiesClosed);
    return m_profileDialog;
}

UrlProperties* ContentTree::openUrlProperties(const Guid& itemId)
{
    // The null result covers a missing right, an item gone from the room and an item that is no
    // link; no message is shown.
    if (!m_room->hasPermission(RoomPermission::LinkProperties))
        return nullptr;
    DBItem item;
    item.itemID = itemId;
    if (!m_room->getItem(item) || !UrlItem::isUrlType(item.type))
        return nullptr;
    DBData* data = item.dataID.isNotNull() ? m_room->getData(item.dataID, item.type, true) : nullptr;
    onShowUrlProperties(item.parentID, item.sortIdx, item, data);
    if (data)
        data->release();
    // The call above has put the new dialog here.
    return m_urlDialog;
}

void ContentTree::onShowUrlProperties(const Guid& itemId)
{
    openUrlProperties(itemId);
}

void ContentTree::onShowUrlProperties(
    const Guid& parentFolder, quint16 sortIndex, const DBItem& item, const DBData* data)
{
    // Tested here too, because this overload takes the item from its caller and does not rely on
    // openUrlProperties() having asked.
    if (!m_room->hasPermission(RoomPermission::LinkProperties))
        return;
    UrlProperties* dialog = openNewUrl(parentFolder, sortIndex);
    if (data)
        dialog->loadItem(item, *data);
    else
        dialog->loadItemPending(item);
}

ProfileProperties* ContentTree::openProfileProperties(const Guid& itemId)
{
    if (!m_room->hasPermission(RoomPermission::CardProperties))
        return nullptr;
    DBItem item;
    item.itemID = itemId;
    if (!m_room->getItem(item) || !ProfileItem::isCardType(item.type))
        return nullptr;
    // Remembered by openNewProfile() before it is filled, so a block that has to be awaited finds
    // it through linkDataArrived().
    ProfileProperties* dialog = openNewProfile(item.parentID, item.sortIdx);
    fillDialog(m_room, dialog, item);
    return dialog;
}

bool ContentTree::linkDataArrived(const DBData& data)
{
    // Each guarded pointer is read once: through its repeated loads g++ (thread-sanitized) sees a null
    // dialog compared and fails the build.
    DBItem item;
    UrlProperties* urlDialog = m_urlDialog.data();
    // Two conditions beyond the dialog's existence: it must still be waiting, so a later block
    // does not overwrite what the user has typed, and the block must be its own.
    if (urlDialog && urlDialog->isPending() && urlDialog->item().dataID == data.dataID) {
        item.itemID = urlDialog->item().itemID;
        // If the item has left the room, the search goes on with the card dialog; a block goes to
        // one dialog at most.
        if (m_room->getItem(item)) {
            urlDialog->loadItem(item, data);
            return true;
        }
    }
    ProfileProperties* profileDialog = m_profileDialog.data();
    if (profileDialog && profileDialog->isPending() && profileDialog->card().m_dataID == data.dataID) {
        item.itemID = profileDialog->card().m_itemID;
        if (m_room->getItem(item)) {
            profileDialog->loadItem(item, data);
            return true;
        }
    }
    return false;
}

void ContentTree::createUrlItem(const Guid& parentFolder, quint16 sortIndex, UrlItem& link)
{
    // Forgotten first, so a refused link does not leave the tree holding on to its dialog.
    m_urlDialog = nullptr;
    if (!mayModifyContent())
        return;
    // A new link gets its ids here, in the caller's object; createProfileItem() by contrast uses
    // those the card already has.
    link.itemID = Guid::generate();
    link.dataID = Guid::generate();
    // Whatever is not a tour becomes a plain link, and urlType is the distance from the plain
    // type: 0 for a link. Both are settled before toDataBlob() writes the link out.
    const uint16_t type = link.itemType == ItemTypeWebTour ? ItemTypeWebTour : ItemTypeWebLink;
    link.urlType = type - ItemTypeWebLink;
    const QByteArray blob = link.toDataBlob();
    DBItem item(link.itemID, m_room->roomId(), parentFolder, link.dataID, sortIndex, link.name, type, blob.size(), 0);
    startFolderCheck(parentFolder);
    DBData* data = blockRecord(link.dataID, type, blob);
    m_room->addItemAndData(&item, data);
    data->release();
}

void ContentTree::createProfileItem(const Guid& parentFolder, quint16 sortIndex, ProfileItem& card)
{
    m_profileDialog = nullptr;
    if (!mayModifyContent())
        return;
    // The blob is made first because the item record needs its size.
    const QByteArray blob = card.toDataBlob();
    DBItem item(card.m_itemID, m_room->roomId(), parentFolder, card.m_dataID, sortIndex, card.m_name,
        ItemTypeBusinessCard, blob.size(), 0);
    startFolderCheck(parentFolder);
    DBData* data = blockRecord(card.m_dataID, ItemTypeBusinessCard, blob);
    m_room->addItemAndData(&item, data);
    data->release();
}

void ContentTree::updateUrlItem(const UrlItem& link)
{
    m_urlDialog = nullptr;
    if (!mayModifyContent())
        return;
    const QByteArray blob = link.toDataBlob();
    const DBData data(link.dataID, 0, blob.constData(), blob.size());
    // Without bytes neither the room nor the view is touched.
    if (blob.isEmpty())
        return;
    m_room->modifyItemData(link.itemID, data);
    if (m_urlView && m_urlView->itemId() == link.itemID)
        m_urlView->applyOwnEdit(data);
}

void ContentTree::updateProfileItem(const ProfileItem& card)
{
    m_profileDialog = nullptr;
    if (!mayModifyContent())
        return;
    const QByteArray blob = card.toDataBlob();
    // A card block, whatever the card was imported as: an imported card keeps its edits.
    const DBData data(card.m_dataID, ItemTypeBusinessCard, blob.constData(), blob.size());
    if (!blob.isEmpty())
        m_room->modifyItemData(card.m_itemID, data);
    // The message to the others is sent when the card is the one on show here; it carries the name
    // next to the blob, both from the same edited card.
    if (m_profileView && m_profileView->itemId() == card.m_itemID) {
        m_profileView->applyProperties(card);
        m_room->sendModifyProfileItem(m_room->sessionGuid(), card.m_itemID, card.m_name, blob);
    }
}

void ContentTree::retitleLinkViews(const Guid& itemId, const QString& name)
{
    if (m_urlView && m_urlView->itemId() == itemId)
        m_urlView->setTitle(name);
    // Read once into a plain pointer, for the reason given in linkDataArrived().
    if (UrlProperties* dialog = m_urlDialog.data(); dialog && dialog->item().itemID == itemId)
        dialog->setItemName(name);
    if (m_profileView && m_profileView->itemId() == itemId)
        m_profileView->setTitle(name);
}

void ContentTree::closeLinkDialogs()
{
    // Reaches the remembered dialogs, at most one of each kind. onCancel() may lead back into the
    // closing slots below, which clear the pointers; nothing here uses them afterwards.
    if (m_urlDialog)
        m_urlDialog->onCancel();
    if (m_profileDialog)
        m_profileDialog->onCancel();
}

void ContentTree::onUrlPropertiesClosed()
{
    // An older dialog closing late must not make the tree forget a newer one.
    if (sender() == m_urlDialog.data())
        m_urlDialog = nullptr;
}

void ContentTree::onProfilePropertiesClosed()
{
    // Same guard as for links: openNewProfile() may have put a newer card dialog in its place.
    if (sender() == m_profileDialog.data())
        m_profileDialog = nullptr;
}
