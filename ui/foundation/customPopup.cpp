/*
 * Draws a white bubble with an arrow and fills it with controls that differ per derived class. The
 * base constructor creates the settings button, title and text but no layout; each derived
 * constructor must place these three in its own layout, with a top margin that clears the arrow.
 * On show, the labels are fitted to the width the layout leaves, and painting draws the outline
 * behind them. The popup ends when the pointer leaves it, or when the close timer fires before the
 * pointer has entered. Both routes go through close(), which hides the popup and then emits
 * done().
 */
#include "ui/foundation/customPopup.h"

#include "base/userPrefs.h"
#include "ui/foundation/audioGraph.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/theme.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kSettingsButtonSize = 24;
constexpr int kSettingsPressedImageId = 7;
constexpr int kSettingsHoverImageId = 5;
constexpr int kButtonStyleId = 11;
const char* const kBlackLabelStyle = "QLabel { color:black; }";
const char* const kGroupStyle = "QGroupBox{color:black};";

// A spacing of zero or more also clears the row's margins; a negative one leaves both at Qt's
// defaults. The returned row has no parent, so the caller must add it to a layout, which then
// takes ownership. The two widgets stay children of the popup.
QHBoxLayout* titleRow(CustomPopup* popup, int spacing, bool stretchTitle)
{
    auto* row = new QHBoxLayout();
    if (spacing >= 0) {
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(spacing);
    }
    row->addWidget(popup->m_settingsButton);
    row->addWidget(popup->m_titleLabel, stretchTitle ? 1 : 0, Qt::AlignHCenter);
    return row;
}

QGroupBox* groupBox(const QString& title, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    group->setStyleSheet(QString::fromLatin1(kGroupStyle));
    group->setFont(sharedFont10pt());
    return group;
}

// The text keeps its font when it fits; otherwise it wraps, left aligned. Shrinking is allowed down to
// the floor a 96 DPI screen has, never further, so a larger screen shows the same point size.
void fitTextOrWrap(QLabel* label, const QFont& base, int width)
{
    // The floor never exceeds the base size: a base of 8 points gives min(8, 8) = 8, so any
    // shrinking leads to wrapping, and a base of 7 points gives 7, so it is not rejected merely
    // for starting below 8.
    constexpr int kSmallestPointSize = 8;
    const bool fits = fitFontToWidth(label, base, width);
    // The size is read from the label after the fitting call, because the test is about the font
    // that call chose, not about the base.
    if (fits && label->font().pointSize() >= std::min(kSmallestPointSize, base.pointSize()))
        return;
    // The fitting attempt may have left a smaller font on the label, so the base font is put back
    // before wrapping.
    label->setFont(base);
    label->setAlignment(Qt::AlignLeft);
    label->setWordWrap(true);
}

} // namespace

// With a parent, the frameless hint alone does not make a separate window: the popup stays a child
// widget placed in the parent's coordinates.
CustomPopup::CustomPopup(const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint)
    , m_closeTimer(this)
{
    // Both values are taken once, here, and must be set before a derived constructor runs, since
    // those use them for their margins. The height is cut to whole pixels: a scale of 1.25 gives
    // 12.5 and so 12.
    m_scale = uiScaleFactor(screen());
    m_arrowHeight = int(kArrowBaseHeight * m_scale);

    m_settingsButton = new VButton(this);
    m_settingsButton->setToolTip(tr("Palvek Settings"));
    m_settingsButton->setAccessibleName(tr("Palvek Settings"));
    m_settingsButton->setIcon(QStringLiteral(":sharedWidgets/settings_gray.png"));
    m_settingsButton->setFixedSize(kSettingsButtonSize, kSettingsButtonSize);
    m_settingsButton->setSpaceBelowIcon(0);
    m_settingsButton->setImages(
        QString(), themeImagePath(kSettingsPressedImageId), themeImagePath(kSettingsHoverImageId), QString());
    connect(m_settingsButton, &VButton::clicked, this, &CustomPopup::onConfigButton);

    m_titleLabel = plainLabel(title, this);
    m_titleLabel->setStyleSheet(QString::fromLatin1(kBlackLabelStyle));
    m_titleLabel->setFont(sharedFont11pt());
    m_textLabel = plainLabel(text, this);
    m_textLabel->setStyleSheet(QString::fromLatin1(kBlackLabelStyle));
    m_textLabel->setFont(sharedFont8pt());
    m_textLabel->setAlignment(Qt::AlignCenter);

    // One start gives one timeout, so a popup that stays open because the pointer is inside is not
    // asked again until startCloseTimer() is called.
    m_closeTimer.setSingleShot(true);
    connect(&m_closeTimer, &QTimer::timeout, this, &CustomPopup::onRequestCloseTimer);
}

