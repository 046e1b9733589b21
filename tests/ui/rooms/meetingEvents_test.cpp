// The meeting events dialog and its editor against the loopback manager server: Cara (2001, permission 8,
// may schedule) and Dev (2002, permission 22, sees the events) share room 6001; Cara also has room 7200
// without a capacity or large-event capacity. Events are created through the dialog or stored on the
// server as a user would have made them; every list the dialog shows is the server's answer.
#include "base/eventServices.h"
#include "base/globals.h"
#include "base/serverTexts.h"
#include "base/vutil.h"
#include "servers/loopback.h"
#include "servers/mgrEvents.h"
#include "servers/mgrSignOn.h"
#include "store/permissionIds.h"
#include "support/msgBytes.h"
#include "support/runUntil.h"
#include "support/scaledRuns.h"
#include "support/urlCatcher.h"
#include "ui/foundation/foundationResources.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/modelTestSupport.h"
#include "ui/rooms/editEventWidget.h"
#include "ui/rooms/meetingEventDlg.h"
#include "ui/rooms/roomTreeWidget.h"
#include "ui/rooms/roomsTabHost.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

using testsupport::runUntil;
using namespace modeltest;

namespace {

// Room 6001 has both capacities below, so its events may order their own capacity. Room 7200 is
// set up with neither, which is what the tests without a capacity rely on.
constexpr uint64_t kRoom = 6001;
constexpr uint64_t kPlainRoom = 7200;
// The upper bound the editor accepts for this room: 1 to 100 pass, while 0, 101 and an empty field
// are refused. The refusal messages in the save test spell the 100 out, so both change together.
constexpr int kLargeEventCapacity = 100;
// What the table shows for an event of this room stored with capacity 0. It is below the 30 and 40
// the tests order, so an ordered capacity can't be mistaken for the room's.
constexpr int kRoomCapacity = 25;

// The least a RoomTreeWidget needs from its surroundings: actions do nothing, widget lookups give
// null, and the rooms page counts as shown. Nothing is recorded here; the tests look at the model,
// the server's record and the widgets instead.
class Pane : public RoomsTabHost {
public:
    void applyFavoriteRoomsOption() override { }
    void onCreateKey() override { }
    QString keyText() const override { return QString(); }
    void setKeyText(const QString&) override { }
    void setEnterRoomEnabled(bool) override { }
    void setCreateKeyEnabled(bool) override { }
    void setEventsButtonShown(bool) override { }
    void setEventsButtonEnabled(bool) override { }
    bool roomsPageShown() const override { return true; }
    int paneWidth() const override { return 300; }
    QString portalLanguage() const override { return QStringLiteral("en"); }
    void signOut() override { }
    void exitApplication() override { }
    QWidget* paneWidget() override { return nullptr; }
    QAbstractItemView* contactsItemView() const override { return nullptr; }
    QPoint paneTopLeft() const override { return QPoint(); }
    QObject* signOutSource() override { return nullptr; }
};

// The shell's part: event lists and accepted changes go to the rooms tab.
class EventsModel : public RecordingModel {
public:
    // The count goes up and the tab is told within one call, so a test that waits on eventLists
    // goes on with a dialog that has already been handed the list.
    void onEventList(uint64_t roomId) override
    {
        ++eventLists;
        if (tab)
            tab->onEventsReceived(roomId);
    }
    // An accepted change carries no list of its own. The tab asks the server again, and the new
    // rows come with a later onEventList, so a test that needs the rows must wait for more than
    // the change count.
    void onEventChanged() override
    {
        ++changes;
        if (tab)
            tab->reloadEvents();
    }
    void onEnterRoomResponse(const RoomAdmission& admission) override { admissions << admission; }
    // Not owned: the fixture's unique_ptr holds the widget. It stays null until the tab has been
    // built on the finished model, and lists that come before then are counted but shown nowhere.
    RoomTreeWidget* tab = nullptr;
    int eventLists = 0;
    int changes = 0;
    QList<RoomAdmission> admissions;
};

// Builds a room as the server's data holds it. Permission bits count from the top bit of the first
// byte: in "0080" the first byte covers bits 0 to 7 and the top bit of 80 is bit 8; in "000002"
// the third byte starts at bit 16 and 02 is six further, bit 22.
QJsonObject roomEntry(uint64_t id, const char* name, const char* permissionsHex, int capacity, int largeEvent)
{
    // The id travels as text because a JSON number read as a double is exact only up to 2^53, less
    // than a uint64_t can hold.
    QJsonObject room { { QStringLiteral("roomId"), QString::number(id) }, { QStringLiteral("name"), name },
        { QStringLiteral("permissionsHex"), permissionsHex } };
    // Zero leaves the key out altogether instead of writing a 0, so the server has a room without
    // a capacity, not one with room for nobody.
    if (capacity > 0)
        room.insert(QStringLiteral("capacity"), capacity);
    // The large-event capacity is a named property with a text value, unlike the plain number of
    // the capacity above.
    if (largeEvent > 0)
        room.insert(QStringLiteral("properties"),
            QJsonObject { { QStringLiteral("LargeEventCapacity"), QString::number(largeEvent) } });
    return room;
}

// Finds a visible notice by its exact text and gives null if there is none. It ignores other
// notices; visibleNotices is the stricter check, since comparing its whole list also fails on an
// extra one.
VDialog* noticeSaying(const QString& text)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VDialog*>(w))
            if (d->isVisible() && d->text() == text)
                return d;
    return nullptr;
}

// A chooser that picks the menu entry with this text.
std::function<QAction*(QMenu*)> entryNamed(const QString& text)
{
    // The text is captured by value because the chooser is kept by the dialog and runs after the
    // caller's string has gone. It must match with its ampersand, as in "Create calendar &item";
    // without a match nothing is picked.
    return [text](QMenu* m) -> QAction* {
        for (QAction* a : m->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    };
}

// The order is whatever Qt lists its top-level widgets in, so the tests compare with lists of one
// text or none.
QStringList visibleNotices()
{
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VDialog*>(w))
            if (d->isVisible())
                out << d->text();
    return out;
}

// Deletes at once instead of closing, hidden dialogs included, so the next visibleNotices starts
// from an empty list and an old notice can't satisfy a later check.
void closeNotices()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<VDialog*>(w) || qobject_cast<VYesNoDialog*>(w))
            delete w;
}

// Date and time are taken as local time, and the conversion is the one used for the expected
// request times, so stored and sent values can be compared exactly.
int64_t fileTime(const QDate& date, const QTime& time)
{
    return dateTimeToFileTime(QDateTime(date, time));
}

