#pragma once
// The room's content tree as the room window shows it: the rows are the room model's content model; the
// tree decides what a user's choice of a row means and tells the room which item is current. Only user
// actions (a mouse release, a key, paging, Back, Forward, Go to bookmark) open anything: rows that the
// model inserts, moves or selects never do. It keeps the navigation history (at most 11 entries), the
// room's bookmark (one at most, as the server reports it) and the start page id, all as item ids, never
// row pointers. GUI thread only.
#include "base/guid.h"
#include "ui/content/contentImport.h"
#include "ui/content/stageItemViews.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QTreeView>

class AddFolderDlg;
class HostedVideoContentWidget;
class HostedVideoItem;
class HostedVideoProperties;
class FileConversionDialog;
class QDialog;
class UploadContentDlg;
class ItemContent;
class QAction;
class DBData;
class DBItem;
class DBSubItem;
class RenameContentDlg;
class VerifyDeleteAllContentDlg;
class VerifyDeleteContentDlg;
class MgrModel;
class SurveyItem;
class SurveyProperties;
class SurveyView;
class TimerItem;
class TimerProperties;
class TimerView;
class ProfileItem;
class ProfileProperties;
class ProfileView;
class UrlItem;
class UrlProperties;
class UrlView;
class QMenu;
class QStandardItem;
class RoomModel;

// What the tree needs of the room window it sits in.
class ContentTreeHost {
public:
    // A choice begins: the window forgets its web-tour item.
    virtual void beginChoice() = 0;
    // The user chose the item (never a folder): the window remembers it as its selected item, keeps a
    // web-tour link's id and its views make way for it. False when a view already shows the item as
    // chosen: nothing is sent or recorded.
    virtual bool makeWayForChoice(const Guid& itemId, int type) = 0;
    // The view that shows an item of the type closes; hidden views are left alone.
    virtual void closeItemView(int type) = 0;
    // A renamed item's view (a view of its type showing that id) takes the new title at once.
    virtual void retitleItemView(int type, const Guid& itemId, const QString& name)
    {
        Q_UNUSED(type);
        Q_UNUSED(itemId);
        Q_UNUSED(name);
    }
    // A press on an item's row, before the tree acts on it (the open table is stored first).
    virtual void pressedOnItem(const Guid& itemId, int type)
    {
        Q_UNUSED(itemId);
        Q_UNUSED(type);
    }
    // The local user's name as the cells this user writes carry it.
    virtual QString editorName() const { return QString(); }

protected:
    ~ContentTreeHost() = default;
};

class ContentTree : public QTreeView, public ContentImporter, public ItemPropertiesOpener {
    Q_OBJECT
public:
    static constexpr int kMaxHistory = 11;
    static constexpr QSize kListIconSize { 50, 20 };
    static constexpr QSize kLargeIconSize { 120, 120 };

    // The room and the host (the room window, also the parent) are not owned.
    ContentTree(RoomModel* room, ContentTreeHost* host, QWidget* parent);
    ~ContentTree() override;

    // The application's main window (its manager session), for manager requests.
    void setMainWindow(MgrModel* mainWindow) { m_mainWindow = mainWindow; }
    MgrModel* mainWindow() const { return m_mainWindow; }

