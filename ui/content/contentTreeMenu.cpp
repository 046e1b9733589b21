// The content tree's context menu: built at every opening from the row's type and the room's
// permissions, run modally, and the chosen command carried out only after the tree and the permissions
// were checked again. Also the commands whose code is the tree's own: copying an item to the clipboard,
// converting a PDF, the QR code and the hand-over to a properties dialog.
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/platform.h"
#include "base/userPrefs.h"
#include "protocol/opcodes.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "store/profileItem.h"
#include "store/urlItem.h"
#include "ui/content/contentTree.h"
#include "ui/content/myMimeData.h"
#include "ui/content/surveyProperties.h"
#include "ui/content/timerProperties.h"
#include "ui/foundation/coverFlow.h"
#include "ui/foundation/qrCodeDialog.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/itemContent.h"
#include "ui/models/roomModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStandardItem>

namespace {

// Private two-person rooms share no handouts.
constexpr int kPrivateRoomKind = 77;

// Text is kept untranslated, marked for the translation tools, and put through tr() in
// buildCommandActions(); a null icon means none.
struct CommandEntry {
    ContentTree::Command command;
    const char* text;
    const char* icon;
};

// A command needs an entry here to have an action: commandAction() returns null for one that is
// missing, and buildContextMenu() counts on finding one. The order does not matter to the menu,
// which buildContextMenu() arranges.
const CommandEntry kCommands[] = {
    { ContentTree::Command::Folder, QT_TRANSLATE_NOOP("ContentTree", "&Folder"), ":sharedWidgets/folder.png" },
    { ContentTree::Command::Message, QT_TRANSLATE_NOOP("ContentTree", "&Message"), ":sharedWidgets/videoMsg.png" },
    { ContentTree::Command::Notes, QT_TRANSLATE_NOOP("ContentTree", "&Notes"), ":sharedWidgets/textleft.png" },
    { ContentTree::Command::Table, QT_TRANSLATE_NOOP("ContentTree", "&Table"), ":sharedWidgets/table.png" },
    { ContentTree::Command::TaskList, QT_TRANSLATE_NOOP("ContentTree", "Task &list"), ":sharedWidgets/taskList.png" },
    { ContentTree::Command::Survey, QT_TRANSLATE_NOOP("ContentTree", "&Survey"), ":sharedWidgets/surveyCenter.png" },
    { ContentTree::Command::Timer, QT_TRANSLATE_NOOP("ContentTree", "Time&r"), ":sharedWidgets/timerCenter.png" },
    { ContentTree::Command::Whiteboard, QT_TRANSLATE_NOOP("ContentTree", "&Whiteboard"),
        ":sharedWidgets/images/room/wb.png" },
    { ContentTree::Command::Copy, QT_TRANSLATE_NOOP("ContentTree", "&Copy"), nullptr },
    { ContentTree::Command::Paste, QT_TRANSLATE_NOOP("ContentTree", "&Paste"), nullptr },
    { ContentTree::Command::PasteAfter, QT_TRANSLATE_NOOP("ContentTree", "Paste after"), nullptr },
    { ContentTree::Command::Rename, QT_TRANSLATE_NOOP("ContentTree", "Re&name"), nullptr },
    { ContentTree::Command::QrCode, QT_TRANSLATE_NOOP("ContentTree", "Generate QR code"), nullptr },
    { ContentTree::Command::Close, QT_TRANSLATE_NOOP("ContentTree", "Clos&e"), nullptr },
    { ContentTree::Command::Export, QT_TRANSLATE_NOOP("ContentTree", "E&xport"), nullptr },
    { ContentTree::Command::Import, QT_TRANSLATE_NOOP("ContentTree", "&Import"), nullptr },
    { ContentTree::Command::ShareHandouts, QT_TRANSLATE_NOOP("ContentTree", "Share &handouts folder"), nullptr },
    { ContentTree::Command::StopSharingHandouts, QT_TRANSLATE_NOOP("ContentTree", "Stop sharing &handouts folder"),
        nullptr },
    { ContentTree::Command::SetStartPage, QT_TRANSLATE_NOOP("ContentTree", "&Set as start page"),
        ":sharedWidgets/startupPage.png" },
    { ContentTree::Command::ClearStartPage, QT_TRANSLATE_NOOP("ContentTree", "C&lear start page"), nullptr },
    { ContentTree::Command::Delete, QT_TRANSLATE_NOOP("ContentTree", "&Delete"), nullptr },
    { ContentTree::Command::DeleteAll, QT_TRANSLATE_NOOP("ContentTree", "Delete all room conten&t"), nullptr },
    { ContentTree::Command::Convert, QT_TRANSLATE_NOOP("ContentTree", "Con&vert"), nullptr },
    { ContentTree::Command::Properties, QT_TRANSLATE_NOOP("ContentTree", "P&roperties"), nullptr },
    { ContentTree::Command::ClosePanel, QT_TRANSLATE_NOOP("ContentTree", "Cl&ose content panel"), nullptr },
    { ContentTree::Command::BusinessCard, QT_TRANSLATE_NOOP("ContentTree", "&Business card"),
        ":sharedWidgets/profile.png" },
    { ContentTree::Command::Url, QT_TRANSLATE_NOOP("ContentTree", "&URL"), ":sharedWidgets/url.png" },
};

bool isFolderType(int type)
{
    return type == ItemTypeFolder || type == ItemTypeHandoutsFolder;
}

// The types whose view "Clos&e" closes.
bool closesView(int type)
{
    switch (type) {
    case ItemTypeVideoMessage:
    case ItemTypeImage:
    case ItemTypeUploadedFile:
    case ItemTypeWhiteboard:
    case ItemTypeNotes:
    case ItemTypeTextDocument:
    case ItemTypeCentreTimer:
    case ItemTypeCentreSurvey:
    case ItemTypeLeftTimer:
    case ItemTypeLeftSurvey:
    case ItemTypeWebLink:
    case ItemTypeWebTour:
    case ItemTypeWebLinkFromFile:
    case ItemTypeWebTourFromFile:
    case ItemTypeBusinessCard:
    case ItemTypeTable:
    case ItemTypeTaskList:
    case ItemTypeHostedVideo:
        return true;
    // A new type gets no Close command until it is listed above.
    default:
        return false;
    }
}

// Pictures and boards are drawn into images by the whiteboard's export, which is not offered yet.
bool exports(int type)
{
    // Tested before the range below, so these two stay excluded even where their numbers fall
    // inside it.
    if (type == ItemTypeImage || type == ItemTypeWhiteboard)
        return false;
    return (type >= ItemTypeRecordOne && type <= ItemTypeTextDocument) || type == ItemTypeBoardRecord
        || type == ItemTypeProcessingStatusRecord || type == ItemTypeTable;
}

// Types that cannot be the room's start page.
bool refusesStartPage(int type)
{
    switch (type) {
    case ItemTypeVideoMessage:
    case ItemTypeUploadedFile:
    case ItemTypeFolder:
    case ItemTypeHandoutsFolder:
    case ItemTypeCentreTimer:
    case ItemTypeCentreSurvey:
    case ItemTypeLeftTimer:
    case ItemTypeLeftSurvey:
    case ItemTypeWebTour:
    case ItemTypeBusinessCard:
        return true;
    // The lack of a row is not refused here; buildContextMenu() tests for a row itself.
    default:
        return false;
    }
}

Guid rowIdOf(const QModelIndex& row)
{
    return guidFromString(row.data(kContentIdRole).toString());
}

bool clipboardHoldsContent()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // The class is tested besides the format, because a paste needs the object and not just its
    // bytes. pasteContentItem() asks in addition whether an item is inside.
    return mime && mime->hasFormat(QLatin1String(kContentDragFormat)) && qobject_cast<const MyMimeData*>(mime);
}

} // namespace

