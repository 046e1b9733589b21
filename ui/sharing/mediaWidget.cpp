/*
 * Shows one media stream as a tile: a picture surface inside a scroll area, with a title row of
 * buttons laid over or below it and a pin button on top. Decoded frames enter through
 * showVideoFrame, which may hold them back, rotates and pixelates them, then passes them to the
 * surface and to the analysis upload. State setters mostly store a flag and call layoutPass, which
 * works out button visibility and title text again from the stored flags. Mouse and key input is
 * queued and sent as signals by one shared single-shot timer. Menus and many signals can end with
 * the tile deleted, so code that goes on afterwards checks a QPointer to the tile first.
 */
#include "ui/sharing/mediaWidget.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/permissionIds.h"
#include "ui/foundation/pictureBytes.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/theme.h"
#include "ui/sharing/mediaSurface.h"
#include "ui/sharing/myAnnotation.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QTransform>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Shared by every desktop-sharing tile of the process: frames held back after a VP8 key frame.
int s_keyFrameCountdown = 0;

constexpr int kVp8CodecType = 1;

const char* const kButtonStyle
    = "QPushButton{border: 1px solid gray; border-radius: 3px;color:white;} QPushButton:hover{border: 1px solid "
      "white; background-color:rgb(0,139,242);} QPushButton:checked{border: 1px solid white; "
      "background-color:rgb(50,179,255);} QPushButton:checked:hover{border: 1px solid white; "
      "background-color:rgb(0,139,242);}";
const char* const kInfoButtonStyle
    = "QPushButton { border: 1px solid gray; border-radius: 3px;color:white;  } QPushButton:hover { border: 1px "
      "solid white; background-color:rgb(0,139,242) ;}";
// The %0 is not filled in here: applyPinLook replaces it with the corner radius in pixels, so the
// text must keep that marker.
const char* const kPinStyle
    = "QPushButton{background-color:rgba(0, 0, 0, 125); border-radius:%0px;} QPushButton:hover { border: 1px solid "
      "white; background-color:rgb(0,139,242) ;} QToolTip{color:black; background-color:white;}";

const char* const kPinnedPicture = ":/sharedWidgets/pinned_white.png";
const char* const kUnpinnedPicture = ":/sharedWidgets/unpinned_white.png";
const char* const kZoomLitePicture = ":sharedWidgets/zoominlite.png";
const char* const kZoomPicture = ":sharedWidgets/zoomin.png";
const char* const kStretchPicture = ":sharedWidgets/stretchOn.png";
const char* const kActualPicture = ":sharedWidgets/actualOn.png";

// Rounds to the nearest pixel instead of cutting off, so 15 at a factor of 1.25 gives 18.75 and
// then 19.
int scaledBy(int n, double factor)
{
    return int(std::lround(n * factor));
}

// The title lies over the picture of a camera tile (or its light grey empty state), on a dark band of
// its own; on a share window it lies on the light strip below the picture, where the theme's label
// colour reads.
QString titleStyle(int type)
{
    return type == StreamDesktop
        ? themeStyleSheet(2)
        : QStringLiteral(
            "QLabel{color:white; background-color:rgba(0, 0, 0, 125); border-radius:3px; padding:0px 4px;}");
}

QString pausedSuffix()
{
    return QStringLiteral("-") + MediaWidget::tr("Paused");
}

} // namespace

// The count belongs to the process, not to a tile, so a key frame on one desktop tile also holds
// back frames on the others.
int MediaWidget::keyFrameCountdown()
{
    return s_keyFrameCountdown;
}

void MediaWidget::resetKeyFrameCountdownForTest()
{
    s_keyFrameCountdown = 0;
}

// Integer arithmetic, with a coarser share for wide regions: 249 gives 1245 / 100 = 12, while 250
// gives 750 / 100 = 7. Below 20 the result is 0, which scaledToWidth cannot use, so callers have
// to test for it.
int MediaWidget::pixelationWidth(int width)
{
    return width > 249 ? width * 3 / 100 : width * 5 / 100;
}

// ---- Construction ----

