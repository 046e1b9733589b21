/*
 * Shows one web link, keeps it in step with the room and decides when it opens by itself.
 * updateItem puts up the name while the data is loading, openItem fills in the rest, and later
 * blocks come through onDataChanged or applyOwnEdit, which share applyData. m_launched stops a
 * second automatic launch, m_hasData tells a repeated announcement from a new opening, and
 * m_ownEdits filters out the room's echoes of local edits. Each refresh through showItem also
 * reapplies the permissions.
 */
#include "ui/content/urlView.h"

#include "base/log.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "store/userRecord.h"
#include "ui/content/dataBytes.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/windowStyles.h"
#include "ui/models/roomModel.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The sizes at factor 1; applyScaleFactor multiplies this value anew on every call, so it must
// stay unscaled.
constexpr int kButtonSide = 30;
constexpr int kMinimumHeight = 130;
constexpr QSize kCopyIconSize { 19, 25 };
const char* const kUrlIcon = ":sharedWidgets/url.png";

// The button shows only an icon, so the name serves both as tool tip and as the text for screen
// readers.
QToolButton* headerButton(QWidget* parent, const QString& name, const char* icon)
{
    auto* button = new QToolButton(parent);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setAutoRaise(true);
    button->setFixedSize(kButtonSide, kButtonSide);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setStyleSheet(g_toolButtonStyle + g_toolTipStyle);
    return button;
}

QPushButton* launchButton(QWidget* parent, const QString& text, const QString& tip)
{
    auto* button = new QPushButton(text, parent);
    button->setToolTip(tip);
    button->setStyleSheet(g_accentButtonStyle);
    button->setFont(sharedFont11pt());
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// Rounds to the nearest pixel, halves upwards for these positive sizes: 30 at 1.25 is 37.5 and
// becomes 38, where a plain cast would give 37.
int scaled(int side, double factor)
{
    return int(std::lround(side * factor));
}

} // namespace

