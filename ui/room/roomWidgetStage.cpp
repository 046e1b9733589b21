// The room window's side of its stage: the stage is made with what it asks of the window, the video
// message registers as the view of its items (a window of its own), and the window's content callbacks
// hand their events to the stage. The room's bookmark and start page are marked in the tree here.
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "ui/content/centerStage.h"
#include "ui/content/contentTree.h"
#include "ui/content/searchTagsWidget.h"
#include "ui/room/contentCoverFlow.h"
#include "ui/room/roomStage.h"
#include "ui/room/roomWidget.h"
#include "ui/room/videoPanelWidget.h"

// The room window as its stage sees it.
class RoomWidgetStageWindow : public QObject, public RoomStageWindow {
public:
    // The room is passed as QObject parent, so the room deletes this adapter and nobody else needs
    // to free it.
    explicit RoomWidgetStageWindow(RoomWidget* room)
        : QObject(room)
        , m_room(room)
    {
    }
    // Can be null: finishStageItem tests the same member before it uses it, and a caller has to do
    // so too.
    CenterStageWidget* centreStage() const override { return m_room->m_stage; }
    void cleanCenterStage() override { m_room->cleanCenterStage(); }
    void cleanLeftPane(bool resize) override { m_room->cleanLeftPane(resize); }
    void layoutLeftPane() override { m_room->layoutLeftPane(); }
    void updatePageNumbers() override { m_room->updatePageNumbers(); }
    void pageLeft() override { m_room->onPageLeft(); }
    void pageRight() override { m_room->onPageRight(); }
    // Ending an item does not always empty the stage. While the room still has media objects and
    // both the stage and the video panel exist, the stage takes the panel's current video
    // position; if one of the three is missing, it is cleaned.
    void finishStageItem() override
    {
        if (m_room->mediaObjects().count() > 0 && m_room->m_stage && m_room->m_panel)
            m_room->m_stage->setVideoPosition(m_room->m_panel->position());
        else
            m_room->cleanCenterStage();
    }
    // Either view may be absent, and each is marked on its own. The carousel is told every time,
    // while the tree is left alone when its current item already matches.
    void markShownItem(const Guid& itemId) override
    {
        if (ContentCoverFlow* carousel = m_room->m_contentCoverFlow)
            carousel->setCurrentItem(itemId);
        // The tree's own choice (Back and Forward among them) leaves its current row where the user put it.
        if (ContentTree* tree = m_room->m_contentTreeView; tree && tree->currentItemId() != itemId)
            tree->selectItemById(itemId);
    }
    double scaleFactor() const override { return m_room->m_scaleFactor; }
    Guid selectedItemId() const override { return m_room->m_selectedItemId; }
    // Answers true once for each mark. With item A marked, asking for B gives false and keeps the
    // mark, asking for A gives true and clears it, and asking for A again gives false.
    bool takeWebTour(const Guid& itemId) override
    {
        // The mark is tested for null first, so that a null itemId cannot count as a match when no
        // tour is waiting.
        if (!m_room->m_webTourItemId.isNotNull() || m_room->m_webTourItemId != itemId)
            return false;
        m_room->m_webTourItemId = Guid();
        return true;
    }
    QList<MediaWidget*> mediaTiles() const override { return m_room->mediaTiles(); }
    QWidget* makeSearchTagsDialog(const Guid& itemId) override { return m_room->makeSearchTagsDialog(itemId); }
    void switchSpeaker(bool on) override { m_room->switchSpeaker(on); }
    void showMicState() override { m_room->showMicState(); }
    // Task audio goes through the handler that also plays the audio of a video mail, so a change
    // there affects both.
    void playTaskAudio(ObjMsg* msg) override { m_room->onAudioFromVideoMail(msg); }

private:
    RoomWidget* m_room;
};

