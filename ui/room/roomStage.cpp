// The room's stage: the views are built and registered for their item types, the room's current item
// goes to the view of its type while the other central views step aside, the tree's Close reaches the
// view it names, and a presenter's launch for all or address reaches the desktop only through what the
// stage shows or allows.
#include "ui/room/roomStage.h"

#include "base/globals.h"
#include "base/log.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "ui/content/centerStage.h"
#include "ui/content/contentTree.h"
#include "ui/content/hostedVideoContentWidget.h"
#include "ui/content/notesWidget.h"
#include "ui/content/profileView.h"
#include "ui/content/surveyView.h"
#include "ui/content/tableWidget.h"
#include "ui/content/taskList.h"
#include "ui/content/timerView.h"
#include "ui/content/urlView.h"
#include "ui/foundation/fileContentWidget.h"
#include "ui/foundation/receivedPictures.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/qClientRoom.h"
#include "ui/sharing/whiteBoard.h"

#include <QRegularExpression>

namespace {

// A hidden view does not count as showing its item, even if it still holds the id. The caller must
// test the view itself before it reads the id to pass in.
bool shows(const QWidget* view, const Guid& itemId, const Guid& shownId)
{
    return view && view->isVisible() && shownId == itemId;
}

} // namespace

RoomStage::RoomStage(QClientRoom& room, RoomStageWindow& window)
    : m_room(room)
    , m_window(window)
{
    // Registration can run before any view exists, because the registered functions look the views
    // up when they run and not when they are registered.
    registerDefaultViews();
}

RoomStage::~RoomStage() = default;

// ---- Building ----

void RoomStage::buildFilePage()
{
    // The page is kept hidden until an item asks for it. The rest of the stage tests m_filePage
    // before use, so the stage also works before this has run.
    m_filePage = new FileContentWidget(&m_room, &m_room);
    m_filePage->hide();
    // The file page pages through the folder and closes like the other stage views.
    connect(m_filePage, &FileContentWidget::pageLeft, this, [this] { m_window.pageLeft(); });
    connect(m_filePage, &FileContentWidget::pageRight, this, [this] { m_window.pageRight(); });
    connect(m_filePage, &FileContentWidget::pageClosed, this, &RoomStage::onCannotDisplayContentClosed);
}

void RoomStage::buildViews()
{
    buildTimerViews();
    buildSurveyViews();
    buildNotesView();
    buildTableView();
    buildTaskListView();
    buildHostedVideoView();
    buildLinkViews();
}

// Joins a view's paging signals to the window. The stage is the context object, so the connections
// end with it and the lambdas cannot outlive the window reference they use through it.
void RoomStage::connectPaging(RoomContentView* view)
{
    connect(view, &RoomContentView::pageLeft, this, [this] { m_window.pageLeft(); });
    connect(view, &RoomContentView::pageRight, this, [this] { m_window.pageRight(); });
}

// ---- The registry ----

void RoomStage::registerView(std::initializer_list<uint16_t> types, StageItemView view)
{
    // Each type gets its own copy of the view entry, and a later registration for the same type
    // replaces the earlier one.
    for (uint16_t type : types)
        m_views[type] = view;
}

const StageItemView* RoomStage::viewFor(int type) const
{
    // These two record types have no view at all, so callers must expect null. Any other type
    // without a registration gets the file page's entry.
    if (type == ItemTypeRecordOne || type == ItemTypeRecordNine)
        return nullptr;
    const auto found = m_views.find(uint16_t(type));
    return found != m_views.end() ? &found->second : &m_filePageView;
}

void RoomStage::setView(StageView which, RoomContentView* view)
{
    m_placed[int(which)] = view;
}

RoomContentView* RoomStage::view(StageView which) const
{
    return m_placed[int(which)];
}

FileContentWidget* RoomStage::filePage() const
{
    return m_filePage;
}

WhiteBoard* RoomStage::whiteBoard() const
{
    return m_whiteBoard;
}

NotesWidget* RoomStage::notesView() const
{
    // qobject_cast gives null both for a place that holds no view and for one that holds another
    // class, so users of this getter and those below need just one test.
    return qobject_cast<NotesWidget*>(view(StageView::Notes));
}