// Width left for the text between the side margins: a popup 200 pixels wide with margins of 10 and
// 10 gives 180. Before a derived constructor has installed a layout, a fixed allowance stands in
// for the margins.
int CustomPopup::textAvailableWidth() const
{
    const QLayout* l = layout();
    if (!l)
        return width() - kNoLayoutMargins;
    const QMargins m = l->contentsMargins();
    return width() - (m.left() + m.right());
}

int CustomPopup::titleAvailableWidth() const
{
    // The button counts unless it was hidden explicitly; isVisibleTo() answers this even while the
    // popup itself is not yet on screen. With 180 pixels for the text and the 24 pixel button, the
    // title gets 156.
    return textAvailableWidth() - (m_settingsButton->isVisibleTo(this) ? m_settingsButton->width() : 0);
}

// Wraps the title when the fitting call reports that it does not fit. Unlike fitTextOrWrap(), this
// keeps the font that call left and does not change the alignment.
void CustomPopup::fitTitle()
{
    if (!fitFontToWidth(m_titleLabel, sharedFont11pt(), titleAvailableWidth()))
        m_titleLabel->setWordWrap(true);
}

// Replaces the title, not the body text in m_textLabel. The new title may be wider than the old
// one, so it is fitted again at once.
void CustomPopup::setText(const QString& title)
{
    m_titleLabel->setText(title);
    fitTitle();
}

// Calling this while the timer runs starts the wait afresh. The timeout is only a request:
// onRequestCloseTimer() decides whether the popup closes.
void CustomPopup::startCloseTimer(int ms)
{
    m_closeTimer.start(ms);
}

void CustomPopup::onRequestCloseTimer()
{
    // Once the pointer has entered, the timeout does nothing and leaveEvent() ends the popup
    // instead, so it does not vanish while in use.
    if (!m_mouseInside)
        close();
}

// Only passes the click on; the popup stays open until something else closes it.
void CustomPopup::onConfigButton()
{
    emit settings();
}

void CustomPopup::enterEvent(QEvent*)
{
    m_mouseInside = true;
    // Makes the fill and outline fully opaque, whatever alpha was set before. The alpha is used by
    // paintEvent() alone, so the repaint has to be requested.
    m_alpha = 255;
    update();
}

// Qt sends no leave event to a parent when the pointer moves onto one of its children, so using
// the buttons, slider or check box inside does not close the popup.
void CustomPopup::leaveEvent(QEvent*)
{
    close();
}

// Hiding comes first, so a receiver of done() finds the popup already off the screen. A plain
// hide() does not pass through here and emits nothing.
void CustomPopup::closeEvent(QCloseEvent* event)
{
    hide();
    event->accept();
    emit done();
}

// The labels are fitted here because the popup's width and its layout margins are known by now,
// while the base constructor has neither.
void CustomPopup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitTextOrWrap(m_textLabel, sharedFont8pt(), textAvailableWidth());
    fitTitle();
}

