/*
 * Drives the breakout panel without a server by feeding the room what a server would send and
 * keeping what the room sends back. The fixture sets permissions and people first, then builds the
 * panel on the room's models, and list() plays in breakouts and members. Menus, drops and dialogs
 * act on the panel, and the resulting requests collect in the room's sent list in sending order.
 * The byte helpers at the end build expected payloads to compare with those. Points are in the
 * tree's viewport unless a helper converts them to the panel, and rows must be expanded before
 * their position is used.
 */
#pragma once
// The breakout panel under test on a room session: the room keeps the breakout requests it would send
// and holds the permissions and people the test gives it; the panel sits in a window as the room window
// builds it, with a people list beside it as the source of drops. Messages are found among the visible
// dialogs and answered by clicking.
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "protocol/roomSend.h"
#include "qClientRoomTestSupport.h"
#include "roomLifecycleSupport.h"
#include "store/permissionIds.h"
#include "support/modalAnswerer.h"
#include "support/msgBytes.h"
#include "support/scaledRuns.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/breakoutDialogs.h"
#include "ui/room/breakoutView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStandardItem>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <initializer_list>
#include <memory>

namespace breakouttest {

constexpr uint64_t kOwnId = 2001; // TestRoom's user
constexpr uint64_t kBob = 3001;
constexpr uint64_t kEve = 3002;
constexpr uint64_t kLee = 3003;

struct Sent {
    uint16_t opcode = 0;
    QByteArray payload;
};

class BreakoutTestRoom : public roomtest::TestRoom {
public:
    using TestRoom::TestRoom;

    // Takes over the breakout requests and passes the rest on to TestRoom. The range runs from
    // OP_ADD_BREAKOUT_ROOM to one past OP_BREAKOUT_USERS, with OP_MOVE_BREAKOUT_ROOM tested
    // separately.
    void send(ObjMsg* msg, SendFlag flag, SendStream stream) override
    {
        const uint16_t op = msg->opcode();
        if ((op >= OP_ADD_BREAKOUT_ROOM && op <= OP_BREAKOUT_USERS + 1) || op == OP_MOVE_BREAKOUT_ROOM) {
            sent.push_back({ op, testsupport::payloadBytes(*msg) });
            // A kept message never reaches the base class, so its reference is released here,
            // after the payload has been taken. Passed-on messages are not released here.
            msg->release();
            return;
        }
        TestRoom::send(msg, flag, stream);
    }
    // Payloads of one opcode in sending order; the list is empty if none was sent.
    QList<QByteArray> sentOf(uint16_t opcode) const
    {
        QList<QByteArray> list;
        for (const Sent& s : sent)
            if (s.opcode == opcode)
                list << s.payload;
        return list;
    }
    QList<uint16_t> opcodes() const
    {
        QList<uint16_t> list;
        for (const Sent& s : sent)
            list << s.opcode;
        return list;
    }
    void grant(std::initializer_list<RoomPermission> ids)
    {
        const QByteArray bytes = roomtest::permissionBytes(ids);
        // The length is passed as uint8_t, so the permission bytes must number at most 255.
        setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
    }
    // A person as the room protocol adds one: role, client version and the client's own permissions.
    void addPerson(uint64_t id, const QString& name, int role, const QString& version = QStringLiteral("12.0.0.1"),
        std::initializer_list<RoomPermission> bits = { RoomPermission::JoinsBreakouts })
    {
        const QByteArray bytes = roomtest::permissionBytes(bits);
        // Unless told otherwise the person's client joins breakouts. Pass an empty list for
        // someone whose client does not.
        addUser(id, name, QString(), 0, version, QString(), QString(), role, uint8_t(bytes.size()),
            reinterpret_cast<const uint8_t*>(bytes.constData()), 0);
    }
    // Calls are only counted; the base version is not run.
    void restoreSpeaker() override { ++speakerRestores; }