void ContentTree::buildCommandActions()
{
    m_addMenu = new QMenu(tr("&Add"), this);
    m_viewMenu = new QMenu(tr("Vie&w"), this);
    for (const CommandEntry& entry : kCommands) {
        // The tree owns the actions and makes them once. QMenu::clear() deletes actions owned by
        // the menu itself, so these survive the rebuilding at the next opening.
        auto* action = new QAction(tr(entry.text), this);
        if (entry.icon)
            action->setIcon(QIcon(QString::fromLatin1(entry.icon)));
        // The number by which commandAction() finds the action and runCommand() learns what to do.
        action->setData(int(entry.command));
        m_commandActions.append(action);
    }
    m_folderCheckTimer = new QTimer(this);
    // Single shot: a start while it runs pushes the check back, so a burst of changes ends in one
    // check, a second after the last.
    m_folderCheckTimer->setSingleShot(true);
    m_folderCheckTimer->setInterval(1000);
    connect(m_folderCheckTimer, &QTimer::timeout, this, &ContentTree::onCheckFolderIndexes);
}

QAction* ContentTree::commandAction(Command command) const
{
    for (QAction* action : m_commandActions)
        if (action->data().toInt() == int(command))
            return action;
    return nullptr;
}

bool ContentTree::roomConnected() const
{
    return m_room->isConnected();
}