UrlView::UrlView(RoomModel* room, QWidget* parent)
    : RoomContentView(parent)
    , m_room(room)
{
    setMinimumHeight(kMinimumHeight);
    // Without this the white Window colour set below would not be painted behind the child
    // widgets.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);

    auto* header = new QWidget(this);
    header->setStyleSheet(QStringLiteral("color: white; background-color: #0D5265"));
    auto* strip = new QHBoxLayout(header);
    strip->setContentsMargins(0, 0, 5, 0);
    strip->setSpacing(10);
    strip->addStretch();
    m_previousButton = headerButton(header, tr("Previous page"), ":sharedWidgets/leftArrowWhite.png");
    connect(m_previousButton, &QToolButton::clicked, this, &UrlView::onPrevSlide);
    strip->addWidget(m_previousButton);
    m_pageLabel = new QLabel(header);
    m_pageLabel->setFont(sharedFont10pt());
    m_pageLabel->setStyleSheet(QStringLiteral("QLabel{ color:white; }"));
    m_pageLabel->setProperty("textType", QStringLiteral("heading2"));
    strip->addWidget(m_pageLabel);
    m_nextButton = headerButton(header, tr("Next page"), ":sharedWidgets/rightArrowWhite.png");
    connect(m_nextButton, &QToolButton::clicked, this, &UrlView::onNextSlide);
    strip->addWidget(m_nextButton);
    strip->addSpacing(10);
    m_closeButton = headerButton(header, tr("Close"), ":sharedWidgets/closebtnlite.png");
    connect(m_closeButton, &QToolButton::clicked, this, &UrlView::onClose);
    strip->addWidget(m_closeButton);

    auto* titleRow = new QHBoxLayout;
    m_iconLabel = new QLabel(this);
    m_iconLabel->setPixmap(QPixmap(QString::fromLatin1(kUrlIcon)));
    titleRow->addWidget(m_iconLabel, 0, Qt::AlignTop);
    titleRow->addSpacing(20);
    // The name is another participant's text.
    m_titleLabel = plainLabel(QString(), this);
    m_titleLabel->setFont(sharedFont11pt());
    m_titleLabel->setStyleSheet(QStringLiteral("color:black "));
    // The address under the name, so that what a launch opens is seen (and can be selected) first; it
    // is another participant's text too.
    auto* nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(4);
    nameColumn->addWidget(m_titleLabel);
    m_addressLabel = plainLabel(QString(), this);
    m_addressLabel->setFont(sharedFont10pt());
    m_addressLabel->setStyleSheet(QStringLiteral("color:#404040 "));
    m_addressLabel->setAccessibleName(tr("Web address"));
    m_addressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_addressLabel->setWordWrap(true);
    nameColumn->addWidget(m_addressLabel);
    titleRow->addLayout(nameColumn, 1);

    auto* propertiesRow = new QHBoxLayout;
    m_propertiesButton = new QToolButton(this);
    m_propertiesButton->setText(tr("Properties"));
    m_propertiesButton->setToolTip(tr("Show properties"));
    QFont underlined = sharedFont10pt();
    underlined.setUnderline(true);
    m_propertiesButton->setFont(underlined);
    m_propertiesButton->setAutoRaise(true);
    m_propertiesButton->setMinimumHeight(24);
    m_propertiesButton->setStyleSheet(QStringLiteral("QToolButton{") + QStringLiteral("color: #00a982;")
        + QStringLiteral(" background-color:none;} ") + themeStyleSheet(25));
    connect(m_propertiesButton, &QToolButton::clicked, this, &UrlView::onPropertiesButton);
    propertiesRow->addWidget(m_propertiesButton);
    propertiesRow->addStretch();

    auto* launchRow = new QHBoxLayout;
    launchRow->setSpacing(20);
    m_launchForMeButton = launchButton(this, tr("Launch for me"), tr("Launch url for me"));
    m_launchForAllButton = launchButton(this, tr("Launch for all"), tr("Launch url for everyone in the room"));
    m_launchForAllButton->hide();
    m_webTourButton = launchButton(this, tr("Web tour"), tr("Open the url and start sharing"));
    connect(m_launchForMeButton, &QPushButton::clicked, this, &UrlView::onLaunchForMe);
    connect(m_launchForAllButton, &QPushButton::clicked, this, &UrlView::onLaunchForAll);
    connect(m_webTourButton, &QPushButton::clicked, this, &UrlView::onWebTour);
    launchRow->addWidget(m_launchForMeButton);
    launchRow->addWidget(m_launchForAllButton);
    launchRow->addWidget(m_webTourButton);
    launchRow->addStretch();

    // The label and the copy button share this container, so applyPermissions can show or hide
    // them as one.
    m_otherOptions = new QWidget(this);
    auto* options = new QVBoxLayout(m_otherOptions);
    options->setContentsMargins(0, 0, 0, 0);
    auto* optionsLabel = new QLabel(tr("Other options:"), m_otherOptions);
    optionsLabel->setFont(sharedFont11pt());
    options->addWidget(optionsLabel);
    m_copyButton = new QToolButton(m_otherOptions);
    m_copyButton->setIcon(QIcon(QStringLiteral(":sharedWidgets/copyLink.png")));
    m_copyButton->setAccessibleName(tr("Copy url to clipboard"));
    m_copyButton->setToolTip(tr("Copy url to clipboard"));
    m_copyButton->setIconSize(kCopyIconSize);
    m_copyButton->setAutoRaise(true);
    connect(m_copyButton, &QToolButton::clicked, this, &UrlView::onCopyUrl);
    options->addWidget(m_copyButton);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(30, 0, 0, 0);
    body->setSpacing(20);
    body->addLayout(titleRow);
    body->addLayout(propertiesRow);
    body->addLayout(launchRow);
    body->addWidget(m_otherOptions);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(header);
    column->addSpacing(20);
    column->addLayout(body);
    column->addStretch();
    // Starting hidden matters to openItem and updateItem: a hidden view counts the next item as a
    // new opening, whatever its id.
    hide();
}

UrlView::~UrlView() = default;

