// The stage's web-link view on the centre stage and business-card view in the left pane: the stage hands
// them the items that go on the stage, routes the room's launch-for-all and card messages to them, and
// makes room for them when they show or close.
#include "base/log.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/profileItem.h"
#include "store/urlItem.h"
#include "ui/content/contentTree.h"
#include "ui/content/profileView.h"
#include "ui/content/stageItemViews.h"
#include "ui/content/urlProperties.h"
#include "ui/content/urlView.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomStage.h"

#include <QStandardItem>

// Both views go through the same stages: a loading callback shows the item before its data is
// here, an opening callback fills it in and records its id in m_room.content(), and the closing
// handlers set that id back to a null Guid. The link competes for the centre stage and therefore
// clears the other centre views, while the card leaves those alone and has the window clean the
// left pane. buildLinkViews must run before the rest, because it stores the views and connects
// their signals; a handler that finds its view missing leaves it at that.
void RoomStage::buildLinkViews()
{
    auto* link = new UrlView(&m_room, &m_room);
    auto* card = new ProfileView(&m_room, &m_room);
    setView(StageView::WebLink, link);
    setView(StageView::BusinessCard, card);
    connect(link, &UrlView::urlViewClosed, this, &RoomStage::onUrlViewClosed);
    connectPaging(link);
    // The web tour is the sharing side's: the view offers it only when the room window can start one.
    if (m_room.metaObject()->indexOfSlot("startWebTour(Guid,QString)") >= 0)
        connect(link, SIGNAL(onStartWebTour(Guid, QString)), &m_room, SLOT(startWebTour(Guid, QString)));
    connect(card, &ProfileView::profileViewChanged, this, &RoomStage::onLeftProfileClosed);
    if (ContentTree* tree = m_room.contentTree())
        tree->setLinkViews(link, card);
    registerView({ ItemTypeWebLink, ItemTypeWebTour, ItemTypeWebLinkFromFile, ItemTypeWebTourFromFile },
        { [this](const DBItem& item) { loadLinkItem(item); },
            [this](const DBItem& item, DBData* data) { openLinkItem(item, data); }, [this] { clearStageItem(); } });
    registerView({ ItemTypeBusinessCard, ItemTypeImportedBusinessCard },
        { [this](const DBItem& item) { loadCardItem(item); },
            [this](const DBItem& item, DBData* data) { openCardItem(item, data); },
            // Closed by its own view's commands.
            [] {} });
}

// The page number is the item's place among its siblings in the content tree, so the item has to
// be in the tree already; otherwise the numbers on the view stay as they were.
void RoomStage::showLinkPage(const Guid& itemId)
{
    UrlView* link = urlView();
    const QStandardItem* row = m_room.findContentItem(itemId);
    if (!link || !row)
        return;
    const QStandardItem* parent = row->parent();
    // A top-level QStandardItem has no parent item, so its siblings are counted on the model
    // instead. row() starts at 0: the third of five siblings has row 2 and is shown as page 3 of
    // 5.
    const int count = parent ? parent->rowCount() : (row->model() ? row->model()->rowCount() : 0);
    link->setPageNumbers(row->row() + 1, count);
}

void RoomStage::loadLinkItem(const DBItem& item)
{
    UrlView* link = urlView();
    if (!link)
        return;
    VLOG << "Loading url item(id=" << item.itemID.toQString() << ", name=" << item.name
         << ").  Room(id=" << m_room.roomId() << ", name=" << m_room.roomName() << ")";
    link->applyScaleFactor(m_window.scaleFactor());
    link->updateItem(item);
    hideStageViews();
    // The link is passed as the exception so that this call leaves it alone while the other centre
    // views go.
    clearCentreViewsExcept(link);
    link->show();
    showLinkPage(item.itemID);
    m_window.cleanCenterStage();
}

// No centre view is hidden here, unlike for a link, because the card sits in the left pane and can
// show beside whatever is on the stage.
void RoomStage::loadCardItem(const DBItem& item)
{
    ProfileView* card = profileView();
    if (!card)
        return;
    card->applyScaleFactor(m_window.scaleFactor());
    card->updateItem(item);
    card->show();
    m_window.cleanLeftPane(true);
}

void RoomStage::openLinkItem(const DBItem& item, const DBData* data)
{
    UrlView* link = urlView();
    if (!link)
        return;
    // openItem is given a DBData object, not a pointer, so an item that arrives without data is
    // opened with this empty one.
    const DBData none;
    link->openItem(item, data ? *data : none);
    clearCentreViewsExcept(link);
    link->show();
    showLinkPage(item.itemID);
    // The id is recorded here and not in loadLinkItem, so an item that is still loading does not
    // count as the open link yet.
    m_room.content().urlView = item.itemID;
    // A web tour this user put on the stage starts once its address is here.
    if (link->item().isWebTour() && m_window.takeWebTour(item.itemID)) {
        // isWebTour is tested first, so a plain link never gets as far as takeWebTour. The signal
        // reaches the room only if buildLinkViews found a startWebTour slot to connect; with an
        // empty address nothing is emitted.
        if (!link->item().urlString.isEmpty())
            emit link->onStartWebTour(item.itemID, link->item().urlString);
    }
    m_window.finishStageItem();
}

