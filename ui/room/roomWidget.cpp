// The room window's frame: construction, the pane tree, title, icon and placement, minimise and
// maximise, the background and the share-image painter.
#include "ui/room/roomWidget.h"
#include "ui/room/roomNetworkHealth.h"
#include "ui/room/roomRecording.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/userPrefs.h"
#include "protocol/roomRoles.h"
#include "ui/content/roomContentView.h"
#include "ui/foundation/applauseMeter.h"
#include "ui/foundation/callStatusStrip.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/fileContentWidget.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/sounds.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vProgressBar.h"
#include "ui/models/mgrModel.h"
#include "ui/room/roomAudioBridge.h"
#include "ui/room/roomCalls.h"
#include "ui/room/roomExportNotice.h"
#include "ui/room/roomInvitations.h"
#include "ui/room/roomKeys.h"
#include "ui/room/roomSharing.h"
#include "ui/room/roomStage.h"
#include "ui/room/roomWindowHost.h"
#include "ui/room/toolbarWidget.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpacerItem>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>
#include <cmath>

namespace {

// Halves away from zero.
int roundScaled(double value)
{
    return int(std::lround(value));
}

// Built from the program's own folder and not the working directory, so the sounds are found
// wherever the program is started from.
QString soundFile(const char* name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/ostrelpalvek")
        + QStringLiteral("/Resources/") + QString::fromLatin1(name);
}

// A pane that was not built is left out and takes no index in the splitter, which is why
// layoutLeftPane looks panes up before it hands out heights.
void addIfPresent(QSplitter* splitter, QWidget* widget)
{
    if (widget)
        splitter->addWidget(widget);
}

} // namespace

