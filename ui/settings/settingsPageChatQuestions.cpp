/*
 * Builds a page of three check boxes and two radio pairs over one UserPrefs record and moves
 * values between the two. loadData copies m_prefs into the controls, a click makes hasChanges
 * compare them again, and save logs the differences, copies the controls back into m_prefs and
 * stores the record. m_prefs thus holds the last loaded or saved state, and a click enables Save
 * and Undo only when the controls differ from it. setupUi must run before anything else touches
 * the form, whose pointers are null until then.
 */
#include "ui/settings/settingsPageChatQuestions.h"
#include "ui/settings/settingsFormParts.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace settingsform;

namespace {

// Each choice block sits indented under its label.
constexpr int kChoiceIndent = 20;
// Top, right and bottom margin of a choice block; the left side takes the indent instead.
constexpr int kChoiceMargin = 4;
constexpr int kChoiceSpacing = 4;

// Gives the block a vertical layout with a left margin of 20 and 4 on the other sides.
// Constructing the layout with the block as its parent installs it and hands over ownership, so
// the caller must not delete it, and the block must not have a layout yet.
QVBoxLayout* choiceBlock(QWidget* block, const char* name)
{
    auto* layout = new QVBoxLayout(block);
    layout->setObjectName(QString::fromUtf8(name));
    layout->setContentsMargins(kChoiceIndent, kChoiceMargin, kChoiceMargin, kChoiceMargin);
    layout->setSpacing(kChoiceSpacing);
    return layout;
}

} // namespace

// The widgets created here get a parent under host, so Qt deletes them with the page and the form
// needs no cleanup. Call it once per host, because a widget takes a single layout.
void SettingsPageChatQuestionsForm::setupUi(QWidget* host)
{
    if (host->objectName().isEmpty())
        host->setObjectName(QString::fromUtf8("SettingsPageChatQuestionsForm"));
    verticalLayout = new QVBoxLayout(host);
    verticalLayout->setObjectName(QString::fromUtf8("verticalLayout"));

    groupBox_chatOptions = new QGroupBox(host);
    groupBox_chatOptions->setObjectName(QString::fromUtf8("groupBox_chatOptions"));
    verticalLayout_chat = new QVBoxLayout(groupBox_chatOptions);
    checkBox_nameOnEveryChatLine = new QCheckBox(groupBox_chatOptions);
    checkBox_nameOnEveryChatLine->setObjectName(QString::fromUtf8("checkBox_nameOnEveryChatLine"));
    verticalLayout_chat->addWidget(checkBox_nameOnEveryChatLine);
    checkBox_chatAllOnOneLine = new QCheckBox(groupBox_chatOptions);
    checkBox_chatAllOnOneLine->setObjectName(QString::fromUtf8("checkBox_chatAllOnOneLine"));
    verticalLayout_chat->addWidget(checkBox_chatAllOnOneLine);
    checkBox_showChatTimes = new QCheckBox(groupBox_chatOptions);
    checkBox_showChatTimes->setObjectName(QString::fromUtf8("checkBox_showChatTimes"));
    verticalLayout_chat->addWidget(checkBox_showChatTimes);
    verticalLayout->addWidget(groupBox_chatOptions);

    groupBox_timeDateFormat = new QGroupBox(host);
    groupBox_timeDateFormat->setObjectName(QString::fromUtf8("groupBox_timeDateFormat"));
    verticalLayout_timeDate = new QVBoxLayout(groupBox_timeDateFormat);

    // Each radio pair has its own parent, so the pairs are independent of each other.
    widget = new QWidget(groupBox_timeDateFormat);
    widget->setObjectName(QString::fromUtf8("widget"));
    verticalLayout_date = choiceBlock(widget, "verticalLayout_date");
    label_33 = new QLabel(widget);
    label_33->setObjectName(QString::fromUtf8("label_33"));
    verticalLayout_date->addWidget(label_33);
    // Made without a parent, because verticalLayout_date adopts it in addLayout below.
    horizontalLayout_date = new QHBoxLayout();
    radioButton_dateInDMYformat = new QRadioButton(widget);
    radioButton_dateInDMYformat->setObjectName(QString::fromUtf8("radioButton_dateInDMYformat"));
    // Gives the pair a checked button from the start; an auto-exclusive pair may otherwise show
    // none until one is picked.
    radioButton_dateInDMYformat->setChecked(true);
    horizontalLayout_date->addWidget(radioButton_dateInDMYformat);
    radioButton_dateInMDYformat = new QRadioButton(widget);
    radioButton_dateInMDYformat->setObjectName(QString::fromUtf8("radioButton_dateInMDYformat"));
    horizontalLayout_date->addWidget(radioButton_dateInMDYformat);
    horizontalLayout_date->addStretch(1);
    verticalLayout_date->addLayout(horizontalLayout_date);
    verticalLayout_timeDate->addWidget(widget);

    line_8 = thinLine(groupBox_timeDateFormat, verticalLayout_timeDate, "line_8");

    widget_2 = new QWidget(groupBox_timeDateFormat);
    widget_2->setObjectName(QString::fromUtf8("widget_2"));
    verticalLayout_time = choiceBlock(widget_2, "verticalLayout_time");
    label_34 = new QLabel(widget_2);
    label_34->setObjectName(QString::fromUtf8("label_34"));
    verticalLayout_time->addWidget(label_34);
    horizontalLayout_time = new QHBoxLayout();
    radioButton_timeIn12HrFormat = new QRadioButton(widget_2);
    radioButton_timeIn12HrFormat->setObjectName(QString::fromUtf8("radioButton_timeIn12HrFormat"));
    radioButton_timeIn12HrFormat->setChecked(true);
    horizontalLayout_time->addWidget(radioButton_timeIn12HrFormat);
    radioButton_timeIn24HrFormat = new QRadioButton(widget_2);
    radioButton_timeIn24HrFormat->setObjectName(QString::fromUtf8("radioButton_timeIn24HrFormat"));
    horizontalLayout_time->addWidget(radioButton_timeIn24HrFormat);
    horizontalLayout_time->addStretch(1);
    verticalLayout_time->addLayout(horizontalLayout_time);
    verticalLayout_timeDate->addWidget(widget_2);
    verticalLayout->addWidget(groupBox_timeDateFormat);

    // The expanding spacer takes the spare height and keeps the button row at the bottom.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Fills in the two button pointers, which are still null here. retranslateUi dereferences
    // them, so it has to come after this call.
    settingsform::closingRow(host, verticalLayout, horizontalLayout_buttons, pushButton_save, pushButton_undoChanges);

    retranslateUi(host);
}