void CustomPopup::paintEvent(QPaintEvent*)
{
    // The scale is read again for the screen the popup is on now; m_arrowHeight keeps the value
    // from construction, which the layout margins were built with.
    const double s = uiScaleFactor(screen());
    // Zero means that no position was given. The default puts the tip 30 scaled pixels from one
    // side: for a width of 250 at scale 1, x is 30 at the left or 220 at the right. The result is
    // stored, so later paints keep it even if the width changes.
    if (m_arrowX == 0)
        m_arrowX = m_arrowAtLeft ? int(kArrowInset * s) : int(width() - kArrowInset * s);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 255, 255, m_alpha));
    painter.setPen(QColor(0, 0, 0, m_alpha));
    const double h = m_arrowHeight;
    const double c = h * 0.5;
    const double r = int(kCornerRadius * s);
    // The last pixel column and row are width() - 1 and height() - 1; going further would cut off
    // the right and bottom outline.
    const double w = width() - 1;
    const double hh = height() - 1;
    const double a = m_arrowX;
    QPainterPath path;
    // Runs clockwise from the arrow's left foot, with each corner a curve whose control point is
    // the square corner. For 250 by 100 pixels at scale 1 with the tip at 30, it goes (25,10),
    // (30,0), (35,10), (243,10), then curves to (249,16). Above y = 10 only the arrow is drawn,
    // which is why the layouts start below m_arrowHeight.
    path.moveTo(a - c, h);
    path.lineTo(a, 0);
    path.lineTo(a + c, h);
    path.lineTo(w - r, h);
    path.quadTo(w, h, w, h + r);
    path.lineTo(w, hh - r);
    path.quadTo(w, hh, w - r, hh);
    path.lineTo(r, hh);
    path.quadTo(0, hh, 0, hh - r);
    path.lineTo(0, h + r);
    path.quadTo(0, h, r, h);
    path.lineTo(a - c, h);
    painter.fillPath(path, painter.brush());
    painter.drawPath(path);
}

// ---------------------------------------------------------------------------------------------------------

HelpCustomPopup::HelpCustomPopup(
    const QString& title, const QString& text, QWidget* parent, bool arrowAtLeft, int minMaxWidth)
    : CustomPopup(title, text, parent)
{
    // Set after the base constructor but in time for paintEvent(), which reads it on the first
    // paint if m_arrowX is still 0.
    m_arrowAtLeft = arrowAtLeft;
    m_showAgainCheckBox = new QCheckBox(tr("Don't show this again"), this);
    m_showAgainCheckBox->setStyleSheet(QStringLiteral("QCheckBox { color:black; background:white; }"));
    m_showAgainCheckBox->setFont(sharedFont8pt());

    QHBoxLayout* row = titleRow(this, 4, true);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(10, m_arrowHeight + 6, 10, 6);
    main->setSpacing(4);
    main->addLayout(row);
    main->addWidget(m_textLabel);
    main->addWidget(m_showAgainCheckBox, 0, Qt::AlignBottom);

    // The pixel parts of the budget are 96 DPI sizes while the title's width grows with the screen's
    // fonts: scaled alike, the text keeps the size it has at 96 DPI and wraps where it wraps there.
    const double s = scaleFactor();
    const QMargins m = main->contentsMargins();
    // At these margins the sum is 24 + 10 + 10 + 4 + 2 = 50. The button's width is already valid,
    // because setFixedSize() takes effect at once.
    const int fixedParts = m_settingsButton->width() + m.left() + m.right() + row->spacing() + 2;
    const int widest
        = qRound(fixedParts * s) + QFontMetrics(m_titleLabel->font()).horizontalAdvance(m_titleLabel->text());
    // minMaxWidth is a lower bound for the maximum width, not a width of its own. With a title 120
    // pixels wide at scale 1, widest is 170: a bound of 0 leaves the maximum at 170, a bound of
    // 250 raises it to 250.
    setMaximumWidth(std::max(widest, qRound(minMaxWidth * s)));
    // The text is fitted to the title's width, not to the raised maximum: in the example above,
    // 170 - 20 = 150 pixels. showEvent() fits it again to the real width.
    fitTextOrWrap(m_textLabel, sharedFont8pt(), widest - qRound((m.left() + m.right()) * s));
    adjustSize();
}

