// The share control panel: its two layouts, its scaled style and the buttons that drive the frame.
#include "ui/sharing/shareToolBar.h"

#include "base/log.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/sharing/shareHost.h"
#include "ui/sharing/shareRegionWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

namespace {

const char kTransferIcon[] = ":sharedWidgets/transferControlSmall.png";
const char kTakeBackIcon[] = ":sharedWidgets/stopTransferControlSmall.png";

// Halves round away from zero, so 18 units at a scale of 1.25 are 22.5 and become 23. The style
// rules below need whole pixels.
int px(double n)
{
    return int(std::lround(n));
}

// The rules that make the bar's buttons keep their size on a scaled screen.
QString scaledRules(double s)
{
    QString rules;
    rules += QStringLiteral("QCheckBox::indicator{ width: %1px; height: %2px; }\n").arg(px(20 * s)).arg(px(20 * s));
    // Equal minimum and maximum pin the size: at a scale of 1.5 an action button is 36 px square,
    // whatever its icon or text asks for.
    const int action = px(24 * s);
    rules += QStringLiteral("QPushButton[buttonType=\"action\"]{ min-width: %1px; max-width: %1px; min-height: %1px; "
                            "max-height: %1px; }\n"
                            "QPushButton[actionType=\"snap\"]{ min-width: %1px; max-width: %1px; min-height: %1px; "
                            "max-height: %1px; margin: 0px; }\n")
                 .arg(action);
    // Close and minimize carry buttonType "action" as well, so both rules match them with equal
    // weight. The later rule wins in a style sheet, which is why this smaller size has to follow
    // the action rule.
    const int small = px(18 * s);
    rules += QStringLiteral("QPushButton[actionType=\"close\"], QPushButton[actionType=\"minimize\"]{ min-width: %1px; "
                            "max-width: %1px; min-height: %1px; max-height: %1px; margin: 0px; }\n")
                 .arg(small);
    // On hover the border grows to the width the margin had and the margin drops to 0, so the
    // button keeps its outer size. At a scale of 1.5 both are 3 px. This plain QPushButton rule
    // comes last, yet the sizes above hold, because a selector with a property outranks one
    // without.
    rules += QStringLiteral("QPushButton{ padding-left: %1px; padding-right: %1px; min-width: %2px; min-height: %3px; "
                            "margin: %4px; }\n"
                            "QPushButton:hover{ border-width: %4px; margin: 0px; }\n")
                 .arg(px(6 * s))
                 .arg(px(90 * s))
                 .arg(px(30 * s))
                 .arg(px(2 * s));
    return rules;
}

// Makes an icon-sized button whose name serves both as tool tip and as accessible name. The style
// sheet selects on the two dynamic properties, so they are set here, before the button is first
// shown and styled. A null actionType leaves the button with the general action size.
QPushButton* actionButton(QWidget* parent, const QString& name, const char* actionType)
{
    auto* b = new QPushButton(parent);
    b->setAccessibleName(name);
    b->setToolTip(name);
    b->setProperty("buttonType", QStringLiteral("action"));
    if (actionType)
        b->setProperty("actionType", QString::fromLatin1(actionType));
    return b;
}

} // namespace