// Sets texts and nothing else, so it can run again after a language change without building a
// widget twice.
void SettingsPageChatQuestionsForm::retranslateUi(QWidget*)
{
    groupBox_chatOptions->setTitle(tr("Chat"));
    checkBox_nameOnEveryChatLine->setText(tr("Show details for each chat entry"));
    checkBox_chatAllOnOneLine->setText(tr("Show details on same line as the chat entry"));
    checkBox_showChatTimes->setText(tr("Include date and time in chat details"));
    groupBox_timeDateFormat->setTitle(tr("Chat/Questions"));
    label_33->setText(tr("Date format:"));
    radioButton_dateInDMYformat->setText(tr("Day/Month/Year"));
    radioButton_dateInMDYformat->setText(tr("Month/Day/Year"));
    label_34->setText(tr("Time format:"));
    radioButton_timeIn12HrFormat->setText(tr("12-hour"));
    radioButton_timeIn24HrFormat->setText(tr("24-hour"));
    pushButton_save->setText(tr("Save"));
    pushButton_undoChanges->setText(tr("Undo changes"));
}

// The form has to be filled before its buttons are connected, and loadData comes last because it
// writes to the finished controls.
SettingsPageChatQuestions::SettingsPageChatQuestions(QWidget* parent)
    : SettingsPageBase(parent)
    , m_form(new SettingsPageChatQuestionsForm)
{
    setPageTitle(tr("Chat/Questions"));
    m_form->setupUi(this);
    SettingsPageChatQuestionsForm& f = *m_form;
    // Listens to clicked, which setChecked does not emit, so loadData can set the controls one by
    // one without onInputsClicked running halfway through. Both buttons of a radio pair are
    // connected, as the user may click either.
    for (QAbstractButton* input : { static_cast<QAbstractButton*>(f.checkBox_nameOnEveryChatLine),
             static_cast<QAbstractButton*>(f.checkBox_chatAllOnOneLine),
             static_cast<QAbstractButton*>(f.checkBox_showChatTimes),
             static_cast<QAbstractButton*>(f.radioButton_dateInDMYformat),
             static_cast<QAbstractButton*>(f.radioButton_dateInMDYformat),
             static_cast<QAbstractButton*>(f.radioButton_timeIn12HrFormat),
             static_cast<QAbstractButton*>(f.radioButton_timeIn24HrFormat) })
        connect(input, &QAbstractButton::clicked, this, &SettingsPageChatQuestions::onInputsClicked);
    connect(f.pushButton_save, &QPushButton::clicked, this, &SettingsPageChatQuestions::onSaveClicked);
    connect(f.pushButton_undoChanges, &QPushButton::clicked, this, &SettingsPageChatQuestions::onUndoChangesClicked);
    loadData();
}