TableWidget* RoomStage::tableWidget() const
{
    return qobject_cast<TableWidget*>(view(StageView::Table));
}

TaskList* RoomStage::taskList() const
{
    return qobject_cast<TaskList*>(view(StageView::TaskList));
}

TimerView* RoomStage::centerTimerView() const
{
    return qobject_cast<TimerView*>(view(StageView::CentreTimer));
}

TimerView* RoomStage::leftTimerView() const
{
    return qobject_cast<TimerView*>(view(StageView::LeftTimer));
}

SurveyView* RoomStage::centerSurveyView() const
{
    return qobject_cast<SurveyView*>(view(StageView::CentreSurvey));
}

SurveyView* RoomStage::leftSurveyView() const
{
    return qobject_cast<SurveyView*>(view(StageView::LeftSurvey));
}

UrlView* RoomStage::urlView() const
{
    return qobject_cast<UrlView*>(view(StageView::WebLink));
}

ProfileView* RoomStage::profileView() const
{
    return qobject_cast<ProfileView*>(view(StageView::BusinessCard));
}

HostedVideoContentWidget* RoomStage::hostedVideoView() const
{
    return qobject_cast<HostedVideoContentWidget*>(view(StageView::HostedVideo));
}

// The views the stage shows without a widget of their own kind: the whiteboard for pictures and boards,
// the notes for text documents named "*.txt", the file page for every other kind.
void RoomStage::registerDefaultViews()
{
    const auto closesStage = [this] { clearStageItem(); };
    // Puts the board up for the item before its data has arrived, with an empty background. The
    // update step later resets it again and sets the picture.
    const auto boardLoading = [this](const DBItem& item) {
        hideViews({ view(StageView::Notes), view(StageView::TaskList), view(StageView::WebLink),
            view(StageView::HostedVideo), view(StageView::Table) });
        if (m_filePage)
            m_filePage->hide();
        if (StageBoard* board = this->board()) {
            board->reset();
            showOnWhiteBoard(item, QPixmap());
        }
        m_window.cleanCenterStage();
    };
    // Missing or empty data gives a null pixmap instead of an error; the picture and whiteboard
    // entries below each decide what that means for them.
    const auto pictureOf = [](const DBData* data) {
        return data && data->size > 0 ? decodedPicture(data->blob, data->size) : QPixmap();
    };
    // An entry holds its steps in the order they run: open while the item is loading, update once
    // it can be shown with its data, and close.
    registerView({ ItemTypeImage },
        { boardLoading,
            [this, pictureOf](const DBItem& item, DBData* data) {
                const QPixmap picture = pictureOf(data);
                // The board is named as the one to keep, so it is not hidden and shown again while
                // its picture is exchanged.
                clearCentreViewsExcept(boardWidget());
                if (StageBoard* board = this->board()) {
                    board->reset();
                    // A block that is no picture leaves the board empty, shown or hidden as it was.
                    if (picture.isNull())
                        board->setBackgroundPixmap(QPixmap(), true);
                    else
                        showOnWhiteBoard(item, picture);
                }
                m_window.finishStageItem();
            },
            closesStage });
    // Unlike a picture item, a whiteboard without a picture is still shown: the null pixmap goes
    // to showOnWhiteBoard(), which sets the item id and shows an empty board to draw on.
    registerView({ ItemTypeWhiteboard },
        { boardLoading,
            [this, pictureOf](const DBItem& item, DBData* data) {
                const QPixmap picture = pictureOf(data);
                clearCentreViewsExcept(boardWidget());
                if (StageBoard* board = this->board()) {
                    board->reset();
                    showOnWhiteBoard(item, picture);
                }
                m_window.finishStageItem();
            },
            closesStage });
    registerView({ ItemTypeUploadedFile },
        { [this](const DBItem& item) {
             // The page shows once the document's data is here.
             if (m_filePage)
                 m_filePage->showItem(item);
             hideStageViews();
             // hideStageViews() leaves the web link view and the centre timer alone, so they are
             // hidden here separately.
             hideViews({ view(StageView::WebLink), view(StageView::CentreTimer) });
             m_window.cleanCenterStage();
         },
            [this](const DBItem& item, DBData* data) {
                // The comparison is case-sensitive: "plan.txt" opens in the notes, while
                // "PLAN.TXT" goes to the file page.
                if (item.name.endsWith(QLatin1String(".txt"))) {
                    // A text file opens in the notes editor, as rich text.
                    openNotesItem(item, data, true);
                    // Hides the file page and the other centre views after the notes have taken
                    // the item. This branch ends with cleanCenterStage() and returns before the
                    // finishStageItem() that the file page branch uses.
                    clearCentreViewsExcept(view(StageView::Notes));
                    m_window.cleanCenterStage();
                    return;
                }
                clearCentreViewsExcept(m_filePage);
                if (m_filePage) {
                    m_filePage->showItemWithSize(item);
                    m_filePage->show();
                }
                m_window.finishStageItem();
            },
            closesStage });
    // Shared by the folder types and by the fallback entry: the page is shown at once with the
    // item, before any data is here.
    const auto filePageLoading = [this](const DBItem& item) {
        if (m_filePage) {
            m_filePage->showItem(item);
            m_filePage->show();
        }
        m_window.cleanCenterStage();
    };
    // Folders and the empty item have no view: they clear the centre.
    registerView({ ItemTypeFolder, ItemTypeNoContentKind, ItemTypeHandoutsFolder },
        { filePageLoading,
            [this](const DBItem&, DBData*) {
                // With nothing to keep, this also hides the file page that the loading step has
                // just shown for the folder.
                clearCentreViewsExcept(nullptr);
                m_window.finishStageItem();
            },
            closesStage });
    // The fallback that viewFor() hands out for types without a registration of their own. The
    // data block is ignored; the page works from the item alone.
    m_filePageView = { filePageLoading,
        [this](const DBItem& item, DBData*) {
            clearCentreViewsExcept(m_filePage);
            if (m_filePage) {
                m_filePage->showItemWithSize(item);
                m_filePage->show();
            }
            m_window.finishStageItem();
        },
        closesStage };
}

