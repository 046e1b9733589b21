// The room window's two survey views: the centre one for surveys of type 13, the left-pane one for type
// 15. The room relays a survey's definition to the view of its pane and every other survey message to
// the view showing that survey; the window otherwise hands items and data to the views and makes room
// for a view that shows or hides itself.
#include "store/dbItem.h"
#include "ui/content/contentTree.h"
#include "ui/content/surveyView.h"
#include "ui/models/roomContent.h"
#include "ui/room/roomWidget.h"

// Creates both survey views and ties them to the room. A definition is routed by display area,
// because its survey need not be on show yet, whereas start, stop, share, clear and result
// messages go by item id and are dropped when neither view holds that survey. Opening and closing
// both arrive through surveyViewChanged, and the two handlers tell them apart by the view's hidden
// state and item id, so a view must be shown or hidden before it emits that signal.
void RoomWidget::buildSurveyViews()
{
    auto* centre = new SurveyView(this, this, false);
    auto* left = new SurveyView(this, this, true);
    left->setMinimumHeight(120);
    m_centerSurveyView = centre;
    m_leftSurveyView = left;
    connect(centre, &SurveyView::pageLeft, this, &RoomWidget::onPageLeft);
    connect(centre, &SurveyView::pageRight, this, &RoomWidget::onPageRight);
    connect(centre, &SurveyView::surveyViewChanged, this, &RoomWidget::onCenterSurveyViewChanged);
    connect(left, &SurveyView::surveyViewChanged, this, &RoomWidget::onLeftSurveyViewChanged);
    // The content tree is handed both views, so this has to follow their creation.
    m_contentTreeView->setSurveyViews(centre, left);
}

// Gives null while there is no centre view, as qobject_cast passes null through; callers have to
// test the result.
SurveyView* RoomWidget::centerSurveyView() const
{
    return qobject_cast<SurveyView*>(m_centerSurveyView.data());
}

SurveyView* RoomWidget::leftSurveyView() const
{
    return qobject_cast<SurveyView*>(m_leftSurveyView.data());
}

// An area that is neither centre nor left yields null, which makes the callers ignore the message.
SurveyView* RoomWidget::surveyViewOf(int32_t displayArea) const
{
    if (displayArea == SurveyItem::kCentreArea)
        return centerSurveyView();
    if (displayArea == SurveyItem::kLeftArea)
        return leftSurveyView();
    return nullptr;
}

SurveyView* RoomWidget::surveyViewShowing(const Guid& itemId) const
{
    SurveyView* centre = centerSurveyView();
    if (centre && centre->itemId() == itemId)
        return centre;
    SurveyView* left = leftSurveyView();
    if (left && left->itemId() == itemId)
        return left;
    return nullptr;
}

// Puts a survey item into the view of its pane; items of other types are ignored. With type 15 the
// left area is chosen and the left view is updated.
void RoomWidget::loadSurveyItem(const DBItem& item, bool chosenHere)
{
    if (item.type != kContentTypeCentreSurvey && item.type != kContentTypeLeftSurvey)
        return;
    SurveyView* view
        = surveyViewOf(item.type == kContentTypeLeftSurvey ? SurveyItem::kLeftArea : SurveyItem::kCentreArea);
    if (!view)
        return;
    // Deactivation has to come before updateItem, while the view still holds its previous survey.
    if (chosenHere)
        view->deactivate();
    view->updateItem(item);
}

void RoomWidget::openSurveyItem(const DBItem& item, const DBData& data)
{
    if (item.type != kContentTypeCentreSurvey && item.type != kContentTypeLeftSurvey)
        return;
    SurveyView* view
        = surveyViewOf(item.type == kContentTypeLeftSurvey ? SurveyItem::kLeftArea : SurveyItem::kCentreArea);
    if (!view)
        return;
    view->openItem(item, data);
    // The signal goes out only when a hidden view is opened, and after show():
    // onCenterSurveyViewChanged takes a view that is still hidden as closed and would give the
    // stage back.
    if (view->isHidden()) {
        view->show();
        emit view->surveyViewChanged();
    }
}

void RoomWidget::onSurveyData(
    const Guid& itemId, uint8_t flag, const QString& text, uint32_t length, const uint8_t* bytes)
{
    SurveyView* view = surveyViewOf(flag);
    // The length is capped before the signed conversion: 3000000000 becomes 2147483647 instead of
    // a negative number.
    if (view)
        view->onSurveyData(itemId, text, int32_t(std::min<uint32_t>(length, INT32_MAX)), bytes);
}

void RoomWidget::onSurveyStart(const Guid& itemId)
{
    if (SurveyView* view = surveyViewShowing(itemId))
        view->onSurveyStarted();
}

void RoomWidget::onSurveyStop(const Guid& itemId, bool flag)
{
    if (SurveyView* view = surveyViewShowing(itemId))
        view->onSurveyStopped(flag);
}

void RoomWidget::onSurveyShare(const Guid& itemId, bool flag)
{
    if (SurveyView* view = surveyViewShowing(itemId))
        view->setResultsShared(flag);
}

void RoomWidget::onSurveyClear(const Guid& itemId)
{
    if (SurveyView* view = surveyViewShowing(itemId))
        view->updateVoting();
}

void RoomWidget::onSurveyResults(
    const Guid& itemId, uint32_t participants, uint32_t voters, const QList<uint32_t>& counts)
{
    SurveyView* view = surveyViewShowing(itemId);
    if (!view)
        return;
    // showResults gets a full array of kAnswers counts. Answers missing from the message stay 0
    // and surplus ones are left out, so neither a short nor a long list reads or writes out of
    // bounds.
    uint32_t given[SurveyView::kAnswers] = {};
    for (int i = 0; i < SurveyView::kAnswers && i < counts.size(); ++i)
        given[i] = counts.at(i);
    view->showResults(participants, voters, given);
}

void RoomWidget::onCenterSurveyViewChanged()
{
    SurveyView* view = centerSurveyView();
    if (!view)
        return;
    // The view tells of both its opening and its closing; only a closed one gives the stage back.
    if (view->isHidden() || !view->itemId().isNotNull()) {
        onCenterSurveyClosed();
        return;
    }
    // The survey is recorded as the centre one before the other centre views are cleared; this
    // view is exempt from the clearing and shown last.
    content().centreSurveyView = view->itemId();
    clearCentreViewsExcept(view);
    view->show();
}

void RoomWidget::onLeftSurveyViewChanged()
{
    SurveyView* view = leftSurveyView();
    if (!view)
        return;
    // isHidden() reports the view's own state, so a minimised window does not count as closing the
    // survey. A view without an item counts as closed even if it is still visible.
    const bool closed = view->isHidden() || !view->itemId().isNotNull();
    content().leftSurveyView = closed ? Guid() : view->itemId();
    // Hides a visible view that has lost its item, so that the layout below finds it hidden. The
    // layout runs for opening and closing alike.
    if (closed)
        view->hide();
    layoutLeftPane();
}
