#pragma once
// The room's stage: the views that show content items in the centre of the room window and in its left
// pane (whiteboard, notes, table, task list, timers, surveys, business card, web link, hosted video and
// the file page), which of them takes the room's current item, and the stage's tools and pointers.
// Each view registers for its item types with what it does when an item of them becomes current, when
// the item's data is at hand and when the content tree closes it; the room window forwards its content
// callbacks here and hands it what it needs through RoomStageWindow. GUI thread only.
#include "base/guid.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <unordered_map>

class CenterStageToolBar;
class CenterStageWidget;
class DBData;
class DBItem;
class DBSubItem;
class FileContentWidget;
class HostedVideoContentWidget;
class MediaWidget;
class NotesWidget;
class ObjMsg;
class ProfileView;
class QClientRoom;
class RoomContentView;
class StageBoard;
class SurveyView;
struct TableCellRecord;
struct TableHeaderRecord;
class TableRowRecord;
class TableWidget;
class TaskList;
class TimerView;
class UrlView;
class VDialog;
class WhiteBoard;
enum class StageTool;

// What the stage asks of the room window.
class RoomStageWindow {
public:
    virtual ~RoomStageWindow() = default;
    // The centre stage that holds the whiteboard and the tiles; null in a layout without one.
    virtual CenterStageWidget* centreStage() const = 0;
    virtual void cleanCenterStage() = 0;
    virtual void cleanLeftPane(bool resize) = 0;
    virtual void layoutLeftPane() = 0;
    // Every view that pages shows the current item's place among its siblings.
    virtual void updatePageNumbers() = 0;
    virtual void pageLeft() = 0;
    virtual void pageRight() = 0;
    // After an item went on the stage: the tiles go back to the video panel's place, or without tiles the
    // centre stage is cleaned.
    virtual void finishStageItem() = 0;
    // The carousel and the content tree show the item the stage shows as current.
    virtual void markShownItem(const Guid& itemId) = 0;
    virtual double scaleFactor() const = 0;
    // The item the local user chose last.
    virtual Guid selectedItemId() const = 0;
    // True, once, when the item is the web tour this user put on the stage and that is still to start.
    virtual bool takeWebTour(const Guid& itemId) = 0;
    // The room's media tiles, in list order.
    virtual QList<MediaWidget*> mediaTiles() const = 0;
    // The search-tags dialog of the item (with a done() signal); null when none is made.
    virtual QWidget* makeSearchTagsDialog(const Guid& itemId) = 0;
    // The task list records a step's audio: the speaker as the room window switches it, the microphone
    // controls shown as they are, and the audio a step plays back handed to the video-message side.
    virtual void switchSpeaker(bool on) = 0;
    virtual void showMicState() = 0;
    virtual void playTaskAudio(ObjMsg* msg) = 0;
};

// What a view does with an item of the types it registered for: open when the item became the room's
// current item (its data still awaited), update when the item's record and data are at hand (the data may
// be null), close at the content tree's Close of such an item.
struct StageItemView {
    std::function<void(const DBItem&)> open;
    std::function<void(const DBItem&, DBData*)> update;
    std::function<void()> close;
    // Shown in a window of its own: the stage's views, the tree and the carousel are left as they are.
    bool ownWindow = false;
};

// The views the stage keeps, each in its place.
enum class StageView {
    Notes,
    Table,
    TaskList,
    CentreTimer,
    LeftTimer,
    CentreSurvey,
    LeftSurvey,
    BusinessCard,
    WebLink,
    HostedVideo,
};

class RoomStage : public QObject {
    Q_OBJECT
public:
    // The room is the views' room and their parent widget; neither it nor the window is owned.
    RoomStage(QClientRoom& room, RoomStageWindow& window);
    ~RoomStage() override;

    // ---- Building (roomStage.cpp) ----
    // The file page, first of the views: the content tree connects to it.
    void buildFilePage();
    // The whiteboard on the centre stage, once there is one.
    void buildWhiteBoard();
    // Every other view, each registered for its types; the content tree gets its views.
    void buildViews();

    // ---- The registry (roomStage.cpp) ----
    // The view takes items of the types; a later registration of a type replaces the earlier one. Types
    // no view took go to the file page; the two record kinds open nothing.
    void registerView(std::initializer_list<uint16_t> types, StageItemView view);
    // Puts the widget in the view's place (the stage's own build does so for each view it makes).
    void setView(StageView which, RoomContentView* view);
    RoomContentView* view(StageView which) const;
    FileContentWidget* filePage() const;
    WhiteBoard* whiteBoard() const;
    NotesWidget* notesView() const;
    TableWidget* tableWidget() const;
    TaskList* taskList() const;
    TimerView* centerTimerView() const;
    TimerView* leftTimerView() const;
    SurveyView* centerSurveyView() const;
    SurveyView* leftSurveyView() const;
    UrlView* urlView() const;
    ProfileView* profileView() const;
    HostedVideoContentWidget* hostedVideoView() const;

