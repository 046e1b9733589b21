// The content stage, snapshots, sharing and file transfer of the room window: the content panel with the
// room's tree and its three views, paging, the gathered reload of the tree, the tree's notices from the
// room, drags over the window and the hidden mini-game. The top bar connects its controls here; the
// controls of features still to come are held hidden (holdPendingControls), so none can be pressed.
#include "base/log.h"
#include "protocol/roomRoles.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "ui/content/centerStage.h"
#include "ui/content/contentTree.h"
#include "ui/content/profileView.h"
#include "ui/content/timerView.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/fileContentWidget.h"
#include "ui/foundation/pendingFeature.h"
#include "ui/foundation/timeKiller.h"
#include "ui/room/contentCoverFlow.h"
#include "ui/room/customizeToolbarDlg.h"
#include "ui/room/questionMgr.h"
#include "ui/room/roomExportNotice.h"
#include "ui/room/roomStage.h"
#include "ui/room/roomUploads.h"
#include "ui/room/roomWidget.h"
#include "ui/sip/sipBridgeButton.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStandardItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Keeps the content tree, the cover flow and the centre stage in step around one current item. The
// tree and the cover flow read the same content model; the tree reaches the window through a small
// host object that can refuse a choice before anything changes. Reload requests gather behind a
// single-shot timer, while change and removal notices first run the base class's step and then
// update the views. The list and icon views hide the carousel, and the rows and cover flow views
// reroot it and show it. buildContentTree must have run before the view commands, which use the
// cover flow directly.
const char* const kItemModelRowsFormat = "application/x-qstandarditemmodeldatalist";
constexpr int kTimeKillerWidth = 1024;
constexpr int kTimeKillerHeight = 768;

} // namespace

// The room window as its content tree sees it.
class RoomContentTreeHost : public QObject, public ContentTreeHost {
public:
    // Being a child of the window, the host is deleted along with it, so no other code has to free
    // it.
    explicit RoomContentTreeHost(RoomWidget* room)
        : QObject(room)
        , m_room(room)
    {
    }
    // A new choice starts with no web tour remembered; makeWayForChoice sets the id again if the
    // chosen item turns out to be one.
    void beginChoice() override { m_room->m_webTourItemId = Guid(); }
    // Returns false when the notes on the stage do not make way. That test comes first, so a
    // refused choice leaves the selected item, the web tour id and the switching flag as they
    // were.
    bool makeWayForChoice(const Guid& itemId, int type) override
    {
        if (!m_room->stage().notesMakeWay(itemId, type))
            return false;
        m_room->m_selectedItemId = itemId;
        if (type == ItemTypeWebTour || type == ItemTypeWebTourFromFile)
            m_room->m_webTourItemId = itemId;
        else if (type == ItemTypeBusinessCard || type == ItemTypeImportedBusinessCard) {
            // Raised for the two card types alone; the other types pass through without touching
            // it.
            m_room->m_switchingContent = true;
            // The card this user puts on the stage is announced to the room when it opens.
            if (ProfileView* card = m_room->stage().profileView())
                card->setShareOnOpen(true);
        }
        return true;
    }
    void closeItemView(int type) override { m_room->stage().closeItemView(type); }
    void retitleItemView(int type, const Guid& itemId, const QString& name) override
    {
        m_room->stage().retitleItemView(type, itemId, name);
    }
    void pressedOnItem(const Guid& itemId, int type) override { m_room->stage().pressedOnItem(itemId, type); }
    QString editorName() const override { return m_room->userName(); }

private:
    RoomWidget* m_room;
};

ContentCoverFlow::ContentCoverFlow(RoomApi* room, QWidget* parent)
    : CoverFlow(room, kItemWidth, kItemHeightParam, parent)
{
}

// The base class refreshes first, then the owner's current item is picked again, so that the
// selection follows the window. Without an owner the selection stays as the base left it.
void ContentCoverFlow::refresh()
{
    CoverFlow::refresh();
    if (owner())
        setCurrentItem(owner()->currentItemId());
}

// ---- Building ----