bool HelpCustomPopup::storeShowAgain(const char* key, bool checked)
{
    // The box is worded negatively while the stored value is positive: ticking it writes false,
    // and unticking it writes true again. The group puts the key under "Settings/", so code that
    // reads it must use the same group.
    PVQSettings store;
    store.beginGroup(QStringLiteral("Settings"));
    store.setValue(QString::fromLatin1(key), !checked);
    store.endGroup();
    return !checked;
}

// A bound of 0 leaves the title alone to decide the maximum width; the arrow defaults to the left
// side.
ThemeCustomPopup::ThemeCustomPopup(const QString& title, const QString& text, QWidget* parent)
    : HelpCustomPopup(title, text, parent, true, 0)
{
    // clicked, unlike toggled, is not emitted by setChecked(), so presetting the box from code
    // stores nothing.
    connect(m_showAgainCheckBox, &QCheckBox::clicked, this, &ThemeCustomPopup::onShowAgainClicked);
}

// Each click is stored at once, and the signal carries the value just written, so a listener need
// not read the settings back.
void ThemeCustomPopup::onShowAgainClicked(bool checked)
{
    emit showThemeHelpChanged(storeShowAgain("ShowThemeHelp", checked));
}

// The arrow defaults to the right side, and the maximum width is at least 250 scaled pixels even
// under a short title.
AudioHelpCustomPopup::AudioHelpCustomPopup(const QString& title, const QString& text, QWidget* parent)
    : HelpCustomPopup(title, text, parent, false, kMinMaxWidth)
{
    connect(m_showAgainCheckBox, &QCheckBox::clicked, this, &AudioHelpCustomPopup::onShowAgainClicked);
}

void AudioHelpCustomPopup::onShowAgainClicked(bool checked)
{
    emit showMicHelpChanged(storeShowAgain("ShowMicHelp", checked));
}

// ---------------------------------------------------------------------------------------------------------

AudioCustomPopup::AudioCustomPopup(const QString& title, const QString& text, QWidget* parent)
    : CustomPopup(title, text, parent)
{
    const double s = scaleFactor();
    m_audioGraph = new AudioGraph(this, Qt::white);
    // The slider is a child of the graph and in no layout: it lies over the graph's top left
    // corner, so its position and size have to be set by hand.
    m_volumeSlider = new QSlider(Qt::Horizontal, m_audioGraph);
    m_volumeSlider->setRange(0, 255);
    m_volumeSlider->setValue(0);
    m_volumeSlider->move(0, 0);
    m_volumeSlider->setFixedSize(int(230 * s), int(24 * s));
    m_volumeSlider->setStyleSheet(sliderStyleSheet(s));
    // Connected after the range and starting value are set, so construction emits no
    // valueChanged().
    connect(m_volumeSlider, &QSlider::valueChanged, this, &AudioCustomPopup::onSlider);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(10, m_arrowHeight, 10, 6);
    main->setSpacing(4);
    main->addLayout(titleRow(this, 0, true));
    main->addWidget(m_audioGraph);
    main->addWidget(m_textLabel);
}

// arg() fills the lowest numbered marker left, so the order of the calls must follow %0 to %7. At
// scale 1 the values are 2, 2, 4, 2, 8, 10, -4 and 5. The negative margin lets the handle reach 4
// pixels above and below the 4 pixel groove. Numbers are written with a decimal point in every
// locale, as style sheets need.
QString AudioCustomPopup::sliderStyleSheet(double s)
{
    return QStringLiteral("QSlider::sub-page:horizontal{background: #425563; border-radius: %0px;} "
                          "QSlider::sub-page:horizontal:disabled{background: lightgrey; border-color: grey;} "
                          "QSlider::groove:horizontal{border: 0px solid transparent; border-radius: %1px;height: "
                          "%2px; background: #999999;} QSlider::groove:horizontal:disabled{border-color: grey;} "
                          "QSlider::handle:horizontal{background: white;border: %3px solid #425563;width: "
                          "%4px;height: %5px;margin: %6px 0;border-radius: %7px;} "
                          "QSlider::handle:horizontal:disabled{background: lightgrey;border-color: grey;}")
        .arg(2 * s)
        .arg(2 * s)
        .arg(4 * s)
        .arg(2 * s)
        .arg(8 * s)
        .arg(10 * s)
        .arg(-4 * s)
        .arg(5 * s);
}