QString ContentTree::tempFolder() const
{
    // One folder per room: for room 12 the name ends in "MyTemp12".
    return appConfigDirectory() + QStringLiteral("MyTemp") + QString::number(m_room->roomId());
}

void ContentTree::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted even without a room link, so the event does not travel on to the parent widget.
    event->accept();
    // Without the room link nothing can be done to the content.
    if (m_room->isConnected())
        showContextMenu(event->globalPos());
}

// Fills the menu and records what was offered in m_flags, but does not open it; showContextMenu()
// does that.
ContentTree::MenuFlags ContentTree::buildContextMenu(const QModelIndex& row)
{
    const bool hasRow = row.isValid();
    const int type = hasRow ? row.data(kContentTypeRole).toInt() : int(ItemTypeNoContentKind);
    const Guid parentId = hasRow ? guidFromString(row.data(kContentParentRole).toString()) : Guid();
    const auto may = [this](RoomPermission p) { return m_room->hasPermission(p); };
    // Left-over entries have to go first, as the same three menus serve each opening.
    m_addMenu->clear();
    m_viewMenu->clear();
    m_menu->clear();
    MenuFlags f;

    f.exportItem = (may(RoomPermission::Export) || may(RoomPermission::Handouts)) && exports(type);
    QList<Command> adds;
    if (may(RoomPermission::ModifyContent)) {
        f.add = f.import = f.paste = true;
        f.copy = hasRow;
        // Offered for folders because there a plain Paste goes into the folder; pasteAt() uses
        // this command to put the copy behind it instead.
        f.pasteAfter = isFolderType(type);
        f.rename = hasRow && type != ItemTypeNoContentKind && type != ItemTypeBusinessCard;
        adds << Command::Folder;
        // The kinds with a right of their own need it in addition to ModifyContent; folders and
        // whiteboards need nothing more.
        if (may(RoomPermission::CreateBusinessCards))
            adds << Command::BusinessCard;
        if (may(RoomPermission::AudioCallsAndVideoMail))
            adds << Command::Message;
        if (may(RoomPermission::Notes))
            adds << Command::Notes;
        if (may(RoomPermission::CreateSurveys))
            adds << Command::Survey;
        if (may(RoomPermission::TableShape))
            adds << Command::Table;
        if (may(RoomPermission::CreateTaskLists))
            adds << Command::TaskList;
        if (may(RoomPermission::CreateTimers))
            adds << Command::Timer;
        if (may(RoomPermission::CreateUrls))
            adds << Command::Url;
        adds << Command::Whiteboard;
        if (m_room->sessionKind() != kPrivateRoomKind) {
            // Sharing is for a plain folder at the top level, which has no parent id; the handouts
            // folder has its own type, so a row is offered one of the two at most.
            f.shareHandouts = type == ItemTypeFolder && !parentId.isNotNull();
            f.stopSharingHandouts = type == ItemTypeHandoutsFolder;
        }
        // Timers, surveys, links and cards each ask for their own right; a hosted recording gets
        // by with ModifyContent.
        f.properties = ((type == ItemTypeCentreTimer || type == ItemTypeLeftTimer) && may(RoomPermission::CreateTimers))
            || ((type == ItemTypeCentreSurvey || type == ItemTypeLeftSurvey) && may(RoomPermission::CreateSurveys))
            || type == ItemTypeHostedVideo || (UrlItem::isUrlType(type) && may(RoomPermission::LinkProperties))
            || (ProfileItem::isCardType(type) && may(RoomPermission::CardProperties));
        // Read from the shown name, whose ending is the mark of a PDF: "Plan.PDF" qualifies.
        f.convert = type == ItemTypeUploadedFile
            && row.data(Qt::DisplayRole).toString().endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    }
    if (may(RoomPermission::DeleteContent)) {
        f.deleteItem = hasRow;
        // Needs no row, unlike the deletion of one item.
        f.deleteAll = true;
    }
    f.close = hasRow && may(RoomPermission::NavigateContent) && closesView(type);
    f.bookmarks = may(RoomPermission::Bookmarks);
    f.startPage = may(RoomPermission::StartPage);
    f.backForward = may(RoomPermission::NavigateContent);
    f.qrCode = hasRow && may(RoomPermission::QrCodes)
        && (type == ItemTypeImage || type == ItemTypeWhiteboard || type == ItemTypeTaskList);
    m_flags = f;

    // The shown argument decides whether the command appears, enabled whether it is greyed. The
    // state is set again each time because the action keeps the one from the last opening.
    const auto put = [this](QMenu* menu, Command command, bool shown, bool enabled = true) {
        if (!shown)
            return;
        QAction* action = commandAction(command);
        action->setEnabled(enabled);
        menu->addAction(action);
    };
    m_viewMenu->addActions({ m_smallIconAct, m_largeIconAct });
    if (f.backForward)
        m_viewMenu->addAction(m_carouselAct);
    m_menu->addMenu(m_viewMenu);
    // Separators are added without asking what lies between: QMenu by default merges neighbouring
    // ones and hides those at the ends.
    m_menu->addSeparator();
    if (f.add) {
        for (Command c : qAsConst(adds))
            put(m_addMenu, c, true);
        m_menu->addMenu(m_addMenu);
    }
    m_menu->addSeparator();
    // Asked once for both paste commands.
    const bool pasteReady = clipboardHoldsContent();
    put(m_menu, Command::Copy, f.copy, hasRow);
    put(m_menu, Command::Paste, f.paste, pasteReady);
    put(m_menu, Command::PasteAfter, f.pasteAfter, pasteReady);
    m_menu->addSeparator();
    put(m_menu, Command::Rename, f.rename);
    if (f.qrCode) {
        m_menu->addSeparator();
        put(m_menu, Command::QrCode, true);
    }
    m_menu->addSeparator();
    put(m_menu, Command::Close, f.close);
    m_menu->addSeparator();
    put(m_menu, Command::Export, f.exportItem);
    put(m_menu, Command::Import, f.import);
    m_menu->addSeparator();
    put(m_menu, Command::ShareHandouts, f.shareHandouts);
    put(m_menu, Command::StopSharingHandouts, f.stopSharingHandouts);
    m_menu->addSeparator();
    if (f.backForward)
        m_menu->addActions({ m_backAct, m_forwardAct });
    m_menu->addSeparator();
    if (f.bookmarks) {
        const Guid held = m_bookmarks.value(0);
        // One bookmark is held, in place 0. A new one can be set on a content row when none is
        // held or when the held one has no row in the tree any more; folders cannot be marked.
        m_bookmarkAct->setEnabled(hasRow && !isFolderType(type) && (!held.isNotNull() || !rowOf(held).isValid()));
        m_goToBookmarkAct->setEnabled(!m_bookmarks.isEmpty());
        m_clearBookmarkAct->setEnabled(!m_bookmarks.isEmpty());
        m_menu->addActions({ m_bookmarkAct, m_goToBookmarkAct, m_clearBookmarkAct });
    }
    m_menu->addSeparator();
    put(m_menu, Command::SetStartPage, f.startPage, hasRow && !refusesStartPage(type));
    // Setting belongs to a row, clearing to the room: it works without a row, as long as a start
    // page is set.
    put(m_menu, Command::ClearStartPage, f.startPage, m_startPageId.isNotNull());
    m_menu->addSeparator();
    put(m_menu, Command::Delete, f.deleteItem);
    put(m_menu, Command::DeleteAll, f.deleteAll);
    m_menu->addSeparator();
    put(m_menu, Command::Convert, f.convert);
    m_menu->addSeparator();
    put(m_menu, Command::Properties, f.properties);
    m_menu->addSeparator();
    put(m_menu, Command::ClosePanel, true);
    return f;
}

