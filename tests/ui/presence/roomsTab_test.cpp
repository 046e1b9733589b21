// The rooms page of the presence pane against the loopback manager server: rooms dragged between groups, moves, new
// rooms and deleted groups shown once the server sends its room list again and still there at the next sign-on with the
// same groups expanded; and the page with its "Add room" question at both scales.
#include "presenceFixture.h"
#include "support/lookChecks.h"
#include "support/modalAnswerer.h"
#include "support/scaledRuns.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/modelTestSupport.h"
#include "ui/rooms/roomTreeWidget.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

namespace {

using modeltest::permissionBytes;
using modeltest::roomListWire;
using modeltest::WireRoom;

constexpr uint64_t kBigTeam = 5000000000ULL;
constexpr uint64_t kProjects = 40;
constexpr uint64_t kRoom10 = 7001;
constexpr uint64_t kBoard = 7004; // OwnerStatus "2"
constexpr uint64_t kPlan = 7006; // in Projects, with the key room "Keyed"
constexpr uint64_t kKeyed = 7007;
constexpr uint64_t kRetro = 7008; // in Big Team

void closeOpenDialogs()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<BaseDialog*>(w) && w->isVisible())
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class RoomsTabTest : public PresenceTest {
protected:
    void showRooms()
    {
        pane->resize(360, 640);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        closeOpenDialogs();
        pane->onRoomsTab();
        tree()->expandAll();
        QCoreApplication::processEvents();
    }
    // An offline pane signed on as Dev Test, who may own nine rooms.
    void signOnOffline()
    {
        makeOfflinePane();
        model->setOwnId(2002);
        pane->onLogonOK();
        modeltest::WireAccount account;
        account.userId = 2002;
        account.first = QStringLiteral("Dev");
        account.last = QStringLiteral("Test");
        account.display = QStringLiteral("Dev Test");
        account.attributes = { { 5003, 9 } };
        model->deliver(OP_GET_USER_INFO_RESP, modeltest::accountWire(account));
    }
    QTreeView* tree() const { return pane->roomsTab()->treeView(); }
    QPoint centreOf(uint64_t roomId) const
    {
        const QModelIndex index = model->findRoomIndex(roomId);
        EXPECT_TRUE(index.isValid()) << roomId;
        tree()->scrollTo(index);
        return tree()->visualRect(index).center();
    }
    QPoint centreOfGroup(const QString& name) const
    {
        for (int row = 0; row < model->roomsModel()->rowCount(); ++row)
            if (model->roomsModel()->item(row)->text() == name)
                return tree()->visualRect(model->roomsModel()->index(row, 0)).center();
        ADD_FAILURE() << name.toStdString();
        return QPoint();
    }
    // Presses on from with the mouse, then brings the view's own drag of that row to "to": enter, move
    // and drop, as the desktop's drag and drop delivers them (the offscreen platform runs no drag).
    void drag(const QPoint& from, const QPoint& to)
    {
        QWidget* viewport = tree()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from);
        std::unique_ptr<QMimeData> data(model->roomsModel()->mimeData(tree()->selectionModel()->selectedRows()));
        ASSERT_TRUE(data);
        QDragEnterEvent enter(to, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(to, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(to, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
    }
    int movesSent() const { return model->sentOpcodes().count(OP_MOVE_ROOM_TO_GROUP); }
    // The last move's room and group.
    QPair<uint64_t, uint64_t> lastMove() const
    {
        for (int i = model->sent.size() - 1; i >= 0; --i) {
            if (model->sent[i].first != OP_MOVE_ROOM_TO_GROUP)
                continue;
            std::unique_ptr<ObjMsg> msg(testsupport::receivedMsg(OP_MOVE_ROOM_TO_GROUP, model->sent[i].second));
            Guid session;
            uint64_t user = 0;
            uint16_t tag = 0;
            uint64_t room = 0;
            uint64_t group = 0;
            msg->readGuid(session);
            msg->readU64(user);
            msg->readU16(tag);
            msg->readU64(room);
            msg->readU64(group);
            return { room, group };
        }
        return { 0, 0 };
    }
};

TEST_F(RoomsTabTest, DraggedRoomsMoveBetweenGroupsOnceTheServerSaysSo)
{
    startServer();
    signOnDev();
    showRooms();

    // Onto another group: the move goes out, the tree follows the room list that comes back.
    drag(centreOf(kRoom10), centreOfGroup(QStringLiteral("Big Team")));
    ASSERT_EQ(movesSent(), 1);
    EXPECT_EQ(lastMove(), qMakePair(kRoom10, kBigTeam));
    ASSERT_TRUE(runUntil([&] {
        const RoomItem* room = model->findRoomItem(kRoom10);
        return room && room->groupId() == kBigTeam;
    }));
    EXPECT_EQ(model->findRoomIndex(kRoom10).parent().data().toString(), QStringLiteral("Big Team"));
    // The groups expanded before the new list are expanded again.
    EXPECT_TRUE(tree()->isExpanded(model->findRoomIndex(kRoom10).parent()));

    // Out of its group onto empty space: group 0.
    drag(centreOf(kRetro), QPoint(20, tree()->viewport()->height() - 4));
    ASSERT_EQ(movesSent(), 2);
    EXPECT_EQ(lastMove(), qMakePair(kRetro, uint64_t(0)));
    ASSERT_TRUE(runUntil([&] { return model->findRoomItem(kRetro)->groupId() == 0; }));
    EXPECT_FALSE(model->findRoomIndex(kRetro).parent().isValid());

    // Onto a room of its own group, and another owner's room anywhere: nothing.
    drag(centreOf(kPlan), centreOf(kKeyed));
    drag(centreOf(kBoard), centreOfGroup(QStringLiteral("Projects")));
    EXPECT_EQ(movesSent(), 2);

    // A drag of the program's contacts or content is no room.
    QMimeData data;
    data.setData(QStringLiteral("application/x-dndfrompalvek"), QByteArray("x"));
    const QPoint at = centreOfGroup(QStringLiteral("Projects"));
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(kRoom10));
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree()->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree()->viewport(), &move);
    EXPECT_FALSE(move.isAccepted());
    QDropEvent dropped(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree()->viewport(), &dropped);
    EXPECT_FALSE(dropped.isAccepted());
    EXPECT_EQ(movesSent(), 2);
}

