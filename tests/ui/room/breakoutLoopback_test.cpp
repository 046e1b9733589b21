// Breakout rooms between two room windows on the loopback servers: a presenter adds two breakouts, drops
// the participant into one, lets participants navigate and ends the breakouts; both windows follow the
// server's answers only.
#include "peopleSupport.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "twoClient/twoClientFixture.h"
#include "ui/room/breakoutDialogs.h"
#include "ui/room/breakoutView.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

const std::initializer_list<RoomPermission> kPresenterRights { RoomPermission::People, RoomPermission::SeeBreakouts,
    RoomPermission::ManageBreakouts };
// The participant's rights differ from the presenter's only in lacking ManageBreakouts.
const std::initializer_list<RoomPermission> kParticipantRights { RoomPermission::People, RoomPermission::SeeBreakouts };

class LoopBreakoutRoom : public RoomWidget {
public:
    LoopBreakoutRoom(RoomWindowHost* host, MgrModel* model, uint64_t userId)
        : RoomWidget(SessionKindOrdinary, host, model, userId, QStringLiteral("Cara Test"), 1, -1)
    {
    }
    // Detaching happens in this destructor's body, so it runs before the RoomWidget part is
    // destroyed.
    ~LoopBreakoutRoom() override { detachFromEngine(); }
};

// The row texts under the model's first top-level item, in row order. The list is empty when that
// item is missing. The placeholder row is read like any other child, so one entry does not by
// itself mean one breakout.
QStringList breakoutTexts(const RoomWidget* room)
{
    QStringList texts;
    const QStandardItem* root = room->breakoutModel()->item(0);
    for (int r = 0; root && r < root->rowCount(); ++r)
        texts << root->child(r)->text();
    return texts;
}

// Client 0 is the presenter and client 1 the participant throughout. Their windows land in the
// rooms list in the order they are created, and a() and b() depend on that order.
class BreakoutLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        fixture
            = std::make_unique<TwoClientFixture>([] { return std::unique_ptr<VClientManager>(new WindowLinkModel); },
                [this](VClientManager* session, uint64_t userId) {
                    // rooms.size() is read before the new window is appended, so the first window
                    // gets hosts[0] and the second hosts[1]. There are two hosts, so the fixture
                    // must not create a third window. The cast is unchecked and relies on the
                    // first factory making a WindowLinkModel.
                    auto* room = new LoopBreakoutRoom(&hosts[rooms.size()], static_cast<MgrModel*>(session), userId);
                    rooms << room;
                    return room;
                });
    }
    void TearDown() override
    {
        // Dialogs still visible, for instance after a failed assertion, are closed before the
        // fixture takes the rooms down.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<BaseDialog*>(w) && w->isVisible())
                w->close();
        fixture->tearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void enterBoth()
    {
        QString why;
        ASSERT_TRUE(fixture->startServers(&why)) << why.toStdString();
        // The rooms are walked by reference, so the members are written into the manager's own
        // data. This happens before either client signs on.
        for (ServerRoom& room : fixture->manager().data().rooms) {
            if (room.roomId != kTwoClientRoom)
                continue;
            room.json.insert(QStringLiteral("members"),
                QJsonObject { { QString::number(kTwoClientFirstUser), roomMemberEntry(1, kPresenterRights) },
                    { QString::number(kTwoClientSecondUser), roomMemberEntry(3, kParticipantRights) } });
        }
        // The room server gets the same roles and rights as the member entries above: 1 for the
        // presenter, 3 for the participant. Change both places together.
        FakeRoomServer& server = fixture->roomServer();
        server.setRoomSettings(kTwoClientRoom, 100);
        server.setUserPermissions(kTwoClientRoom, kTwoClientFirstUser, 1, permissionBytes(kPresenterRights));
        server.setUserPermissions(kTwoClientRoom, kTwoClientSecondUser, 3, permissionBytes(kParticipantRights));
        // B's client takes part in breakouts.
        server.setPeopleRecord(kTwoClientRoom, kTwoClientSecondUser, QStringLiteral("12.1.0.3"),
            permissionBytes({ RoomPermission::JoinsBreakouts }));
        // The clients enter one after the other, and the second starts only when the first is in
        // the room with its settings and its own user entry. This keeps the order of the rooms
        // list fixed.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(fixture->signOn(fixture->client(i), &why)) << why.toStdString();
            ASSERT_TRUE(fixture->enter(fixture->client(i), false, &why)) << why.toStdString();
            ASSERT_TRUE(runUntil([&] {
                // value(i) gives null while the window has not been created yet, so the condition
                // can be polled from the start. at(i) would need the entry to exist.
                RoomWidget* r = rooms.value(i);
                return r && r->inRoom() && r->settingsReceived() && r->hasUser(fixture->userId(i));
            }));
        }
        // Being in the room does not mean knowing the other person: the first client entered while
        // the second was still out. The test needs both entries, as it looks up B in A's people
        // list.
        ASSERT_TRUE(runUntil([&] { return a()->hasUser(kTwoClientSecondUser) && b()->hasUser(kTwoClientFirstUser); }));
    }
    RoomWidget* a() { return rooms.at(0); }
    RoomWidget* b() { return rooms.at(1); }

    // Members are destroyed in reverse order, so the fixture goes first and the hosts last. The
    // rooms hold pointers to the hosts, which therefore have to stay declared ahead of the
    // fixture.
    RecordingRoomHost hosts[2];
    QList<LoopBreakoutRoom*> rooms;
    std::unique_ptr<TwoClientFixture> fixture;
};