void ContentTree::showContextMenu(const QPoint& globalPos)
{
    const QPoint at = viewport()->mapFromGlobal(globalPos);
    // Over the rows: the row under the pointer (none beside them); from elsewhere (the panel's menu
    // button): the current row.
    const QModelIndex row = viewport()->rect().contains(at) ? indexAt(at) : currentIndex();
    // The menu's event loop lets the model change; a persistent index follows its row through
    // inserts and moves and turns invalid if the row goes, where a plain one would go stale.
    m_menuRow = QPersistentModelIndex(row);
    buildContextMenu(row);
    // The count among the siblings, or at the top level for no row, is compared again in
    // runChosen().
    const QModelIndex parent = row.isValid() ? row.parent() : QModelIndex();
    const int rowsAtLevel = model() ? model()->rowCount(parent) : 0;
    m_choiceOpen = true;
    // Reset here so that changes before this opening do not count.
    m_treeChangedWhileChoiceOpen = false;
    // The room keeps changing the tree while the menu runs its own event loop.
    QList<QMetaObject::Connection> watches;
    if (QAbstractItemModel* rows = model()) {
        const auto changed = [this] { m_treeChangedWhileChoiceOpen = true; };
        watches << connect(rows, &QAbstractItemModel::rowsInserted, this, changed)
                << connect(rows, &QAbstractItemModel::rowsRemoved, this, changed)
                << connect(rows, &QAbstractItemModel::rowsMoved, this, changed)
                << connect(rows, &QAbstractItemModel::modelReset, this, changed);
    }
    // Blocks until a choice is made; null when the menu was dismissed.
    QAction* chosen = m_menu->exec(globalPos);
    // Ended at once, or later changes would set the flag with no menu open.
    for (const QMetaObject::Connection& c : qAsConst(watches))
        disconnect(c);
    m_choiceOpen = false;
    runChosen(chosen, m_menuRow, rowsAtLevel);
}