// One loopback server with up to two signed-on users, each with a pane, a model and a tab of their
// own. Cara is there in every test; Dev exists once a test calls signOnDev. Tests act on the
// widgets and then check both what the dialog shows and what the server recorded in events.
class MeetingEventsTest : public ::testing::Test {
protected:
    // If an ASSERT fails here, gtest skips the test body but still runs TearDown, which therefore
    // has to cope with tabs that were never made.
    void SetUp() override
    {
        ASSERT_TRUE(trust.isValid());
        trust.usePrivateMode();
        // The host and base address are process-wide, so their old values are kept for TearDown;
        // otherwise the next test would still point at this server.
        savedHost = gIMServer;
        gIMServer = address.toString();
        savedBase = gBaseUrl;
        gBaseUrl = QStringLiteral("https://portal.example.test/");
        // Called after gBaseUrl is set, and in TearDown again after it is restored, so the default
        // client addresses go with the base in force.
        initDefaultClientUrls(0);
        QString error;
        server = startSignOnServer(trust, address, { 5228, 443 }, &error);
        ASSERT_TRUE(server) << error.toStdString();
        // Installed before anyone logs on, so the record holds every event request of the test
        // from the first one.
        events = installMgrEvents(*server);

        // Room 6001 for both: Cara may schedule (bit 8), Dev sees the events (bit 22).
        QJsonObject models = server->data().json.value(QStringLiteral("managerModel")).toObject();
        QJsonObject dev = models.value(QStringLiteral("2002")).toObject();
        // Cara starts as a copy of Dev's entry, taken before the shared room is added to his.
        // QJsonObject copies are independent, so the inserts below don't reach from one user to
        // the other.
        QJsonObject cara = dev;
        // Values read out of JSON are copies. A changed array has to be put back into its object,
        // that object into models, and models into the server's data, or the change is lost.
        QJsonArray devRooms = dev.value(QStringLiteral("rooms")).toArray();
        devRooms.append(roomEntry(kRoom, "Town Hall", "000002", kRoomCapacity, kLargeEventCapacity));
        dev.insert(QStringLiteral("rooms"), devRooms);
        cara.insert(QStringLiteral("firstName"), QStringLiteral("Cara"));
        cara.insert(QStringLiteral("lastName"), QStringLiteral("Test"));
        cara.insert(QStringLiteral("roomGroups"), QJsonArray());
        cara.insert(QStringLiteral("keys"), QJsonArray());
        // Cara's list is replaced whole: she has these two rooms and none of Dev's. Dev keeps the
        // rooms of the data file and gets 6001 on top.
        cara.insert(QStringLiteral("rooms"),
            QJsonArray { roomEntry(kRoom, "Town Hall", "0080", kRoomCapacity, kLargeEventCapacity),
                roomEntry(kPlainRoom, "Small Room", "0080", 0, 0) });
        models.insert(QStringLiteral("2002"), dev);
        models.insert(QStringLiteral("2001"), cara);
        // Each test schedules its own events: the data file's event of the room goes.
        models.remove(QStringLiteral("roomEvents"));
        // Here the edits reach the server. This has to come before the first logOn, which waits
        // for room 6001 to arrive.
        server->data().json.insert(QStringLiteral("managerModel"), models);

        logOn(caraModel, QStringLiteral("cara@example.test"), QStringLiteral("open sesame"));
        // logOn has waited for room 6001's item alone. The tests also need room 7200 and the room
        // record behind findRoom, so both are awaited before the tab is built.
        ASSERT_TRUE(runUntil([&] { return caraModel->findRoomItem(kPlainRoom) && caraModel->findRoom(kRoom); }));
        ASSERT_TRUE(caraModel->findRoomItem(kRoom)->hasPermission(RoomPermission::ScheduleEvents));
        caraTab = std::make_unique<RoomTreeWidget>(*caraModel, &caraPane);
        caraModel->tab = caraTab.get();
        // Opening a file address now ends in the catcher's open slot, so a calendar file is noted
        // in files.opened instead of starting a desktop program.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &files, "open");
    }
    void TearDown() override
    {
        // The catcher is a member of the fixture and goes with it, so Qt must not keep it
        // registered beyond this point.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        closeNotices();
        // Dev's tab is null in tests without signOnDev, and a tab has no dialog if the test never
        // opened one. The dialogs go first, while their tab and model still exist.
        for (RoomTreeWidget* tab : { caraTab.get(), devTab.get() })
            if (tab && tab->eventsDialog())
                delete tab->eventsDialog();
        // No event loop runs here, so objects handed to deleteLater would linger. This deletes
        // them now, before the tabs and models they may refer to.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Tabs go before the models they were built on, and the models go before the server they
        // are connected to.
        caraTab.reset();
        devTab.reset();
        caraModel.reset();
        devModel.reset();
        server.reset();
        gIMServer = savedHost;
        gBaseUrl = savedBase;
        initDefaultClientUrls(0);
        // The default locale is process-wide and one test ends with German in force. US English is
        // set outright here, whatever was in force before the test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // The model is stored in the caller's pointer before the log-on begins, so the fixture owns it
    // and TearDown frees it even if the log-on fails. Room 6001 is the one both users have, so its
    // arrival serves as the sign that the rooms are in.
    void logOn(std::unique_ptr<EventsModel>& m, const QString& email, const QString& password)
    {
        m = std::make_unique<EventsModel>();
        ASSERT_TRUE(logOnModel(*m, email, password));
        EventsModel* r = m.get();
        ASSERT_TRUE(runUntil([&] { return r->findRoomItem(kRoom) != nullptr; }));
    }
    // Must run before a test touches devModel or devTab. The tab is linked last, after the model
    // has its rooms.
    void signOnDev()
    {
        logOn(devModel, QStringLiteral("dev@example.test"), QStringLiteral("tr0ub4dor"));
        devTab = std::make_unique<RoomTreeWidget>(*devModel, &devPane);
        devModel->tab = devTab.get();
    }

    // Opens the tab's events dialog for the room and waits for the server's list.
    MeetingEventDlg* open(RoomTreeWidget& tab, EventsModel& model, uint64_t roomId)
    {
        // Read before the dialog is shown, so an answer that arrives during that call still counts
        // as new.
        const int before = model.eventLists;
        tab.showEventsDialog(roomId);
        auto* dialog = qobject_cast<MeetingEventDlg*>(tab.eventsDialog());
        // Null stands for two failures, no dialog of the expected type or no list in time. Without
        // a dialog the wait is skipped. Callers assert on the result before using it.
        if (!dialog || !runUntil([&] { return model.eventLists > before; }))
            return nullptr;
        return dialog;
    }
    // For a model that has made no change itself, such as Dev's after Cara deletes an event:
    // nothing else in these tests makes his tab ask again.
    void reload(EventsModel& model, RoomTreeWidget& tab)
    {
        const int before = model.eventLists;
        tab.reloadEvents();
        ASSERT_TRUE(runUntil([&] { return model.eventLists > before; }));
    }
    // An item view takes its mouse events on the viewport, and visualRect is in viewport
    // coordinates, so the click goes there and not to the table itself.
    static void clickCell(MeetingEventDlg* dialog, int row, int column)
    {
        MeetingEventTable* table = dialog->table();
        const QRect cell = table->visualRect(table->eventModel()->index(row, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    // Reads the display text. An invalid index gives an empty string too, so the row count is
    // checked before an empty cell is expected.
    static QString cellText(MeetingEventDlg* dialog, int row, int column)
    {
        return dialog->table()->eventModel()->index(row, column).data().toString();
    }
    // Sends keystrokes instead of calling setText, so the field signals a user's edit and the
    // editor notices the change. Backspace removes the selected text first; with an empty new text
    // the field is simply cleared.
    static void typeInto(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // Gives copies in the order the server received them. The tests use 31081 for creating an
    // event, 31083 for changing one and 31084 for deleting one.
    QList<MgrEventRecord::Request> requestsOf(uint16_t opcode) const
    {
        QList<MgrEventRecord::Request> out;
        for (const MgrEventRecord::Request& r : events->requests)
            if (r.opcode == opcode)
                out << r;
        return out;
    }

    LoopbackTrust trust;
    QHostAddress address = processLoopbackAddress(2);
    QString savedHost;
    QString savedBase;
    std::unique_ptr<FakeManagerServer> server;
    // Shared with the server's event handlers and filled as requests come in; the tests only read
    // it.
    std::shared_ptr<MgrEventRecord> events;
    Pane caraPane;
    Pane devPane;
    // Models are declared after the panes and before the tabs. Members are destroyed in reverse
    // order, so a tab would go before its model and pane even without the resets in TearDown.
    std::unique_ptr<EventsModel> caraModel;
    std::unique_ptr<EventsModel> devModel;
    std::unique_ptr<RoomTreeWidget> caraTab;
    std::unique_ptr<RoomTreeWidget> devTab;
    UrlCatcher files;
};

// Follows one event through its whole life: created, listed, viewed by a user without scheduling
// rights, used to enter the room, deleted. Request contents are checked against what was typed,
// and the keys against the id the server gave.
TEST_F(MeetingEventsTest, OneUserSchedulesAnEventAnotherSeesItReadOnlyAndEntersWithItsKey)
{
    signOnDev();
    // The read-only checks further down prove something only if Dev may see events and may not
    // schedule them, so both halves are settled first.
    ASSERT_TRUE(devModel->findRoomItem(kRoom)->hasPermission(RoomPermission::Events));
    ASSERT_FALSE(devModel->findRoomItem(kRoom)->hasPermission(RoomPermission::ScheduleEvents));

    MeetingEventDlg* mine = open(*caraTab, *caraModel, kRoom);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->table()->eventModel()->rowCount(), 0);
    EXPECT_TRUE(mine->createButton()->isVisible());

    QTest::mouseClick(mine->createButton(), Qt::LeftButton);
    EditEventWidget* editor = mine->editor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_FALSE(mine->datePanel()->isVisible());
    // The spaces around the name are deliberate: the request and the table must carry "Board
    // review" without them.
    typeInto(editor->nameField(), QStringLiteral("  Board review "));
    typeInto(editor->informationField(), QStringLiteral("Bridge 555-0100"));
    // 40 lies above the room's 25 and within the large-event limit of 100, so it can reach the
    // request only from this field.
    typeInto(editor->capacityField(), QStringLiteral("40"));
    // Inside the entry window: ten minutes from now, for an hour.
    const QDateTime now = QDateTime::currentDateTime();
    // Seconds are dropped to get a whole minute. QTime::addSecs wraps at midnight without touching
    // the date: 23:55 plus 600 seconds is 00:05, still on today's date.
    const QDateTime start(now.date(), QTime(now.time().hour(), now.time().minute()).addSecs(600));
    // A start earlier than the clock shows that the time wrapped. At 23:55:20 the 00:05 is the
    // smaller, so a day is added; at 10:07:40 the start is 10:17 and stays today.
    const QDateTime startAt = start.time() < now.time() ? start.addDays(1) : start;
    const QDateTime endAt = startAt.addSecs(3600);
    // Both dates are set separately because the hour may cross midnight: a start at 23:30 ends at
    // 00:30 on the next date.
    editor->endDateField()->setDate(endAt.date());
    editor->startDateField()->setDate(startAt.date());
    editor->startTimeField()->setTime(startAt.time());
    editor->endTimeField()->setTime(endAt.time());
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);

    // The row is the last link of a chain: request, accepted change, reload, new list. Once it
    // shows, the create request is certain to be in the record.
    ASSERT_TRUE(runUntil([&] { return mine->table()->eventModel()->rowCount() == 1; }));
    const QList<MgrEventRecord::Request> creates = requestsOf(31081);
    ASSERT_EQ(creates.size(), 1);
    EXPECT_EQ(creates[0].roomId, kRoom);
    EXPECT_EQ(creates[0].title, QStringLiteral("Board review"));
    EXPECT_EQ(creates[0].text, QStringLiteral("Bridge 555-0100"));
    EXPECT_EQ(creates[0].capacity, 40);
    EXPECT_EQ(creates[0].start, dateTimeToFileTime(startAt));
    EXPECT_EQ(creates[0].end, dateTimeToFileTime(endAt));
    // The new list closes the editor.
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(mine->datePanel()->isVisible());
    // The id is the server's, read from its record of the request. Both keys are built from it: id
    // 5 would give MEH5 for presenters and MEP5 for participants.
    const uint64_t eventId = creates[0].eventId;
    const QString presenterKey = QStringLiteral("MEH%1").arg(eventId);
    const QString participantKey = QStringLiteral("MEP%1").arg(eventId);
    EXPECT_EQ(cellText(mine, 0, MeetingEventTable::PresenterKeyColumn), presenterKey);
    EXPECT_EQ(cellText(mine, 0, MeetingEventTable::ParticipantKeyColumn), participantKey);
    EXPECT_EQ(cellText(mine, 0, MeetingEventTable::CapacityColumn), QStringLiteral("40"));

    // Dev opens the events through the room menu's entry and sees the same event, read-only.
    const RoomsMenu menu = devTab->buildMenu(devModel->findRoomIndex(kRoom));
    // The menu text includes the ampersand of its shortcut. A hidden entry doesn't count, so the
    // assertion below also proves that Dev is offered it.
    QAction* entry = nullptr;
    for (QAction* a : menu.menu->actions())
        if (a->text() == QStringLiteral("E&vents") && a->isVisible())
            entry = a;
    ASSERT_TRUE(entry);
    // This path doesn't go through open, so it takes its own count before the action and waits for
    // the list in the same way.
    const int before = devModel->eventLists;
    devTab->runMenuAction(menu, entry);
    auto* theirs = qobject_cast<MeetingEventDlg*>(devTab->eventsDialog());
    ASSERT_TRUE(theirs);
    ASSERT_TRUE(runUntil([&] { return devModel->eventLists > before; }));
    ASSERT_EQ(theirs->table()->eventModel()->rowCount(), 1);
    EXPECT_EQ(cellText(theirs, 0, MeetingEventTable::EventColumn), QStringLiteral("Board review"));
    EXPECT_EQ(cellText(theirs, 0, MeetingEventTable::PresenterKeyColumn), presenterKey);
    EXPECT_EQ(cellText(theirs, 0, MeetingEventTable::ParticipantKeyColumn), participantKey);
    EXPECT_FALSE(theirs->createButton()->isVisible());
    EXPECT_FALSE(theirs->deleteButton()->isVisible());

    clickCell(theirs, 0, MeetingEventTable::ParticipantKeyColumn);
    ASSERT_TRUE(theirs->editor()->isVisible());
    EXPECT_TRUE(theirs->editor()->nameField()->isReadOnly());
    EXPECT_FALSE(theirs->editor()->saveButton()->isVisible());
    EXPECT_FALSE(theirs->editor()->startDateField()->isEnabled());
    // Viewing without editing still allows entering: the event has both keys and starts in ten
    // minutes, so both entry buttons show for Dev.
    ASSERT_TRUE(theirs->participantButton()->isVisible());
    EXPECT_TRUE(theirs->presenterButton()->isVisible());

    QStringList entries;
    // The chooser gets the finished menu in place of a user, notes its entries without the
    // separators, and returns null so that no entry is carried out.
    theirs->setMenuChooser([&](QMenu* m) {
        for (QAction* a : m->actions())
            if (!a->isSeparator())
                entries << a->text();
        return nullptr;
    });
    theirs->showEventMenu(eventId);
    EXPECT_EQ(entries,
        QStringList({ "&Copy", "Copy &attend link", "Copy event detail&s", "Create calendar &item",
            "Enter as p&resenter", "Enter as &participant" }));

    QTest::mouseClick(theirs->participantButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !devModel->admissions.isEmpty(); }));
    EXPECT_EQ(devModel->admissions[0].windowId, -1);
    EXPECT_EQ(devModel->admissions[0].roomId, kRoom);
    // The admission must name the participant key, which shows that Dev came in by the event's key
    // and that the button took the right one of the two.
    EXPECT_EQ(devModel->admissions[0].enteredKey, participantKey);

    // Cara deletes it; her table follows the accepted deletion, Dev's his next reload.
    clickCell(mine, 0, MeetingEventTable::EventColumn);
    QTest::mouseClick(mine->deleteButton(), Qt::LeftButton);
    // Picks the visible question among the top-level widgets, since an answered one may still
    // exist hidden.
    VYesNoDialog* question = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* q = qobject_cast<VYesNoDialog*>(w))
            question = q->isVisible() ? q : question;
    ASSERT_TRUE(question);
    QTest::mouseClick(question->yesButton(), Qt::LeftButton);
    // The change is reported before the reload it sets off has been answered. Waiting for the
    // count alone could still find the deleted row in the table.
    ASSERT_TRUE(runUntil([&] { return caraModel->changes == 1 && mine->table()->eventModel()->rowCount() == 0; }));
    ASSERT_EQ(requestsOf(31084).size(), 1);
    EXPECT_EQ(requestsOf(31084)[0].eventId, eventId);
    EXPECT_FALSE(mine->copyButton()->isEnabled());
    // The deletion updates Cara's table through her own model's reload. Dev's keeps the old row
    // until his tab asks the server again.
    EXPECT_EQ(theirs->table()->eventModel()->rowCount(), 1);
    reload(*devModel, *devTab);
    EXPECT_EQ(theirs->table()->eventModel()->rowCount(), 0);
}

