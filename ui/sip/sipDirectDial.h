#pragma once
// Calls one ten-digit North American telephone number into the room. Its parent is the start dialog.
// GUI thread only.
#include "ui/foundation/baseDialog.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class SipAudioMain1;

namespace Ui {
struct SipDirectDial {
    QLabel* label_6 = nullptr;
    QLabel* label_5 = nullptr;
    QLineEdit* phoneNumber = nullptr;
    QLabel* label = nullptr;
    QPushButton* makeCallButton = nullptr;
    QPushButton* cancelButton = nullptr;
    void setupUi(QWidget* area);
};
} // namespace Ui

class SipDirectDial : public BaseDialog {
    Q_OBJECT
public:
    explicit SipDirectDial(SipAudioMain1* start);
    ~SipDirectDial() override;

    // The digits 0 to 9 of the text, every other character dropped.
    static QString digitsOf(const QString& text);
    const QString& digits() const { return m_digits; }
    const Ui::SipDirectDial& form() const { return m_form; }

public slots:
    void onCancelButton();
    void onMakeCallButton();
    void onPhoneNumberChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void leave();

    Ui::SipDirectDial m_form;
    SipAudioMain1* m_start;
    QString m_digits;
    bool m_left = false;
};
