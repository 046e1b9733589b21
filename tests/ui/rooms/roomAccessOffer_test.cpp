// Access offered by dragging a contact: Dev (2002) drags Cara (2001) out of his contacts view onto the
// access dialog of his room; the view's own drag carries the contact (the dialog takes drops of that
// view only), the offer goes out with the chosen role, Cara's rooms tab asks her, and her answer reaches
// Dev's access list. Runs on a private X display, where a drag of the view runs as on a desktop.
#include "roomsTabFixture.h"

#include "support/scaledRuns.h"
#include "ui/rooms/offerRoomAccessDlg.h"
#include "ui/rooms/roomAccessDlg.h"

#include <QDrag>
#include <QDropEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>

namespace {

using namespace roomstest;
using testsupport::runUntil;

constexpr uint64_t kRoom9 = 7002; // Dev's, nobody else holds access
constexpr uint64_t kCara = 2001;
constexpr uint64_t kDev = 2002;

// A session whose room lists and access replies reach its tab as the shell passes them on.
class OfferSession : public TabSession {
public:
    void onRoomList() override
    {
        TabSession::onRoomList();
        if (tab)
            tab->refresh();
    }
};

struct Person {
    std::unique_ptr<OfferSession> session;
    RecordingPane pane;
    QTreeView contacts;
    std::unique_ptr<RoomTreeWidget> tab;
};

bool signOn(Person& p, const QString& email, const QString& password, uint64_t roomInList)
{
    p.session = std::make_unique<OfferSession>();
    if (!modeltest::logOnModel(*p.session, email, password))
        return false;
    if (!runUntil([&] { return p.session->userId() != 0 && (!roomInList || p.session->findRoomItem(roomInList)); }))
        return false;
    p.contacts.setModel(p.session->contactsModel());
    p.contacts.setDragEnabled(true);
    p.contacts.setDragDropMode(QAbstractItemView::DragDrop);
    p.contacts.setSelectionBehavior(QAbstractItemView::SelectRows);
    p.contacts.setSelectionMode(QAbstractItemView::SingleSelection);
    p.contacts.resize(260, 300);
    p.contacts.show();
    p.contacts.expandAll();
    p.pane.contacts = &p.contacts;
    p.pane.topLeft = QPoint(400, 20);
    p.tab = std::make_unique<RoomTreeWidget>(*p.session, &p.pane);
    p.session->tab = p.tab.get();
    p.tab->resize(300, 400);
    p.tab->show();
    p.tab->refresh();
    return true;
}

// As at sign-out: unanswered offers are dropped before the session goes.
void signOff(Person& p)
{
    if (p.tab)
        p.tab->closeAccessOfferDialogs();
    if (p.session)
        p.session->tab = nullptr;
    p.tab.reset();
    p.session.reset();
}

// The access answers sent to the server.
int answersSent(const OfferSession& s)
{
    return s.sent.count(OP_ROOM_ACCESS_ANSWER);
}

// Presses on the contact's row and moves the mouse away: the view starts its drag. While the drag runs,
// its data is brought over the dialog (enter, move, drop, as the desktop delivers them there) and the
// drag is then ended. What the dialog made of each step is recorded.
struct DragResult {
    bool started = false;
    bool enterAccepted = false;
    bool dropAccepted = false;
    Qt::DropAction dropAction = Qt::CopyAction;
};

DragResult dragContactOnto(QTreeView& contacts, const QModelIndex& contact, QWidget* target)
{
    DragResult result;
    contacts.scrollTo(contact);
    const QPoint from = contacts.visualRect(contact).center();
    QWidget* port = contacts.viewport();
    QTimer::singleShot(100, target, [&] {
        QDrag* drag = contacts.findChild<QDrag*>();
        if (!drag)
            return;
        result.started = true;
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, drag->supportedActions(), drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        result.enterAccepted = enter.isAccepted();
        QDragMoveEvent move(at, drag->supportedActions(), drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(at, drag->supportedActions(), drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        result.dropAccepted = drop.isAccepted();
        result.dropAction = drop.dropAction();
        QDrag::cancel();
    });
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step) {
        const QPoint to = from + QPoint(8 * step, 4 * step);
        QMouseEvent moved(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &moved);
        if (result.started)
            break;
    }
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, from);
    return result;
}

class RoomAccessOfferTest : public ::testing::Test {
protected:
    void start()
    {
        ASSERT_TRUE(trust.isValid());
        trust.usePrivateMode();
        savedHost = gIMServer;
        gIMServer = address.toString();
        QString error;
        server = startSignOnServer(trust, address, { 5228, 443 }, &error);
        ASSERT_TRUE(server) << error.toStdString();
        // Cara's own room list, which an offer of Dev's adds to.
        QJsonObject models = server->data().json.value(QStringLiteral("managerModel")).toObject();
        models.insert(QString::number(kCara),
            QJsonObject { { QStringLiteral("firstName"), QStringLiteral("Cara") },
                { QStringLiteral("lastName"), QStringLiteral("Test") }, { QStringLiteral("rooms"), QJsonArray() } });
        server->data().json.insert(QStringLiteral("managerModel"), models);
        ASSERT_TRUE(signOn(dev, QStringLiteral("dev@example.test"), QStringLiteral("tr0ub4dor"), kRoom9));
        ASSERT_TRUE(signOn(cara, QStringLiteral("cara@example.test"), QStringLiteral("open sesame"), 0));
        ASSERT_TRUE(runUntil([&] { return dev.session->findBuddyItem(kCara) != nullptr; }));
    }
    void TearDown() override
    {
        signOff(cara);
        signOff(dev);
        closeTopLevels();
        server.reset();
        if (!savedHost.isNull())
            gIMServer = savedHost;
    }
    // Dev opens the room's access dialog and drags Cara onto it; the roles arrive and he sends the
    // offer with the default role. Cara's tab then asks her.
    OfferRoomAccessDlg* offerToCara()
    {
        dev.tab->onRoomAccess(kRoom9);
        RoomAccessDlg* dialog = dev.tab->accessDialog();
        EXPECT_TRUE(dialog);
        if (!dialog || !QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        const DragResult drag = dragContactOnto(dev.contacts, dev.session->findBuddyItem(kCara)->index(), dialog);
        EXPECT_TRUE(drag.started);
        EXPECT_TRUE(drag.enterAccepted);
        EXPECT_TRUE(drag.dropAccepted);
        // The contact stays in the contacts list.
        EXPECT_EQ(drag.dropAction, Qt::IgnoreAction);
        EXPECT_TRUE(dialog->offering());
        EXPECT_EQ(dialog->selectedMember(), kCara);
        EXPECT_TRUE(runUntil([&] { return !dialog->roleChoices().isEmpty(); }));
        QStringList checked;
        for (QRadioButton* choice : dialog->roleChoices())
            if (choice->isChecked())
                checked << choice->text();
        EXPECT_EQ(checked, QStringList { QStringLiteral("Host") });
        if (!dialog->offerButton()->isVisible())
            return nullptr;
        QTest::mouseClick(dialog->offerButton(), Qt::LeftButton);
        if (!runUntil([&] { return cara.tab->offerDialogs().size() == 1; }))
            return nullptr;
        return qobject_cast<OfferRoomAccessDlg*>(cara.tab->offerDialogs().first());
    }
    // Cara's status on Dev's access list: 0 not listed, 1 offered, 2 accepted.
    int caraOnDevsList()
    {
        const RoomItem* room = dev.session->findRoomItem(kRoom9);
        if (!room)
            return -1;
        const RoomAccessMember* member = room->findAccessMember(kCara);
        return member ? member->m_status : 0;
    }

    LoopbackTrust trust;
    QHostAddress address = processLoopbackAddress(2);
    QString savedHost;
    std::unique_ptr<FakeManagerServer> server;
    Person dev;
    Person cara;
};

TEST_F(RoomAccessOfferTest, ADraggedContactIsOfferedAccessAndHerYesPutsHerOnTheList)
{
    testsupport::runScaled(testsupport::kScaleOneDpi, [&] {
        start();
        if (HasFatalFailure())
            return;
        OfferRoomAccessDlg* offer = offerToCara();
        ASSERT_TRUE(offer);
        EXPECT_EQ(offer->roomId(), kRoom9);
        EXPECT_EQ(offer->text(),
            QStringLiteral("You have been offered access to a room:\n\nRoom name: Room 9 [Pending]\nRoom owner: Dev "
                           "Test\nAccess role: Host\n\nDo you want to accept?"));
        EXPECT_TRUE(runUntil([&] { return caraOnDevsList() == 1; }));
        QTest::mouseClick(offer->yesButton(), Qt::LeftButton);
        EXPECT_EQ(answersSent(*cara.session), 1);
        EXPECT_TRUE(runUntil([&] { return caraOnDevsList() == 2; }));
        EXPECT_TRUE(runUntil([&] {
            const RoomItem* room = cara.session->findRoomItem(kRoom9);
            return room && room->accessState() == 2;
        }));
        EXPECT_TRUE(cara.tab->offerDialogs().isEmpty());
    });
}

TEST_F(RoomAccessOfferTest, EachWayOfDecliningSendsOneNoAndTakesHerOffTheList)
{
    testsupport::runScaled(testsupport::kScaleOneDpi, [&] {
        start();
        if (HasFatalFailure())
            return;
        struct Case {
            const char* name;
            std::function<void(OfferRoomAccessDlg*)> decline;
        };
        const Case cases[] = {
            { "No", [](OfferRoomAccessDlg* d) { QTest::mouseClick(d->noButton(), Qt::LeftButton); } },
            { "Escape", [](OfferRoomAccessDlg* d) { QTest::keyClick(d, Qt::Key_Escape); } },
            { "frame close", [](OfferRoomAccessDlg* d) { d->close(); } },
        };
        int sent = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            OfferRoomAccessDlg* offer = offerToCara();
            ASSERT_TRUE(offer);
            ASSERT_TRUE(runUntil([&] { return caraOnDevsList() == 1; }));
            c.decline(offer);
            EXPECT_EQ(answersSent(*cara.session), ++sent);
            EXPECT_TRUE(runUntil([&] { return caraOnDevsList() == 0; }));
            EXPECT_TRUE(runUntil([&] { return cara.session->findRoomItem(kRoom9) == nullptr; }));
            EXPECT_TRUE(cara.tab->offerDialogs().isEmpty());
        }
    });
}

TEST_F(RoomAccessOfferTest, SigningOutLeavesTheOfferUnanswered)
{
    testsupport::runScaled(testsupport::kScaleOneDpi, [&] {
        start();
        if (HasFatalFailure())
            return;
        QPointer<OfferRoomAccessDlg> offer = offerToCara();
        ASSERT_TRUE(offer);
        ASSERT_TRUE(runUntil([&] { return caraOnDevsList() == 1; }));
        cara.tab->closeAccessOfferDialogs();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(offer);
        EXPECT_EQ(answersSent(*cara.session), 0);
        // Still offered: the next sign-on asks again.
        ASSERT_TRUE(managerHasAllFrom(*server, *cara.session));
        ASSERT_TRUE(sessionHasAllFromManager(*server, kDev, dev.session->appPings));
        ASSERT_TRUE(sessionHasAllFromManager(*server, kCara, cara.session->appPings));
        EXPECT_EQ(caraOnDevsList(), 1);
        EXPECT_TRUE(cara.session->findRoomItem(kRoom9));
    });
}

} // namespace
