// Items the room deleted, whoever deleted them: the room's delete result (of one item, or of all content)
// closes a timer, survey or business card still shown here. A deletion made here has closed its views already; one by
// another member reaches this window only as the result. The room hears nothing from here: the member who deleted the
// item told it, and the item is gone.
#include "ui/content/profileView.h"
#include "ui/content/surveyView.h"
#include "ui/content/timerView.h"
#include "ui/models/roomContent.h"
#include "ui/room/roomWidget.h"

#include <QStandardItem>

QList<Guid> RoomWidget::itemAndDescendantIds(const Guid& itemId)
{
    QList<Guid> ids { itemId };
    if (const QStandardItem* row = findContentItem(itemId))
        content().collectDescendantContentIds(row, ids);
    return ids;
}

namespace {

// Closes the timers, surveys and business card shown for an item the test accepts.
template<class Accepts> void closeDeletedViews(RoomWidget& room, RoomContent& content, const Accepts& deleted)
{
    const auto showing = [&deleted](const auto* view) { return view && view->isVisible() && deleted(view->itemId()); };
    for (TimerView* timer : { room.leftTimerView(), room.centerTimerView() })
        if (showing(timer))
            timer->closeDeletedTimer();
    for (SurveyView* survey : { room.leftSurveyView(), room.centerSurveyView() })
        if (showing(survey))
            survey->closeDeletedSurvey();
    if (ProfileView* card = room.profileView(); showing(card)) {
        card->onItemDeleted(card->itemId());
        content.businessCardView = Guid();
    }
}

} // namespace

void RoomWidget::closeViewsOfDeletedItems(const QList<Guid>& itemIds)
{
    closeDeletedViews(*this, content(), [&itemIds](const Guid& id) { return id.isNotNull() && itemIds.contains(id); });
}

void RoomWidget::closeViewsOfAllItems()
{
    closeDeletedViews(*this, content(), [](const Guid&) { return true; });
}

void RoomWidget::onContentTreeReset(bool treeFollows)
{
    QClientRoom::onContentTreeReset(treeFollows);
    // A tree that follows is the same room's content loaded again; none follows all content deleted.
    if (!treeFollows)
        closeViewsOfAllItems();
}
