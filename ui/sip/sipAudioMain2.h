#pragma once
// The call dialog: places one bridge call through the room server, follows it until it ends and offers
// a dial pad for touch-tone keys. The start dialog builds it and passes the room server's answer, errors
// and end of call to it. GUI thread only.
#include "ui/foundation/baseDialog.h"

#include <QString>

#include <cstdint>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;
class SipRoomHost;

namespace Ui {
struct SipMain2 {
    QVBoxLayout* mainLayout = nullptr;
    QLabel* setupLabel = nullptr;
    QLabel* conferenceLabel = nullptr;
    QLabel* templateName = nullptr;
    QPlainTextEdit* statusBox = nullptr;
    QToolButton* conferenceCodeButton = nullptr;
    QToolButton* leaderPinButton = nullptr;
    QGroupBox* buttonBox = nullptr;
    QToolButton* keys[12] = {}; // b1 to b9, bs, b0, bp in telephone order
    QPushButton* hangUpButton = nullptr;
    QPushButton* finishSaveButton = nullptr;
    QPushButton* stayConnectedButton = nullptr;
    QPushButton* hideButton = nullptr;
    QPushButton* muteButton = nullptr;
    QPushButton* unMuteButton = nullptr;
    QPushButton* enableASRButton = nullptr;
    QPushButton* disableASRButton = nullptr;
    QPushButton* backButton = nullptr;
    QPushButton* cancelButton = nullptr;
    void setupUi(QWidget* area);
    // The dial-pad key of "0" to "9", "*" or "#"; null for any other text.
    QToolButton* key(const QString& text) const;
};
} // namespace Ui

class SipAudioMain2 : public BaseDialog {
    Q_OBJECT
public:
    SipAudioMain2(SipRoomHost* room, bool recording);
    ~SipAudioMain2() override;

    // Copied in by the start dialog.
    void setGateway(const QString& address, const QString& user, const QString& password, const QString& transport);
    void setDialInNumber(const QString& number) { m_dialInNumber = number; }
    void setEntry(const QString& name, const QString& dialingTemplate, const QString& code, const QString& pin);

    void onCallError(int32_t err1, uint32_t err2);
    // One key to the bridge: a key outside "0123456789*#" is dropped; else a status line and its own
    // DTMF message.
    void sendDtmf(const QString& key);
    void sendTemplate();
    void appendStatus(const QString& line);

    // The clock of the recorded pauses, in milliseconds since the epoch; an empty function restores the
    // system clock. For tests.
    using Clock = std::function<int64_t()>;
    static void setClock(Clock clock);
    // The recording so far ("PPP" and the keys with their pauses once the call is answered).
    const QString& recordedTemplate() const { return m_template; }
    bool isRecording() const { return m_recording; }
    const QString& entryName() const { return m_entryName; }
    const QString& conferenceCode() const { return m_conferenceCode; }
    const QString& leaderPin() const { return m_leaderPin; }

    bool isAnswered() const { return m_answered; }
    bool isCallPending() const { return m_callPending; }
    const Ui::SipMain2& form() const { return m_form; }

public slots:
    void onMakeCall();
    void onAnswered();
    void onHangUp();
    void onCloseButton();
    void onCancelButton();
    void onHideDialPadButton();
    void onSendConferenceCode();
    void onSendLeaderPin();
    void onSaveButton();
    void onStayConnectedButton();
    void on0();
    void on1();
    void on2();
    void on3();
    void on4();
    void on5();
    void on6();
    void on7();
    void on8();
    void on9();
    void ons();
    void onp();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Ui::SipMain2 m_form;
    SipRoomHost* m_room;
    bool m_recording;
    QString m_gatewayAddress;
    QString m_gatewayUser;
    QString m_gatewayPassword;
    QString m_transport;
    QString m_dialInNumber;
    QString m_entryName;
    QString m_template;
    QString m_conferenceCode;
    QString m_leaderPin;
    bool m_answered = false;
    bool m_callPending = false;
    bool m_closing = false;
    // Recording: the time of the last key that got pauses (-1 unset), and the code buttons' flags that
    // give the next key five pauses.
    int64_t m_lastKeyTime = -1;
    bool m_afterCode = false;
    bool m_afterPin = false;
};