// Must run before the first content callback: the handlers below use m_roomStage without a null
// check.
void RoomWidget::buildStage()
{
    // The stage gets the adapter by reference but does not own it. When the window is destroyed,
    // the members go before the QObject children, so the stage is gone before the adapter it
    // refers to.
    m_roomStage = std::make_unique<RoomStage>(*this, *new RoomWidgetStageWindow(this));
    // A video message opens in a dialog of its own, only for the user who chose it.
    m_roomStage->registerView({ ItemTypeVideoMessage },
        { [this](const DBItem& item) { showVideoMessageLoading(item); },
            [this](const DBItem& item, DBData* data) { openReceivedVideoMessage(item, data); },
            [this] {
                // The stage may ask for a close when no dialog was ever opened, hence the test.
                if (m_videoMessageDialog)
                    m_videoMessageDialog->close();
            },
            true });
    m_roomStage->buildFilePage();
}

// ---- The current item ----

void RoomWidget::onUrlItemLoading(const DBItem& item)
{
    // The item's type is not checked here; whatever arrives enters the stage as a loading item.
    m_roomStage->onItemLoading(item);
}

// Goes by way of the stage instead of calling openReceivedVideoMessage directly. That method is
// the callback buildStage registered for this item type, so the stage stays informed of what is
// current.
void RoomWidget::onVideoMessageItem(const DBItem& item, DBData* data)
{
    m_roomStage->onItemShown(item, data);
}

void RoomWidget::onDataModified(DBData* data)
{
    // The room's side takes in the change first, so the stage reacts to data the base class has
    // already dealt with.
    QClientRoom::onDataModified(data);
    m_roomStage->onDataModified(data);
}

void RoomWidget::onLaunchForAll(const Guid& itemId, const QString& text)
{
    m_roomStage->onLaunchForAll(itemId, text);
}

void RoomWidget::openUrl(const QString& text)
{
    m_roomStage->openUrl(text);
}

// ---- Bookmark and start page ----

void RoomWidget::onAddBookmarks(const QList<Guid>& itemIds)
{
    // Without a tree the ids are dropped here; nothing in this method keeps them for a tree built
    // later.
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
    // Runs with or without a tree: the room's side learns the new start page even when there is no
    // row to mark.
    QClientRoom::onSetStartupContentId(itemId);
    if (m_contentTreeView)
        m_contentTreeView->setStartPage(itemId);
}

// ---- Item views of the left pane and their deleted items ----

void RoomWidget::onOpenProfileItem(const Guid& itemId, const QString& text, uint32_t length, const uint8_t* bytes)
{
    m_roomStage->onOpenProfileItem(itemId, text, length, bytes);
}

void RoomWidget::onModifyProfileItem(const Guid& itemId, const QString& text, uint32_t length, const uint8_t* bytes)
{
    m_roomStage->onModifyProfileItem(itemId, text, length, bytes);
}

void RoomWidget::onCloseProfileItem(const Guid& itemId)
{
    m_roomStage->onCloseProfileItem(itemId);
}

void RoomWidget::onProfileItemDeleted(const Guid& itemId)
{
    m_roomStage->onProfileItemDeleted(itemId);
}

void RoomWidget::onSurveyItemDeleted(const Guid& itemId)
{
    m_roomStage->onSurveyItemDeleted(itemId);
}

void RoomWidget::onTimerItemDeleted(const Guid& itemId)
{
    m_roomStage->onTimerItemDeleted(itemId);
}

// ---- Timers and surveys ----

void RoomWidget::onTimerState(const Guid& itemId, uint8_t displayArea, const QString& name, const QString& message,
    int32_t duration, int32_t value, bool countUp, bool running, bool closing)
{
    // The window keeps no timer state of its own. Each report passes on complete, so a new field
    // has to be added to this call as well.
    m_roomStage->onTimerState(itemId, displayArea, name, message, duration, value, countUp, running, closing);
}

void RoomWidget::onSurveyData(
    const Guid& itemId, uint8_t flag, const QString& text, uint32_t length, const uint8_t* bytes)
{
    m_roomStage->onSurveyData(itemId, flag, text, length, bytes);
}

void RoomWidget::onSurveyStart(const Guid& itemId)
{
    m_roomStage->onSurveyStart(itemId);
}