// ---- Views making way ----

void RoomStage::hideViews(std::initializer_list<RoomContentView*> views)
{
    // isHidden() is asked instead of isVisible() because a view under a hidden parent is not
    // visible yet not hidden either; left alone, it would reappear together with its parent.
    for (RoomContentView* view : views)
        if (view && !view->isHidden())
            view->hide();
}

// The board is reached in two ways: here as the interface the room provides for its content, and
// through boardWidget() as the widget on the centre stage that is shown or hidden. Either can be
// null without the other, so each is tested separately.
StageBoard* RoomStage::board() const
{
    return m_room.stageBoard();
}

QWidget* RoomStage::boardWidget() const
{
    CenterStageWidget* centre = m_window.centreStage();
    return centre ? centre->whiteBoard() : nullptr;
}

void RoomStage::hideStageViews()
{
    if (QWidget* widget = boardWidget())
        widget->hide();
    if (StageBoard* board = this->board())
        board->reset();
    // Has to come before the table is hidden below, since the test asks for a visible table and
    // would then skip closing its editors.
    if (TableWidget* table = tableWidget(); table && table->isVisible())
        table->closeEditors();
    hideViews(
        { view(StageView::TaskList), view(StageView::HostedVideo), view(StageView::Notes), view(StageView::Table) });
}

// Hides the views that compete for the centre, apart from the one given; null hides them all.
// Timers, surveys and the business card are not in the list and stay as they are.
void RoomStage::clearCentreViewsExcept(QWidget* kept)
{
    QWidget* board = boardWidget();
    for (QWidget* shown :
        { static_cast<QWidget*>(view(StageView::Notes)), board, static_cast<QWidget*>(view(StageView::TaskList)),
            static_cast<QWidget*>(view(StageView::HostedVideo)), static_cast<QWidget*>(view(StageView::Table)),
            static_cast<QWidget*>(view(StageView::WebLink)), static_cast<QWidget*>(m_filePage.data()) }) {
        if (!shown || shown == kept)
            continue;
        shown->hide();
        // A board that makes way is also reset, so that it does not keep the content of the item
        // that left. A kept board is skipped above and holds on to its content.
        if (shown == board && this->board())
            this->board()->reset();
    }
}