TEST_F(RoomsTabTest, TheServerKeepsNewRoomsAndDeletedGroupsForTheNextSignOn)
{
    startServer();
    signOnDev();
    showRooms();

    // "Add room" from the pane's button, typed and saved.
    QTest::mouseClick(pane->createRoomButton(), Qt::LeftButton);
    VQuestionDlg* ask = pane->roomsTab()->createRoomDialog();
    ASSERT_TRUE(ask);
    QTest::keyClicks(ask->lineEdit(), QStringLiteral(" Lab "));
    QTest::mouseClick(ask->okButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return model->findRoomByName(QStringLiteral("Lab"), Qt::CaseSensitive); }));
    // Five own rooms now: the maximum.
    EXPECT_FALSE(pane->roomsTab()->canAddRoom());

    // Deleting Big Team takes its room out of any group.
    const RoomsMenu menu = pane->roomsTab()->buildMenu(model->findRoomIndex(kRetro).parent());
    ASSERT_EQ(menu.kind, RoomsMenu::Group);
    EXPECT_EQ(menu.groupId, kBigTeam);
    for (QAction* action : menu.menu->actions())
        if (action->text() == QStringLiteral("&Delete group"))
            pane->roomsTab()->runMenuAction(menu, action);
    // The question by its words: the account's contact notices (a declined request) may be open too.
    VDialog* confirmation = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VDialog*>(w);
            d && d->isVisible() && d->text().startsWith(QStringLiteral("Delete room group - Big Team?")))
            confirmation = d;
    ASSERT_TRUE(confirmation);
    QTest::mouseClick(confirmation->okButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return model->findRoomItem(kRetro)->groupId() == 0; }));

    // Signed on again, the account finds both changes and its groups expanded as it left them.
    pane.reset();
    host.reset();
    model.reset();
    signOnDev();
    pane->resize(360, 640);
    pane->show();
    pane->onRoomsTab();
    ASSERT_TRUE(model->findRoomByName(QStringLiteral("Lab"), Qt::CaseSensitive));
    EXPECT_EQ(model->findRoomItem(kRetro)->groupId(), 0u);
    for (int i = 0; i < model->roomGroupCount(); ++i)
        EXPECT_NE(model->roomGroupAt(i)->id, kBigTeam);
    EXPECT_TRUE(tree()->isExpanded(model->findRoomIndex(kPlan).parent()));
    EXPECT_TRUE(tree()->isExpanded(model->findRoomIndex(kBoard).parent()));
}

TEST_F(RoomsTabTest, TheRoomsPageAndItsAddRoomQuestionAtBothScales)
{
    testsupport::runAtBothScales([&] {
        signOnOffline();
        WireRoom board { kBoard, QStringLiteral("Board"), 0, 2 };
        board.properties = { { QStringLiteral("OwnerStatus"), QStringLiteral("2") },
            { QStringLiteral("OwnerDescription"), QStringLiteral("Acme") } };
        model->deliver(OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE,
            roomListWire({ { kProjects, QStringLiteral("Projects") }, { kBigTeam, QStringLiteral("Big Team") },
                             { 0, QStringLiteral("Acme") } },
                { WireRoom { kRoom10, QStringLiteral("Room 10") },
                    WireRoom { 7003, QStringLiteral("Standup"), 0, 0, 0, QString(), true },
                    WireRoom { 7005, QStringLiteral("Waiting"), 0, 1 }, board,
                    WireRoom { kPlan, QStringLiteral("Plan"), kProjects, 0, 0, QString(), true },
                    WireRoom { kRetro, QStringLiteral("Retro with a rather long name"), kBigTeam } }));
        showRooms();
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(kPlan));
        EXPECT_FALSE(testsupport::saveGrab(pane.get(), QStringLiteral("roomsTab")).isEmpty());

        QTest::mouseClick(pane->createRoomButton(), Qt::LeftButton);
        VQuestionDlg* ask = pane->roomsTab()->createRoomDialog();
        ASSERT_TRUE(ask);
        QTest::keyClicks(ask->lineEdit(), QStringLiteral("Design review"));
        EXPECT_FALSE(testsupport::saveGrab(ask, QStringLiteral("roomsTabAddRoom")).isEmpty());
        ask->close();
    });
}