    // ---- The current item (roomStage.cpp) ----
    // The item became current and its data is still awaited; then its record and data are at hand. Each
    // goes to the view registered for the item's type.
    void onItemLoading(const DBItem& item);
    void onItemShown(const DBItem& item, DBData* data);
    // Set while the current item's data is awaited.
    bool dataPending() const { return m_dataPending; }
    // The tree's Close: the view of the type's items closes.
    void closeItemView(int type);
    // The whiteboard closes and the room has no current item.
    void closeWhiteBoard();
    // The item the stage shows: the whiteboard's, else that of the visible notes, centre timer or survey.
    Guid currentStageContentId() const;
    // Its content type as the cache knows it, -1 without one.
    int stageItemType() const;
    // The left-pane survey shows the room's current item.
    bool leftSurveyShowsCurrentItem() const;
    // The task-list, notes and table views are all hidden.
    bool centralViewsHidden() const;
    // Every view that pages shows the position.
    void setPageNumbers(int position, int count);
    // A changed data block reaches the task list, the hosted video and the web link on view; a downloaded
    // one the task list's steps.
    void onDataModified(DBData* data);
    void onDataDownloaded(DBData* data);
    // A renamed item: the views that show it take the new name.
    void onItemModified(const DBItem& item);
    // The tree renamed an item of a type whose view it does not know itself.
    void retitleItemView(int type, const Guid& itemId, const QString& name);
    // A press on an item's row in the tree: an open table of that item goes into the cache.
    void pressedOnItem(const Guid& itemId, int type);
    // A choice of the item in the tree or the carousel: false when it is the notes on show whose editing
    // somebody holds (nothing is to be sent); otherwise the notes give up their editing.
    bool notesMakeWay(const Guid& itemId, int type);
    // Timers, surveys and the business card shown for an item the room deleted close without a message to
    // the room; with no list, those of every item.
    void closeViewsOfDeletedItems(const QList<Guid>& itemIds);
    void closeViewsOfAllItems();
    // The room link is gone: both timer views stop and hide, telling nobody.
    void resetTimerViews();

    // ---- Launch for all and addresses (roomStage.cpp) ----
    // A presenter opens the item on every desktop; only a visible view showing it acts, and only when
    // every participant of the sender's name may launch for all.
    void onLaunchForAll(const Guid& itemId, const QString& sender);
    // An address from the room, opened by the desktop only over http or https.
    void openUrl(const QString& text);
    // The address openUrl builds from a room's text (no scheme: "http://", and "www." unless it looks like a
    // numeric address).
    static QUrl addressOf(const QString& text);
    // The text names a scheme of its own that is not a web one ("file:", "mailto:", "httpx:").
    static bool hasForeignScheme(const QString& text);
    // An address that is not a web address was not opened: the user is told which, in one notice that a
    // later refusal rewrites.
    void tellLinkRefused(const QString& text);
    VDialog* refusedLinkNotice() const { return m_refusedLinkNotice; }

    // ---- Timers and surveys (roomStageTimers.cpp, roomStageSurveys.cpp) ----
    // A timer or survey item is about to show (its data follows); chosenHere when this user picked it in
    // the tree, so that the timer starts or shares it once loaded, and the survey sends its definition and,
    // for a manager, applies auto start.
    void loadTimerItem(const DBItem& item, bool chosenHere);
    void openTimerItem(const DBItem& item, const DBData& data);
    void loadSurveyItem(const DBItem& item, bool chosenHere);
    void openSurveyItem(const DBItem& item, const DBData& data);
    // The room's state of a timer reaches the view of its pane; a closing state of the room's current item
    // also resets the current item.
    void onTimerState(const Guid& itemId, uint8_t displayArea, const QString& name, const QString& message,
        int32_t duration, int32_t value, bool countUp, bool running, bool closing);
    void onTimerItemDeleted(const Guid& itemId);
    // A survey's definition goes to the view of its pane, the other survey messages to the view showing it.
    void onSurveyData(const Guid& itemId, uint8_t flag, const QString& text, uint32_t length, const uint8_t* bytes);
    void onSurveyStart(const Guid& itemId);
    void onSurveyStop(const Guid& itemId, bool flag);
    void onSurveyShare(const Guid& itemId, bool flag);
    void onSurveyClear(const Guid& itemId);
    void onSurveyResults(const Guid& itemId, uint32_t participants, uint32_t voters, const QList<uint32_t>& counts);
    // Only the left pane's survey view closes when it shows the item, else the centre's.
    void onSurveyItemDeleted(const Guid& itemId);

