// The room window's health icon, room keys, scheduled events and status strip, on one window
// without servers: the figures, the rules and the dialogs. Timers are fired by hand.
#include "base/globals.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "protocol/opcodes.h"
#include "qClientRoomTestSupport.h"
#include "roomHealthSupport.h"
#include "roomWidgetFixture.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/scaledRuns.h"
#include "ui/foundation/customPopup.h"
#include "ui/foundation/limitedTextEdit.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/managerItems.h"
#include "ui/room/roomKeys.h"
#include "ui/room/roomNetworkHealth.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The window's own user is 7, so onEject(7, ...) is aimed at this window, while any other id
// concerns somebody else.
class HealthRoom : public RoomWidget {
public:
    HealthRoom(int kind, RoomWindowHost* host, MgrModel* model)
        : RoomWidget(kind, host, model, 7, QStringLiteral("Ann"), 1, -1)
    {
    }
};

// A test works on one window at a time, made with make(). Host and model are shared by all the
// windows of a test, so what they record adds up from one window to the next.
class RoomHealthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        applyThemeState(1);
    }
    void TearDown() override
    {
        // The window goes first, then what it had scheduled for deletion, and last the dialogs
        // that have no parent to delete them. Left alive, those would be counted by the next
        // test's dialogsSaying or openPrompts.
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<BaseDialog*>(w))
                delete w;
        applyThemeState(0);
        // Global like the theme; left set, it would make later tests write the key copies as well.
        gIsVessra = false;
    }
    // Replaces the previous window: the new one is built first, then the old one is destroyed, so
    // pointers from an earlier make() are no longer valid. Kind 2 is an ordinary room here, 3 a
    // breakout room and 77 a private call.
    HealthRoom* make(int kind = 2)
    {
        room = std::make_unique<HealthRoom>(kind, &host, &model);
        return room.get();
    }
    // The dialogs on screen whose text is the given one.
    static QList<VDialog*> dialogsSaying(const QString& text)
    {
        QList<VDialog*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w))
                if (d->isVisible() && d->text() == text)
                    found << d;
        return found;
    }
    // Counts visible prompts only, so one that has been answered but not yet deleted is left out.
    static QList<VYesNoDialog*> openPrompts()
    {
        QList<VYesNoDialog*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VYesNoDialog*>(w))
                if (d->isVisible())
                    found << d;
        return found;
    }

    // Host and model stand before the window, which keeps pointers to both; members are destroyed
    // in reverse order, so the window goes first.
    RecordingRoomHost host;
    // Keeps what the window asks of the manager instead of sending it.
    roomtest::RecordingModel model;
    std::unique_ptr<HealthRoom> room;
};

// ---- The health icon ----

TEST_F(RoomHealthTest, AServerPingSetsTheHealthIconAndTheRestylingKeepsIt)
{
    HealthRoom* r = make();
    // A ping of 250 ms gives three bars. Restyling loads the pictures again, and must do so for
    // the current index instead of starting over.
    r->onRoomServerPing(250);
    EXPECT_EQ(r->networkHealth().iconIndex(), 3);
    r->applyThemeStyle();
    EXPECT_EQ(r->networkHealth().iconIndex(), 3);
    // The window's light theme picks the light pictures.
    EXPECT_TRUE(r->networkHealth().iconFile(3).endsWith(QStringLiteral("bars3lite.png")));
}

// ---- Room keys ----

QDateTime inSeconds(double s)
{
    // Takes fractions, so a test can aim between two whole seconds: 301.5 becomes 301,500 ms from
    // now.
    return QDateTime::currentDateTime().addMSecs(qint64(s * 1000));
}

TEST_F(RoomHealthTest, AKeyMoreThanFiveMinutesFromExpiryIsShownAndCheckedAgain)
{
    HealthRoom* r = make();
    RoomItem item(QStringLiteral("Room"), 99);
    // The time left beyond the five minutes is 301.5 - 300 = 1.5 s, cut to whole seconds as 1000
    // ms. The extra half second absorbs the time the test itself takes; with exactly 301 the
    // result could drop to zero.
    item.setQuickKey(QStringLiteral("K301"), 1, inSeconds(301.5));
    r->roomKeys().showRoomKey(&item);
    EXPECT_FALSE(r->quickKeyLabel()->isHidden());
    EXPECT_EQ(r->quickKeyLabel()->text(), QStringLiteral("K301"));
    EXPECT_EQ(r->quickKeyLabel()->accessibleName(), QStringLiteral("Room key is K301"));
    ASSERT_EQ(r->roomKeys().keyTimers().size(), 1);
    EXPECT_EQ(r->roomKeys().keyTimers().first()->interval(), 1000);
    EXPECT_TRUE(r->roomKeys().keyTimers().first()->isSingleShot());
    // When it fires the key is looked up again; the model holds no item for the room: the label goes.
    QTimer* timer = r->roomKeys().keyTimers().first();
    // Stopped first so that it cannot fire again on its own, then its timeout is invoked by name,
    // which delivers the signal at once without waiting the second.
    timer->stop();
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    EXPECT_TRUE(r->quickKeyLabel()->isHidden());
    EXPECT_TRUE(r->quickKeyLabel()->text().isEmpty());
    // A key whose item cannot be found merely disappears from the window; the host is told of a
    // revocation only when a key is retired from its item.
    EXPECT_TRUE(host.revokedKeys.isEmpty());
}

