/*
 * Shows one hosted video as a content page: its texts, a launch button and rows for copying or
 * mailing the links of other variants. openItem resets the page through clear and passes the data
 * block to loadData, which fills m_details, and the buttons act on that. A link held in the block
 * is used at once; otherwise the address is asked for through the room, and startWaiting locks the
 * controls until onRecordingUrl or onWaitingTimer ends the wait. m_pendingRequest records what the
 * awaited address is for. What is visible depends on the data, the room's permissions and the
 * processing state together.
 */
#include "ui/content/hostedVideoContentWidget.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/roomModel.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace {

// These are the sizes at a scale factor of 1. applyScaleFactor starts from them each time and not
// from the current sizes, so repeated changes do not build up.
constexpr int kButtonSide = 30;
constexpr int kHeaderHeight = 36;
const QSize kHeaderIcon(20, 20);
const QSize kOptionIcon(19, 25);
const char* const kPreviousIcon = ":sharedWidgets/leftArrowWhite.png";
const char* const kNextIcon = ":sharedWidgets/rightArrowWhite.png";
const char* const kCloseIcon = ":sharedWidgets/closebtnlite.png";
const char* const kCopyIcon = ":sharedWidgets/copyLink.png";
const char* const kMailIcon = ":sharedWidgets/email.png";

// The button shows only an icon, so the name serves both as its tooltip and as the text for screen
// readers.
QToolButton* headerButton(QWidget* parent, const QString& name, const char* icon)
{
    auto* button = new QToolButton(parent);
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setFixedSize(kButtonSide, kButtonSide);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setStyleSheet(g_toolButtonStyle + g_toolTipStyle);
    return button;
}

QToolButton* linkButton(QWidget* parent, const QString& text, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setMinimumHeight(24);
    // A copy, so the underline set on it does not reach the shared font.
    QFont font = sharedFont10pt();
    font.setUnderline(true);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QToolButton{") + QStringLiteral("color: #00a982;")
        + QStringLiteral(" background-color:none;} ") + g_toolTipStyle);
    return button;
}

QLabel* textLabel(QWidget* parent, const QFont& font)
{
    QLabel* label = plainLabel(QString(), parent);
    label->setFont(font);
    return label;
}

} // namespace

// Keeps the row number, not the link. The view looks the row up when the button is clicked, so a
// block loaded in the meantime is the one used.
HVOptionButton::HVOptionButton(HostedVideoContentWidget* view, int row, int action, QWidget* parent)
    : QToolButton(parent)
    , m_view(view)
    , m_row(row)
    , m_action(action)
{
    setAutoRaise(true);
}

void HVOptionButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first, so the button has left its pressed state before the action
    // starts.
    QToolButton::mouseReleaseEvent(event);
    // A click: the left button let go over the button (a right click or a press dragged away is none).
    if (event->button() != Qt::LeftButton || !rect().contains(event->pos()))
        return;
    if (m_action == kMail)
        m_view->emailOptionLink(m_row);
    else
        m_view->copyOptionLink(m_row);
}

