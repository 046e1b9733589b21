// The stage's two timer views: the centre one for timers of the stage, the left-pane one for those of
// the left pane. The room keeps the time and sends each timer's state; the stage passes it to the view of
// the timer's pane and otherwise only hands items, data and a lost link to the views.
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/jsonCollabItems.h"
#include "ui/content/contentTree.h"
#include "ui/content/timerView.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomStage.h"

void RoomStage::buildTimerViews()
{
    auto* centre = new TimerView(&m_room, &m_room, false);
    auto* left = new TimerView(&m_room, &m_room, true);
    setView(StageView::CentreTimer, centre);
    setView(StageView::LeftTimer, left);
    connect(centre, &TimerView::timerViewChanged, this, &RoomStage::onCenterTimerViewChanged);
    connect(left, &TimerView::timerViewChanged, this, &RoomStage::onLeftTimerViewChanged);
    if (ContentTree* tree = m_room.contentTree())
        tree->setTimerViews(centre, left);
    const auto loading = [this](const DBItem& item) { loadTimerItem(item, item.itemID == m_window.selectedItemId()); };
    registerView({ ItemTypeCentreTimer, ItemTypeLeftTimer },
        { loading,
            [this, loading](const DBItem& item, DBData* data) {
                if (!data)
                    return;
                // An item whose data was at hand comes here without the loading call first.
                loading(item);
                openTimerItem(item, *data);
            },
            // Closed by their own views' commands.
            [] {} });
}

TimerView* RoomStage::timerViewOf(int32_t displayArea) const
{
    if (displayArea == TimerItem::kCentreArea)
        return centerTimerView();
    if (displayArea == TimerItem::kLeftArea)
        return leftTimerView();
    return nullptr;
}

void RoomStage::loadTimerItem(const DBItem& item, bool chosenHere)
{
    TimerView* view = timerViewOf(TimerItem::fromDBItem(item).displayArea);
    if (item.type != ItemTypeCentreTimer && item.type != ItemTypeLeftTimer)
        view = nullptr;
    if (!view)
        return;
    if (chosenHere)
        view->setOpenedHere(true);
    view->updateItem(item);
}

void RoomStage::openTimerItem(const DBItem& item, const DBData& data)
{
    if (item.type != ItemTypeCentreTimer && item.type != ItemTypeLeftTimer)
        return;
    TimerView* view = timerViewOf(TimerItem::fromDBItem(item).displayArea);
    if (!view)
        return;
    // Shown first: the view tells of its opening, and a hidden one would read as closed.
    view->show();
    view->openItem(item, data);
}

void RoomStage::onTimerState(const Guid& itemId, uint8_t displayArea, const QString& name, const QString& message,
    int32_t duration, int32_t value, bool countUp, bool running, bool closing)
{
    TimerView* view = timerViewOf(displayArea);
    if (!view)
        return;
    view->applyTimerState(itemId, displayArea, name, message, duration, value, countUp, running, closing);
    if (closing && m_room.currentItemId() == itemId)
        m_room.clearCurrentItemIds(itemId);
}

void RoomStage::onCenterTimerViewChanged()
{
    // Only the item shown is kept, for the tree's deletions: what the stage shows is left as it is.
    if (TimerView* view = centerTimerView())
        m_room.content().centreTimerView = view->isHidden() ? Guid() : view->itemId();
}

void RoomStage::onLeftTimerViewChanged()
{
    TimerView* view = leftTimerView();
    if (!view)
        return;
    m_room.content().leftTimerView = view->isHidden() ? Guid() : view->itemId();
    m_window.layoutLeftPane();
}

void RoomStage::onTimerItemDeleted(const Guid& itemId)
{
    const std::pair<RoomContentView*, Guid*> views[] = {
        { view(StageView::LeftTimer), &m_room.content().leftTimerView },
        { view(StageView::CentreTimer), &m_room.content().centreTimerView },
    };
    for (const auto& view : views) {
        auto* timer = qobject_cast<TimerView*>(view.first);
        if (!timer || !timer->isVisible() || timer->itemId() != itemId)
            continue;
        // The room hears that the timer closed.
        timer->closeTimer();
        *view.second = Guid();
        return;
    }
}

void RoomStage::resetTimerViews()
{
    for (TimerView* view : { centerTimerView(), leftTimerView() })
        if (view)
            view->resetStopped();
}