TEST_F(MeetingEventsTest, ThePanesButtonOpensOnlyTheEventsOfARoomTheUserMaySchedule)
{
    // With no room selected the button answers with a notice and opens nothing.
    caraTab->onEventsButton();
    EXPECT_EQ(
        visibleNotices(), QStringList({ QStringLiteral("Please select a room from the list above and try again.") }));
    EXPECT_FALSE(caraTab->eventsDialog());
    // The later checks compare the whole list of notices, so this one has to go first.
    closeNotices();

    caraTab->treeView()->setCurrentIndex(caraModel->findRoomIndex(kRoom));
    caraTab->onEventsButton();
    auto* dialog = qobject_cast<MeetingEventDlg*>(caraTab->eventsDialog());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->roomId(), kRoom);
    EXPECT_TRUE(visibleNotices().isEmpty());

    // Bit 22 alone shows the events through the menu, not through the pane's button.
    signOnDev();
    devTab->treeView()->setCurrentIndex(devModel->findRoomIndex(kRoom));
    devTab->onEventsButton();
    EXPECT_EQ(visibleNotices(),
        QStringList({ QStringLiteral("Sorry, you do not have permission to schedule events in that room") }));
    // A refusal must leave no dialog behind, not even a hidden one, because the tab would hand it
    // out through eventsDialog.
    EXPECT_FALSE(devTab->eventsDialog());
}