    std::vector<Sent> sent;
    int speakerRestores = 0;
};

struct Breakout {
    uint64_t id;
    QString name;
    QList<uint64_t> members;
};

// The panel as the room window builds it, beside a people list.
class PanelFixture {
public:
    explicit PanelFixture(bool manager = true)
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        // Rights and role are in place before the view is created. A manager is a presenter with
        // ManageBreakouts; otherwise the user is a participant who can only see breakouts.
        room.grant(manager ? std::initializer_list<RoomPermission> { RoomPermission::SeeBreakouts,
                       RoomPermission::ManageBreakouts }
                           : std::initializer_list<RoomPermission> { RoomPermission::SeeBreakouts });
        room.setMeetingRole(manager ? MeetingRolePresenter : MeetingRoleParticipant);
        room.addPerson(kOwnId, QStringLiteral("Cara Test"), manager ? MeetingRolePresenter : MeetingRoleParticipant);
        room.addPerson(kBob, QStringLiteral("Bob"), MeetingRoleParticipant);
        room.addPerson(kEve, QStringLiteral("Eve"), MeetingRolePresenter);
        room.addPerson(kLee, QStringLiteral("Lee"), MeetingRoleParticipant);
        people = new QTableView(&window);
        people->setModel(room.peopleModel());
        view = new BreakoutView(&room, &window);
        view->tree()->setModel(room.breakoutModel());
        view->tree()->expandAll();
        view->setRoom(people);
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(people);
        layout->addWidget(view);
        // The size is given for 96 dpi and grows with the scaled run: at 192 dpi the factor is 2
        // and the window 1120 by 1040. Outside a scaled run it stays 560 by 520.
        const double factor = testsupport::inScaledChild() ? testsupport::scaledChildDpi() / 96.0 : 1.0;
        window.resize(qRound(560 * factor), qRound(520 * factor));
        window.show();
        view->applyPermissions();
        QApplication::processEvents();
    }
    ~PanelFixture()
    {
        // Open dialogs are closed while the room and window still exist, since members are
        // destroyed only after this body ends.
        closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The server's list, then its members, as the room window handles them.
    void list(const QList<Breakout>& breakouts)
    {
        // The count goes first, then each breakout with its position in the list, and members only
        // once all breakouts are known. For two breakouts that is a count of 2, then positions 0
        // and 1.
        room.onBreakoutRoomList(breakouts.size());
        for (int i = 0; i < breakouts.size(); ++i)
            room.onBreakoutRoom(breakouts[i].id, breakouts[i].name, uint16_t(i));
        for (const Breakout& b : breakouts)
            for (uint64_t m : b.members)
                room.onBreakoutUsers(b.id, m);
        // New rows may start collapsed, and centre() needs every row to have a rectangle.
        view->tree()->expandAll();
        view->applyPermissions();
        QApplication::processEvents();
    }
    QStandardItem* breakout(uint64_t id) const { return room.findBreakoutItem(id); }
    QStandardItem* member(uint64_t id, uint64_t userId) const { return room.findBreakoutMember(id, userId); }
    QStandardItem* root() const { return room.breakoutModel()->item(0); }
    // A row's centre in the tree's viewport, and in the panel.
    QPoint centre(const QStandardItem* row) const { return view->tree()->visualRect(row->index()).center(); }
    // fillContextMenu() takes a point in the panel, while centre() gives one in the viewport, so
    // the point is mapped between them.
    QPoint panelPoint(const QStandardItem* row) const { return view->tree()->viewport()->mapTo(view, centre(row)); }
    QStringList menuAt(const QStandardItem* row)
    {
        QMenu menu;
        view->fillContextMenu(menu, panelPoint(row));
        QStringList texts;
        for (QAction* a : menu.actions())
            texts << a->text();
        return texts;
    }
    QAction* menuAction(const QStandardItem* row, const QString& text)
    {
        QMenu menu;
        view->fillContextMenu(menu, panelPoint(row));
        for (QAction* a : menu.actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // Drags the people model's cells of the rows (one per id) onto the row, from the people list.
    void dropPeople(const QList<QModelIndex>& cells, const QStandardItem* onto)
    {
        std::unique_ptr<QMimeData> data(room.peopleModel()->mimeData(cells));
        // The drop is handled before this call returns, so the data lives long enough for the
        // event that points to it.
        drop(data.get(), centre(onto), people);
    }
    void drop(const QMimeData* data, const QPoint& at, const QObject* source)
    {
        // Both copy and move are offered, and the handler chooses. The point must be in viewport
        // coordinates, as centre() returns it.
        QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        view->tree()->dropFrom(&event, source);
        QApplication::processEvents();
    }
    QModelIndex peopleCell(uint64_t id, int column = 0) const
    {
        const QStandardItem* row = room.findUserItem(id);
        // An unknown id gives an invalid index instead of a cell.
        return row ? room.peopleModel()->index(row->row(), column) : QModelIndex();
    }

    static VDialog* openMessage() { return ModalAnswerer::findTopLevel<VDialog>(false); }
    // The visible messages' texts; each is closed.
    static QStringList takeMessages()
    {
        QStringList texts;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<VDialog*>(w);
            // Hidden dialogs are skipped, so a message that was answered but not yet deleted is
            // not reported twice.
            if (d && d->isVisible()) {
                texts << d->text();
                d->okButton()->click();
            }
        }
        // processEvents() does not carry out deferred deletes, so they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return texts;
    }
    static void closeAll()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<BaseDialog*>(w) && w->isVisible())
                w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    RecordingRoomHost host;
    roomtest::RecordingModel manager;
    // The room is built with pointers to the host and manager, so both are declared before it. The
    // window comes after it and is destroyed first, taking its child view along while the room the
    // view uses still exists.
    BreakoutTestRoom room { &host, &manager };
    QWidget window;
    QTableView* people = nullptr;
    BreakoutView* view = nullptr;
};

// Sent bytes, field by field.
inline QByteArray u64(uint64_t v)
{
    QByteArray b(8, '\0');
    // Filled from the last byte to the first, giving the highest byte first: 2001 is 0x07D1 and
    // becomes six zero bytes, then 07 D1.
    for (int i = 7; i >= 0; --i, v >>= 8)
        b[i] = char(v & 0xFF);
    return b;
}
inline QByteArray u16(uint16_t v)
{
    return QByteArray(1, char(v >> 8)) + QByteArray(1, char(v & 0xFF));
}
// A four-byte length, highest byte first, then the UTF-8 text. The length counts bytes, not
// characters: "Bob" gives 00 00 00 03 42 6F 62, while a single "é" has length 2. An empty string
// is four zero bytes.
inline QByteArray str(const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    const uint32_t n = uint32_t(utf8.size());
    QByteArray b(4, '\0');
    b[0] = char(n >> 24);
    b[1] = char(n >> 16);
    b[2] = char(n >> 8);
    b[3] = char(n);
    return b + utf8;
}

} // namespace breakouttest