ShareToolBar::ShareToolBar(ShareRegionWidget* frame, bool sharingLayout, QWidget* parent)
    : QFrame(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint)
    , m_frame(frame)
{
    setWindowTitle(tr("Share control"));
    setObjectName(QStringLiteral("ShareToolBar"));
    setProperty("thinGrayBorder", true);

    // The scale and the starting position come from the frame's screen; a bar without a frame
    // falls back to the primary screen.
    QScreen* screen = frame && frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
    const double s = uiScaleFactor(screen);
    QFile style(QStringLiteral(":/sharedWidgets/stylesheets/style_light.qss"));
    if (style.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QString sheet = QString::fromUtf8(style.readAll());
        // Appended after the loaded sheet, so that a scaled rule beats a rule of the same selector
        // in it. At a scale of 1 the sheet's own sizes stand.
        if (s > 1)
            sheet += QLatin1Char('\n') + scaledRules(s);
        setStyleSheet(sheet);
    }

    m_title = new QLabel(tr("Share control"), this);
    m_title->setProperty("textType", QStringLiteral("heading2"));
    m_snap = actionButton(this, tr("Snap"), "snap");
    m_start = new QPushButton(tr("Start sharing"), this);
    m_start->setAccessibleName(tr("Start sharing"));
    m_pause = new QPushButton(tr("Pause"), this);
    m_pause->setAccessibleName(tr("Pause"));
    m_transfer = actionButton(this, tr("Transfer control"), nullptr);
    m_transfer->setToolTip(tr("Transfer control to..."));
    m_transfer->setIconSize(QSize(24, 16));
    m_transfer->setIcon(QIcon(QString::fromLatin1(kTransferIcon)));
    m_transfer->hide();
    m_minimize = actionButton(this, tr("Minimize"), "minimize");
    m_close = actionButton(this, tr("Close"), "close");
    m_stop = new QPushButton(tr("Stop"), this);
    m_stop->setAccessibleName(tr("Stop"));
    m_computerAudio = new QCheckBox(tr("Include computer audio in app share"), this);
    m_computerAudio->setFont(sharedFont8pt());
    // Hidden explicitly, so showing the bar does not reveal the box. It sits in both layouts, but
    // nothing in this class shows it; that is left to users of computerAudioBox().
    m_computerAudio->hide();
    for (QPushButton* b : { m_snap, m_start, m_pause, m_transfer, m_close, m_stop })
        b->setFocusPolicy(Qt::StrongFocus);

    m_escAction = new QAction(this);
    m_escAction->setShortcut(QKeySequence(Qt::Key_Escape));
    m_shiftEscAction = new QAction(this);
    m_shiftEscAction->setShortcut(QKeySequence(tr("Shift+Esc")));

    connect(m_start, &QPushButton::clicked, this, &ShareToolBar::onStart);
    connect(m_transfer, &QPushButton::clicked, this, &ShareToolBar::onTransferControlButton);
    connect(m_escAction, &QAction::triggered, this, &ShareToolBar::onStopRemoteControl);
    connect(m_pause, &QPushButton::clicked, this, &ShareToolBar::onPause);
    connect(m_snap, &QPushButton::clicked, this, &ShareToolBar::onSnapButton);
    connect(m_close, &QPushButton::clicked, this, &ShareToolBar::onClose);
    // Stop closes the frame just as Close and Shift+Esc do; onStop() is not on this path.
    connect(m_stop, &QPushButton::clicked, this, &ShareToolBar::onClose);
    connect(m_shiftEscAction, &QAction::triggered, this, &ShareToolBar::onClose);
    connect(m_minimize, &QPushButton::clicked, this, &ShareToolBar::onMinimized);
    // clicked, unlike toggled, is not emitted when code checks the box, so only the user's own
    // click reaches the frame from here.
    connect(m_computerAudio, &QCheckBox::clicked, this, &ShareToolBar::onAllowSystemAudio);
    if (s > 1)
        setScaledButtonIcon(m_transfer, QString::fromLatin1(kTransferIcon), s);

    if (sharingLayout)
        layoutSharing();
    else
        layoutIdle();

    if (!frame || !frame->isSnapshotOnly())
        show();
    if (screen) {
        // Runs after the layout call, because width() is final only once adjustSize() has run.
        // QRect::right() is one less than the true edge, hence the + 1: on an area 1920 wide
        // starting at 0, a bar 300 wide goes to x = 1919 + 1 - 200 - 300 = 1420, leaving 200 px
        // free at its right.
        const QRect area = screen->availableGeometry();
        move(area.right() + 1 - 200 - width(), area.top() + 50);
    }
}

ShareToolBar::~ShareToolBar()
{
    // A checked box may mean that computer audio is still on, so it is switched off through the
    // frame. The frame therefore has to be usable still when it deletes its bar.
    if (m_computerAudio->isChecked())
        onAllowSystemAudio(false);
}

ShareToolBar* ShareToolBar::of(QWidget* regionWindow)
{
    // The frame is asked first because its bar is a separate window and need not be among its
    // children, where findChild() would look.
    if (!regionWindow)
        return nullptr;
    if (auto* frame = qobject_cast<ShareRegionWidget*>(regionWindow))
        return frame->toolBar();
    if (auto* bar = qobject_cast<ShareToolBar*>(regionWindow))
        return bar;
    return regionWindow->findChild<ShareToolBar*>();
}

void ShareToolBar::replaceLayout(QLayout* bottomRow)
{
    // A layout cannot be replaced while installed: the old one goes first, its widgets stay.
    delete layout();
    // Both layouts share this top row and the audio box; only bottomRow differs, and the new outer
    // layout takes ownership of it. Buttons left out of bottomRow remain children of the bar at
    // their old place, so the caller has to hide them.
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_title);
    top->addStretch();
    top->addWidget(m_minimize);
    top->addWidget(m_close);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 10, 20, 20);
    outer->addLayout(top);
    outer->addSpacing(20);
    outer->addLayout(bottomRow);
    outer->addWidget(m_computerAudio);
}

void ShareToolBar::layoutIdle()
{
    // Idle means not started or paused: Start is the one button in the bottom row, and the sharing
    // buttons are hidden since they no longer belong to a layout.
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(20);
    bottom->addWidget(m_start, 0, Qt::AlignRight);
    replaceLayout(bottom);
    m_start->show();
    m_pause->hide();
    m_snap->hide();
    m_transfer->hide();
    m_stop->hide();
    m_minimize->clearFocus();
    setTabOrder(m_start, m_minimize);
    setTabOrder(m_minimize, m_close);
    m_sharingLayout = false;
    adjustSize();
    update();
}

