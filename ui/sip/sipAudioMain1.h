#pragma once
// The start dialog of a room's bridge call: the hub of one room window's bridge dialogs. It decides what
// the user sees first (the entry list or the direct-dial dialog), places a call from the chosen entry,
// owns the call dialog and carries what the call dialog needs to know about how the call was started.
// GUI thread only.
#include "ui/foundation/baseDialog.h"
#include "ui/sip/sipAudioMain2.h"
#include "ui/sip/sipDirectDial.h"

#include <QPointer>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
struct SipBridgeConfig;
struct SipConference;
class SipRoomHost;

namespace Ui {
struct SipMain1 {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QPushButton* manageButton = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* codeList = nullptr;
    QPushButton* callButton = nullptr;
    QPushButton* directDialButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QLabel* statusLabel = nullptr;
    void setupUi(QWidget* area);
};
} // namespace Ui

class SipAudioMain1 : public BaseDialog {
    Q_OBJECT
public:
    SipAudioMain1(SipRoomHost* room, bool manageOnly, bool canUseBridges, bool canDirectDial);
    ~SipAudioMain1() override;

    void refreshBridgeList();
    SipAudioMain2* createCallDialog(bool recording);
    // Each does nothing without a call dialog.
    void forwardAnswered();
    void forwardCallError(int32_t err1, uint32_t err2);
    void forwardHangUp();
    void appendCallStatus(const QString& text);

    SipRoomHost* room() const { return m_room; }
    SipAudioMain2* callDialog() const { return m_callDialog; }
    void forgetCallDialog() { m_callDialog = nullptr; }
    SipDirectDial* directDial() const { return m_directDial; }
    void forgetDirectDial() { m_directDial = nullptr; }
    bool skypeCall() const { return m_skypeCall; }
    bool debugCall() const { return m_debugCall; }
    bool directDialCall() const { return m_directDialCall; }
    void setDirectDialCall() { m_directDialCall = true; }
    bool canDirectDial() const { return m_canDirectDial; }
    const Ui::SipMain1& form() const { return m_form; }
    // Its close handling: forgets itself in the room window and is deleted later. Also run by the call
    // dialog's close.
    void closeHandling();

    // The first gateway and its first account of the room's manager model, or null.
    static const SipBridgeConfig* firstGateway(SipRoomHost* room);
    static const SipConference* firstAccount(SipRoomHost* room);

public slots:
    void onCancelButton();
    void onCallButton();
    void onDirectDialButton();
    void onSelectionChanged(int index);
    void onManageButton();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SipDirectDial* buildDirectDial();

    Ui::SipMain1 m_form;
    SipRoomHost* m_room;
    bool m_manageOnly;
    bool m_canUseBridges;
    bool m_canDirectDial;
    bool m_skypeCall = false;
    bool m_debugCall = false;
    bool m_directDialCall = false;
    bool m_closed = false;
    int m_skypeIndex = -1;
    QPointer<SipAudioMain2> m_callDialog;
    QPointer<SipDirectDial> m_directDial;
};
