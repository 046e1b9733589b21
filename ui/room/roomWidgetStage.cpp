// The room's current item on the stage: the view that fits the item's type opens and the other central
// views step aside, the room's bookmark and start page are marked in the tree, and a presenter's launch
// for all or address reaches the desktop only through what this window shows or allows.
#include "base/log.h"
#include "store/dbItem.h"
#include "ui/content/centerStage.h"
#include "ui/content/contentTree.h"
#include "ui/content/notesWidget.h"
#include "ui/content/stageItemViews.h"
#include "ui/content/tableWidget.h"
#include "ui/content/taskList.h"
#include "ui/content/timerView.h"
#include "ui/foundation/fileContentWidget.h"
#include "ui/foundation/receivedPictures.h"
#include "ui/foundation/serverLinks.h"
#include "ui/room/contentCoverFlow.h"
#include "ui/room/roomWidget.h"
#include "ui/room/videoPanelWidget.h"

#include <QPixmap>

namespace {

bool shows(const QWidget* view, const Guid& itemId, const Guid& shownId)
{
    return view && view->isVisible() && shownId == itemId;
}

// Timers, surveys, cards, tables, task lists, hosted videos and types 18 to 21 are opened by their own
// views when those come; the stage leaves them alone.
bool opensInItsOwnView(int type)
{
    switch (type) {
    case kContentTypeCentreTimer:
    case kContentTypeCentreSurvey:
    case kContentTypeLeftTimer:
    case kContentTypeLeftSurvey:
    case kContentTypeBusinessCard:
    case kContentTypeImportedCard:
    case kContentTypeTable:
    case kContentTypeTaskList:
    case kContentTypeHostedVideo:
    case 18:
    case 19:
    case 20:
    case 21:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- Views stepping aside ----

void RoomWidget::hideStageViews()
{
    if (m_stage && m_stage->whiteBoard())
        m_stage->whiteBoard()->hide();
    if (StageBoard* board = stageBoard())
        board->reset();
    if (m_tableWidget && m_tableWidget->isVisible())
        tableWidget()->closeEditors();
    hideViews({ m_taskList.data(), m_hostedVideoView.data(), m_notesWidget.data(), m_tableWidget.data() });
}

void RoomWidget::clearCentreViewsExcept(QWidget* kept)
{
    QWidget* board = m_stage ? m_stage->whiteBoard() : nullptr;
    for (QWidget* view : { static_cast<QWidget*>(m_notesWidget.data()), board, static_cast<QWidget*>(m_taskList.data()),
             static_cast<QWidget*>(m_hostedVideoView.data()), static_cast<QWidget*>(m_tableWidget.data()),
             static_cast<QWidget*>(m_urlView.data()), static_cast<QWidget*>(m_fileContentWidget) }) {
        if (!view || view == kept)
            continue;
        view->hide();
        if (view == board && stageBoard())
            stageBoard()->reset();
    }
}

void RoomWidget::showOnWhiteBoard(const DBItem& item, const QPixmap& picture)
{
    StageBoard* board = stageBoard();
    if (!board)
        return;
    board->setBackgroundPixmap(picture, true);
    board->setItemId(item.itemID);
    board->setImageBased(hasDataType2(item));
    board->setFitToView(centerStageStretch());
    board->setPointerType(centerStagePointerType());
    m_stage->whiteBoard()->show();
}

void RoomWidget::finishStageItem()
{
    if (mediaObjects().count() > 0 && m_stage && m_panel)
        m_stage->setVideoPosition(m_panel->position());
    else
        cleanCenterStage();
}

// ---- The current item ----

void RoomWidget::onUrlItemLoading(const DBItem& item)
{
    m_stageDataPending = true;
    const int type = item.type;
    if (type == kContentTypeCentreTimer || type == kContentTypeLeftTimer)
        loadTimerItem(item, item.itemID == m_selectedItemId);
    if (type == kContentTypeCentreSurvey || type == kContentTypeLeftSurvey)
        loadSurveyItem(item, item.itemID == m_selectedItemId);
    if (type == kContentTypeTable)
        openTableItem(item);
    taskListItemLoading(item);
    if (type == kContentTypeHostedVideo)
        showHostedVideoLoading(item);
    if (loadLinkItem(item))
        return;
    if (opensInItsOwnView(type))
        return;
    switch (type) {
    case 1:
    case 9:
        return;
    case kContentTypeImage:
    case kContentTypeWhiteboard:
        hideViews({ m_notesWidget.data(), m_taskList.data(), m_urlView.data(), m_hostedVideoView.data(),
            m_tableWidget.data() });
        if (m_fileContentWidget)
            m_fileContentWidget->hide();
        if (StageBoard* board = stageBoard()) {
            board->reset();
            showOnWhiteBoard(item, QPixmap());
        }
        cleanCenterStage();
        return;
    case kContentTypeDocument:
        // The page shows once the document's data is here.
        if (m_fileContentWidget)
            m_fileContentWidget->showItem(item);
        hideStageViews();
        hideViews({ m_urlView.data(), m_centerTimerView.data() });
        cleanCenterStage();
        return;
    case kContentTypeVideoMessage:
        showVideoMessageLoading(item);
        return;
    case kContentTypeNotes:
    case kContentTypeTextDocument:
        // The notes show (their text follows with the data); the whiteboard steps aside.
        if (NotesWidget* notes = notesView()) {
            if (notes->itemId() != item.itemID || notes->dataId() != item.dataID)
                notes->awaitText();
            notes->setItem(item.itemID, item.dataID);
            notes->show();
        }
        clearCentreViewsExcept(m_notesWidget.data());
        cleanCenterStage();
        return;
    default:
        if (m_fileContentWidget) {
            m_fileContentWidget->showItem(item);
            m_fileContentWidget->show();
        }
        cleanCenterStage();
        return;
    }
}

void RoomWidget::onVideoMessageItem(const DBItem& item, DBData* data)
{
    m_stageDataPending = false;
    const int type = item.type;
    if (type == 1 || type == 9)
        return;
    if (type == kContentTypeVideoMessage) {
        openReceivedVideoMessage(item, data);
        return;
    }
    if (m_contentCoverFlow)
        m_contentCoverFlow->setCurrentItem(item.itemID);
    // The tree's own choice (Back and Forward among them) leaves its current row where the user put it.
    if (m_contentTreeView && m_contentTreeView->currentItemId() != item.itemID)
        m_contentTreeView->selectItemById(item.itemID);
    QWidget* board = m_stage ? m_stage->whiteBoard() : nullptr;
    QPixmap picture;
    if ((type == kContentTypeImage || type == kContentTypeWhiteboard) && data && data->size > 0)
        picture = decodedPicture(data->blob, data->size);
    if ((type == kContentTypeCentreTimer || type == kContentTypeLeftTimer) && data) {
        // An item whose data was at hand comes here without the loading call first.
        loadTimerItem(item, item.itemID == m_selectedItemId);
        openTimerItem(item, *data);
    }
    if ((type == kContentTypeCentreSurvey || type == kContentTypeLeftSurvey) && data) {
        loadSurveyItem(item, item.itemID == m_selectedItemId);
        openSurveyItem(item, *data);
    }
    if (type == kContentTypeTable)
        loadTableItem(item, data);
    taskListItemShown(item);
    if (type == kContentTypeHostedVideo) {
        openHostedVideoItem(item, data);
        finishStageItem();
        return;
    }
    if (openLinkItem(item, data))
        return;
    if (opensInItsOwnView(type))
        return;
    switch (type) {
    case kContentTypeImage:
        clearCentreViewsExcept(board);
        if (StageBoard* b = stageBoard()) {
            b->reset();
            if (picture.isNull())
                b->setBackgroundPixmap(QPixmap(), true);
            else
                showOnWhiteBoard(item, picture);
        }
        break;
    case kContentTypeWhiteboard:
        clearCentreViewsExcept(board);
        if (StageBoard* b = stageBoard()) {
            b->reset();
            showOnWhiteBoard(item, picture);
        }
        break;
    case kContentTypeDocument:
        if (item.name.endsWith(QLatin1String(".txt"))) {
            // A text file opens in the notes editor, as rich text.
            openNotesItem(item, data, true);
            clearCentreViewsExcept(m_notesWidget.data());
            cleanCenterStage();
            return;
        }
        clearCentreViewsExcept(m_fileContentWidget);
        if (m_fileContentWidget) {
            m_fileContentWidget->showItemWithSize(item);
            m_fileContentWidget->show();
        }
        break;
    case kContentTypeFolder:
    case kContentTypeEmpty:
    case kContentTypeHandouts:
        clearCentreViewsExcept(nullptr);
        break;
    case kContentTypeNotes:
    case kContentTypeTextDocument:
        openNotesItem(item, data, type == kContentTypeNotes);
        clearCentreViewsExcept(m_notesWidget.data());
        cleanCenterStage();
        break;
    default:
        clearCentreViewsExcept(m_fileContentWidget);
        if (m_fileContentWidget) {
            m_fileContentWidget->showItemWithSize(item);
            m_fileContentWidget->show();
        }
        break;
    }
    finishStageItem();
}

// ---- Bookmark and start page ----

void RoomWidget::onDataModified(DBData* data)
{
    QClientRoom::onDataModified(data);
    if (TaskList* list = taskList(); list && data)
        list->onContentDataDownloaded(*data);
    hostedVideoDataModified(data);
    linkDataModified(data);
}

void RoomWidget::onAddBookmarks(const QList<Guid>& itemIds)
{
    if (m_contentTreeView)
        m_contentTreeView->addBookmarks(itemIds);
}

void RoomWidget::onClearBookmarks(const QList<Guid>& itemIds)
{
    if (m_contentTreeView)
        m_contentTreeView->clearBookmarks(itemIds);
}

void RoomWidget::onSetStartupContentId(const Guid& itemId)
{
    QClientRoom::onSetStartupContentId(itemId);
    if (m_contentTreeView)
        m_contentTreeView->setStartPage(itemId);
}

// ---- Launch for all and addresses ----

void RoomWidget::onLaunchForAll(const Guid& itemId, const QString& text)
{
    // The sender's client checks the permission before it sends; a client that does not is answered here.
    // The message names its sender only by display name: a name another participant without the
    // permission also bears launches nothing.
    if (!everyoneNamedHolds(text, RoomPermission::LaunchForAll)) {
        VLOG << "Launch for all from " << text << " not followed: the sender may not launch for all";
        return;
    }
    // The file page opens only video files (launchForMe checks), so a presenter cannot run any room file.
    if (m_fileContentWidget && shows(m_fileContentWidget, itemId, m_fileContentWidget->itemId())) {
        VLOG << "On file launched for all from " << text;
        m_fileContentWidget->launchForMe();
        return;
    }
    launchHostedVideoForAll(itemId, text);
    launchLinkForAll(itemId, text);
}

QUrl RoomWidget::addressOf(const QString& text)
{
    QString address = text;
    if (!address.startsWith(QLatin1String("http"), Qt::CaseInsensitive)) {
        if (!address.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
            && (address.size() < 3 || !address.at(0).isDigit()))
            address.prepend(QLatin1String("www."));
        address.prepend(QLatin1String("http://"));
    }
    return QUrl(address, QUrl::TolerantMode);
}

void RoomWidget::openUrl(const QString& text)
{
    // The text comes from the room: only web addresses go to the desktop, and a text that names another
    // scheme is not made one by the completion.
    const QUrl url = addressOf(text);
    if (hasForeignScheme(text) || !isWebAddress(url)) {
        VLOG << "Room address not opened (not a web address): " << text;
        tellLinkRefused(text);
        return;
    }
    openServerLink(url);
}

// ---- Views closing ----

void RoomWidget::onCannotDisplayContentClosed()
{
    if (m_fileContentWidget)
        m_fileContentWidget->hide();
    cleanCenterStage();
}

void RoomWidget::onUrlViewClosed()
{
    content().urlView = Guid();
    if (m_urlView)
        m_urlView->hide();
    cleanCenterStage();
}

void RoomWidget::onCenterTimerClosed()
{
    content().centreTimerView = Guid();
    if (m_centerTimerView)
        m_centerTimerView->hide();
    cleanCenterStage();
}

void RoomWidget::onCenterSurveyClosed()
{
    content().centreSurveyView = Guid();
    if (m_centerSurveyView)
        m_centerSurveyView->hide();
    cleanCenterStage();
}

void RoomWidget::onHostedVideoClosed()
{
    if (m_hostedVideoView)
        m_hostedVideoView->hide();
    cleanCenterStage();
}

void RoomWidget::onSearchTagsClosed()
{
    m_searchTagsDialog = nullptr;
}

// ---- Item views of the left pane and their deleted items ----

void RoomWidget::onOpenProfileItem(const Guid& itemId, const QString& text, uint32_t length, const uint8_t* bytes)
{
    auto* card = dynamic_cast<ProfileItemView*>(m_profileView.data());
    if (!card)
        return;
    card->loadProfile(
        itemId, text, bytes && length ? QByteArray(reinterpret_cast<const char*>(bytes), int(length)) : QByteArray());
    content().businessCardView = itemId;
    m_profileView->show();
    cleanLeftPane(true);
}

void RoomWidget::onProfileItemDeleted(const Guid& itemId)
{
    auto* card = dynamic_cast<ProfileItemView*>(m_profileView.data());
    if (!card || !shows(m_profileView, itemId, m_profileView->itemId()))
        return;
    card->closeProfile();
    content().businessCardView = Guid();
}

void RoomWidget::onSurveyItemDeleted(const Guid& itemId)
{
    // Only one view closes: the left pane's first.
    const std::pair<RoomContentView*, Guid*> views[] = { { m_leftSurveyView.data(), &content().leftSurveyView },
        { m_centerSurveyView.data(), &content().centreSurveyView } };
    for (const auto& view : views) {
        auto* survey = dynamic_cast<SurveyItemView*>(view.first);
        if (!survey || !shows(view.first, itemId, view.first->itemId()))
            continue;
        survey->closeSurvey();
        *view.second = Guid();
        return;
    }
}

void RoomWidget::onTimerItemDeleted(const Guid& itemId)
{
    const std::pair<RoomContentView*, Guid*> views[] = { { m_leftTimerView.data(), &content().leftTimerView },
        { m_centerTimerView.data(), &content().centreTimerView } };
    for (const auto& view : views) {
        auto* timer = qobject_cast<TimerView*>(view.first);
        if (!timer || !shows(timer, itemId, timer->itemId()))
            continue;
        // The room hears that the timer closed.
        timer->closeTimer();
        *view.second = Guid();
        return;
    }
}

// ---- Hosted videos, properties and search tags ----

void RoomWidget::onGetRecordingUrlResp(const Guid& itemId, const Guid& recordingId, const QString& language,
    uint8_t flag, uint32_t number, const QString& text, const QString& address)
{
    auto* video = dynamic_cast<HostedVideoItemView*>(m_hostedVideoView.data());
    if (!video || !m_hostedVideoView->isVisible())
        return;
    if (itemId != m_hostedVideoView->itemId() || recordingId != video->recordingId()) {
        VLOG << "hosted url ids did not match";
        video->stopWaiting();
        return;
    }
    if (video->mode() == HostedVideoItemView::kWaitingForAddress) {
        video->stopWaiting();
        // The address comes from the room: openUrl lets only web addresses through.
        openUrl(address);
        return;
    }
    video->onRecordingUrl(flag, number, text, address);
}

void RoomWidget::showHostedVideoProperties(const Guid& itemId)
{
    if (m_contentTreeView)
        m_contentTreeView->onShowHostedVideoProperties(itemId);
}

void RoomWidget::showUrlProperties(const Guid& itemId)
{
    if (auto* opener = dynamic_cast<ItemPropertiesOpener*>(m_contentTreeView))
        opener->onShowUrlProperties(itemId);
}

void RoomWidget::showSearchTags(const Guid& itemId)
{
    qCInfo(logCategoryContent).noquote().nospace() << "Room::onShowSearchTags: itemId = " << itemId.toQString();
    if (m_searchTagsDialog)
        return;
    QWidget* dialog = makeSearchTagsDialog(itemId);
    if (!dialog)
        return;
    m_searchTagsDialog = dialog;
    connect(dialog, SIGNAL(done()), this, SLOT(onSearchTagsClosed()));
}

// ---- Thumbnails in the carousel ----

void RoomWidget::onThumbnailShown(const Guid& itemId, const QPixmap& picture)
{
    setCoverFlowImage(picture, itemId);
}
