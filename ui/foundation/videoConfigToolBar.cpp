/*
 * Builds an overlay whose toggle unfolds a frame with two sets of three checkable icon buttons,
 * and turns clicks on them into signals. The constructor wires everything up and checks the
 * buttons for the starting position and layout. A position click also hides the bar, while a
 * layout click leaves it open. A changed screen scale resizes the icons and folds an open bar. The
 * icon table, the button lists and the enums share one order, which ties a button to its meaning.
 */
#include "ui/foundation/videoConfigToolBar.h"

#include "ui/foundation/customButtons.h"
#include "ui/foundation/sharedFonts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

namespace {

const QSize kOptionSize(24, 24);
const QSize kOptionIconSize(20, 20);
const QSize kToggleSize(14, 36);
const QSize kToggleIconSize(12, 12);
const char* const kOpenIcon = ":/sharedWidgets/open_toolbar_white.png";
const char* const kCloseIcon = ":sharedWidgets/close_toolbar_white.png";

const char* const kOptionStyle
    = "QPushButton{border: 1px solid transparent; background-color: transparent; border-radius: 4px;}        "
      "QPushButton:hover{ border-color: white }        QPushButton:checked{ border: 1px solid darkgray; "
      "background-color: rgba(15, 15, 15, 200) }        QPushButton:checked:hover{ border-color: white }        "
      "QPushButton:unchecked{ border: 1px solid transparent; background-color: transparent; }        "
      "QPushButton:unchecked:hover{ border-color: white }        QToolTip{ background-color: white; color: black;}";

struct Option {
    const char* icon;
    const char* tip;
};

// Entries 0 to 2 are positions and 3 to 5 layouts, in the order of the button lists below; moving
// one row alone would put its icon and tip on another button. The macro only marks the tips for
// translation, and tr() looks them up when the buttons are made.
const Option kOptions[6] = {
    { ":/sharedWidgets/videoPosCenter_white.png",
        QT_TRANSLATE_NOOP("VideoConfigToolbar", "Set video position to center") },
    { ":/sharedWidgets/videoPosLeft_white.png", QT_TRANSLATE_NOOP("VideoConfigToolbar", "Set video position to left") },
    { ":/sharedWidgets/videoPosPopOut_white.png",
        QT_TRANSLATE_NOOP("VideoConfigToolbar", "Set video position to popup") },
    { ":/sharedWidgets/videoLayoutGallery_white.png",
        QT_TRANSLATE_NOOP("VideoConfigToolbar", "Set video layout to gallery") },
    { ":/sharedWidgets/videoLayoutSpeaker_white.png",
        QT_TRANSLATE_NOOP("VideoConfigToolbar", "Set video layout to speaker") },
    { ":/sharedWidgets/videoLayoutPin_white.png",
        QT_TRANSLATE_NOOP("VideoConfigToolbar", "Set video layout to pinned") },
};

// Each set needs its own parent widget because auto-exclusive buttons exclude their siblings: with
// one shared parent, checking a layout would uncheck the position. Adding the buttons to the row
// also makes the group their owner.
QWidget* optionGroup(QPushButton* const buttons[3])
{
    auto* group = new QWidget();
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (int i = 0; i < 3; ++i)
        row->addWidget(buttons[i], 0, Qt::AlignCenter);
    return group;
}

} // namespace