RoomWidget::RoomWidget(int sessionKind, RoomWindowHost* host, MgrModel* manager, uint64_t ownUserId,
    const QString& userName, int windowNumber, int spareValue, QWidget* parent, Qt::WindowFlags flags)
    : QClientRoom(host, manager, ownUserId, userName, windowNumber, spareValue, parent, flags)
{
    // The order of construction matters down to the end: the parts are built first, then
    // buildPanes puts them into the splitters, then the window is placed and scaled. Several parts
    // are used there without a null test, so their build calls must stay ahead of buildPanes.
    m_audioBridge = std::make_unique<RoomAudioBridge>(*this, *this);
    m_calls = std::make_unique<RoomCalls>(*this, *this);
    // Set early, because the toolbar defaults, the pane tree and the first placement all depend on
    // the kind of session.
    setSessionKind(sessionKind);
    m_toolbarConfig.resetToDefaults(sessionKind, MeetingRolePresenter);
    // Members.
    m_darkTheme = g_themeIsDark;
    // Taken once from the window's font. The export notice, the section titles and the list font
    // are made from it, so it must be set before them.
    m_fontFamily = font().family();
    m_exportNotice = std::make_unique<RoomExportNotice>(this, m_fontFamily);

    // Statistics need the audio thread.
    if (!manager || !manager->audioThread())
        VLOG << "Warning: audio gap statistics will not be collected (audio thread is NULL)";

    m_networkHealth = std::make_unique<RoomNetworkHealth>(*this, *this);
    installEventFilter(this);
    // Escape closes the pop-ups over the window, whatever has the focus.
    connect(escapeAction(), &QAction::triggered, this, &RoomWidget::hideHoverPopups);
    // The room's sharing follows the window's controls.
    sharing().setWindow(this);
    m_invitations = std::make_unique<RoomInvitations>(*this, *this);
    m_keys = std::make_unique<RoomKeys>(*this, this);
    recording().setHost(this);
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
        store.beginGroup(QStringLiteral("Settings"));
        // Both flags are on until the user's settings hold another value.
        m_showMicHelp = store.value(QStringLiteral("ShowMicHelp"), true).toBool();
        m_showThemeHelp = store.value(QStringLiteral("ShowThemeHelp"), true).toBool();
    }

    // Pictures.
    m_logoWhite = QImage(QStringLiteral(":sharedWidgets/images/logo/ostrelLogoWhite.png"));
    m_logoBlack = QImage(QStringLiteral(":sharedWidgets/images/logo/ostrelLogoBlack.png"));
    m_pointerImage = QImage(QStringLiteral(":sharedWidgets/arrow_cursor.png"));

    // Video panel choices.
    m_videoPanelPosition = videoPanelPosition();
    m_videoPanelLayout = videoPanelLayout();
    VLOG << "RoomWidget::RoomWidget: read currentVideoPosition = " << m_videoPanelPosition
         << ", currentVideoLayout = " << m_videoPanelLayout;
    m_listFont = QFont(m_fontFamily, 10);

    // Title and icon.
    setWindowTitle(gFullProductName);
    // The product name picks the icon: a beta or an alpha name gets its own, and any other name
    // gets the regular one.
    if (gFullProductName.contains(QLatin1String("Palvek Beta")))
        m_windowIcon = QIcon(QStringLiteral(":sharedWidgets/onlineBeta.png"));
    else if (gFullProductName.contains(QLatin1String("Palvek Alpha")))
        m_windowIcon = QIcon(QStringLiteral(":sharedWidgets/onlineAlpha.png"));
    else
        m_windowIcon = QIcon(QStringLiteral(":sharedWidgets/Palvek64.png"));
    setWindowIcon(m_windowIcon);
    m_alertIcon = QIcon(QStringLiteral(":sharedWidgets/yellowLight.png"));

    // People menu.
    createPeopleMenuActions();
    setupRemoteHelp();

    // Hand-up section.
    buildHandUpSection();

    // The stage, with the file page of content that cannot be shown.
    buildStage();

    // Call status strip.
    m_callStatus = new StatusWidget(this);
    // The button of the status strip leaves the room, by the same closeRoom as elsewhere in the
    // window.
    connect(m_callStatus, &StatusWidget::statusbutton, this, &RoomWidget::closeRoom);

    // Content pane and carousel, top bar, bottom strip.
    buildContentPane();
    // Follows buildContentPane, whose column keeps a stretch where the tree goes.
    buildContentTree();
    buildTopBar();
    buildBottomStrip();

    // Centre stage and video panel, and the chat tab with its chat and questions panes.
    buildVideoPanel();
    m_roomStage->buildWhiteBoard();
    buildChatTab();

    buildBreakoutPane();

    // Must come before buildPanes, which skips a view that is still null and does not come back
    // for it.
    m_roomStage->buildViews();

    // Pane tree.
    buildPanes();
    setupHealthAndStatus();

    // Controls that the user's preferences show.
    UserPrefs prefs;
    prefs.load();
    m_networkHealth->button()->setVisible(prefs.showMetrics);
    if (prefs.keepScreenAwake && manager)
        manager->updateKeepScreenOn(false);
    m_settingsButton->show();

    // Size and place.
    setMinimumSize(680, 360);
    // Sets the minimum size a second time, by the kind of session and the screen's width.
    applyInitialGeometry();
    setAcceptDrops(true);

    // Sounds; the room's own look is reset and the dark flag read again.
    m_applauseSound = std::make_unique<SoundPlayer>(soundFile("applause.wav"));
    m_roomEnterSound = std::make_unique<SoundPlayer>(soundFile("roomEnter.wav"));
    // An invalid colour and null images mean that the room has no look of its own; paintBackground
    // and paintLogo then fall back to the theme.
    m_roomBackgroundColour = QColor();
    m_roomBackgroundImage = QImage();
    m_roomLogoImage = QImage();
    m_darkTheme = g_themeIsDark;

    // Scale.
    if (screenFactor() > 1.0) {
        // Changed only for a factor above 1.0; at 1.0 or below the member keeps its value and the
        // placement made above stands.
        m_scaleFactor = screenFactor();
        QScreen* own = screen() ? screen() : QGuiApplication::primaryScreen();
        // Replaces the size chosen by applyInitialGeometry but starts from the same top left
        // corner, which is kept if the larger window still fits there.
        if (own)
            setGeometry(scaledPlacement(m_scaleFactor, own->availableGeometry(), geometry().topLeft()));
        // The controls above were built with the factor as it stood before, so the new one is
        // applied to them once they all exist.
        applyScreenScaleFactor();
    }

    if (m_mediaButtons) {
        VLOG << "RoomWidget: raise mediaBtnWidget";
        // Done last, so that the buttons lie over widgets stacked above them since they were made.
        m_mediaButtons->raise();
    }
}

// Builds the section hidden. While it is hidden layoutLeftPane gives it no height; once shown it
// gets 70 pixels times the scale, in line with the minimum height set here.
void RoomWidget::buildHandUpSection()
{
    m_handUpSection = new QWidget(this);
    m_handUpIconLabel = new QLabel(m_handUpSection);
    m_handUpIconLabel->setMinimumSize(5, 24);
    m_handUpTitleLabel = new QLabel(m_handUpSection);
    QFont titleFont(m_fontFamily, 10);
    titleFont.setWeight(QFont::DemiBold);
    m_handUpTitleLabel->setFont(titleFont);
    const QString style = QStringLiteral("color:black; background-color:transparent;");
    m_handUpIconLabel->setStyleSheet(style);
    m_handUpTitleLabel->setStyleSheet(style);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_handUpIconLabel);
    header->addWidget(m_handUpTitleLabel, 1);
    auto* column = new QVBoxLayout(m_handUpSection);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    // Takes the spare height, so the header stays at the top of the section.
    column->addStretch(1);
    m_handUpSection->setMinimumHeight(70);
    m_handUpSection->hide();
    buildHandUpQueue();
}

