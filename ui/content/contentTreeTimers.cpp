// The content tree's side of timers and of saving edited item properties: the timer dialog it
// remembers, creating a timer, saving an edited one, renaming, and closing its dialogs at once.
#include "base/globals.h"
#include "base/log.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/jsonCollabItems.h"
#include "store/permissionIds.h"
#include "ui/content/collabItemStore.h"
#include "ui/content/contentDialogs.h"
#include "ui/content/contentTree.h"
#include "ui/content/hostedVideoProperties.h"
#include "ui/content/surveyProperties.h"
#include "ui/content/surveyView.h"
#include "ui/content/timerProperties.h"
#include "ui/content/timerView.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/roomModel.h"

TimerProperties* ContentTree::timerDialog() const
{
    return m_timerDialog;
}

void ContentTree::setTimerViews(TimerView* centre, TimerView* left)
{
    m_centerTimerView = centre;
    m_leftTimerView = left;
}

// Returns whether the user may change content and, if not, puts up a message first. Callers need
// no message of their own.
bool ContentTree::mayModifyContent()
{
    if (m_room->hasPermission(RoomPermission::ModifyContent))
        return true;
    new VDialog(
        nullptr, nullptr, gFullProductName, tr("Sorry, you do not have permission to do this right now."), this, true);
    return false;
}

// Connecting done here covers both new and existing timers, since openTimerProperties also creates
// its dialog through this method.
TimerProperties* ContentTree::openNewTimer(const Guid& parentFolder, quint16 sortIndex, int32_t displayArea)
{
    m_timerDialog = new TimerProperties(parentFolder, sortIndex, displayArea, this, window());
    connect(m_timerDialog, &TimerProperties::done, this, &ContentTree::onTimerPropertiesClosed);
    return m_timerDialog;
}

// The dialog is created from the stored item's folder, sort index and display area, then filled by
// loadCollabDialog. It is already remembered by then, so data arriving later finds it through
// itemDataArrived.
TimerProperties* ContentTree::openTimerProperties(const Guid& itemId)
{
    DBItem item;
    item.itemID = itemId;
    if (!m_room->getItem(item))
        return nullptr;
    TimerProperties* dialog = openNewTimer(item.parentID, item.sortIdx, TimerItem::fromDBItem(item).displayArea);
    loadCollabDialog(m_room, dialog, item);
    return dialog;
}

// Entry point for arriving data for both kinds of dialog. The block is offered to the survey
// dialog and then to the timer dialog, as both can be open at once.
void ContentTree::itemDataArrived(const DBData& data)
{
    surveyDataArrived(data);
    if (m_timerDialog)
        loadPendingCollabDialog(
            m_room, m_timerDialog.data(), m_timerDialog->timer().itemID, m_timerDialog->timer().dataID, data);
}

// The dialog is forgotten on both paths, refused or stored, so data arriving afterwards is no
// longer loaded into it.
void ContentTree::createTimerItem(const Guid& parentFolder, quint16 sortIndex, TimerItem& timer)
{
    if (!m_room->hasPermission(RoomPermission::ModifyContent)) {
        m_timerDialog = nullptr;
        mayModifyContent();
        return;
    }
    startFolderCheck(parentFolder);
    storeNewCollabItem(m_room, parentFolder, sortIndex, timer, ItemTypeCentreTimer, ItemTypeLeftTimer);
    m_timerDialog = nullptr;
}

void ContentTree::updateTimerItem(const TimerItem& timer)
{
    if (!m_room->hasPermission(RoomPermission::ModifyContent)) {
        m_timerDialog = nullptr;
        mayModifyContent();
        return;
    }
    const QByteArray blob = timer.toDataBlob();
    // Here the fallback is the left type: any area other than kCentreArea is stored as a left
    // timer, the reverse of the survey default.
    const DBData data(timer.dataID,
        timer.displayArea == TimerItem::kCentreArea ? ItemTypeCentreTimer : ItemTypeLeftTimer, blob.constData(),
        blob.size());
    // An empty blob is not sent, which leaves the room's stored data unchanged.
    if (!blob.isEmpty())
        m_room->modifyItemData(timer.itemID, data);
    // The view is picked by the timer's display area, and an area that is neither left nor centre
    // picks none. The item ID test below keeps a view showing another timer from taking these
    // properties.
    TimerView* view = timer.displayArea == TimerItem::kLeftArea ? m_leftTimerView.data()
        : timer.displayArea == TimerItem::kCentreArea           ? m_centerTimerView.data()
                                                                : nullptr;
    if (view && view->itemId() == timer.itemID)
        view->applyProperties(timer);
    m_timerDialog = nullptr;
}

// Renames the stored item first, then whatever is showing it: link views, then a survey view, a
// timer view or the host, depending on the item's type.
void ContentTree::renameContent(const Guid& itemId, const QString& newName)
{
    // Permission is checked first, so a user without it gets the message even for an empty name;
    // with permission, an empty name is ignored silently.
    if (!mayModifyContent() || newName.isEmpty())
        return;
    DBItem item;
    item.itemID = itemId;
    if (!m_room->getItem(item))
        return;
    // Logged before the assignment below, while item.name still holds the old name.
    qCInfo(logCategoryContent).noquote().nospace()
        << "___uEvent74   ___ Content Renamed: " << item.name << " -> " << newName;
    item.name = newName;
    m_room->modifyItem(item);
    retitleLinkViews(itemId, newName);
    SurveyView* survey = item.type == ItemTypeCentreSurvey ? m_centerSurveyView.data()
        : item.type == ItemTypeLeftSurvey                  ? m_leftSurveyView.data()
                                                           : nullptr;
    // An existing view for this survey type ends the rename even when it shows another item. With
    // no such view, control falls through to the host at the end.
    if (survey) {
        if (survey->itemId() == itemId)
            survey->setTitle(newName);
        return;
    }
    TimerView* view = item.type == ItemTypeCentreTimer ? m_centerTimerView.data()
        : item.type == ItemTypeLeftTimer               ? m_leftTimerView.data()
                                                       : nullptr;
    // The host is asked just when no view was picked, which covers all types other than surveys
    // and timers. A timer view showing a different item is left alone, and the host isn't called
    // either.
    if (view && view->itemId() == itemId)
        view->setTitle(newName);
    else if (!view)
        m_host->retitleItemView(item.type, itemId, newName);
}

// Each dialog pointer is tested right before its use, so dialogs that are not open are skipped.
// Timer, survey and hosted video dialogs go through their own onCancel, the others through close.
void ContentTree::closeDialogs()
{
    cancelUpload();
    if (m_timerDialog)
        m_timerDialog->onCancel();
    if (m_surveyDialog)
        m_surveyDialog->onCancel();
    if (m_folderDialog)
        m_folderDialog->close();
    if (m_renameDialog)
        m_renameDialog->close();
    if (m_hostedVideoDialog)
        m_hostedVideoDialog->onCancel();
    closeLinkDialogs();
    if (m_deleteAllDialog)
        m_deleteAllDialog->close();
}

// Must run through the done connection, because sender() identifies the closing dialog only while
// a signal is being delivered.
void ContentTree::onTimerPropertiesClosed()
{
    // An older dialog closing late must not make the tree forget a newer one.
    if (sender() == m_timerDialog.data())
        m_timerDialog = nullptr;
}