VideoConfigToolbar::VideoConfigToolbar(int position, int layout, QWidget* parent)
    : QWidget(parent)
{
    m_scaleFactor = uiScaleFactor(screen());
    QPushButton** members[6]
        = { &m_centerButton, &m_leftButton, &m_popupButton, &m_galleryButton, &m_speakerButton, &m_pinnedButton };
    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton();
        b->setFlat(true);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setStyleSheet(QString::fromLatin1(kOptionStyle));
        b->setToolTip(tr(kOptions[i].tip));
        *members[i] = b;
    }
    scaleOptionButtons();

    QPushButton* const positions[3] = { m_centerButton, m_leftButton, m_popupButton };
    QPushButton* const layouts[3] = { m_galleryButton, m_speakerButton, m_pinnedButton };
    QWidget* positionGroup = optionGroup(positions);
    QWidget* layoutGroup = optionGroup(layouts);

    auto* separator = new QFrame();
    separator->setFrameShape(QFrame::VLine);
    separator->setFixedWidth(2);
    // The frame's QFrame rule also reaches this child, so its own sheet has to switch the border
    // off.
    separator->setStyleSheet(QStringLiteral("background-color: white; border: none;"));

    m_optionsFrame = new QFrame(this);
    m_optionsFrame->setStyleSheet(
        QStringLiteral("QFrame{background-color: rgba(25, 25, 25, 200); border: 1px solid gray; border-radius: 4px;}"));
    auto* frameRow = new QHBoxLayout(m_optionsFrame);
    frameRow->setContentsMargins(4, 4, 4, 4);
    frameRow->setSpacing(4);
    frameRow->addWidget(positionGroup);
    frameRow->addWidget(separator);
    frameRow->addWidget(layoutGroup);
    // Hidden explicitly, so showing the bar does not bring the options along; this matches the
    // unchecked toggle.
    m_optionsFrame->hide();

    m_openCloseButton = new HoverButton(this);
    m_openCloseButton->setStyleSheet(QStringLiteral("QPushButton{background-color:rgba(0, 0, 0, 125); border: 1px "
                                                    "solid transparent; border-radius: 2px;} QPushButton:hover{border: "
                                                    "1px solid white;}"));
    m_openCloseButton->setCheckable(true);
    m_openCloseButton->setChecked(false);
    m_openCloseButton->setFlat(true);
    m_openCloseButton->setToolTip(tr("Show video options"));
    connect(m_openCloseButton, &QPushButton::clicked, this, &VideoConfigToolbar::onOpenCloseClicked);
    setScaledIconAndSize(
        m_openCloseButton, kToggleSize, kToggleIconSize, QString::fromLatin1(kOpenIcon), m_scaleFactor);

    auto* bar = new QHBoxLayout(this);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(qRound(2 * m_scaleFactor));
    bar->addWidget(m_openCloseButton);
    bar->addWidget(m_optionsFrame);

    for (QPushButton* b : positions)
        connect(b, &QPushButton::clicked, this, &VideoConfigToolbar::onVideoPositionOptionClicked);
    for (QPushButton* b : layouts)
        connect(b, &QPushButton::clicked, this, &VideoConfigToolbar::onVideoLayoutOptionClicked);
    // The value is the index: 1 checks m_leftButton, while a value outside 0 to 2 checks nothing.
    // setChecked() raises no clicked(), so the starting state sends no change signal.
    if (position >= 0 && position < 3)
        positions[position]->setChecked(true);
    if (layout >= 0 && layout < 3)
        layouts[layout]->setChecked(true);
}

void VideoConfigToolbar::scaleOptionButtons()
{
    QPushButton* const all[6]
        = { m_centerButton, m_leftButton, m_popupButton, m_galleryButton, m_speakerButton, m_pinnedButton };
    for (int i = 0; i < 6; ++i)
        setScaledIconAndSize(
            all[i], kOptionSize, kOptionIconSize, QString::fromLatin1(kOptions[i].icon), m_scaleFactor);
}

void VideoConfigToolbar::onVideoPositionOptionClicked()
{
    const QObject* from = sender();
    if (from == m_centerButton)
        emit videoPositionChanged(VideoLayoutCenter);
    else if (from == m_leftButton)
        emit videoPositionChanged(VideoLayoutLeft);
    else if (from == m_popupButton)
        emit videoPositionChanged(VideoLayoutPopout);
    // Hides the whole bar, toggle included, but leaves the toggle checked, so the options are
    // still unfolded when the bar is shown again.
    hide();
}

void VideoConfigToolbar::onVideoLayoutOptionClicked()
{
    const QObject* from = sender();
    if (from == m_galleryButton)
        emit videoLayoutChanged(VideoPanelGallery);
    else if (from == m_speakerButton)
        emit videoLayoutChanged(VideoPanelSpeaker);
    else if (from == m_pinnedButton)
        emit videoLayoutChanged(VideoPanelPinned);
}

void VideoConfigToolbar::onOpenCloseClicked()
{
    const double factor = uiScaleFactor(screen());
    // The button has already flipped when clicked() arrives, so checked means the options are to
    // open.
    if (m_openCloseButton->isChecked()) {
        setScaledButtonIcon(m_openCloseButton, QString::fromLatin1(kCloseIcon), factor);
        m_openCloseButton->setToolTip(tr("Hide video options"));
        m_optionsFrame->show();
    } else {
        setScaledButtonIcon(m_openCloseButton, QString::fromLatin1(kOpenIcon), factor);
        m_openCloseButton->setToolTip(tr("Show video options"));
        m_optionsFrame->hide();
    }
    // Comes last because the size hint leaves out hidden items: the bar grows or shrinks only once
    // the frame has changed.
    adjustSize();
}

void VideoConfigToolbar::applyScaleFactor()
{
    const double factor = uiScaleFactor(screen());
    if (factor == m_scaleFactor)
        return;
    m_scaleFactor = factor;
    scaleOptionButtons();
    setScaledIconAndSize(
        m_openCloseButton, kToggleSize, kToggleIconSize, QString::fromLatin1(kOpenIcon), m_scaleFactor);
    // A click rather than setChecked(), so the queued call both unchecks the toggle and runs
    // onOpenCloseClicked(), which hides the frame and shrinks the bar. The open icon set above is
    // then the right one. The button is the timer's context, so the call is dropped if the button
    // is destroyed first.
    if (m_openCloseButton->isChecked())
        QTimer::singleShot(0, m_openCloseButton, &QPushButton::click);
}
