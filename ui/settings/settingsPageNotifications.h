#pragma once
// The "Notifications" page: how the client draws attention to a contact coming online, a chat message, a
// question, someone entering the room, a raised hand, applause and an invitation into a room. All thirteen
// options live in the user preference record; a key sign-on hides the contact and invitation groups.
// GUI thread only.
#include "base/userPrefs.h"
#include "ui/settings/settingsPageBase.h"

#include <QList>
#include <QtCore/QCoreApplication>
#include <memory>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class SettingsPageNotificationsForm {
    Q_DECLARE_TR_FUNCTIONS(SettingsPageNotificationsForm)
public:
    QVBoxLayout* verticalLayout = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QVBoxLayout* verticalLayout_groups = nullptr;
    QGroupBox* groupBox_whenContactComesOnline = nullptr;
    QCheckBox* checkBox_beepAtOnLine = nullptr;
    QCheckBox* checkBox_popupAtOnline = nullptr;
    QGroupBox* groupBox_whenChatMsgArrives = nullptr;
    QCheckBox* checkBox_bringFrontOnChat = nullptr;
    QCheckBox* checkBox_showChatOnRcvMsg = nullptr;
    QCheckBox* checkBox_beepOnChat = nullptr;
    QCheckBox* checkBox_chatPopupMsg = nullptr;
    QGroupBox* groupBox_questionArrives = nullptr;
    QCheckBox* checkBox_questionPopupMsg = nullptr;
    QGroupBox* groupBox_whenSomeoneEntersRoom = nullptr;
    QCheckBox* checkBox_flashOnRoomEnter = nullptr;
    QCheckBox* checkBox_showPopupOnRoomEnter = nullptr;
    QCheckBox* checkBox_playSoundOnRoomEnter = nullptr;
    QGroupBox* groupBox_raiseHand = nullptr;
    QCheckBox* checkBox_raiseHandPopup = nullptr;
    QGroupBox* groupBox_whenSomeoneApplauds = nullptr;
    QCheckBox* checkBox_playSoundOnApplause = nullptr;
    QGroupBox* groupBox_onInvite = nullptr;
    QCheckBox* checkBox_showRoomOnInvite = nullptr;
    QHBoxLayout* horizontalLayout_buttons = nullptr;
    QPushButton* pushButton_save = nullptr;
    QPushButton* pushButton_undoChanges = nullptr;

    void setupUi(QWidget* host);
    void retranslateUi(QWidget* host);
};

class SettingsPageNotifications : public SettingsPageBase {
    Q_OBJECT
public:
    // accountSignOn is false after a sign-on with a key.
    SettingsPageNotifications(QWidget* parent, bool accountSignOn);
    ~SettingsPageNotifications() override;

    bool hasChanges() override;
    bool validate(QString& message) override;
    void loadData() override;
    bool save() override;

    SettingsPageNotificationsForm& form() { return *m_form; }

public slots:
    void onInputsClicked();
    void onSaveClicked();
    void onUndoChangesClicked();

private:
    struct Option {
        QCheckBox* box;
        bool UserPrefs::*field;
        const char* label;
    };
    // In the order of the change log.
    QList<Option> options() const;
    void setButtonsEnabled(bool enabled);

    std::unique_ptr<SettingsPageNotificationsForm> m_form;
    UserPrefs m_prefs;
};