// Builds the page from top to bottom: the header strip, the picture with its texts, the link row,
// the launch button, the other options and the busy bar. The wait timer is not made here but on
// the first request, which is why its users test it for null.
HostedVideoContentWidget::HostedVideoContentWidget(RoomModel* room, QWidget* dialogParent, QWidget* parent)
    : RoomContentView(parent)
    , m_room(room)
    , m_dialogParent(dialogParent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Base, Qt::white);
    setPalette(pal);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // Drag events are taken by the page so that dragEnterEvent can turn them down itself.
    setAcceptDrops(true);

    m_header = new QWidget(this);
    m_header->setStyleSheet(QStringLiteral("color: white; background-color: #0D5265"));
    m_header->setMaximumHeight(kHeaderHeight);
    auto* strip = new QHBoxLayout(m_header);
    strip->setContentsMargins(0, 0, 5, 0);
    strip->setSpacing(10);
    strip->addStretch();
    m_previousButton = headerButton(m_header, tr("Previous page"), kPreviousIcon);
    connect(m_previousButton, &QToolButton::clicked, this, &HostedVideoContentWidget::onPrevSlide);
    strip->addWidget(m_previousButton);
    m_pageLabel = new QLabel(m_header);
    m_pageLabel->setFont(sharedFont10pt());
    m_pageLabel->setStyleSheet(QStringLiteral("QLabel{ color:white; }"));
    m_pageLabel->setProperty("textType", QStringLiteral("heading2"));
    strip->addWidget(m_pageLabel);
    m_nextButton = headerButton(m_header, tr("Next page"), kNextIcon);
    connect(m_nextButton, &QToolButton::clicked, this, &HostedVideoContentWidget::onNextSlide);
    strip->addWidget(m_nextButton);
    strip->addSpacing(10);
    m_closeButton = headerButton(m_header, tr("Close"), kCloseIcon);
    connect(m_closeButton, &QToolButton::clicked, this, &HostedVideoContentWidget::onClose);
    strip->addWidget(m_closeButton);

    auto* itemRow = new QHBoxLayout;
    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setPixmap(QPixmap(QStringLiteral(":/sharedWidgets/hostedVideo.png")));
    itemRow->addWidget(m_pictureLabel, 0, Qt::AlignTop);
    itemRow->addSpacing(20);
    auto* texts = new QVBoxLayout;
    m_ownerLabel = textLabel(this, sharedFont10pt());
    m_titleLabel = textLabel(this, sharedFont11pt());
    m_descriptionLabel = textLabel(this, sharedFont10pt());
    m_descriptionLabel->setWordWrap(true);
    texts->addWidget(m_ownerLabel);
    texts->addWidget(m_titleLabel);
    texts->addWidget(m_descriptionLabel);
    texts->addStretch();
    itemRow->addLayout(texts, 1);

    auto* linkRow = new QHBoxLayout;
    linkRow->setSpacing(30);
    m_propertiesButton = linkButton(this, tr("Properties"), tr("Show properties"));
    m_tagsButton = linkButton(this, tr("Tags"), tr("Show tags"));
    connect(m_propertiesButton, &QToolButton::clicked, this, &HostedVideoContentWidget::onPropertiesButton);
    connect(m_tagsButton, &QToolButton::clicked, this, &HostedVideoContentWidget::onTagsButton);
    linkRow->addWidget(m_propertiesButton);
    linkRow->addWidget(m_tagsButton);
    linkRow->addStretch();

    auto* launchRow = new QHBoxLayout;
    m_launchButton = new QPushButton(tr("Launch video for me"), this);
    m_launchButton->setStyleSheet(themeStyleSheet(11));
    m_launchButton->setFont(sharedFont11pt());
    m_launchButton->setFocusPolicy(Qt::StrongFocus);
    connect(m_launchButton, &QPushButton::clicked, this, &HostedVideoContentWidget::launchForMe);
    launchRow->addWidget(m_launchButton);
    launchRow->addStretch();

    m_optionsPanel = new QWidget(this);
    auto* panel = new QVBoxLayout(m_optionsPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    auto* otherLabel = new QLabel(tr("Other options:"), m_optionsPanel);
    otherLabel->setFont(sharedFont11pt());
    panel->addWidget(otherLabel);
    auto* gridRow = new QHBoxLayout;
    m_optionsGrid = new QWidget(m_optionsPanel);
    auto* grid = new QGridLayout(m_optionsGrid);
    grid->setContentsMargins(0, 0, 0, 0);
    // All the rows are made once and reused for each item; loadData only changes their texts and
    // visibility. The row number given to the buttons is also the index into the options.
    for (int r = 0; r < kOptionRows; ++r) {
        m_optionLabels[r] = textLabel(m_optionsGrid, sharedFont10pt());
        m_copyButtons[r] = new HVOptionButton(this, r, HVOptionButton::kCopy, m_optionsGrid);
        m_copyButtons[r]->setIcon(QIcon(QString::fromLatin1(kCopyIcon)));
        m_copyButtons[r]->setIconSize(kOptionIcon);
        m_copyButtons[r]->setToolTip(tr("Copy video link to clipboard"));
        m_mailButtons[r] = new HVOptionButton(this, r, HVOptionButton::kMail, m_optionsGrid);
        m_mailButtons[r]->setIcon(QIcon(QString::fromLatin1(kMailIcon)));
        m_mailButtons[r]->setIconSize(kOptionIcon);
        m_mailButtons[r]->setToolTip(tr("Email video link"));
        grid->addWidget(m_optionLabels[r], r, 0);
        grid->addWidget(m_copyButtons[r], r, 1);
        grid->addWidget(m_mailButtons[r], r, 2);
    }
    gridRow->addWidget(m_optionsGrid);
    gridRow->addStretch();
    panel->addLayout(gridRow);

    m_busyBar = new QProgressBar(this);
    // An empty range makes Qt show a moving busy indicator instead of a percentage, since the
    // length of the wait is unknown.
    m_busyBar->setRange(0, 0);
    m_busyBar->setTextVisible(false);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(30, 0, 0, 0);
    column->addLayout(itemRow);
    column->addLayout(linkRow);
    column->addSpacing(20);
    column->addLayout(launchRow);
    column->addSpacing(20);
    column->addWidget(m_optionsPanel);
    column->addWidget(m_busyBar, 0, Qt::AlignHCenter);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_header);
    outer->addSpacing(20);
    outer->addLayout(column);
    outer->addStretch();

    // Comes last because it touches the labels, buttons and panels made above. It leaves the
    // launch button, the options and the busy bar hidden until an item is opened.
    clear();
}