void RoomWidget::buildContentTree()
{
    // The host is made before the tree because the tree's constructor takes it.
    m_contentTreeHost = new RoomContentTreeHost(this);
    m_contentTreeView = new ContentTree(this, m_contentTreeHost, this);
    m_contentTree = m_contentTreeView;
    m_contentTreeView->setModel(contentModel());
    m_contentTreeView->setMainWindow(managerModel());
    m_contentTreeView->setFont(QFont(m_fontFamily, 10));
    m_contentTreeView->showAsList();
    // The cast is unchecked: the content pane must carry a QVBoxLayout with the placeholder
    // stretch at index 1.
    auto* column = static_cast<QVBoxLayout*>(m_contentPane->layout());
    // In place of the stretch that waited for it.
    delete column->takeAt(1);
    // Index 1 and stretch factor 1 give the tree the place and the spare height of the removed
    // stretch, with the widgets above and below keeping their order.
    column->insertWidget(1, m_contentTreeView, 1);
    connect(m_contentTreeView, &ContentTree::viewContentListSmallIcon, this, &RoomWidget::onContentListView);
    connect(m_contentTreeView, &ContentTree::viewContentListBigIcon, this, &RoomWidget::onContentIconView);
    connect(m_contentTreeView, &ContentTree::viewContentCoverFlow, this, &RoomWidget::onContentCoverFlowView);
    connect(m_contentTreeView, &ContentTree::closePanel, this, &RoomWidget::onContentButton);
    connect(m_contentTreeView, &ContentTree::makeVideoMsg, this, &RoomWidget::onVideoMailButton);
    m_exportNotice->followTree(m_contentTreeView);
    // Back, Forward and Go to bookmark are the window's shortcuts.
    addActions({ m_contentTreeView->backAction(), m_contentTreeView->forwardAction(),
        m_contentTreeView->goToBookmarkAction() });

    connect(m_contentMenuButton, &QPushButton::clicked, this, &RoomWidget::onContentMenuBtn);
    // The actions are told apart by their position in the menu: 0 is the list, 1 the rows, 2 the
    // cover flow. Reordering the menu therefore means changing these lines. value() yields null
    // for a missing entry, which the loops over the three actions allow for.
    QList<QAction*> views = m_coverFlowMenu->actions();
    m_listViewAct = views.value(0);
    m_rowsViewAct = views.value(1);
    m_coverFlowViewAct = views.value(2);
    connect(m_coverFlowMenu, &QMenu::triggered, this, &RoomWidget::onContentCoverFlowViewMenu);
    // A QPushButton with a menu set pops it up by itself when pressed. The menu is detached so
    // that onCoverFlowMenuBtn can open it at the cursor instead.
    m_coverFlowMenuButton->setMenu(nullptr);
    connect(m_coverFlowMenuButton, &QPushButton::clicked, this, &RoomWidget::onCoverFlowMenuBtn);
    connect(m_carouselCloseButton, &QToolButton::clicked, this, &RoomWidget::onContentListView);
    m_contentCoverFlow = new ContentCoverFlow(this, m_carouselSection);
    m_carouselSection->layout()->addWidget(m_contentCoverFlow);
    connect(m_contentCoverFlow, &CoverFlow::coverFlowFileDrop, this,
        [this](const QStringList& paths, quint16 sortIndex) { uploads().importDropped(paths, sortIndex); });
    connect(m_contentCoverFlow, &CoverFlow::selectedItem, this, &RoomWidget::onselectedContentItem);

    // Connected here rather than with the tree's other signals above, as the cover flow has to
    // exist first.
    connect(m_contentTreeView, &ContentTree::itemImageChanged, m_contentCoverFlow, &CoverFlow::setItemImage);
    // One start gives one reload; reloadContentTree starts the timer again for the next batch.
    m_treeReloadTimer.setSingleShot(true);
    m_treeReloadTimer.setInterval(kTreeReloadDelayMs);
    connect(&m_treeReloadTimer, &QTimer::timeout, this, &RoomWidget::reloadContentTreeTimer);
}

ContentTree* RoomWidget::contentTree() const
{
    return m_contentTreeView;
}

// ---- The content panel and its views ----