// Builds the left pane's content section and the separate carousel section under the panes.
// Header, notice strip and progress row are made before the column that takes them in, and the
// column becomes their parent in place of the window.
void RoomWidget::buildContentPane()
{
    QFont sectionFont(m_fontFamily, 10);
    sectionFont.setWeight(QFont::DemiBold);

    // Header row.
    m_contentHeader = new QWidget(this);
    auto* header = new QHBoxLayout(m_contentHeader);
    header->setContentsMargins(5, 1, 2, 1);
    header->setSpacing(3);
    m_contentHeaderLabel = new QLabel(tr("Content"), m_contentHeader);
    m_contentHeaderLabel->setFont(sectionFont);
    // The header sits on the light left pane: dark text, as the hand-up section's title.
    m_contentHeaderLabel->setStyleSheet(QStringLiteral("QLabel { color:black; background-color:transparent; }"));
    m_contentMenuButton = new QPushButton(m_contentHeader);
    m_contentMenuButton->setFlat(true);
    m_contentMenuButton->setToolTip(tr("Open content file menu"));
    m_contentMenuButton->setAccessibleName(tr("Content file menu"));
    setScaledIconAndSize(m_contentMenuButton, QSize(28, 28), QSize(24, 24),
        QStringLiteral(":sharedWidgets/menu_ics.png"), m_scaleFactor);
    header->addWidget(m_contentHeaderLabel);
    header->addStretch(1);
    header->addWidget(m_contentMenuButton);
    // Read after setScaledIconAndSize has sized the button; read earlier it would be the height of
    // an unsized one.
    m_contentHeader->setFixedHeight(m_contentMenuButton->height() + 2);

    // Export progress row and export-status strip.
    m_exportProgressRow = new QWidget(this);
    m_exportProgressRow->setStyleSheet(
        QStringLiteral("background-color:transparent; border-top: 1px solid gray; border-bottom: 1px solid gray;"));
    auto* progress = new QHBoxLayout(m_exportProgressRow);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(0);
    m_exportProgressBar = new VProgressBar(m_exportProgressRow);
    m_exportProgressBar->setOrientation(Qt::Horizontal);
    m_exportProgressBar->setRange(0, 100);
    m_exportProgressBar->setAlignment(Qt::AlignCenter);
    // Grows with the scale: 40 x 20 becomes 60 x 30 at a factor of 1.5.
    m_exportProgressBar->setFixedSize(QSize(40, 20) * m_scaleFactor);
    m_exportProgressLabel = new QLabel(m_exportProgressRow);
    m_exportProgressLabel->setStyleSheet(QStringLiteral("QLabel { color:white; background-color: transparent; }"));
    progress->addWidget(m_exportProgressBar);
    progress->addWidget(m_exportProgressLabel, 1);
    m_exportProgressRow->hide();

    m_contentPane = new QWidget(this);
    auto* column = new QVBoxLayout(m_contentPane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_contentHeader);
    // The content tree takes the stretch once it exists.
    column->addStretch(1);
    column->addWidget(m_exportNotice->strip());
    column->addWidget(m_exportProgressRow);
    m_contentPane->setMinimumHeight(100);
    m_contentPane->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    m_contentPane->hide();

    // Carousel section.
    m_carouselSection = new QWidget(this);
    auto* carousel = new QVBoxLayout(m_carouselSection);
    carousel->setContentsMargins(0, 0, 0, 0);
    carousel->setSpacing(0);
    auto* carouselHeader = new QWidget(m_carouselSection);
    carouselHeader->setFixedHeight(30);
    auto* row = new QHBoxLayout(carouselHeader);
    row->setContentsMargins(5, 0, 2, 0);
    row->setSpacing(3);
    auto* label = new QLabel(tr("Content"), carouselHeader);
    label->setFont(sectionFont);
    label->setStyleSheet(QStringLiteral("QLabel { color:black; background-color:transparent; }"));
    m_coverFlowMenuButton = new QPushButton(carouselHeader);
    m_coverFlowMenuButton->setFlat(true);
    m_coverFlowMenuButton->setAccessibleName(tr("Content view menu"));
    setScaledIconAndSize(m_coverFlowMenuButton, QSize(28, 28), QSize(24, 24),
        QStringLiteral(":sharedWidgets/images/more_gray.png"), m_scaleFactor);
    m_coverFlowMenu = new QMenu(m_coverFlowMenuButton);
    // The three entries can each be ticked, but no action group ties them together: ticking one
    // does not clear the others, so code that handles a choice has to set all three.
    for (const QString& text : { tr("&View content in left panel"), tr("&Row/column view"), tr("&Carousel view") }) {
        QAction* action = m_coverFlowMenu->addAction(text);
        action->setCheckable(true);
    }
    // The carousel entry is found by being last; an entry added after it would take the tick
    // instead.
    m_coverFlowMenu->actions().last()->setChecked(true);
    m_coverFlowMenuButton->setMenu(m_coverFlowMenu);
    m_carouselCloseButton = new QToolButton(carouselHeader);
    m_carouselCloseButton->setIcon(QIcon(QStringLiteral(":sharedWidgets/closebtn.png")));
    m_carouselCloseButton->setToolTip(tr("Close"));
    // A click on the button leaves the keyboard focus where it was.
    m_carouselCloseButton->setFocusPolicy(Qt::NoFocus);
    row->addWidget(label);
    row->addSpacing(30);
    row->addWidget(m_coverFlowMenuButton);
    row->addStretch(1);
    row->addWidget(m_carouselCloseButton);
    carousel->addWidget(carouselHeader);
    m_carouselSection->hide();
}