    // The room shows this item (or the room's tree was loaded again): it becomes the current row without
    // opening anything; the first such item of a kind worth remembering starts the history.
    void selectItemById(const Guid& itemId);
    // An item was deleted: it leaves the bookmark, the history and the start page.
    void onItemRemoved(const Guid& itemId);
    // The current row shows one of the items.
    bool currentRowAmong(const QList<Guid>& itemIds) const;
    // No row is current or selected (the row the view would move to after a deletion opens nothing,
    // so it is not marked as chosen either).
    void clearCurrentRow();
    // The room's content was reset.
    void resetNavigation();
    // Records the row's item (not the one Back or Forward is opening).
    void addToHistory(const QModelIndex& row);
    // Asks the room to clear the bookmark at the position (0, the one held) with permission 86.
    void requestClearBookmark(int position);
    // The next or previous row of the current row's folder becomes current and opens (permission 39).
    void pageForward();
    void pageBack();
    void showAsList();
    void showAsIcons();
    bool isBookmarked(const Guid& itemId) const { return m_bookmarks.contains(itemId); }
    // Asks the room to bookmark the row's item (permission 86); the room holds one bookmark, so nothing
    // goes out while another is held. The list changes with the room's notice.
    void addBookmark(const QModelIndex& row);
    // The view showing the row's item closes (the "Clos&e" command).
    void closeItemView(const QModelIndex& row);
    // The room's bookmark notices; a notice is taken only while no bookmark is held, and keeps its first id.
    void addBookmarks(const QList<Guid>& itemIds);
    void clearBookmarks(const QList<Guid>& itemIds);
    // The marks live on the rows' icons: a red bar over the left of a bookmarked item's icon, the start-page
    // picture over the top-left corner of the start page's; both make the name bold. A new thumbnail
    // replaces the icon, so whoever sets one draws the marks again.
    void updateItemIcon(QStandardItem* row, const Guid& itemId);
    void setStartPageIcon(QStandardItem* row);
    // Each bookmarked row's icon is reset from its type and marked again (a change of icon size).
    void refreshBookmarkMarks();
    // The mark is drawn again on each bookmarked row (rows made after the bookmark arrived).
    void reapplyBookmarkMarks();
    // Moves the start-page mark to the item (none for the null id or an item without a row).
    void setStartPage(const Guid& itemId);
    void clearStartPageMark();

    // The key of a path in a file list's natural order: runs of decimal digits padded to 8 digits.
    static QString naturalSortKey(const QString& path);
    // The paths in natural order (case-insensitive keys; equal keys keep their input order).
    static QStringList naturalOrder(const QStringList& paths);

    // State, for the room window and tests.
    const Guid& currentItemId() const { return m_currentItemId; }
    const QList<Guid>& history() const { return m_history; }
    int historyIndex() const { return m_historyIndex; }
    const QList<Guid>& bookmarks() const { return m_bookmarks; }
    const Guid& startPageId() const { return m_startPageId; }
    void setStartPageId(const Guid& id) { m_startPageId = id; }
    bool choiceOpen() const { return m_choiceOpen; }
    bool treeChangedWhileChoiceOpen() const { return m_treeChangedWhileChoiceOpen; }
    bool dragging() const { return m_dragging; }

    QMenu* contextMenu() const { return m_menu; }
    QAction* backAction() const { return m_backAct; }
    QAction* forwardAction() const { return m_forwardAct; }
    QAction* goToBookmarkAction() const { return m_goToBookmarkAct; }
    QAction* clearBookmarkAction() const { return m_clearBookmarkAct; }
    QAction* smallIconAction() const { return m_smallIconAct; }
    QAction* largeIconAction() const { return m_largeIconAct; }
    QAction* carouselAction() const { return m_carouselAct; }

signals:
    void makeVideoMsg();
    void viewContentListSmallIcon();
    void viewContentListBigIcon();
    void viewContentCoverFlow();
    void closePanel();
    void exportStatusChanged(int status);
    // A row's icon was drawn again: the carousel shows the same picture.
    void itemImageChanged(const Guid& itemId, const QPixmap& picture);

public slots:
    // The menu at the point of the screen: Back, Forward, the bookmark entries and the three looks, each
    // as the room's permissions allow; no row changes meanwhile.
    void showContextMenu(const QPoint& globalPos);
    void historyBack();
    void historyForward();
    void goToBookmark();
    // Makes the pending choice the room's current item.
    void switchContentTimer();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QModelIndex rowOf(const Guid& itemId) const;
    // Back, Forward and Go to bookmark: the row opens, the view's current row stays.
    void chooseRow(const QModelIndex& row);
    void page(int step);
    void updateHistoryActions();
    void checkViewAction(QAction* checked);
    // The row's icon as a pixmap of the tree's icon size.
    QPixmap rowPixmap(const QStandardItem* row) const;
    void setRowBold(QStandardItem* row, bool bold);
    // The icon is reset from the type and the font made normal; the carousel gets the reset picture.
    void unmarkRow(const Guid& itemId);

