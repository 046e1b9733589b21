/*
 * Builds the timer form, fills it from a stored timer when there is one, and passes the result to
 * the content tree. m_timer is both the record being edited and the baseline that hasChanges()
 * compares the fields with, so it changes only on loading and after onOk() has accepted the input.
 * For a stored timer loadItemPending() locks the form while the data is on its way, and loadItem()
 * unlocks and fills it. The pending flag set between the two decides whether OK saves or merely
 * closes.
 */
#include "ui/content/timerProperties.h"

#include "base/globals.h"
#include "store/dbItem.h"
#include "ui/content/contentTree.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/vDialog.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Returns 0 for whatever is not a positive whole number: " 15 " gives 15, while "", "-5" and "1.5"
// give 0. onOk() relies on that, since 0 fails its range check.
uint32_t minutesOf(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value > 0 ? uint32_t(value) : 0;
}

} // namespace

TimerProperties::TimerProperties(
    const Guid& parentFolder, quint16 sortIndex, int32_t displayArea, ContentTree* tree, QWidget* parent)
    : PropertiesDialog(parent, tr("Timer"), tr("Save changes?"), false)
    , m_tree(tree)
    , m_parentFolder(parentFolder)
    , m_sortIndex(sortIndex)
{
    setDeleteOnClose();
    setTitle(gFullProductName + QStringLiteral(" - ") + tr("Timer"));
    setWindowTitle(gFullProductName + QStringLiteral(" - ") + tr("Timer"));

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("Timer"), mainWidget()));
    m_nameEdit = new QFileNameEdit(mainWidget());
    m_nameEdit->setAccessibleName(tr("Timer name"));
    m_nameEdit->setToolTip(tr("Timer name"));
    m_nameEdit->setMaxLength(kNameChars);
    nameRow->addWidget(m_nameEdit, 1);

    auto* messageLabel = new QLabel(tr("Message"), mainWidget());
    m_messageEdit = new QLineEdit(mainWidget());
    m_messageEdit->setAccessibleName(tr("Message"));
    m_messageEdit->setToolTip(tr("Message to display as timer ticks"));
    m_messageEdit->setMaxLength(kMessageChars);

    auto* durationRow = new QHBoxLayout;
    m_durationEdit = new QLineEdit(mainWidget());
    m_durationEdit->setAccessibleName(tr("Duration in minutes"));
    m_durationEdit->setToolTip(tr("Duration in minutes"));
    m_durationEdit->setMaxLength(kDurationChars);
    durationRow->addWidget(m_durationEdit);
    durationRow->addWidget(new QLabel(tr("Duration (minutes)"), mainWidget()), 1);

    auto* flagsRow = new QHBoxLayout;
    m_countUpBox = new QCheckBox(tr("Count up"), mainWidget());
    m_countUpBox->setAccessibleName(tr(" Count up"));
    m_countUpBox->setToolTip(tr("Timer to count up/count down"));
    m_autoStartBox = new QCheckBox(tr("Auto start"), mainWidget());
    m_autoStartBox->setAccessibleName(tr("Auto start"));
    m_autoStartBox->setToolTip(tr("Automatically start timer when opened"));
    flagsRow->addWidget(m_countUpBox);
    flagsRow->addWidget(m_autoStartBox);
    flagsRow->addStretch();

    auto* areaRow = new QHBoxLayout;
    areaRow->addWidget(new QLabel(tr("Display:"), mainWidget()));
    // Both radio buttons have the same parent, which makes them exclusive in Qt: checking one
    // unchecks the other, so the code only ever checks one.
    m_leftButton = new QRadioButton(tr("Left"), mainWidget());
    m_centerButton = new QRadioButton(tr("Center"), mainWidget());
    areaRow->addWidget(m_leftButton);
    areaRow->addWidget(m_centerButton);
    areaRow->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_okButton = new QPushButton(tr("OK"), mainWidget());
    m_cancelButton = new QPushButton(tr("Cancel"), mainWidget());
    for (QPushButton* button : { m_okButton, m_cancelButton }) {
        button->setFocusPolicy(Qt::StrongFocus);
        // In a QDialog push buttons are auto-default unless told otherwise, and Enter in a text
        // field could then press one of them.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    connect(m_okButton, &QPushButton::clicked, this, &TimerProperties::onOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &TimerProperties::onCancel);

    auto* column = new QVBoxLayout(mainWidget());
    column->addLayout(nameRow);
    column->addWidget(messageLabel);
    column->addWidget(m_messageEdit);
    column->addLayout(durationRow);
    column->addLayout(flagsRow);
    column->addLayout(areaRow);
    column->addLayout(buttons);

    m_autoStartBox->setChecked(true);
    // Kept in the record as well as on the buttons. A value other than kLeftArea selects the
    // centre.
    m_timer.displayArea = displayArea;
    (displayArea == TimerItem::kLeftArea ? m_leftButton : m_centerButton)->setChecked(true);
    adjustSize();
    showRaiseActivate(false);
}