TEST_F(MeetingEventsTest, TheTableShowsTimesKeysAndCapacitiesInBothLocales)
{
    // The expected texts depend on the day: an event of today shows its time alone, while
    // tomorrow's has the date in front.
    const QDate today = QDate::currentDate();
    const QDate tomorrow = today.addDays(1);
    addServerEvent(*server, kRoom, QStringLiteral("Today"), QString(), 0, fileTime(today, QTime(23, 30)),
        fileTime(today, QTime(23, 45)),
        { { QStringLiteral("MEH1"), QStringLiteral("Presenter") },
            { QStringLiteral("MEP2"), QStringLiteral("Participant") },
            { QStringLiteral("MEH3"), QStringLiteral("Presenter") } });
    addServerEvent(*server, kRoom, QStringLiteral("Tomorrow"), QString(), 7, fileTime(tomorrow, QTime(14, 5)),
        fileTime(tomorrow, QTime(15, 0)), { { QStringLiteral("meh9"), QStringLiteral("Host") } });
    // Room 7200 has no capacity to fall back on and 0xFFFF is no ordered one, so the table shows
    // 2, as checked at the end.
    addServerEvent(*server, kPlainRoom, QStringLiteral("Small"), QString(), 0xFFFF, fileTime(tomorrow, QTime(9, 0)),
        fileTime(tomorrow, QTime(10, 0)), {});

    // The expected start cells of both events and the formats of the editor's fields, for a
    // 12-hour month-first locale and a 24-hour day-first one. 14:05 becomes "02:05 pm" in the
    // first and stays "14:05" in the second.
    const struct {
        QLocale locale;
        bool is24Hour;
        bool dayFirst;
        QString todayStart;
        QString tomorrowStart;
        QString timeFormat;
        QString dateFormat;
    } cases[] = {
        { QLocale(QLocale::English, QLocale::UnitedStates), false, false, QStringLiteral("11:30 pm"),
            tomorrow.toString(QStringLiteral("MM/dd/yy")) + QStringLiteral(" 02:05 pm"), QStringLiteral("hh:mm ap"),
            QStringLiteral("ddd  M/d/yyyy") },
        { QLocale(QLocale::German, QLocale::Germany), true, true, QStringLiteral("23:30"),
            tomorrow.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" 14:05"), QStringLiteral("hh:mm"),
            QStringLiteral("ddd d/M/yyyy") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // Set before the dialog is opened. The second pass must show the new formats although the
        // tab has already shown this room's dialog under the first locale.
        QLocale::setDefault(c.locale);
        MeetingEventDlg* dialog = open(*caraTab, *caraModel, kRoom);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->is24Hour(), c.is24Hour);
        EXPECT_EQ(dialog->isDayFirst(), c.dayFirst);
        EXPECT_EQ(dialog->editor()->startTimeField()->displayFormat(), c.timeFormat);
        EXPECT_EQ(dialog->editor()->endDateField()->displayFormat(), c.dateFormat);
        // Two rows, not three: the event stored for room 7200 must not turn up in this room's
        // list.
        ASSERT_EQ(dialog->table()->eventModel()->rowCount(), 2);
        EXPECT_EQ(cellText(dialog, 0, MeetingEventTable::StartColumn), c.todayStart);
        EXPECT_EQ(cellText(dialog, 1, MeetingEventTable::StartColumn), c.tomorrowStart);
        // Of two presenter keys the later; a lower-case presenter prefix still counts.
        EXPECT_EQ(cellText(dialog, 0, MeetingEventTable::PresenterKeyColumn), QStringLiteral("MEH3"));
        EXPECT_EQ(cellText(dialog, 0, MeetingEventTable::ParticipantKeyColumn), QStringLiteral("MEP2"));
        EXPECT_EQ(cellText(dialog, 1, MeetingEventTable::PresenterKeyColumn), QStringLiteral("meh9"));
        EXPECT_EQ(cellText(dialog, 1, MeetingEventTable::ParticipantKeyColumn), QString());
        // No ordered capacity: the room's.
        EXPECT_EQ(cellText(dialog, 0, MeetingEventTable::CapacityColumn), QString::number(kRoomCapacity));
        EXPECT_EQ(cellText(dialog, 1, MeetingEventTable::CapacityColumn), QStringLiteral("7"));
    }
    MeetingEventDlg* plain = open(*caraTab, *caraModel, kPlainRoom);
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->table()->eventModel()->rowCount(), 1);
    EXPECT_EQ(cellText(plain, 0, MeetingEventTable::CapacityColumn), QStringLiteral("2"));
    // -1 means that the room has no large-event capacity, which is different from a limit of 0;
    // the note on capacities is then hidden.
    EXPECT_EQ(plain->maxCapacity(), -1);
    EXPECT_FALSE(plain->noteLabel()->isVisible());
}