// Does nothing unless both the board and the centre stage exist. Callers reset the board first, so
// the values set here apply to a fresh board.
void RoomStage::showOnWhiteBoard(const DBItem& item, const QPixmap& picture)
{
    StageBoard* board = this->board();
    CenterStageWidget* centre = m_window.centreStage();
    if (!board || !centre)
        return;
    board->setBackgroundPixmap(picture, true);
    board->setItemId(item.itemID);
    board->setImageBased(m_room.hasDataType2(item));
    // Scaling and pointer are taken from the centre stage, so the choices made there carry over to
    // the new item.
    board->setFitToView(centre->stretch());
    board->setPointerType(centre->pointerType());
    boardWidget()->show();
}

// ---- The current item ----

void RoomStage::onItemLoading(const DBItem& item)
{
    // Marks the time between this call and onItemShown(), which clears the flag again. It is set
    // for types without a view as well.
    m_dataPending = true;
    taskListMakesWay(item);
    if (const StageItemView* view = viewFor(item.type))
        view->open(item);
}

void RoomStage::onItemShown(const DBItem& item, DBData* data)
{
    // Cleared before the early return, so an item without a view does not leave the stage waiting
    // for data.
    m_dataPending = false;
    const StageItemView* view = viewFor(item.type);
    if (!view)
        return;
    // A view with a window of its own does not take the centre: it is updated, but the item is not
    // marked as shown on the stage and the task list need not make way.
    if (view->ownWindow) {
        view->update(item, data);
        return;
    }
    m_window.markShownItem(item.itemID);
    taskListMakesWay(item);
    view->update(item, data);
}

// An item without a view, or a view without a close step, falls back to clearing the whole stage,
// which is also what the default entries do.
void RoomStage::closeItemView(int type)
{
    const StageItemView* view = viewFor(type);
    if (view && view->close)
        view->close();
    else
        clearStageItem();
}

// Clears the room's current item through closeWhiteBoard() even when the item was not on the
// board, and then has the notes release their edit.
void RoomStage::clearStageItem()
{
    closeWhiteBoard();
    if (NotesWidget* notes = notesView())
        notes->releaseEdit();
}

void RoomStage::closeWhiteBoard()
{
    // The room is given null ids, here and in setCurrentContent(), so that it no longer regards an
    // item as open or current. This happens whether or not the board exists.
    m_room.openWhiteBoardItem(Guid());
    if (QWidget* widget = boardWidget())
        widget->hide();
    if (StageBoard* board = this->board())
        board->reset();
    m_room.setCurrentContent(Guid(), 0, true);
    m_window.cleanCenterStage();
}

Guid RoomStage::currentStageContentId() const
{
    // The board comes first and counts by its item id alone, shown or not. The views after it
    // count just while visible, in the order listed. The result is a null id when none of them has
    // an item.
    if (StageBoard* board = this->board())
        if (board->itemId().isNotNull())
            return board->itemId();
    for (RoomContentView* shown :
        { view(StageView::Notes), view(StageView::CentreTimer), view(StageView::CentreSurvey) })
        if (shown && shown->isVisible())
            return shown->itemId();
    return Guid();
}

int RoomStage::stageItemType() const
{
    // Only the id is filled in before getItem() looks the item up. The result is -1 both when
    // nothing is on the stage and when the room does not know the item.
    DBItem item;
    item.itemID = currentStageContentId();
    if (!item.itemID.isNotNull() || !m_room.getItem(item))
        return -1;
    return int(item.type);
}

bool RoomStage::leftSurveyShowsCurrentItem() const
{
    // An empty left view shows nothing, so no current item (not even none) is shown there.
    const RoomContentView* left = view(StageView::LeftSurvey);
    return left && left->itemId().isNotNull() && m_room.currentItemId() == left->itemId();
}

bool RoomStage::centralViewsHidden() const
{
    // Asks the task list, the notes and the table, and no others: a visible board, file page or
    // hosted video does not change the answer.
    for (const RoomContentView* shown : { view(StageView::TaskList), view(StageView::Notes), view(StageView::Table) })
        if (shown && shown->isVisible())
            return false;
    return true;
}