    RoomModel* m_room;
    ContentTreeHost* m_host;
    MgrModel* m_mainWindow = nullptr;
    Guid m_currentItemId;
    bool m_sideFlag = false;
    bool m_navigating = false;
    bool m_choiceOpen = false;
    bool m_treeChangedWhileChoiceOpen = false;
    bool m_dragging = false;
    QPoint m_pressPosition;
    QList<Guid> m_history;
    int m_historyIndex = -1;
    Guid m_arrivalId;
    QList<Guid> m_bookmarks;
    Guid m_startPageId;
    // The choice switchContentTimer makes current.
    Guid m_pendingId;
    bool m_pendingSide = false;
    bool m_switchPending = false;

    QMenu* m_menu = nullptr;
    // The row the menu opened over (else the current row), for its row commands.
    QPersistentModelIndex m_menuRow;
    QAction* m_backAct = nullptr;
    QAction* m_forwardAct = nullptr;
    QAction* m_bookmarkAct = nullptr;
    QAction* m_goToBookmarkAct = nullptr;
    QAction* m_clearBookmarkAct = nullptr;
    QAction* m_smallIconAct = nullptr;
    QAction* m_largeIconAct = nullptr;
    QAction* m_carouselAct = nullptr;

    // ---- Timers and saved item properties ----
public:
    // The room window's two timer views (not owned), which saves and renames reach.
    void setTimerViews(TimerView* centre, TimerView* left);
    // A new timer for the folder at the sort index, shown in the pane given (0 centre, 1 left).
    TimerProperties* openNewTimer(const Guid& parentFolder, quint16 sortIndex, int32_t displayArea);
    // Edits the timer item; its data fills the dialog now, or when it arrives (itemDataArrived).
    TimerProperties* openTimerProperties(const Guid& itemId);
    // A data block the room sent: a properties dialog waiting for it is filled.
    void itemDataArrived(const DBData& data);
    TimerProperties* timerDialog() const;
    // The dialogs' OK: a new timer goes to the room with its data (permission 0).
    void createTimerItem(const Guid& parentFolder, quint16 sortIndex, TimerItem& timer);
    // An existing timer's settings go to the room, and the view showing it restarts with them.
    void updateTimerItem(const TimerItem& timer);
    // Renames an existing item in the room and retitles the timer view that shows it.
    void renameContent(const Guid& itemId, const QString& newName);
    // Cancels the open properties dialogs without saving.
    void closeDialogs();

public slots:
    void onTimerPropertiesClosed();

private:
    // Permission 0, else the refusal; a refused save also forgets the dialog of its kind.
    bool mayModifyContent();

    QPointer<TimerProperties> m_timerDialog;
    QPointer<TimerView> m_centerTimerView;
    QPointer<TimerView> m_leftTimerView;
    // ---- end of timers and saved item properties ----

