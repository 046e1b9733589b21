// The stage's two survey views: the centre one for surveys of the stage, the left-pane one for those of
// the left pane. The room relays a survey's definition to the view of its pane and every other survey
// message to the view showing that survey; the stage otherwise hands items and data to the views and
// makes room for a view that shows or hides itself.
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/jsonCollabItems.h"
#include "ui/content/contentTree.h"
#include "ui/content/surveyView.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomStage.h"

#include <algorithm>

// Items and survey definitions find their view by pane, through surveyViewOf, while the later
// messages about a running survey find it by item id, through surveyViewShowing. Each view emits
// one signal, surveyViewChanged, for opening and closing alike, and the two changed handlers read
// the view's hidden state and item id to tell which it was. They then keep centreSurveyView and
// leftSurveyView in m_room.content() in step with what is shown. This makes the order of show,
// hide and emit matter throughout.
void RoomStage::buildSurveyViews()
{
    auto* centre = new SurveyView(&m_room, &m_room, false);
    auto* left = new SurveyView(&m_room, &m_room, true);
    left->setMinimumHeight(120);
    setView(StageView::CentreSurvey, centre);
    setView(StageView::LeftSurvey, left);
    connectPaging(centre);
    connect(centre, &SurveyView::surveyViewChanged, this, &RoomStage::onCenterSurveyViewChanged);
    connect(left, &SurveyView::surveyViewChanged, this, &RoomStage::onLeftSurveyViewChanged);
    if (ContentTree* tree = m_room.contentTree())
        tree->setSurveyViews(centre, left);
    // Kept as a named lambda because the opening callback runs it too: data that is already at
    // hand still goes through the loading step first. The flag is true when the item is the one
    // selected in this window.
    const auto loading = [this](const DBItem& item) { loadSurveyItem(item, item.itemID == m_window.selectedItemId()); };
    registerView({ ItemTypeCentreSurvey, ItemTypeLeftSurvey },
        { loading,
            [this, loading](const DBItem& item, DBData* data) {
                // Without data the view stays as the loading step left it.
                if (!data)
                    return;
                loading(item);
                openSurveyItem(item, *data);
            },
            // Closed by their own views' commands.
            [] {} });
}

SurveyView* RoomStage::surveyViewOf(int32_t displayArea) const
{
    if (displayArea == SurveyItem::kCentreArea)
        return centerSurveyView();
    if (displayArea == SurveyItem::kLeftArea)
        return leftSurveyView();
    // A value that names neither pane gives no view, and the callers then drop the item or
    // message.
    return nullptr;
}

// The centre view is asked first, so it gets the message if both views should hold the same item.
SurveyView* RoomStage::surveyViewShowing(const Guid& itemId) const
{
    SurveyView* centre = centerSurveyView();
    if (centre && centre->itemId() == itemId)
        return centre;
    SurveyView* left = leftSurveyView();
    if (left && left->itemId() == itemId)
        return left;
    return nullptr;
}

void RoomStage::loadSurveyItem(const DBItem& item, bool chosenHere)
{
    // This test has to come before the choice below, which would send an item of any other type to
    // the centre view.
    if (item.type != ItemTypeCentreSurvey && item.type != ItemTypeLeftSurvey)
        return;
    SurveyView* view = surveyViewOf(item.type == ItemTypeLeftSurvey ? SurveyItem::kLeftArea : SurveyItem::kCentreArea);
    if (!view)
        return;
    // deactivate comes before updateItem, so it acts while the view still holds the earlier item.
    if (chosenHere)
        view->deactivate();
    view->updateItem(item);
}

void RoomStage::openSurveyItem(const DBItem& item, const DBData& data)
{
    if (item.type != ItemTypeCentreSurvey && item.type != ItemTypeLeftSurvey)
        return;
    SurveyView* view = surveyViewOf(item.type == ItemTypeLeftSurvey ? SurveyItem::kLeftArea : SurveyItem::kCentreArea);
    if (!view)
        return;
    view->openItem(item, data);
    // The view must be shown before the signal goes out: the changed handlers take a hidden view
    // for a closed one and would clear its record. A view that is already showing is not announced
    // again.
    if (view->isHidden()) {
        view->show();
        emit view->surveyViewChanged();
    }
}