TEST_F(RoomHealthTest, AKeyCloseToExpiryIsRetiredFromTheItemAndIgnoredWithoutOne)
{
    HealthRoom* r = make();
    RoomItem item(QStringLiteral("Room"), 99);
    // At 300 seconds the key is no longer more than five minutes from expiry. It is taken off the
    // item and reported to the host, and neither label nor timer is set up for it.
    item.setQuickKey(QStringLiteral("OLD"), 1, inSeconds(300));
    r->roomKeys().showRoomKey(&item);
    EXPECT_EQ(host.revokedKeys, QStringList { QStringLiteral("OLD") });
    EXPECT_TRUE(item.quickKey().isEmpty());
    EXPECT_TRUE(r->quickKeyLabel()->isHidden());
    EXPECT_TRUE(r->roomKeys().keyTimers().isEmpty());

    // Without an item: a key that is about to expire leaves the label as it is.
    r->roomKeys().showQuickKey(QStringLiteral("LIVE"), dateTimeToFileTime(inSeconds(900)));
    ASSERT_EQ(r->quickKeyLabel()->text(), QStringLiteral("LIVE"));
    r->roomKeys().showQuickKey(QStringLiteral("STALE"), dateTimeToFileTime(inSeconds(120)));
    EXPECT_EQ(r->quickKeyLabel()->text(), QStringLiteral("LIVE"));
    EXPECT_FALSE(r->quickKeyLabel()->isHidden());
    // Still the one entry from "OLD": a key passed without an item is not reported as revoked.
    EXPECT_EQ(host.revokedKeys.size(), 1);
}

TEST_F(RoomHealthTest, AFarExpiryArmsTheTimerAtItsLimit)
{
    HealthRoom* r = make();
    // Forty days are 3,456,000 s. Less the 300 s margin that is 3,455,700,000 ms, more than the
    // 2,147,483,647 an int can hold, so the interval has to be capped or it would overflow.
    r->roomKeys().showQuickKey(QStringLiteral("FAR"), dateTimeToFileTime(inSeconds(40.0 * 24 * 3600)));
    ASSERT_EQ(r->roomKeys().keyTimers().size(), 1);
    EXPECT_EQ(
        r->roomKeys().keyTimers().first()->interval(), 2147483000); // whole seconds, the most a QTimer takes in ms
    EXPECT_EQ(r->quickKeyLabel()->text(), QStringLiteral("FAR"));
}

// updateInviteMenu sets which entries are visible from the rights and the room's kind, and returns
// whether the menu has anything to offer.
TEST_F(RoomHealthTest, TheInviteMenuShowsTheEntriesThePermissionsAllow)
{
    // Breakout and private call rooms report no entries and change nothing.
    for (int kind : { 3, 77 }) {
        // These windows hold all the rights an ordinary room would need, so it is the kind alone
        // that makes the call return false.
        HealthRoom* r = make(kind);
        grantOwn(r,
            { RoomPermission::Invite, RoomPermission::CreateKeys, RoomPermission::ScheduleEvents,
                RoomPermission::PersistentKeys, RoomPermission::PresentationKeys });
        RoomHealthTestAccess access(r);
        // Set by hand beforehand: if the call did touch the entries, CreateKeys would make this
        // one visible again.
        access.quickKey()->setVisible(false);
        EXPECT_FALSE(r->updateInviteMenu()) << kind;
        EXPECT_FALSE(access.quickKey()->isVisible()) << kind;
    }
    HealthRoom* r = make();
    RoomHealthTestAccess access(r);
    grantOwn(r, { RoomPermission::Invite });
    EXPECT_TRUE(r->updateInviteMenu());
    // Inviting a contact needs contacts as well; inviting by e-mail needs the permission alone.
    EXPECT_FALSE(access.inviteContact()->isVisible());
    EXPECT_TRUE(access.inviteEmail()->isVisible());
    for (QAction* a : { access.quickKey(), access.events(), access.presentationKeys(), access.persistentKeys() })
        EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
    // The contact entry needs both the right and contacts in the host. Nothing else changes
    // between the two calls, so this flag alone brings it up.
    host.contacts = true;
    EXPECT_TRUE(r->updateInviteMenu());
    EXPECT_TRUE(access.inviteContact()->isVisible());
    // The grant replaces the earlier one, so Invite is gone and both invite entries must be hidden
    // again by the same call that shows the events.
    grantOwn(r, { RoomPermission::Events });
    EXPECT_TRUE(r->updateInviteMenu());
    EXPECT_FALSE(access.inviteContact()->isVisible());
    EXPECT_TRUE(access.events()->isVisible());
    EXPECT_FALSE(access.inviteEmail()->isVisible());
    grantOwn(r, {});
    EXPECT_FALSE(r->updateInviteMenu());
}

