/*
 * Builds the dialog for a survey's name, question, answers and options, and hands the result to
 * the content tree. A new survey needs only the constructor; an existing one may first be locked
 * by loadItemPending() and is then filled by loadItem(). m_survey holds the last loaded state,
 * against which hasChanges() compares the fields. onOk() checks the input, writes the fields into
 * m_survey and lets the tree update or create the item; while the dialog is pending it does
 * nothing.
 */
#include "ui/content/surveyProperties.h"

#include "base/globals.h"
#include "store/dbItem.h"
#include "ui/content/contentTree.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/vDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeGrip>
#include <QVBoxLayout>

// The folder and sort index matter only when onOk() creates an item. For the limit and the pane
// buttons, a displayArea other than kLeftArea counts as the centre.
SurveyProperties::SurveyProperties(
    const Guid& parentFolder, quint16 sortIndex, int32_t displayArea, ContentTree* tree, QWidget* parent)
    : PropertiesDialog(parent, tr("Survey"), tr("Save changes?"), false)
    , m_tree(tree)
    , m_parentFolder(parentFolder)
    , m_sortIndex(sortIndex)
    // The pane the dialog was opened for sets the limit; choosing another pane later does not.
    , m_questionLimit(displayArea == SurveyItem::kLeftArea ? kLeftPaneChars : kCentreChars)
{
    setDeleteOnClose();
    setTitle(gFullProductName + QStringLiteral(" - ") + tr("Survey"));
    setWindowTitle(gFullProductName + QStringLiteral(" - ") + tr("Survey"));

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("Survey"), mainWidget()));
    m_nameEdit = new QFileNameEdit(mainWidget());
    m_nameEdit->setAccessibleName(tr("Survey name"));
    m_nameEdit->setToolTip(tr("Survey name"));
    m_nameEdit->setMaxLength(kNameChars);
    nameRow->addWidget(m_nameEdit, 1);

    auto* questionColumn = new QVBoxLayout;
    questionColumn->addWidget(new QLabel(tr("Question"), mainWidget()));
    m_questionEdit = new QPlainTextEdit(mainWidget());
    m_questionEdit->setAccessibleName(tr("Question"));
    questionColumn->addWidget(m_questionEdit);

    auto* choicesRow = new QHBoxLayout;
    choicesRow->addWidget(new QLabel(tr("Answers"), mainWidget()));
    m_choicesBox = new QComboBox(mainWidget());
    m_choicesBox->setAccessibleName(tr("Pre-defined choices..."));
    // setPredefinedChoices() goes by the positions in this list, so reordering it means changing
    // the cases there.
    m_choicesBox->addItems(
        { tr("Pre-defined choices..."), tr("Yes/No"), tr("Agree/Disagree"), tr("Satisfaction scale") });
    // textActivated comes only when the user picks an entry, even the current one again, so
    // changes made from code do not overwrite the answers.
    connect(m_choicesBox, &QComboBox::textActivated, this, &SurveyProperties::setPredefinedChoices);
    choicesRow->addWidget(m_choicesBox, 1);

    auto* answerGrid = new QGridLayout;
    for (int i = 0; i < kAnswerFields; ++i) {
        answerGrid->addWidget(new QLabel(tr("%1").arg(i + 1), mainWidget()), i, 0);
        m_answerEdits[i] = new QLineEdit(mainWidget());
        m_answerEdits[i]->setAccessibleName(tr("Answer %1").arg(i + 1));
        // Answers share the question's limit, but a line edit enforces it while typing; the plain
        // text edit cannot, so onOk() checks the question.
        m_answerEdits[i]->setMaxLength(m_questionLimit);
        answerGrid->addWidget(m_answerEdits[i], i, 1);
    }

    auto* selectionsRow = new QHBoxLayout;
    selectionsRow->addWidget(new QLabel(tr("Number of selections allowed"), mainWidget()));
    selectionsRow->addStretch();
    m_selectionsBox = new QComboBox(mainWidget());
    m_selectionsBox->setAccessibleName(tr("Number of selections allowed..."));
    m_selectionsBox->setMinimumContentsLength(4);
    // Index 0 stands for one selection, so the count is the index plus 1 wherever this box is
    // read.
    for (int i = 1; i <= kAnswerFields; ++i)
        m_selectionsBox->addItem(QString::number(i));
    selectionsRow->addWidget(m_selectionsBox);

    auto* optionGrid = new QGridLayout;
    m_voteChangeBox = new QCheckBox(tr("Allow vote change"), mainWidget());
    m_alwaysSharedBox = new QCheckBox(tr("Always share results"), mainWidget());
    m_showCountsBox = new QCheckBox(tr("Show counts"), mainWidget());
    m_autoStartBox = new QCheckBox(tr("Auto start"), mainWidget());
    for (QCheckBox* box : { m_voteChangeBox, m_alwaysSharedBox, m_showCountsBox })
        box->setAccessibleName(box->text());
    m_autoStartBox->setAccessibleName(tr("Auto start checkbox"));
    m_autoStartBox->setToolTip(tr("Automatically start survey when opened"));
    optionGrid->addWidget(m_voteChangeBox, 0, 0);
    optionGrid->addWidget(m_alwaysSharedBox, 0, 1);
    optionGrid->addWidget(m_showCountsBox, 1, 0);
    optionGrid->addWidget(m_autoStartBox, 1, 1);

    auto* areaRow = new QHBoxLayout;
    areaRow->addWidget(new QLabel(tr("Display:"), mainWidget()));
    m_leftButton = new QRadioButton(tr("Left"), mainWidget());
    m_centerButton = new QRadioButton(tr("Center"), mainWidget());
    areaRow->addWidget(m_leftButton);
    areaRow->addWidget(m_centerButton);
    areaRow->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_okButton = new QPushButton(tr("OK"), mainWidget());
    m_cancelButton = new QPushButton(tr("Cancel"), mainWidget());
    // Switching auto-default off keeps QDialog from making either button the one that Return
    // presses.
    for (QPushButton* button : { m_okButton, m_cancelButton }) {
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    connect(m_okButton, &QPushButton::clicked, this, &SurveyProperties::onOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &SurveyProperties::onCancel);

    auto* column = new QVBoxLayout(mainWidget());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->addLayout(nameRow);
    column->addLayout(questionColumn);
    column->addLayout(choicesRow);
    column->addLayout(answerGrid);
    column->addLayout(selectionsRow);
    column->addLayout(optionGrid);
    column->addLayout(areaRow);
    column->addLayout(buttons);
    column->addWidget(new QSizeGrip(mainWidget()), 0, Qt::AlignBottom | Qt::AlignRight);

    // The start value for a new survey; loadItem() replaces it with the stored one.
    m_voteChangeBox->setChecked(true);
    m_survey.displayArea = displayArea;
    (displayArea == SurveyItem::kLeftArea ? m_leftButton : m_centerButton)->setChecked(true);
    setMinimumSize(350, 650);
    showRaiseActivate(true);
}