// Passes the numbers on to each view that exists, visible or not, so a view that is shown later
// already has them. The left timer and left survey are not told.
void RoomStage::setPageNumbers(int position, int count)
{
    if (CenterStageWidget* centre = m_window.centreStage())
        centre->setPageNumbers(position, count);
    if (NotesWidget* notes = notesView())
        notes->setPageNumbers(position, count);
    if (TableWidget* table = tableWidget())
        table->setPageNumbers(position, count);
    if (SurveyView* survey = centerSurveyView())
        survey->setPageNumbers(position, count);
    if (TimerView* timer = centerTimerView())
        timer->setPageNumbers(position, count);
    if (TaskList* list = taskList())
        list->setPageNumbers(position, count);
    if (HostedVideoContentWidget* video = hostedVideoView())
        video->setPageNumbers(position, count);
    if (m_filePage)
        m_filePage->setPagePosition(position, count);
}

// ---- Data and names ----

void RoomStage::onDataModified(DBData* data)
{
    // The task list takes the block by reference, so a null pointer must be kept from it. The
    // other two are handed the pointer as it came.
    if (TaskList* list = taskList(); list && data)
        list->onContentDataDownloaded(*data);
    hostedVideoDataModified(data);
    linkDataModified(data);
}

void RoomStage::onDataDownloaded(DBData* data)
{
    if (TaskList* list = taskList(); list && data)
        list->applyStepData(*data);
}

// The notes are asked before the file page because both can hold the same item: loading an
// uploaded file gives it to the page, and a name ending in ".txt" then opens it in the notes,
// which are the view on show. The table, task list, hosted video and link views are checked
// independently of that choice.
void RoomStage::onItemModified(const DBItem& item)
{
    // The first view that shows the item takes its new name.
    if (NotesWidget* notes = notesView(); notes && notes->itemId() == item.itemID)
        notes->setDocumentName(item.name);
    else if (m_filePage && m_filePage->itemId() == item.itemID)
        m_filePage->setTitle(item.name);
    if (showsTable(item.itemID))
        tableWidget()->setTitle(item.name);
    taskListItemRenamed(item);
    if (item.type == ItemTypeHostedVideo)
        renameHostedVideo(item.itemID, item.name);
    retitleLinkViews(item);
}

// Works like onItemModified() but from a type, id and name instead of a whole item. It covers the
// file page, the table and the hosted video; the type must fit as well as the id.
void RoomStage::retitleItemView(int type, const Guid& itemId, const QString& name)
{
    if (type == ItemTypeUploadedFile && m_filePage && m_filePage->itemId() == itemId)
        m_filePage->setTitle(name);
    if (type == ItemTypeTable && showsTable(itemId))
        tableWidget()->setTitle(name);
    if (type == ItemTypeHostedVideo)
        renameHostedVideo(itemId, name);
}

void RoomStage::pressedOnItem(const Guid& itemId, int type)
{
    // Pressing the item whose table is already open and visible stores that table; any other press
    // is ignored here.
    if (type == ItemTypeTable && showsTable(itemId) && tableWidget()->isVisible())
        storeOpenTable();
}

// ---- Views of deleted items ----

namespace {

// Closes the timers, surveys and business card shown for an item the test accepts.
template<class Accepts>
void closeDeletedViews(
    RoomStage& stage, const std::initializer_list<TimerView*>& timers, Guid& shownCard, const Accepts& deleted)
{
    // Works for timers, surveys and the card alike, as each has isVisible() and itemId(). Hidden
    // views are passed over, even if they hold a deleted item's id.
    const auto showing = [&deleted](const auto* view) { return view && view->isVisible() && deleted(view->itemId()); };
    for (TimerView* timer : timers)
        if (showing(timer))
            timer->closeDeletedTimer();
    for (SurveyView* survey : { stage.leftSurveyView(), stage.centerSurveyView() })
        if (showing(survey))
            survey->closeDeletedSurvey();
    // The card is told its own item id, and then the room's note of the shown card is cleared
    // through the reference, so the room does not go on naming a card that is gone.
    if (ProfileView* card = stage.profileView(); showing(card)) {
        card->onItemDeleted(card->itemId());
        shownCard = Guid();
    }
}

} // namespace

void RoomStage::closeViewsOfDeletedItems(const QList<Guid>& itemIds)
{
    // A null id is refused first: a visible view without an item must not be closed because a null
    // id happens to be in the list.
    closeDeletedViews(*this, { leftTimerView(), centerTimerView() }, m_room.content().businessCardView,
        [&itemIds](const Guid& id) { return id.isNotNull() && itemIds.contains(id); });
}