// The window keeps a separate request flag for each kind of list. A list opens a dialog only while
// its flag is set, and closing the dialog clears the flag.
TEST_F(RoomHealthTest, KeyListsOpenOnlyTheDialogThatWasAskedFor)
{
    RecordingKeyDialogs dialogs;
    // The model only records what is sent, so no answer arrives by itself; the test delivers each
    // list by hand.
    host.keyDialogs = &dialogs;
    HealthRoom* r = make();
    RoomRecord keys;
    keys.m_name = QStringLiteral("Lab");
    // Nobody asked: dropped.
    r->roomKeys().onRoomKeyLists(keys, 5);
    r->roomKeys().onRoomKeyLists(keys, 4);
    EXPECT_TRUE(dialogs.opened.empty());
    // Presentation keys asked for; a persistent list opens nothing.
    r->onPresentationKey();
    // The request was for kind 4, so a list of kind 5 is dropped even though a request is pending.
    r->roomKeys().onRoomKeyLists(keys, 5);
    EXPECT_TRUE(dialogs.opened.empty());
    EXPECT_EQ(model.sentOpcodes, QList<uint16_t> { OP_GET_ROOM_KEYS_V2 });
    r->roomKeys().onRoomKeyLists(keys, 4);
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0]->kind, 4);
    EXPECT_EQ(r->roomKeys().presentationKeysDialog(), dialogs.opened[0].get());
    // A later list refreshes the open dialog; an empty room name becomes the window's.
    RoomRecord unnamed;
    // The record is passed by reference and the window writes its own room name into it, so the
    // name can be checked on the caller's copy afterwards.
    r->roomKeys().onRoomKeyLists(unnamed, 4);
    EXPECT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0]->refreshes, 1);
    EXPECT_EQ(unnamed.m_name, r->roomName());
    // Closing clears the request: the next list is ignored.
    dialogs.opened[0]->closeDialog();
    EXPECT_EQ(r->roomKeys().presentationKeysDialog(), nullptr);
    EXPECT_FALSE(r->roomKeys().presentationKeysRequested());
    r->roomKeys().onRoomKeyLists(keys, 4);
    EXPECT_EQ(dialogs.opened.size(), 1u);
    // Persistent keys, and the permission handler closing their dialog.
    r->onPersistentKey();
    r->roomKeys().onRoomKeyLists(keys, 5);
    ASSERT_EQ(dialogs.opened.size(), 2u);
    EXPECT_EQ(dialogs.opened[1]->kind, 5);
    // Leaves the window without the right to persistent keys. The menu update then closes the
    // dialog that is open for them, and the request goes with it.
    grantOwn(r, { RoomPermission::Invite });
    r->updateInviteMenu();
    EXPECT_EQ(dialogs.opened[1]->closes, 1);
    EXPECT_EQ(r->roomKeys().roomKeysDialog(), nullptr);
    EXPECT_FALSE(r->roomKeys().persistentKeysRequested());
}

// A saved choice of 0 counts as not made yet and leads to the settings; with 1 the invitation goes
// ahead for this room.
TEST_F(RoomHealthTest, InviteByEmailAsksForTheSettingsUntilTheChoiceIsMade)
{
    HealthRoom* r = make();
    UserPrefs prefs;
    prefs.load();
    prefs.sendEmailChoice = 0;
    // Has to be saved, not just set: this object is the test's own, and the window does not see
    // it.
    prefs.save();
    r->onInviteByEmail();
    EXPECT_EQ(host.emailSettingsAskers, (QList<QWidget*> { r }));
    EXPECT_TRUE(host.inviteInfoRooms.isEmpty());
    prefs.sendEmailChoice = 1;
    prefs.save();
    r->onInviteByEmail();
    // Still one from the first call, so the second did not ask again.
    EXPECT_EQ(host.emailSettingsAskers.size(), 1);
    EXPECT_EQ(host.inviteInfoRooms, (QList<uint64_t> { r->roomId() }));
    // The preferences outlast the test, so the choice is put back to 0 for those that run later.
    prefs.sendEmailChoice = 0;
    prefs.save();
}

