#pragma once
// The start dialog of a room's bridge call: the hub of one room window's bridge dialogs. It decides what
// the user sees first (the entry list or the direct-dial dialog), places a call from the chosen entry,
// owns the call dialog and carries what the call dialog needs to know about how the call was started.
// GUI thread only.
#include "ui/foundation/baseDialog.h"
#include "ui/sip/sipAudioMain2.h"
#include "ui/sip/sipAudioManage.h"
#include "ui/sip/sipAudioWizard.h"
#include "ui/sip/sipDebug.h"
#include "ui/sip/sipDirectDial.h"
#include "ui/sip/sipLync.h"

#include <QPointer>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
struct SipBridgeConfig;
struct SipConference;
class SipRoomHost;
class SipAudioManage;
class SipAudioWizard1;
class SipAudioWizard2;
class SipDebug;
class SipLync1;
class SipLync2;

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
    bool manageOnly() const { return m_manageOnly; }
    // The other bridge dialogs of the window; the start dialog deletes them with itself, except the
    // debug dialog, which deletes itself when it closes.
    SipAudioManage* manager() const { return m_manage; }
    SipAudioWizard1* wizard1() const { return m_wizard1; }
    void setWizard1(SipAudioWizard1* page) { m_wizard1 = page; }
    SipAudioWizard2* wizard2() const { return m_wizard2; }
    void setWizard2(SipAudioWizard2* page) { m_wizard2 = page; }
    SipLync1* lync1() const { return m_lync1; }
    void setLync1(SipLync1* dialog) { m_lync1 = dialog; }
    SipLync2* lync2() const { return m_lync2; }
    void setLync2(SipLync2* dialog) { m_lync2 = dialog; }
    SipDebug* debugDialog() const { return m_debug; }
    void setDebugDialog(SipDebug* dialog) { m_debug = dialog; }
    // The manager row the wizard was reopened for, -1 when none.
    int editRow() const { return m_editRow; }
    void setEditRow(int row) { m_editRow = row; }
    bool sipDebug() const { return m_sipDebug; }
    void setSipDebug(bool on) { m_sipDebug = on; }
    // The list index of the last Skype entry, -1 when none.
    int skypeIndex() const { return m_skypeIndex; }
    void setSkypeCall() { m_skypeCall = true; }
    void setDebugCall() { m_debugCall = true; }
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
    bool m_inSkypeCall = false;
    bool m_sipDebug = false;
    int m_skypeIndex = -1;
    int m_editRow = -1;
    QPointer<SipAudioManage> m_manage;
    QPointer<SipAudioWizard1> m_wizard1;
    QPointer<SipAudioWizard2> m_wizard2;
    QPointer<SipAudioMain2> m_callDialog;
    QPointer<SipLync1> m_lync1;
    QPointer<SipLync2> m_lync2;
    QPointer<SipDebug> m_debug;
    QPointer<SipDirectDial> m_directDial;
};