void RoomWidget::buildBottomStrip()
{
    m_bottomStrip = new QWidget(this);
    m_bottomStrip->setAttribute(Qt::WA_TranslucentBackground);
    m_bottomStrip->setStyleSheet(QStringLiteral("background-color:transparent;"));
    auto* strip = new QHBoxLayout(m_bottomStrip);
    strip->setContentsMargins(3, 0, 3, 0);
    strip->setSpacing(2);
    m_roomStatusRow = new QWidget(m_bottomStrip);
    auto* row = new QHBoxLayout(m_roomStatusRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_statusMessageLabel = new QLabel(m_roomStatusRow);
    m_statusCompanionLabel = new QLabel(m_roomStatusRow);
    // The message takes all the spare width, which keeps the companion label at the right end.
    row->addWidget(m_statusMessageLabel, 1);
    row->addWidget(m_statusCompanionLabel);
    strip->addWidget(m_roomStatusRow, 1);
}

// Nests the window's parts: the left and centre splitters go into the main one, and that goes into
// the window's layout between the toolbar and the carousel. It runs once, after the parts are
// built.
void RoomWidget::buildPanes()
{
    // Hidden until a permission check shows them.
    m_joinBridgeAct->setVisible(false);
    m_hangUpBridgeAct->setVisible(false);
    m_raiseHandAct->setVisible(false);
    m_recordingControlsAct->setVisible(false);
    m_roomKeyButton->hide();
    m_quickKeyLabel->hide();
    m_recordingStatusLabel->hide();

    // Left splitter.
    m_leftSplitter = new QSplitter(Qt::Vertical, this);
    m_leftSplitter->setChildrenCollapsible(false);
    m_leftSplitter->setStyleSheet(QStringLiteral("QSplitter { background-color: rgba(0,0,0,10);}"));
    // Position 1 puts the video panel at the top of the left pane. layoutLeftPane recognises this
    // by index 0, so nothing may be added ahead of it.
    if (m_videoPanelPosition == 1)
        addIfPresent(m_leftSplitter, m_videoPanel);
    // From here on the order is the one in which leftPaneSizes lists its heights and
    // layoutLeftPane hands them out. A section added or moved here must be added or moved in both.
    m_leftSplitter->addWidget(m_handUpSection);
    addIfPresent(m_leftSplitter, m_roomStage->view(StageView::LeftTimer));
    addIfPresent(m_leftSplitter, m_roomStage->view(StageView::LeftSurvey));
    addIfPresent(m_leftSplitter, m_roomStage->view(StageView::BusinessCard));
    addIfPresent(m_leftSplitter, m_peoplePane);
    // In other kinds of session the pane stays out of the splitter, and layoutLeftPane then leaves
    // its height out as well.
    if (sessionKind() == SessionKindOrdinary)
        addIfPresent(m_leftSplitter, m_breakoutPane);
    m_leftSplitter->addWidget(m_contentPane);

    // Centre splitter.
    m_centreSplitter = new QSplitter(Qt::Vertical, this);
    m_centreSplitter->setChildrenCollapsible(false);
    m_centreSplitter->setContentsMargins(0, 0, 0, 0);
    m_centreSplitter->setStyleSheet(QStringLiteral("QSplitter { background-color: transparent;}"));
    m_centreSplitter->addWidget(m_callStatus);
    m_callStatus->hide();
    const RoomStage& stage = *m_roomStage;
    // The casts give the braced list a single element type, without which the loop would not
    // compile. The views go in hidden, so the centre is empty until one of them is shown.
    for (QWidget* view :
        { static_cast<QWidget*>(m_centerStage), static_cast<QWidget*>(stage.view(StageView::Notes)),
            static_cast<QWidget*>(stage.view(StageView::TaskList)), static_cast<QWidget*>(stage.view(StageView::Table)),
            static_cast<QWidget*>(stage.view(StageView::CentreTimer)),
            static_cast<QWidget*>(stage.view(StageView::CentreSurvey)),
            static_cast<QWidget*>(stage.view(StageView::HostedVideo)),
            static_cast<QWidget*>(stage.view(StageView::WebLink)) }) {
        if (view) {
            m_centreSplitter->addWidget(view);
            view->hide();
        }
    }
    m_centreSplitter->addWidget(stage.filePage());
    stage.filePage()->hide();
    addIfPresent(m_centreSplitter, m_roomTab);
    m_centreSplitter->setStretchFactor(0, 10);
    m_centreSplitter->setStretchFactor(1, 1);

    m_centreContainer = new QWidget(this);
    auto* centre = new QVBoxLayout(m_centreContainer);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(m_centreSplitter);

    m_mainSplitter = new QSplitter(Qt::Horizontal, this);
    m_mainSplitter->setChildrenCollapsible(false);
    m_mainSplitter->setStyleSheet(QStringLiteral("QSplitter { background-color: transparent;}"));
    m_mainSplitter->setContentsMargins(0, 0, 0, 0);
    m_mainSplitter->addWidget(m_leftSplitter);
    m_mainSplitter->addWidget(m_centreContainer);
    m_mainSplitter->setStretchFactor(0, 0);
    // With 0 against 1000 the centre takes the change when the window is resized, and the left
    // pane keeps its width.
    m_mainSplitter->setStretchFactor(1, 1000);

    // These serve as proportions: the splitter shares out its real width by them when it is not
    // 700.
    m_mainSplitter->setSizes({ 220, 480 });
    // Gives the sections their first heights, now that the left splitter is filled.
    layoutLeftPane();

    // The window's layout.
    m_statusBarSpacer = new QSpacerItem(0, 4, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_windowLayout = new QVBoxLayout(this);
    m_windowLayout->setContentsMargins(10, 4, 6, 8);
    m_windowLayout->setSpacing(0);
    m_windowLayout->setSizeConstraint(QLayout::SetMinimumSize);
    m_windowLayout->addWidget(m_topBar);
    m_windowLayout->addWidget(m_toolbarRow);
    // The layout takes ownership of the spacer; the member only points to it and must not be used
    // to delete it.
    m_windowLayout->addItem(m_statusBarSpacer);
    m_windowLayout->addWidget(m_mainSplitter, 1);
    m_windowLayout->addWidget(m_carouselSection);
    m_windowLayout->addWidget(m_bottomStrip);
    // A private call hides the status row alone; the strip around it stays in the layout.
    if (sessionKind() == SessionKindPrivateCall)
        m_roomStatusRow->hide();
}

// Works from its arguments alone and moves nothing; applyInitialGeometry applies the result. The
// window goes to the right of the main window with a gap of 16 pixels, or to the middle of the
// screen when there is no room for it there.
RoomWindowPlacement RoomWidget::initialPlacement(
    int sessionKind, bool vessra, const QRect& available, const QRect& mainWindow)
{
    RoomWindowPlacement placement;
    placement.minimumSize = QSize(680, 360);
    if (vessra) {
        // A fixed place and size, whatever the screen and the main window are.
        placement.rect = QRect(50, 20, 1024, 700);
        return placement;
    }
    const int screenWidth = available.width();
    QSize size;
    if (sessionKind == SessionKindPrivateCall) {
        // The wider size starts at a screen width of 901: 900 - 1 is not above 899, 901 - 1 is.
        size = screenWidth - 1 > 899 ? QSize(810, 600) : QSize(780, 600);
    } else {
        // The larger minimum applies from a screen width of 781; a narrower screen keeps 680 x
        // 360.
        if (screenWidth - 1 > 779)
            placement.minimumSize = QSize(780, 400);
        size = QSize(1024, 730);
    }
    // A main window at x = 100 that is 300 wide gives x = 416. A room window 1024 wide then ends
    // at 1440, which still fits a screen of that width but not one of 1366.
    int x = mainWindow.x() + mainWindow.width() + 16;
    int y = mainWindow.y();
    if (x + size.width() > screenWidth) {
        // On a 1366 x 768 screen that starts at 0, a 1024 x 730 window gets x = (1365 - 1024) / 2
        // = 170 and y = (767 - 730) / 2 - 50 = -32.
        x = (available.right() - size.width()) / 2;
        y = (available.bottom() - size.height()) / 2 - 50;
    } else if (mainWindow.y() + size.height() > available.bottom()) {
        // Only the height does not fit, so the window stays beside the main one and just its y
        // changes.
        y = (available.bottom() - size.height()) / 2 - 50;
    }
    // Keeps the title bar reachable: the y of -32 in the example above becomes 0.
    placement.rect = QRect(qMax(0, x), qMax(0, y), size.width(), size.height());
    return placement;
}

QRect RoomWidget::scaledPlacement(double s, const QRect& available, const QPoint& topLeft)
{
    const int w0 = roundScaled(780 * s);
    const int h0 = roundScaled(600 * s);
    // A width that does not fit becomes 70 % of the screen, and a height that does not fit is
    // taken from the width just chosen. With a factor of 2 on 1366 x 728, 1560 becomes 956 and
    // 1200 becomes 956 * 0.75 = 717.
    const int w = available.width() - 1 < w0 ? int(available.width() * 0.7) : w0;
    const int h = h0 > available.height() - 1 ? int(w * 0.75) : h0;
    QRect rect(topLeft, QSize(w, h));
    // A window that would stick out on any side is centred, not just pushed back in. The 956 x 717
    // window of the example lands at (205, 5) on a screen that starts at (0, 0).
    if (!available.contains(rect)) {
        const int cx = (available.left() + available.right()) / 2;
        const int cy = (available.top() + available.bottom()) / 2;
        rect.moveTopLeft(QPoint(cx - (w - 1) / 2, cy - (h - 1) / 2));
    }
    return rect;
}

void RoomWidget::applyInitialGeometry()
{
    QScreen* primary = QGuiApplication::primaryScreen();
    // The fallback stands in when there is no primary screen, so the placement still has a size to
    // work with.
    const QRect available = primary ? primary->availableGeometry() : QRect(0, 0, 1024, 768);
    // Without a host the rectangle is null, and the placement starts from x = 16 and y = 0.
    const QRect mainWindow = host() ? host()->mainWindowGeometry() : QRect();
    const RoomWindowPlacement placement = initialPlacement(sessionKind(), gIsVessra, available, mainWindow);
    setMinimumSize(placement.minimumSize);
    resize(placement.rect.size());
    move(placement.rect.topLeft());
}

// Gives the heights from top to bottom. A hidden section still has its entry, mostly 0, so
// positions stay fixed; only the video panel and the breakout pane have none when they are not in
// the splitter. At height 700 and scale 1, with just people and content shown, people get (700 -
// 35) / 2 = 332 and content 700 - 1 - 332 - 69 = 298.
QList<int> RoomWidget::leftPaneSizes(const LeftPaneState& state)
{
    const double s = state.scale;
    QList<int> sizes;
    int sum = 0;
    auto add = [&](int size) {
        sizes << size;
        sum += size;
    };
    if (state.videoInLeftPane) {
        // Counts the tiles that are still in the panel, marked false. None gives no height, one
        // gives 200 and two or more give 400, times the scale.
        const int shown
            = int(std::count(state.videoTilesInOwnWindow.begin(), state.videoTilesInOwnWindow.end(), false));
        add(shown == 0 ? 0 : roundScaled((shown == 1 ? 200 : 400) * s));
    }
    add(state.handUp ? roundScaled(70 * s) : 0);
    add(state.timer ? roundScaled(100 * s) : 0);
    add(state.survey ? roundScaled(120 * s) : 0);
    add(state.card ? roundScaled(100 * s) : 0);
    if (state.people) {
        // The people list takes what the sections above it have left, so it must be worked out
        // after them. When the content is shown too, the two share the rest.
        int people = state.windowHeight - sum;
        if (state.hasBreakoutPane && state.breakout)
            people -= 100;
        if (state.content)
            people = (people - 35) / 2;
        add(people);
    } else {
        add(0);
    }
    if (state.hasBreakoutPane)
        add(state.breakout ? roundScaled(100 * s) : 0);
    // The content comes last and takes the remainder, but no less than 50, so that it stays usable
    // when the sections above fill the window.
    add(qMax(50, state.windowHeight - 1 - sum - 69));
    return sizes;
}

void RoomWidget::layoutLeftPane()
{
    // Lets callers ask for a layout before buildPanes has made the splitter.
    if (!m_leftSplitter)
        return;
    // Tests isHidden and not isVisible, because isVisible is false for every child as long as the
    // window itself is not on screen, as during construction.
    auto shown = [](QWidget* w) { return w && !w->isHidden(); };
    LeftPaneState state;
    state.windowHeight = height();
    state.scale = m_scaleFactor;
    // The panel counts only when it is first in the splitter, where buildPanes puts it for
    // position 1.
    state.videoInLeftPane = m_videoPanel && m_leftSplitter->indexOf(m_videoPanel) == 0;
    state.videoTilesInOwnWindow = m_videoTilesInOwnWindow;
    state.handUp = shown(m_handUpSection);
    state.timer = shown(m_roomStage->view(StageView::LeftTimer));
    state.survey = shown(m_roomStage->view(StageView::LeftSurvey));
    state.card = shown(m_roomStage->view(StageView::BusinessCard));
    state.people = shown(m_peoplePane);
    state.hasBreakoutPane = m_breakoutPane && m_leftSplitter->indexOf(m_breakoutPane) >= 0;
    state.breakout = shown(m_breakoutPane);
    state.content = shown(m_contentPane);
    QList<int> sizes = leftPaneSizes(state);
    // Sections that do not exist yet have no entry in the splitter.
    QList<int> applied;
    // Walks the computed heights while the ones that apply are copied. Both lists must stay in
    // step with the splitter, as setSizes gives heights out by index.
    int at = 0;
    if (state.videoInLeftPane)
        applied << sizes.value(at++);
    applied << sizes.value(at++); // hand-up section
    for (QWidget* w : { static_cast<QWidget*>(m_roomStage->view(StageView::LeftTimer)),
             static_cast<QWidget*>(m_roomStage->view(StageView::LeftSurvey)),
             static_cast<QWidget*>(m_roomStage->view(StageView::BusinessCard)), static_cast<QWidget*>(m_peoplePane) }) {
        // A section missing from the splitter is passed over but its height is still counted off
        // below. Without that step each section after it would get its neighbour's height.
        if (w && m_leftSplitter->indexOf(w) >= 0)
            applied << sizes.value(at);
        ++at;
    }
    if (state.hasBreakoutPane)
        applied << sizes.value(at++);
    applied << sizes.value(at);
    m_leftSplitter->setSizes(applied);
    // Applies the new heights at once instead of at the next layout pass.
    m_leftSplitter->refresh();
}

void RoomWidget::setRoomTitle(const QString& name, const QString& suffix)
{
    // Without the label the window's own title is left unchanged too.
    if (!m_titleLabel)
        return;
    QString title = name;
    const int bracket = title.indexOf(QLatin1Char('('));
    // Cuts the name at its first bracket: "Planning (12)" becomes "Planning". A name that begins
    // with a bracket is kept whole, as the cut would leave nothing.
    if (bracket > 0)
        title = title.left(bracket);
    title = title.trimmed();
    // Trimmed first, so that a star followed by spaces is found as well. One star is taken off,
    // and "Planning*" becomes "Planning".
    if (title.endsWith(QLatin1Char('*')))
        title.chop(1);
    m_titleLabel->setText(title);
    setWindowTitle(title + QStringLiteral(" - ") + suffix);
}

void RoomWidget::relayout()
{
    // Runs the resize handler without a real event, so the handler must not read its argument.
    resizeEvent(nullptr);
}

void RoomWidget::refreshLayout()
{
    // Leaves the maximised, minimised or full-screen state first, so the layout below is done for
    // the normal size. repaint then draws at once, where update alone would wait for the event
    // loop.
    showNormal();
    update();
    relayout();
    repaint();
    raise();
    activateWindow();
}

void RoomWidget::onMinButton()
{
    // Drops the maximised state before minimising, so a window that was maximised comes back at
    // its normal size.
    showNormal();
    showMinimized();
}

void RoomWidget::onMaxButton()
{
    // The accessible name and the icon tell what the next click will do, not the state the window
    // is in; both change together with the state.
    if (isMaximized()) {
        showNormal();
        m_maxButton->setAccessibleName(tr("Maximize"));
        setScaledButtonIcon(m_maxButton,
            m_darkTheme ? QStringLiteral(":/sharedWidgets/maxbtnlite.png")
                        : QStringLiteral(":/sharedWidgets/maxbtn.png"),
            m_scaleFactor);
    } else {
        showMaximized();
        m_maxButton->setAccessibleName(tr("Restore down"));
        setScaledButtonIcon(m_maxButton,
            m_darkTheme ? QStringLiteral(":/sharedWidgets/restorebtnlite.png")
                        : QStringLiteral(":/sharedWidgets/restorebtn.png"),
            m_scaleFactor);
    }
}

void RoomWidget::onOpenPalvekEmailSettings()
{
    if (host())
        host()->onShowGeneralSettings();
}

void RoomWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates state = windowState();
        // Minimising alone does not clear the flag: it goes back to false only when the window is
        // neither maximised nor minimised, so it still tells how the window was before it was
        // minimised.
        if (state & Qt::WindowMaximized)
            m_wasMaximised = true;
        else if (!(state & Qt::WindowMinimized))
            m_wasMaximised = false;
    }
    QClientRoom::changeEvent(event);
}