    // ---- Context menu and its commands (contentTreeMenu.cpp, contentTreeCreate.cpp, contentTreeDelete.cpp) ----
public:
    // What a menu opening offers, one flag per group.
    struct MenuFlags {
        bool add = false;
        bool copy = false;
        bool paste = false;
        bool pasteAfter = false;
        bool rename = false;
        bool close = false;
        bool exportItem = false;
        bool import = false;
        bool shareHandouts = false;
        bool stopSharingHandouts = false;
        bool deleteItem = false;
        bool deleteAll = false;
        bool convert = false;
        bool properties = false;
        bool surveyHistory = false;
        bool backForward = false;
        bool bookmarks = false;
        bool startPage = false;
        bool qrCode = false;
    };
    // The commands of the menu.
    enum class Command {
        Folder,
        Message,
        Notes,
        Table,
        TaskList,
        Survey,
        Timer,
        Whiteboard,
        Copy,
        Paste,
        PasteAfter,
        Rename,
        QrCode,
        Close,
        Export,
        Import,
        ShareHandouts,
        StopSharingHandouts,
        SetStartPage,
        ClearStartPage,
        Delete,
        DeleteAll,
        Convert,
        Properties,
        ClosePanel,
        BusinessCard,
        Url,
    };
    // Fills the member menu for the row (invalid: beside the rows) from its type and the room's
    // permissions. Entries whose feature is not built stay out even when their flag is set.
    MenuFlags buildContextMenu(const QModelIndex& row);
    QAction* commandAction(Command command) const;
    QMenu* addSubmenu() const { return m_addMenu; }
    QMenu* viewSubmenu() const { return m_viewMenu; }
    // The command the user chose, run after the re-checks (the tree changed meanwhile: refused with a
    // message; the row count at the row's level changed or neither 31 nor 1 is held: nothing).
    void runChosen(QAction* chosen, const QModelIndex& row, int rowsAtLevel);

    // Where a new item goes for a clicked row: into a folder at its end, else in the row's place.
    void insertPosition(int clickedType, const QModelIndex& row, Guid& parent, quint16& sortIndex) const;
    // Each creation answers the new item's id, the null id when refused (permission 0).
    Guid addFolder(const Guid& parent, quint16 sortIndex, const QString& name);
    Guid createNotes(const Guid& parent, quint16 sortIndex);
    Guid createTaskList(const Guid& parent, quint16 sortIndex);
    Guid createWhiteboard(const Guid& parent, quint16 sortIndex);
    Guid createTableItem(const Guid& parent, quint16 sortIndex);
    // A whiteboard at the end of the top level that becomes the room's current item; a refusal sends
    // nothing and leaves the current item as it is.
    Guid addWhiteboardAtRoot();
    // The folder's children (null: the top level) take the sort indexes 0..n-1 of their rows; one list
    // message carries those that changed.
    void renumberChildren(QStandardItem* folder);
    // The copy goes to the folder at the index unless it would pass the storage limit.
    bool deepCopyInto(const Guid& folder, quint16 sortIndex, const ItemContent& content);
    // The row's item on the clipboard (permission checked by the caller). Pieces of it not here yet are
    // asked for, and the copy reaches the clipboard once they have arrived.
    void copyToClipboard(const QModelIndex& row);
    // The item whose copy waits for its pieces (null: none).
    const Guid& pendingCopyId() const { return m_pendingCopyId; }
    void requestPdfConversion(const Guid& itemId, bool keepUploadedFile);
    void confirmDelete(const QModelIndex& row);
    // A hosted recording anywhere below the row (null: the whole tree).
    bool containsHostedVideo(const QStandardItem* row) const;
    void startRename(const QModelIndex& row);
    void onSetStartPage(const QModelIndex& row);
    void onClearStartPage();
    // The room window's temporary folder for items handed out as files.
    QString tempFolder() const;
    bool roomConnected() const;

