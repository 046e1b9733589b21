// The people menu between two room windows on the loopback servers: an arrival is announced, a presenter
// changes a participant's role and override, mutes and ejects, and a rename reaches the other side. The
// menus are opened with context-menu events on the people list and chosen with their mnemonic keys.
#include "peopleSupport.h"
#include "protocol/opcodes.h"
#include "protocol/roomOpcodes.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/modalAnswerer.h"
#include "twoClient/twoClientFixture.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/profileWidget.h"

#include <QContextMenuEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

const std::initializer_list<RoomPermission> kPresenterRights { RoomPermission::MailParticipant,
    RoomPermission::PrivateChat, RoomPermission::Camera, RoomPermission::Microphone, RoomPermission::ChangeRole,
    RoomPermission::Eject, RoomPermission::People, RoomPermission::ViewProfile, RoomPermission::OverrideMicAndCamera };
const std::initializer_list<RoomPermission> kParticipantRights { RoomPermission::Microphone, RoomPermission::People };

class LoopPeopleRoom : public RoomWidget {
public:
    LoopPeopleRoom(RoomWindowHost* host, MgrModel* model, uint64_t userId)
        : RoomWidget(SessionKindOrdinary, host, model, userId, QStringLiteral("Cara Test"), 1, -1)
    {
    }
    ~LoopPeopleRoom() override { detachFromEngine(); }
};

// The manager session as the shell hosts it for pictures: a received picture reaches every room window.
class PictureLinkModel : public WindowLinkModel {
public:
    void onPictureChanged(uint64_t userId, const QByteArray& jpg) override
    {
        WindowLinkModel::onPictureChanged(userId, jpg);
        for (int i = 0; i < numVClientRooms(); ++i)
            if (auto* window = dynamic_cast<RoomWidget*>(vClientRoomAt(i)))
                window->onUserPicture(userId, jpg);
    }
};

// The u64 fields of a recorded message, after skipping bytes of its payload.
QList<uint64_t> u64s(const QByteArray& whole, int skip, int count)
{
    ObjMsg msg(reinterpret_cast<const uint8_t*>(whole.constData()), int32_t(whole.size()));
    msg.rewindPayload();
    const uint8_t* ignored = nullptr;
    if (skip > 0)
        msg.readView(skip, ignored);
    QList<uint64_t> values;
    for (int i = 0; i < count; ++i) {
        uint64_t v = 0;
        msg.readU64(v);
        values << v;
    }
    return values;
}

class PeopleLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        fixture
            = std::make_unique<TwoClientFixture>([] { return std::unique_ptr<VClientManager>(new PictureLinkModel); },
                [this](VClientManager* session, uint64_t userId) {
                    auto* room = new LoopPeopleRoom(&hosts[rooms.size()], static_cast<MgrModel*>(session), userId);
                    rooms << room;
                    return room;
                });
    }
    void TearDown() override
    {
        fixture->tearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A a presenter, B of the role given; both in the room with its settings.
    void enterBoth(int bRole = MeetingRoleParticipant)
    {
        QString why;
        ASSERT_TRUE(fixture->startServers(&why)) << why.toStdString();
        if (strangers)
            fixture->manager().data().contacts.clear();
        const auto& bRights = bRole == MeetingRoleParticipant ? kParticipantRights : kPresenterRights;
        for (ServerRoom& room : fixture->manager().data().rooms) {
            if (room.roomId != kTwoClientRoom)
                continue;
            room.json.insert(QStringLiteral("members"),
                QJsonObject { { QString::number(kTwoClientFirstUser), roomMemberEntry(1, kPresenterRights) },
                    { QString::number(kTwoClientSecondUser), roomMemberEntry(bRole, bRights) } });
        }
        FakeRoomServer& server = fixture->roomServer();
        server.setRoomSettings(kTwoClientRoom, 100);
        server.setUserPermissions(kTwoClientRoom, kTwoClientFirstUser, 1, permissionBytes(kPresenterRights));
        server.setUserPermissions(kTwoClientRoom, kTwoClientSecondUser, bRole, permissionBytes(bRights));
        server.setPeopleRecord(kTwoClientRoom, kTwoClientSecondUser, QStringLiteral("12.1.0.3"),
            permissionBytes({ RoomPermission::AcceptsPrivateChat, RoomPermission::HasCamera }));
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(fixture->signOn(fixture->client(i), &why)) << why.toStdString();
            ASSERT_TRUE(fixture->enter(fixture->client(i), false, &why)) << why.toStdString();
            ASSERT_TRUE(runUntil([&] {
                RoomWidget* r = rooms.value(i);
                return r && r->inRoom() && r->settingsReceived() && r->hasUser(fixture->userId(i));
            }));
        }
        ASSERT_TRUE(runUntil([&] { return a()->hasUser(kTwoClientSecondUser) && b()->hasUser(kTwoClientFirstUser); }));
    }
    RoomWidget* a() { return rooms.at(0); }
    RoomWidget* b() { return rooms.at(1); }
    QList<FakeRoomServer::Traffic> heard(uint16_t opcode)
    {
        return fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, opcode);
    }
    // Opens A's people menu on the user's row and presses the keys, one popup after the other.
    void chooseOnRow(uint64_t userId, const QList<Qt::Key>& keys)
    {
        RoomPeopleWidget* pane = a()->peoplePane();
        pane->show();
        RoomPeopleList* list = pane->list();
        const QRect rect = list->visualRect(list->model()->index(a()->findUserRow(userId), 0));
        ASSERT_TRUE(rect.isValid());
        int next = 0;
        int waits = 0;
        QObject* guard = nullptr;
        std::function<void()> press = [&] {
            QWidget* popup = QApplication::activePopupWidget();
            if (next >= keys.size())
                return;
            // A busy machine may show the popup later than the first turn of its event loop.
            if (!popup) {
                if (++waits < 500)
                    QTimer::singleShot(10, guard, press);
                return;
            }
            const Qt::Key key = keys.at(next++);
            if (next < keys.size())
                QTimer::singleShot(0, guard, press);
            QTest::keyClick(popup, key);
        };
        // Goes first when the call returns, and with it every turn still waiting.
        QObject turns;
        guard = &turns;
        QTimer::singleShot(0, guard, press);
        QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(), list->viewport()->mapToGlobal(rect.center()));
        QCoreApplication::sendEvent(list->viewport(), &event);
        EXPECT_EQ(next, keys.size());
    }

    // A and B are not each other's contacts.
    bool strangers = false;
    RecordingRoomHost hosts[2];
    QList<LoopPeopleRoom*> rooms;
    std::unique_ptr<TwoClientFixture> fixture;
};

TEST_F(PeopleLoopbackTest, ArrivalIsLoggedAndAnnouncedOnceTheSettingsArrived)
{
    UserPrefs prefs;
    prefs.load();
    const UserPrefs saved = prefs;
    prefs.showPopupOnRoomEnter = true;
    prefs.playSoundOnRoomEnter = false;
    prefs.save();
    testsupport::LogCapture log;
    enterBoth();
    saved.save();
    const QStandardItem* row = a()->findUserItem(kTwoClientSecondUser);
    ASSERT_NE(row, nullptr);
    const QString name = RoomModel::itemText(row);
    EXPECT_EQ(log.count(QStringLiteral("___uEvent12   ___ Remote user(id=%1, name=%2) entered room(id=%3")
                            .arg(kTwoClientSecondUser)
                            .arg(name)
                            .arg(kTwoClientRoom)),
        1)
        << log.text().toStdString();
    EXPECT_EQ(hosts[0].enteredUsers, QList<uint64_t> { kTwoClientSecondUser });
    QStringList notices;
    for (VDialog* d : a()->findChildren<VDialog*>())
        notices << d->text();
    EXPECT_EQ(notices, QStringList { QStringLiteral("%1 has entered the room").arg(name) });
    // B came into a room with A in it: nobody entered for B.
    EXPECT_TRUE(hosts[1].enteredUsers.isEmpty());
    EXPECT_TRUE(b()->findChildren<VDialog*>().isEmpty());
    EXPECT_EQ(a()->peoplePane()->peopleLabel()->text(), QStringLiteral("People: 2"));
}