TEST_F(RoomHealthTest, TheVessraKeyCopyIsWrittenInUserScopeOnly)
{
    QTemporaryDir system;
    ASSERT_TRUE(system.isValid());
    // Sends system-wide settings to an empty directory of the test's own, so that anything written
    // in that scope can be seen at the end.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, system.path());
    HealthRoom* r = make();
    // Captures from before the first key is handled, so that the check at the end covers the log
    // of both calls.
    testsupport::LogCapture log;
    gIsVessra = true;
    // A quick key writes nothing there.
    r->roomKeys().onRoomKeys(QStringLiteral("QUICK-1"), 1, dateTimeToFileTime(inSeconds(900)));
    QSettings vessra(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), QStringLiteral("Palvek Vessra"));
    EXPECT_FALSE(vessra.contains(QStringLiteral("RoomKey")));
    r->roomKeys().onRoomKeys(QStringLiteral("ROOM-77"), 2, 0);
    const QPair<QString, QString> stores[] = { { QStringLiteral("WOW6432NOde\\Ostrel"), gProductName },
        { QStringLiteral("Ostrel"), QStringLiteral("Palvek Vessra") } };
    for (const auto& store : stores) {
        QSettings user(QSettings::NativeFormat, QSettings::UserScope, store.first, store.second);
        // Without this QSettings would also search the organization's general file and the system
        // scope, and a value found there could pass for one written here.
        user.setFallbacksEnabled(false);
        EXPECT_EQ(user.value(QStringLiteral("RoomKey")).toString(), QStringLiteral("ROOM-77"));
        // The time is stored as text on a twelve-hour clock; a change in its format makes the
        // parse fail and the date invalid.
        const QDateTime created = QDateTime::fromString(
            user.value(QStringLiteral("RoomKeyCreationTime")).toString(), QStringLiteral("MM/dd/yyyy hh:mm AP"));
        EXPECT_TRUE(created.isValid());
        // Masks out all but the read bits of group and others, and none of them may be left.
        EXPECT_EQ(QFileInfo(user.fileName()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
    }
    EXPECT_TRUE(QDir(system.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_FALSE(log.text().contains(QStringLiteral("ROOM-77")));
}

// Every change the directory saw, in order: the file's name and the event.
struct DirectoryEvents {
    // Non-blocking, so that read() can empty the queue and return instead of waiting for more. The
    // watch starts here, and what happened in the directory earlier is not seen.
    explicit DirectoryEvents(const QString& directory)
        : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // IN_ATTRIB reports changes of mode; the others report how a file comes to be and gets its
        // content. Adding a watch fails for a directory that does not exist, so the directory has
        // to be created before.
        EXPECT_GE(inotify_add_watch(fd, QFile::encodeName(directory).constData(),
                      IN_CREATE | IN_ATTRIB | IN_MODIFY | IN_MOVED_TO | IN_CLOSE_WRITE),
            0);
    }
    ~DirectoryEvents() { close(fd); }
    void read()
    {
        // Aligned for the event structure, because the bytes are read through a pointer to it.
        alignas(inotify_event) char buffer[8192];
        // Reads until the queue is empty, when the call returns -1 and the loop ends.
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                events.append({ QString::fromUtf8(e->len ? e->name : ""), e->mask });
                // The records vary in length: a fixed header followed by len bytes of name,
                // padding included. Stepping by the header alone would land inside a name. An
                // event on the directory itself has a len of 0 and is stored with an empty name.
                p += sizeof(inotify_event) + e->len;
            }
        }
    }
    // Whether the file's mode changed once it held anything: then it was open to others for a while.
    bool modeChangedAfterContent(const QString& name) const
    {
        bool content = false;
        for (const auto& e : events) {
            if (e.first != name)
                continue;
            // A file renamed into place brings its content along, so the move counts as much as a
            // write does.
            if (e.second & (IN_MODIFY | IN_MOVED_TO))
                content = true;
            else if ((e.second & IN_ATTRIB) && content)
                return true;
        }
        return false;
    }
    // Owned by this object and closed with it; the tests hold it through a unique_ptr, so that it
    // is closed once.
    int fd;
    QList<QPair<QString, uint32_t>> events;
};

