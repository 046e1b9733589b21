#pragma once
// The log-in-with-key page of the sign-on screen: a guest gives a room key, a display name and an
// interface language, accepts the terms of use and presses Enter room. The sign-on page runs the key
// log-on itself (LogonWidget::onLogInWithKeyButton); this page holds the fields and their look.
#include <QString>
#include <QStringList>
#include <QWidget>

class LogonWidget;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SignOnHost;

constexpr int kKeyFieldMaxChars = 20;
constexpr int kKeyUserNameMaxChars = 100;

class LogInWithKeyWidget : public QWidget {
    Q_OBJECT
public:
    LogInWithKeyWidget(SignOnHost& host, LogonWidget* logonPage, QWidget* parent = nullptr);

    // The nineteen interface languages, in list order: codes and the (untranslated) names.
    static const QStringList& languageCodes();
    static QStringList languageNames();

    void setLanguage(const QString& code);
    // The code of the selected name; the stored code when the list shows none of the nineteen.
    QString languageCode() const;
    void setKeyText(const QString& text);
    QString keyText() const;
    void setUserName(const QString& name);
    QString userName() const;
    bool termsAccepted() const;

    // Enter room reads " Cancel " while a key log-on waits.
    void showCancel();
    // Enter room back to "Enter room", enabled; while the page shows, the focus goes to the first field
    // left to fill.
    void restoreEnterButton();
    void setEnterButtonVisible(bool visible);

    QLineEdit* keyEdit() const { return m_keyEdit; }
    QLineEdit* userNameEdit() const { return m_userNameEdit; }
    QComboBox* languageList() const { return m_languageList; }
    QPushButton* enterButton() const { return m_enterButton; }
    QCheckBox* termsBox() const { return m_termsBox; }
    QLabel* termsLabel() const { return m_termsLabel; }
    QToolButton* privacyButton() const { return m_privacyButton; }

public slots:
    void refreshUI();

private:
    void selectLanguage();

    SignOnHost& m_host;
    LogonWidget* m_logonPage;
    QString m_languageCode;
    QGroupBox* m_keyBox = nullptr;
    QLineEdit* m_keyEdit = nullptr;
    QGroupBox* m_nameBox = nullptr;
    QLineEdit* m_userNameEdit = nullptr;
    QLabel* m_languageLabel = nullptr;
    QComboBox* m_languageList = nullptr;
    QPushButton* m_enterButton = nullptr;
    QCheckBox* m_termsBox = nullptr;
    QLabel* m_termsLabel = nullptr;
    QToolButton* m_privacyButton = nullptr;
};
