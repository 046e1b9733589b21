#pragma once
// The "Chat/Questions" page: what chat lines show (the sender's details, on their own line or the
// line's, with date and time) and the date order and clock of the client's time stamps. All five values
// live in the user preference record. GUI thread only.
#include "base/userPrefs.h"
#include "ui/settings/settingsPageBase.h"

#include <QtCore/QCoreApplication>
#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpacerItem;
class QVBoxLayout;

class SettingsPageChatQuestionsForm {
    Q_DECLARE_TR_FUNCTIONS(SettingsPageChatQuestionsForm)
public:
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox_chatOptions = nullptr;
    QVBoxLayout* verticalLayout_chat = nullptr;
    QCheckBox* checkBox_nameOnEveryChatLine = nullptr;
    QCheckBox* checkBox_chatAllOnOneLine = nullptr;
    QCheckBox* checkBox_showChatTimes = nullptr;
    QGroupBox* groupBox_timeDateFormat = nullptr;
    QVBoxLayout* verticalLayout_timeDate = nullptr;
    QWidget* widget = nullptr;
    QVBoxLayout* verticalLayout_date = nullptr;
    QLabel* label_33 = nullptr;
    QHBoxLayout* horizontalLayout_date = nullptr;
    QRadioButton* radioButton_dateInDMYformat = nullptr;
    QRadioButton* radioButton_dateInMDYformat = nullptr;
    QFrame* line_8 = nullptr;
    QWidget* widget_2 = nullptr;
    QVBoxLayout* verticalLayout_time = nullptr;
    QLabel* label_34 = nullptr;
    QHBoxLayout* horizontalLayout_time = nullptr;
    QRadioButton* radioButton_timeIn12HrFormat = nullptr;
    QRadioButton* radioButton_timeIn24HrFormat = nullptr;
    QHBoxLayout* horizontalLayout_buttons = nullptr;
    QPushButton* pushButton_save = nullptr;
    QPushButton* pushButton_undoChanges = nullptr;

    void setupUi(QWidget* host);
    void retranslateUi(QWidget* host);
};

class SettingsPageChatQuestions : public SettingsPageBase {
    Q_OBJECT
public:
    explicit SettingsPageChatQuestions(QWidget* parent = nullptr);
    ~SettingsPageChatQuestions() override;

    bool hasChanges() override;
    bool validate(QString& message) override;
    void loadData() override;
    bool save() override;

    SettingsPageChatQuestionsForm& form() { return *m_form; }

public slots:
    void onInputsClicked();
    void onSaveClicked();
    void onUndoChangesClicked();

private:
    void setButtonsEnabled(bool enabled);

    std::unique_ptr<SettingsPageChatQuestionsForm> m_form;
    UserPrefs m_prefs;
};
