/*
 * Shows the user's own picture, name and presence status under a title row with the product logo.
 * The setters store the name, mode and text and update the labels directly, while the status
 * pictures are kept in an array indexed by mode. A click on the status text or the arrow opens the
 * pane's status menu, and a double click on the title row asks the host to toggle its maximized
 * state. Choosing a status is left to the pane, which has to call setStatus for the tab to show
 * it.
 */
#include "ui/presence/myPresenceTab.h"

#include "base/globals.h"
#include "ui/foundation/applauseMeter.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/theme.h"
#include "ui/presence/presenceHost.h"
#include "ui/presence/presenceWidget.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The position is the mode number: 0 available, 1 away, 2 do not disturb. Reordering the files
// would show the wrong icon.
const char* const kStatusPixmapFiles[MyPresenceTab::kStatusPixmaps]
    = { ":sharedWidgets/statusAvailable.png", ":sharedWidgets/statusAway.png", ":sharedWidgets/statusDND.png" };
const QString kLabelStyle = QStringLiteral("color:black; background-color:white;");

} // namespace

// The checks run one after the other and a later match replaces an earlier one; a name matching
// neither keeps the standard logo.
QString MyPresenceTab::logoImagePath()
{
    QString path = QStringLiteral(":sharedWidgets/online.png");
    if (gFullProductName.contains(QLatin1String("Palvek Alpha")))
        path = QStringLiteral(":/sharedWidgets/onlineAlpha.png");
    if (gFullProductName.contains(QLatin1String("Palvek Beta")))
        path = QStringLiteral(":/sharedWidgets/onlineBeta.png");
    return path;
}

MyPresenceTab::MyPresenceTab(PresenceWidget* pane)
    : QWidget(pane)
    , m_pane(pane)
    , m_statusText(tr("Available"))
{
    m_logo = new QLabel(this);
    m_logo->setPixmap(scaledPicture(logoImagePath(), QSize(24, 24), 1.0));

    m_productName = new QLabel(gFullProductName, this);
    m_productName->setFont(sharedFont10pt());

    m_picture = new QLabel(this);
    m_picture->setMinimumSize(50, 50);

    // The name and the status text come from the server.
    m_nameLabel = plainLabel(QString(), this);
    QFont nameFont(defaultFontFamily(), 11, 63);
    m_nameLabel->setFont(nameFont);
    m_nameLabel->setWordWrap(true);
    m_nameLabel->setStyleSheet(kLabelStyle);

    m_statusIcon = new QLabel(this);
    // The pictures are loaded at a base size of 24 x 24 and the label shrinks them to its fixed 18
    // x 18.
    m_statusIcon->setScaledContents(true);
    m_statusIcon->setFixedSize(18, 18);

    m_statusTextLabel = new ClickableLabel(this);
    showAsText(m_statusTextLabel);
    m_statusTextLabel->setText(m_statusText);
    m_statusTextLabel->setFont(sharedFont10pt());
    m_statusTextLabel->setWordWrap(true);
    m_statusTextLabel->setStyleSheet(kLabelStyle);
    connect(m_statusTextLabel, &ClickableLabel::clicked, this, &MyPresenceTab::showMenu);

    m_arrow = new QPushButton(this);
    m_arrow->setIcon(crispIcon(QStringLiteral(":sharedWidgets/downGray.png")));
    m_arrow->setToolTip(tr("Change status"));
    m_arrow->setAccessibleName(tr("Change status"));
    m_arrow->setIconSize(QSize(12, 12));
    m_arrow->setFixedSize(20, 20);
    m_arrow->setStyleSheet(g_flatToolButtonStyle);
    m_arrow->setFlat(true);
    connect(m_arrow, &QPushButton::clicked, this, &MyPresenceTab::showMenu);

    // Has to come after m_statusIcon is created, which it may draw on, and before setStatus below,
    // which takes its icon from the array filled here.
    reloadStatusPixmaps(1.0);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(4);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->addWidget(m_statusIcon);
    statusRow->addWidget(m_statusTextLabel);
    statusRow->addWidget(m_arrow, 0, Qt::AlignBottom);
    statusRow->addItem(new QSpacerItem(15, 15, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* nameColumn = new QVBoxLayout;
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->addWidget(m_nameLabel);
    nameColumn->addLayout(statusRow);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->setContentsMargins(0, 0, 0, 0);
    pictureRow->addWidget(m_picture);
    pictureRow->addLayout(nameColumn, 2);

    m_titleRow = new DoubleClickWidget(this);
    auto* titleLayout = new QHBoxLayout(m_titleRow);
    titleLayout->setContentsMargins(0, 6, 0, 0);
    titleLayout->addWidget(m_logo);
    titleLayout->addWidget(m_productName, 1);
    connect(m_titleRow, &DoubleClickWidget::doubleClicked, this, &MyPresenceTab::onToggleMaximize);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 0, 0, 2);
    outer->addWidget(m_titleRow);
    outer->addLayout(pictureRow);

    setStatus(m_mode, m_statusText);
}

// Reloads the pictures for a new scale factor and puts the current mode's picture back on the
// label, which otherwise would keep showing the one made for the old scale.
void MyPresenceTab::reloadStatusPixmaps(double factor)
{
    for (int mode = 0; mode < kStatusPixmaps; ++mode)
        m_statusPixmaps[mode] = scaledPicture(QString::fromLatin1(kStatusPixmapFiles[mode]), QSize(24, 24), factor);
    if (m_mode >= 0 && m_mode < kStatusPixmaps)
        m_statusIcon->setPixmap(m_statusPixmaps[m_mode]);
}

void MyPresenceTab::setName(const QString& name)
{
    m_name = name;
    m_nameLabel->setText(name);
}

// Only updates what is displayed and sends nothing. For a mode outside the array the text still
// changes, but the previous icon stays.
void MyPresenceTab::setStatus(int mode, const QString& text)
{
    m_mode = mode;
    m_statusText = text;
    m_statusTextLabel->setText(text);
    if (mode >= 0 && mode < kStatusPixmaps)
        m_statusIcon->setPixmap(m_statusPixmaps[mode]);
}

// The picture is not scaled here, so the caller has to pass it at the size it should appear.
void MyPresenceTab::setPicture(const QPixmap& picture)
{
    m_picture->setPixmap(picture);
}

// The menu belongs to the pane and may not exist yet, in which case the click does nothing. popup
// returns at once, without waiting for a choice.
void MyPresenceTab::showMenu()
{
    if (m_pane && m_pane->statusMenu())
        m_pane->statusMenu()->popup(QCursor::pos());
}

void MyPresenceTab::onToggleMaximize()
{
    if (m_pane)
        m_pane->host().toggleMaximized();
}