TEST_F(PeopleLoopbackTest, PresenterAllowsAMicrophoneThenMakesTheParticipantPresenter)
{
    enterBoth();
    // "&Use microphone" then "&Allow": the override goes to everybody.
    chooseOnRow(kTwoClientSecondUser, { Qt::Key_U, Qt::Key_A });
    ASSERT_TRUE(runUntil([&] {
        const UserRecord* bob = a()->findUser(kTwoClientSecondUser);
        return bob && bob->m_micOverride == 1;
    }));
    EXPECT_EQ(fixture->roomServer().overrideOf(kTwoClientRoom, kTwoClientSecondUser, 16), 1);

    // "M&ake presenter": role 2 (B did not enter as a presenter), then the override back to the default.
    fixture->roomServer().clearTraffic();
    chooseOnRow(kTwoClientSecondUser, { Qt::Key_A });
    ASSERT_TRUE(runUntil([&] { return !heard(OP_OVERRIDE_PERMISSION).isEmpty(); }));
    const QList<FakeRoomServer::Traffic> roles = heard(OP_CHANGE_MEETING_ROLE);
    ASSERT_EQ(roles.size(), 1);
    // Session header (26 bytes), room, user, then the role.
    EXPECT_EQ(u64s(roles.first().bytes, 26, 2), (QList<uint64_t> { kTwoClientRoom, kTwoClientSecondUser }));
    EXPECT_EQ(uint8_t(roles.first().bytes.right(1).at(0)), 2);
    EXPECT_EQ(uint8_t(heard(OP_OVERRIDE_PERMISSION).first().bytes.right(1).at(0)), 0);
    ASSERT_TRUE(runUntil([&] { return b()->isPresenter(); }));
    ASSERT_TRUE(runUntil([&] { return a()->findUser(kTwoClientSecondUser)->m_meetingRole == MeetingRolePromoted; }));
}

TEST_F(PeopleLoopbackTest, PresenterMutesAndEjects)
{
    enterBoth(MeetingRolePresenter);
    chooseOnRow(kTwoClientSecondUser, { Qt::Key_U });
    ASSERT_TRUE(runUntil([&] { return !heard(kOpMicMutedByOther).isEmpty(); }));
    const FakeRoomServer::Traffic mute = heard(kOpMicMutedByOther).first();
    EXPECT_EQ(mute.userId, kTwoClientFirstUser);
    EXPECT_EQ(u64s(mute.bytes, 0, 3), (QList<uint64_t> { kTwoClientFirstUser, kTwoClientSecondUser, kTwoClientRoom }));

    chooseOnRow(kTwoClientSecondUser, { Qt::Key_J });
    ASSERT_TRUE(runUntil([&] { return !heard(OP_EJECT).isEmpty(); }));
    EXPECT_EQ(
        u64s(heard(OP_EJECT).first().bytes, 0, 2), (QList<uint64_t> { kTwoClientSecondUser, kTwoClientFirstUser }));
    // The room passes it to the ejected user only.
    const auto ejectsSent = fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, false, OP_EJECT);
    ASSERT_EQ(ejectsSent.size(), 1);
    EXPECT_EQ(ejectsSent.first().userId, kTwoClientSecondUser);
}

// A test of its own: the ejected user of the test above leaves, and with one user left the entry is gone.
TEST_F(PeopleLoopbackTest, EjectAllAsksFirst)
{
    enterBoth(MeetingRolePresenter);
    auto* answerer = answerNextModal<VYesNoDialog>(
        [](VYesNoDialog* d) { QTest::mouseClick(d->yesButton(), Qt::LeftButton); }, a());
    chooseOnRow(kTwoClientSecondUser, { Qt::Key_L });
    EXPECT_TRUE(heard(OP_EJECT_ALL).isEmpty());
    ASSERT_TRUE(runUntil([&] { return !heard(OP_EJECT_ALL).isEmpty(); }));
    EXPECT_TRUE(answerer->answered());
    EXPECT_EQ(u64s(heard(OP_EJECT_ALL).first().bytes, 0, 1), QList<uint64_t> { kTwoClientFirstUser });
}

