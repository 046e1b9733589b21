// The stage's hosted-recording view and search-tags dialog: the view is built once into the centre area
// and opened for hosted videos, beside whatever else is open; blocks the room rewrites reach it, as do
// launches for all of the recording on view and the recording's address; one tags dialog at a time gets
// the room's tags of its own item.
#include "base/log.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "ui/content/contentTree.h"
#include "ui/content/hostedVideoContentWidget.h"
#include "ui/content/hostedVideoProperties.h"
#include "ui/content/searchTagsWidget.h"
#include "ui/content/stageItemViews.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomStage.h"

void RoomStage::buildHostedVideoView()
{
    auto* view = new HostedVideoContentWidget(&m_room, &m_room, &m_room);
    setView(StageView::HostedVideo, view);
    view->hide();
    connect(view, &HostedVideoContentWidget::hostedVideoContentWidgetClosed, this, [this] {
        if (RoomContentView* video = this->view(StageView::HostedVideo))
            video->hide();
        m_window.cleanCenterStage();
    });
    connectPaging(view);
    if (ContentTree* tree = m_room.contentTree())
        tree->setHostedVideoView(view);
    registerView({ ItemTypeHostedVideo },
        { [this](const DBItem& item) { showHostedVideoLoading(item); },
            [this](const DBItem& item, DBData* data) {
                openHostedVideoItem(item, data);
                m_window.finishStageItem();
            },
            [this] { clearStageItem(); } });
}

void RoomStage::showHostedVideoLoading(const DBItem& item)
{
    HostedVideoContentWidget* view = hostedVideoView();
    if (!view)
        return;
    // The other central views stay: the recording shows beside what is open.
    view->updateItem(item);
    view->applyPermissions();
    view->show();
    m_window.cleanCenterStage();
    m_window.updatePageNumbers();
}

void RoomStage::openHostedVideoItem(const DBItem& item, const DBData* data)
{
    HostedVideoContentWidget* view = hostedVideoView();
    if (!view)
        return;
    // As while it loaded: the recording shows beside whatever else is open, hiding none of it.
    view->openItem(item, data);
    view->applyPermissions();
    view->show();
    m_window.updatePageNumbers();
}

bool RoomStage::launchHostedVideoForAll(const Guid& itemId, const QString& sender)
{
    HostedVideoContentWidget* view = hostedVideoView();
    if (!view || !view->isVisible() || view->itemId() != itemId)
        return false;
    VLOG << "On hosted video launched for all from " << sender;
    view->doLaunchForMe();
    return true;
}

void RoomStage::renameHostedVideo(const Guid& itemId, const QString& name)
{
    if (HostedVideoContentWidget* view = hostedVideoView(); view && view->itemId() == itemId)
        view->setTitle(name);
    ContentTree* tree = m_room.contentTree();
    if (!tree)
        return;
    HostedVideoProperties* dialog = tree->hostedVideoDialog();
    if (dialog && dialog->isVisible() && dialog->itemId() == itemId)
        dialog->setItemName(name);
}

void RoomStage::hostedVideoDataModified(DBData* data)
{
    HostedVideoContentWidget* view = hostedVideoView();
    if (data && view && view->isVisible() && view->dataId().isNotNull() && view->dataId() == data->dataID)
        view->loadData(*data);
}

void RoomStage::onGetRecordingUrlResp(const Guid& itemId, const Guid& recordingId, uint8_t flag, uint32_t number,
    const QString& text, const QString& address)
{
    RoomContentView* shown = view(StageView::HostedVideo);
    auto* video = dynamic_cast<HostedVideoItemView*>(shown);
    if (!video || !shown->isVisible())
        return;
    if (itemId != shown->itemId() || recordingId != video->recordingId()) {
        VLOG << "hosted url ids did not match";
        video->stopWaiting();
        return;
    }
    if (video->mode() == HostedVideoItemView::kWaitingForAddress) {
        video->stopWaiting();
        // The address comes from the room: openUrl lets only web addresses through.
        m_room.openUrl(address);
        return;
    }
    video->onRecordingUrl(flag, number, text, address);
}

// ---- Properties and search tags ----

void RoomStage::showHostedVideoProperties(const Guid& itemId)
{
    if (ContentTree* tree = m_room.contentTree())
        tree->onShowHostedVideoProperties(itemId);
}

void RoomStage::showUrlProperties(const Guid& itemId)
{
    if (auto* opener = dynamic_cast<ItemPropertiesOpener*>(m_room.contentTree()))
        opener->onShowUrlProperties(itemId);
}

void RoomStage::showSearchTags(const Guid& itemId)
{
    qCInfo(logCategoryContent).noquote().nospace() << "Room::onShowSearchTags: itemId = " << itemId.toQString();
    if (m_searchTagsDialog)
        return;
    QWidget* dialog = m_window.makeSearchTagsDialog(itemId);
    if (!dialog)
        return;
    m_searchTagsDialog = dialog;
    connect(dialog, SIGNAL(done()), this, SLOT(onSearchTagsClosed()));
}

void RoomStage::onSearchTagsClosed()
{
    m_searchTagsDialog = nullptr;
}

void RoomStage::onSearchTags(
    const Guid& itemId, const QStringList& keys, const QStringList& values, const QStringList& tags)
{
    qCInfo(logCategoryContent).noquote().nospace() << "Room::onSearchTags: itemId = " << itemId.toQString();
    // Only the dialog of that item takes them.
    auto* dialog = qobject_cast<SearchTagsWidget*>(m_searchTagsDialog.data());
    if (dialog && dialog->itemId() == itemId)
        dialog->loadTags(keys, values, tags);
}
