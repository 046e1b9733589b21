/*
 * Asks the user about an update and reports the answer. The offer funnels its buttons, its
 * reminder menu and its closing into one stored reminder and one upgradeAck signal, with
 * m_choiceMade deciding whether a close still has to answer. The feature notice stores nothing and
 * answers through the accepted or rejected result of QDialog. Both constructors bring the parent
 * window forward first and then show and raise the dialog, so it ends up on top; they return at
 * once, without waiting for an answer.
 */
#include "ui/foundation/upgradeDialogs.h"

#include "base/globals.h"
#include "base/userPrefs.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/theme.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kSectionGap = 20;
constexpr int kButtonGap = 20;
constexpr int kFeatureDialogWidth = 350;
constexpr int kFeatureDialogHeight = 140;
constexpr int kFeatureButtonWidth = 150;
constexpr int kFeatureButtonHeight = 28;
// Numbers handed to themeImagePath; the two fragment numbers after them go to themeStyleSheet.
constexpr int kFeatureIconImage = 3;
constexpr int kFeatureBackgroundImage = 2;
constexpr int kLabelStyleFragment = 2;
constexpr int kButtonStyleFragment = 11;

void bringToFront(QWidget* w)
{
    if (!w)
        return;
    w->show();
    w->raise();
    w->activateWindow();
}

// The label has no parent yet; the layout it is added to gives it one.
QLabel* featureLabel(const QString& text, int pointSize, const QString& sheet)
{
    QLabel* label = plainLabel(text);
    label->setFont(QFont(defaultFontFamily(), pointSize));
    label->setStyleSheet(sheet);
    return label;
}
} // namespace

// The comma expression in the base initializer raises the parent before any part of the dialog is
// built. The widgets are created without a parent and adopted by the layout on mainWidget().
VUpgradeAvailableDialog::VUpgradeAvailableDialog(
    QWidget* parent, quint32 upgradeId, const QString& version, const QString& description, quint64 kind, bool required)
    : BaseDialog((bringToFront(parent), parent))
    , m_parentWindow(parent)
    , m_upgradeId(upgradeId)
    , m_version(version)
    , m_description(description)
    , m_kind(kind)
{
    setTitle(tr("Update available"));

    m_headerLabel = new QLabel(tr("The following update is available: "));
    m_headerLabel->setProperty("textType", "heading2");
    // A required update wins over the kind: its wording is used even when kind is kKindDownloaded.
    if (required)
        m_headerLabel->setText(tr("The following required update is ready to install: "));
    else if (kind == kKindDownloaded)
        m_headerLabel->setText(tr("The following update is ready to install: "));
    // The version and its notes come from the update notice.
    QLabel* versionLabel = plainLabel(version);
    versionLabel->setProperty("textType", "heading2");
    versionLabel->setAlignment(Qt::AlignCenter);
    m_descriptionLabel = plainLabel(description);
    m_descriptionLabel->setProperty("textType", "small");
    m_descriptionLabel->setWordWrap(true);
    auto* question = new QLabel(tr("Do you want to update now?\nIf so, your browser will open the download URL."));

    m_updateButton = new QPushButton(tr("Update"));
    m_updateButton->setFocusPolicy(Qt::StrongFocus);
    m_updateButton->setDefault(true);
    connect(m_updateButton, &QPushButton::clicked, this, &VUpgradeAvailableDialog::onUpdateNow);
    m_laterButton = new QPushButton(tr("Remind me later..."));
    m_laterButton->setFocusPolicy(Qt::StrongFocus);
    connect(m_laterButton, &QPushButton::clicked, this, &VUpgradeAvailableDialog::onLater);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_updateButton);
    row->addSpacing(kButtonGap);
    row->addWidget(m_laterButton);
    row->addStretch(1);

    auto* column = new QVBoxLayout(mainWidget());
    column->setSpacing(5);
    column->setContentsMargins(10, 5, 10, 5);
    column->addWidget(m_headerLabel);
    column->addSpacing(kSectionGap);
    column->addWidget(versionLabel);
    column->addWidget(m_descriptionLabel);
    column->addSpacing(kSectionGap);
    column->addWidget(question);
    column->addSpacing(kSectionGap);
    column->addLayout(row);

    setModal(true);
    // Both hide() calls come before adjustSize(), so a missing description or button takes no room
    // in the computed size. With the later button hidden the dialog can still be closed, and
    // closeEvent then answers kRemindNextRun.
    if (m_descriptionLabel->text().isEmpty())
        m_descriptionLabel->hide();
    if (required)
        m_laterButton->hide();
    adjustSize();
    show();
    raise();
    activateWindow();
}

// Stores the choice beside the current time and the offered version, replacing the previous
// reminder. No due date is worked out here: "In 10 days" is saved as 2 together with the moment it
// was picked.
void VUpgradeAvailableDialog::saveUpdateReminder(int choice)
{
    PVQSettings settings;
    settings.beginGroup("Settings");
    settings.setValue("updateLater", choice);
    settings.setValue("updateNotifyTime", QDateTime::currentDateTime());
    settings.setValue("updateNotifyVersion", m_version);
    settings.endGroup();
}

// The single exit for a deliberate choice. The flag goes up first so that a close event caused by
// a slot on upgradeAck cannot answer again, and the reminder is written before the signal goes
// out. The dialog is only hidden, not deleted, and is touched after the signal, so a slot must not
// delete it directly.
void VUpgradeAvailableDialog::answer(int choice)
{
    m_choiceMade = true;
    saveUpdateReminder(choice);
    emit upgradeAck(m_upgradeId, choice);
    hide();
}