TEST_F(PeopleLoopbackTest, RenameReachesTheOtherSide)
{
    enterBoth();
    b()->changeUserName(QStringLiteral("Bea Renamed"));
    ASSERT_TRUE(runUntil([&] {
        const QStandardItem* row = a()->findUserItem(kTwoClientSecondUser);
        return row && RoomModel::itemText(row).contains(QStringLiteral("Bea Renamed"));
    }));
    EXPECT_EQ(a()->findUser(kTwoClientSecondUser)->m_displayName, QStringLiteral("Bea Renamed"));
    EXPECT_EQ(heard(OP_USER_NAME_CHANGED).size(), 1);
}

TEST_F(PeopleLoopbackTest, AParticipantsProfileShowsTheRoomsRecordAndThePicture)
{
    strangers = true;
    enterBoth();
    fixture->roomServer().setUserProfile(kTwoClientSecondUser,
        { QStringLiteral("Dev Test"), QStringLiteral("dev@example.test"), QStringLiteral("555-0102"),
            QStringLiteral("Test Co"), QStringLiteral("GB") });
    // B is no contact of A: the profile comes from the room.
    ASSERT_EQ(static_cast<MgrModel*>(fixture->client(0).session.get())->findBuddyItem(kTwoClientSecondUser), nullptr);
    // "Vie&w profile".
    chooseOnRow(kTwoClientSecondUser, { Qt::Key_W });
    ProfileWidget* profile = a()->profileDialog();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->m_userId, kTwoClientSecondUser);
    EXPECT_TRUE(profile->isVisible());
    using Row = ProfileWidget::Row;
    ASSERT_TRUE(runUntil([&] { return !fixture->roomServer().profileRequests().isEmpty(); }));
    EXPECT_EQ(fixture->roomServer().profileRequests(), QList<uint64_t> { kTwoClientSecondUser });
    ASSERT_TRUE(runUntil([&] { return a()->findUser(kTwoClientSecondUser)->m_company == QLatin1String("Test Co"); }));
    ASSERT_TRUE(runUntil([&] { return profile->valueLabel(Row::CompanyRow)->isVisible(); }));
    EXPECT_EQ(profile->valueLabel(Row::NameRow)->text(), a()->findUser(kTwoClientSecondUser)->m_displayName);
    EXPECT_EQ(profile->valueLabel(Row::EmailRow)->text(), QStringLiteral("dev@example.test"));
    EXPECT_EQ(profile->valueLabel(Row::PhoneRow)->text(), QStringLiteral("555-0102"));
    EXPECT_EQ(profile->valueLabel(Row::CompanyRow)->text(), QStringLiteral("Test Co"));
    EXPECT_EQ(profile->valueLabel(Row::CountryRow)->text(), QStringLiteral("United Kingdom"));

    // B's picture from the manager (green-cyan), shown once it has arrived.
    ASSERT_TRUE(runUntil([&] {
        const QImage shown = profile->pictureLabel()->pixmap(Qt::ReturnByValue).toImage();
        return profile->pictureLabel()->isVisible() && !shown.isNull()
            && qAbs(shown.pixelColor(shown.rect().center()).hsvHue() - 154) < 10;
    }));

    // Filled before it showed, it still has the dialogs' own look inside the room window: the Close
    // button's green face with its white text.
    QPushButton* close = nullptr;
    for (QPushButton* b : profile->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Close"))
            close = b;
    ASSERT_NE(close, nullptr);
    const QImage face = close->grab().toImage();
    int green = 0;
    int white = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) {
            const QColor c = face.pixelColor(x, y);
            green += c.green() > 140 && c.red() < 60 && c.blue() > 100 && c.blue() < 160;
            white += c.red() > 230 && c.green() > 230 && c.blue() > 230;
        }
    EXPECT_GT(green, face.width() * face.height() / 2);
    EXPECT_GT(white, 20);

    // Escape ends it like Close: the room forgets it and the next choice opens a new one.
    QPointer<ProfileWidget> first(profile);
    QTest::keyClick(profile, Qt::Key_Escape);
    EXPECT_EQ(a()->profileDialog(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    chooseOnRow(kTwoClientSecondUser, { Qt::Key_W });
    ASSERT_NE(a()->profileDialog(), nullptr);
    EXPECT_TRUE(a()->profileDialog()->isVisible());
    a()->profileDialog()->close();
    EXPECT_EQ(a()->profileDialog(), nullptr);
}

} // namespace
