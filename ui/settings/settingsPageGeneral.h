#pragma once
// The "General" page: start-up and presence options, two room tool bar options, network metrics and the
// video button, popup videos on a second display, and how invitations go out by e-mail. A key sign-on
// hides the account's options; hidden options are saved back as they were loaded. GUI thread only.
#include "base/userPrefs.h"
#include "ui/settings/settingsPageBase.h"

#include <QtCore/QCoreApplication>
#include <memory>

class ClickableLabel;
class MgrApi;
class QCheckBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QVBoxLayout;

class SettingsPageGeneralForm {
    Q_DECLARE_TR_FUNCTIONS(SettingsPageGeneralForm)
public:
    QVBoxLayout* verticalLayout = nullptr;
    QCheckBox* checkBox_keepScreenAwake = nullptr;
    QCheckBox* checkBox_taskAutoPlayAudio = nullptr;
    QCheckBox* checkBox_runAtStart = nullptr;
    QCheckBox* checkBox_signInAtLaunch = nullptr;
    QCheckBox* checkBox_minimizeAfterSignIn = nullptr;
    QCheckBox* checkBox_ShowMicPopupTip = nullptr;
    QFrame* line = nullptr;
    QCheckBox* checkBox_expandToolbars = nullptr;
    QCheckBox* checkBox_enableToolbarCustom = nullptr;
    QCheckBox* checkBox_showNetworkMetrics = nullptr;
    QFrame* line_4 = nullptr;
    QCheckBox* checkBox_showVideoButton = nullptr;
    QCheckBox* checkBox_videoSecondDisplay = nullptr;
    QFrame* line_2 = nullptr;
    QWidget* widget_inactivityDuration = nullptr;
    QHBoxLayout* horizontalLayout_inactivity = nullptr;
    QLabel* label_20 = nullptr;
    QSpinBox* spinBox_minutesInactivity = nullptr;
    QFrame* line_3 = nullptr;
    QGroupBox* groupBox_whenSendingEmail = nullptr;
    QGridLayout* gridLayout_email = nullptr;
    QRadioButton* radioButton_useDefaultEmailApp = nullptr;
    QRadioButton* radioButton_usePalvekEmail = nullptr;
    QRadioButton* radioButton_doNotUseEmailApp = nullptr;
    QVBoxLayout* verticalLayout_defaultEmail = nullptr;
    QWidget* changeDefaultEmailContainer = nullptr;
    QHBoxLayout* horizontalLayout_changeDefault = nullptr;
    QLabel* label = nullptr;
    QToolButton* toolButton_openSystemSettings = nullptr;
    QToolButton* toolButton_refreshDefaultApp = nullptr;
    QHBoxLayout* horizontalLayout_buttons = nullptr;
    QPushButton* pushButton_save = nullptr;
    QPushButton* pushButton_undoChanges = nullptr;

    void setupUi(QWidget* host);
    void retranslateUi(QWidget* host);
};

class SettingsPageGeneral : public SettingsPageBase {
    Q_OBJECT
public:
    // Spin box range of "afkTimeout", in minutes.
    static constexpr int kMinAwayMinutes = 1;
    static constexpr int kMaxAwayMinutes = 60;

    // accountSignOn is false after a sign-on with a key; session holds the second-display option (none:
    // the box only reflects the page's own state).
    SettingsPageGeneral(QWidget* parent, bool accountSignOn, MgrApi* session);
    ~SettingsPageGeneral() override;

    bool hasChanges() override;
    bool validate(QString& message) override;
    void loadData() override;
    bool save() override;

    // Red frame and title on the e-mail group while the user is asked to choose.
    void highlightEmailChoice(bool on);
    bool emailChoiceHighlighted() const;
    // 1, 2 or 3 for the selected choice, 0 for none.
    int selectedEmailChoice() const;
    // No lookup is made: the desktop's default mail program stays unnamed.
    QString getDefaultEmailAppName();

    SettingsPageGeneralForm& form() { return *m_form; }
    ClickableLabel* emailChoiceLabel(int choice) const;

signals:
    void videoOnSecondDisplayChanged();

public slots:
    void onSaveClicked();
    void onUndoChangesClicked();
    void onSpinBoxValueChanged(int value);
    void onInputsClicked();
    void onOpenSystemSettingsClicked();
    void onRefreshDefaultEmailClicked();

private:
    void setButtonsEnabled(bool enabled);
    bool secondDisplayStored() const;

    std::unique_ptr<SettingsPageGeneralForm> m_form;
    UserPrefs m_prefs;
    MgrApi* m_session = nullptr;
    // Without a session the page keeps the option itself.
    bool m_localSecondDisplay = false;
    ClickableLabel* m_emailLabels[3] = {};
    bool m_secondDisplayChanged = false;
};