// The form owns no widget: its pointers refer to children of the page, which QWidget's destructor
// deletes.
SettingsPageChatQuestions::~SettingsPageChatQuestions() = default;

// One button of each radio pair is enough, since its partner has the opposite state. With
// times24HrFormat false, a click on 24-hour gives true against false and counts as a change; a
// click back on 12-hour gives false against false and the page is unchanged again.
bool SettingsPageChatQuestions::hasChanges()
{
    const SettingsPageChatQuestionsForm& f = *m_form;
    return f.checkBox_chatAllOnOneLine->isChecked() != m_prefs.chatAllOnOneLine
        || f.checkBox_nameOnEveryChatLine->isChecked() != m_prefs.nameOnEveryChatLine
        || f.checkBox_showChatTimes->isChecked() != m_prefs.showChatTimes
        || f.radioButton_dateInDMYformat->isChecked() != m_prefs.dateDMYformat
        || f.radioButton_timeIn24HrFormat->isChecked() != m_prefs.times24HrFormat;
}

// Every combination of these controls can be stored, so there is nothing to refuse.
bool SettingsPageChatQuestions::validate(QString& message)
{
    message.clear();
    return true;
}

// For each radio pair it checks the button that stands for the stored value, and Qt unchecks the
// partner. Calling setChecked(false) on the other button instead would not work, as an
// auto-exclusive pair keeps its checked button.
void SettingsPageChatQuestions::loadData()
{
    m_prefs.load();
    SettingsPageChatQuestionsForm& f = *m_form;
    f.checkBox_nameOnEveryChatLine->setChecked(m_prefs.nameOnEveryChatLine);
    f.checkBox_chatAllOnOneLine->setChecked(m_prefs.chatAllOnOneLine);
    f.checkBox_showChatTimes->setChecked(m_prefs.showChatTimes);
    (m_prefs.dateDMYformat ? f.radioButton_dateInDMYformat : f.radioButton_dateInMDYformat)->setChecked(true);
    (m_prefs.times24HrFormat ? f.radioButton_timeIn24HrFormat : f.radioButton_timeIn12HrFormat)->setChecked(true);
    // The controls now equal m_prefs, and setChecked sent no clicked signal that would have
    // updated the buttons.
    setButtonsEnabled(false);
}

// Also runs when nothing was changed: it then logs no line, but still stores the record and emits
// optionsSaved.
bool SettingsPageChatQuestions::save()
{
    const SettingsPageChatQuestionsForm& f = *m_form;
    struct Value {
        const char* label;
        // A reference into m_prefs, so the assignment in the loop below writes straight into the
        // record.
        bool& field;
        bool shown;
    };
    const Value values[] = {
        { "Show name on same line as chat entry", m_prefs.chatAllOnOneLine, f.checkBox_chatAllOnOneLine->isChecked() },
        { "Show name on every chat line", m_prefs.nameOnEveryChatLine, f.checkBox_nameOnEveryChatLine->isChecked() },
        { "Show chat times", m_prefs.showChatTimes, f.checkBox_showChatTimes->isChecked() },
        { "Date in day/month/year format", m_prefs.dateDMYformat, f.radioButton_dateInDMYformat->isChecked() },
        { "Time in 24 hour format", m_prefs.times24HrFormat, f.radioButton_timeIn24HrFormat->isChecked() },
    };
    for (const Value& v : values) {
        // Must come before the assignment: afterwards field and shown would be equal, and no
        // change would be logged.
        logBoolChange(QLatin1String(v.label), v.field, v.shown);
        v.field = v.shown;
    }
    m_prefs.save();
    setButtonsEnabled(false);
    emit optionsSaved();
    return true;
}

// Compares everything afresh, so a box clicked on and off again disables both buttons.
void SettingsPageChatQuestions::onInputsClicked()
{
    setButtonsEnabled(hasChanges());
}

void SettingsPageChatQuestions::onSaveClicked()
{
    save();
}

// Drops the edits by loading the record again; nothing is written.
void SettingsPageChatQuestions::onUndoChangesClicked()
{
    loadData();
}

void SettingsPageChatQuestions::setButtonsEnabled(bool enabled)
{
    m_form->pushButton_save->setEnabled(enabled);
    m_form->pushButton_undoChanges->setEnabled(enabled);
}