HostedVideoContentWidget::~HostedVideoContentWidget() = default;

// Without a room nothing is permitted, so the parts that depend on a permission stay hidden.
bool HostedVideoContentWidget::may(RoomPermission permission) const
{
    return m_room && m_room->hasPermission(permission);
}

void HostedVideoContentWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // Nothing can be dropped here: after an ignored enter event Qt sends this widget no move or
    // drop events for the drag.
    event->ignore();
}

// Brings the page back to having no item, including a wait that is still running. If the user goes
// to another video while a copy is pending, the late address finds kNoRequest in onRecordingUrl
// and the clipboard is left alone.
void HostedVideoContentWidget::clear()
{
    // Stopped so that a wait begun for the old item cannot bring up its message over the new one.
    if (m_waitTimer)
        m_waitTimer->stop();
    m_itemId = Guid();
    m_dataId = Guid();
    m_name.clear();
    m_details = HostedVideoDetails();
    m_pendingRequest = kNoRequest;
    m_processing = 0;
    m_hasOtherOptions = false;
    m_titleLabel->clear();
    m_ownerLabel->clear();
    m_descriptionLabel->clear();
    for (QLabel* label : m_optionLabels)
        label->clear();
    // startWaiting may have disabled both; without this they would come back disabled for the next
    // item, as nothing would be left to end that wait.
    m_launchButton->setEnabled(true);
    m_optionsGrid->setEnabled(true);
    m_launchButton->hide();
    m_busyBar->hide();
    m_optionsPanel->hide();
}

// Shows the item's name at once. With no data block, or an empty one, the page stays at that: no
// texts, no launch button and no options.
void HostedVideoContentWidget::openItem(const DBItem& item, const DBData* data)
{
    clear();
    m_itemId = item.itemID;
    m_name = item.name;
    m_titleLabel->setText(m_name);
    // Has to be set before loadData, because showLaunchButton reads it there and keeps the button
    // hidden while it is not 0.
    m_processing = item.subitemsSize > 0 ? 1 : 0;
    if (data && data->size > 0) {
        m_dataId = data->dataID;
        loadData(*data);
    }
}

// Keeps nothing but the new id. The name and the details are emptied by clear and stay so until
// setTitle and loadData are called.
void HostedVideoContentWidget::updateItem(const DBItem& item)
{
    clear();
    m_itemId = item.itemID;
}