void ContentTree::runChosen(QAction* chosen, const QModelIndex& row, int rowsAtLevel)
{
    if (!chosen)
        return;
    // Comes before the checks because closing the panel touches no content, whatever happened to
    // the tree or the rights.
    if (chosen == commandAction(Command::ClosePanel)) {
        emit closePanel();
        return;
    }
    // Either of the two rights is enough to get past this point.
    const bool mayAct
        = m_room->hasPermission(RoomPermission::Handouts) || m_room->hasPermission(RoomPermission::ContentPanel);
    const bool viewAction = chosen == m_smallIconAct || chosen == m_largeIconAct || chosen == m_carouselAct;
    // Taken as a change that may have made the choice meaningless, for instance an insertion above
    // the row. The choice is dropped with a message, also for the view commands.
    if (m_treeChangedWhileChoiceOpen) {
        m_treeChangedWhileChoiceOpen = false;
        if (viewAction && !mayAct)
            chosen->setChecked(false);
        new VDialog(nullptr, nullptr, gFullProductName,
            tr("The content tree is being modified by another user.  Please wait a few minutes and try again."), this,
            true);
        return;
    }
    const QModelIndex parent = row.isValid() ? row.parent() : QModelIndex();
    // A second test that needs no signal: with 5 rows at the chosen row's level at opening and 4
    // now, nothing is done. A row that went invalid is counted at the top level.
    if (!mayAct || !model() || model()->rowCount(parent) != rowsAtLevel)
        return;
    // Back, Forward and Go to bookmark act through their own connections.
    if (chosen == m_backAct || chosen == m_forwardAct || chosen == m_goToBookmarkAct)
        return;
    if (chosen == m_smallIconAct) {
        checkViewAction(m_smallIconAct);
        emit viewContentListSmallIcon();
    } else if (chosen == m_largeIconAct) {
        checkViewAction(m_largeIconAct);
        emit viewContentListBigIcon();
    } else if (chosen == m_carouselAct) {
        // Asked again, since the right could go while the menu was open.
        if (m_room->hasPermission(RoomPermission::NavigateContent)) {
            checkViewAction(m_carouselAct);
            emit viewContentCoverFlow();
        }
    } else if (chosen == m_bookmarkAct) {
        addBookmark(row);
    } else if (chosen == m_clearBookmarkAct) {
        // The same place 0 that buildContextMenu() looks at.
        requestClearBookmark(0);
    } else {
        // What is left are the actions from kCommands, whose data holds the command.
        runCommand(chosen, row);
    }
}