void RoomStage::openCardItem(const DBItem& item, const DBData* data)
{
    ProfileView* card = profileView();
    if (!card)
        return;
    const DBData none;
    card->openItem(item, data ? *data : none);
    card->show();
    m_room.content().businessCardView = item.itemID;
    m_window.cleanLeftPane(true);
    m_window.finishStageItem();
}

// True means the launch was handed to the link view. False means that this view is missing, hidden
// or on another item, and nothing was done.
bool RoomStage::launchLinkForAll(const Guid& itemId, const QString& sender)
{
    UrlView* link = urlView();
    if (!link || !link->isVisible() || link->itemId() != itemId)
        return false;
    VLOG << "On url launched for all from " << sender;
    link->doLaunchForMe();
    return true;
}

void RoomStage::retitleLinkViews(const DBItem& item)
{
    // Only the id is compared here, so a hidden link view that still holds the item is retitled
    // too. The properties dialog further down must also be visible.
    if (UrlView* link = urlView(); link && link->itemId() == item.itemID)
        link->setTitle(item.name);
    if (ContentTree* tree = m_room.contentTree())
        if (UrlProperties* dialog = tree->urlDialog();
            dialog && dialog->isVisible() && dialog->item().itemID == item.itemID)
            dialog->setItemName(item.name);
    if (ProfileView* card = profileView(); card && card->itemId() == item.itemID)
        card->setTitle(item.name);
}

// Matching goes by data id because DBData is matched to a view by its dataID, not by an item id.
// The null test keeps a link that has no data yet from matching data whose id is null as well.
void RoomStage::linkDataModified(DBData* data)
{
    UrlView* link = urlView();
    if (data && link && link->isVisible() && link->item().dataID.isNotNull() && link->item().dataID == data->dataID)
        link->onDataChanged(*data);
}

void RoomStage::onUrlViewClosed()
{
    m_room.content().urlView = Guid();
    if (RoomContentView* link = view(StageView::WebLink))
        link->hide();
    m_window.cleanCenterStage();
}

// ---- Business cards ----

void RoomStage::onOpenProfileItem(const Guid& itemId, const QString& text, uint32_t length, const uint8_t* bytes)
{
    RoomContentView* shown = view(StageView::BusinessCard);
    // The same object is used through two types: shown for its visibility, card for the profile
    // calls. dynamic_cast of a null pointer gives null, so the one check below covers a missing
    // view and a view of another kind.
    auto* card = dynamic_cast<ProfileItemView*>(shown);
    if (!card)
        return;
    // A null pointer or a zero length becomes an empty array. Otherwise QByteArray makes its own
    // copy, so the message's buffer need not outlive this call.
    card->loadProfile(
        itemId, text, bytes && length ? QByteArray(reinterpret_cast<const char*>(bytes), int(length)) : QByteArray());
    m_room.content().businessCardView = itemId;
    shown->show();
    m_window.cleanLeftPane(true);
}

// Unlike opening, a change neither shows the card here nor records its id; it only hands the new
// content to the view.
void RoomStage::onModifyProfileItem(const Guid& itemId, const QString& text, uint32_t length, const uint8_t* bytes)
{
    ProfileView* card = profileView();
    if (!card)
        return;
    card->loadProfile(
        itemId, text, bytes && length ? QByteArray(reinterpret_cast<const char*>(bytes), int(length)) : QByteArray());
}

void RoomStage::onCloseProfileItem(const Guid& itemId)
{
    ProfileView* card = profileView();
    if (!card)
        return;
    card->onItemDeleted(itemId);
    m_room.content().businessCardView = Guid();
}

void RoomStage::onProfileItemDeleted(const Guid& itemId)
{
    RoomContentView* shown = view(StageView::BusinessCard);
    auto* card = dynamic_cast<ProfileItemView*>(shown);
    // A deletion counts only for the card on show. For a hidden card or another item the recorded
    // id stays untouched.
    if (!card || !shown->isVisible() || shown->itemId() != itemId)
        return;
    card->closeProfile();
    m_room.content().businessCardView = Guid();
}

// Runs on each profileViewChanged and clears the record without looking at the view's state.
void RoomStage::onLeftProfileClosed()
{
    m_room.content().businessCardView = Guid();
    m_window.cleanLeftPane(true);
}
