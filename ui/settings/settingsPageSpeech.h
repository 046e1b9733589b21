#pragma once
// The "Translation services" page: whether chat is translated automatically (a field of the user
// preference record) and the user's chat language ("ChatLanguageCode"), picked by name from the manager's
// chat-language table. A save hands the code to the shell, which has every open room show it. GUI thread
// only.
#include "base/userPrefs.h"
#include "ui/settings/settingsPageBase.h"

#include <QMap>
#include <QString>
#include <QtCore/QCoreApplication>
#include <memory>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SettingsHost;

class SettingsPageSpeechForm {
    Q_DECLARE_TR_FUNCTIONS(SettingsPageSpeechForm)
public:
    QVBoxLayout* verticalLayout = nullptr;
    QCheckBox* checkBox_showChatTranslation = nullptr;
    QLabel* label = nullptr;
    QComboBox* langComboBox = nullptr;
    QLabel* label_2 = nullptr;
    QHBoxLayout* horizontalLayout_buttons = nullptr;
    QPushButton* pushButton_save = nullptr;
    QPushButton* pushButton_undoChanges = nullptr;

    void setupUi(QWidget* host);
    void retranslateUi(QWidget* host);
};

class SettingsPageSpeech : public SettingsPageBase {
    Q_OBJECT
public:
    // host gives the chat-language table and takes the saved language; null: an empty table, no hook.
    SettingsPageSpeech(SettingsHost* host, QWidget* parent = nullptr);
    ~SettingsPageSpeech() override;

    bool hasChanges() override;
    bool validate(QString& message) override;
    void loadData() override;
    bool save() override;

    SettingsPageSpeechForm& form() { return *m_form; }
    QString savedCode() const { return m_savedCode; }
    QString chosenCode() const { return m_chosenCode; }

public slots:
    void onInputsClicked();
    void onChatLanguageChanged(const QString& name);
    void onSaveClicked();
    void onUndoChangesClicked();

private:
    // Code to display name, in code order; the manager's current one.
    QMap<QString, QString> languages() const;
    void setButtonsEnabled(bool enabled);

    std::unique_ptr<SettingsPageSpeechForm> m_form;
    SettingsHost* m_host = nullptr;
    UserPrefs m_prefs;
    QString m_savedCode;
    QString m_chosenCode;
};