    AddFolderDlg* folderDialog() const;
    RenameContentDlg* renameDialog() const;
    VerifyDeleteContentDlg* deleteDialog() const;
    VerifyDeleteAllContentDlg* deleteAllDialog() const;
    const Guid& pendingDeleteId() const { return m_pendingDeleteId; }
    const Guid& folderCheckTarget() const { return m_folderCheckTarget; }
    QTimer* folderCheckTimer() const { return m_folderCheckTimer; }
    static QString datedName(const QString& word);

public slots:
    void onAddFolderDlgClosed();
    void onCheckFolderIndexes();
    void onDeleteYes(bool deleteRecordings);
    void onDeleteDone();
    void onDeleteAll();
    void onDeleteALLYes(bool chat, bool questions, bool recordings);
    void onDeleteAllDone();
    void onRenameString(const QString& name);
    void onRenameDlgClosed();
    void onGetQrCode(const QString& name, const QString& guidText);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildCommandActions();
    bool refuse(const QString& text);
    void openAddFolderDialog(const Guid& parent, quint16 sortIndex);
    Guid createPlaceholderItem(const Guid& parent, quint16 sortIndex, int type, const QString& name);
    void startFolderCheck(const Guid& folder);
    void runCommand(QAction* chosen, const QModelIndex& row);
    void openProperties(const QModelIndex& row);

    QMenu* m_addMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QList<QAction*> m_commandActions;
    MenuFlags m_flags;
    QPointer<AddFolderDlg> m_folderDialog;
    QPointer<RenameContentDlg> m_renameDialog;
    QPointer<VerifyDeleteContentDlg> m_deleteDialog;
    QPointer<VerifyDeleteAllContentDlg> m_deleteAllDialog;
    Guid m_pendingDeleteId;
    Guid m_renameId;
    QString m_renameExtension;
    Guid m_folderCheckSource;
    Guid m_folderCheckTarget;
    QTimer* m_folderCheckTimer = nullptr;
    // ---- end of context menu and its commands ----

    // ---- Surveys (contentTreeSurveys.cpp) ----
public:
    // The room window's two survey views (not owned), which saves reach.
    void setSurveyViews(SurveyView* centre, SurveyView* left);
    // A new survey for the folder at the sort index, shown in the pane given (0 centre, 1 left).
    SurveyProperties* openNewSurvey(const Guid& parentFolder, quint16 sortIndex, int32_t displayArea);
    // Edits the survey item; its data fills the dialog now, or when it arrives.
    SurveyProperties* openSurveyProperties(const Guid& itemId);
    SurveyProperties* surveyDialog() const;
    // The dialog's OK: a new survey goes to the room with its data (permission 0).
    void createSurveyItem(const Guid& parentFolder, quint16 sortIndex, SurveyItem& survey);
    // An existing survey's definition goes to the room, and the view showing it takes it.
    void updateSurveyItem(const SurveyItem& survey);

public slots:
    void onSurveyPropertiesClosed();

private:
    void surveyDataArrived(const DBData& data);

    QPointer<SurveyProperties> m_surveyDialog;
    QPointer<SurveyView> m_centerSurveyView;
    QPointer<SurveyView> m_leftSurveyView;
    // ---- end of surveys ----
    // ---- Export, drags and data arrivals (contentTreeExport.cpp, contentTreeDrag.cpp) ----
public:
    // The room's folder-index check after a row was moved.
    static constexpr int kMoveCheckMs = 50;

    // Starts the export of the row's item: a folder chooser for folders, else the save dialog.
    void exportContent(const QModelIndex& row);
    // Whether everything the export of the item needs is cached; with pull the missing pieces are asked for.
    bool ensureContentLoaded(const DBItem& item, bool pull);
    // Writes a single export's bytes and ends the export (status 1, or 2 when the file cannot be made).
    void writeExportFile(const QString& path, const QByteArray& bytes);
    // A data block arrived (or was found cached by the export): a waiting dialog first, then the export.
    void onContentDataDownloaded(const DBData& data);
    void onContentSubitemsDownloaded(const Guid& itemId, const QList<DBSubItem*>& subItems);
    // A sub-item of the processing kind marks its item's row; others are ignored.
    void onProcessingStatus(const DBSubItem& subItem);
    void onProcessingStatusRemoved(const DBSubItem& subItem);
    // Moves the dragged row to the drop row's place (top edge: first at the top level); the target folder
    // is renumbered for everybody a moment later.
    void moveDraggedRow(const QModelIndex& source, const QModelIndex& drop, bool topEdge);
    // The name the save dialog suggests for a single export of the type.
    static QString suggestedExportName(int type, const QString& name);