TEST_F(RoomHealthTest, TheVessraKeyCopyIsOwnerOnlyBeforeTheKeyIsInIt)
{
    HealthRoom* r = make();
    gIsVessra = true;
    const QPair<QString, QString> stores[] = { { QStringLiteral("WOW6432NOde\\Ostrel"), gProductName },
        { QStringLiteral("Ostrel"), QStringLiteral("Palvek Vessra") } };
    QStringList files;
    std::vector<std::unique_ptr<DirectoryEvents>> watches;
    for (const auto& store : stores) {
        files << QSettings(QSettings::NativeFormat, QSettings::UserScope, store.first, store.second).fileName();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(files.last()).absolutePath()));
        // Removed so that the first key has to create the file; the second then goes through the
        // path for one that exists. The watch is added after the removal.
        QFile::remove(files.last());
        watches.push_back(std::make_unique<DirectoryEvents>(QFileInfo(files.last()).absolutePath()));
    }
    const mode_t saved = umask(0); // a file made any other way is open to all
    r->roomKeys().onRoomKeys(QStringLiteral("ROOM-1"), 2, 0); // the files are new
    r->roomKeys().onRoomKeys(QStringLiteral("ROOM-2"), 2, 0); // and now they are there
    // The mask belongs to the whole process, so it is restored before any check can end the test.
    umask(saved);
    for (int i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        // The events have been waiting in the kernel since the watch was added, so reading them
        // once after both writes gives the complete order.
        watches[size_t(i)]->read();
        struct stat st { };
        ASSERT_EQ(stat(QFile::encodeName(files[i]).constData(), &st), 0);
        // The mask leaves only the permission bits, without the file type; the owner may read and
        // write, nobody else anything.
        EXPECT_EQ(st.st_mode & 0777, mode_t(0600));
        EXPECT_FALSE(watches[size_t(i)]->modeChangedAfterContent(QFileInfo(files[i]).fileName()));
        // Opened by path as an INI file, the form native settings have on this platform. It must
        // hold the second key, which shows that an existing file is updated too.
        QSettings user(files[i], QSettings::IniFormat);
        EXPECT_EQ(user.value(QStringLiteral("RoomKey")).toString(), QStringLiteral("ROOM-2"));
    }
}

// ---- Events ----

TEST_F(RoomHealthTest, TheCountdownShowsTheStartThenTheEndAndWarnsOnceAtOneMinute)
{
    HealthRoom* r = make();
    // A tick writes the label first and counts down afterwards: 65 is shown as 1:05 and leaves 64.
    r->startEventCountdown(5, QStringLiteral("Review"), QString(), 65);
    r->networkHealth().metricTick();
    EXPECT_EQ(r->eventLabel()->text(), QStringLiteral("Event starts in 1:05 Review"));
    EXPECT_FALSE(r->eventLabel()->isHidden());
    EXPECT_FALSE(r->statusStrip()->isHidden());
    EXPECT_EQ(r->secondsToStart(), 64);
    r->startEventCountdown(5, QStringLiteral("Review"), QStringLiteral("weekly"), 5);
    r->networkHealth().metricTick();
    EXPECT_EQ(r->eventLabel()->text(), QStringLiteral("Event starts in 0:05 Review - weekly"));
    // After 0:05 was shown 4 seconds are left. These four ticks show 0:04 to 0:01 and reach zero,
    // so the tick after them is the first to show the name without a start time.
    for (int i = 0; i < 4; ++i)
        r->networkHealth().metricTick();
    r->networkHealth().metricTick();
    EXPECT_EQ(r->eventLabel()->text(), QStringLiteral("Review - weekly"));

    // The tick at 61 shows 1:01 and does not warn, the next one at 60 raises the warning, and the
    // third shows 0:59 without raising a second.
    r->onEventEnd(r->roomId(), 5, 2, 61);
    r->networkHealth().metricTick();
    EXPECT_EQ(r->eventLabel()->text(), QStringLiteral("Event Ends in 1:01 Review - weekly"));
    EXPECT_TRUE(dialogsSaying(QStringLiteral("Event will end in 1 minute")).isEmpty());
    r->networkHealth().metricTick();
    r->networkHealth().metricTick();
    EXPECT_EQ(dialogsSaying(QStringLiteral("Event will end in 1 minute")).size(), 1);
    EXPECT_EQ(r->eventLabel()->text(), QStringLiteral("Event Ends in 0:59 Review - weekly"));
    // A notice that sets 59 skips the warning.
    r->eventStatusDialog()->close();
    // A closed dialog is deleted later, through the event queue; the flush lets the window's
    // pointer become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(r->eventStatusDialog(), nullptr);
    // Starts below the minute. The warning belongs to the tick at 60 and not to every value under
    // it, so none of these three ticks may show it.
    r->onEventEnd(r->roomId(), 5, 2, 59);
    for (int i = 0; i < 3; ++i)
        r->networkHealth().metricTick();
    EXPECT_TRUE(dialogsSaying(QStringLiteral("Event will end in 1 minute")).isEmpty());
}