void ContentTree::runCommand(QAction* chosen, const QModelIndex& row)
{
    // Rights are asked for again here: those that shaped the menu may be out of date by the time
    // of the choice.
    const auto may = [this](RoomPermission p) { return m_room->hasPermission(p); };
    const int type = row.isValid() ? row.data(kContentTypeRole).toInt() : int(ItemTypeNoContentKind);
    Guid parent;
    quint16 sortIndex = 0;
    // Turns the row into the folder and index for a new item; the creating commands and the import
    // share the result.
    insertPosition(type, row, parent, sortIndex);
    switch (Command(chosen->data().toInt())) {
    case Command::Copy:
        if (may(RoomPermission::ModifyContent))
            copyToClipboard(row);
        break;
    case Command::Rename:
        if (may(RoomPermission::ModifyContent))
            startRename(row);
        break;
    case Command::Folder:
        if (may(RoomPermission::ModifyContent))
            openAddFolderDialog(parent, sortIndex);
        break;
    case Command::Notes:
        if (may(RoomPermission::Notes))
            createNotes(parent, sortIndex);
        break;
    case Command::TaskList:
        if (may(RoomPermission::CreateTaskLists))
            createTaskList(parent, sortIndex);
        break;
    case Command::Message:
        emit makeVideoMsg();
        break;
    case Command::Whiteboard:
        // Of the creating commands in this switch, this is the one that answers a missing right
        // with a message.
        if (may(RoomPermission::ModifyContent))
            createWhiteboard(parent, sortIndex);
        else
            refuse(tr("Sorry, you do not have permission to do this right now."));
        break;
    case Command::Survey:
        if (may(RoomPermission::CreateSurveys))
            openNewSurvey(parent, sortIndex, SurveyItem::kCentreArea);
        break;
    case Command::Timer:
        if (may(RoomPermission::CreateTimers))
            openNewTimer(parent, sortIndex, TimerItem::kCentreArea);
        break;
    case Command::Table:
        if (may(RoomPermission::TableShape))
            createTableItem(parent, sortIndex);
        break;
    case Command::ShareHandouts:
        if (may(RoomPermission::ModifyContent) && row.isValid())
            m_room->shareHandoutsFolder(rowIdOf(row));
        break;
    case Command::StopSharingHandouts:
        if (may(RoomPermission::ModifyContent) && row.isValid())
            m_room->stopSharingHandoutsFolder(rowIdOf(row));
        break;
    case Command::Delete:
        if (may(RoomPermission::DeleteContent) && row.isValid())
            confirmDelete(row);
        break;
    case Command::DeleteAll:
        onDeleteAll();
        break;
    case Command::Close:
        if (may(RoomPermission::NavigateContent))
            closeItemView(row);
        break;
    case Command::SetStartPage:
        onSetStartPage(row);
        break;
    case Command::ClearStartPage:
        onClearStartPage();
        break;
    case Command::QrCode:
        // The id goes on as text, the form onGetQrCode() takes.
        if (may(RoomPermission::QrCodes) && row.isValid())
            onGetQrCode(row.data(Qt::DisplayRole).toString(), row.data(kContentIdRole).toString());
        break;
    case Command::Properties:
        if (row.isValid())
            openProperties(row);
        break;
    case Command::Convert:
        if (may(RoomPermission::ModifyContent)) {
            UserPrefs prefs;
            prefs.load();
            if (row.data(Qt::DisplayRole).toString().endsWith(QLatin1String("pdf"), Qt::CaseInsensitive))
                requestPdfConversion(rowIdOf(row), prefs.uploadOriginalContent);
        }
        break;
    case Command::Export:
        if (row.isValid())
            exportContent(row);
        break;
    case Command::Paste:
    case Command::PasteAfter:
        // Both commands run the same code; the command itself decides whether the copy goes behind
        // the row.
        if (may(RoomPermission::ModifyContent))
            pasteAt(row, Command(chosen->data().toInt()) == Command::PasteAfter);
        break;
    case Command::Import:
        // The chooser opens inside onBrowse(), which asks for the right once more when it closes.
        if (may(RoomPermission::ModifyContent))
            onBrowse(row, parent, type, sortIndex);
        break;
    case Command::Url:
        if (may(RoomPermission::CreateUrls))
            openNewUrl(parent, sortIndex);
        break;
    case Command::BusinessCard:
        if (may(RoomPermission::CreateBusinessCards))
            openNewProfile(parent, sortIndex);
        break;
    case Command::ClosePanel:
        // runChosen() has dealt with this one; the case keeps the switch complete over Command.
        break;
    }
}

