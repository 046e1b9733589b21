/*
 * Builds the product's information box in one constructor, top to bottom: a header, a scroll area
 * with the version and notice blocks, and a footer with the portal link and the OK button. Small
 * helpers make the labels, separator lines and links. The order at the end of the constructor
 * matters: the link colour has to be read before link texts are made, and the update notice
 * settled before the box is sized and focus given. refreshUpdateNotice can be called again later
 * to bring the version text and the links up to date, and it shares m_newVersionShown with
 * sizeHint.
 */
#include "app/aboutDialog.h"

#include "base/serverTexts.h"
#include "base/userPrefs.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/shownText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaType>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QScrollerProperties>
#include <QTimer>
#include <QVBoxLayout>

// The extern declaration in the included header gives this const external linkage; without it a
// namespace-scope const would be private to this file.
const char* const kInternalManagerHost = "mgr.internal.ostrel.invalid";

namespace {

constexpr int kWidth = 700;
constexpr int kHeight = 580;
constexpr int kHeightWithUpdate = 655;
constexpr int kLogoSide = 64;
constexpr int kMakerLogoWidth = 175;
constexpr int kMakerLogoHeight = 69;
constexpr int kLockSide = 30;

// The three-argument arg() fills the places in one pass. Chained calls would search the inserted
// address again, and an escape in it such as %20 would be taken for a place marker. The address is
// HTML-escaped both as the attribute and as the visible text, so a quote in it cannot end the
// attribute.
QString link(const QString& address, const QString& colour)
{
    return QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
        .arg(address.toHtmlEscaped(), colour, address.toHtmlEscaped());
}

QFrame* line(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Plain);
    f->setFixedHeight(2);
    f->setProperty("frameType", QStringLiteral("line"));
    return f;
}

QLabel* label(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Links open through the server-link opener: the portal's address comes from the server.
void makeLinkLabel(QLabel* l, bool keyboard)
{
    // With external links on, the label would open addresses itself and not emit linkActivated, so
    // openServerLink would be bypassed.
    l->setOpenExternalLinks(false);
    // The label is also the connection's context object, so the handler goes when the label does.
    QObject::connect(l, &QLabel::linkActivated, l, [](const QString& address) { openServerLink(address); });
    // TextBrowserInteraction adds reaching links from the keyboard to the mouse flags; the other
    // set keeps both links and selection to the mouse.
    l->setTextInteractionFlags(
        keyboard ? Qt::TextBrowserInteraction : (Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse));
}

} // namespace