TEST_F(BreakoutLoopbackTest, APresenterAddsFillsOpensAndEndsBreakouts)
{
    enterBoth();
    BreakoutView* panel = a()->breakoutView();
    ASSERT_NE(panel, nullptr);
    panel->onAddBreakoutRoom();
    AddBreakoutDlg* dialog = panel->addDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->nameEdit(), QStringLiteral("Team"));
    dialog->numberEdit()->setText(QStringLiteral("2"));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    // One name and a count of 2 give two numbered breakouts: "Team", two spaces, the number, then
    // the member count in brackets.
    const QStringList two { QStringLiteral("Team  1 (0)"), QStringLiteral("Team  2 (0)") };
    // Nothing is compared straight after the click, because the rows come with the server's
    // answer. On a timeout B's rows are printed.
    ASSERT_TRUE(runUntil([&] { return breakoutTexts(a()) == two && breakoutTexts(b()) == two; }))
        << breakoutTexts(b()).join(QLatin1Char('|')).toStdString();
    ASSERT_NE(a()->breakoutMenu(), nullptr);
    EXPECT_EQ(a()->breakoutMenu()->actions().size(), 2);
    // The id is read from the first row instead of being assumed, and the later lookups use it.
    const uint64_t first = a()->breakoutModel()->item(0)->child(0)->data(kBreakoutIdRole).toULongLong();

    // B dragged from A's people list onto the first breakout.
    RoomPeopleList* people = a()->peoplePane()->list();
    const QStandardItem* bob = a()->findUserItem(kTwoClientSecondUser);
    ASSERT_NE(bob, nullptr);
    // mimeData() hands its object to the caller. The drop event keeps only a plain pointer to it,
    // so the data has to outlive the event.
    std::unique_ptr<QMimeData> data(a()->peopleModel()->mimeData({ bob->index() }));
    // A row under a collapsed parent has an empty visual rectangle, and its centre would not point
    // at the breakout.
    panel->tree()->expandAll();
    const QPoint at = panel->tree()->visualRect(a()->findBreakoutItem(first)->index()).center();
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // The source list is passed separately, as a drop event built by hand has no running drag to
    // take it from.
    panel->tree()->dropFrom(&drop, people);
    ASSERT_TRUE(runUntil([&] {
        return a()->findBreakoutMember(first, kTwoClientSecondUser)
            && b()->findBreakoutMember(first, kTwoClientSecondUser);
    }));
    EXPECT_EQ(a()->findBreakoutItem(first)->text(), QStringLiteral("Team  1 (1)"));
    EXPECT_EQ(
        fixture->roomServer().breakoutsOf(kTwoClientRoom).first().members, QList<uint64_t> { kTwoClientSecondUser });

    // Navigation allowed: B's panel opens with the box ticked.
    a()->onShowBreakouts();
    // isVisibleTo() asks whether the box would show if the panel did, which works without a shown
    // window.
    ASSERT_TRUE(panel->allowNavBox()->isVisibleTo(panel));
    // B's panel starts hidden, so finding it unhidden below shows that the navigation change
    // opened it.
    EXPECT_TRUE(b()->breakoutView()->isHidden());
    // The window is never shown here: the box is clicked programmatically.
    panel->allowNavBox()->click();
    ASSERT_TRUE(runUntil([&] { return b()->breakoutNavAllowed() && a()->breakoutNavAllowed(); }));
    EXPECT_FALSE(b()->breakoutView()->isHidden());
    EXPECT_TRUE(b()->breakoutView()->allowNavBox()->isChecked());

    // Ending all empties both sides and tells B's main window.
    panel->onEndBreakoutForAll();
    // Each side is checked in its own way: B no longer finds itself in a breakout, and A counts no
    // members.
    ASSERT_TRUE(
        runUntil([&] { return !b()->isInAnyBreakout(kTwoClientSecondUser) && a()->breakoutMemberCount() == 0; }));
    // The main window's notice is waited for separately, so the test doesn't depend on it arriving
    // together with the member change.
    ASSERT_TRUE(runUntil([&] { return !hosts[1].breakoutEnds.isEmpty(); }));
    EXPECT_EQ(hosts[1].breakoutEnds.first().kind, 0);

    // Delete all: the server's empty list brings the placeholder back on both sides.
    panel->onDeleteAllYes();
    const QStringList none { QStringLiteral("<add breakout room>") };
    ASSERT_TRUE(runUntil([&] { return breakoutTexts(a()) == none && breakoutTexts(b()) == none; }));
}

} // namespace