// Without a room every permission is denied. Callers that got true may therefore use m_room
// without a check of their own.
bool UrlView::allowed(RoomPermission permission) const
{
    return m_room && m_room->hasPermission(permission);
}

bool UrlView::webTourConnected() const
{
    // The signature is matched as text at run time, so a change to the signal's name or parameters
    // must be repeated here; the compiler will not notice a mismatch.
    return receivers(SIGNAL(onStartWebTour(Guid, QString))) > 0;
}

void UrlView::openItem(const DBItem& item, const DBData& data)
{
    // The room announces the item on view again after each change of it: that is no new opening.
    const bool again = m_hasData && !isHidden() && item.itemID == m_item.itemID;
    // While edits made here are on their way the view already shows the newest of them.
    if (again && !m_ownEdits.isEmpty())
        return;
    // What is left here belongs to an earlier opening. Kept, it would make onDataChanged swallow
    // or misjudge blocks of this one.
    m_ownEdits.clear();
    // Read before load overwrites it, so that a changed setting can be told from an unchanged one.
    const bool wasSet = m_item.doNotAutoLaunch;
    m_item.load(item, data);
    m_hasData = true;
    showItem();
    // A repeated announcement with the same setting keeps m_launched, so the link does not open
    // twice. If the setting went from not launching to launching, the flag is cleared and the next
    // test opens the link. A web tour is never opened from here.
    if (!again || m_item.doNotAutoLaunch != wasSet)
        m_launched = false;
    if (!m_launched && !m_item.doNotAutoLaunch && !m_item.isWebTour())
        onLaunchForMe();
}

void UrlView::updateItem(const DBItem& item)
{
    // Compared before m_item is refilled from the new item. For the item already on view only the
    // name is refreshed; address, launch state and waiting edits stay.
    const bool again = m_hasData && !isHidden() && item.itemID == m_item.itemID;
    m_item.fromDBItem(item);
    m_titleLabel->setText(m_item.name);
    if (again)
        return;
    // The address comes with the data.
    m_addressLabel->clear();
    m_ownEdits.clear();
    // Makes the openItem that follows count as a new opening, even for the same id, so a launching
    // link opens then.
    m_hasData = false;
    // applyPermissions, reached through showItem once the data is in, brings the button back for
    // those who may navigate.
    m_closeButton->hide();
    m_launched = false;
}

void UrlView::onDataChanged(const DBData& data)
{
    // Say edits A and B were made here, so the list is A, B. When A comes back it matches the
    // front and is dropped, and the view stays on B; then B is dropped likewise. If another block
    // X comes first, the list is emptied and X is shown, and A and B are applied as ordinary
    // changes when they arrive.
    if (!m_ownEdits.isEmpty()) {
        if (m_ownEdits.first() == bytesOf(data)) {
            m_ownEdits.removeFirst();
            return;
        }
        // The room took another change before the ones made here: its order holds from now on.
        m_ownEdits.clear();
    }
    applyData(data);
}

void UrlView::applyOwnEdit(const DBData& data)
{
    applyData(data);
    // Each edit adds its own entry, even when its bytes equal an earlier one, because each
    // returned block removes just one.
    m_ownEdits.append(bytesOf(data));
}

void UrlView::applyData(const DBData& data)
{
    const bool wasSet = m_item.doNotAutoLaunch;
    m_item.loadData(data);
    // Only a change of the setting allows another launch. A new address on a link already launched
    // is shown but not opened.
    if (m_item.doNotAutoLaunch != wasSet)
        m_launched = false;
    showItem();
    if (!m_item.isWebTour() && !m_launched && !m_item.doNotAutoLaunch)
        onLaunchForMe();
}

void UrlView::setTitle(const QString& name)
{
    // The stored name is changed too; otherwise the next showItem would put the old one back.
    m_item.name = name;
    m_titleLabel->setText(name);
}

void UrlView::setPageNumbers(int position, int count)
{
    // Both numbers are shown as passed: 3 and 12 give "3 of 12".
    m_pageLabel->setText(tr("%1 of %2").arg(position).arg(count));
}

