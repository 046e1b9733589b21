// The room window's two timer views: the centre one for timers of type 12, the left-pane one for type
// 14. The room keeps the time and sends each timer's state; the window passes it to the view of the
// timer's pane and otherwise only hands items, data and a lost link to the views.
#include "store/dbItem.h"
#include "ui/content/contentTree.h"
#include "ui/content/timerView.h"
#include "ui/models/roomContent.h"
#include "ui/room/roomWidget.h"

void RoomWidget::buildTimerViews()
{
    m_centerTimerView = new TimerView(this, this, false);
    m_leftTimerView = new TimerView(this, this, true);
    connect(centerTimerView(), &TimerView::timerViewChanged, this, &RoomWidget::onCenterTimerViewChanged);
    connect(leftTimerView(), &TimerView::timerViewChanged, this, &RoomWidget::onLeftTimerViewChanged);
    m_contentTreeView->setTimerViews(centerTimerView(), leftTimerView());
}

TimerView* RoomWidget::centerTimerView() const
{
    return qobject_cast<TimerView*>(m_centerTimerView.data());
}

TimerView* RoomWidget::leftTimerView() const
{
    return qobject_cast<TimerView*>(m_leftTimerView.data());
}

TimerView* RoomWidget::timerViewOf(int32_t displayArea) const
{
    if (displayArea == TimerItem::kCentreArea)
        return centerTimerView();
    if (displayArea == TimerItem::kLeftArea)
        return leftTimerView();
    return nullptr;
}

void RoomWidget::loadTimerItem(const DBItem& item, bool chosenHere)
{
    TimerView* view = timerViewOf(TimerItem::fromDBItem(item).displayArea);
    if (item.type != kContentTypeCentreTimer && item.type != kContentTypeLeftTimer)
        view = nullptr;
    if (!view)
        return;
    if (chosenHere)
        view->setOpenedHere(true);
    view->updateItem(item);
}

void RoomWidget::openTimerItem(const DBItem& item, const DBData& data)
{
    if (item.type != kContentTypeCentreTimer && item.type != kContentTypeLeftTimer)
        return;
    TimerView* view = timerViewOf(TimerItem::fromDBItem(item).displayArea);
    if (!view)
        return;
    // Shown first: the view tells of its opening, and a hidden one would read as closed.
    view->show();
    view->openItem(item, data);
}

void RoomWidget::onTimerState(const Guid& itemId, uint8_t displayArea, const QString& name, const QString& message,
    int32_t duration, int32_t value, bool countUp, bool running, bool closing)
{
    TimerView* view = timerViewOf(displayArea);
    if (!view)
        return;
    view->applyTimerState(itemId, displayArea, name, message, duration, value, countUp, running, closing);
    if (closing && currentItemId() == itemId)
        clearCurrentItemIds(itemId);
}

void RoomWidget::onCenterTimerViewChanged()
{
    // Only the item shown is kept, for the tree's deletions: what the stage shows is left as it is.
    if (TimerView* view = centerTimerView())
        content().centreTimerView = view->isHidden() ? Guid() : view->itemId();
}

void RoomWidget::onLeftTimerViewChanged()
{
    TimerView* view = leftTimerView();
    if (!view)
        return;
    content().leftTimerView = view->isHidden() ? Guid() : view->itemId();
    layoutLeftPane();
}

void RoomWidget::onDataDownloaded(DBData* data)
{
    QClientRoom::onDataDownloaded(data);
    if (data && m_contentTreeView)
        m_contentTreeView->onContentDataDownloaded(*data);
    taskListDataDownloaded(data);
}

void RoomWidget::closeContentDialogs()
{
    if (m_contentTreeView)
        m_contentTreeView->closeDialogs();
}

void RoomWidget::resetTimerViews()
{
    for (TimerView* view : { centerTimerView(), leftTimerView() })
        if (view)
            view->resetStopped();
}
