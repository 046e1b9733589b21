// The room window's task list: built once and kept hidden, opened when a task-list item goes on the
// stage, fed the room's sub-item, data and sync callbacks of that item, and given the room's audio
// loopback while a step's audio is recorded.
#include "base/objMsg.h"
#include "engine/vClientManager.h"
#include "store/dbItem.h"
#include "ui/content/centerStage.h"
#include "ui/content/taskList.h"
#include "ui/models/mgrModel.h"
#include "ui/models/roomContent.h"
#include "ui/room/roomWidget.h"

// Builds the list and connects its signals to the room's paging, audio and closing handlers. An
// item reaches the list through taskListItemLoading while its data is fetched and through
// taskListItemShown once it is at hand; either may come first, and the second opens the item only
// if the list does not hold it yet. Sub-item callbacks go to the base class as well as to the
// list. When another kind of item takes the stage, the list stops its audio and drops its item,
// except for a hosted video.
void RoomWidget::buildTaskListView()
{
    auto* list = new TaskList(this, this);
    list->hide();
    m_taskList = list;
    connect(list, &TaskList::taskClosed, this, &RoomWidget::onTaskListClosed);
    connect(list, &TaskList::pageLeft, this, &RoomWidget::onPageLeft);
    connect(list, &TaskList::pageRight, this, &RoomWidget::onPageRight);
    connect(list, &TaskList::audioFromVideoMail, this, &RoomWidget::onAudioFromVideoMail);
    connect(list, &TaskList::audioLoopbackMode, this, &RoomWidget::setAudioLoopbackMode);
    connect(list, &TaskList::voiceDetection, this, &QClientRoom::setVoiceDetection);
}

TaskList* RoomWidget::taskList() const
{
    return qobject_cast<TaskList*>(m_taskList.data());
}

// Turns loopback on or off along with the microphone and speaker it needs. Switching on records
// which of the two were off, and switching off restores just those. With the microphone off and
// the speaker on, only the microphone is switched on and later off again. Each switch-on
// overwrites the record, so it needs a switch-off before the next one.
void RoomWidget::setAudioLoopbackMode(bool on)
{
    VClientManager* m = managerModel();
    if (on) {
        setAudioLoopback(true);
        // The state is read before the microphone is switched; read afterwards, it could no longer
        // tell what to restore.
        m_taskLoopbackMicSwitched = !isMicOn();
        if (m_taskLoopbackMicSwitched && m)
            m->roomMicOn(this, true);
        m_taskLoopbackSpeakerSwitched = !isSpeakerOn();
        if (m_taskLoopbackSpeakerSwitched)
            switchSpeaker(true);
        showMicState();
        return;
    }
    setAudioLoopback(false);
    if (m_taskLoopbackMicSwitched) {
        if (m)
            m->roomMicOff(this, true);
        // The room's own microphone state is cleared even when there is no manager to switch the
        // device.
        setMicOn(false);
    }
    // The speaker may have been turned off during the recording, so it is switched only if it is
    // still on.
    if (m_taskLoopbackSpeakerSwitched && isSpeakerOn())
        switchSpeaker(false);
    // With the record cleared, a second switch-off leaves a microphone or speaker that was turned
    // on since then alone.
    m_taskLoopbackMicSwitched = false;
    m_taskLoopbackSpeakerSwitched = false;
    showMicState();
}

void RoomWidget::taskListItemLoading(const DBItem& item)
{
    TaskList* list = taskList();
    if (!list)
        return;
    // A recording opens beside the list, which keeps its place and its steps.
    if (item.type == kContentTypeHostedVideo)
        return;
    // Another item takes the stage. Audio is stopped in any case, but the list is reset only if it
    // holds an item.
    if (item.type != kContentTypeTaskList) {
        list->stopAudio();
        if (list->itemId().isNotNull())
            list->reset();
        return;
    }
    list->open(item.itemID, item.name);
    list->show();
    list->raise();
    clearCentreViewsExcept(list);
    cleanCenterStage();
    updatePageNumbers();
}

void RoomWidget::taskListItemShown(const DBItem& item)
{
    TaskList* list = taskList();
    if (!list)
        return;
    // A recording opens beside the list, which keeps its place and its steps.
    if (item.type == kContentTypeHostedVideo)
        return;
    if (item.type != kContentTypeTaskList) {
        list->stopAudio();
        if (list->itemId().isNotNull())
            list->reset();
        return;
    }
    // The loading call opened it already when the item was not at hand.
    if (list->itemId() != item.itemID)
        list->open(item.itemID, item.name);
    // Showing and raising are repeated even when the list already holds the item, since it may
    // have been hidden or covered since it was opened.
    list->show();
    list->raise();
    clearCentreViewsExcept(list);
    cleanCenterStage();
    updatePageNumbers();
}

void RoomWidget::onSubItemAdded(const DBSubItem& subItem)
{
    // The base class handles the new sub-item before the list does. Removal below runs the other
    // way round, so the list drops its step before the base class processes the removal.
    QClientRoom::onSubItemAdded(subItem);
    if (TaskList* list = taskList())
        list->onStepAdded(subItem);
}

void RoomWidget::onSubItemModified(const DBSubItem& subItem)
{
    QClientRoom::onSubItemModified(subItem);
    if (TaskList* list = taskList())
        list->onStepModified(subItem);
}

void RoomWidget::onSubItemRemoved(const Guid& subItemId)
{
    if (TaskList* list = taskList())
        list->onStepDeleted(subItemId);
    QClientRoom::onSubItemRemoved(subItemId);
}

void RoomWidget::onItemReady(const Guid& itemId, const QList<DBSubItem*>& subItems)
{
    QClientRoom::onItemReady(itemId, subItems);
    TaskList* list = taskList();
    // Steps are accepted only for the item the list holds; a null id is refused so that it cannot
    // match an empty list.
    if (!list || !itemId.isNotNull() || list->itemId() != itemId)
        return;
    for (const DBSubItem* sub : subItems)
        if (sub)
            list->onStepAdded(*sub);
    // Refreshed once after the whole batch, when the steps are all in the list.
    list->refreshCurrentStep();
}

void RoomWidget::taskListDataDownloaded(DBData* data)
{
    if (TaskList* list = taskList(); list && data)
        list->applyStepData(*data);
}

void RoomWidget::onTaskListSync(const Guid& stepId)
{
    QClientRoom::onTaskListSync(stepId);
    // A sync is passed to the list only while it holds an item, though the base class has been
    // told either way.
    if (TaskList* list = taskList(); list && list->itemId().isNotNull())
        list->showStep(stepId);
}

void RoomWidget::taskListAudioMessage(ObjMsg* msg)
{
    if (TaskList* list = taskList())
        list->forwardAudioMessage(msg);
}

void RoomWidget::taskListItemRenamed(const DBItem& item)
{
    // Renaming touches the title only if the renamed item is the open one.
    if (TaskList* list = taskList(); list && item.itemID.isNotNull() && list->itemId() == item.itemID)
        list->setTitle(item.name);
}

void RoomWidget::onTaskListClosed()
{
    TaskList* list = taskList();
    if (!list)
        return;
    list->closeDialogs();
    list->reset();
    list->hide();
    list->stopAudio();
    cleanCenterStage();
}
