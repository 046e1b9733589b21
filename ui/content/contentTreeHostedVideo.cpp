// The content tree's side of hosted recordings: the one properties dialog it keeps, filled from the
// cache or when the block arrives, the description it sends on OK, and the processing state it hands
// to the view that shows the recording.
#include "base/log.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/hostedVideoItem.h"
#include "store/permissionIds.h"
#include "ui/content/contentTree.h"
#include "ui/content/hostedVideoContentWidget.h"
#include "ui/content/hostedVideoProperties.h"
#include "ui/models/roomContent.h"
#include "ui/models/roomModel.h"

#include <QStandardItem>

void ContentTree::setHostedVideoView(HostedVideoContentWidget* view)
{
    m_hostedVideoView = view;
}

HostedVideoProperties* ContentTree::hostedVideoDialog() const
{
    return m_hostedVideoDialog;
}

void ContentTree::onShowHostedVideoProperties(const Guid& itemId)
{
    QStandardItem* row = m_room->findContentItem(itemId);
    if (!row)
        return;
    const QStandardItem* parent = row->parent();
    const Guid parentFolder = parent ? guidFromString(parent->data(kContentIdRole).toString()) : Guid();
    DBItem item;
    item.itemID = itemId;
    if (!m_room->getItem(item))
        return;
    // An item without bytes has no block to fetch. When a block comes back, this method holds a
    // reference to it and gives it up with release() after the dialog was filled.
    DBData* data = item.dataSize > 0 ? m_room->getData(item.dataID, item.type, true) : nullptr;
    onShowHostedVideoProperties(parentFolder, quint16(row->row()), item, data);
    if (data)
        data->release();
}

void ContentTree::onShowHostedVideoProperties(const Guid& parentFolder, quint16 sortIndex, DBItem& item, DBData* data)
{
    Q_UNUSED(parentFolder);
    qCInfo(logCategoryContent).noquote().nospace()
        << "ContentTree::onShowHostedVideoProperties: itemId = " << item.itemID.toQString()
        << "; sortIdx = " << sortIndex;
    // One dialog at a time: while one is remembered, a second request is dropped, even for another
    // recording.
    if (m_hostedVideoDialog)
        return;
    m_hostedVideoDialog = new HostedVideoProperties(item.itemID, sortIndex, this);
    // A cached block fills the dialog now. A size above zero without a block leaves it pending
    // until hostedVideoDataArrived() brings the data; size zero means nothing will arrive, so an
    // empty block is loaded.
    if (data)
        m_hostedVideoDialog->loadItem(item, *data);
    else if (item.dataSize > 0)
        m_hostedVideoDialog->loadItemPending(item);
    else
        m_hostedVideoDialog->loadItem(item, DBData());
}

void ContentTree::onHostedVideoPropertiesClosed()
{
    // updateHostedVideoItem() may have forgotten the sender already and a newer dialog taken its
    // place, which must stay remembered.
    if (sender() == m_hostedVideoDialog.data())
        m_hostedVideoDialog = nullptr;
}

void ContentTree::updateHostedVideoItem(const HostedVideoItem& video)
{
    m_hostedVideoDialog = nullptr;
    if (!mayModifyContent())
        return;
    m_room->sendModifyContentItemProperties(
        video.itemID, 1, { QStringLiteral("description") }, { video.details.description });
}

bool ContentTree::hostedVideoDataArrived(const DBData& data)
{
    // Takes a block just when the dialog waits for this very data id; false tells the caller it
    // was not used here.
    if (!m_hostedVideoDialog || !m_hostedVideoDialog->isPending() || m_hostedVideoDialog->item().dataID != data.dataID)
        return false;
    DBItem item;
    // getItem() looks up by the id set beforehand and fills in the rest, so the dialog gets the
    // record as the room holds it now.
    item.itemID = m_hostedVideoDialog->item().itemID;
    if (!m_room->getItem(item))
        return false;
    m_hostedVideoDialog->loadItem(item, data);
    return true;
}

void ContentTree::tellHostedVideoView(const DBItem& item, int state)
{
    if (item.type == ItemTypeHostedVideo && m_hostedVideoView && m_hostedVideoView->itemId() == item.itemID)
        m_hostedVideoView->setProcessingState(state);
}