void RoomWidget::onContentButton()
{
    // Decides the wording of the tooltip and nothing else: participants of an ordinary session
    // read "handouts" where others read "content".
    const bool handouts = isParticipant() && sessionKind() == SessionKindOrdinary;
    // isVisibleTo asks whether the pane would show if the window did, so the toggle goes the right
    // way even while the window itself is hidden or minimised.
    if (m_contentPane->isVisibleTo(this)) {
        m_contentPaneOpen = false;
        if (m_contentAct)
            m_contentAct->setChecked(false);
        m_contentPane->hide();
        if (m_contentButton)
            m_contentButton->setChecked(false);
        // If the user has not configured the content button, it was on the bar just for the time
        // the panel was open (see onAddWbButton), so that temporary mark goes with the panel.
        if (!m_toolbarConfig.flag(ToolbarConfig::Content))
            m_toolbarConfig.setTransient(ToolbarConfig::TransientContent, false);
        if (m_contentButton)
            m_contentButton->setToolTip(handouts ? tr("Show handouts panel") : tr("Show content panel"));
    } else {
        // Set before the view is switched below: onContentListView calls back into this method
        // whenever the flag is false.
        m_contentPaneOpen = true;
        if (m_contentAct)
            m_contentAct->setChecked(true);
        if (m_contentButton)
            m_contentButton->setToolTip(handouts ? tr("Hide handouts panel") : tr("Hide content panel"));
        // The panel and the carousel do not stay up together when the panel is opened here. The
        // tree's current icon size tells which view it was last in, and that view's handler hides
        // the carousel.
        if (!m_carouselSection->isHidden()) {
            if (m_contentTreeView && m_contentTreeView->iconSize().width() != ContentTree::kListIconSize.width())
                onContentIconView();
            else
                onContentListView();
        }
        m_contentPane->show();
        if (m_contentButton)
            m_contentButton->setChecked(true);
        if (m_contentTreeView)
            m_contentTreeView->reapplyBookmarkMarks();
    }
    cleanLeftPane(true);
}

void RoomWidget::onContentListView()
{
    if (m_contentTreeView)
        m_contentTreeView->showAsList();
    m_carouselSection->hide();
    // Opening goes through the button's handler, so that the action, the button and the tooltip
    // change along with the pane.
    if (!m_contentPaneOpen)
        onContentButton();
    relayout();
    update();
    if (m_contentTreeView)
        m_contentTreeView->refreshBookmarkMarks();
}

void RoomWidget::onContentIconView()
{
    if (m_contentTreeView)
        m_contentTreeView->showAsIcons();
    m_carouselSection->hide();
    // Marked shown; the panel itself waits for the content button.
    m_contentPaneOpen = true;
    relayout();
    update();
    if (m_contentTreeView)
        m_contentTreeView->refreshBookmarkMarks();
}

void RoomWidget::onContentRowsView()
{
    // All three check marks are set in one pass, so exactly the rows entry ends up checked.
    for (QAction* a : { m_listViewAct, m_rowsViewAct, m_coverFlowViewAct })
        if (a)
            a->setChecked(a == m_rowsViewAct);
    rerootCoverFlow();
    // onViewButton switches between the two modes, as its opposite use in onContentCoverFlowView
    // shows. The current mode is tested first so that choosing the rows view twice does not switch
    // back.
    if (m_contentCoverFlow->isCarouselMode())
        m_contentCoverFlow->onViewButton();
    m_carouselSection->show();
    relayout();
    update();
}

void RoomWidget::onContentCoverFlowView()
{
    rerootCoverFlow();
    for (QAction* a : { m_listViewAct, m_rowsViewAct, m_coverFlowViewAct })
        if (a)
            a->setChecked(a == m_coverFlowViewAct);
    if (m_contentPaneOpen)
        onContentButton();
    cleanLeftPane(true);
    if (!m_contentCoverFlow->isCarouselMode())
        m_contentCoverFlow->onViewButton();
    m_carouselSection->show();
    relayout();
    update();
}

void RoomWidget::onContentCoverFlowViewMenu(QAction* chosen)
{
    // Rejected before the comparisons, since a view action missing from the menu is null as well
    // and would compare equal to a null choice.
    if (!chosen)
        return;
    if (chosen == m_rowsViewAct)
        onContentRowsView();
    else if (chosen == m_coverFlowViewAct)
        onContentCoverFlowView();
    else if (chosen == m_listViewAct)
        onContentListView();
}

void RoomWidget::onContentMenuBtn()
{
    // The point (0, height) is the button's lower left corner, so the tree's menu drops down from
    // the button.
    if (m_contentTreeView)
        m_contentTreeView->showContextMenu(m_contentMenuButton->mapToGlobal(QPoint(0, m_contentMenuButton->height())));
}

void RoomWidget::onCoverFlowMenuBtn()
{
    m_coverFlowMenu->popup(QCursor::pos());
}

