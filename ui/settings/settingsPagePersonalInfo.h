#pragma once
// The "Personal information" page: the own account's names, telephone, company and country, the interface
// language and the mail consent (both kept in the settings store), with the account's e-mail address, a
// masked password and the profile picture shown read-only. Its buttons only ask the settings window to
// act; a save writes the fields into the own account item and reports itself with changesSaved(bool),
// on which the window sends the account update. GUI thread only.
#include "ui/settings/settingsPageBase.h"

#include <QHash>
#include <QStringList>
#include <QtCore/QCoreApplication>
#include <memory>

class BuddyItem;
class CountryComboBox;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

class SettingsPagePersonalInfoForm {
    Q_DECLARE_TR_FUNCTIONS(SettingsPagePersonalInfoForm)
public:
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* widget_profilePicContainer = nullptr;
    QHBoxLayout* horizontalLayout_profilePic = nullptr;
    QLabel* label_profilePic = nullptr;
    QToolButton* toolButton_editProfilePic = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* label_7 = nullptr;
    QLineEdit* lineEdit_firstName = nullptr;
    QLabel* label_8 = nullptr;
    QLineEdit* lineEdit_lastName = nullptr;
    QLabel* label_9 = nullptr;
    QLineEdit* lineEdit_displayName = nullptr;
    QLabel* label_10 = nullptr;
    QLineEdit* lineEdit_telephone = nullptr;
    QLabel* label_11 = nullptr;
    QLineEdit* lineEdit_company = nullptr;
    QLabel* label_12 = nullptr;
    QComboBox* comboBox_language = nullptr;
    QLabel* label_country = nullptr;
    QLabel* label_emailAddress = nullptr;
    QWidget* widget_emailEditContainer = nullptr;
    QHBoxLayout* horizontalLayout_email = nullptr;
    QLineEdit* lineEdit_emailAddress = nullptr;
    QToolButton* toolButton_editEmailAddress = nullptr;
    QLabel* label_password = nullptr;
    QWidget* widget_passwordEditContainer = nullptr;
    QHBoxLayout* horizontalLayout_password = nullptr;
    QLineEdit* lineEdit_password = nullptr;
    QToolButton* toolButton_editPassword = nullptr;
    QLabel* label_manageAccount = nullptr;
    QFrame* line = nullptr;
    QHBoxLayout* horizontalLayout_optIn = nullptr;
    QCheckBox* checkBox_optInOstrelEmail = nullptr;
    QLabel* label_allowOstrelEmail = nullptr;
    QHBoxLayout* horizontalLayout_buttons = nullptr;
    QPushButton* pushButton_save = nullptr;
    QPushButton* pushButton_undoChanges = nullptr;

    void setupUi(QWidget* host);
    void retranslateUi(QWidget* host);
};

class SettingsPagePersonalInfo : public SettingsPageBase {
    Q_OBJECT
public:
    // The account's names are limited to what the account record holds.
    static constexpr int kNameLength = 32;
    static constexpr int kTelephoneLength = 40;
    static constexpr int kCompanyLength = 50;

    SettingsPagePersonalInfo(BuddyItem* account, QWidget* parent = nullptr);
    ~SettingsPagePersonalInfo() override;

    bool hasChanges() override;
    bool validate(QString& message) override;
    void loadData() override;
    bool save() override;

    void setAccountRowsVisible(bool visible);
    void setProfilePictureVisible(bool visible);
    void setAccountEditRights(bool emailButton, bool passwordRow, bool namesEditable);
    // The portal address arrives from the server: it is escaped into the link and opened only as a web
    // address (see onManageAccountLink).
    void setManageAccountLink(const QString& address);
    // The typed names, trimmed, as a save stores them.
    QString firstName() const;
    QString lastName() const;
    QString displayName() const;

    SettingsPagePersonalInfoForm& form() { return *m_form; }
    CountryComboBox* countryChooser() const { return m_country; }
    QString storedLanguage() const { return m_language; }
    // The table's code for a language name, empty when no entry has that name.
    QString languageCode(const QString& name) const;
    // The server refused the update that the last save started: the account item and the two stored
    // choices take back what they held before it, and the page shows them.
    void revertLastSave();
    // No answer came in time: the account item and the stored choices take back what they held before
    // the save (what the server is known to hold), while the page keeps the typed values, which stay
    // savable and undoable.
    void keepLastSaveSavable();
    // An answer that came after all accepted the last save: the account item and the stored choices take
    // what it sent.
    void confirmLastSave();
    // The account's picture changed: the picture row shows it again (nothing else is reloaded).
    void showProfilePicture();

signals:
    void changeEmailAddress();
    void changePassword();
    void changeProfilePicture();
    void changesSaved(bool languageChanged);

public slots:
    void onInputsClicked();
    void onSaveClicked();
    void onUndoChangesClicked();
    void onEditEmailAddressClicked();
    void onEditPasswordClicked();
    void onEditProfilePicClicked();

private:
    void fillLanguages();
    void setButtonsEnabled(bool enabled);
    void onManageAccountLink(const QString& link);

    std::unique_ptr<SettingsPagePersonalInfoForm> m_form;
    CountryComboBox* m_country = nullptr;
    BuddyItem* m_account = nullptr;
    QHash<QString, QString> m_languages;
    QString m_language = QStringLiteral("en");
    bool m_optIn = true;
    bool m_languageChanged = false;
    bool m_accountRowsVisible = true;
    bool m_passwordRowAllowed = true;
    // What the last save replaced, and what it sent.
    struct Saved {
        QString firstName, lastName, displayName, fullName, telephone, company, country, language;
        bool optIn = true;
    };
    Saved held() const;
    void restore(const Saved& saved);
    Saved m_beforeSave;
    Saved m_sent;
    bool m_hasSaved = false;
    // The last save's answer is still awaited after its time-out.
    bool m_unconfirmed = false;
};