TEST_F(RoomHealthTest, ThePresenterIsAskedOnceAndNoLastsUntilTheNextEndNotice)
{
    HealthRoom* r = make();
    r->setMeetingRole(1);
    r->startEventCountdown(5, QStringLiteral("Review"), QString(), 0);
    r->onEventEnd(r->roomId(), 5, 5, 120);
    // A second notice while the prompt is still open must not put another one on top.
    r->onEventEnd(r->roomId(), 5, 5, 110);
    ASSERT_EQ(openPrompts().size(), 1);
    ASSERT_NE(r->extendPrompt(), nullptr);
    QTest::mouseClick(r->extendPrompt()->noButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(r->extendDeclined());
    EXPECT_TRUE(openPrompts().isEmpty());
    // After a no, neither a further type 5 notice nor a type 3 one may bring the prompt back.
    r->onEventEnd(r->roomId(), 5, 5, 100);
    EXPECT_TRUE(openPrompts().isEmpty());
    r->onEventEnd(r->roomId(), 5, 3, 100);
    EXPECT_TRUE(openPrompts().isEmpty());
    // A type-2 notice clears the refusal.
    r->onEventEnd(r->roomId(), 5, 2, 90);
    EXPECT_FALSE(r->extendDeclined());
    r->onEventEnd(r->roomId(), 5, 5, 80);
    EXPECT_EQ(openPrompts().size(), 1);
    // A participant is never asked.
    HealthRoom* p = make();
    p->setMeetingRole(3);
    p->onEventEnd(p->roomId(), 5, 5, 80);
    EXPECT_EQ(p->extendPrompt(), nullptr);
}

TEST_F(RoomHealthTest, ATypeTwoNoticeEndsTheEventOnlyAtZeroSeconds)
{
    HealthRoom* r = make();
    r->setMeetingRole(1);
    r->startEventCountdown(5, QStringLiteral("Review"), QString(), 0);
    // Type 2 normally just sets the time left, so 30 keeps the event. With 0 it has the same
    // effect as a type 1 notice: the name is cleared and the end is announced.
    r->onEventEnd(r->roomId(), 5, 2, 30);
    EXPECT_EQ(r->eventName(), QStringLiteral("Review"));
    r->onEventEnd(r->roomId(), 5, 2, 0);
    EXPECT_TRUE(r->eventName().isEmpty());
    EXPECT_EQ(dialogsSaying(QStringLiteral("Event has ended")).size(), 1);
}

TEST_F(RoomHealthTest, AtTheEndAPresenterStaysAndAParticipantsWindowCloses)
{
    HealthRoom* r = make();
    r->setMeetingRole(1);
    r->startEventCountdown(5, QStringLiteral("Review"), QString(), 0);
    r->networkHealth().metricTick();
    ASSERT_FALSE(r->eventLabel()->isHidden());
    // The strip is hidden together with the label, because there is no room message that would
    // keep it open.
    r->onEventEnd(r->roomId(), 5, 1, 0);
    EXPECT_TRUE(r->eventLabel()->isHidden());
    EXPECT_TRUE(r->statusStrip()->isHidden());
    EXPECT_EQ(dialogsSaying(QStringLiteral("Event has ended")).size(), 1);
    EXPECT_FALSE(r->closePrepared());
    EXPECT_TRUE(host.closingRooms.isEmpty());
    // Closed so that the count further down finds only the participant's notice.
    r->eventStatusDialog()->close();

    HealthRoom* p = make();
    p->setMeetingRole(3);
    // Shown first; a window that was not on screen would be hidden in any case and the check below
    // would prove nothing.
    p->show();
    p->startEventCountdown(6, QStringLiteral("Class"), QString(), 0);
    p->onEventEnd(p->roomId(), 6, 1, 0);
    EXPECT_TRUE(p->isHidden());
    EXPECT_TRUE(p->closePrepared());
    EXPECT_TRUE(p->firstCloseDone());
    EXPECT_EQ(p->exitReason(), RoomWidget::kExitReasonEventOver);
    // The host is shared with the presenter's window above, so a count of 1 also shows that
    // staying in the room closed no breakouts.
    EXPECT_EQ(host.closedBreakouts, 1);
    const QList<VDialog*> ended = dialogsSaying(QStringLiteral("Event has ended"));
    ASSERT_EQ(ended.size(), 1);
    // Without a parent the notice is not deleted along with the window it speaks about, and its OK
    // button can still drive the last step.
    EXPECT_EQ(ended.first()->parentWidget(), nullptr);
    // The first pass hides the window and leaves the room; asking for its destruction is left to
    // the second, which the click sets off.
    EXPECT_FALSE(p->destroyRequested());
    QTest::mouseClick(ended.first()->okButton(), Qt::LeftButton);
    // Closing the notice closes the window: its second pass asks the main window to destroy it.
    EXPECT_TRUE(p->destroyRequested());
}

TEST_F(RoomHealthTest, NoticesForAnotherRoomOrEventAreIgnored)
{
    HealthRoom* p = make();
    p->setMeetingRole(3);
    p->startEventCountdown(6, QStringLiteral("Class"), QString(), 0);
    // Right event, wrong room: the room id alone has to stop both notices.
    p->onEventEnd(p->roomId() + 1, 6, 1, 0);
    p->onEventDeleted(p->roomId() + 1, 6);
    EXPECT_EQ(p->eventName(), QStringLiteral("Class"));
    EXPECT_FALSE(p->closePrepared());
    // The room was opened for event 6: a notice of event 7 is ignored, one of event 6 ends it.
    p->setSessionEventId(6);
    p->onEventDeleted(p->roomId(), 7);
    EXPECT_FALSE(p->closePrepared());
    p->onEventDeleted(p->roomId(), 6);
    EXPECT_TRUE(p->closePrepared());
    EXPECT_EQ(p->exitReason(), RoomWidget::kExitReasonEventOver);
}

TEST_F(RoomHealthTest, TheClosePreparationRunsOnce)
{
    HealthRoom* r = make();
    // Gives the preparation a running timer to remove, so that the null pointer at the end means
    // something.
    r->startPressTimer();
    ASSERT_NE(r->pressTimer(), nullptr);
    r->prepareClose();
    r->prepareClose();
    EXPECT_EQ(r->prepareCloseRuns(), 1);
    EXPECT_EQ(r->pressTimer(), nullptr);
    EXPECT_FALSE(r->isMicOn());
    EXPECT_FALSE(r->isSpeakerOn());
}

TEST_F(RoomHealthTest, AnEjectionOfAnotherUserOnlyRecordsTheId)
{
    HealthRoom* r = make();
    r->show();
    // The first id is the user who is ejected, the second the one who does it. 42 is not this
    // window's user, so the id is noted and the window stays as it is.
    r->onEject(42, 9);
    EXPECT_EQ(r->lastEjectedUser(), 42u);
    EXPECT_FALSE(r->isHidden());
    EXPECT_FALSE(r->closePrepared());
    EXPECT_EQ(r->ejectDialog(), nullptr);
}

TEST_F(RoomHealthTest, EachImmediateCloseLeavesTheSameWayAndStopsTheEngineUnlessAnExitWaits)
{
    struct Case {
        const char* what;
        std::function<void(HealthRoom*)> close;
        // True where the engine must stay alive until the exit message has gone out; in the other
        // cases it is expected to be gone as soon as the close returns.
        bool engineWaitsForTheExit;
    };
    const Case cases[] = {
        { "a participant's event ends",
            [](HealthRoom* r) {
                r->setMeetingRole(3);
                r->startEventCountdown(6, QStringLiteral("Class"), QString(), 0);
                r->onEventEnd(r->roomId(), 6, 1, 0);
            },
            true },
        { "the own user is ejected", [](HealthRoom* r) { r->onEject(7, 9); }, false },
        // Entry refused for a full room (command 31068, code 1016, 25 places).
        { "the room is full", [](HealthRoom* r) { r->onServerResponse(31068, 1016, 25); }, false },
    };
    // Each case gets a fresh window, so a prepareClose count of 1 belongs to that case alone. The
    // trace names the case when a check fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HealthRoom* r = make();
        r->show();
        ASSERT_NE(r->engine(), nullptr);
        c.close(r);
        EXPECT_TRUE(r->isHidden());
        EXPECT_FALSE(r->inRoom());
        EXPECT_TRUE(r->firstCloseDone());
        EXPECT_EQ(r->prepareCloseRuns(), 1);
        EXPECT_EQ(r->engine() != nullptr, c.engineWaitsForTheExit);
        // All three stop after the first pass; nothing has closed the notice yet, and only that
        // would lead to the destruction.
        EXPECT_FALSE(r->destroyRequested());
        // Clears the notices, so that one left by this case is not around during the next.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<BaseDialog*>(w))
                delete w;
    }
}

