#pragma once
// The test call: a bridge call through a gateway, protocol, user extension and password the tester
// types instead of the SIP configuration's. Reached from the bridge manager when the hand-set setting
// "sipDebug" is on. A window without parent that deletes itself when it closes; it holds its start
// dialog weakly, so with the start dialog gone it only closes. GUI thread only.
#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class SipAudioMain1;

namespace Ui {
struct SipDebug {
    QLabel* label_6 = nullptr;
    QPushButton* makeCallButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QLabel* label = nullptr;
    QLineEdit* gateway = nullptr;
    QLabel* label_2 = nullptr;
    QLineEdit* protocol = nullptr;
    QLabel* label_3 = nullptr;
    QLineEdit* userExt = nullptr;
    QLabel* label_4 = nullptr;
    QLineEdit* password = nullptr;
    QLabel* label_5 = nullptr;
    QLineEdit* phoneNumber = nullptr;
    void setupUi(QDialog* dialog);
};
} // namespace Ui

class SipDebug : public QDialog {
    Q_OBJECT
public:
    // The five values of a test call, as typed.
    struct Fields {
        QString gateway;
        QString protocol;
        QString user;
        QString password;
        QString phoneNumber;
    };

    // Filled from the settings of the last test call; does not show itself.
    explicit SipDebug(SipAudioMain1* start);
    ~SipDebug() override;

    Fields fields() const;
    // The settings of the last test call: the password enciphered; a password stored as text is read as
    // it is.
    static Fields storedFields();
    static void storeFields(const Fields& fields);
    const Ui::SipDebug& form() const { return m_form; }

public slots:
    void onCancelButton();
    void onMakeCallButton();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void leave();

    Ui::SipDebug m_form;
    QPointer<SipAudioMain1> m_start;
    bool m_left = false;
};