TEST_F(MeetingEventsTest, CopyingKeysLinksAndCells)
{
    const QDate tomorrow = QDate::currentDate().addDays(1);
    // Without any event there is nothing to copy or delete, so all three buttons are off. The
    // event added next belongs to the other room and is fetched by the second open.
    MeetingEventDlg* empty = open(*caraTab, *caraModel, kPlainRoom);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->copyButton()->isEnabled());
    EXPECT_FALSE(empty->copyUrlButton()->isEnabled());
    EXPECT_FALSE(empty->deleteButton()->isEnabled());

    addServerEvent(*server, kRoom, QStringLiteral("Review"), QString(), 0, fileTime(tomorrow, QTime(9, 0)),
        fileTime(tomorrow, QTime(10, 0)),
        { { QStringLiteral("MEH7"), QStringLiteral("Presenter") },
            { QStringLiteral("MEP8"), QStringLiteral("Participant") } });
    MeetingEventDlg* dialog = open(*caraTab, *caraModel, kRoom);
    ASSERT_TRUE(dialog);
    // The two rooms must not share one dialog that stays on show. The first pointer is followed
    // only if it equals the live dialog, because the old one may be deleted by now.
    EXPECT_FALSE(empty == dialog && empty->isVisible());
    ASSERT_TRUE(dialog->copyButton()->isEnabled());

    // The name column holds no key, so Copy answers with a notice instead of putting the name on
    // the clipboard.
    clickCell(dialog, 0, MeetingEventTable::EventColumn);
    QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
    EXPECT_TRUE(noticeSaying(QStringLiteral("Please select a key to copy from the table")));
    closeNotices();

    // Emptied first, so the key found afterwards can only come from this click.
    QApplication::clipboard()->clear();
    clickCell(dialog, 0, MeetingEventTable::PresenterKeyColumn);
    QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("MEH7"));
    clickCell(dialog, 0, MeetingEventTable::ParticipantKeyColumn);
    QTest::mouseClick(dialog->copyUrlButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), clientUrlArg(QStringLiteral("Attend"), QStringLiteral("MEP8")));
    // Checked apart from the line above, which builds its expectation with the program's own
    // clientUrlArg: a link that lost its key in there would pass that comparison but not this one.
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith(QStringLiteral("/MEP8")));

    clickCell(dialog, 0, MeetingEventTable::StartColumn);
    // Ctrl+C copies the text of whatever cell is current, so a start time is fine here and, unlike
    // with the Copy button, no notice appears.
    QTest::keyClick(dialog->table(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), cellText(dialog, 0, MeetingEventTable::StartColumn));
    EXPECT_TRUE(visibleNotices().isEmpty());
}

TEST_F(MeetingEventsTest, TheCalendarMovesTheShownEventsDatesAndPagingSelectsTheFirst)
{
    const QDate today = QDate::currentDate();
    addServerEvent(*server, kRoom, QStringLiteral("Review"), QString(), 0, fileTime(today.addDays(3), QTime(9, 0)),
        fileTime(today.addDays(3), QTime(10, 0)), {});
    MeetingEventDlg* dialog = open(*caraTab, *caraModel, kRoom);
    ASSERT_TRUE(dialog);
    clickCell(dialog, 0, MeetingEventTable::EventColumn);
    ASSERT_TRUE(dialog->editor()->isVisible());
    EXPECT_EQ(dialog->editor()->startDateField()->date(), today.addDays(3));

    // QCalendarWidget offers no access to its day grid, so the inner view is found by type. Keys
    // sent to it take the user's path of moving and confirming a date.
    auto* view = dialog->calendar()->findChild<QAbstractItemView*>();
    ASSERT_TRUE(view);
    // Puts the selection on a known day while the event is three days off: one step right and
    // Return then mean tomorrow, a date neither the event nor the calendar had before.
    dialog->calendar()->setSelectedDate(today);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Return);
    // Start and end move together, so a one-day event stays on one day.
    EXPECT_EQ(dialog->editor()->startDateField()->date(), today.addDays(1));
    EXPECT_EQ(dialog->editor()->endDateField()->date(), today.addDays(1));
    EXPECT_FALSE(dialog->datePicked());

    // The name Qt gives its own next-month button; the widget has no function that returns it.
    auto* next = dialog->calendar()->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
    ASSERT_TRUE(next);
    QTest::mouseClick(next, Qt::LeftButton);
    // The month is added to the first, not to today, which avoids the shortening addMonths does
    // when the target month lacks the day. December carries over into January of the next year.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(1);
    EXPECT_EQ(dialog->calendar()->selectedDate(), first);
    // Days below ten are padded with a blank to two characters.
    EXPECT_EQ(dialog->dayLabel()->text(), QStringLiteral(" 1"));
    EXPECT_EQ(dialog->editor()->startDateField()->date(), first);
}