// ---- Status strip ----

TEST_F(RoomHealthTest, TheStripShowsForTwoCharactersOrMore)
{
    HealthRoom* r = make();
    // The length is counted without the spaces around the text: "  a  " has one character and
    // stays hidden, " ab " has two and is shown. The tooltip keeps the text exactly as it came,
    // spaces included.
    const std::pair<const char*, bool> cases[]
        = { { "", false }, { "a", false }, { "  a  ", false }, { "ab", true }, { " ab ", true } };
    for (const auto& c : cases) {
        r->onSetRoomStatusMsg(QString::fromLatin1(c.first));
        EXPECT_EQ(!r->statusStrip()->isHidden(), c.second) << c.first;
        EXPECT_EQ(r->roomMessageLabel()->toolTip(), QString::fromLatin1(c.first));
    }
    // Rich text stays text.
    r->onSetRoomStatusMsg(QStringLiteral("<b>bold</b>"));
    EXPECT_EQ(r->roomMessageLabel()->textFormat(), Qt::PlainText);
}

TEST_F(RoomHealthTest, APrivateCallRoomStoresTheMessageWithoutShowingIt)
{
    // Kind 77 keeps the message for whoever asks for it, but leaves the label empty.
    HealthRoom* r = make(77);
    r->onSetRoomStatusMsg(QStringLiteral("hello"));
    EXPECT_EQ(r->roomMessage(), QStringLiteral("hello"));
    EXPECT_TRUE(r->roomMessageLabel()->text().isEmpty());
}

