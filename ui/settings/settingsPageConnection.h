#pragma once
// The "Connection" page: how the client reaches its servers (finding its own way, or through a manual
// HTTPS proxy, SOCKS5 proxy or both, with one set of credentials), and whether media may use
// peer-to-peer links and UDP. Nothing reconnects here: the connection layer reads the proxy values at
// its next attempt, and the room engine reads the two process-wide flags at its next link. The proxy
// password is kept by the secret store, never in the clear. GUI thread only.
#include "ui/settings/settingsPageBase.h"

#include <QString>
#include <QtCore/QCoreApplication>
#include <memory>

class QCheckBox;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;
class QWidget;

class SettingsPageConnectionForm {
    Q_DECLARE_TR_FUNCTIONS(SettingsPageConnectionForm)
public:
    QVBoxLayout* verticalLayout = nullptr;
    QCheckBox* checkBox_autoDiscover = nullptr;
    QGroupBox* groupBox_connectionMethods = nullptr;
    QVBoxLayout* verticalLayout_methods = nullptr;
    QWidget* widget_manualConnection = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* label_proxy = nullptr;
    QLabel* label_port = nullptr;
    QLabel* label_https = nullptr;
    QLineEdit* lineEdit_httpsProxy = nullptr;
    QLineEdit* lineEdit_httpsPort = nullptr;
    QLabel* label_socks = nullptr;
    QLineEdit* lineEdit_socksProxy = nullptr;
    QLineEdit* lineEdit_socksPort = nullptr;
    QGroupBox* groupBox_proxyAuthentication = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* label_proxyAuthUsername = nullptr;
    QLineEdit* lineEdit_proxyAuthUsername = nullptr;
    QLabel* label_proxyAuthPwd = nullptr;
    QLineEdit* lineEdit_proxyAuthPwd = nullptr;
    QGroupBox* groupBox_communications = nullptr;
    QVBoxLayout* verticalLayout_communications = nullptr;
    QCheckBox* checkBox_allowP2P = nullptr;
    QCheckBox* checkBox_allowUDP = nullptr;
    QGroupBox* groupBox_enterWithKey = nullptr;
    QVBoxLayout* verticalLayout_enterWithKey = nullptr;
    QCheckBox* checkBox_showEnterWithKey = nullptr;
    QLabel* label_errorMsg = nullptr;
    QHBoxLayout* horizontalLayout_buttons = nullptr;
    QPushButton* pushButton_save = nullptr;
    QPushButton* pushButton_undoChanges = nullptr;

    void setupUi(QWidget* host);
    void retranslateUi(QWidget* host);
};

class SettingsPageConnection : public SettingsPageBase {
    Q_OBJECT
public:
    // A validation message stays this long.
    static constexpr int kErrorMessageMs = 5000;
    // Line edit lengths in characters.
    static constexpr int kMaxHostLength = 128;
    static constexpr int kMaxPortLength = 8;
    static constexpr int kMaxUserLength = 128;
    static constexpr int kMaxPasswordLength = 32;

    explicit SettingsPageConnection(QWidget* parent = nullptr);
    ~SettingsPageConnection() override;

    bool hasChanges() override;
    bool validate(QString& message) override;
    void loadData() override;
    bool save() override;

    SettingsPageConnectionForm& form() { return *m_form; }
    QTimer* errorTimer() const { return m_errorTimer; }

signals:
    void showKeyChanged(bool show);
    void p2pUdpSettingChanged();

public slots:
    void onInputsClicked();
    void onSaveClicked();
    void onUndoChangesClicked();

private:
    struct Values {
        bool showKeyLink = false;
        bool autoDiscover = true;
        bool allowP2P = true;
        bool allowUDP = true;
        int httpsPort = 0;
        int socksPort = 0;
        QString httpsHost;
        QString socksHost;
        QString user;
        // In memory only.
        QString password;
    };
    // A port field's number: 0 when its text is not a decimal number.
    static int portNumber(const QLineEdit* field);
    // A host with a port a link can use.
    static bool isCompletePair(const QLineEdit* host, const QLineEdit* port);
    void setButtonsEnabled(bool enabled);

    std::unique_ptr<SettingsPageConnectionForm> m_form;
    Values m_loaded;
    QTimer* m_errorTimer = nullptr;
};
