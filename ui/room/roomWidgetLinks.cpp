// The room window's web-link view on the centre stage and business-card view in the left pane: the
// window hands them the items that go on the stage, routes the room's launch-for-all and card messages to
// them, and makes room for them when they show or close.
#include "base/globals.h"
#include "base/log.h"
#include "store/dbItem.h"
#include "store/profileItem.h"
#include "store/urlItem.h"
#include "ui/content/contentTree.h"
#include "ui/content/profileView.h"
#include "ui/content/urlProperties.h"
#include "ui/content/urlView.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/roomContent.h"
#include "ui/room/roomWidget.h"

#include <QRegularExpression>
#include <QStandardItem>

// Builds one link view and one card view and hands each content item to the one its type belongs
// to. The load and open methods return true once they recognise the type, even when the view does
// not exist, and false tells the caller that the item is neither a link nor a card. Links take the
// centre stage and cards the left pane, and opening an item also records its id in content().
// Later room messages reach a view by comparing ids with the item it holds.
void RoomWidget::buildLinkViews()
{
    auto* link = new UrlView(this, this);
    auto* card = new ProfileView(this, this);
    m_urlView = link;
    m_profileView = card;
    connect(link, &UrlView::urlViewClosed, this, &RoomWidget::onUrlViewClosed);
    connect(link, &UrlView::pageLeft, this, &RoomWidget::onPageLeft);
    connect(link, &UrlView::pageRight, this, &RoomWidget::onPageRight);
    // The web tour is the sharing side's: the view offers it only when this window can start one.
    if (metaObject()->indexOfSlot("startWebTour(Guid,QString)") >= 0)
        connect(link, SIGNAL(onStartWebTour(Guid, QString)), this, SLOT(startWebTour(Guid, QString)));
    connect(card, &ProfileView::profileViewChanged, this, &RoomWidget::onLeftProfileClosed);
    // The content tree must already exist here, as it is given both views without a check.
    m_contentTreeView->setLinkViews(link, card);
}

// Returns null before buildLinkViews has run or once the stored pointer is empty, so each caller
// tests the result.
UrlView* RoomWidget::urlView() const
{
    return qobject_cast<UrlView*>(m_urlView.data());
}

ProfileView* RoomWidget::profileView() const
{
    return qobject_cast<ProfileView*>(m_profileView.data());
}

void RoomWidget::showLinkPage(const Guid& itemId)
{
    UrlView* link = urlView();
    const QStandardItem* row = findContentItem(itemId);
    if (!link || !row)
        return;
    // Pages are the item's siblings, counted from 1: the third of five children has row 2 and
    // shows as page 3 of 5. A top-level row has no parent item, so its count comes from the model.
    const QStandardItem* parent = row->parent();
    const int count = parent ? parent->rowCount() : (row->model() ? row->model()->rowCount() : 0);
    link->setPageNumbers(row->row() + 1, count);
}

// Shows the item from its record alone, without a data block. Unlike openLinkItem it applies the
// scale factor, and it does not itself record the item in content().
bool RoomWidget::loadLinkItem(const DBItem& item)
{
    if (UrlItem::isUrlType(item.type)) {
        UrlView* link = urlView();
        if (!link)
            return true;
        VLOG << "Loading url item(id=" << item.itemID.toQString() << ", name=" << item.name
             << ").  Room(id=" << roomId() << ", name=" << roomName() << ")";
        link->applyScaleFactor(m_scaleFactor);
        link->updateItem(item);
        hideStageViews();
        clearCentreViewsExcept(link);
        link->show();
        showLinkPage(item.itemID);
        cleanCenterStage();
        return true;
    }
    if (ProfileItem::isCardType(item.type)) {
        ProfileView* card = profileView();
        if (!card)
            return true;
        card->applyScaleFactor(m_scaleFactor);
        card->updateItem(item);
        card->show();
        cleanLeftPane(true);
        return true;
    }
    return false;
}