// The "Room keys" submenu of a room's menu, opened with its mnemonic in the real pane, as the screen shows
// it: each entry on the menu's own opaque background with its text legible, for a room whose menu listed
// fewer keys before as for the first opening.
TEST_F(RoomsTabTest, TheRoomKeysSubmenuIsDrawnOnTheMenusBackground)
{
    testsupport::runAtBothScales([&] {
        signOnOffline();
        // Quick (7), persistent (52) and presentation (55) keys; the first room only presentation keys.
        WireRoom one { kRoom10, QStringLiteral("Room 10") };
        one.permissions = permissionBytes({ 55 });
        WireRoom all { 7003, QStringLiteral("Standup") };
        all.permissions = permissionBytes({ 7, 52, 55 });
        model->deliver(OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE, roomListWire({}, { one, all }));
        showRooms();
        const struct {
            uint64_t roomId;
            QStringList entries;
            const char* picture;
        } rooms[] = {
            { kRoom10, { "&Presentation" }, "roomKeysMenu.presentation" },
            { 7003, { "&Quick", "&Presentation", "Persisten&t" }, "roomKeysMenu.all" },
        };
        for (const auto& r : rooms) {
            SCOPED_TRACE(r.picture);
            QStringList shown;
            QImage screenPicture;
            QRect menuArea;
            QList<QRect> entryAreas;
            QStringList entryNames;
            QColor mainBackground;
            QTimer answer;
            answer.setSingleShot(true);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                auto* main = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!main || !QTest::qWaitForWindowExposed(main))
                    return;
                for (int i = 0; i < 5; ++i)
                    QCoreApplication::processEvents();
                const QImage mainPicture = main->screen()->grabWindow(main->winId()).toImage();
                mainBackground = testsupport::commonest(mainPicture, mainPicture.rect());
                QTest::keyClick(main, Qt::Key_K);
                auto* keys = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (keys && keys != main && QTest::qWaitForWindowExposed(keys)) {
                    for (int i = 0; i < 5; ++i)
                        QCoreApplication::processEvents();
                    screenPicture = keys->screen()->grabWindow(keys->winId()).toImage();
                    // As the screen shows it, to look at.
                    screenPicture.save(testsupport::artifactDir()
                        + QStringLiteral("/%1@%2x.png")
                              .arg(QLatin1String(r.picture))
                              .arg(testsupport::scaledChildDpi() / 96.0));
                    const double ratio = double(screenPicture.width()) / keys->width();
                    for (QAction* a : keys->actions()) {
                        if (!a->isVisible())
                            continue;
                        shown << a->text();
                        // The entry the keyboard opened the menu on is highlighted.
                        if (a == keys->activeAction())
                            continue;
                        const QRect g = keys->actionGeometry(a);
                        entryNames << a->text();
                        entryAreas << QRect(int(g.left() * ratio), int(g.top() * ratio), int(g.width() * ratio),
                            int(g.height() * ratio));
                    }
                    QTest::keyClick(keys, Qt::Key_Escape);
                }
                if (QApplication::activePopupWidget() == main)
                    QTest::keyClick(main, Qt::Key_Escape);
            });
            answer.start(0);
            QContextMenuEvent menuEvent(
                QContextMenuEvent::Mouse, centreOf(r.roomId), tree()->viewport()->mapToGlobal(centreOf(r.roomId)));
            QCoreApplication::sendEvent(tree()->viewport(), &menuEvent);
            answer.stop();
            ASSERT_EQ(shown, r.entries);
            ASSERT_FALSE(screenPicture.isNull());
            ASSERT_TRUE(mainBackground.isValid());
            for (int i = 0; i < entryAreas.size(); ++i) {
                const QRect area = entryAreas[i] & screenPicture.rect();
                EXPECT_EQ(testsupport::commonest(screenPicture, area).name().toStdString(),
                    mainBackground.name().toStdString())
                    << entryNames[i].toStdString();
                // Text a person reads: WCAG's 4.5:1 for body text.
                EXPECT_GT(testsupport::pixelsStandingOut(screenPicture, area, mainBackground, 4.5), 0)
                    << entryNames[i].toStdString();
            }
        }
    });
}

} // namespace