void RoomWidget::onSurveyStop(const Guid& itemId, bool flag)
{
    m_roomStage->onSurveyStop(itemId, flag);
}

void RoomWidget::onSurveyShare(const Guid& itemId, bool flag)
{
    m_roomStage->onSurveyShare(itemId, flag);
}

void RoomWidget::onSurveyClear(const Guid& itemId)
{
    m_roomStage->onSurveyClear(itemId);
}

void RoomWidget::onSurveyResults(
    const Guid& itemId, uint32_t participants, uint32_t voters, const QList<uint32_t>& counts)
{
    m_roomStage->onSurveyResults(itemId, participants, voters, counts);
}

// ---- Notes ----

void RoomWidget::onTextCursorPos(const Guid& dataId, uint32_t position)
{
    m_roomStage->onTextCursorPos(dataId, position);
}

void RoomWidget::onTextNotes(const Guid& dataId, const QByteArray& payload, uint32_t position)
{
    m_roomStage->onTextNotes(dataId, payload, position);
}

void RoomWidget::onTextSelected(const Guid& dataId, uint32_t start, uint32_t end)
{
    m_roomStage->onTextSelected(dataId, start, end);
}

void RoomWidget::onTakeNotesEdit(uint64_t userId, const QString& name)
{
    m_roomStage->onTakeNotesEdit(userId, name);
}

// ---- Tables ----

void RoomWidget::onInsertTableHeader(const Guid& itemId, int32_t position, TableHeaderRecord* header)
{
    // The header comes as a pointer, unlike the reference in onModifyTableHeader. It is handed on
    // as it is and must not be deleted here, since the stage receives that same object.
    m_roomStage->onInsertTableHeader(itemId, position, header);
}

void RoomWidget::onModifyTableHeader(const Guid& itemId, const TableHeaderRecord& header)
{
    m_roomStage->onModifyTableHeader(itemId, header);
}

void RoomWidget::onDeleteTableColumns(const Guid& itemId, const QList<int32_t>& ids)
{
    m_roomStage->onDeleteTableColumns(itemId, ids);
}

void RoomWidget::onTableRowsInserted(const Guid& itemId, int32_t position, const QList<int32_t>& ids)
{
    m_roomStage->onTableRowsInserted(itemId, position, ids);
}

void RoomWidget::onModifyTableRow(const Guid& itemId, const TableRowRecord& row)
{
    m_roomStage->onModifyTableRow(itemId, row);
}

void RoomWidget::onDeleteTableRows(const Guid& itemId, const QList<int32_t>& ids)
{
    m_roomStage->onDeleteTableRows(itemId, ids);
}

void RoomWidget::onClearTable(const Guid& itemId)
{
    m_roomStage->onClearTable(itemId);
}

void RoomWidget::onUpdateTableCell(const Guid& itemId, const TableCellRecord& cell)
{
    m_roomStage->onUpdateTableCell(itemId, cell);
}

void RoomWidget::onClearTableCells(const Guid& itemId, const QList<int32_t>& ids)
{
    m_roomStage->onClearTableCells(itemId, ids);
}

// ---- Task lists: the room's sub-items reach the room's side first, then the list ----

void RoomWidget::onSubItemAdded(const DBSubItem& subItem)
{
    // Adding and modifying call the base class first, the reverse of onSubItemRemoved. The room's
    // side thus handles a step before the list hears of it, and still has it while the list lets
    // go.
    QClientRoom::onSubItemAdded(subItem);
    m_roomStage->onSubItemAdded(subItem);
}

void RoomWidget::onSubItemModified(const DBSubItem& subItem)
{
    QClientRoom::onSubItemModified(subItem);
    m_roomStage->onSubItemModified(subItem);
}

void RoomWidget::onSubItemRemoved(const Guid& subItemId)
{
    // The list lets go of the step before the room's side drops it.
    m_roomStage->onSubItemRemoved(subItemId);
    QClientRoom::onSubItemRemoved(subItemId);
}