// The clamp must come before the conversion: -1 taken as unsigned would be 4294967295, the loudest
// possible sample.
void AudioCustomPopup::addAudioLevel(int level)
{
    // Levels below zero are silence.
    m_audioGraph->addSample(unsigned(std::max(level, 0)));
}

// The slider limits the value to 0..255, so 300 becomes 255. A change made here also comes back
// through onSlider() as valueChanged(), just like a drag; setting the current value emits nothing.
void AudioCustomPopup::setVolume(int value)
{
    m_volumeSlider->setValue(value);
}

void AudioCustomPopup::onSlider(int value)
{
    emit valueChanged(value);
}

// ---------------------------------------------------------------------------------------------------------

NetworkHealthCustomPopup::NetworkHealthCustomPopup(const QString& title, QWidget* parent)
    : CustomPopup(title, QString(), parent)
{
    QGroupBox* health = groupBox(tr("Health"), this);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(10);
    // The lines name the server and the proxy the room link goes through.
    m_healthLine1 = plainLabel(QString(), health);
    m_healthLine2 = plainLabel(QString(), health);
    // Both lines start empty, and no method of this class fills them; the public pointers are
    // there for that.
    for (QLabel* line : { m_healthLine1, m_healthLine2 }) {
        line->setFont(fixed);
        line->setStyleSheet(QStringLiteral("QLabel{ color:black; }"));
    }
    m_helpLabel = new ClickableLabel(tr("Help"), health);
    QFont underlined = fixed;
    underlined.setUnderline(true);
    m_helpLabel->setFont(underlined);
    m_helpLabel->setStyleSheet(QStringLiteral("QLabel{ color:blue; }"));
    connect(m_helpLabel, &ClickableLabel::clicked, this, &NetworkHealthCustomPopup::onHelp);

    auto* group = new QVBoxLayout(health);
    group->setContentsMargins(6, 4, 6, 4);
    group->setSpacing(4);
    group->setAlignment(Qt::AlignLeft);
    group->addWidget(m_healthLine1, 0, Qt::AlignLeft);
    group->addWidget(m_healthLine2, 0, Qt::AlignLeft);
    group->addWidget(m_helpLabel, 0, Qt::AlignLeft);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, m_arrowHeight + 4, 8, 4);
    main->addLayout(titleRow(this, -1, false));
    main->addWidget(health);
    // The text is empty here, but the label still needs a place in the layout: left out, it would
    // sit in the popup's top left corner.
    main->addWidget(m_textLabel, 0, Qt::AlignHCenter);
}

void NetworkHealthCustomPopup::onHelp()
{
    emit showhelp();
}

// ---------------------------------------------------------------------------------------------------------

