// Deleting one item with everything below it, deleting all of the room's content, renaming an item and
// the room's start page, as the tree's menu asks for them. Open views act at once; the rows follow the
// room's answers.
#include "base/globals.h"
#include "base/log.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "ui/content/contentDialogs.h"
#include "ui/content/contentTree.h"
#include "ui/content/profileView.h"
#include "ui/content/surveyView.h"
#include "ui/content/timerView.h"
#include "ui/models/roomModel.h"
#include "ui/models/vStandardItemModel.h"

#include <QStandardItem>

namespace {

// Runs each deletion or rename in two steps: one method opens a dialog, and the dialog's signal
// later brings the answer to a second method that does the work. Between the two,
// m_pendingDeleteId, m_renameId and m_renameExtension hold what the dialog is about, as IDs and
// text rather than rows, since the tree can change meanwhile. Both deletions check the permission
// again on the answer and close affected views before they ask the room to delete. The start page
// needs no dialog and is set directly.
bool isFolderType(int type)
{
    return type == ItemTypeFolder || type == ItemTypeHandoutsFolder;
}

// Endings kept aside while a name is edited.
const char* const kKeptEndings[] = { ".jpg", ".jpeg", ".png", ".gif", ".bmp", ".tiff", ".txt", ".htm", ".html", ".ppt",
    ".doc", ".pdf", ".zip", ".webm", ".xlsx", ".xls", ".docx", ".pps", ".pptx", ".ppsx", ".exe", ".mp4" };

// Looks through all levels under the row but does not test the row itself, so callers compare that
// ID separately. A null row gives false.
bool below(const QStandardItem* row, const Guid& id)
{
    for (int i = 0; row && i < row->rowCount(); ++i) {
        const QStandardItem* child = row->child(i);
        if (guidFromString(child->data(kContentIdRole).toString()) == id || below(child, id))
            return true;
    }
    return false;
}

} // namespace

// A null row means the whole tree. Only folders are searched deeper, and the search stops at the
// first hosted video found.
bool ContentTree::containsHostedVideo(const QStandardItem* row) const
{
    const QStandardItem* from = row ? row : m_room->contentModel()->invisibleRootItem();
    for (int i = 0; i < from->rowCount(); ++i) {
        const QStandardItem* child = from->child(i);
        const int type = child->data(kContentTypeRole).toInt();
        if (type == ItemTypeHostedVideo)
            return true;
        if (isFolderType(type) && containsHostedVideo(child))
            return true;
    }
    return false;
}

// ---- One item ----

void ContentTree::confirmDelete(const QModelIndex& row)
{
    // One dialog at a time: a second call would overwrite m_pendingDeleteId while the first dialog
    // still shows another item's name, and its yes would then delete the wrong item.
    if (m_deleteDialog || !row.isValid())
        return;
    m_pendingDeleteId = guidFromString(row.data(kContentIdRole).toString());
    const int type = row.data(kContentTypeRole).toInt();
    const bool keeps = m_room->hasPermission(RoomPermission::KeepRecordings);
    // The choice about recordings is offered only to users with the KeepRecordings permission, and
    // only when a hosted video is involved, either the item itself or one at some depth in the
    // folder. Without the permission the folder is not searched at all.
    bool recordingOption = false;
    if (type == ItemTypeHostedVideo)
        recordingOption = keeps;
    else if (isFolderType(type))
        recordingOption = keeps && containsHostedVideo(m_room->findContentItem(m_pendingDeleteId));
    const QString name = row.data(Qt::DisplayRole).toString();
    const QString text = isFolderType(type) ? tr("Delete folder \"%1\" and all of its contents?").arg(name)
                                            : tr("Are you sure you want to delete\n%1?").arg(name);
    m_deleteDialog = new VerifyDeleteContentDlg(recordingOption, tr("Delete content"), text, window());
    connect(m_deleteDialog, &VerifyDeleteContentDlg::deleteYes, this, &ContentTree::onDeleteYes);
    connect(m_deleteDialog, &VerifyDeleteContentDlg::deleteDone, this, &ContentTree::onDeleteDone);
}

