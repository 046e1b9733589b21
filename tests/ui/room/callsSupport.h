#pragma once
// A private call room window for the call and saved-state tests: what it sends to the room and to the
// manager is recorded, contacts and people are added as their protocols add them, the cameras and the
// share are fakes whose calls are recorded, and bubbles are caught.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomSend.h"
#include "roomLifecycleSupport.h"
#include "roomWidgetFixture.h"
#include "support/modalAnswerer.h"
#include "support/msgBytes.h"
#include "ui/foundation/baseDialog.h"
#include "ui/foundation/voipHandshakeDialog.h"
#include "ui/models/modelTestSupport.h"
#include "ui/room/roomCalls.h"
#include "ui/room/roomWidget.h"
#include "ui/sharing/balloonTip.h"
#include "ui/sharing/shareToolBar.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <initializer_list>

namespace calltest {

constexpr uint64_t kOwnId = 7;
constexpr uint64_t kPartnerId = 8;
constexpr uint64_t kThirdId = 9;
constexpr uint64_t kCallRoomId = 4242;

struct Sent {
    uint16_t opcode;
    QByteArray bytes; // after the header
};

// The contact list as the manager sends it (one group), replacing what the model held.
inline void giveContacts(MgrModel& model, const QList<QPair<uint64_t, QString>>& contacts)
{
    QList<modeltest::WireContact> list;
    for (const auto& c : contacts) {
        modeltest::WireContact w;
        w.userId = c.first;
        w.groupId = 1;
        w.first = c.second;
        w.last = QStringLiteral("Test");
        w.display = c.second;
        list << w;
    }
    model.onMessage(testsupport::receivedMsg(
        OP_GET_PRESENCE_INFO_RESP, modeltest::presenceWire({ { 1, QStringLiteral("Work") } }, list)));
    // Listed contacts start offline until their presence arrives: these are online.
    for (const auto& c : contacts)
        if (BuddyItem* item = model.findBuddyItem(c.first))
            item->setOnlineState(0);
}

// The contacts model; what the window sends to the manager is recorded.
class CallModel : public RoomTestModel {
public:
    QList<Sent> sent;
    void send(ObjMsg* msg) override
    {
        if (!msg)
            return;
        sent.append({ msg->opcode(), testsupport::payloadBytes(*msg) });
        msg->release();
    }
    int count(uint16_t opcode) const
    {
        int n = 0;
        for (const Sent& s : sent)
            n += s.opcode == opcode ? 1 : 0;
        return n;
    }
    void setContacts(const QList<QPair<uint64_t, QString>>& contacts) { giveContacts(*this, contacts); }
};

// The share-region window of the fake share: its tool bar records its start.
class FakeToolBar : public ShareToolBar {
public:
    explicit FakeToolBar(QWidget* region)
        : ShareToolBar(nullptr, false, region)
    {
    }
    void onStart() override { ++starts; }
    int starts = 0;
};

class CallRoom : public RoomWidget {
public:
    CallRoom(int kind, RoomWindowHost* host, MgrModel* model)
        : RoomWidget(kind, host, model, kOwnId, QStringLiteral("Ann"), 1, -1)
    {
        setRoomId(kCallRoomId);
        setCallUserIds(kOwnId, kPartnerId);
    }
    ~CallRoom() override
    {
        delete region;
        detachFromEngine();
    }

    QList<Sent> sent;
    QStringList calls;
    int cam1 = 0;
    int cam2 = 0;
    // Set: the screens the restore sees.
    QList<QRect> screens;
    bool useScreens = false;
    QPointer<QWidget> region;
    QPointer<FakeToolBar> toolBar;

