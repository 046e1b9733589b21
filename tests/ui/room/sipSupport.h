#pragma once
// A room window for the audio-bridge tests: what it sends is recorded, its permissions, role and link
// are the test's, and the manager model gets its bridge configuration as the manager sends it. Also
// reaches the window's audio bridge and the open bridge dialogs.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "protocol/roomSend.h"
#include "roomLifecycleSupport.h"
#include "roomWidgetFixture.h"
#include "support/msgBytes.h"
#include "ui/foundation/vProgressBar.h"
#include "ui/models/modelTestSupport.h"
#include "ui/room/roomAudioBridge.h"
#include "ui/room/roomWidget.h"
#include "ui/sip/sipAudioMain1.h"
#include "ui/sip/sipAudioMain2.h"
#include "ui/sip/sipDirectDial.h"
#include "ui/sip/sipVButton.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <initializer_list>

namespace siptest {

struct Entry {
    QString name;
    QString code;
    QString pin;
    QString dialingTemplate;
};

constexpr const char* kGateway = "gw.example.test";
constexpr const char* kGatewayUser = "gw-user";
constexpr const char* kGatewayPassword = "gw-pass-4417";
constexpr const char* kDialIn = "+15557770000";

// The bridge settings answer (31307): one gateway (TLS) with one account holding the entries, or a
// gateway without an account, or no gateway at all.
// The gateway's number patterns: match text and number.
using Patterns = QList<QPair<QString, QString>>;

inline QByteArray sipSettingsWire(
    bool gateway, bool account, const QList<Entry>& entries, const Patterns& patterns = Patterns())
{
    modeltest::Wire w;
    w.header().u8(gateway ? 1 : 0);
    if (!gateway)
        return w;
    w.u32(1).str(QStringLiteral("Bridge")).str(QString::fromLatin1(kGateway)).str(QString::fromLatin1(kGatewayUser));
    w.str(QString::fromLatin1(kGatewayPassword)).u8(2).u8(account ? 1 : 0);
    if (account) {
        w.u32(3).str(QStringLiteral("Daily")).str(QString::fromLatin1(kDialIn)).u16(0).u16(uint16_t(entries.size()));
        uint64_t id = 10;
        for (const Entry& e : entries)
            w.u64(id++).str(e.name).str(e.code).str(e.pin).str(e.dialingTemplate);
    }
    w.u8(uint8_t(patterns.size()));
    for (const auto& p : patterns)
        w.str(p.first).str(p.second);
    return w;
}

inline void giveSipSettings(
    MgrModel& model, bool gateway, bool account, const QList<Entry>& entries, const Patterns& patterns = Patterns())
{
    ObjMsg* msg
        = testsupport::receivedMsg(OP_SIP_GET_SETTINGS_RESP_V2, sipSettingsWire(gateway, account, entries, patterns));
    model.onSipSettings(msg);
    msg->release();
}

// A manager model that keeps the bridge lists it is asked to send (the bytes after the header).
class SipTestModel : public RoomTestModel {
public:
    QList<QByteArray> bridgeLists;
    void send(ObjMsg* msg) override
    {
        if (!msg)
            return;
        if (msg->opcode() == OP_SIP_UPDATE_BRIDGE_LIST)
            bridgeLists << testsupport::payloadBytes(*msg);
        msg->release();
    }
};

struct Sent {
    uint16_t opcode;
    QByteArray bytes; // after the header
};

class SipRoom : public RoomWidget {
public:
    SipRoom(RoomWindowHost* host, MgrModel* model)
        : RoomWidget(SessionKindOrdinary, host, model, 7, QStringLiteral("Ann"), 1, -1)
    {
    }
    ~SipRoom() override { detachFromEngine(); }

    QList<Sent> sent;
    bool connectedFlag = true;

    void send(ObjMsg* msg, SendFlag, SendStream) override
    {
        if (!msg)
            return;
        sent.append({ msg->opcode(), testsupport::payloadBytes(*msg) });
        msg->release();
    }
    // The strings of every sent message of the opcode.
    QList<QStringList> sentStrings(uint16_t opcode) const
    {
        QList<QStringList> list;
        for (const Sent& s : sent) {
            if (s.opcode != opcode)
                continue;
            ObjMsg* m = testsupport::receivedMsg(opcode, s.bytes);
            QStringList strings;
            while (m->remaining() >= 4)
                strings << m->readString();
            m->release();
            list << strings;
        }
        return list;
    }
    int sentCount(uint16_t opcode) const
    {
        int n = 0;
        for (const Sent& s : sent)
            n += s.opcode == opcode ? 1 : 0;
        return n;
    }
    void grant(std::initializer_list<RoomPermission> ids)
    {
        const QByteArray bytes = roomtest::permissionBytes(ids);
        setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
    }
    // A room message as the room server sends it.
    void deliver(uint16_t opcode, const QByteArray& payload = QByteArray())
    {
        onMessage(testsupport::receivedMsg(opcode, payload));
    }
    void deliverError(int32_t err1, uint32_t err2)
    {
        ObjMsg payload(OP_SIP_CALL_ERROR);
        payload.writeInt32(err1);
        payload.writeU32(err2);
        deliver(OP_SIP_CALL_ERROR, testsupport::payloadBytes(payload));
    }

protected:
    bool roomConnected() const override { return connectedFlag; }
};

// The start dialog's, direct-dial dialog's and call dialog's open windows.
template<class T> T* shownDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (T* t = qobject_cast<T*>(w))
            if (t->isVisible())
                return t;
    return nullptr;
}

inline QStringList statusLines(SipAudioMain2* call)
{
    return call ? call->form().statusBox->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

// Runs act and answers the menu it opens: the texts of the menu's shown entries; the entry whose text is
// chosen is triggered with Return, else Escape closes the menu. Empty when act opened no menu.
inline QStringList answerMenu(const std::function<void()>& act, const QString& chosen = QString())
{
    QStringList offered;
    QTimer answer;
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* pick = nullptr;
        for (QAction* entry : menu->actions()) {
            if (!entry->isVisible())
                continue;
            offered << entry->text();
            if (entry->text() == chosen)
                pick = entry;
        }
        if (pick) {
            menu->setActiveAction(pick);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    answer.start(0);
    act();
    answer.stop();
    return offered;
}

// The level bar the bridge button sits in.
inline VProgressBar* levelBar(RoomWidget* r)
{
    return dynamic_cast<VProgressBar*>(r->audioBridge().sipButton()->parentWidget());
}

inline QStringList listedEntries(SipAudioMain1* start)
{
    QStringList names;
    for (int i = 0; start && i < start->form().codeList->count(); ++i)
        names << start->form().codeList->itemText(i);
    return names;
}

} // namespace siptest