void VUpgradeAvailableDialog::onUpdateNow()
{
    answer(kUpdateNow);
}

void VUpgradeAvailableDialog::onLater()
{
    QMenu menu(this);
    auto* group = new QActionGroup(&menu);
    group->setExclusive(true);
    const QString texts[] = { tr("Next time I run %1").arg(gProductName), tr("In 10 days"), tr("In 30 days"),
        tr("Not until the next update is available") };
    // Runs parallel to texts: entry 2, "In 30 days", carries kRemindIn30Days, which is 3. A new
    // entry needs a place in both arrays and a higher loop bound.
    const int choices[] = { kRemindNextRun, kRemindIn10Days, kRemindIn30Days, kRemindNextVersion };
    for (int i = 0; i < 4; ++i) {
        QAction* action = menu.addAction(texts[i]);
        action->setCheckable(true);
        action->setData(choices[i]);
        group->addAction(action);
        if (i == 0)
            action->setChecked(true);
    }
    // exec() runs its own event loop, in which a close event may arrive; the raised flag keeps
    // closeEvent from answering while the menu is open. Dismissing the menu lowers it again, so a
    // later close still answers.
    m_choiceMade = true;
    QAction* picked = menu.exec(QCursor::pos());
    if (!picked) {
        m_choiceMade = false;
        return;
    }
    // The check relies on the reminder constants running from 1 to 4 without gaps. Data that is no
    // number reads as 0 and falls back to kRemindNextRun, so this path cannot report kUpdateNow.
    bool ok = false;
    int choice = picked->data().toInt(&ok);
    if (!ok || choice < kRemindNextRun || choice > kRemindNextVersion)
        choice = kRemindNextRun;
    answer(choice);
}

// Closing without a choice counts as "next time"; once an answer has gone out, a further close
// only hides the window.
void VUpgradeAvailableDialog::closeEvent(QCloseEvent*)
{
    if (!m_choiceMade) {
        m_choiceMade = true;
        saveUpdateReminder(kRemindNextRun);
        emit upgradeAck(m_upgradeId, kRemindNextRun);
    }
    hide();
}

void VUpgradeAvailableDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape ends the offer as the close button does, so the opener always gets its answer.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    BaseDialog::keyPressEvent(event);
}

// Any mode other than kModeRemind labels the second button "Exit", and only kModeRequired adds the
// green line. Both wordings end in the same reject(), so the opener must remember the mode to tell
// "later" from "exit".
VNewFeatureInUseDialog::VNewFeatureInUseDialog(QWidget* parent, const QString& firstLine, const QString& secondLine,
    quint8 mode, const QPoint& origin, const QSize& area)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_parentWidget(parent)
{
    bringToFront(parent);
    setWindowTitle(gFullProductName + " - " + tr("New feature in use"));
    setWindowIcon(QIcon(themeImagePath(kFeatureIconImage)));
    setFont(sharedFont10pt());

    const QString labelSheet = themeStyleSheet(kLabelStyleFragment);
    auto* intro
        = featureLabel(tr("A new feature is in use and is not supported by the version installed:"), 10, labelSheet);
    auto* first = featureLabel(firstLine, 11, labelSheet);
    auto* second = featureLabel(secondLine, 10, labelSheet);
    if (mode == kModeRequired)
        m_requiredLabel = featureLabel(tr("Updating is required to continue."), 10, "color:green;");

    auto makeButton = [](const QString& text) {
        auto* b = new QPushButton(text);
        b->setMinimumSize(kFeatureButtonWidth, kFeatureButtonHeight);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setFont(QFont(defaultFontFamily(), 10));
        b->setStyleSheet(themeStyleSheet(kButtonStyleFragment));
        return b;
    };
    m_updateButton = makeButton(tr("Update now"));
    connect(m_updateButton, &QPushButton::clicked, this, &VNewFeatureInUseDialog::onYes);
    m_secondButton = makeButton(mode == kModeRemind ? tr("Remind me later") : tr("Exit"));
    connect(m_secondButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* text = new QVBoxLayout;
    text->addStretch(1);
    text->addWidget(first);
    text->addWidget(second);
    text->addStretch(1);
    if (m_requiredLabel)
        text->addWidget(m_requiredLabel);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_updateButton);
    row->addStretch(1);
    row->addWidget(m_secondButton);
    row->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(5);
    column->setContentsMargins(10, 5, 10, 10);
    column->addWidget(intro);
    column->addSpacing(kSectionGap);
    column->addLayout(text);
    column->addSpacing(kSectionGap);
    column->addLayout(row);

    setModal(true);
    resize(kFeatureDialogWidth, kFeatureDialogHeight);
    // Uses the size set just above. For origin (100, 100), area 1000x600 and a 350x140 dialog this
    // gives x = 100 + 325 = 425 and y = 100 + 230 = 330. An area smaller than the dialog gives a
    // negative offset, which still centres it.
    move(origin.x() + (area.width() - width()) / 2, origin.y() + (area.height() - height()) / 2);
    show();
    raise();
    activateWindow();
}

// The flag is raised before accept(), so a close event during or after it cannot add a rejection
// to the accepted result.
void VNewFeatureInUseDialog::onYes()
{
    m_choiceMade = true;
    accept();
}

// The title-bar button ends the dialog as a rejection, so the opener hears rejected() for it as
// well.
void VNewFeatureInUseDialog::closeEvent(QCloseEvent*)
{
    if (!m_choiceMade)
        reject();
    hide();
}

void VNewFeatureInUseDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap background(themeImagePath(kFeatureBackgroundImage));
    // Stretches the whole picture over the client area without keeping its proportions.
    painter.drawPixmap(rect(), background, background.rect());
}
