// Items the room deleted, whoever deleted them: the room's delete result closes a timer, survey or
// business card still shown here. A deletion made here has closed its views already; one by another
// member reaches this window only as the result. The room hears nothing from here: the member who
// deleted the item told it, and the item is gone.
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

void RoomWidget::closeViewsOfDeletedItems(const QList<Guid>& itemIds)
{
    for (const Guid& id : itemIds) {
        const auto showing
            = [&id](const auto* view) { return view && view->isVisible() && id.isNotNull() && view->itemId() == id; };
        for (TimerView* timer : { leftTimerView(), centerTimerView() })
            if (showing(timer))
                timer->closeDeletedTimer();
        for (SurveyView* survey : { leftSurveyView(), centerSurveyView() })
            if (showing(survey))
                survey->closeDeletedSurvey();
        if (ProfileView* card = profileView(); showing(card)) {
            card->onItemDeleted(id);
            content().businessCardView = Guid();
        }
    }
}