void RoomWidget::rerootCoverFlow()
{
    // The new root is the folder around the current item. With no current item, or one no longer
    // in the model, the top of the content is used.
    if (!m_contentCoverFlow)
        return;
    QStandardItem* root = nullptr;
    if (QStandardItem* current = findContentItem(currentItemId())) {
        const unsigned type = RoomModel::contentItemType(current);
        // A folder shows its own contents, any other item its siblings. For a file inside folder A
        // the root is A; for a file at the top level parent() returns null, and the invisible root
        // takes over below.
        root = type == ItemTypeFolder || type == ItemTypeHandoutsFolder ? current : current->parent();
    }
    if (!root)
        root = contentModel()->invisibleRootItem();
    m_contentCoverFlow->setRootItem(root, kCoverFlowContentSource);
    // Rerooting also moves the keyboard focus to the cover flow. That is why the notices further
    // down call this method just while the carousel is showing.
    m_contentCoverFlow->view()->activateWindow();
    m_contentCoverFlow->view()->setFocus();
}

// ---- Paging ----

void RoomWidget::onPageLeft()
{
    // Without the navigation permission the command does nothing, and no message is shown.
    if (m_contentTreeView && hasPermission(RoomPermission::NavigateContent))
        m_contentTreeView->pageBack();
}

void RoomWidget::onPageRight()
{
    if (!m_contentTreeView || !hasPermission(RoomPermission::NavigateContent))
        return;
    m_contentTreeView->pageForward();
    m_contentTreeView->setFocus();
}

// ---- Notices of the room ----

void RoomWidget::reloadContentTree()
{
    // The first request starts the timer and later ones are dropped rather than restarting it.
    // Three requests in quick succession give one reload, counted from the first, and a steady
    // stream of them cannot put the reload off.
    if (m_treeReloadPending)
        return;
    m_treeReloadPending = true;
    m_treeReloadTimer.start();
}

void RoomWidget::reloadContentTreeTimer()
{
    RoomModel::reloadContentTree();
    // Cleared after the reload, so a request raised while it runs is absorbed instead of starting
    // another round.
    m_treeReloadPending = false;
}

void RoomWidget::onContentTreeChanged()
{
    QClientRoom::onContentTreeChanged();
    if (m_contentTreeView) {
        // The row is found again by the item's id, because row positions need not survive a change
        // of the tree.
        m_contentTreeView->selectItemById(currentItemId());
        refreshContentTreeItems();
    }
    if (m_contentCoverFlow && !m_carouselSection->isHidden())
        rerootCoverFlow();
    // This window's own additions bring no content message back.
    updatePageNumbers();
}

void RoomWidget::refreshContentTreeItems()
{
    if (m_contentTreeView)
        m_contentTreeView->reapplyBookmarkMarks();
}

void RoomWidget::onItemRemoved(const Guid& itemId)
{
    // Taken while the rows are still there: the room may send one result for a whole folder.
    const QList<Guid> gone = itemAndDescendantIds(itemId);
    // Asked before the base class removes the rows; afterwards the current row is already a
    // different one and the answer would be lost.
    const bool choiceGone = m_contentTreeView && m_contentTreeView->currentRowAmong(gone);
    QClientRoom::onItemRemoved(itemId);
    // The stage works from the ids gathered above, as the descendants can no longer be looked up
    // in the model.
    m_roomStage->closeViewsOfDeletedItems(gone);
    // The view moved its current row to a neighbour, which the stage does not show.
    if (choiceGone)
        m_contentTreeView->clearCurrentRow();
    // The cover flow may have been rooted in the removed folder. Rerooting after the removal lets
    // the lookup see the remaining rows.
    if (m_contentCoverFlow && !m_carouselSection->isHidden())
        rerootCoverFlow();
    if (m_contentTreeView)
        m_contentTreeView->onItemRemoved(itemId);
}

void RoomWidget::onContentItemRemoved(const Guid& itemId)
{
    // Passes the removal to the tree alone; closing views on the stage and rerooting the cover
    // flow belong to onItemRemoved.
    if (m_contentTreeView)
        m_contentTreeView->onItemRemoved(itemId);
}

void RoomWidget::refreshContentTree()
{
    // Resets the tree's navigation and loads nothing; a reload of the rows goes through
    // reloadContentTree.
    if (m_contentTreeView)
        m_contentTreeView->resetNavigation();
}

void RoomWidget::onItemModified(const DBItem& item, bool refresh)
{
    // The refresh flag matters to the base class alone; the stage is told of the changed item
    // either way.
    QClientRoom::onItemModified(item, refresh);
    m_roomStage->onItemModified(item);
}

Guid RoomWidget::currentStageContentId()
{
    return m_roomStage->currentStageContentId();
}