// The start is rounded up to a full half hour and the end is 30 minutes later. Minutes alone
// decide: 10:00:37 stays 10:00, 10:07:12 becomes 10:30 and 10:31:05 becomes 11:00. For a later
// day, 23:45 gives 0:00 of that same day, since the clock's date belongs to today and not to the
// day shown.
TEST_F(MeetingEventsTest, TheDefaultTimesAreTheNextHalfHour)
{
    const QDate today = QDate::currentDate();
    const QDate later = today.addDays(2);
    // The day the date fields show, the clock, and the start and end the editor offers.
    const struct {
        QDate shown;
        QTime now;
        QDateTime start;
        QDateTime end;
    } cases[] = {
        { later, QTime(10, 0, 37), QDateTime(later, QTime(10, 0)), QDateTime(later, QTime(10, 30)) },
        { later, QTime(10, 7, 12), QDateTime(later, QTime(10, 30)), QDateTime(later, QTime(11, 0)) },
        { later, QTime(10, 31, 5), QDateTime(later, QTime(11, 0)), QDateTime(later, QTime(11, 30)) },
        { later, QTime(10, 30, 0), QDateTime(later, QTime(10, 30)), QDateTime(later, QTime(11, 0)) },
        { later, QTime(23, 45, 0), QDateTime(later, QTime(0, 0)), QDateTime(later, QTime(0, 30)) },
        // An end past midnight is the next day's, on a later day and today alike.
        { later, QTime(23, 10, 0), QDateTime(later, QTime(23, 30)), QDateTime(later.addDays(1), QTime(0, 0)) },
        { today, QTime(23, 10, 0), QDateTime(today, QTime(23, 30)), QDateTime(today.addDays(1), QTime(0, 0)) },
        // Today's last minutes round up to tomorrow.
        { today, QTime(23, 45, 0), QDateTime(today.addDays(1), QTime(0, 0)),
            QDateTime(today.addDays(1), QTime(0, 30)) },
        { today, QTime(10, 7, 12), QDateTime(today, QTime(10, 30)), QDateTime(today, QTime(11, 0)) },
    };
    MeetingEventDlg* dialog = open(*caraTab, *caraModel, kRoom);
    ASSERT_TRUE(dialog);
    EditEventWidget* editor = dialog->editor();
    for (const auto& c : cases) {
        SCOPED_TRACE((c.shown.toString() + QLatin1Char(' ') + c.now.toString()).toStdString());
        // The clock stays on today's date even when a later day is shown, so the two can be told
        // apart. The capture refers to this pass's case, and the next pass replaces it before the
        // editor asks again.
        dialog->setClock([&] { return QDateTime(today, c.now); });
        editor->newEvent(c.shown);
        // Date and time are compared as one value, so a right time on the wrong day fails.
        EXPECT_EQ(QDateTime(editor->startDateField()->date(), editor->startTimeField()->time()), c.start);
        EXPECT_EQ(QDateTime(editor->endDateField()->date(), editor->endTimeField()->time()), c.end);
    }
    // A day picked afterwards keeps the run past midnight.
    dialog->setClock([&] { return QDateTime(today, QTime(23, 10)); });
    editor->newEvent(later);
    // At 23:10 the new event runs from 23:30 to midnight, with its end on the next date. Moving
    // the start by three days must move the end too, from the first day after later to the fourth.
    editor->setDates(later.addDays(3));
    EXPECT_EQ(editor->startDateField()->date(), later.addDays(3));
    EXPECT_EQ(editor->endDateField()->date(), later.addDays(4));
    // The chosen clock refers to local variables of this test, so it is taken out before they go.
    dialog->setClock(nullptr);
}

// Goes through the refusals of a new event, then an unchanged event, a real update and an event
// that has vanished. What the server recorded shows whether anything was sent.
TEST_F(MeetingEventsTest, SaveChecksItsInputInOrderAndSendsWhatPasses)
{
    const QDate day = QDate::currentDate().addDays(2);
    const uint64_t stored = addServerEvent(*server, kRoom, QStringLiteral("Stored"), QStringLiteral("info"), 50,
        fileTime(day, QTime(9, 0)), fileTime(day, QTime(10, 0)), {});
    MeetingEventDlg* dialog = open(*caraTab, *caraModel, kRoom);
    ASSERT_TRUE(dialog);
    EditEventWidget* editor = dialog->editor();

    // New events with one field changed from a valid input.
    const struct {
        // The label for the trace, the one edit that spoils a valid input, and the exact notice it
        // must bring. The 101 is put in with setText because that bypasses any limit on typing, so
        // the check at saving has to catch it.
        const char* what;
        std::function<void()> change;
        QString message;
    } refusals[] = {
        { "capacity 0", [&] { typeInto(editor->capacityField(), QStringLiteral("0")); },
            QStringLiteral("The capacity must be between 1 and 100.") },
        { "capacity 101", [&] { editor->capacityField()->setText(QStringLiteral("101")); },
            QStringLiteral("The capacity must be between 1 and 100.") },
        { "capacity empty", [&] { typeInto(editor->capacityField(), QString()); },
            QStringLiteral("The capacity must be between 1 and 100.") },
        { "name of spaces", [&] { typeInto(editor->nameField(), QStringLiteral("   ")); },
            QStringLiteral("Missing Event Name") },
        { "start 41 hours back",
            [&] {
                // The clock is moved, not the date: the start is 0:00 on day and the time now is
                // 41 hours after it. The end is still later than the start, so the notice can only
                // be about the past.
                editor->startTimeField()->setTime(QTime(0, 0));
                dialog->setClock([&] { return QDateTime(day, QTime(0, 0)).addSecs(41 * 3600); });
            },
            QStringLiteral("Start time cannot be so far in the past.") },
        { "end before start",
            [&] {
                editor->startTimeField()->setTime(QTime(15, 0));
                editor->endTimeField()->setTime(QTime(14, 0));
            },
            QStringLiteral("End time must be later than start time.") },
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        // The real clock comes back first because a new event takes its default times from it.
        // onEditClose then puts away the editor that the last refusal left open with its input.
        dialog->setClock(nullptr);
        dialog->onEditClose();
        QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
        // Fixed times replace the defaults, which depend on when the test runs and late in the
        // evening would go past midnight.
        editor->startTimeField()->setTime(QTime(9, 0));
        editor->endTimeField()->setTime(QTime(10, 0));
        editor->setDates(day);
        typeInto(editor->capacityField(), QStringLiteral("30"));
        r.change();
        // Read after the change, so in the case of the spaces it is the spaces themselves that
        // must survive the refusal.
        const QString nameBefore = editor->nameField()->text();
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        // Exactly one notice: saving stops at the first check that fails.
        EXPECT_EQ(visibleNotices(), QStringList({ r.message }));
        closeNotices();
        // The input stays, nothing was sent, the editor waits for nothing.
        EXPECT_EQ(editor->nameField()->text(), nameBefore);
        EXPECT_TRUE(requestsOf(31081).isEmpty());
        EXPECT_FALSE(dialog->awaitingReply());
    }
    dialog->setClock(nullptr);

    // The shown event: unchanged, only surrounding spaces changed, then a real change.
    clickCell(dialog, 0, MeetingEventTable::EventColumn);
    ASSERT_EQ(editor->editingEventId(), stored);
    // Save is off while nothing has changed, and a click on a disabled button does nothing.
    // Switching it on by hand reaches the comparison behind it, which then turns it off again.
    editor->saveButton()->setEnabled(true);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(visibleNotices(), QStringList({ QStringLiteral("No changes to the event were found") }));
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    closeNotices();
    // Here the typing itself enables Save. The name is compared without its surrounding blanks, so
    // "  Stored " is still no change.
    typeInto(editor->nameField(), QStringLiteral("  Stored "));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(visibleNotices(), QStringList({ QStringLiteral("No changes to the event were found") }));
    closeNotices();
    EXPECT_TRUE(requestsOf(31083).isEmpty());
    typeInto(editor->informationField(), QStringLiteral("new info"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // The name field still holds the blanks from before, yet the update carries "Stored", as
    // checked below.
    ASSERT_TRUE(runUntil([&] { return caraModel->changes == 1 && !editor->isVisible(); }));
    ASSERT_EQ(requestsOf(31083).size(), 1);
    // An update sends the complete event, not just the changed field: times and capacity must come
    // back exactly as stored.
    const MgrEventRecord::Request update = requestsOf(31083)[0];
    EXPECT_EQ(update.eventId, stored);
    EXPECT_EQ(update.roomId, kRoom);
    EXPECT_EQ(update.title, QStringLiteral("Stored"));
    EXPECT_EQ(update.text, QStringLiteral("new info"));
    EXPECT_EQ(update.capacity, 50);
    EXPECT_EQ(update.start, fileTime(day, QTime(9, 0)));
    EXPECT_EQ(update.end, fileTime(day, QTime(10, 0)));
    EXPECT_EQ(cellText(dialog, 0, MeetingEventTable::EventColumn), QStringLiteral("Stored"));

    // An event that left the list is not saved into the void.
    clickCell(dialog, 0, MeetingEventTable::EventColumn);
    typeInto(editor->informationField(), QStringLiteral("lost?"));
    // Hands Cara's model a list for the room without any events, past the server, which still has
    // the event. So the model no longer knows what the editor is showing.
    caraModel->deliver(31086, [] {
        ObjMsg m(31086);
        m.writeU64(2001);
        m.writeU16(0);
        m.writeU64(kRoom);
        m.writeU16(0);
        return testsupport::payloadBytes(m);
    }());
    ASSERT_EQ(caraModel->findEvent(stored), nullptr);
    // No save is waiting for this list, so it doesn't close the editor as the answer to a save
    // does, and the typed text stays.
    ASSERT_TRUE(editor->isVisible());
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(visibleNotices(), QStringList({ QStringLiteral("This event no longer exists.") }));
    closeNotices();
    EXPECT_EQ(editor->informationField()->text(), QStringLiteral("lost?"));
    EXPECT_FALSE(dialog->awaitingReply());
    // Still the one update from before: the refused save sent nothing.
    EXPECT_EQ(requestsOf(31083).size(), 1);
}

// Room 7200 orders no capacity, so the field can't be edited and the range of 1 to 100 doesn't
// apply.
TEST_F(MeetingEventsTest, WithoutALargeEventCapacityNoCapacityIsCheckedOrSent)
{
    MeetingEventDlg* dialog = open(*caraTab, *caraModel, kPlainRoom);
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    EditEventWidget* editor = dialog->editor();
    EXPECT_TRUE(editor->capacityField()->isReadOnly());
    EXPECT_FALSE(editor->capacityHint()->isVisible());
    // The offered name is the room's name followed by the word Event.
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Small Room Event"));
    editor->setDates(QDate::currentDate().addDays(1));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return requestsOf(31081).size() == 1 && !editor->isVisible(); }));
    // 0xFFFF in the request says that no capacity was ordered; a 0 or the room's own value would
    // be wrong here.
    EXPECT_EQ(requestsOf(31081)[0].capacity, 0xFFFF);
    EXPECT_EQ(requestsOf(31081)[0].roomId, kPlainRoom);
    EXPECT_EQ(dialog->table()->eventModel()->rowCount(), 1);
}

