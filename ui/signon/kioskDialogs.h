#pragma once
// The two windows of kiosk device enrolment. KioskWelcome shows the state of the enrolment and, once the
// manager server has given one, the registration key in large type for the organisation's administrator;
// KioskCompleteRegistration asks the person at the device to confirm the registration and accept the
// device terms of use. The main window's manager client creates both, drives the welcome window through
// setState and does the protocol work; the windows only show and report.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QVBoxLayout;
class SignOnHost;

constexpr int kKioskStateConnecting = 0;
constexpr int kKioskStateGettingKey = 1;
constexpr int kKioskStateShowingKey = 2;

class KioskWelcome : public QDialog {
    Q_OBJECT
public:
    // Either text may be empty: no welcome text shows "Welcome", no icon path the product logo.
    KioskWelcome(SignOnHost* owner, const QString& welcomeText = QString(), const QString& iconPath = QString());
    ~KioskWelcome() override;

    // 0 connecting, 1 getting the key (the stored state stays), 2 the key in text; then the window shows.
    Q_INVOKABLE void setState(int state, const QString& text);
    // Keeps the state and shows the text in the status line ("Logging on").
    Q_INVOKABLE void setText(const QString& text);
    int state() const { return m_state; }
    SignOnHost* owner() const { return m_owner; }

    QLabel* welcomeIcon() const { return m_welcomeIcon; }
    QLabel* welcomeLabel() const { return m_welcomeLabel; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QLabel* keyLabel() const { return m_keyLabel; }
    QLabel* generatedKeyLabel() const { return m_generatedKeyLabel; }
    QLabel* pleaseLabel() const { return m_pleaseLabel; }

signals:
    void closed();
    void signIn();

public slots:
    // Ends the application's event loop with 0.
    void onBackButton();

private:
    SignOnHost* m_owner;
    int m_state = kKioskStateConnecting;
    QVBoxLayout* m_layout = nullptr;
    QLabel* m_welcomeIcon = nullptr;
    QLabel* m_welcomeLabel = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_keyLabel = nullptr;
    QLabel* m_generatedKeyLabel = nullptr;
    QLabel* m_pleaseLabel = nullptr;
};

// The device terms page: the portal base URL with "DeviceTermsOfUse" after it, one "/" between.
QString deviceTermsUrl(const QString& baseUrl);
// The terms sentence of the completion window: with a link to the page when the address is a web
// address (escaped for the rich text), else the sentence alone.
QString deviceTermsSentence(const QString& baseUrl);

class KioskCompleteRegistration : public QDialog {
    Q_OBJECT
public:
    // Reads the portal base URL the manager sent in the handshake (gBaseUrl); shows itself.
    KioskCompleteRegistration(SignOnHost* owner, const QString& organisationName, const QString& deviceName);
    ~KioskCompleteRegistration() override;

    SignOnHost* owner() const { return m_owner; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* deviceNameLabel() const { return m_devName; }
    QLabel* organisationNameLabel() const { return m_orgName; }
    QLabel* termsLabel() const { return m_terms; }
    QPushButton* agreeButton() const { return m_agree; }
    QPushButton* backButton() const { return m_back; }

signals:
    void closed();
    void agreed();
    void disagreed();

public slots:
    void onAgreeButton();
    void onBackButton();

private:
    SignOnHost* m_owner;
    QLabel* m_title = nullptr;
    QLabel* m_devName = nullptr;
    QLabel* m_orgName = nullptr;
    QLabel* m_terms = nullptr;
    QPushButton* m_agree = nullptr;
    QPushButton* m_back = nullptr;
};