// Replaces the details with those of the block and works out anew what is shown. It does not touch
// the id or the title, so it can be called again for the same item.
void HostedVideoContentWidget::loadData(const DBData& data)
{
    // A block read again (the service rewrote it) replaces the variants: the rows and their buttons
    // always act on the block shown.
    if (data.size > 0 && data.blob) {
        ObjMsg msg(static_cast<const uint8_t*>(data.blob), data.size);
        m_details.read(msg);
    } else {
        // Without the reset, an empty block would leave the previous variants and their links in
        // use.
        m_details = HostedVideoDetails();
    }
    m_descriptionLabel->setText(m_details.description);
    m_ownerLabel->setText(m_details.ownerName);
    showLaunchButton();
    m_hasOtherOptions = false;
    // The declared count, the options really read and the rows on the page can all differ, and the
    // smallest decides. If 5 are declared but 3 were read, rows from index 3 on stay hidden.
    const int shown = qMin(int(m_details.optionCount), qMin(m_details.options.size(), kOptionRows));
    for (int r = 0; r < kOptionRows; ++r) {
        // The range test must stand first, since at(r) is not valid beyond the list. A recording
        // entry hides its row instead of moving the others up, so a row and its option keep the
        // same index: with a recording first and two variants after it, rows 1 and 2 show and row
        // 1 copies option 1.
        const bool variant = r < shown && m_details.options.at(r).kind != HostedVideoOption::kRecordingKind;
        m_optionLabels[r]->setText(variant ? m_details.options.at(r).label : QString());
        m_optionLabels[r]->setVisible(variant);
        m_copyButtons[r]->setVisible(variant);
        m_mailButtons[r]->setVisible(variant);
        // Remembered in a member so that applyPermissions can decide about the panel again without
        // reading the block a second time.
        m_hasOtherOptions = m_hasOtherOptions || variant;
    }
    m_optionsPanel->setVisible(m_hasOtherOptions && may(RoomPermission::ContentPanel));
}

void HostedVideoContentWidget::showLaunchButton()
{
    // Called after a load and after a change of permissions, as either can change the answer. The
    // button needs a launch option, the permission and finished processing, all three.
    m_launchButton->setVisible(m_details.hasLaunchOption && may(RoomPermission::ContentPanel) && m_processing == 0);
}

void HostedVideoContentWidget::setTitle(const QString& text)
{
    m_name = text;
    m_titleLabel->setText(text);
}

void HostedVideoContentWidget::setPageNumbers(int position, int count)
{
    m_pageLabel->setText(tr("%1 of %2").arg(position).arg(count));
}

// Any state other than 0 counts as still processing and swaps the launch button for the busy bar.
void HostedVideoContentWidget::setProcessingState(int state)
{
    // Kept even when there is no launch option yet, so that a block loaded later gets the right
    // button state.
    m_processing = state;
    if (!m_details.hasLaunchOption)
        return;
    if (state != 0) {
        m_busyBar->show();
        m_launchButton->hide();
    } else {
        m_busyBar->hide();
        m_launchButton->setVisible(may(RoomPermission::ContentPanel));
    }
}

// Works out the visibility of each part that depends on a permission, from what the page already
// holds. It has to run again when permissions change, because the page does not ask for them by
// itself between loads.
void HostedVideoContentWidget::applyPermissions()
{
    const bool navigate = may(RoomPermission::NavigateContent);
    m_previousButton->setVisible(navigate);
    m_nextButton->setVisible(navigate);
    m_closeButton->setVisible(navigate);
    m_propertiesButton->setVisible(may(RoomPermission::ContentPanel));
    m_tagsButton->setVisible(may(RoomPermission::SeeSearchTags));
    showLaunchButton();
    m_optionsPanel->setVisible(m_hasOtherOptions && may(RoomPermission::ContentPanel));
}