SurveyProperties::~SurveyProperties() = default;

// Leaves out the pane buttons, which stay locked for an existing survey when loadItem() enables
// the other fields again.
void SurveyProperties::setFieldsEnabled(bool on)
{
    for (QWidget* field : std::initializer_list<QWidget*> { m_nameEdit, m_questionEdit, m_choicesBox, m_selectionsBox,
             m_voteChangeBox, m_alwaysSharedBox, m_showCountsBox, m_autoStartBox })
        field->setEnabled(on);
    for (QLineEdit* edit : m_answerEdits)
        edit->setEnabled(on);
}

// Takes what the item alone gives and locks the fields until loadItem() brings the data. Cancel
// stays usable meanwhile.
void SurveyProperties::loadItemPending(const DBItem& item)
{
    m_survey.fromDBItem(item);
    setPending(true);
    setFieldsEnabled(false);
    m_leftButton->setEnabled(false);
    m_centerButton->setEnabled(false);
}

void SurveyProperties::loadItem(const DBItem& item, const DBData& data)
{
    // An existing survey keeps its pane.
    m_leftButton->setEnabled(false);
    // The checked button is still the one the constructor chose, and onOk() stores that pane, so
    // the caller has to pass the survey's own displayArea.
    m_centerButton->setEnabled(false);
    setFieldsEnabled(true);
    m_survey.load(item, data);
    m_nameEdit->setText(m_survey.name);
    if (m_survey.name.isEmpty())
        m_nameEdit->setFocus();
    // appendPlainText() adds a paragraph; without the clear, a second load would put the question
    // below the earlier text.
    m_questionEdit->clear();
    m_questionEdit->appendPlainText(m_survey.question);
    for (int i = 0; i < kAnswerFields; ++i)
        m_answerEdits[i]->setText(m_survey.answers[i]);
    // Three allowed selections give index 2, the entry "3". A stored 0 gives -1, which leaves the
    // box without a choice and reads back as 0.
    m_selectionsBox->setCurrentIndex(m_survey.numSelectionsAllowed - 1);
    m_autoStartBox->setChecked(m_survey.autoStart);
    m_alwaysSharedBox->setChecked(m_survey.alwaysShared);
    m_voteChangeBox->setChecked(m_survey.voteChange);
    m_showCountsBox->setChecked(m_survey.showCounts);
    setPending(false);
}

// Replaces every answer field: two texts fill the first two and empty the rest, and texts beyond
// the last field are dropped.
void SurveyProperties::fillAnswers(const QStringList& texts)
{
    for (int i = 0; i < kAnswerFields; ++i)
        m_answerEdits[i]->setText(i < texts.size() ? texts.at(i) : QString());
}