AboutDialog::AboutDialog(
    const QString& version, const QString& managerHost, bool refreshNow, bool showUpdate, QWidget* parent)
    : BaseDialog(parent)
    , m_version(version)
    , m_showUpdate(showUpdate)
{
    setObjectName(QStringLiteral("AboutDialogForm"));
    QWidget* main = mainWidget();

    auto* outer = new QVBoxLayout(main);
    outer->setObjectName(QStringLiteral("verticalLayout_7"));
    // The style's margins are read before they are overwritten, because the right one is kept
    // while the other three become 0.
    const QMargins styleMargins = outer->contentsMargins();
    outer->setContentsMargins(0, 0, styleMargins.right(), 0);
    auto* whole = new QWidget(main);
    whole->setObjectName(QStringLiteral("widget_wholeDialog"));
    outer->addWidget(whole);
    auto* wholeLayout = new QVBoxLayout(whole);
    wholeLayout->setSpacing(14);

    auto* header = new QHBoxLayout;
    auto* logo = label(whole, "label_palvekLogo");
    logo->setFixedSize(kLogoSide, kLogoSide);
    m_appName = label(whole, "label_palvekAppName", tr("Ostrel Palvek"));
    m_appName->setProperty("textType", QStringLiteral("title"));
    header->addWidget(logo);
    header->addWidget(m_appName);
    header->addStretch();
    wholeLayout->addLayout(header);

    m_scrollArea = new QScrollArea(whole);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setWidgetResizable(true);
    // Made without a parent: setWidget below makes it the scroll area's child, and the area then
    // owns it. Its layout has to be in place before that call, or the contents would not be shown
    // by themselves.
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto* contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setWidget(contents);
    wholeLayout->addWidget(m_scrollArea);

    auto* versionBox = new QWidget(contents);
    versionBox->setObjectName(QStringLiteral("widget_version"));
    auto* versionLayout = new QVBoxLayout(versionBox);
    versionLayout->setContentsMargins(20, 0, 20, 4);
    auto* hostRow = new QWidget(versionBox);
    hostRow->setObjectName(QStringLiteral("widget"));
    auto* hostLayout = new QHBoxLayout(hostRow);
    hostLayout->setContentsMargins(0, 4, 0, hostLayout->contentsMargins().bottom());
    m_imManager = label(hostRow, "label_imManager", tr("IM Manager - %1").arg(managerHost));
    // The manager's host name and the newer version come from the server.
    showAsText(m_imManager);
    m_imManager->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_imManager->setProperty("textType", QStringLiteral("subtitle"));
    m_versionLabel = label(hostRow, "label_version", tr("Version %1").arg(version));
    m_versionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_versionLabel->setProperty("textType", QStringLiteral("subtitle-bold"));
    hostLayout->addWidget(m_imManager);
    hostLayout->addStretch();
    hostLayout->addWidget(m_versionLabel);
    versionLayout->addWidget(hostRow);

    m_newVersionRow = new QWidget(versionBox);
    m_newVersionRow->setObjectName(QStringLiteral("widget_newVersion"));
    auto* newLayout = new QHBoxLayout(m_newVersionRow);
    newLayout->setContentsMargins(newLayout->contentsMargins().left(), 0, 0, 6);
    auto* newTexts = new QWidget(m_newVersionRow);
    newTexts->setObjectName(QStringLiteral("widget_2"));
    auto* newTextsLayout = new QVBoxLayout(newTexts);
    newTextsLayout->setSpacing(4);
    // The %1 stays in the text until refreshUpdateNotice fills it in. The end of the constructor
    // either calls that or hides the row, so the marker is not seen.
    m_newerVersion = label(newTexts, "label_newerVersionAvailable", tr("A newer version is available: %1"));
    showAsText(m_newerVersion);
    m_whatsNew = label(newTexts, "label_newVersionWhatsNew", tr("What's new"));
    makeLinkLabel(m_whatsNew, true);
    newTextsLayout->addWidget(m_newerVersion);
    newTextsLayout->addWidget(m_whatsNew);
    m_updateNowButton = new QPushButton(tr("Update now"), m_newVersionRow);
    m_updateNowButton->setObjectName(QStringLiteral("pushButton_updateNow"));
    newLayout->addWidget(newTexts);
    newLayout->addStretch();
    newLayout->addWidget(m_updateNowButton);
    versionLayout->addWidget(m_newVersionRow);
    versionLayout->addWidget(line(versionBox, "line_2"));
    contentsLayout->addWidget(versionBox);

    auto* notices = new QWidget(contents);
    notices->setObjectName(QStringLiteral("widget_4"));
    auto* noticesLayout = new QVBoxLayout(notices);
    noticesLayout->setContentsMargins(20, 2, 20, 6);
    auto* makerRow = new QHBoxLayout;
    auto* makerLogo = label(notices, "label_ostrelLogo");
    makerLogo->setMinimumSize(kMakerLogoWidth, kMakerLogoHeight);
    makerRow->addWidget(makerLogo);
    makerRow->addStretch();
    noticesLayout->addLayout(makerRow);
    m_copyright = label(notices, "label_OstrelCopyright",
        tr("Copyright © 2008-2026 Ostrel. All rights reserved. Ostrel Palvek and the Ostrel logo are trademarks of "
           "Ostrel."));
    m_copyright->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_copyright->setWordWrap(true);
    m_copyright->setProperty("type", QStringLiteral("p"));
    noticesLayout->addWidget(m_copyright);

    auto* includesBox = new QWidget(notices);
    includesBox->setObjectName(QStringLiteral("widget_6"));
    auto* includesLayout = new QVBoxLayout(includesBox);
    includesLayout->setContentsMargins(20, 4, includesLayout->contentsMargins().right(), 2);
    m_includes = label(includesBox, "label_productIncludes");
    m_includes->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_includes->setWordWrap(true);
    // The links in this block are for the mouse, so Tab does not stop at the label on its way to
    // the buttons.
    makeLinkLabel(m_includes, false);
    includesLayout->addWidget(m_includes);
    noticesLayout->addWidget(includesBox);

    auto* lockRow = new QWidget(notices);
    lockRow->setObjectName(QStringLiteral("widget_7"));
    auto* lockLayout = new QHBoxLayout(lockRow);
    lockLayout->setContentsMargins(0, 4, lockLayout->contentsMargins().right(), 0);
    auto* lock = label(lockRow, "label_lock");
    // The pixmap is scaled to the label, whose sides are capped here at 30, so the image's own
    // size does not decide the height of the row.
    lock->setMaximumSize(kLockSide, kLockSide);
    lock->setPixmap(QPixmap(QStringLiteral(":/sharedWidgets/encryption-01.png")));
    lock->setScaledContents(true);
    lock->setMargin(-5);
    lock->setIndent(0);
    auto* encryption = label(lockRow, "label_encryption", tr("256 bit SSL AES Encryption"));
    encryption->setAccessibleName(tr("Secured communication used"));
    lockLayout->addWidget(lock);
    lockLayout->addWidget(encryption);
    lockLayout->addStretch();
    noticesLayout->addWidget(lockRow);
    noticesLayout->addWidget(line(notices, "line"));
    contentsLayout->addWidget(notices);

    auto* footer = new QWidget(whole);
    footer->setObjectName(QStringLiteral("widget_5"));
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(20, 0, 20, 0);
    m_portal = label(footer, "label_palvekUrl", tr("website "));
    makeLinkLabel(m_portal, true);
    m_portal->setProperty("textType", QStringLiteral("subtitle"));
    m_okButton = new QPushButton(tr("OK"), footer);
    m_okButton->setObjectName(QStringLiteral("pushButton_ok"));
    footerLayout->addWidget(m_portal);
    footerLayout->addStretch();
    footerLayout->addWidget(m_okButton);
    wholeLayout->addWidget(footer);

    connect(m_okButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_updateNowButton, &QPushButton::clicked, this, &AboutDialog::pushButton_updateNow_clicked);

    setTitle(tr("About Ostrel Palvek"), false);
    // The host label is hidden for an empty name, which would leave the text ending in a bare
    // dash, and for the internal host. The comparison is exact, letter case included.
    m_imManager->setVisible(!managerHost.isEmpty() && managerHost != QLatin1String(kInternalManagerHost));
    // Read before anything below builds a link: refreshUpdateNotice, the list of notices and
    // setPortalLink write this colour into their HTML, and text already set would not follow a
    // later change.
    m_linkColour = BaseDialog::styleVariable(QStringLiteral("hyperlink-color"));
    // Without refreshNow the row starts hidden and m_newVersionShown stays false, so a caller that
    // wants the notice calls refreshUpdateNotice before showing the box, as Palvek::onShowAbout
    // does.
    if (refreshNow)
        refreshUpdateNotice();
    else
        m_newVersionRow->hide();

    const QStringList pieces = {
        tr("This product includes:"),
        tr("Ostrel Telvar Technology"),
        tr("Software developed by the OpenSSL Project for use in the OpenSSL Toolkit, and cryptographic software "
           "written by its authors - %1")
            .arg(link(QStringLiteral("https://www.openssl.org/"), m_linkColour)),
        tr("VP8 includes software developed by Google (2010)"),
        tr("WebM (for video encoding) - %1")
            .arg(link(QStringLiteral("https://www.webmproject.org/license/bitstream/"), m_linkColour)),
        tr("Opus (for audio encoding) - %1").arg(link(QStringLiteral("https://opus-codec.org/license/"), m_linkColour)),
    };
    // Both values go in with one arg() call, so a percent sign in the joined notices is not taken
    // for a place marker.
    m_includes->setText(QStringLiteral("<html><head/><body link=%1><p> %2 </p></body></html>")
                            .arg(m_linkColour, pieces.join(QStringLiteral("<br>"))));
    // Needed when refreshNow is false. Otherwise refreshUpdateNotice has set the link already, and
    // setting it twice does no harm.
    setPortalLink();

    setSizeGripEnabled(true);
    // adjustSize asks sizeHint, which resolves to this class's override even here, as the object
    // is already an AboutDialog in its own constructor body. The hint depends on
    // m_newVersionShown, so the notice has to be settled first.
    adjustSize();

    m_scrollArea->setStyleSheet(QStringLiteral(
        "QScrollArea {background: transparent;} QScrollArea > QWidget > QWidget{background: transparent;}"));
    // A function-local static is initialised once, so the registration runs with the first dialog
    // and not again for later ones.
    static const int registered = qRegisterMetaType<QScrollerProperties::OvershootPolicy>();
    Q_UNUSED(registered);
    QScroller::grabGesture(m_scrollArea->viewport(), QScroller::TouchGesture);
    QScroller* scroller = QScroller::scroller(m_scrollArea->viewport());
    // This is a copy of the scroller's properties, so the changed metrics take effect only through
    // setScrollerProperties below.
    QScrollerProperties properties = scroller->scrollerProperties();
    // Overshoot is off in both directions, so a flick stops at the edge of the contents instead of
    // pulling them past it and springing back.
    properties.setScrollMetric(
        QScrollerProperties::HorizontalOvershootPolicy, QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(
        QScrollerProperties::VerticalOvershootPolicy, QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    scroller->setScrollerProperties(properties);

    QPushButton* focus = m_newVersionShown ? m_updateNowButton : m_okButton;
    // A zero timer runs once control is back in the event loop, after the caller has had the
    // chance to show the dialog. The button is the timer's context object, so if the dialog is
    // deleted before that, the handler does not run and the captured pointer is not used.
    QTimer::singleShot(0, focus, [focus] { focus->setFocus(Qt::OtherFocusReason); });
}

void AboutDialog::setPortalLink()
{
    // Asked for on each call rather than kept, so an address that has changed since the last call
    // is picked up.
    const QString portal = clientUrl(QStringLiteral("Portal"));
    m_portal->setText(link(portal, m_linkColour));
}

// Reads the version from the settings store on each call, so one dialog can be shown repeatedly.
// Whether the row appears is decided by the flag given to the constructor, not by a version being
// stored.
void AboutDialog::refreshUpdateNotice()
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    const QString latest = settings.value(QStringLiteral("latestUpdate"), QString()).toString();
    if (m_showUpdate) {
        m_newVersionShown = true;
        m_newerVersion->setText(tr("A newer version is available: %1").arg(latest));
        const QString address = clientUrlArg(QStringLiteral("WhatsNew"), latest);
        // Written out here because link() shows the address itself as the text, while this anchor
        // shows a translated phrase. The address is escaped in the same way.
        m_whatsNew->setText(QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
                                .arg(address.toHtmlEscaped(), m_linkColour, tr("What's New")));
        m_newVersionRow->show();
    } else {
        m_newVersionShown = false;
        m_newVersionRow->hide();
    }
    setPortalLink();
}

QSize AboutDialog::sizeHint() const
{
    // The sizes are those of scale 1; the texts grow with the screen's scale, so the box does too.
    const double f = scaleFactor();
    // At a scale of 1.25 the box is 875 by 725 without the update row and 875 by 819 with it (655
    // * 1.25 = 818.75, rounded).
    return QSize(qRound(kWidth * f), qRound((m_newVersionShown ? kHeightWithUpdate : kHeight) * f));
}

void AboutDialog::pushButton_updateNow_clicked()
{
    // Directly connected receivers run inside the emit, so they have finished before the dialog
    // closes.
    emit updateNow();
    close();
}