// Sets visibility only; onLaunchForAll and onWebTour check their permission again when they run.
void UrlView::applyPermissions()
{
    const bool navigate = allowed(RoomPermission::NavigateContent);
    m_closeButton->setVisible(navigate);
    m_previousButton->setVisible(navigate);
    m_nextButton->setVisible(navigate);
    m_propertiesButton->setVisible(allowed(RoomPermission::LinkProperties));
    const bool panel = allowed(RoomPermission::ContentPanel);
    m_launchForMeButton->setVisible(panel);
    m_otherOptions->setVisible(panel);
    m_launchForAllButton->setVisible(allowed(RoomPermission::LaunchForAll));
    // Judged at the time of this call: a receiver connected later makes the button appear only at
    // the next refresh.
    m_webTourButton->setVisible(allowed(RoomPermission::Share) && webTourConnected());
    m_pageLabel->show();
}

void UrlView::applyScaleFactor(double factor)
{
    // The picture is read afresh, not taken from the label, so the factor always refers to the
    // original size. Going to 2 and back to 1 loses no sharpness, and the copy icon goes from 19
    // by 25 to 38 by 50 and back.
    const QPixmap icon(QString::fromLatin1(kUrlIcon));
    m_iconLabel->setPixmap(icon.scaled(
        scaled(icon.width(), factor), scaled(icon.height(), factor), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    for (QToolButton* button : { m_previousButton, m_nextButton, m_closeButton })
        button->setFixedSize(scaled(kButtonSide, factor), scaled(kButtonSide, factor));
    m_copyButton->setIconSize(QSize(scaled(kCopyIconSize.width(), factor), scaled(kCopyIconSize.height(), factor)));
}

void UrlView::showItem()
{
    m_titleLabel->setText(m_item.name);
    m_titleLabel->setToolTip(toolTipText(m_item.urlString));
    m_addressLabel->setText(m_item.urlString);
    applyPermissions();
}

void UrlView::onLaunchForMe()
{
    // The room window opens web addresses only; anything else it refuses and logs.
    if (m_room)
        m_room->openUrl(m_item.urlString);
    // Set for launches by button as well, and whether or not the address was opened, so a refused
    // address is not tried again at every refresh.
    m_launched = true;
}

void UrlView::doLaunchForMe()
{
    // Takes the same path as the button, so it marks the link as launched, and it opens the link
    // even when doNotAutoLaunch is set.
    onLaunchForMe();
}

void UrlView::onLaunchForAll()
{
    if (!allowed(RoomPermission::LaunchForAll)) {
        VLOG << "Unable to Launch for all, no permission";
        return;
    }
    VLOG << "Sending launch for all for " << m_item.urlString;
    // The local user may not be found; the launch is then sent with an empty name.
    const UserRecord* me = m_room->findUser(m_room->localUserId());
    m_room->sendLaunchForAll(m_item.itemID, me ? me->m_displayName : QString());
}

void UrlView::onWebTour()
{
    if (!allowed(RoomPermission::Share)) {
        VLOG << "Unable to start web tour, no permission";
        return;
    }
    VLOG << "Starting web tour for " << m_item.urlString;
    // Nothing is opened here; the receiver of the signal gets the id and address and does the
    // rest.
    emit onStartWebTour(m_item.itemID, m_item.urlString);
}

void UrlView::onPropertiesButton()
{
    if (m_room)
        m_room->showUrlProperties(m_item.itemID);
}

void UrlView::onCopyUrl()
{
    QApplication::clipboard()->setText(m_item.urlString);
}

void UrlView::onClose()
{
    // Cleared, and the view hidden, before the room is told: if the same item is announced again,
    // even during that call, it counts as a new opening.
    m_hasData = false;
    hide();
    if (m_room)
        m_room->setCurrentContent(Guid(), 0, true);
    emit urlViewClosed();
}

void UrlView::onPrevSlide()
{
    // Only passes the wish on; the item shown here changes when a new one is handed in.
    emit pageLeft();
}

void UrlView::onNextSlide()
{
    emit pageRight();
}