    // ---- Shared notes (roomStageNotes.cpp) ----
    // The notes open the item (types 8 and 11, and 3 named "*.txt" as rich text) and show.
    void openNotesItem(const DBItem& item, const DBData* data, bool rich);
    // The tree's Close on notes: the editing is given up and the notes close.
    void closeNotes();
    // The notes owner was renamed.
    void renameNotesOwner(uint64_t userId, const QString& name);
    // The notes editor's cursor, document and selection from the room, taken only for the notes item on
    // show, and who holds the editing.
    void onTextCursorPos(const Guid& dataId, uint32_t position);
    void onTextNotes(const Guid& dataId, const QByteArray& payload, uint32_t position);
    void onTextSelected(const Guid& dataId, uint32_t start, uint32_t end);
    void onTakeNotesEdit(uint64_t userId, const QString& name);

    // ---- Shared tables (roomStageTable.cpp) ----
    // The open table goes into the content cache (a press on its row in the tree).
    void storeOpenTable();
    // The table's relayed changes reach the frame's model unchanged; the header belongs to the stage.
    void onInsertTableHeader(const Guid& itemId, int32_t position, TableHeaderRecord* header);
    void onModifyTableHeader(const Guid& itemId, const TableHeaderRecord& header);
    void onDeleteTableColumns(const Guid& itemId, const QList<int32_t>& ids);
    void onTableRowsInserted(const Guid& itemId, int32_t position, const QList<int32_t>& ids);
    void onModifyTableRow(const Guid& itemId, const TableRowRecord& row);
    void onDeleteTableRows(const Guid& itemId, const QList<int32_t>& ids);
    void onClearTable(const Guid& itemId);
    void onUpdateTableCell(const Guid& itemId, const TableCellRecord& cell);
    void onClearTableCells(const Guid& itemId, const QList<int32_t>& ids);

    // ---- Task lists (roomStageTaskList.cpp) ----
    // The task step's audio dialog: the room loops its own audio back; leaving turns off only the
    // microphone and speaker that entering turned on.
    void setAudioLoopbackMode(bool on);
    void onSubItemAdded(const DBSubItem& subItem);
    void onSubItemModified(const DBSubItem& subItem);
    void onSubItemRemoved(const Guid& subItemId);
    void onItemReady(const Guid& itemId, const QList<DBSubItem*>& subItems);
    void onTaskListSync(const Guid& stepId);
    // The room's audio message reaches the task list's step recording.
    void forwardAudioMessage(ObjMsg* msg);

    // ---- Hosted recordings and search tags (roomStageHostedVideo.cpp) ----
    // The recording address of the hosted video on view (opened only over http or https).
    void onGetRecordingUrlResp(const Guid& itemId, const Guid& recordingId, uint8_t flag, uint32_t number,
        const QString& text, const QString& address);
    // The tree's properties dialogs of a recording and of a link, and the search-tags dialog of an item.
    void showHostedVideoProperties(const Guid& itemId);
    void showUrlProperties(const Guid& itemId);
    void showSearchTags(const Guid& itemId);
    QWidget* searchTagsDialog() const { return m_searchTagsDialog; }
    // The room's tags reach the open dialog when they are its item's.
    void onSearchTags(const Guid& itemId, const QStringList& keys, const QStringList& values, const QStringList& tags);

    // ---- Web links and business cards (roomStageLinks.cpp) ----
    // The business card opens in the left pane; another participant edited or closed the card on show;
    // the room deleted the card.
    void onOpenProfileItem(const Guid& itemId, const QString& text, uint32_t length, const uint8_t* bytes);
    void onModifyProfileItem(const Guid& itemId, const QString& text, uint32_t length, const uint8_t* bytes);
    void onCloseProfileItem(const Guid& itemId);
    void onProfileItemDeleted(const Guid& itemId);