TEST_F(MeetingEventsTest, CancelWithChangesAsksWhetherToSave)
{
    MeetingEventDlg* dialog = open(*caraTab, *caraModel, kRoom);
    ASSERT_TRUE(dialog);
    EditEventWidget* editor = dialog->editor();
    // No comes first: it has to leave the record without any create request, which could no longer
    // be checked once Yes has sent one.
    for (bool yes : { false, true }) {
        SCOPED_TRACE(yes);
        QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
        editor->setDates(QDate::currentDate().addDays(1));
        // One typed field is enough for the editor to count as changed, and with 20 in it the
        // later request can be recognised.
        typeInto(editor->capacityField(), QStringLiteral("20"));
        QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        VYesNoDialog* question = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* q = qobject_cast<VYesNoDialog*>(w))
                question = q->isVisible() ? q : question;
        ASSERT_TRUE(question);
        EXPECT_TRUE(question->findChildren<QLabel*>().size() > 0);
        // The wording is looked up among the question's labels.
        bool asked = false;
        for (QLabel* l : question->findChildren<QLabel*>())
            asked = asked || l->text() == QStringLiteral("Do you want to save the event information?");
        EXPECT_TRUE(asked);
        QTest::mouseClick(yes ? question->yesButton() : question->noButton(), Qt::LeftButton);
        // Yes takes the normal way of saving, so the editor closes when the new list arrives. No
        // closes it at once and sends nothing.
        if (yes) {
            ASSERT_TRUE(runUntil([&] { return requestsOf(31081).size() == 1 && !editor->isVisible(); }));
            EXPECT_EQ(requestsOf(31081)[0].capacity, 20);
        } else {
            EXPECT_FALSE(editor->isVisible());
            EXPECT_TRUE(requestsOf(31081).isEmpty());
        }
    }
    // Without changes Close closes at once.
    clickCell(dialog, 0, MeetingEventTable::EventColumn);
    // The event shown here is the one the Yes pass created; viewing it changed nothing, so no
    // question comes up.
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(MeetingEventsTest, TheDefaultNameKeepsTheEnglishWordForSomeLanguages)
{
    MeetingEventDlg* dialog = open(*caraTab, *caraModel, kRoom);
    ASSERT_TRUE(dialog);
    // Changed after the dialog was opened: the default name follows the account's language at the
    // moment it is asked for.
    caraModel->ownAccountItem()->setLanguage(QStringLiteral("zh_TW"));
    EXPECT_EQ(dialog->editor()->defaultEventName(), QStringLiteral("Town Hall Event"));
}

TEST_F(MeetingEventsTest, OpenedForAnEventTheDialogShowsItOnceTheListIsIn)
{
    const QDate day = QDate::currentDate().addDays(5);
    addServerEvent(*server, kRoom, QStringLiteral("First"), QString(), 0, fileTime(day, QTime(9, 0)),
        fileTime(day, QTime(10, 0)), {});
    const uint64_t second = addServerEvent(*server, kRoom, QStringLiteral("Second"), QString(), 0,
        fileTime(day, QTime(11, 0)), fileTime(day, QTime(12, 0)), {});
    const int before = caraModel->eventLists;
    // Called directly because open has no event to pass on. The dialog exists at once, but the
    // event is unknown until the list arrives, so the editor stays hidden until then.
    caraTab->showEventsDialog(kRoom, second);
    auto* dialog = qobject_cast<MeetingEventDlg*>(caraTab->eventsDialog());
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->editor()->isVisible());
    ASSERT_TRUE(runUntil([&] { return caraModel->eventLists > before; }));
    EXPECT_TRUE(dialog->editor()->isVisible());
    // The second event was asked for so that a dialog which simply shows its first row would fail.
    EXPECT_EQ(dialog->editor()->editingEventId(), second);
    EXPECT_EQ(dialog->editor()->nameField()->text(), QStringLiteral("Second"));
    // 0 means that no event is waiting to be shown; left set, the id could bring the editor up
    // again with a later list.
    EXPECT_EQ(caraTab->pendingEvent(), 0u);
    // The services panel: the entry start is days away and the room orders capacity.
    EXPECT_TRUE(dialog->editor()->servicesPanel()->isVisible());
}

