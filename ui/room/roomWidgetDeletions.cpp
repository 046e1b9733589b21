// Items the room deleted, whoever deleted them: the room's delete result (of one item, or of all content)
// closes a timer, survey or business card still shown here. A deletion made here has closed its views already; one by
// another member reaches this window only as the result. The room hears nothing from here: the member who deleted the
// item told it, and the item is gone.
#include "ui/models/roomContent.h"
#include "ui/room/roomStage.h"
#include "ui/room/roomWidget.h"

#include <QStandardItem>

QList<Guid> RoomWidget::itemAndDescendantIds(const Guid& itemId)
{
    QList<Guid> ids { itemId };
    if (const QStandardItem* row = findContentItem(itemId))
        content().collectDescendantContentIds(row, ids);
    return ids;
}

void RoomWidget::onContentTreeReset(bool treeFollows)
{
    QClientRoom::onContentTreeReset(treeFollows);
    // A tree that follows is the same room's content loaded again; none follows all content deleted.
    if (!treeFollows)
        m_roomStage->closeViewsOfAllItems();
}