void ContentTree::openProperties(const QModelIndex& row)
{
    const int type = row.data(kContentTypeRole).toInt();
    // The right is tested here for timers and surveys, while openUrlProperties() and
    // openProfileProperties() test theirs themselves. A timer without the right goes on down the
    // chain, which has no other branch for timers.
    if ((type == ItemTypeCentreTimer || type == ItemTypeLeftTimer)
        && m_room->hasPermission(RoomPermission::CreateTimers))
        openTimerProperties(rowIdOf(row));
    else if ((type == ItemTypeCentreSurvey || type == ItemTypeLeftSurvey)
        && m_room->hasPermission(RoomPermission::CreateSurveys))
        openSurveyProperties(rowIdOf(row));
    else if (type == ItemTypeHostedVideo)
        onShowHostedVideoProperties(rowIdOf(row));
    else if (UrlItem::isUrlType(type))
        openUrlProperties(rowIdOf(row));
    else if (ProfileItem::isCardType(type))
        openProfileProperties(rowIdOf(row));
}

bool ContentTree::refuse(const QString& text)
{
    new VDialog(nullptr, nullptr, gFullProductName, text, this, true);
    // The constant false lets a caller refuse and return in one statement.
    return false;
}

// ---- Copy ----

void ContentTree::copyToClipboard(const QModelIndex& row)
{
    // A new copy replaces one still waiting, and the clipboard is emptied so that a paste cannot
    // bring the previous item while this one is incomplete.
    m_pendingCopyId = Guid();
    QApplication::clipboard()->clear(QClipboard::Clipboard);
    if (!row.isValid())
        return;
    DBItem item;
    item.itemID = rowIdOf(row);
    if (!m_room->getItem(item))
        return;
    auto* content = new ItemContent;
    // load() gives 0 when everything is at hand, as finishPendingCopy() tests too. From 1 on
    // something is missing; the id is kept and the half-filled object let go, to be gathered
    // afresh later.
    if (content->load(*m_room, item, true) >= 1) {
        // The missing pieces are asked for: the copy is finished when they are here, not tried again
        // by the user.
        content->release();
        m_pendingCopyId = item.itemID;
        return;
    }
    putOnClipboard(item, content);
    // Gives up this method's own reference, after the mime object has been given the content.
    content->release();
}

void ContentTree::finishPendingCopy()
{
    if (!m_pendingCopyId.isNotNull())
        return;
    DBItem item;
    item.itemID = m_pendingCopyId;
    if (!m_room->getItem(item)) {
        // The item has left the room meanwhile, so there is nothing left to wait for.
        m_pendingCopyId = Guid();
        return;
    }
    auto* content = new ItemContent;
    // If pieces are still missing, the id stays and the next call tries again.
    if (content->load(*m_room, item, true) == 0) {
        m_pendingCopyId = Guid();
        putOnClipboard(item, content);
    }
    content->release();
}

void ContentTree::putOnClipboard(const DBItem& item, ItemContent* content)
{
    // Carries the item twice: as the gathered object, which drops and pastes copy from, and as its
    // record under kContentDragFormat, by which they recognise it.
    auto* mime = new MyMimeData(tempFolder());
    // The window goes along so that dropEvent() can tell an item of its own room from one of
    // another.
    mime->setContent(window(), content, item.type);
    ObjMsg record(OP_CONTENT);
    item.write(record);
    record.finalize();
    // The byte array is a copy, so the mime data outlives record.
    mime->setData(QString::fromLatin1(kContentDragFormat),
        QByteArray(reinterpret_cast<const char*>(record.buffer()), int(record.end())));
    // The clipboard takes ownership of the mime object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

void ContentTree::requestPdfConversion(const Guid& itemId, bool keepUploadedFile)
{
    // A null id and an item no longer at hand are logged and dropped, without a message to the
    // user.
    if (!itemId.isNotNull()) {
        qCInfo(logCategoryContent) << "Request PDF conversion with NULL id.  Suspect this is a defect.)";
        return;
    }
    DBItem item;
    item.itemID = itemId;
    // Looked up to see whether the item still exists; its contents are not used.
    if (!m_room->getItem(item)) {
        qCInfo(logCategoryContent).noquote()
            << "PDF conversion not requested since item is no longer in cache.  PDF itemID=" + itemId.toQString();
        return;
    }
    m_room->convertPdfItem(itemId, keepUploadedFile ? 1 : 0);
}

// ---- QR code ----

void ContentTree::onGetQrCode(const QString& name, const QString& guidText)
{
    qCInfo(logCategoryContent).noquote() << "onGetQrCode: " + name + QLatin1Char(' ') + guidText;
    // Runs modally on the stack: the method returns when the dialog is closed.
    QrCodeDialog dialog(name, guidText, this);
    dialog.exec();
}