VideoCustomPopup::VideoCustomPopup(const QString& title, const QString& text, int position, int layout, QWidget* parent)
    : CustomPopup(title, text, parent)
{
    const double s = scaleFactor();
    const QFont radioFont(defaultFontFamily(), 10);
    // Builds one box of three radio buttons and returns them through out in label order. Buttons
    // with the same parent exclude each other, so giving each group its own box keeps position and
    // layout independent. The labels are marked for translation where they are defined and
    // translated here.
    auto makeGroup = [&](const QString& name, const char* const labels[3], int checked, QRadioButton** out,
                         void (VideoCustomPopup::*slot)()) {
        QGroupBox* group = groupBox(name, this);
        // On the inner layout: margins on the group box itself would take the room Qt keeps for the title.
        auto* box = new QVBoxLayout(group);
        box->setContentsMargins(int(9 * s), int(2 * s), int(9 * s), int(4 * s));
        box->setSpacing(2);
        for (int i = 0; i < 3; ++i) {
            out[i] = new QRadioButton(tr(labels[i]), group);
            out[i]->setFont(radioFont);
            // A checked value of 1 selects the second button; a value outside 0..2 selects none.
            // This does not emit clicked, so the preset is not reported as a choice.
            out[i]->setChecked(i == checked);
            connect(out[i], &QRadioButton::clicked, this, slot);
            box->addWidget(out[i]);
        }
        return group;
    };
    // The index in these arrays is the meaning of the position and layout arguments, and the
    // member assignments below rely on the same order, so entries cannot be moved on their own.
    static const char* const positions[3] = { QT_TR_NOOP("&Center"), QT_TR_NOOP("&Left"), QT_TR_NOOP("&Popup") };
    static const char* const layouts[3] = { QT_TR_NOOP("&Gallery"), QT_TR_NOOP("&Speaker"), QT_TR_NOOP("&Pinned") };
    QRadioButton* p[3];
    QRadioButton* l[3];
    QGroupBox* positionGroup
        = makeGroup(tr("Choose video position"), positions, position, p, &VideoCustomPopup::onRadioClicked);
    QGroupBox* layoutGroup
        = makeGroup(tr("Choose video layout"), layouts, layout, l, &VideoCustomPopup::onLayoutRadioClicked);
    m_centerRadio = p[0];
    m_leftRadio = p[1];
    m_popupRadio = p[2];
    m_galleryRadio = l[0];
    m_speakerRadio = l[1];
    m_pinnedRadio = l[2];

    auto* main = new QVBoxLayout(this);
    // The arrow height is already scaled; only the extra 4 pixels are scaled here.
    main->setContentsMargins(int(10 * s), m_arrowHeight + int(4 * s), int(10 * s), int(4 * s));
    main->addLayout(titleRow(this, -1, false));
    main->addWidget(positionGroup);
    main->addWidget(layoutGroup);
    main->addWidget(m_textLabel, 0, Qt::AlignHCenter);
    adjustSize();
}

void VideoCustomPopup::onRadioClicked()
{
    // The three buttons share this slot, so the sender tells which one was clicked. Called
    // directly rather than through a signal, sender() is null and nothing is emitted. A click on
    // the button already selected reports its value again.
    const QObject* from = sender();
    if (from == m_centerRadio)
        emit valueChanged(VideoLayoutCenter);
    else if (from == m_leftRadio)
        emit valueChanged(VideoLayoutLeft);
    else if (from == m_popupRadio)
        emit valueChanged(VideoLayoutPopout);
}

void VideoCustomPopup::onLayoutRadioClicked()
{
    const QObject* from = sender();
    if (from == m_galleryRadio)
        emit videoLayoutChanged(VideoPanelGallery);
    else if (from == m_speakerRadio)
        emit videoLayoutChanged(VideoPanelSpeaker);
    else if (from == m_pinnedRadio)
        emit videoLayoutChanged(VideoPanelPinned);
}

// ---------------------------------------------------------------------------------------------------------

CallCustomPopup::CallCustomPopup(const QString& title, const QString& text, bool showLeaveMessage, QWidget* parent)
    : CustomPopup(title, text, parent)
{
    m_leaveMessageButton = new QPushButton(tr("Leave message"), this);
    m_leaveMessageButton->setAccessibleName(m_leaveMessageButton->text());
    m_leaveMessageButton->setFont(sharedFont10pt());
    m_leaveMessageButton->setStyleSheet(themeStyleSheet(kButtonStyleId));
    m_leaveMessageButton->setFocusPolicy(Qt::StrongFocus);
    // A hidden button takes no room in the layout, so adjustSize() below makes the popup smaller
    // without it.
    m_leaveMessageButton->setVisible(showLeaveMessage);
    connect(m_leaveMessageButton, &QPushButton::clicked, this, &CallCustomPopup::onButtonClicked);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(10, m_arrowHeight + 10, 10, 10);
    main->addLayout(titleRow(this, -1, false));
    main->addWidget(m_leaveMessageButton);
    main->addWidget(m_textLabel, 0, Qt::AlignHCenter);
    adjustSize();
}

void CallCustomPopup::onButtonClicked()
{
    // The request goes out before the popup closes, so directly connected receivers handle it
    // before done().
    emit leaveVoiceMail();
    close();
}
