#pragma once
// A room window for the people pane and menu tests: what it sends to the room is recorded, its
// connection, screen factor and breakout rows are the test's, and people are added as the room
// protocol adds them.
#include "base/objMsg.h"
#include "protocol/roomSend.h"
#include "roomLifecycleSupport.h"
#include "support/msgBytes.h"
#include "ui/room/peopleWidget.h"
#include "ui/room/roomWidget.h"

#include <QMenu>
#include <QStandardItemModel>
#include <initializer_list>

namespace peopletest {

struct Sent {
    uint16_t opcode;
    QByteArray bytes; // after the header
};

class PeopleRoom : public RoomWidget {
public:
    PeopleRoom(int kind, RoomWindowHost* host, MgrModel* model)
        : RoomWidget(kind, host, model, 7, QStringLiteral("Ann"), 1, -1)
    {
    }
    ~PeopleRoom() override { detachFromEngine(); }

    double factor = 0;
    bool connectedFlag = true;
    QStandardItemModel* breakouts = nullptr;
    QList<Sent> sent;

    void send(ObjMsg* msg, SendFlag, SendStream) override
    {
        if (!msg)
            return;
        sent.append({ msg->opcode(), testsupport::payloadBytes(*msg) });
        msg->release();
    }
    QList<QByteArray> sentOf(uint16_t opcode) const
    {
        QList<QByteArray> list;
        for (const Sent& s : sent)
            if (s.opcode == opcode)
                list << s.bytes;
        return list;
    }
    void grant(std::initializer_list<RoomPermission> ids)
    {
        const QByteArray bytes = roomtest::permissionBytes(ids);
        setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
    }
    // A person as the people list adds one: role, client version and capability bits.
    void addPerson(uint64_t id, const QString& name, int role, const QString& version = QStringLiteral("12.0.0.1"),
        std::initializer_list<RoomPermission> bits = {}, const QString& email = QString())
    {
        const QByteArray bytes = roomtest::permissionBytes(bits);
        addUser(id, name, email, 0, version, QString(), QString(), role, uint8_t(bytes.size()),
            reinterpret_cast<const uint8_t*>(bytes.constData()), 0);
    }
    QModelIndex rowOf(uint64_t id) const
    {
        const QStandardItem* item = findUserItem(id);
        return item ? item->index() : QModelIndex();
    }

protected:
    double screenFactor() const override { return factor > 0 ? factor : RoomWidget::screenFactor(); }
    bool roomConnected() const override { return connectedFlag; }
    const QAbstractItemModel* breakoutRows() const override { return breakouts; }
};

} // namespace peopletest

// Reaches the people members of the window.
class PeopleTestAccess {
public:
    explicit PeopleTestAccess(RoomWidget* w)
        : r(w)
    {
    }
    void setBreakoutPane(QWidget* pane) { r->m_breakoutPane = pane; }
    QAction* micForAllAct() const { return r->m_micForAllAct; }
    QAction* videoForAllAct() const { return r->m_videoForAllAct; }
    QMenu* micPermissionMenu() const { return r->m_micPermissionMenu; }
    QMenu* videoPermissionMenu() const { return r->m_videoPermissionMenu; }
    QMenu* moveToRoomMenu() const { return r->m_moveToRoomMenu; }
    RoomWidget* r;
};

namespace peopletest {

// The texts of the menu's entries, submenus by their titles; separators left out.
inline QStringList entryTexts(const QMenu& menu)
{
    QStringList texts;
    for (QAction* a : menu.actions())
        if (!a->isSeparator())
            texts << a->text();
    return texts;
}

inline QStringList visibleTexts(const QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->isVisible())
            texts << a->text() + (a->isChecked() ? QStringLiteral(" [x]") : QString());
    return texts;
}

} // namespace peopletest
