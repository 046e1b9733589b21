// The stage's task list: built once and kept hidden, opened when a task-list item goes on the stage and
// stepping aside for any other item but a recording, fed the room's sub-item, data and sync callbacks of
// that item, and given the room's audio loopback while a step's audio is recorded.
#include "base/objMsg.h"
#include "engine/vClientManager.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "ui/content/taskList.h"
#include "ui/models/mgrModel.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomStage.h"

void RoomStage::buildTaskListView()
{
    auto* list = new TaskList(&m_room, &m_room);
    list->hide();
    setView(StageView::TaskList, list);
    connect(list, &TaskList::taskClosed, this, &RoomStage::onTaskListClosed);
    connectPaging(list);
    connect(list, &TaskList::audioFromVideoMail, this, [this](ObjMsg* msg) { m_window.playTaskAudio(msg); });
    connect(list, &TaskList::audioLoopbackMode, this, &RoomStage::setAudioLoopbackMode);
    connect(list, &TaskList::voiceDetection, &m_room, &QClientRoom::setVoiceDetection);
    registerView({ ItemTypeTaskList },
        { [this](const DBItem& item) { openTaskList(item, false); },
            [this](const DBItem& item, DBData*) { openTaskList(item, true); }, [this] { clearStageItem(); } });
}

void RoomStage::setAudioLoopbackMode(bool on)
{
    VClientManager* manager = m_room.managerModel();
    if (on) {
        m_room.setAudioLoopback(true);
        m_taskLoopbackMicSwitched = !m_room.isMicOn();
        if (m_taskLoopbackMicSwitched && manager)
            manager->roomMicOn(&m_room, true);
        m_taskLoopbackSpeakerSwitched = !m_room.isSpeakerOn();
        if (m_taskLoopbackSpeakerSwitched)
            m_window.switchSpeaker(true);
        m_window.showMicState();
        return;
    }
    m_room.setAudioLoopback(false);
    if (m_taskLoopbackMicSwitched) {
        if (manager)
            manager->roomMicOff(&m_room, true);
        m_room.setMicOn(false);
    }
    if (m_taskLoopbackSpeakerSwitched && m_room.isSpeakerOn())
        m_window.switchSpeaker(false);
    m_taskLoopbackMicSwitched = false;
    m_taskLoopbackSpeakerSwitched = false;
    m_window.showMicState();
}

void RoomStage::taskListMakesWay(const DBItem& item)
{
    TaskList* list = taskList();
    // A recording opens beside the list, which keeps its place and its steps.
    if (!list || item.type == ItemTypeHostedVideo || item.type == ItemTypeTaskList)
        return;
    list->stopAudio();
    if (list->itemId().isNotNull())
        list->reset();
}

void RoomStage::openTaskList(const DBItem& item, bool loaded)
{
    TaskList* list = taskList();
    if (!list)
        return;
    // Once loaded, the loading call opened it already when the item was not at hand.
    if (!loaded || list->itemId() != item.itemID)
        list->open(item.itemID, item.name);
    list->show();
    list->raise();
    clearCentreViewsExcept(list);
    m_window.cleanCenterStage();
    m_window.updatePageNumbers();
}

void RoomStage::onSubItemAdded(const DBSubItem& subItem)
{
    if (TaskList* list = taskList())
        list->onStepAdded(subItem);
}

void RoomStage::onSubItemModified(const DBSubItem& subItem)
{
    if (TaskList* list = taskList())
        list->onStepModified(subItem);
}

void RoomStage::onSubItemRemoved(const Guid& subItemId)
{
    if (TaskList* list = taskList())
        list->onStepDeleted(subItemId);
}

void RoomStage::onItemReady(const Guid& itemId, const QList<DBSubItem*>& subItems)
{
    TaskList* list = taskList();
    if (!list || !itemId.isNotNull() || list->itemId() != itemId)
        return;
    for (const DBSubItem* sub : subItems)
        if (sub)
            list->onStepAdded(*sub);
    list->refreshCurrentStep();
}

void RoomStage::onTaskListSync(const Guid& stepId)
{
    if (TaskList* list = taskList(); list && list->itemId().isNotNull())
        list->showStep(stepId);
}

void RoomStage::forwardAudioMessage(ObjMsg* msg)
{
    if (TaskList* list = taskList())
        list->forwardAudioMessage(msg);
}

void RoomStage::taskListItemRenamed(const DBItem& item)
{
    if (TaskList* list = taskList(); list && item.itemID.isNotNull() && list->itemId() == item.itemID)
        list->setTitle(item.name);
}

void RoomStage::onTaskListClosed()
{
    TaskList* list = taskList();
    if (!list)
        return;
    list->closeDialogs();
    list->reset();
    list->hide();
    list->stopAudio();
    m_window.cleanCenterStage();
}