bool RoomWidget::eventFilter(QObject*, QEvent*)
{
    // The constructor installs the window as its own event filter. Returning true here would keep
    // the window from getting its events at all.
    return false;
}

// Left empty, so the base class's handling of the event does not run.
void RoomWidget::enterEvent(QEvent*) { }

double RoomWidget::screenFactor() const
{
    return uiScaleFactor(screen());
}

void RoomWidget::paintBackground(QPainter& painter, const QSize& size)
{
    const QRect all(QPoint(0, 0), size);
    const int width = size.width();
    const int height = size.height();
    // The first look that is set wins: the room's colour, the room's picture, then the theme's
    // picture or, without one, its colour.
    if (m_roomBackgroundColour.isValid()) {
        painter.fillRect(all, m_roomBackgroundColour);
    } else if (!m_roomBackgroundImage.isNull()) {
        painter.drawImage(all, m_roomBackgroundImage);
    } else if (g_themeIndex == 8 && !g_themeBackground.isNull()) {
        // This theme's picture keeps its ratio and sits in the bottom right corner, with the theme
        // colour above it and to its left. In a 1000 x 660 window a square picture is fitted to
        // 600 x 600 at (400, 60), which leaves a strip 60 high on top and one 400 wide on the
        // left.
        const QImage& fitted = m_backgroundCache.scaled(
            g_themeBackground, QSize(width, height - 60), Qt::KeepAspectRatio, Qt::FastTransformation);
        const QPoint at(width - fitted.width(), height - fitted.height());
        painter.fillRect(QRect(0, 0, width, at.y()), g_themeColor);
        painter.fillRect(QRect(0, at.y(), at.x(), fitted.height()), g_themeColor);
        painter.drawImage(at, fitted);
    } else if (g_themeBackground.isNull()) {
        painter.fillRect(all, g_themeColor);
    } else {
        // Other theme pictures are stretched over the whole window, whatever their ratio.
        painter.drawImage(all, g_themeBackground);
    }
}