    const Guid& pendingExportId() const { return m_exportItemId; }
    const QString& exportTargetPath() const { return m_exportPath; }
    const QString& lastExportFolder() const { return m_lastExportFolder; }
    QTimer* moveCheckTimer() const { return m_moveCheckTimer; }
    const QPersistentModelIndex& dragSource() const { return m_dragSource; }

public slots:
    void onExportLocationSelected(const QString& path);
    void onExport();
    void onClearExport();
    void onCancelExport();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool mayExport() const;
    // A finished folder export: written, the pending export forgotten, status 1.
    void writeFolderExport(const DBItem& folder);
    void finishExportWith(int status);
    // A board's export once its sub-items are at hand (they are asked for when not).
    void finishBoardExport(const DBItem& item);
    // The folder chooser was abandoned when the marks were drawn again while it was up.
    void abandonFolderChooser();

    Guid m_exportItemId;
    // A copy waiting for pieces of its item: a data block or sub-items that arrive finish it.
    Guid m_pendingCopyId;
    void finishPendingCopy();
    void putOnClipboard(const DBItem& item, ItemContent* content);
    QString m_exportPath;
    QString m_lastExportFolder;
    bool m_folderChooserOpen = false;
    bool m_folderChoiceAbandoned = false;
    QPersistentModelIndex m_dragSource;
    QTimer* m_moveCheckTimer = nullptr;
    // ---- end of export, drags and data arrivals ----

    // ---- Import and upload (contentTreeImport.cpp) ----
public:
    // Local files and folders into the folder at the sort index, tables made as "alwaysConvertContent"
    // says, in natural order.
    void importFiles(const QStringList& paths, const Guid& parent, int sortIndex) override;
    // The common worker: links followed, empty files left out, comma-separated files queued as tables
    // when asked, the rest to the upload dialog.
    void addFiles(
        const QStringList& paths, const Guid& parent, quint16 sortIndex, bool convertTables, bool naturalOrder);
    // The menu's import: the chooser, then the prompt or the import.
    void onBrowse(const QModelIndex& row, const Guid& parent, int type, quint16 sortIndex);
    // The copied item on the clipboard into the folder (null: the top level) unless over the storage
    // limit; the folder is renumbered after. False when nothing was sent.
    bool pasteContentItem(QStandardItem* targetFolder, int sortIndex);
    // "&Paste" and "Paste after" for the row the menu opened on.
    void pasteAt(const QModelIndex& row, bool after);
    void showConversionPrompt(const QStringList& paths, const Guid& parent, quint16 sortIndex, bool naturalOrder);
    void startUpload(const QStringList& paths);
    // The room link drained its content queue: the open upload sends on.
    void onUploadChunkAcknowledged();
    void cancelUpload();
    // True when a path, or a file below a folder path, ends in ".csv" or ".pdf" (any case).
    bool needsConversion(const QStringList& paths) const;
    bool importCsvAsTable(const QString& path, const Guid& parent, quint16 sortIndex);
    void processNextFolder();
    // The names an exported folder lists in its order file, else none.
    static QStringList readFolderOrder(const QString& directory);
    static QString hiddenJsonName(const QString& path);
    // The folder holding the view's current row (the null id at the top level or without one).
    static Guid currentParentFolder(const QAbstractItemView* view);
    UploadContentDlg* uploadDialog() const;

public slots:
    void onFileConversionPromptAnswered(FileConversionDialog* prompt);
    void processConversionFilesTimer();
    void onUploadContentDlgDone(QDialog* dialog);

private:
    struct ImportFolder {
        Guid parent;
        Guid folder;
        QString path;
    };
    void setUpImport();
    // The chooser's paths; none when cancelled.
    QStringList chooseImportPaths();