void RoomStage::closeViewsOfAllItems()
{
    // Accepts any id, null included, so each timer, survey and card that is visible is closed.
    closeDeletedViews(*this, { leftTimerView(), centerTimerView() }, m_room.content().businessCardView,
        [](const Guid&) { return true; });
}

// ---- Launch for all and addresses ----

void RoomStage::onLaunchForAll(const Guid& itemId, const QString& sender)
{
    // The sender's client checks the permission before it sends; a client that does not is answered here.
    // The message names its sender only by display name: a name another participant without the
    // permission also bears launches nothing.
    if (!m_room.everyoneNamedHolds(sender, RoomPermission::LaunchForAll)) {
        VLOG << "Launch for all from " << sender << " not followed: the sender may not launch for all";
        return;
    }
    // The file page opens only video files (launchForMe checks), so a presenter cannot run any room file.
    if (m_filePage && shows(m_filePage, itemId, m_filePage->itemId())) {
        VLOG << "On file launched for all from " << sender;
        m_filePage->launchForMe();
        return;
    }
    // Reached when the file page is not showing the item. Both are offered the launch, with the
    // sender's name passed along.
    launchHostedVideoForAll(itemId, sender);
    launchLinkForAll(itemId, sender);
}

QUrl RoomStage::addressOf(const QString& text)
{
    QString address = text;
    if (!address.startsWith(QLatin1String("http"), Qt::CaseInsensitive)) {
        if (!address.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
            && (address.size() < 3 || !address.at(0).isDigit()))
            address.prepend(QLatin1String("www."));
        address.prepend(QLatin1String("http://"));
    }
    return QUrl(address, QUrl::TolerantMode);
}

void RoomStage::openUrl(const QString& text)
{
    // The text comes from the room: only web addresses go to the desktop, and a text that names another
    // scheme is not made one by the completion.
    const QUrl url = addressOf(text);
    // Both tests are needed. The first reads the raw text and the second the completed address:
    // for "ftp:file" the completion has already put the http scheme in front, so the result alone
    // no longer tells what was asked for.
    if (hasForeignScheme(text) || !isWebAddress(url)) {
        VLOG << "Room address not opened (not a web address): " << text;
        tellLinkRefused(text);
        return;
    }
    openServerLink(url);
}

bool RoomStage::hasForeignScheme(const QString& text)
{
    // "host:8080/…" names a port, not a scheme.
    static const QRegularExpression scheme(QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9+.-]*):(?!\\d+(?:[/?#]|$))"));
    // With "host:8080/a" the digits run up to a slash, so nothing matches and the text counts as
    // having no scheme. With "mailto:me" the part after the colon is not a port, so "mailto" is
    // captured.
    const QRegularExpressionMatch match = scheme.match(text);
    if (!match.hasMatch())
        return false;
    // Lower case lets "HTTPS:" pass like "https:"; any other captured name counts as foreign.
    const QString name = match.captured(1).toLower();
    return name != QLatin1String("http") && name != QLatin1String("https");
}

void RoomStage::tellLinkRefused(const QString& text)
{
    // A room may send any text: a long one is cut for the notice.
    constexpr int kShownChars = 300;
    // A text of 300 characters is shown whole; one of 301 is cut to 300 and gets an ellipsis.
    const QString shown = text.size() > kShownChars ? text.left(kShownChars) + QChar(0x2026) : text;
    const QString message = tr("This link was not opened: it is not a web address.\n%1").arg(shown);
    // A notice that is still there gets the new text and is raised, so a run of refused links does
    // not stack up dialogs.
    if (m_refusedLinkNotice) {
        m_refusedLinkNotice->setText(message);
        m_refusedLinkNotice->raise();
        return;
    }
    m_refusedLinkNotice = new VDialog(nullptr, nullptr, gFullProductName, message, &m_room, true);
}

// ---- Views closing ----

void RoomStage::onCannotDisplayContentClosed()
{
    // Closing the page hides it and tidies the centre, but unlike clearStageItem() it does not
    // touch the room's current item or the board.
    if (m_filePage)
        m_filePage->hide();
    m_window.cleanCenterStage();
}