void ContentTree::onDeleteYes(bool deleteRecordings)
{
    // The permission may have changed while the dialog was open, so it is checked on the answer.
    if (!m_room->hasPermission(RoomPermission::DeleteContent)) {
        m_pendingDeleteId = Guid();
        refuse(tr("Sorry, you do not have permission to delete content in this room."));
        return;
    }
    // The row is looked up afresh by ID; if it has gone in the meantime, there is nothing left to
    // delete.
    QStandardItem* row = m_room->findContentItem(m_pendingDeleteId);
    if (!row)
        return;
    const Guid id = m_pendingDeleteId;
    const int type = row->data(kContentTypeRole).toInt();
    for (TimerView* view : { m_centerTimerView.data(), m_leftTimerView.data() }) {
        // The item's type must match the side the view is on: a centre timer closes only the
        // centre view, a left timer only the left one.
        const int viewType = view == m_centerTimerView.data() ? ItemTypeCentreTimer : ItemTypeLeftTimer;
        if (view && type == viewType && view->isVisible() && view->itemId() == id)
            view->closeTimer();
    }
    // The stage is also cleared when the current item lies somewhere below the deleted one, such
    // as a note inside a deleted folder. This has to come before the deletion, while the row still
    // has its children to search.
    const Guid current = m_room->currentItemId();
    if (current.isNotNull() && (current == id || below(row, current)))
        m_room->setCurrentContent(Guid(), 0, true);
    qCInfo(logCategoryContent).noquote().nospace()
        << QStringLiteral("___uEvent76   ___ Content(id=%1) DELETED: %2 in room(id=%3)")
               .arg(id.toQString(), row->text(), QString::number(m_room->roomId()));
    // The parent is read while the row still exists; a null ID stands for the top level. No timer
    // is started here, as the row is still in the tree at this point.
    const Guid parent = row->parent() ? guidFromString(row->parent()->data(kContentIdRole).toString()) : Guid();
    m_folderCheckSource = parent;
    m_folderCheckTarget = parent;
    // The row goes when the room answers, and the tree's current row then moves to a neighbour: that move
    // is no choice, or the neighbour would open for everybody on the stage just cleared.
    m_navigating = false;
    m_room->deleteContentItem(id, type, deleteRecordings);
}

void ContentTree::onDeleteDone()
{
    auto* closed = qobject_cast<VerifyDeleteContentDlg*>(sender());
    if (closed)
        closed->deleteLater();
    // Clearing the pointer is what lets confirmDelete open the next dialog.
    if (closed == m_deleteDialog.data())
        m_deleteDialog = nullptr;
}

VerifyDeleteContentDlg* ContentTree::deleteDialog() const
{
    return m_deleteDialog;
}

// ---- All content ----

void ContentTree::onDeleteAll()
{
    if (!m_room->hasPermission(RoomPermission::DeleteContent) || m_deleteAllDialog)
        return;
    // These two flags tell the dialog whether the user may delete the chat and the questions as
    // well.
    const bool chat = m_room->hasPermission(RoomPermission::DeleteChat);
    const bool questions = m_room->hasPermission(RoomPermission::DeleteQuestions);
    bool recordings = false;
    QString text = tr("Delete ALL room content?\nWarning: This will also delete recordings that belong to this room.");
    // The default text warns that recordings go too. When the user may keep them and the tree
    // holds a hosted video, the warning gives way to a choice in the dialog.
    if (m_room->hasPermission(RoomPermission::KeepRecordings) && containsHostedVideo(nullptr)) {
        text = tr("Delete ALL room content?");
        recordings = true;
    }
    m_deleteAllDialog
        = new VerifyDeleteAllContentDlg(chat, questions, recordings, tr("Delete content"), text, window());
    connect(m_deleteAllDialog, &VerifyDeleteAllContentDlg::deleteAllYes, this, &ContentTree::onDeleteALLYes);
    connect(m_deleteAllDialog, &VerifyDeleteAllContentDlg::deleteAllDone, this, &ContentTree::onDeleteAllDone);
}