// The data may be null: an empty block then takes its place, because openItem is given a
// reference.
bool RoomWidget::openLinkItem(const DBItem& item, const DBData* data)
{
    const DBData none;
    const DBData& block = data ? *data : none;
    if (UrlItem::isUrlType(item.type)) {
        UrlView* link = urlView();
        if (!link)
            return true;
        link->openItem(item, block);
        clearCentreViewsExcept(link);
        link->show();
        showLinkPage(item.itemID);
        content().urlView = item.itemID;
        // A web tour this user put on the stage starts once its address is here.
        if (link->item().isWebTour() && m_webTourItemId.isNotNull() && m_webTourItemId == item.itemID) {
            m_webTourItemId = Guid();
            if (!link->item().urlString.isEmpty())
                emit link->onStartWebTour(item.itemID, link->item().urlString);
        }
        finishStageItem();
        return true;
    }
    if (ProfileItem::isCardType(item.type)) {
        ProfileView* card = profileView();
        if (!card)
            return true;
        card->openItem(item, block);
        card->show();
        content().businessCardView = item.itemID;
        cleanLeftPane(true);
        finishStageItem();
        return true;
    }
    return false;
}

// Launches only if the link view is visible and holds this very item; otherwise it returns false
// and does nothing. The sender is used for the log line alone.
bool RoomWidget::launchLinkForAll(const Guid& itemId, const QString& sender)
{
    UrlView* link = urlView();
    if (!link || !link->isVisible() || link->itemId() != itemId)
        return false;
    VLOG << "On url launched for all from " << sender;
    link->doLaunchForMe();
    return true;
}

void RoomWidget::retitleLinkViews(const DBItem& item)
{
    // The three checks are independent, since one item can be in the view and in the properties
    // dialog together. A hidden view is retitled too, but the dialog only while visible.
    if (UrlView* link = urlView(); link && link->itemId() == item.itemID)
        link->setTitle(item.name);
    if (m_contentTreeView)
        if (UrlProperties* dialog = m_contentTreeView->urlDialog();
            dialog && dialog->isVisible() && dialog->item().itemID == item.itemID)
            dialog->setItemName(item.name);
    if (ProfileView* card = profileView(); card && card->itemId() == item.itemID)
        card->setTitle(item.name);
}

void RoomWidget::onModifyProfileItem(const Guid& itemId, const QString& text, uint32_t length, const uint8_t* bytes)
{
    ProfileView* card = profileView();
    if (!card)
        return;
    // A null pointer or a zero length gives an empty array. Otherwise QByteArray copies the bytes,
    // so the caller's buffer need not outlive this call.
    card->loadProfile(
        itemId, text, bytes && length ? QByteArray(reinterpret_cast<const char*>(bytes), int(length)) : QByteArray());
}

void RoomWidget::onCloseProfileItem(const Guid& itemId)
{
    ProfileView* card = profileView();
    if (!card)
        return;
    card->onItemDeleted(itemId);
    content().businessCardView = Guid();
}

void RoomWidget::linkDataModified(DBData* data)
{
    UrlView* link = urlView();
    // The match is on the data id, not the item id. The null test keeps a link without data from
    // matching a block whose id is null as well.
    if (data && link && link->isVisible() && link->item().dataID.isNotNull() && link->item().dataID == data->dataID)
        link->onDataChanged(*data);
}

void RoomWidget::onLeftProfileClosed()
{
    content().businessCardView = Guid();
    cleanLeftPane(true);
}

void RoomWidget::tellLinkRefused(const QString& text)
{
    // A room may send any text: a long one is cut for the notice.
    constexpr int kShownChars = 300;
    // Exactly 300 characters are shown whole; 301 or more become the first 300 and an ellipsis.
    const QString shown = text.size() > kShownChars ? text.left(kShownChars) + QChar(0x2026) : text;
    const QString message = tr("This link was not opened: it is not a web address.\n%1").arg(shown);
    // While a notice is still there, a further refusal replaces its text and raises it, so
    // repeated refusals do not pile up dialogs.
    if (m_refusedLinkNotice) {
        m_refusedLinkNotice->setText(message);
        m_refusedLinkNotice->raise();
        return;
    }
    m_refusedLinkNotice = new VDialog(nullptr, nullptr, gFullProductName, message, this, true);
}

bool RoomWidget::hasForeignScheme(const QString& text)
{
    // "host:8080/…" names a port, not a scheme.
    static const QRegularExpression scheme(QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9+.-]*):(?!\\d+(?:[/?#]|$))"));
    const QRegularExpressionMatch match = scheme.match(text);
    if (!match.hasMatch())
        return false;
    const QString name = match.captured(1).toLower();
    return name != QLatin1String("http") && name != QLatin1String("https");
}