TEST_F(MeetingEventsTest, TheCalendarFileGoesToTheHomeFolderAndToTheDesktop)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The calendar file goes to the home folder, so HOME points to a temporary one for the time of
    // the writing, and no file lands in the real one.
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    const QDate day = QDate::currentDate().addDays(2);
    const uint64_t id = addServerEvent(*server, kRoom, QStringLiteral("Q3/Q4 kickoff: plan"), QString(), 0,
        fileTime(day, QTime(14, 30)), fileTime(day, QTime(15, 0)), { { QStringLiteral("MEH5"), QStringLiteral("P") } });
    MeetingEventDlg* dialog = open(*caraTab, *caraModel, kRoom);
    ASSERT_TRUE(dialog);
    clickCell(dialog, 0, MeetingEventTable::PresenterKeyColumn);
    dialog->setMenuChooser(entryNamed(QStringLiteral("Create calendar &item")));
    dialog->showEventMenu(id);
    // Characters that don't suit a file name become underscores: the slash and the colon of "Q3/Q4
    // kickoff: plan" are replaced, while the SUMMARY line inside keeps the title as it was.
    const QString path = home.path() + QStringLiteral("/Q3_Q4 kickoff_ plan.ics");
    ASSERT_EQ(files.opened, QList<QUrl>({ QUrl::fromLocalFile(path) }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A UTF-8 byte order mark comes first. The literal is split after it because B and E are hex
    // digits: in one piece, \xBF would swallow the start of BEGIN.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"
                                 "BEGIN:VCALENDAR\r\n"));
    EXPECT_TRUE(bytes.endsWith("END:VCALENDAR\r\n"));
    // Equal counts prove that all 14 line breaks are CR LF and that there is no lone LF among
    // them.
    EXPECT_EQ(bytes.count("\n"), 14);
    EXPECT_EQ(bytes.count("\r\n"), 14);
    EXPECT_TRUE(bytes.contains("\r\nORGANIZER;CN=Cara Test:MAILTO:cara@example.test\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nSUMMARY:Q3/Q4 kickoff: plan\r\n"));
    // An open QFile refuses to open again, so it is closed before the file is written and read a
    // second time.
    file.close();

    // Written again, the file is replaced.
    dialog->showEventMenu(id);
    // One BEGIN line shows that the second run replaced the content and did not append to it.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count("BEGIN:VCALENDAR"), 1);
    file.close();

    // A file that cannot be written opens nothing.
    // (A folder in the file's place: refused even to root.)
    files.opened.clear();
    QFile::remove(path);
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Q3_Q4 kickoff_ plan.ics")));
    dialog->showEventMenu(id);
    EXPECT_TRUE(files.opened.isEmpty());
    qputenv("HOME", savedHome);

    // The details text of the same event reaches the clipboard.
    dialog->setMenuChooser(entryNamed(QStringLiteral("Copy event detail&s")));
    dialog->showEventMenu(id);
    // Just the beginning is compared, up to the start time, whose text depends on the day and the
    // locale.
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(
        QStringLiteral("Palvek Event: Q3/Q4 kickoff: plan\nRoom: Town Hall\nStart: ")));
}

// The help button opens the address the server names only when it is a web address.
TEST_F(MeetingEventsTest, TheHelpLinkOpensOnlyAsAWebAddress)
{
    // Adds these schemes to the catcher, so a link that does open is noted and starts no browser.
    CaughtSchemes caught(files, { "https", "smb" });
    // The address table is global and is changed for each case, so the whole of it is kept and put
    // back at the end.
    const QMap<QString, QString> savedUrls = g_serverClientUrls;
    for (const ServerLinkCase& c : kServerLinkCases) {
        g_serverClientUrls.insert(QStringLiteral("HelpEvents"), QString::fromLatin1(c.link));
        MeetingEventDlg* dialog = open(*caraTab, *caraModel, kRoom);
        ASSERT_TRUE(dialog) << c.link;
        files.opened.clear();
        QTest::mouseClick(dialog->helpButton(), Qt::LeftButton);
        // An accepted link must arrive unaltered and once; a refused one must lead to no opening
        // at all.
        EXPECT_EQ(files.opened, c.opens ? QList<QUrl> { QUrl(QString::fromLatin1(c.link)) } : QList<QUrl>()) << c.link;
        // The dialog is removed completely, pending deletions included, so the next case starts
        // with a new one and its own address.
        delete dialog;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    g_serverClientUrls = savedUrls;
}

TEST_F(MeetingEventsTest, TheDialogLooksRight)
{
    testsupport::runAtBothScales([this] {
        initFoundationResources();
        BaseDialog::loadStyleSheet(true);
        const QDate day = QDate::currentDate().addDays(5);
        addServerEvent(*server, kRoom, QStringLiteral("Quarterly review"), QStringLiteral("Bridge 555-0100"), 60,
            fileTime(day, QTime(9, 0)), fileTime(day, QTime(10, 30)),
            { { QStringLiteral("MEH8101"), QStringLiteral("Presenter") },
                { QStringLiteral("MEP8102"), QStringLiteral("Participant") } });
        // The ampersand is there on purpose: in the link's markup it has to appear as &amp;, or
        // the address would be malformed HTML.
        gEventServicesUrl = QStringLiteral("https://events.example.test/questions.aspx?id=12&pass=abc");
        MeetingEventDlg* dialog = open(*caraTab, *caraModel, kRoom);
        ASSERT_TRUE(dialog);
        // This checks that a picture was produced, not what is on it.
        EXPECT_FALSE(testsupport::saveGrab(dialog, QStringLiteral("meetingEvents-datePanel")).isEmpty());
        QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
        EXPECT_FALSE(testsupport::saveGrab(dialog, QStringLiteral("meetingEvents-newEvent")).isEmpty());
        // The event is days away and its room orders capacity, so the services panel shows and can
        // be grabbed.
        clickCell(dialog, 0, MeetingEventTable::EventColumn);
        ASSERT_TRUE(dialog->editor()->servicesPanel()->isVisible());
        EXPECT_TRUE(dialog->editor()->servicesLink()->text().contains(
            QStringLiteral("href=\"https://events.example.test/questions.aspx?id=12&amp;pass=abc\"")));
        EXPECT_FALSE(testsupport::saveGrab(dialog, QStringLiteral("meetingEvents-services")).isEmpty());

        signOnDev();
        MeetingEventDlg* readOnly = open(*devTab, *devModel, kRoom);
        ASSERT_TRUE(readOnly);
        clickCell(readOnly, 0, MeetingEventTable::EventColumn);
        EXPECT_FALSE(testsupport::saveGrab(readOnly, QStringLiteral("meetingEvents-readOnly")).isEmpty());
        // Global, so it is emptied before another run or test opens an editor.
        gEventServicesUrl.clear();
    });
}

} // namespace
