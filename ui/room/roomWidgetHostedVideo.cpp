// The room window's hosted-recording view and search-tags dialog: the view is built once into the
// centre area and opened for items of type 31; blocks the room rewrites reach it, as do launches for
// all of the recording on view; one tags dialog at a time gets the room's tags of its own item.
#include "base/log.h"
#include "store/dbItem.h"
#include "ui/content/contentTree.h"
#include "ui/content/hostedVideoContentWidget.h"
#include "ui/content/hostedVideoProperties.h"
#include "ui/content/searchTagsWidget.h"
#include "ui/room/roomWidget.h"

void RoomWidget::buildHostedVideoView()
{
    auto* view = new HostedVideoContentWidget(this, this, this);
    m_hostedVideoView = view;
    view->hide();
    connect(view, &HostedVideoContentWidget::hostedVideoContentWidgetClosed, this, &RoomWidget::onHostedVideoClosed);
    connect(view, &HostedVideoContentWidget::pageLeft, this, &RoomWidget::onPageLeft);
    connect(view, &HostedVideoContentWidget::pageRight, this, &RoomWidget::onPageRight);
    if (m_contentTreeView)
        m_contentTreeView->setHostedVideoView(view);
}

HostedVideoContentWidget* RoomWidget::hostedVideoView() const
{
    return qobject_cast<HostedVideoContentWidget*>(m_hostedVideoView.data());
}

void RoomWidget::showHostedVideoLoading(const DBItem& item)
{
    HostedVideoContentWidget* view = hostedVideoView();
    if (!view)
        return;
    // The other central views stay: the recording shows beside what is open.
    view->updateItem(item);
    view->applyPermissions();
    view->show();
    cleanCenterStage();
    updatePageNumbers();
}

void RoomWidget::openHostedVideoItem(const DBItem& item, const DBData* data)
{
    HostedVideoContentWidget* view = hostedVideoView();
    if (!view)
        return;
    // As while it loaded: the recording shows beside whatever else is open, hiding none of it.
    view->openItem(item, data);
    view->applyPermissions();
    view->show();
    updatePageNumbers();
}

bool RoomWidget::launchHostedVideoForAll(const Guid& itemId, const QString& sender)
{
    HostedVideoContentWidget* view = hostedVideoView();
    if (!view || !view->isVisible() || view->itemId() != itemId)
        return false;
    VLOG << "On hosted video launched for all from " << sender;
    view->doLaunchForMe();
    return true;
}

void RoomWidget::renameHostedVideo(const Guid& itemId, const QString& name)
{
    if (HostedVideoContentWidget* view = hostedVideoView(); view && view->itemId() == itemId)
        view->setTitle(name);
    if (!m_contentTreeView)
        return;
    HostedVideoProperties* dialog = m_contentTreeView->hostedVideoDialog();
    if (dialog && dialog->isVisible() && dialog->itemId() == itemId)
        dialog->setItemName(name);
}

void RoomWidget::hostedVideoDataModified(DBData* data)
{
    HostedVideoContentWidget* view = hostedVideoView();
    if (data && view && view->isVisible() && view->dataId().isNotNull() && view->dataId() == data->dataID)
        view->loadData(*data);
}

QWidget* RoomWidget::makeSearchTagsDialog(const Guid& itemId)
{
    return new SearchTagsWidget(this, this, itemId);
}

void RoomWidget::onSearchTags(
    const Guid& itemId, const QStringList& keys, const QStringList& values, const QStringList& tags)
{
    qCInfo(logCategoryContent).noquote().nospace() << "Room::onSearchTags: itemId = " << itemId.toQString();
    // Only the dialog of that item takes them.
    auto* dialog = qobject_cast<SearchTagsWidget*>(m_searchTagsDialog.data());
    if (dialog && dialog->itemId() == itemId)
        dialog->loadTags(keys, values, tags);
}