    // ---- The whiteboard and the stage's tools (roomStageBoard.cpp, roomStageTools.cpp) ----
    CenterStageToolBar* stageToolBar() const;
    // The board took a text box: the stage's text tool is off again.
    void onWhiteBoardTextStarted();
    // The stage's erase asks once and erases the board and every tile together; false without a tool bar.
    bool eraseAllFromBoard();
    // A tile's colour and erase requests go to the tool bar.
    void onChooseColor();
    void onEraseAll();
    // The text tool goes off when it is on.
    void stopTextTool();
    // The tile's requests of the stage (pointer, colour, erase, snapshot, fit) are connected.
    void connectTile(MediaWidget* tile);
    // A pointer position: stream 7 is the whiteboard's, any other a tile's; also the local user's own.
    void onLaserInput(uint16_t streamId, uint64_t ownerId, uint64_t senderId, uint32_t x, uint32_t y, uint32_t kind);
    // The stage's tool bar at start-up, and by the permissions.
    void hideStageTools();
    void applyStagePermissions();
    // What the centre stage asks of the room through its host: the tiles' tool and pointer, a pointer on
    // the board, the board item's name and its picture in a file.
    void setTileTool(StageTool tool, bool on);
    void setTilePointerType(int kind, bool hideOwn);
    void sendBoardPointer(int x, int y, int kind);
    QString boardItemName() const;
    bool exportBoardImage(const QString& path);
    // The item drawn on a board of its own (never shown) into the file: its picture, then its sub-items.
    bool saveBoardImage(const DBItem& item, const QString& path);

private slots:
    // The search-tags dialog closed.
    void onSearchTagsClosed();

private:
    // ---- Views making way (roomStage.cpp) ----
    static void hideViews(std::initializer_list<RoomContentView*> views);
    // The stage views (whiteboard, task list, hosted video, notes, table) step aside.
    void hideStageViews();
    // Every central view but the one kept (the centre timer and survey stay).
    void clearCentreViewsExcept(QWidget* kept);
    StageBoard* board() const;
    // The board widget the centre stage holds (the room's whiteboard unless another was set).
    QWidget* boardWidget() const;
    // Pictures, whiteboards and every kind without a close of its own: the stage is cleared and the notes
    // editing given up.
    void clearStageItem();
    // The whiteboard starts on the item with the picture as its background and shows.
    void showOnWhiteBoard(const DBItem& item, const QPixmap& picture);
    // The view that takes items of the type; null for the record kinds.
    const StageItemView* viewFor(int type) const;
    void registerDefaultViews();
    // Connects the view's paging to the room window's.
    void connectPaging(RoomContentView* view);
    // The views' own closes.
    void onCannotDisplayContentClosed();

    // ---- Timers and surveys ----
    void buildTimerViews();
    void buildSurveyViews();
    TimerView* timerViewOf(int32_t displayArea) const;
    SurveyView* surveyViewOf(int32_t displayArea) const;
    SurveyView* surveyViewShowing(const Guid& itemId) const;
    void onCenterTimerViewChanged();
    void onLeftTimerViewChanged();
    void onCenterSurveyViewChanged();
    void onLeftSurveyViewChanged();
    void onCenterSurveyClosed();

    // ---- Notes ----
    void buildNotesView();
    void onSendTextCursorMoved(int position);
    void onSendTextUpdated(const QByteArray& payload, int position);
    void onSendTextSelected(int start, int end);
    void onHideTextEdit();

    // ---- Tables ----
    void buildTableView();
    // A table item became current: the frame opens it and the other central views step aside; then its
    // data arrived.
    void openTableItem(const DBItem& item);
    void loadTableItem(const DBItem& item, const DBData* data);
    bool showsTable(const Guid& itemId) const;

    // ---- Task lists ----
    void buildTaskListView();
    // Another item went on the stage: the list's audio stops and it forgets its item.
    void taskListMakesWay(const DBItem& item);
    void openTaskList(const DBItem& item, bool loaded);
    void taskListItemRenamed(const DBItem& item);
    void onTaskListClosed();

    // ---- Hosted videos ----
    void buildHostedVideoView();
    void showHostedVideoLoading(const DBItem& item);
    void openHostedVideoItem(const DBItem& item, const DBData* data);
    bool launchHostedVideoForAll(const Guid& itemId, const QString& sender);
    void hostedVideoDataModified(DBData* data);
    void renameHostedVideo(const Guid& itemId, const QString& name);

    // ---- Links and cards ----
    void buildLinkViews();
    void loadLinkItem(const DBItem& item);
    void openLinkItem(const DBItem& item, const DBData* data);
    void loadCardItem(const DBItem& item);
    void openCardItem(const DBItem& item, const DBData* data);
    bool launchLinkForAll(const Guid& itemId, const QString& sender);
    void retitleLinkViews(const DBItem& item);
    void linkDataModified(DBData* data);
    // "n of m" of the item among its siblings.
    void showLinkPage(const Guid& itemId);
    void onUrlViewClosed();
    void onLeftProfileClosed();

    // ---- Whiteboard and tools ----
    // A tile reported the local pointer over it: sent with the stage's pointer kind and shown here.
    void onLaserFromTile(uint16_t streamId, uint64_t ownerId, int x, int y);

    QClientRoom& m_room;
    RoomStageWindow& m_window;
    std::unordered_map<uint16_t, StageItemView> m_views;
    StageItemView m_filePageView;
    QPointer<RoomContentView> m_placed[int(StageView::HostedVideo) + 1];
    QPointer<FileContentWidget> m_filePage;
    QPointer<WhiteBoard> m_whiteBoard;
    bool m_dataPending = false;
    QPointer<QWidget> m_searchTagsDialog;
    QPointer<VDialog> m_refusedLinkNotice;
    bool m_taskLoopbackMicSwitched = false;
    bool m_taskLoopbackSpeakerSwitched = false;
};