    Guid m_importFolder;
    quint16 m_importSortIndex = 0;
    Guid m_savedImportFolder;
    quint16 m_savedImportSortIndex = 0;
    QStringList m_tableQueue;
    QList<ImportFolder> m_folderQueue;
    // Canonical paths of the directories the running import took up.
    QSet<QString> m_importedDirectories;
    bool m_inFolderStep = false;
    QPointer<UploadContentDlg> m_uploadDialog;
    // ---- end of import and upload ----

    // ---- Hosted recordings (contentTreeHostedVideo.cpp) ----
public:
    // The room window's hosted-recording view (not owned), told of its item's processing state.
    void setHostedVideoView(HostedVideoContentWidget* view);
    HostedVideoProperties* hostedVideoDialog() const;
    // The dialog's OK: the description goes to the room (permission 0, else the refusal).
    void updateHostedVideoItem(const HostedVideoItem& video);

public slots:
    // By item id (the room window): the row's folder and position, the cached item and its data.
    void onShowHostedVideoProperties(const Guid& itemId) override;
    // One dialog at a time, filled now or when the data arrives.
    void onShowHostedVideoProperties(const Guid& parentFolder, quint16 sortIndex, DBItem& item, DBData* data);
    void onHostedVideoPropertiesClosed();

private:
    // A block the pending dialog waits for fills it; true when it did.
    bool hostedVideoDataArrived(const DBData& data);
    // The view showing the item takes its processing state.
    void tellHostedVideoView(const DBItem& item, int state);

    QPointer<HostedVideoProperties> m_hostedVideoDialog;
    QPointer<HostedVideoContentWidget> m_hostedVideoView;
    // ---- end of hosted recordings ----

    // ---- Web links and business cards (contentTreeLinks.cpp) ----
public:
    // The room window's web-link and card views (not owned), which saves and renames reach.
    void setLinkViews(UrlView* urlView, ProfileView* profileView);
    // A new link or card for the folder at the position.
    UrlProperties* openNewUrl(const Guid& parentFolder, quint16 sortIndex);
    ProfileProperties* openNewProfile(const Guid& parentFolder, quint16 sortIndex);
    // Edits the item; its data fills the dialog now, or when it arrives (permissions 64 and 67).
    UrlProperties* openUrlProperties(const Guid& itemId);
    ProfileProperties* openProfileProperties(const Guid& itemId);
    UrlProperties* urlDialog() const;
    ProfileProperties* profileDialog() const;
    // The dialogs' OK: a new link (type 18 or 19) or card (22) goes to the room with its data (permission 0).
    void createUrlItem(const Guid& parentFolder, quint16 sortIndex, UrlItem& link);
    void createProfileItem(const Guid& parentFolder, quint16 sortIndex, ProfileItem& card);
    // An edited link's or card's data goes to the room; the view showing it follows, and the other
    // participants' card views through the room.
    void updateUrlItem(const UrlItem& link);
    void updateProfileItem(const ProfileItem& card);
    // The room window asks for a link's properties (its view's "Properties").
    void onShowUrlProperties(const Guid& itemId) override;
    void onShowUrlProperties(const Guid& parentFolder, quint16 sortIndex, const DBItem& item, const DBData* data);

public slots:
    void onUrlPropertiesClosed();
    void onProfilePropertiesClosed();

private:
    // A waiting dialog takes the block; true when one did.
    bool linkDataArrived(const DBData& data);
    void retitleLinkViews(const Guid& itemId, const QString& name);
    void closeLinkDialogs();

    QPointer<UrlProperties> m_urlDialog;
    QPointer<ProfileProperties> m_profileDialog;
    QPointer<UrlView> m_urlView;
    QPointer<ProfileView> m_profileView;
    // ---- end of web links and business cards ----
};