void RoomWidget::paintLogo(QPainter& painter)
{
    QFont font(QStringLiteral("Arial"), 12);
    font.setBold(true);
    painter.setFont(font);
    // A logo of the room replaces both the standard logo and the text under it.
    if (!m_roomLogoImage.isNull()) {
        // Up to 30 % of the window's height, at least 100, but never more than the logo's own
        // height, so it is not enlarged. In a window 700 high a logo of 300 may take 210.
        const int maxHeight = qMin(qMax(100, int(0.3 * height())), m_roomLogoImage.height());
        const QImage& logo
            = m_logoCache.scaled(m_roomLogoImage, QSize(400, maxHeight), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(QPoint(width() - logo.width() - 40, height() - logo.height() - 50), logo);
        return;
    }
    const bool white = m_darkTheme || g_themeIndex == 10;
    const QImage& source = white ? m_logoWhite : m_logoBlack;
    if (source.isNull())
        return;
    // At a factor of 1.0 the picture is drawn as loaded; only other factors need the scaled copy.
    const QImage& logo = m_scaleFactor == 1.0
        ? source
        : m_logoCache.scaled(source, source.size() * m_scaleFactor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QScreen* own = screen();
    const int right = width() - uiScaled(50, own);
    // The larger bottom margin leaves room for the line of text under the logo.
    const int bottom = height() - uiScaled(70, own);
    const QPoint at(right - logo.width(), bottom - logo.height());
    painter.drawImage(at, logo);
    painter.setPen(white ? Qt::white : Qt::black);
    // The y given to drawText is the text's baseline, so the letters stand in the gap between the
    // logo and that point.
    painter.drawText(QPoint(at.x(), at.y() + logo.height() + uiScaled(16, own)), tr("Palvek"));
}

void RoomWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipping(true);
    // Painted from back to front: the background covers the whole window, so the logo and the
    // frame must follow it.
    paintBackground(painter, size());
    // Until the room's settings have come, only the background and the frame are drawn.
    if (settingsReceived())
        paintLogo(painter);
    painter.setPen(QColor(Qt::lightGray));
    painter.setBrush(Qt::NoBrush);
    // Drawn one pixel smaller, since drawRect puts its right and bottom lines just past the
    // rectangle's size, where they would fall outside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