void RoomStage::onSurveyData(
    const Guid& itemId, uint8_t flag, const QString& text, uint32_t length, const uint8_t* bytes)
{
    // The flag of this message is the display area, so the definition reaches its pane's view even
    // if that view holds another survey.
    SurveyView* view = surveyViewOf(flag);
    // The view takes a signed length, so the value is capped before the cast: 4294967295 becomes
    // 2147483647 instead of turning negative.
    if (view)
        view->onSurveyData(itemId, text, int32_t(std::min<uint32_t>(length, INT32_MAX)), bytes);
}

void RoomStage::onSurveyStart(const Guid& itemId)
{
    if (SurveyView* view = surveyViewShowing(itemId))
        view->onSurveyStarted();
}

void RoomStage::onSurveyStop(const Guid& itemId, bool flag)
{
    if (SurveyView* view = surveyViewShowing(itemId))
        view->onSurveyStopped(flag);
}

void RoomStage::onSurveyShare(const Guid& itemId, bool flag)
{
    if (SurveyView* view = surveyViewShowing(itemId))
        view->setResultsShared(flag);
}

void RoomStage::onSurveyClear(const Guid& itemId)
{
    if (SurveyView* view = surveyViewShowing(itemId))
        view->updateVoting();
}

void RoomStage::onSurveyResults(
    const Guid& itemId, uint32_t participants, uint32_t voters, const QList<uint32_t>& counts)
{
    SurveyView* view = surveyViewShowing(itemId);
    if (!view)
        return;
    // The array starts as zeros, so answers without a count show 0: with counts 3 and 5, all slots
    // after the second stay 0. Counts beyond kAnswers are ignored.
    uint32_t given[SurveyView::kAnswers] = {};
    for (int i = 0; i < SurveyView::kAnswers && i < counts.size(); ++i)
        given[i] = counts.at(i);
    view->showResults(participants, voters, given);
}

void RoomStage::onSurveyItemDeleted(const Guid& itemId)
{
    // Only one view closes: the left pane's first.
    const std::pair<RoomContentView*, Guid*> views[] = {
        { view(StageView::LeftSurvey), &m_room.content().leftSurveyView },
        { view(StageView::CentreSurvey), &m_room.content().centreSurveyView },
    };
    for (const auto& shown : views) {
        auto* survey = dynamic_cast<SurveyItemView*>(shown.first);
        // A hidden view that still holds the item is passed over, and its record is kept.
        if (!survey || !shown.first->isVisible() || shown.first->itemId() != itemId)
            continue;
        // The record is cleared after the closing, so it ends up null even if closeSurvey sets off
        // a changed handler that writes to it.
        survey->closeSurvey();
        *shown.second = Guid();
        return;
    }
}

void RoomStage::onCenterSurveyViewChanged()
{
    SurveyView* view = centerSurveyView();
    if (!view)
        return;
    // The view tells of both its opening and its closing; only a closed one gives the stage back.
    if (view->isHidden() || !view->itemId().isNotNull()) {
        onCenterSurveyClosed();
        return;
    }
    m_room.content().centreSurveyView = view->itemId();
    // The survey's own view is the exception, since it has just opened and must stay on the stage.
    clearCentreViewsExcept(view);
    view->show();
}

void RoomStage::onCenterSurveyClosed()
{
    m_room.content().centreSurveyView = Guid();
    if (RoomContentView* centre = view(StageView::CentreSurvey))
        centre->hide();
    m_window.cleanCenterStage();
}

void RoomStage::onLeftSurveyViewChanged()
{
    SurveyView* view = leftSurveyView();
    if (!view)
        return;
    // A visible view without an item counts as closed too. The result is worked out once, before
    // hide() below can change what isHidden() returns.
    const bool closed = view->isHidden() || !view->itemId().isNotNull();
    m_room.content().leftSurveyView = closed ? Guid() : view->itemId();
    if (closed)
        view->hide();
    m_window.layoutLeftPane();
}