    void send(ObjMsg* msg, SendFlag, SendStream) override
    {
        if (!msg)
            return;
        sent.append({ msg->opcode(), testsupport::payloadBytes(*msg) });
        msg->release();
    }
    int count(uint16_t opcode) const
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
    void addPerson(uint64_t id, const QString& name)
    {
        addUser(id, name, QString(), 0, QStringLiteral("12.0.0.1"), QString(), QString(), 3, 0, nullptr, 0);
    }
    // A received room message with the payload the writer fills.
    void deliver(uint16_t opcode, const std::function<void(ObjMsg&)>& write)
    {
        ObjMsg payload(opcode);
        write(payload);
        onMessage(testsupport::receivedMsg(opcode, testsupport::payloadBytes(payload)));
    }
    void request(uint64_t caller)
    {
        deliver(OP_VOIP_CONF_REQUEST, [&](ObjMsg& m) { m.writeU64(caller); });
    }
    void withdraw(uint64_t caller)
    {
        deliver(OP_VOIP_CONF_CANCEL, [&](ObjMsg& m) { m.writeU64(caller); });
    }
    void answer(uint64_t responder, uint64_t caller, bool accepted)
    {
        deliver(OP_VOIP_CONF_RESPONSE, [&](ObjMsg& m) {
            m.writeU64(responder);
            m.writeU64(caller);
            m.writeU8(accepted ? 1 : 0);
        });
    }
    void leave(uint64_t userId)
    {
        deliver(OP_ROOM_DEL_USER, [&](ObjMsg& m) { m.writeU64(userId); });
    }

    // The fake cameras: the toggles flip the states, the off handlers stop them.
    int videoOneState() const override { return cam1; }
    int videoTwoState() const override { return cam2; }
    void onVideoOneButton() override
    {
        calls << QStringLiteral("onVideoOneButton");
        cam1 = cam1 == 0 ? 1 : 0;
    }
    void onVideoTwoButton() override
    {
        calls << QStringLiteral("onVideoTwoButton");
        cam2 = cam2 == 0 ? 1 : 0;
    }
    void videoOneButtonOff() override
    {
        calls << QStringLiteral("videoOneButtonOff");
        cam1 = 0;
    }
    // The fake share.
    void toggleShare() override { calls << QStringLiteral("toggleShare"); }
    void restartDesktopShare(int screen) override { calls << QStringLiteral("restartDesktopShare %1").arg(screen); }
    void openShareRegion(bool whole, bool snapshotOnly) override
    {
        calls << QStringLiteral("openShareRegion %1 %2").arg(whole).arg(snapshotOnly);
        openRegion(QRect(0, 0, 600, 450));
    }
    void noShareMenuChosen() override { calls << QStringLiteral("noShareMenuChosen"); }
    void onVideoMailButton() override { calls << QStringLiteral("onVideoMailButton"); }
    bool inviteOtherUsers(bool selected, bool flag) override
    {
        calls << QStringLiteral("inviteOtherUsers %1 %2").arg(selected).arg(flag);
        return false;
    }
    // A share-region window of that geometry, as the share feature sets it.
    void openRegion(const QRect& geometry)
    {
        delete region;
        region = new QWidget;
        toolBar = new FakeToolBar(region);
        region->setGeometry(geometry);
    }
    QWidget* shareFrame() const override { return region; }

    bool connectedFlag = true;

protected:
    bool roomConnected() const override { return connectedFlag; }
    QList<QRect> screenGeometries() const override { return useScreens ? screens : RoomWidget::screenGeometries(); }
};

// Bubbles are labels with their text; the test keeps the ones made.
struct BalloonCatcher {
    BalloonCatcher()
    {
        BalloonTip::setMaker([this](const QString& text, QWidget* parent) {
            auto* label = new QLabel(text, parent);
            label->adjustSize();
            tips << label;
            return label;
        });
    }
    ~BalloonCatcher() { BalloonTip::setMaker({}); }
    QStringList texts() const
    {
        QStringList list;
        for (const QPointer<QLabel>& l : tips)
            if (l)
                list << l->text();
        return list;
    }
    QList<QPointer<QLabel>> tips;
};

// The window's wait dialog's text.
inline QString labelText(QDialog* dialog)
{
    QString text;
    if (!dialog)
        return text;
    for (QLabel* l : dialog->findChildren<QLabel*>())
        if (l->wordWrap())
            text = l->text();
    return text;
}

} // namespace calltest