void HostedVideoContentWidget::applyScaleFactor(double factor)
{
    const QSize button(kButtonSide, kButtonSide);
    setScaledIconAndSize(m_previousButton, button, kHeaderIcon, QString::fromLatin1(kPreviousIcon), factor);
    setScaledIconAndSize(m_nextButton, button, kHeaderIcon, QString::fromLatin1(kNextIcon), factor);
    setScaledIconAndSize(m_closeButton, button, kHeaderIcon, QString::fromLatin1(kCloseIcon), factor);
    // Rounded to whole pixels: at a factor of 1.25 the header's 36 becomes 45, and the option
    // icons go from 19 by 25 to 24 by 31.
    m_header->setMaximumHeight(int(std::lround(kHeaderHeight * factor)));
    const QSize optionIcon(
        int(std::lround(kOptionIcon.width() * factor)), int(std::lround(kOptionIcon.height() * factor)));
    for (int r = 0; r < kOptionRows; ++r) {
        m_copyButtons[r]->setIconSize(optionIcon);
        m_mailButtons[r]->setIconSize(optionIcon);
    }
}

void HostedVideoContentWidget::doLaunchForMe()
{
    launchForMe();
}

// Opens the launch link if the block carries one, otherwise asks the room for it and waits.
void HostedVideoContentWidget::launchForMe()
{
    // One request at a time: m_pendingRequest holds a single purpose, and a second one would
    // overwrite it. The disabled button stops clicks, but doLaunchForMe can also be called from
    // outside the page.
    if (m_pendingRequest > kNoRequest)
        return;
    const HostedVideoOption* option = m_details.launchOption();
    if (!option) {
        VLOG << "recording launch info not found";
        return;
    }
    if (option->linkIncluded) {
        // The room window opens web addresses only.
        if (m_room)
            m_room->openUrl(option->link);
        return;
    }
    if (m_room)
        m_room->sendGetRecordingUrl(
            m_itemId, m_details.recordingId, m_room->language(), option->kind, option->optionId);
    VLOG << m_name << " recording launch info request sent";
    startWaiting(kLaunch);
}

// Puts the variant's link on the clipboard, at once if the block holds it, otherwise when
// onRecordingUrl delivers it.
void HostedVideoContentWidget::copyOptionLink(int index)
{
    // The index comes from a fixed row, while the number of options changes with each block.
    if (index < 0 || index >= m_details.options.size())
        return;
    const HostedVideoOption& option = m_details.options.at(index);
    if (option.linkIncluded) {
        QApplication::clipboard()->setText(option.link);
        return;
    }
    // Comes before the request, so that the purpose is already recorded whenever the answer
    // arrives. Without a room nothing is sent, and the wait ends with the timeout message.
    startWaiting(kCopy);
    if (m_room)
        m_room->sendGetRecordingUrl(m_itemId, m_details.recordingId, m_room->language(), option.kind, option.optionId);
}

// The same path as copyOptionLink, with kMail as the purpose, so a delivered address goes to
// emailLink instead of the clipboard.
void HostedVideoContentWidget::emailOptionLink(int index)
{
    if (index < 0 || index >= m_details.options.size())
        return;
    const HostedVideoOption& option = m_details.options.at(index);
    if (option.linkIncluded) {
        emailLink(option.link);
        return;
    }
    startWaiting(kMail);
    if (m_room)
        m_room->sendGetRecordingUrl(m_itemId, m_details.recordingId, m_room->language(), option.kind, option.optionId);
}