MediaWidget::MediaWidget(RoomApi* room, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_room(room)
{
    // The two menus get no parent, so Qt does not delete them along with the tile's children; the
    // destructor decides what happens to each.
    buildMenus();
    setAutoFillBackground(false);

    // The scroll area is made before the buttons that are children of the tile, so they stack
    // above the picture. It is not part of the column layout; layoutPass sets its geometry.
    m_scrollArea = new QScrollArea(this);
    m_surface = new MediaSurface(this);
    m_scrollArea->setAlignment(Qt::AlignCenter);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_scrollArea->viewport()->setStyleSheet(QStringLiteral("background-color: transparent;"));
    // setWidget hands the surface over to the scroll area, so deleting the scroll area later
    // deletes the surface too.
    m_scrollArea->setWidget(m_surface);

    m_infoButton = new QPushButton(this);
    m_infoButton->setIcon(QIcon(QStringLiteral(":sharedWidgets/greenLight.png")));
    m_infoButton->setIconSize(QSize(18, 18));
    m_infoButton->setFixedSize(26, 26);
    m_infoButton->setAccessibleName(QStringLiteral("Info"));
    m_infoButton->setStyleSheet(QString::fromLatin1(kInfoButtonStyle));
    m_infoButton->hide();
    connect(m_infoButton, &QPushButton::clicked, this, &MediaWidget::onUserInfoButton);
    m_infoMenu = new QMenu(this);
    m_infoAction = m_infoMenu->addAction(tr("Hide name"));
    connect(m_infoAction, &QAction::triggered, this, &MediaWidget::switchShowUserInfo);

    m_titleRow = new QHBoxLayout;
    m_titleRow->setContentsMargins(0, 0, 0, 0);
    m_titleRow->setSpacing(6);
    m_scaleFactor = uiScaleFactor(screen());

    m_zoomButton = addTitleButton(tr("Zoom"), tr("Click for zoom"));
    m_zoomButton->setCheckable(true);
    connect(m_zoomButton, &QPushButton::clicked, this, &MediaWidget::onZoomButton);
    m_stretchButton = addTitleButton(tr("Stretch"), tr("Click for fit to page"));
    connect(m_stretchButton, &QPushButton::clicked, this, &MediaWidget::onStretchButton);
    m_stretchLabel = new QLabel(tr("Actual size - click for fit to page"));
    m_stretchLabel->setFont(sharedFont8pt());
    m_stretchLabel->setStyleSheet(themeStyleSheet(2));
    m_stretchLabel->hide();
    m_titleRow->addWidget(m_stretchLabel);
    m_titleRow->addStretch(1);
    // Names of participants and of shared items.
    m_titleLabel = plainLabel();
    m_titleLabel->setStyleSheet(titleStyle(StreamCamera));
    m_titleLabel->setFont(sharedFont11pt());
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleRow->addWidget(m_titleLabel);
    m_pauseButton = addTitleButton(tr("Pause video"), tr("Pause video"));
    connect(m_pauseButton, &QPushButton::clicked, this, &MediaWidget::onPauseButton);
    m_resumeButton = addTitleButton(tr("Resume video"), tr("Resume video"));
    connect(m_resumeButton, &QPushButton::clicked, this, &MediaWidget::onResumeButton);
    m_snapButton = addTitleButton(tr("Snapshot your video to content"), tr("Snapshot your video to content"));
    connect(m_snapButton, &QPushButton::clicked, this, &MediaWidget::onSnapButton);
    m_picInPicButton = addTitleButton(tr("Picture-in-picture mode"), tr("Turn picture-in-picture mode on"));
    m_picInPicButton->setCheckable(true);
    connect(m_picInPicButton, &QPushButton::clicked, this, &MediaWidget::onPicInPicButton);

    // The minimize and close buttons are children of the tile but are not added to the title row,
    // so no layout here places them.
    m_minimizeButton = new QPushButton(this);
    m_minimizeButton->setFlat(true);
    m_minimizeButton->setAccessibleName(tr("Minimize"));
    m_minimizeButton->setToolTip(tr("Minimize"));
    m_minimizeButton->hide();
    connect(m_minimizeButton, &QPushButton::clicked, this, &MediaWidget::onMinimize);
    m_closeButton = new QPushButton(this);
    m_closeButton->setFlat(true);
    m_closeButton->setAccessibleName(tr("Close"));
    m_closeButton->setToolTip(tr("Close"));
    m_closeButton->hide();
    connect(m_closeButton, &QPushButton::clicked, this, &MediaWidget::onCloseButton);

    m_titleRow->addStretch(1);
    m_titleRow->addStretch(0);
    m_pressIcon = new QLabel(this);
    m_pressIcon->setPixmap(QPixmap(QStringLiteral(":sharedWidgets/perfWarn.png")));
    m_pressIcon->setScaledContents(true);
    m_pressIcon->hide();
    m_titleRow->addWidget(m_pressIcon);
    m_pressLabel = new QLabel(tr("Press"), this);
    m_pressLabel->setFont(sharedFont10pt());
    m_pressLabel->setStyleSheet(themeStyleSheet(2));
    m_pressLabel->hide();
    m_titleRow->addWidget(m_pressLabel);
    m_titleRow->addStretch(0);
    m_getClipboardButton = addTitleButton(tr("Send contents of remote clipboard to local clipboard"),
        tr("Send contents of remote clipboard to local clipboard"));
    connect(m_getClipboardButton, &QPushButton::clicked, this, &MediaWidget::onGetRemoteClipboardButton);
    m_titleRow->addStretch(0);
    m_sendClipboardButton = addTitleButton(tr("Send contents of local clipboard to remote clipboard"),
        tr("Send contents of local clipboard to remote clipboard"));
    connect(m_sendClipboardButton, &QPushButton::clicked, this, &MediaWidget::onSendLocalClipboardButton);
    m_releaseButton = new QPushButton(tr("Release control"));
    m_releaseButton->setAccessibleName(tr("Release control"));
    m_releaseButton->setToolTip(tr("Release control"));
    m_releaseButton->setStyleSheet(themeStyleSheet(11));
    m_releaseButton->hide();
    m_titleRow->addWidget(m_releaseButton);
    connect(m_releaseButton, &QPushButton::clicked, this, &MediaWidget::onReleaseButton);
    // Must come after every button and label that applyScaledIcons touches has been created, since
    // it uses their pointers without a test. The pin button has its own method and is made next.
    applyScaledIcons();

    m_pinButton = new QPushButton(this);
    m_pinButton->setCheckable(true);
    m_pinButton->setToolTip(tr("Pin video"));
    m_pinButton->hide();
    applyPinLook(28);
    connect(m_pinButton, &QPushButton::clicked, this, &MediaWidget::onPinnedButtonClicked);

    // Installing this layout also gives the title row's widgets, which were created without a
    // parent, the tile as their parent.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 2);
    column->addWidget(m_pinButton, 0, Qt::AlignRight);
    column->addStretch(1);
    column->addLayout(m_titleRow);

    // Starting from the present moment makes the first analysis upload wait a full gap instead of
    // going out with the first frame.
    m_lastUploadMs = timerNowMs();
    m_fpsTimer = new QTimer(this);
    connect(m_fpsTimer, &QTimer::timeout, this, &MediaWidget::onFPStimer);
    m_fpsTimer->start(kFrameRateTickMs);
}

MediaWidget::~MediaWidget()
{
    // Set before anything is torn down: deleting the surface can call onSurfaceLeft, which tests
    // this flag and then emits nothing.
    m_destroying = true;
    // A menu whose exec is still on the stack is only closed: that exec's caller deletes it when it
    // returns and finds the tile gone.
    for (QMenu* menu : { m_contextMenu, m_videoPanelMenu }) {
        if (menu == m_menuInExec)
            menu->close();
        else
            delete menu;
    }
    m_regionQueue.clear();
    // The editors of text annotations are children of the surface: the annotations go first.
    m_clipboard.reset();
    deleteAllAnnotations();
    // The surface calls back into the tile (leave, paint): it goes while the tile is still whole.
    delete m_scrollArea;
    m_scrollArea = nullptr;
    m_surface = nullptr;
}

// The explicit hide matters: Qt shows child widgets together with their parent unless they were
// hidden by a call. Each button therefore stays out of sight until a setter or layoutPass shows
// it.
QPushButton* MediaWidget::addTitleButton(const QString& name, const QString& toolTip)
{
    auto* button = new QPushButton;
    button->setAccessibleName(name);
    button->setToolTip(toolTip);
    button->setStyleSheet(QString::fromLatin1(kButtonStyle));
    button->hide();
    m_titleRow->addWidget(button);
    return button;
}

void MediaWidget::buildMenus()
{
    m_contextMenu = new QMenu;
    const QString texts[]
        = { tr("&Bring to front"), tr("&Send to back"), QString(), tr("C&ut"), tr("Cop&y"), tr("&Paste"), QString(),
              tr("&Restore original size"), tr("&Color"), tr("&Delete"), tr("&Erase all annotations") };
    // Separators are not put into m_contextActions, so its indexes count the real entries: Bring
    // to front is 0, Send to back 1 and Cut 2. contextMenuEvent looks actions up by the kMenu
    // constants, so a change of order here needs the same change there.
    for (const QString& text : texts) {
        if (text.isEmpty())
            m_contextMenu->addSeparator();
        else
            m_contextActions.append(m_contextMenu->addAction(text));
    }

    m_videoPanelMenu = new QMenu;
    QMenu* position = m_videoPanelMenu->addMenu(tr("Video position"));
    const QString positions[] = { tr("&Center"), tr("&Left"), tr("&Popup") };
    QMenu* layout = m_videoPanelMenu->addMenu(tr("Video layout"));
    const QString layouts[] = { tr("&Gallery"), tr("&Speaker"), tr("&Pinned") };
    // The index of each entry is the number that runVideoPanelMenu compares with the room's values
    // and sends back, so the order of both text arrays carries meaning.
    for (int i = 0; i < 3; ++i) {
        m_positionActions[i] = position->addAction(positions[i]);
        m_positionActions[i]->setCheckable(true);
        m_layoutActions[i] = layout->addAction(layouts[i]);
        m_layoutActions[i]->setCheckable(true);
    }
}

// Picks the zoom picture from the stream type and the stretch picture from m_fit, so a change of
// screen scale keeps the look that matches the current state. Sizes are given unscaled, with the
// factor applied to them.
void MediaWidget::applyScaledIcons()
{
    const double f = m_scaleFactor;
    const QString zoomPicture = QString::fromLatin1(m_kind == StreamDesktop ? kZoomPicture : kZoomLitePicture);
    setScaledIconAndSize(m_zoomButton, QSize(28, 28), QSize(22, 22), zoomPicture, f);
    setScaledIconAndSize(m_stretchButton, QSize(28, 28), QSize(24, 24),
        QString::fromLatin1(m_fit ? kActualPicture : kStretchPicture), f);
    setScaledIconAndSize(
        m_pauseButton, QSize(28, 28), QSize(24, 24), QStringLiteral(":sharedWidgets/pause_white.png"), f);
    setScaledIconAndSize(
        m_resumeButton, QSize(28, 28), QSize(24, 24), QStringLiteral(":sharedWidgets/play_arrow_white.png"), f);
    setScaledIconAndSize(
        m_snapButton, QSize(28, 28), QSize(24, 24), QStringLiteral(":sharedWidgets/camera_snap_white.png"), f);
    setScaledIconAndSize(
        m_picInPicButton, QSize(28, 28), QSize(22, 22), QStringLiteral(":sharedWidgets/pic_in_pic_white.png"), f);
    setScaledIconAndSize(
        m_minimizeButton, QSize(46, 46), QSize(26, 23), QStringLiteral(":sharedWidgets/minimize.png"), f);
    setScaledIconAndSize(
        m_closeButton, QSize(46, 46), QSize(23, 23), QStringLiteral(":sharedWidgets/close_large3.png"), f);
    setScaledIconAndSize(
        m_getClipboardButton, QSize(28, 26), QSize(24, 24), QStringLiteral(":sharedWidgets/editcopy.png"), f);
    setScaledIconAndSize(
        m_sendClipboardButton, QSize(28, 26), QSize(24, 24), QStringLiteral(":sharedWidgets/editpaste.png"), f);
    m_pressLabel->setMinimumWidth(scaledBy(180, f));
    m_pressIcon->setFixedSize(scaledBy(24, f), scaledBy(24, f));
    m_releaseButton->setMinimumSize(scaledBy(100, f), scaledBy(22, f));
}

// The radius is half the scaled side, which makes the button round: a side of 28 at factor 1 gives
// a radius of 14.
void MediaWidget::applyPinLook(int side)
{
    const double f = m_scaleFactor;
    const int width = scaledBy(side, f);
    m_pinButton->setFixedSize(width, width);
    m_pinButton->setStyleSheet(
        QString::fromLatin1(kPinStyle).replace(QStringLiteral("%0"), QString::number(width / 2)));
    // One icon carries both looks, and Qt picks the On or Off pixmap from the button's checked
    // state. Pinning therefore needs no change of icon, only of the tool tip.
    QIcon icon;
    const QSize pinnedSize(scaledBy(15, f), scaledBy(21, f));
    const QSize unpinnedSize(scaledBy(23, f), scaledBy(23, f));
    icon.addPixmap(
        QPixmap(QString::fromLatin1(kPinnedPicture)).scaled(pinnedSize, Qt::IgnoreAspectRatio, Qt::FastTransformation),
        QIcon::Normal, QIcon::On);
    icon.addPixmap(QPixmap(QString::fromLatin1(kUnpinnedPicture))
                       .scaled(unpinnedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
        QIcon::Normal, QIcon::Off);
    m_pinButton->setIcon(icon);
    m_pinButton->setIconSize(unpinnedSize);
}

// ---- Layout ----

void MediaWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPass();
}

// Gives the pixels the title may fill before it is elided. A 400 pixel wide desktop tile under
// remote control that is not the local preview gets 400 - 2 - 64 - 24 = 310.
int MediaWidget::titleBudget() const
{
    int budget = width() - (m_localPreview ? 88 : 2);
    if (m_remoteControl)
        budget -= 64;
    if (m_kind == StreamDesktop)
        budget -= 24;
    return budget;
}

// Follows the zoom button's height, so the strip grows with the screen scale; layoutPass must
// apply a new scale before it asks for this.
int MediaWidget::shareStripHeight() const
{
    return m_zoomButton->height() + 6;
}

// Safe to repeat at will is what callers rely on: it derives everything from stored flags and the
// current size, and setters call it after changing a flag.
void MediaWidget::layoutPass()
{
    // A surface that has no displayed size yet is given the tile's size at scale 1, because input
    // and annotation code map positions through that size.
    if (m_surface->displayedWidth() == 0)
        m_surface->setDisplayedGeometry(width(), height(), 1.0f, 1.0f);

    // The factor is read on each pass because the tile can move to a screen with another scale.
    // The icons are rebuilt only when it differs from the stored one.
    const double factor = uiScaleFactor(screen());
    if (factor != m_scaleFactor) {
        m_scaleFactor = factor;
        applyScaledIcons();
        applyPinLook(24);
    }

    int areaHeight = height();
    // A desktop tile keeps a strip below the picture free for the title row; on other tiles the
    // picture takes the full height and the row lies over it.
    if (m_kind == StreamDesktop)
        areaHeight -= shareStripHeight();
    m_scrollArea->setGeometry(0, 0, width(), areaHeight);

    // Pause and resume exclude each other and follow m_paused, so setPaused only has to store the
    // flag and run this pass.
    if (m_localPreview) {
        m_picInPicButton->setVisible(m_picInPicVisible);
        m_snapButton->setVisible(m_snapAllowed);
        m_resumeButton->setVisible(m_paused);
        m_pauseButton->setVisible(!m_paused);
    } else {
        m_snapButton->hide();
    }

    // The full title is kept in a property because the label's own text may already be elided.
    // Eliding from the full text lets a widened tile show more of it again.
    QString title = m_titleLabel->property("desiredText").toString();
    if (m_localPreview)
        title.clear();
    else if (m_paused && m_kind != StreamCamera && m_kind != StreamOther)
        title += pausedSuffix();
    m_titleLabel->setText(elideToWidth(title, titleBudget(), sharedFont11pt()));

    if (m_kind == StreamDesktop) {
        m_stretchButton->show();
        m_stretchLabel->show();
    }
    m_zoomButton->show();
    // The enabled state of the pin button doubles as the permission to show it, and tiles other
    // than camera tiles hide it in any case.
    m_pinButton->setVisible(m_pinButton->isEnabled() && m_kind == StreamCamera);
    scheduleTextPlacement();

    if (gRecordingBot && m_kind == StreamDesktop)
        VLOG << "media widget resize event width=" << width() << "  height=" << height();
}

// ---- Texts and state ----

void MediaWidget::setStreamType(int type)
{
    m_kind = type;
    // setLocalPreview replaces this same style sheet as a whole, so the one called last decides
    // the look of the frame.
    m_scrollArea->setStyleSheet(QStringLiteral("QScrollArea { background-color: gray }"));
    m_titleLabel->setStyleSheet(titleStyle(type));
    if (type == StreamDesktop) {
        m_titleLabel->setAlignment(Qt::AlignCenter);
        m_snapButton->hide();
        m_minimizeButton->hide();
        m_closeButton->hide();
        m_pinButton->hide();
        setScaledIconAndSize(
            m_zoomButton, QSize(28, 28), QSize(22, 22), QString::fromLatin1(kZoomPicture), m_scaleFactor);
    }
}

void MediaWidget::setLocalPreview(bool on)
{
    m_localPreview = on;
    // Setting the count back makes the next onFPStimer difference negative if frames had been
    // counted before; that tick then reports a rate of 0.
    m_receivedFrames = 0;
    m_scrollArea->setLineWidth(2);
    m_scrollArea->setStyleSheet(QStringLiteral("QFrame{color: #00b388;}"));
}

// Hiding also hides three buttons, but showing the title does not bring them back.
void MediaWidget::setTitleVisible(bool on)
{
    m_titleLabel->setVisible(on);
    if (!on) {
        m_snapButton->hide();
        m_minimizeButton->hide();
        m_closeButton->hide();
    }
}

// An empty text is ignored and the old title stays, so this cannot be used to clear the title.
void MediaWidget::setTitleText(const QString& text, bool firstWordOnly, bool relayout)
{
    if (text.isEmpty())
        return;
    m_titleText = text;
    if (firstWordOnly) {
        const int blank = text.indexOf(QLatin1Char(' '));
        if (blank >= 0)
            m_titleText = text.left(blank);
    }
    m_titleLabel->setProperty("desiredText", text);
    m_titleLabel->setText(m_titleText);
    if (relayout) {
        update();
        layoutPass();
    }
}

// Measures the text both with and without the paused suffix, using the same font as the title, so
// both box widths are ready whichever state the tile is in. Any text change must go through here
// or the widths no longer fit. An empty text hides the info button, while a non-empty one only
// sets its tool tip.
void MediaWidget::setStatusText(const QString& text)
{
    const QFontMetrics fm(sharedFont11pt());
    m_statusText = text;
    m_statusWidth = fm.horizontalAdvance(text) + 2;
    m_pausedStatusText = text + pausedSuffix();
    m_pausedStatusWidth = fm.horizontalAdvance(m_pausedStatusText) + 4;
    // The name box is painted: a screen reader gets whose picture the tile shows from its name.
    setAccessibleName(text);
    if (text.isEmpty())
        m_infoButton->hide();
    else
        m_infoButton->setToolTip(toolTipText(text));
}

// Changes only the tile's own state and emits nothing; the button handlers add the signals.
// showVideoFrame also calls it to resume a camera tile without telling anyone.
void MediaWidget::setPaused(bool paused)
{
    m_paused = paused;
    layoutPass();
    m_infoButton->setIcon(QIcon(
        paused ? QStringLiteral(":sharedWidgets/redLight.png") : QStringLiteral(":sharedWidgets/greenLight.png")));
}

// An unchanged position returns early, so repeated calls with the same point do not move the
// widget again.
void MediaWidget::placeInfoButton(QPoint tilePos)
{
    if (tilePos == m_infoButtonPos)
        return;
    m_infoButtonPos = tilePos;
    m_infoButton->move(tilePos);
}

// Closing a desktop tile minimizes it and ignores the event, so the window stays alive.
// windowClosed goes out in both cases, so a receiver cannot take it as proof that the window is
// gone.
void MediaWidget::closeEvent(QCloseEvent* event)
{
    if (m_kind == StreamDesktop) {
        showMinimized();
        event->ignore();
    } else {
        event->accept();
    }
    emit windowClosed();
}

// ---- Picture path ----

void MediaWidget::setPlaceholderImage(const QString& path)
{
    m_placeholderPath = path;
    clearPicture(false);
}

void MediaWidget::clearPicture(bool wait)
{
    m_surface->setPixmap(QPixmap());
    if (wait)
        m_surface->startWaiting();
    layoutPass();
}

// Mode 0 selects fast scaling and every other value selects smooth scaling.
void MediaWidget::setScalingMode(int mode)
{
    m_surface->setTransformationMode(mode == 0 ? Qt::FastTransformation : Qt::SmoothTransformation);
}

// The order of steps matters: hold back, rotate, pixelate, show, upload. Held frames return early
// but still count for the frame rate. The uploaded picture is the rotated and pixelated one, not
// the one passed in.
void MediaWidget::showVideoFrame(
    const QImage& picture, bool keyFrame, int codecType, int option, const FrameRectList* regions)
{
    ++m_receivedFrames;
    if (m_kind == StreamDesktop && codecType == kVp8CodecType) {
        // The key frame itself is not shown. With a hold of 3, the next two frames take the count
        // to 2 and 1 and are dropped, and the third takes it to 0 and is shown.
        if (keyFrame) {
            s_keyFrameCountdown = kKeyFrameHoldFrames;
            return;
        }
        // Never below 0, so the count cannot run down for ever; what is shown is the same.
        if (s_keyFrameCountdown > 0)
            --s_keyFrameCountdown;
        if (s_keyFrameCountdown > 0)
            return;
    }

    // This shares pixels with the caller's picture until something paints on it; Qt then makes a
    // separate copy, so the caller's picture stays as it was.
    QImage shown = picture;
    // Options 1, 2 and 3 turn the picture by 90, 180 and 270 degrees, and other values leave it
    // alone. Regions are applied after this, so their coordinates refer to the turned picture.
    if (option >= 1 && option <= 3)
        shown = picture.transformed(QTransform().rotate(90.0 * option), Qt::FastTransformation);

    // Recent region lists stay in force for several frames, so an area remains covered for a while
    // after its list came. A new list pushes out the oldest once the limit is passed, and the
    // limit depends on the measured frame rate. A frame without regions removes one list, so old
    // ones run out one per frame.
    if (regions) {
        m_regionQueue.enqueue(*regions);
        const int limit = m_framesPerSecond < uint32_t(kSlowFrameRate) ? kSlowRegionLists : kRegionLists;
        if (m_regionQueue.size() > limit)
            m_regionQueue.dequeue();
    } else if (!m_regionQueue.isEmpty()) {
        m_regionQueue.dequeue();
    }
    if (!m_regionQueue.isEmpty())
        pixelateRegions(shown);

    m_surface->setImage(shown);
    uploadAnalysisPicture(shown);

    if (m_paused) {
        // The counter grows only on camera tiles, because the type is tested first. Once more than
        // kPausedFramesToRun frames have come in during a pause, the stream is taken as running
        // again. The first frame after that sets the counter back to 0.
        if (m_kind == StreamCamera && ++m_framesWhilePaused > kPausedFramesToRun)
            setPaused(false);
        show();
    } else {
        m_framesWhilePaused = 0;
    }
}

// Shrinks each region to a few pixels and enlarges it again with fast scaling, which leaves solid
// blocks. A region 100 wide shrinks to 5 pixels and comes back as blocks 20 wide. The painter is
// local, so painting has ended before the caller hands the picture on.
void MediaWidget::pixelateRegions(QImage& picture)
{
    int done = 0;
    QPainter painter;
    for (const FrameRectList& list : qAsConst(m_regionQueue)) {
        for (const QRect& r : list) {
            // The limit covers all lists together, oldest first, and skipped rectangles count too,
            // so the work for one frame is bounded.
            if (done >= kMaxPixelatedRegions)
                return;
            ++done;
            if (r.bottom() < r.top() || r.right() < r.left() || r.top() >= picture.height()) {
                VLOG << "MediaWidget.blurRect: image size = " << picture.width() << " x " << picture.height()
                     << "; invalid rect - top = " << r.top() << ", bottom = " << r.bottom() << ", left = " << r.left()
                     << ", right = " << r.right();
                continue;
            }
            // Regions may come from the wire: only the part inside the picture is touched.
            const QRect inside = r & picture.rect();
            if (inside.isEmpty())
                continue;
            const QImage copy = picture.copy(inside);
            const int small = pixelationWidth(copy.width());
            if (copy.isNull() || small < 1)
                continue;
            const QImage shrunk = copy.scaledToWidth(small, Qt::FastTransformation);
            if (shrunk.isNull())
                continue;
            // The painter starts with the first usable region, so a picture with none is not
            // copied.
            if (!painter.isActive())
                painter.begin(&picture);
            painter.drawImage(inside.topLeft(), shrunk.scaledToWidth(copy.width(), Qt::FastTransformation));
        }
    }
}

// Sends at most one picture per gap, and the PNG is encoded only once the gap has passed. Nothing
// happens without a server name or a room.
void MediaWidget::uploadAnalysisPicture(const QImage& picture)
{
    if (gVideoAnalyticsServer.isEmpty() || !m_room)
        return;
    const int64_t now = timerNowMs();
    if (now - m_lastUploadMs <= kAnalysisUploadGapMs)
        return;
    const QByteArray png = pictureBytes(picture, "PNG");
    auto* msg = new ObjMsg(OP_VIDEO_ANALYSIS_IMAGE);
    // The order and widths of these writes form the message layout: room, user, stream, byte
    // count, then the bytes. The reader must take them in the same order.
    msg->writeU64(m_room->roomId());
    msg->writeU64(m_userId);
    msg->writeU16(m_streamId);
    msg->writeInt32(int32_t(png.size()));
    msg->writeBytes(png.constData(), int32_t(png.size()));
    m_room->sendToVideoAnalytics(msg);
    m_lastUploadMs = now;
}

// A direct way in that skips the key frame hold, rotation, pixelation and upload. It counts for
// the frame rate but does not bring the tile out of a pause.
void MediaWidget::showImage(const QImage& picture)
{
    ++m_receivedFrames;
    m_surface->setImage(picture);
    if (m_paused)
        show();
}

void MediaWidget::onSpeakingStarted(uint64_t)
{
    // The signal marks the change from silent to speaking, so repeated calls while speaking do not
    // send it again. Receivers run while m_speaking is still false.
    if (!m_speaking)
        emit isSpeaking(this);
    m_speaking = true;
    if (m_paused)
        m_surface->update();
}

void MediaWidget::onSpeakingStopped(uint64_t)
{
    m_speaking = false;
    if (m_paused)
        m_surface->update();
}

void MediaWidget::onFPStimer()
{
    // Signed 64-bit arithmetic keeps a count that was set back from wrapping: 5 frames now against
    // 120 at the last tick gives -115, which is stored as 0. The result steers the region limit in
    // showVideoFrame.
    const int64_t diff = int64_t(m_receivedFrames) - int64_t(m_lastTickFrames);
    m_framesPerSecond = diff < 0 ? 0 : uint32_t(diff);
    m_lastTickFrames = m_receivedFrames;
}

// Merges requests: while one is pending, further calls are dropped, so the first delay counts even
// if a later call asks for a shorter one. The timer is bound to the tile and does not fire after
// its deletion.
void MediaWidget::scheduleRepaint(int delayMs)
{
    if (m_repaintScheduled)
        return;
    m_repaintScheduled = true;
    QTimer::singleShot(delayMs, this, &MediaWidget::needUpdate);
}

void MediaWidget::needUpdate()
{
    m_surface->update();
    m_repaintScheduled = false;
}

// ---- Setters of the room window and the video panel ----

void MediaWidget::setStretch(bool fit)
{
    m_fit = fit;
    setScaledIconAndSize(m_stretchButton, QSize(28, 28), QSize(24, 24),
        QString::fromLatin1(fit ? kActualPicture : kStretchPicture), m_scaleFactor);
    m_stretchLabel->setText(
        fit ? tr("Fit to page - click for actual size") : tr("Actual size - click for fit to page"));
    m_stretchButton->setToolTip(fit ? tr("Click for actual size") : tr("Click for fit to page"));
    m_surface->setFitToPage(fit);
    // At actual size the scroll area must leave a video surface's size alone, or a picture larger
    // than the viewport could not be scrolled. Tiles without video stay resizable in both modes.
    m_scrollArea->setWidgetResizable(fit || !m_isVideo);
    m_surface->fitSizeToPicture();
    layoutPass();
    m_surface->update();
}

void MediaWidget::setSnapAllowed(bool allowed)
{
    if (allowed == m_snapAllowed)
        return;
    m_snapAllowed = allowed;
    layoutPass();
}

void MediaWidget::setRemoteControlActive(bool active)
{
    m_remoteControl = active;
    m_releaseButton->setVisible(active);
    m_getClipboardButton->setVisible(active);
    m_sendClipboardButton->setVisible(active);
    setMouseTracking(active);
    // Lets the next input start a fresh timer. A timer already running still fires, and finds
    // whatever is queued by then, possibly nothing.
    m_flushScheduled = false;
    layoutPass();
}

void MediaWidget::setPinned(bool pinned)
{
    VLOG << "MediaWidget::setPinned: isPinned? " << (pinned ? "True" : "False") << "; " << uint32_t(m_streamId) << ", "
         << m_userId;
    // setChecked does not emit clicked, so pinning from code does not send isPinnedChanged; only a
    // click by the user does.
    if (m_pinButton->isChecked() == pinned)
        return;
    m_pinButton->setChecked(pinned);
    m_pinButton->setToolTip(pinned ? tr("Unpin video") : tr("Pin video"));
}

bool MediaWidget::isPinned() const
{
    return m_pinButton->isChecked();
}

// isHidden tests whether the button itself was hidden. isVisible would also turn false when the
// tile or its window is not on screen.
bool MediaWidget::isPicInPic() const
{
    return !m_picInPicButton->isHidden() && m_picInPicButton->isChecked();
}

void MediaWidget::setPicInPicChecked(bool on)
{
    m_picInPicButton->setChecked(on);
    m_picInPicButton->setToolTip(on ? tr("Turn picture-in-picture mode off") : tr("Turn picture-in-picture mode on"));
}

void MediaWidget::setPicInPicVisible(bool visible)
{
    m_picInPicVisible = visible;
    // Needed besides layoutPass, which touches this button only on the local preview.
    m_picInPicButton->setVisible(visible);
    layoutPass();
}

// Puts the small tile in the lower right corner. setParent makes this tile its owner and also
// hides it, so the show at the end is required.
void MediaWidget::showPicInPic(QWidget* smallTile)
{
    smallTile->setParent(this);
    smallTile->move(width() - kPicInPicWidth, height() - kPicInPicHeight);
    smallTile->resize(kPicInPicWidth, kPicInPicHeight);
    smallTile->show();
}

// Good means that Press is off. The label and icon stay hidden until the first call and are shown
// from then on.
void MediaWidget::setPressMode(bool good)
{
    if (good) {
        m_pressLabel->setText(tr("Press: OFF"));
        m_pressIcon->setPixmap(QPixmap(QStringLiteral(":sharedWidgets/perfGood.png")));
        if (m_remoteControl)
            VLOG << "___uEvent46  ___ Remote control restored because Press is OFF";
    } else {
        if (m_remoteControl)
            VLOG << "___uEvent47   ___ Remote control limited because Press is ON";
        m_pressLabel->setText(tr("Press: ON"));
        m_pressIcon->setPixmap(QPixmap(QStringLiteral(":sharedWidgets/perfBad.png")));
    }
    m_pressLabel->show();
    m_pressIcon->show();
}

void MediaWidget::setPointerType(int type)
{
    m_surface->setPointerType(type);
}

void MediaWidget::addUserPointer(uint64_t userId, const QString& name, const QPixmap& picture, int x, int y, int type)
{
    m_surface->addUserPointer(userId, name, picture, x, y, type);
}

void MediaWidget::updateUserPointer(uint64_t userId, int x, int y, int type)
{
    m_surface->updateUserPointer(userId, x, y, type);
}

bool MediaWidget::hasUserPointer(uint64_t userId) const
{
    return m_surface->hasUserPointer(userId);
}

void MediaWidget::removeUserPointer(uint64_t userId)
{
    m_surface->removeUserPointer(userId);
}

// ---- Buttons ----

void MediaWidget::onStretchButton()
{
    // Both lines work out the new mode from m_fit, so it has to keep its old value while the
    // signal is handled.
    emit syncToolBarStretch(!m_fit);
    setStretch(!m_fit);
}

void MediaWidget::onZoomButton()
{
    m_surface->toggleZoom();
    // The click has already flipped the checkable button, so its mark is set again from the
    // magnifier's real state.
    m_zoomButton->setChecked(m_surface->magnifierOn());
}

void MediaWidget::onPauseButton()
{
    // The state changes before the signal goes out, so receivers find the tile already paused;
    // nothing touches the tile after the signal.
    setPaused(true);
    emit pauseVideo(this);
}

void MediaWidget::onResumeButton()
{
    setPaused(false);
    if (m_snapAllowed)
        m_snapButton->setEnabled(true);
    emit resumeVideo(this);
}

// Renders the surface instead of saving the raw picture, so what the surface draws and its child
// widgets are included. The margins around the picture are cut away.
void MediaWidget::onSnapButton()
{
    if (!m_surface->hasPicture())
        return;
    const QSize picture = m_surface->picture().size();
    const QSize area = m_surface->size();
    // Fits by width first, then by height if that is too tall. A 640 x 480 picture in an 800 x 450
    // area gives 800 x 600, too tall, so it becomes 600 x 450, starting at x = 100.
    QSize shown = picture.scaled(
        area.width(), picture.height() * area.width() / std::max(1, picture.width()), Qt::IgnoreAspectRatio);
    if (shown.height() > area.height())
        shown = QSize(picture.width() * area.height() / std::max(1, picture.height()), area.height());
    const QRect rect(QPoint((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2), shown);
    QPixmap out(shown);
    out.fill(Qt::transparent);
    m_surface->render(&out, QPoint(), QRegion(rect), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // If the area is smaller than the picture in either direction, the result is scaled to the
    // picture's own size; in the example, 450 is below 480, so 600 x 450 becomes 640 x 480.
    if (area.width() < picture.width() || area.height() < picture.height())
        out = out.scaled(picture, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    emit snap(m_cameraIndex, out);
}

void MediaWidget::onPicInPicButton()
{
    const bool on = m_picInPicButton->isChecked();
    m_picInPicButton->setToolTip(on ? tr("Turn picture-in-picture mode off") : tr("Turn picture-in-picture mode on"));
    emit picInPicChanged(on);
}

void MediaWidget::onSwitchCameraButton()
{
    emit switchCamera();
}

void MediaWidget::onMinimize()
{
    emit minimize(this);
}

void MediaWidget::onCloseButton()
{
    emit done(this);
}

void MediaWidget::onReleaseButton()
{
    if (m_kind == StreamDesktop)
        emit releaseControl(m_userId, false);
}

void MediaWidget::onGetRemoteClipboardButton()
{
    if (m_room)
        m_room->getRemoteClipboard(m_userId);
}

void MediaWidget::onSendLocalClipboardButton()
{
    if (m_room)
        m_room->replyWithLocalClipboard(m_userId);
}

void MediaWidget::onPinnedButtonClicked()
{
    VLOG << "MediaWidget::onPinnedButtonClicked(): " << uint32_t(m_streamId) << ", " << m_userId;
    // Qt flips a checkable button before it emits clicked, so this is already the new state.
    const bool pinned = m_pinButton->isChecked();
    m_pinButton->setToolTip(pinned ? tr("Unpin video") : tr("Pin video"));
    emit isPinnedChanged(this, pinned);
}

void MediaWidget::onUserInfoButton()
{
    // The text is set on each opening, so it matches m_showName. popup returns at once, so unlike
    // the menus run with exec, this one needs no guard against the tile's deletion.
    m_infoAction->setText(m_showName ? tr("Hide name") : tr("Show name"));
    m_infoMenu->popup(QCursor::pos());
}

void MediaWidget::switchShowUserInfo()
{
    m_showName = !m_showName;
    m_surface->update();
}

// ---- Menus ----

void MediaWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_room)
        return;
    // The press is ended before a menu opens, since the menu takes the mouse and the release may
    // not reach the surface.
    m_surface->endPressedButton();
    if (m_kind == StreamDesktop)
        return;
    if (m_kind == StreamCamera) {
        runVideoPanelMenu(event->globalPos());
        return;
    }
    // Other tiles offer the annotation menu, which needs the drawing tools and an annotation to act on;
    // a tile without annotations opens no menu.
    if (!m_room->hasPermission(RoomPermission::DrawingTools) || m_annotations.isEmpty())
        return;
    const bool selected = hasSelection();
    const bool erase = m_room->hasPermission(RoomPermission::EraseAnnotations);
    const bool image = selected && m_selected->kind == Annotation::KindImage;
    m_contextActions[kMenuBringToFront]->setEnabled(selected);
    m_contextActions[kMenuSendToBack]->setEnabled(selected);
    m_contextActions[kMenuRestoreSize]->setEnabled(image);
    m_contextActions[kMenuColour]->setEnabled(selected && !image);
    m_contextActions[kMenuCut]->setEnabled(selected);
    m_contextActions[kMenuCopy]->setEnabled(selected);
    m_contextActions[kMenuPaste]->setEnabled(bool(m_clipboard));
    m_contextActions[kMenuDelete]->setEnabled(selected && erase);
    m_contextActions[kMenuEraseAll]->setEnabled(true);
    // Paste puts the copy where the menu opened.
    m_pastePos = m_surface->mapFrom(this, event->pos());

    // exec runs its own event loop, in which the tile can be deleted. The menu pointer is
    // therefore copied to a local, and m_menuInExec tells the destructor to close this menu, not
    // delete it.
    QPointer<MediaWidget> self(this);
    QMenu* menu = m_contextMenu;
    m_menuInExec = menu;
    QAction* chosen = menu->exec(event->globalPos());
    if (!self) {
        // The stream stopped while the menu ran: the tile is gone and left the menu to this call.
        delete menu;
        return;
    }
    m_menuInExec = nullptr;
    if (m_destroying || !chosen)
        return;
    // Permissions are asked for again below, because they may have changed while the menu was
    // open.
    const int choice = m_contextActions.indexOf(chosen);
    switch (choice) {
    case kMenuBringToFront:
        bringToFront();
        break;
    case kMenuSendToBack:
        sendToBack();
        break;
    case kMenuRestoreSize:
        restoreImageSize();
        break;
    case kMenuColour:
        emit chooseColor();
        break;
    case kMenuCut:
        // Cutting deletes, which needs the erase permission: without it nothing is copied either.
        if (selected && m_room->hasPermission(RoomPermission::EraseAnnotations)) {
            copyAnnotation();
            deleteSelectedAnnotation();
        }
        break;
    case kMenuCopy:
        copyAnnotation();
        break;
    case kMenuPaste:
        pasteAnnotation();
        break;
    case kMenuDelete:
        if (m_room->hasPermission(RoomPermission::EraseAnnotations))
            deleteSelectedAnnotation();
        break;
    case kMenuEraseAll:
        if (m_room->hasPermission(RoomPermission::EraseAnnotations))
            emit eraseAll();
        break;
    default:
        break;
    }
}

void MediaWidget::deleteSelectedAnnotation()
{
    if (!hasSelection())
        return;
    // The id is copied first, so it does not depend on the annotation that is being deleted. The
    // deletion may also take the tile with it, hence the guard before the selection is cleared.
    const Guid id = m_selected->id;
    QPointer<MediaWidget> self(this);
    deleteAnnotation(id);
    if (self)
        selectAnnotation(nullptr);
}

void MediaWidget::bringToFront()
{
    if (hasSelection())
        raiseAnnotation(m_selected);
}

void MediaWidget::sendToBack()
{
    if (hasSelection())
        lowerAnnotation(m_selected);
}

// Keeps the first corner and moves the second so that the image has its own size at the current
// scale. A 200 x 100 picture at scale 0.5 gives an offset of 99, 49, so a first corner at 50, 20
// puts the second at 149, 69. The 1 is taken off because the corner pixel belongs to the image.
// Points are stored in thousandths, hence the conversion both ways.
void MediaWidget::restoreImageSize()
{
    if (!hasSelection() || m_selected->kind != Annotation::KindImage || m_selected->points.size() < 2)
        return;
    MyAnnotation* a = m_selected;
    const QPoint first = MediaSurface::permilleToWidget(a->points.first(), m_surface->offsetX(), m_surface->offsetY(),
        m_surface->displayedWidth(), m_surface->displayedHeight());
    const QPoint size(int(float(a->picture.width()) * m_surface->scaleX()) - 1,
        int(float(a->picture.height()) * m_surface->scaleY()) - 1);
    a->points[1] = m_surface->widgetToPermille(first + size);
    annotationChanged(a, true);
    m_surface->update();
}

// Uses m_room without a test; contextMenuEvent has checked it before calling.
void MediaWidget::runVideoPanelMenu(QPoint globalPos)
{
    const int position = m_room->videoPanelPosition();
    const int layout = m_room->videoPanelLayout();
    // The marks are set from the room on each opening, because a click flips a checkable entry by
    // itself, whatever the room then does.
    for (int i = 0; i < 3; ++i) {
        m_positionActions[i]->setChecked(position == i);
        m_layoutActions[i]->setChecked(layout == i);
    }
    QPointer<MediaWidget> self(this);
    QMenu* menu = m_videoPanelMenu;
    m_menuInExec = menu;
    QAction* chosen = menu->exec(globalPos);
    if (!self) {
        // The stream stopped while the menu ran: the tile is gone and left the menu to this call.
        delete menu;
        return;
    }
    m_menuInExec = nullptr;
    if (m_destroying || !chosen)
        return;
    for (int i = 0; i < 3; ++i) {
        if (chosen == m_positionActions[i]) {
            m_room->setVideoLayout(i);
            return;
        }
        if (chosen == m_layoutActions[i]) {
            emit videoPanelLayoutChanged(VideoPanelLayout(i));
            return;
        }
    }
}

// ---- Input ----

void MediaWidget::scheduleFlush(int delayMs)
{
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    QTimer::singleShot(delayMs, this, &MediaWidget::sendAllAppShareMsgs);
}

void MediaWidget::onSurfaceMouse(int kind, int x, int y, bool pressed, bool ctrl, bool alt, bool shift)
{
    // Without annotating or remote control only moves are of use, as they drive the laser pointer.
    if (!m_annotating && !m_remoteControl && kind != kMouseMove)
        return;
    const int shownWidth = m_surface->displayedWidth();
    const int shownHeight = m_surface->displayedHeight();
    if (shownWidth == 0 || shownHeight == 0)
        return;
    // Position as a fraction of the displayed picture. With 800 x 600 shown at offset 100, 0 and a
    // 1600 x 1200 picture, the point 300, 150 gives 0.25 both ways: 250 in thousandths for
    // annotations, and 400, 300 in picture pixels for the queue. Points beside the picture fall
    // outside 0 to 1 and are not clamped.
    const float rx = float(x - m_surface->offsetX()) / float(shownWidth);
    const float ry = float(y - m_surface->offsetY()) / float(shownHeight);
    const QSize picture = m_surface->hasPicture() ? m_surface->picture().size() : QSize(150, 150);
    updateHoverHandle(kind, int(rx * 1000.0f), int(ry * 1000.0f), pressed);
    if (m_room && m_annotating && m_room->hasPermission(RoomPermission::DrawingTools)) {
        // Annotating can lead to the tile's deletion, so no member may be read afterwards without
        // this test.
        QPointer<MediaWidget> self(this);
        annotateMouse(kind, int(rx * 1000.0f), int(ry * 1000.0f), pressed);
        if (!self)
            return;
    }
    if (!m_remoteControl && kind != kMouseMove)
        return;
    MouseRecord record { kind, int(rx * float(picture.width())), int(ry * float(picture.height())), pressed, ctrl, alt,
        shift };
    // Wheel records keep the values they came with, without conversion to picture pixels.
    if (kind == kMouseWheel) {
        record.x = x;
        record.y = y;
    }
    m_mouseQueue.append(record);
    scheduleFlush(kMouseFlushMs);
}

void MediaWidget::queueKeyRecord(int qtKey, bool pressed, bool ctrl, bool alt, bool shift)
{
    m_keyQueue.append(KeyRecord { 0, qtKey, pressed, ctrl, alt, shift });
    scheduleFlush(kKeyFlushMs);
}

void MediaWidget::onSurfaceLeft()
{
    // Dropped so that no older move is sent after the -1, -1 that reports the pointer as gone.
    // Queued keys stay.
    m_mouseQueue.clear();
    if (m_destroying)
        return;
    emit laserInput(m_streamId, m_userId, -1, -1);
}

void MediaWidget::sendAllAppShareMsgs()
{
    // Cleared before anything is emitted, so input that arrives while receivers run can schedule
    // its own flush.
    m_flushScheduled = false;
    // A receiver may delete the tile: work on the taken queues and stop once the tile is gone.
    const QVector<MouseRecord> mice = std::exchange(m_mouseQueue, {});
    const QVector<KeyRecord> keys = std::exchange(m_keyQueue, {});
    QPointer<MediaWidget> self(this);
    auto pureMove
        = [](const MouseRecord& r) { return r.kind == kMouseMove && !r.down && !r.ctrl && !r.alt && !r.shift; };
    for (int i = 0; i < mice.size() && self; ++i) {
        const MouseRecord& r = mice.at(i);
        // A run of plain moves shrinks to its last one, while presses, wheel records and moves
        // with a button or modifier are all kept. Move A, move B, press C, move D, move E is sent
        // as B, C, E.
        if (pureMove(r) && i + 1 < mice.size() && pureMove(mice.at(i + 1)))
            continue;
        // Asked for each record, because a receiver may end remote control midway. From then on
        // only moves go out, as laser positions.
        if (m_remoteControl)
            emit mouseInput(m_streamId, m_presenterId, r.kind, r.x, r.y, r.down, r.ctrl, r.alt, r.shift);
        else if (r.kind == kMouseMove)
            emit laserInput(m_streamId, m_userId, r.x, r.y);
    }
    // Keys go out after all mouse records, so the order between the two kinds is not kept. A false
    // result ends the loop and drops the remaining keys.
    for (int i = 0; i < keys.size() && self; ++i)
        if (!handleKeyRecord(keys.at(i)))
            break;
}

bool MediaWidget::handleKeyRecord(const KeyRecord& record)
{
    if (!m_remoteControl)
        return handleLocalKey(record.qtKey, record.down, record.ctrl, record.alt, record.shift);
    emit keboardInput(
        m_streamId, m_presenterId, record.qtKey, record.virtualKey, record.down, record.ctrl, record.alt, record.shift);
    // Reads no member after the signal, since a receiver may have deleted the tile; the caller's
    // loop tests for that.
    return true;
}