void RoomWidget::onItemReady(const Guid& itemId, const QList<DBSubItem*>& subItems)
{
    // Both calls receive the same sub-item pointers, so these must still be valid when the base
    // class returns.
    QClientRoom::onItemReady(itemId, subItems);
    m_roomStage->onItemReady(itemId, subItems);
}

void RoomWidget::onTaskListSync(const Guid& stepId)
{
    QClientRoom::onTaskListSync(stepId);
    m_roomStage->onTaskListSync(stepId);
}

// ---- Hosted videos, properties and search tags ----

void RoomWidget::onGetRecordingUrlResp(const Guid& itemId, const Guid& recordingId, const QString&, uint8_t flag,
    uint32_t number, const QString& text, const QString& address)
{
    // The unnamed third argument is ignored; the stage gets the other six values.
    m_roomStage->onGetRecordingUrlResp(itemId, recordingId, flag, number, text, address);
}

void RoomWidget::showHostedVideoProperties(const Guid& itemId)
{
    m_roomStage->showHostedVideoProperties(itemId);
}

void RoomWidget::showUrlProperties(const Guid& itemId)
{
    m_roomStage->showUrlProperties(itemId);
}

void RoomWidget::showSearchTags(const Guid& itemId)
{
    m_roomStage->showSearchTags(itemId);
}

QWidget* RoomWidget::makeSearchTagsDialog(const Guid& itemId)
{
    // Reached in a circle: showSearchTags asks the stage, and the stage can get the dialog through
    // its window interface, which calls this method. Returning a plain QWidget keeps the dialog's
    // type out of that interface. Each call makes a new dialog.
    return new SearchTagsWidget(this, this, itemId);
}

void RoomWidget::onSearchTags(
    const Guid& itemId, const QStringList& keys, const QStringList& values, const QStringList& tags)
{
    m_roomStage->onSearchTags(itemId, keys, values, tags);
}

// ---- The whiteboard, tools and pointers ----

WhiteBoard* RoomWidget::whiteBoardView() const
{
    // The board is asked of the stage on each call and not stored in the window, so there is no
    // second pointer to keep in step.
    return m_roomStage->whiteBoard();
}

void RoomWidget::onWhiteBoardTextStarted()
{
    m_roomStage->onWhiteBoardTextStarted();
}

void RoomWidget::onWhiteBoardEraseAll(WhiteBoard* board)
{
    // The stage has the first say. A true result means it took care of the erase, and the base
    // class must then not run as well; only on false does the board go to the base class.
    if (!m_roomStage->eraseAllFromBoard())
        QClientRoom::onWhiteBoardEraseAll(board);
}

void RoomWidget::unclearNotify15()
{
    // The method's name gives no hint of its effect, which is to end the text tool on the stage.
    m_roomStage->stopTextTool();
}

void RoomWidget::onLaserInput(
    uint16_t streamId, uint64_t ownerId, uint64_t senderId, uint32_t x, uint32_t y, uint32_t kind)
{
    // The coordinates go on as received; no scaling to the window's size happens here.
    m_roomStage->onLaserInput(streamId, ownerId, senderId, x, y, kind);
}

bool RoomWidget::saveBoardImage(const DBItem& item, const QString& path)
{
    return m_roomStage->saveBoardImage(item, path);
}

// ---- Thumbnails in the carousel ----

void RoomWidget::onThumbnailShown(const Guid& itemId, const QPixmap& picture)
{
    // The two arguments change places on the way: the callback has the id first, setCoverFlowImage
    // the picture.
    setCoverFlowImage(picture, itemId);
}

// ---- Blocks the room sent ----

void RoomWidget::onDataDownloaded(DBData* data)
{
    QClientRoom::onDataDownloaded(data);
    // Only the tree call is guarded, because it dereferences the block. The base class and the
    // stage get the pointer even when it is null and have to cope with that themselves.
    if (data && m_contentTreeView)
        m_contentTreeView->onContentDataDownloaded(*data);
    m_roomStage->onDataDownloaded(data);
}

void RoomWidget::closeContentDialogs()
{
    // Reaches only the dialogs the content tree opened; the stage is not told.
    if (m_contentTreeView)
        m_contentTreeView->closeDialogs();
}