TimerProperties::~TimerProperties() = default;

// Covers the input fields but not OK and Cancel, so the dialog can still be closed while it waits.
void TimerProperties::setFieldsEnabled(bool on)
{
    for (QWidget* field : std::initializer_list<QWidget*> {
             m_nameEdit, m_messageEdit, m_durationEdit, m_countUpBox, m_autoStartBox, m_leftButton, m_centerButton })
        field->setEnabled(on);
}

void TimerProperties::loadItemPending(const DBItem& item)
{
    // Built from the item alone; loadItem() completes it once the data is there.
    m_timer = TimerItem::fromDBItem(item);
    setPending(true);
    setFieldsEnabled(false);
}

void TimerProperties::loadItem(const DBItem& item, const DBData& data)
{
    // Enables everything first, because the call includes the two pane buttons that are locked
    // again right after it. The other way round they would end up enabled.
    setFieldsEnabled(true);
    // The pane of an existing timer stays where it is.
    m_leftButton->setEnabled(false);
    m_centerButton->setEnabled(false);
    m_timer.load(item, data);
    (m_timer.displayArea == TimerItem::kLeftArea ? m_leftButton : m_centerButton)->setChecked(true);
    m_nameEdit->setText(m_timer.name);
    if (m_timer.name.isEmpty())
        m_nameEdit->setFocus();
    m_messageEdit->setText(m_timer.message);
    m_durationEdit->setText(QString::number(m_timer.duration));
    m_countUpBox->setChecked(m_timer.countUp);
    m_autoStartBox->setChecked(m_timer.autoStart);
    // From here on OK saves, so this follows the filling of the fields.
    setPending(false);
    adjustSize();
}

void TimerProperties::onOk()
{
    // The fields do not show the stored timer yet; saving them now would overwrite it with blanks.
    if (isPending()) {
        closeOnPurpose();
        return;
    }
    const QString name = nameOrDefault(m_nameEdit->text(), tr("Timer "), QDate::currentDate());
    const QString message = m_messageEdit->text().trimmed();
    const uint32_t minutes = minutesOf(m_durationEdit->text());
    // Also catches empty and non-numeric text, which minutesOf() turns into 0. Returning before
    // m_timer is touched keeps the dialog open with the typed values and leaves the baseline for
    // hasChanges() intact.
    if (minutes < 1 || minutes > kLongestMinutes) {
        new VDialog(nullptr, nullptr, gFullProductName, tr("Duration must be a number between 1 and 9999"), this);
        return;
    }
    m_timer.duration = minutes;
    m_timer.autoStart = m_autoStartBox->isChecked();
    m_timer.countUp = m_countUpBox->isChecked();
    // For an existing timer the locked buttons still show the pane set by loadItem(), so the
    // choice carries over.
    m_timer.displayArea = m_leftButton->isChecked() ? TimerItem::kLeftArea : TimerItem::kCentreArea;
    m_timer.message = message;
    // The name is handed over here and set nowhere else in this method. The result chooses between
    // updating the item and creating one at the folder and sort index given to the constructor.
    // Without a tree nothing is saved, but the dialog still closes.
    const bool existing = takeName(m_tree, m_timer.itemID, m_timer.name, name);
    if (m_tree && existing)
        m_tree->updateTimerItem(m_timer);
    else if (m_tree)
        m_tree->createTimerItem(m_parentFolder, m_sortIndex, m_timer);
    closeOnPurpose();
}

bool TimerProperties::hasChanges() const
{
    // Texts are compared trimmed, so added blanks at the ends are no change. The duration is
    // compared as a number: "05" equals 5, and unreadable text counts as 0.
    return m_nameEdit->text().trimmed() != m_timer.name || m_messageEdit->text().trimmed() != m_timer.message
        || minutesOf(m_durationEdit->text()) != m_timer.duration || m_autoStartBox->isChecked() != m_timer.autoStart
        || m_countUpBox->isChecked() != m_timer.countUp;
}