void ContentTree::onDeleteALLYes(bool chat, bool questions, bool recordings)
{
    if (!m_room->hasPermission(RoomPermission::DeleteContent)) {
        refuse(tr("Sorry, you do not have permission to delete content in this room."));
        return;
    }
    // Everything is going, so visible timers and surveys close whichever item they show, unlike
    // the single deletion, which compares IDs.
    for (TimerView* view : { m_leftTimerView.data(), m_centerTimerView.data() })
        if (view && view->isVisible())
            view->closeTimer();
    for (SurveyView* view : { m_centerSurveyView.data(), m_leftSurveyView.data() })
        if (view && view->isVisible())
            view->closeSurvey();
    if (m_profileView && m_profileView->isVisible())
        m_profileView->onClose();
    QString activity = QStringLiteral("___uEvent77   ___ DELETE ALL ROOM CONTENT");
    if (chat) {
        // The chat needs both calls: one tells the room, the other empties this window's own
        // history.
        m_room->sendChatDelete();
        m_room->onChatDelete();
        qCInfo(logCategoryContent).noquote() << "___uEvent52   ___ Chat history deleted";
        // The log line grows with the choices made; with both it ends in "including Chat history
        // and Question list".
        activity += QStringLiteral(" including Chat history");
    }
    if (questions) {
        m_room->sendQuestionDelAll();
        // The room tells only the others; this window's own list empties here.
        m_room->onQuestionDelAll();
        activity += QStringLiteral(" and Question list");
    }
    // The dialog's answer is passed on negated, whereas deleteContentItem takes its answer
    // unchanged. Keep this in mind when changing either call.
    m_room->deleteAllContent(!recordings);
    qCInfo(logCategoryContent).noquote() << activity;
}

void ContentTree::onDeleteAllDone()
{
    auto* closed = qobject_cast<VerifyDeleteAllContentDlg*>(sender());
    if (closed)
        closed->deleteLater();
    if (closed == m_deleteAllDialog.data())
        m_deleteAllDialog = nullptr;
}

VerifyDeleteAllContentDlg* ContentTree::deleteAllDialog() const
{
    return m_deleteAllDialog;
}

// ---- Rename ----

void ContentTree::startRename(const QModelIndex& row)
{
    if (!row.isValid())
        return;
    QString name = row.data(Qt::DisplayRole).toString();
    m_renameExtension.clear();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place does not count, so a name like ".txt" is edited whole and never leaves
    // an empty field.
    if (dot > 0) {
        for (const char* ending : kKeptEndings) {
            if (name.endsWith(QLatin1String(ending), Qt::CaseInsensitive)) {
                // The ending is cut from the name itself and not taken from the list, which keeps
                // its case: "Report.PDF" is edited as "Report" with ".PDF" kept aside. An ending
                // not in the list, as in "Plan v1.2", stays part of the edited name.
                m_renameExtension = name.mid(dot);
                name.truncate(dot);
                break;
            }
        }
    }
    m_renameId = guidFromString(row.data(kContentIdRole).toString());
    m_renameDialog = new RenameContentDlg(name, window());
    connect(m_renameDialog, &RenameContentDlg::done, this, &ContentTree::onRenameDlgClosed);
    connect(m_renameDialog, &RenameContentDlg::nameChanged, this, &ContentTree::onRenameString);
}

void ContentTree::onRenameString(const QString& name)
{
    // The ending kept aside goes back on, unless the user typed it again.
    const bool typedEnding = !m_renameExtension.isEmpty() && name.endsWith(m_renameExtension, Qt::CaseInsensitive);
    // With ".PDF" kept aside, "Summary" becomes "Summary.PDF" and "Summary.pdf" stays as typed,
    // but "Summary.txt" becomes "Summary.txt.PDF". With nothing kept aside the name passes
    // unchanged.
    renameContent(m_renameId, typedEnding ? name : name + m_renameExtension);
}

void ContentTree::onRenameDlgClosed()
{
    auto* closed = qobject_cast<RenameContentDlg*>(sender());
    if (closed)
        closed->deleteLater();
    if (closed == m_renameDialog.data())
        m_renameDialog = nullptr;
}

RenameContentDlg* ContentTree::renameDialog() const
{
    return m_renameDialog;
}

// ---- Start page ----

void ContentTree::onSetStartPage(const QModelIndex& row)
{
    if (!m_room->hasPermission(RoomPermission::StartPage) || !row.isValid())
        return;
    const Guid id = guidFromString(row.data(kContentIdRole).toString());
    // The room is told and the tree's own mark is set straight away, without waiting for an
    // answer.
    m_room->sendSetStartupContentId(id);
    setStartPage(id);
}

void ContentTree::onClearStartPage()
{
    // A null ID stands for no start page, both for the room and for this tree.
    m_room->sendSetStartupContentId(Guid());
    setStartPage(Guid());
}