void RoomWidget::onQuestionRemoved()
{
    if (!m_questionMgr)
        return;
    // Held at zero: with a count of 0 already, one more removal gives max(0, -1) = 0.
    const int lowered = qMax(0, m_questionMgr->unreadCount() - 1);
    // Users who may not see all questions have the count lowered without the button's corner
    // number being touched.
    if (!hasPermission(RoomPermission::ViewAllQuestions)) {
        m_questionMgr->setUnreadCount(lowered);
        return;
    }
    // While the questions action is checked, or does not exist, both the count and the corner
    // number are left as they are.
    if (!m_questionsAct || m_questionsAct->isChecked())
        return;
    m_questionMgr->setUnreadCount(lowered);
    m_questionsButton->setCornerCount(lowered);
    // When the last unread question goes, say from 1 to 0, a button that the user never configured
    // loses its temporary place on the bar.
    if (m_questionsAct->isVisible() && lowered <= 0 && !m_toolbarConfig.flag(ToolbarConfig::Questions))
        m_toolbarConfig.setTransient(ToolbarConfig::TransientQuestions, false);
}

// ---- The centre stage as others read it ----

StageBoard* RoomWidget::stageBoard() const
{
    return m_stage ? m_stage->board() : nullptr;
}

// ---- Window commands of the room session ----

void RoomWidget::snap()
{
    onSnapButton();
}

void RoomWidget::unclearNotify22()
{
    toggleShare();
}

void RoomWidget::unclearNotify23()
{
    // This is a toggle: it hides the panel if it is up and shows it otherwise, so callers cannot
    // use it to force one state.
    onContentButton();
}

bool RoomWidget::onCurrentItemShown(const Guid&)
{
    // The item id is ignored; the answer depends just on the survey at the left of the stage.
    return m_roomStage->leftSurveyShowsCurrentItem();
}

void RoomWidget::openWhiteBoardItem()
{
    // Closes the stage's whiteboard; nothing is opened by this call.
    m_roomStage->closeWhiteBoard();
}

int RoomWidget::centerStagePointerType() const
{
    return m_stage ? m_stage->pointerType() : 0;
}

bool RoomWidget::centerStageStretch() const
{
    return m_stage && m_stage->stretch();
}

// ---- Drags over the window ----

bool RoomWidget::dragLeftToChild(const QMimeData* mime, const QPoint& at) const
{
    // The children are considered for two kinds of drag, file or link URLs and the content's own
    // format. Other drags are not left to them.
    if (!mime || !(mime->hasUrls() || mime->hasFormat(QLatin1String(kContentDragFormat))))
        return false;
    // The point is in screen coordinates, so each child's rectangle is moved there too. A child of
    // 300 by 400 at (100, 200) covers x from 100 to 399 and y from 200 to 599. A hidden child or a
    // missing stage is skipped.
    for (QWidget* child : { static_cast<QWidget*>(m_contentTreeView), m_stage ? m_stage->whiteBoard() : nullptr }) {
        if (child && child->isVisible() && QRect(child->mapToGlobal(QPoint(0, 0)), child->size()).contains(at))
            return true;
    }
    return false;
}

bool RoomWidget::acceptsDrag(const QMimeData* mime, const QPoint& at, const QObject* source) const
{
    if (!mime || dragLeftToChild(mime, at))
        return false;
    // Climbs from the drag's source to its top parent, turning down drags that started inside this
    // window. A drag from another application has a null source, so the loop does not run and the
    // format decides.
    for (const QObject* o = source; o; o = o->parent())
        if (o == this)
            return false;
    return mime->hasFormat(QLatin1String(kItemModelRowsFormat));
}

void RoomWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsDrag(event->mimeData(), mapToGlobal(event->pos()), event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void RoomWidget::dragMoveEvent(QDragMoveEvent* event)
{
    // The test is repeated on each move, because the pointer may have passed onto the tree or the
    // whiteboard since the drag entered.
    if (acceptsDrag(event->mimeData(), mapToGlobal(event->pos()), event->source()))
        event->accept();
    else
        event->ignore();
}

void RoomWidget::showEvent(QShowEvent* event)
{
    QClientRoom::showEvent(event);
    // Runs on each show event, so also when the window comes back after being hidden, not just the
    // first time.
    cleanCenterStage();
}

// ---- The mini-game of the square tool ----

TimeKiller* RoomWidget::timeKiller() const
{
    return m_timeKiller;
}

void RoomWidget::openTimeKiller()
{
    // Opens when armed and no game is up. Opening disarms it, so each arming gives one game.
    if (!m_timeKillerArmed || m_timeKiller)
        return;
    m_timeKiller = new TimeKiller;
    connect(m_timeKiller, &TimeKiller::done, this, &RoomWidget::gameOver);
    m_timeKiller->resize(kTimeKillerWidth, kTimeKillerHeight);
    m_timeKiller->show();
    m_timeKillerArmed = false;
}

void RoomWidget::gameOver()
{
    if (m_timeKiller)
        m_timeKiller->close();
    // Clearing the pointer lets openTimeKiller work again once it is armed.
    m_timeKiller = nullptr;
}

void RoomWidget::holdPendingControls()
{
    const struct {
        QPushButton* button;
        int toolbarButton;
    } buttons[] = {
        { m_shareButton, ToolbarConfig::Share },
        { m_snapButton, ToolbarConfig::Snap },
        { m_whiteboardButton, ToolbarConfig::Whiteboard },
        { m_deleteAllButton, ToolbarConfig::DeleteAll },
    };
    for (const auto& b : buttons) {
        PendingFeature feature {};
        // ToolbarConfig decides which of these buttons are held, and holdPendingToolbarChoices
        // asks the same question, so the bar and its customising dialog agree.
        if (ToolbarConfig::pendingFeatureOf(b.toolbarButton, feature))
            holdUntilBuilt(b.button, feature);
    }
    holdUntilBuilt(m_sipButton, PendingFeature::PhoneBridge);

    const struct {
        QAction* action;
        PendingFeature feature;
    } actions[] = {
        { m_shareScreenAct, PendingFeature::ScreenSharing },
        { m_stopSharingAct, PendingFeature::ScreenSharing },
        { m_snapScreenAct, PendingFeature::Snapshots },
        { m_snapRegionAct, PendingFeature::RegionSnapshots },
        { m_snapDesktopAct, PendingFeature::Snapshots },
        { m_quickSnapAct, PendingFeature::RegionSnapshots },
        { m_fileTransferAct, PendingFeature::FileTransfer },
        { m_inviteEmailAct, PendingFeature::MailInvitation },
        { m_joinBridgeAct, PendingFeature::PhoneBridge },
    };
    // Actions are held separately from the buttons, since holding a button does not hold an action
    // that offers the same feature elsewhere.
    for (const auto& a : actions)
        holdUntilBuilt(a.action, a.feature);
}

void RoomWidget::holdPendingToolbarChoices(CustomizeToolbarDlg* dialog)
{
    // Covers every button number below kButtonCount; the dialog must have a box for each one that
    // is pending.
    for (int button = 0; button < ToolbarConfig::kButtonCount; ++button) {
        PendingFeature feature {};
        if (ToolbarConfig::pendingFeatureOf(button, feature))
            holdUntilBuilt(dialog->box(button), feature);
    }
}

// ---- The tool bar's content commands ----

void RoomWidget::onAddWbButton()
{
    // The first visible central view makes way for the new whiteboard.
    RoomContentView* centreTimer = m_roomStage->view(StageView::CentreTimer);
    FileContentWidget* filePage = m_roomStage->filePage();
    // At most one view gives way per press: a visible timer is closed for good, while the file
    // page is merely hidden and is looked at when no timer is visible.
    if (centreTimer && centreTimer->isVisible()) {
        if (TimerView* timer = m_roomStage->centerTimerView())
            timer->closeTimer();
    } else if (filePage && filePage->isVisible()) {
        filePage->hide();
    }
    if (!m_contentTreeView)
        return;
    m_contentTreeView->addWhiteboardAtRoot();
    // The panel is opened when neither the carousel nor the pane is up, so that the new whiteboard
    // can be seen in a list. onContentButton toggles, hence the test before it.
    if (m_carouselSection->isHidden() && !m_contentPane->isVisibleTo(this)) {
        onContentButton();
        if (!m_toolbarConfig.flag(ToolbarConfig::Content)) {
            // Puts the content button on the bar for as long as the panel stays open; closing the
            // panel through onContentButton takes the mark back.
            m_toolbarConfig.setTransient(ToolbarConfig::TransientContent, true);
            if (m_contentAct)
                m_contentAct->setVisible(true);
        }
    }
}

void RoomWidget::onDeleteAll()
{
    if (m_contentTreeView)
        m_contentTreeView->onDeleteAll();
}