// Turns the chosen text back into its position, so it works in any translation as long as the
// entries differ. "Agree/Disagree" is found at 2 and fills five answers.
void SurveyProperties::setPredefinedChoices(const QString& entry)
{
    switch (m_choicesBox->findText(entry)) {
    case 1:
        fillAnswers({ tr("Yes"), tr("No") });
        break;
    case 2:
        fillAnswers({ tr("Strongly agree"), tr("Somewhat agree"), tr("Neither agree nor disagree"),
            tr("Somewhat disagree"), tr("Strongly disagree") });
        break;
    case 3: {
        // Ten texts in all: the first with its label, the plain numbers 2 to 9, and the last with
        // its label.
        QStringList scale { tr("1 (Completely dissatisfied)") };
        for (int n = 2; n <= 9; ++n)
            scale << tr("%1").arg(n);
        scale << tr("%1 (Completely satisfied)").arg(10);
        fillAnswers(scale);
        break;
    }
    // The heading entry at 0, or a text not in the box (-1), empties all answers.
    default:
        fillAnswers({});
        break;
    }
}

void SurveyProperties::onOk()
{
    // Until the data has arrived the fields do not show the stored survey, and saving them would
    // overwrite it.
    if (isPending())
        return;
    const QString name = nameOrDefault(m_nameEdit->text(), tr("Survey "), m_today());
    const QString question = m_questionEdit->toPlainText();
    // Checked before anything is written to m_survey, so after a refusal hasChanges() still
    // compares with the loaded state.
    if (question.size() > m_questionLimit) {
        new VDialog(nullptr, nullptr, gFullProductName,
            tr("Sorry, the length of the survey question is limited to %1.").arg(m_questionLimit), this);
        return;
    }
    m_survey.question = question;
    // Closes gaps: fields "A", blank, "B" become answers 0 and 1, and taken ends at 2.
    int taken = 0;
    for (QLineEdit* edit : m_answerEdits) {
        const QString text = edit->text().trimmed();
        if (!text.isEmpty())
            m_survey.answers[taken++] = text;
    }
    if (taken > 0) {
        m_survey.answerCount = taken;
        // Clears what an earlier, longer list left behind: going from four answers to two empties
        // the slots from index 2 on.
        for (int i = taken; i < kAnswerFields; ++i)
            m_survey.answers[i].clear();
    } else {
        // With no answer typed, the survey gets the field numbers as its answers, "1" upwards, one
        // for each field.
        for (int i = 0; i < kAnswerFields; ++i)
            m_survey.answers[i] = tr("%1").arg(i + 1);
        m_survey.answerCount = kAnswerFields;
    }
    // Nobody can select more answers than there are: 5 chosen with three answers is stored as 3.
    m_survey.numSelectionsAllowed = qMin(m_selectionsBox->currentIndex() + 1, m_survey.answerCount);
    m_survey.autoStart = m_autoStartBox->isChecked();
    m_survey.alwaysShared = m_alwaysSharedBox->isChecked();
    m_survey.voteChange = m_voteChangeBox->isChecked();
    m_survey.showCounts = m_showCountsBox->isChecked();
    m_survey.displayArea = m_leftButton->isChecked() ? SurveyItem::kLeftArea : SurveyItem::kCentreArea;
    // m_survey.name still holds the old name up to this call. The result decides between updating
    // the item and creating one in the parent folder.
    const bool existing = takeName(m_tree, m_survey.itemID, m_survey.name, name);
    if (m_tree && existing)
        m_tree->updateSurveyItem(m_survey);
    else if (m_tree)
        m_tree->createSurveyItem(m_parentFolder, m_sortIndex, m_survey);
    // Reached only past the early returns above, which leave the dialog open.
    closeOnPurpose();
}

// Name and answers are compared trimmed, as onOk() trims the answers; the question is compared
// exactly as typed.
bool SurveyProperties::hasChanges() const
{
    if (m_nameEdit->text().trimmed() != m_survey.name || m_questionEdit->toPlainText() != m_survey.question
        || m_autoStartBox->isChecked() != m_survey.autoStart || m_alwaysSharedBox->isChecked() != m_survey.alwaysShared
        || m_voteChangeBox->isChecked() != m_survey.voteChange || m_showCountsBox->isChecked() != m_survey.showCounts
        || m_selectionsBox->currentIndex() + 1 != m_survey.numSelectionsAllowed)
        return true;
    // Goes by position: with "A", "B" stored, the fields "A", blank, "B" count as changed,
    // although onOk() would close the gap.
    for (int i = 0; i < kAnswerFields; ++i)
        if (m_answerEdits[i]->text().trimmed() != m_survey.answers[i])
            return true;
    return false;
}