TEST_F(RoomHealthTest, TheEditorDropsMarkupAndBrackets)
{
    // Whole tags are removed, and brackets that belong to no tag are turned into round ones. So
    // "<b>x</b>" becomes "x", while the lone "<" becomes "(" instead of vanishing.
    const std::pair<const char*, const char*> cases[] = { { "<b>x</b>", "x" }, { "<", "(" }, { "a > b", "a ) b" } };
    for (const auto& c : cases) {
        HealthRoom* r = make();
        r->onEditStatus();
        ASSERT_NE(r->roomMessageEditor(), nullptr);
        r->roomMessageEditor()->editor()->setPlainText(QString::fromLatin1(c.first));
        QTest::mouseClick(r->roomMessageEditor()->okButton(), Qt::LeftButton);
        EXPECT_EQ(r->roomMessage(), QString::fromLatin1(c.second)) << c.first;
        EXPECT_EQ(r->roomMessageLabel()->text(), QString::fromLatin1(c.second)) << c.first;
        EXPECT_EQ(r->roomMessageEditor(), nullptr);
        // Lets the closed editor be deleted before the next case replaces the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(RoomHealthTest, APressStateShowsItsIndicator)
{
    HealthRoom* r = make();
    RoomHealthTestAccess access(r);
    // The flag says that the state is safe, so it reads the other way round from the label: false
    // shows ON and true shows OFF.
    r->onPressState(7, false);
    EXPECT_EQ(access.pressLabel()->text(), QStringLiteral("Press: ON"));
    EXPECT_FALSE(access.pressLabel()->isHidden());
    r->onPressState(7, true);
    EXPECT_EQ(access.pressLabel()->text(), QStringLiteral("Press: OFF"));
}

// ---- Pictures ----

TEST_F(RoomHealthTest, TheHealthPopupAndTheStripWithTheCountdownLookRight)
{
    testsupport::runAtBothScales([this] {
        HealthRoom* r = make();
        RoomHealthTestAccess access(r);
        r->resize(1100, 700);
        r->applyThemeStyle();
        r->networkHealth().button()->show();
        r->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(r));
        r->onSetRoomStatusMsg(QStringLiteral("Welcome to the weekly review"));
        // 125 seconds until the start, which the tick below writes as 2:05.
        r->startEventCountdown(5, QStringLiteral("Weekly review"), QStringLiteral("all teams"), 125);
        grantOwn(r, { RoomPermission::ModifyContent });
        r->networkHealth().metricTick();
        RoomNetworkHealth& health = r->networkHealth();
        // Both figures are in bytes: 36 and 100 times 1,048,576.
        health.updateStorageIndicator(36 * 1048576, 100 * 1048576);
        r->onRoomServerPing(150);
        r->relayout();
        QCoreApplication::processEvents();
        // Emitting the button's signal opens the popup without moving a real pointer. The events
        // handled after it let the popup settle before its geometry is compared.
        emit health.button()->entered();
        ASSERT_NE(health.popup(), nullptr);
        QCoreApplication::processEvents();
        auto* popup = qobject_cast<NetworkHealthCustomPopup*>(health.popup());
        ASSERT_NE(popup, nullptr);
        // Without a link the window shows the room's transport without UDP.
        EXPECT_EQ(popup->m_healthLine2->text(), QStringLiteral("Room TCP\t"));
        // The popup has to line up with the right edge of the toolbar row.
        EXPECT_EQ(popup->geometry().right(), access.toolbarRow()->geometry().right());
        // Figures as a running link gives them, for the picture.
        popup->m_healthLine1->setText(healthRatesText(123456, 250000));
        // The new text differs in width from the one the popup was sized for, so it is fitted
        // again before the picture is taken.
        popup->adjustSize();
        ASSERT_FALSE(testsupport::saveGrab(popup, QStringLiteral("RoomHealth.popup")).isEmpty());
        ASSERT_FALSE(testsupport::saveGrab(r, QStringLiteral("RoomHealth.window")).isEmpty());
        ASSERT_FALSE(testsupport::saveGrab(r->statusStrip(), QStringLiteral("RoomHealth.strip")).isEmpty());
        emit health.button()->leave();
        // Called directly, so that the popup is known to be gone before the run ends.
        health.onPopupDone();
        EXPECT_EQ(health.popup(), nullptr);
    });
}

} // namespace
