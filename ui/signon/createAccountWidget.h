#pragma once
// The account creation page of the main window: a user without an account gives an e-mail address, a
// name, a password twice, the interface language and a country, accepts the terms of use and may opt in
// to e-mail offers. The page checks the form, sends the creation request on the manager session and turns
// its wait symbol until the main window reports the answer (resetForm on acceptance, stopWaiting on a
// refusal or failed log-on) or the wait runs out.
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

class CountryComboBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class SignOnHost;

constexpr int kAccountNameMaxChars = 32;
constexpr int kAccountWaitTickMs = 60;
constexpr int kAccountWaitLimitMs = 15000;
constexpr double kAccountSpinnerStepDegrees = 15.0;
constexpr int kMinimumPasswordChars = 6;
// The preferred size at a scale factor of 1.
constexpr int kCreateAccountPageWidth = 400;
constexpr int kCreateAccountPageHeight = 640;
constexpr int kCreateAccountBandHeight = 70;

class CreateAccountWidget : public QWidget {
    Q_OBJECT
public:
    explicit CreateAccountWidget(SignOnHost& host, QWidget* parent = nullptr);

    // Texts, sizes, styles and layout; called once by the main window after construction.
    virtual void buildUi();

    QSize sizeHint() const override;

    // ---- Called by the main window ----
    // The server accepted the request: the wait ends and the form is emptied (the terms box keeps its state).
    void resetForm();
    // The server refused, a log-on failed or the wait ran out.
    void stopWaiting();

    // Checks the form in order and shows the first failing rule's message; trims the names in place.
    bool validateForm();

    // ---- State ----
    bool isWaiting() const { return m_waiting; }
    QString languageCode() const { return m_languageCode; }
    double spinnerAngle() const { return m_angle; }
    int elapsedMs() const { return m_elapsedMs; }
    QTimer& waitTimer() { return m_timer; }

    // ---- Parts of the page ----
    QLabel* titleLabel() const { return m_title; }
    QLineEdit* emailEdit() const { return m_email; }
    QLineEdit* firstNameEdit() const { return m_firstName; }
    QLineEdit* lastNameEdit() const { return m_lastName; }
    QLineEdit* passwordEdit() const { return m_password; }
    QLineEdit* confirmEdit() const { return m_confirm; }
    QComboBox* languageList() const { return m_languages; }
    CountryComboBox* countryList() const { return m_countries; }
    QCheckBox* termsBox() const { return m_terms; }
    QPushButton* termsButton() const { return m_termsButton; }
    QCheckBox* optInBox() const { return m_optIn; }
    QPushButton* createButton() const { return m_create; }
    QPushButton* backButton() const { return m_back; }
    QPushButton* helpButton() const { return m_help; }
    QMenu* helpMenu() const { return m_helpMenu; }
    // Centre of the wait symbol, in page coordinates.
    QPointF spinnerCentre() const;

public slots:
    void onBackButton();
    void onCreate();
    void onTimer();
    void onLangActivated(const QString& text);
    void onHelpMenu();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void selectCurrentLanguage();
    void showMessage(const QString& text, bool beep = true);
    void writeOptIn();

    SignOnHost& m_host;
    QString m_languageCode;
    bool m_waiting = false;
    double m_angle = 0;
    int m_elapsedMs = 0;
    double m_scale = 1.0;
    QTimer m_timer;
    QImage m_spinner;

    QLabel* m_title = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_firstName = nullptr;
    QLineEdit* m_lastName = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirm = nullptr;
    QComboBox* m_languages = nullptr;
    CountryComboBox* m_countries = nullptr;
    QCheckBox* m_terms = nullptr;
    QLabel* m_acceptLabel = nullptr;
    QPushButton* m_termsButton = nullptr;
    QCheckBox* m_optIn = nullptr;
    QLabel* m_optInLabel = nullptr;
    QPushButton* m_create = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_help = nullptr;
    QMenu* m_helpMenu = nullptr;
};