void ShareToolBar::layoutSharing()
{
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(20);
    // What the frame allows is read anew at each call, so a changed permission shows once the bar
    // is laid out again. Without a frame both buttons stay out.
    const bool snap = m_frame && m_frame->isSnapAllowed();
    const bool transfer = m_frame && m_frame->isTransferAllowed();
    if (snap)
        bottom->addWidget(m_snap);
    if (transfer)
        bottom->addWidget(m_transfer);
    bottom->addWidget(m_pause);
    bottom->addWidget(m_stop);
    replaceLayout(bottom);
    m_snap->setVisible(snap);
    m_transfer->setVisible(transfer);
    // The shortcuts work only after the first sharing layout, because an action has to belong to
    // the widget to fire. layoutIdle() does not take them away, so they also answer while paused.
    addAction(m_escAction);
    addAction(m_shiftEscAction);
    m_pause->show();
    m_stop->show();
    m_start->hide();
    m_transfer->clearFocus();
    // The icon follows m_takeBack, so laying out again while someone else holds control keeps the
    // take-back picture.
    setScaledButtonIcon(
        m_transfer, QString::fromLatin1(m_takeBack ? kTakeBackIcon : kTransferIcon), uiScaleFactor(screen()));
    setTabOrder(m_snap, m_transfer);
    setTabOrder(m_transfer, m_pause);
    setTabOrder(m_pause, m_stop);
    setTabOrder(m_stop, m_minimize);
    setTabOrder(m_minimize, m_close);
    m_sharingLayout = true;
    adjustSize();
    update();
}

void ShareToolBar::showTakeBackControl()
{
    // Remembered as well as shown, because layoutSharing() sets the icon again from this flag.
    m_takeBack = true;
    m_transfer->setAccessibleName(tr("Take back control"));
    m_transfer->setToolTip(tr("Take back control"));
    setScaledButtonIcon(m_transfer, QString::fromLatin1(kTakeBackIcon), uiScaleFactor(screen()));
}

void ShareToolBar::showTransferControl(const QString& accessibleName)
{
    m_takeBack = false;
    m_transfer->setAccessibleName(accessibleName);
    m_transfer->setToolTip(tr("Transfer control to..."));
    setScaledButtonIcon(m_transfer, QString::fromLatin1(kTransferIcon), uiScaleFactor(screen()));
}

void ShareToolBar::onMinimized()
{
    showMinimized();
}

void ShareToolBar::onClose()
{
    // Closing goes through the frame, which owns the share; the bar does not close itself here.
    if (m_frame)
        m_frame->close();
}

void ShareToolBar::onStart()
{
    layoutSharing();
    if (!m_frame)
        return;
    m_frame->onStart();
    m_frame->setSnapshotOnly(false);
    VLOG << (m_frame->isDesktopMode() ? QStringLiteral("___uEvent30   ___ Start desktop sharing")
                                      : QStringLiteral("___uEvent31   ___ Start region sharing"));
    // onAllowSystemAudio() passes the request on only when the frame reports that it is sharing,
    // so this has to come after m_frame->onStart(). A box checked before the start takes effect
    // here.
    if (m_computerAudio->isChecked())
        onAllowSystemAudio(true);
}

void ShareToolBar::onPause()
{
    layoutIdle();
    if (!m_frame)
        return;
    m_frame->onPause();
    // Calls the frame directly instead of onAllowSystemAudio(), whose isSharing() check would
    // swallow the request if the pause has already cleared that state.
    m_frame->setSystemAudio(false);
}

void ShareToolBar::onStop()
{
    layoutIdle();
    if (m_frame)
        m_frame->onStop();
    onAllowSystemAudio(false);
}

void ShareToolBar::onSnapButton()
{
    if (m_frame)
        m_frame->requestSnapshot();
}

void ShareToolBar::onTransferControlButton()
{
    if (m_frame)
        m_frame->onTransferControl();
}

void ShareToolBar::onStopRemoteControl()
{
    // Esc lands here. The host is null once the room has released the frame, and a user id of 0
    // means nobody is in control, so in both cases the key does nothing.
    if (m_frame && m_frame->host() && m_frame->host()->userInControl() != 0)
        m_frame->host()->endRemoteControl();
}

void ShareToolBar::onAllowSystemAudio(bool on)
{
    // While nothing is shared a click changes just the check mark, which onStart() reads later.
    if (m_frame && m_frame->isSharing())
        m_frame->setSystemAudio(on);
}

void ShareToolBar::mousePressEvent(QMouseEvent* event)
{
    // The bar has no title bar, so it is dragged by its surface. With the press at (30, 10) inside
    // the bar and the pointer now at (530, 210) on the desktop, the bar moves to (500, 200) and
    // the grabbed spot stays under the pointer.
    m_pressOffset = event->pos();
    m_dragging = true;
}

void ShareToolBar::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

void ShareToolBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(event->globalPos() - m_pressOffset);
}

void ShareToolBar::closeEvent(QCloseEvent* event)
{
    // Closing the panel ends the share it controls.
    QFrame::closeEvent(event);
    // Closing the frame can close this bar again; m_closing stops that second pass from calling
    // the frame once more. The flag is written after close() returns, so the bar has to outlive
    // that call.
    if (m_frame && !m_closing) {
        m_closing = true;
        m_frame->close();
        m_closing = false;
    }
}