// Composes a mail with no recipient whose body has one line each for the video, the room, the
// owner, the description if there is one, and the link. It reads m_name and m_details, so the item
// must still be the one the address belongs to.
void HostedVideoContentWidget::emailLink(const QString& address)
{
    const QString roomName = m_room ? m_room->displayName() : QString();
    QString text = QStringLiteral("mailto: ") + QStringLiteral("?subject=");
    text += gFullProductName + QLatin1Char(' ') + percentEncodeReserved(tr("Video: %1").arg(m_name));
    text += QStringLiteral("&body=");
    // The line break is added after the encoding. Were "%0A" encoded along with the text, its
    // percent sign would be escaped and the mail would show the characters instead of a new line.
    text += percentEncodeReserved(tr("Video Details: %1").arg(m_name)) + QStringLiteral("%0A");
    text += percentEncodeReserved(tr("Room: %1").arg(roomName)) + QStringLiteral("%0A");
    text += percentEncodeReserved(tr("Owner: %1").arg(m_details.ownerName)) + QStringLiteral("%0A");
    if (!m_details.description.isEmpty())
        text += percentEncodeReserved(tr("Description: %1").arg(m_details.description)) + QStringLiteral("%0A");
    // The whole address stays in the body: its "&" or "#" must not end the field.
    text += percentEncodeReserved(tr("Link: %1").arg(address));
    openMailLink(QUrl(text, QUrl::TolerantMode));
}

// Records the purpose, shows the busy bar and disables the launch button and the option rows, so
// no second request can be clicked while one is out. stopWaiting undoes all of it.
void HostedVideoContentWidget::startWaiting(Request request)
{
    m_pendingRequest = request;
    m_busyBar->show();
    m_launchButton->setEnabled(false);
    m_optionsGrid->setEnabled(false);
    // Made on the first request and then reused. Starting a timer that is already running begins
    // the full wait again.
    if (!m_waitTimer) {
        m_waitTimer = new QTimer(this);
        m_waitTimer->setSingleShot(true);
        connect(m_waitTimer, &QTimer::timeout, this, &HostedVideoContentWidget::onWaitingTimer);
    }
    m_waitTimer->start(m_waitMs);
}

void HostedVideoContentWidget::stopWaiting()
{
    // Null as long as no request has been made, for example when an address arrives that this page
    // did not ask for.
    if (m_waitTimer)
        m_waitTimer->stop();
    m_launchButton->setEnabled(true);
    m_optionsGrid->setEnabled(true);
    m_busyBar->hide();
    m_pendingRequest = kNoRequest;
}

// Uses the address according to the pending purpose. For a launch it only ends the wait, and with
// no pending request, as after a timeout, the address is dropped.
void HostedVideoContentWidget::onRecordingUrl(
    uint8_t flag, uint32_t number, const QString& text, const QString& address)
{
    Q_UNUSED(flag);
    Q_UNUSED(number);
    Q_UNUSED(text);
    if (m_pendingRequest == kMail)
        emailLink(address);
    else if (m_pendingRequest == kCopy)
        QApplication::clipboard()->setText(address);
    // Comes after the tests above because it resets m_pendingRequest, which they read.
    stopWaiting();
}

// Gives up on the address: tells the user and unlocks the controls so that the request can be
// tried again.
void HostedVideoContentWidget::onWaitingTimer()
{
    if (m_pendingRequest <= kNoRequest)
        return;
    new VDialog(
        nullptr, nullptr, gFullProductName, tr("Sorry, recording is not available right now."), m_dialogParent, true);
    VLOG << "Warning - waiting for recording url timed out";
    stopWaiting();
}

void HostedVideoContentWidget::onClose()
{
    // Otherwise the "not available" message could still appear after the user has closed the page.
    if (m_waitTimer)
        m_waitTimer->stop();
    hide();
    if (m_room)
        m_room->setCurrentContent(Guid(), 0, true);
    // Sent last, so listeners find the page already hidden and the room's current content already
    // changed.
    emit hostedVideoContentWidgetClosed();
}

// The page does not know its neighbours. It only passes the wish on, and the numbers in the header
// change when setPageNumbers is called.
void HostedVideoContentWidget::onPrevSlide()
{
    emit pageLeft();
}

void HostedVideoContentWidget::onNextSlide()
{
    emit pageRight();
}

void HostedVideoContentWidget::onPropertiesButton()
{
    if (m_room)
        m_room->showHostedVideoProperties(m_itemId);
}

void HostedVideoContentWidget::onTagsButton()
{
    if (m_room)
        m_room->showSearchTags(m_itemId);
}
