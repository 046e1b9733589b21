#pragma once
// The dialog in which a participant creates a survey or edits one: name, question, up to ten answers
// (typed or from pre-defined choices), selections allowed, the voting options and (for a new survey
// only) the pane it shows in. OK hands the survey to the content tree, which creates or saves it;
// closing with unsaved edits asks first. GUI thread only.
#include "store/jsonCollabItems.h"
#include "ui/content/propertiesDialog.h"

#include <QDate>
#include <functional>

class ContentTree;
class DBData;
class DBItem;
class QCheckBox;
class QComboBox;
class QFileNameEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class SurveyProperties : public PropertiesDialog {
    Q_OBJECT
public:
    static constexpr int kNameChars = 58;
    static constexpr int kAnswerFields = SurveyItem::kMaxAnswers;
    static constexpr int kLeftPaneChars = 100;
    static constexpr int kCentreChars = 320;

    // A new survey for the folder at the sort index, in the pane given (0 centre, 1 left); the tree is not
    // owned and may be null. Shows itself.
    SurveyProperties(
        const Guid& parentFolder, quint16 sortIndex, int32_t displayArea, ContentTree* tree, QWidget* parent = nullptr);
    ~SurveyProperties() override;

    // Editing an existing survey whose data has not arrived: every field waits disabled.
    void loadItemPending(const DBItem& item);
    void loadItem(const DBItem& item, const DBData& data);
    const SurveyItem& survey() const { return m_survey; }
    bool hasChanges() const override;
    // Where the default name's date comes from.
    void setDateSource(std::function<QDate()> today) { m_today = std::move(today); }

    QFileNameEdit* nameEdit() const { return m_nameEdit; }
    QPlainTextEdit* questionEdit() const { return m_questionEdit; }
    QComboBox* choicesBox() const { return m_choicesBox; }
    QLineEdit* answerEdit(int i) const { return m_answerEdits[i]; }
    QComboBox* selectionsBox() const { return m_selectionsBox; }
    QCheckBox* voteChangeBox() const { return m_voteChangeBox; }
    QCheckBox* showCountsBox() const { return m_showCountsBox; }
    QCheckBox* autoStartBox() const { return m_autoStartBox; }
    QRadioButton* leftButton() const { return m_leftButton; }
    QRadioButton* centerButton() const { return m_centerButton; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

public slots:
    void onOk() override;
    void setPredefinedChoices(const QString& entry);

private:
    void setFieldsEnabled(bool on);
    void fillAnswers(const QStringList& texts);

    ContentTree* m_tree;
    Guid m_parentFolder;
    quint16 m_sortIndex;
    int m_questionLimit;
    SurveyItem m_survey;
    std::function<QDate()> m_today = &QDate::currentDate;

    QFileNameEdit* m_nameEdit = nullptr;
    QPlainTextEdit* m_questionEdit = nullptr;
    QComboBox* m_choicesBox = nullptr;
    QLineEdit* m_answerEdits[kAnswerFields] = {};
    QComboBox* m_selectionsBox = nullptr;
    QCheckBox* m_voteChangeBox = nullptr;
    QCheckBox* m_alwaysSharedBox = nullptr;
    QCheckBox* m_showCountsBox = nullptr;
    QCheckBox* m_autoStartBox = nullptr;
    QRadioButton* m_leftButton = nullptr;
    QRadioButton* m_centerButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
