// The own status: what each status entry shows, sends and tells the tray, the check marks, the shared
// "&Log out", the rebuilt menus and the away timer with a driven idle time.
#include "presenceFixture.h"
#include "support/logCapture.h"
#include "ui/models/modelTestSupport.h"

#include <QAction>
#include <QTranslator>

namespace {

using OwnStatusTest = PresenceTest;
using modeltest::presenceWire;
using modeltest::WireStatusMessage;

QAction* actionByText(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

QStringList menuTexts(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

QStringList checkedTexts(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        if (a->isChecked())
            out << a->text();
    return out;
}

// A German interface for the few texts the status entries compare.
class GermanTexts : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override
    {
        const QString s = QString::fromUtf8(source);
        if (s == QLatin1String("Unavailable"))
            return QStringLiteral("Nicht erreichbar");
        if (s == QLatin1String("Do not disturb"))
            return QStringLiteral("Bitte nicht stören");
        return QString();
    }
};

void deliverMessages(PaneModel& model, const QList<WireStatusMessage>& messages)
{
    model.deliver(OP_GET_PRESENCE_INFO_RESP, presenceWire({}, {}, messages));
}

struct EntryCase {
    const char* entry;
    int mode;
    const char* sent;
    const char* shown;
    const char* tray;
};

TEST_F(OwnStatusTest, BuiltInEntriesShowSendAndTellTheTray)
{
    const EntryCase cases[] = {
        { "&Available", 0, "", "Available", ":sharedWidgets/online.png|Available|0" },
        { "Awa&y", 1, "", "Away", ":sharedWidgets/afk.png|Away|1" },
        { "&Do not disturb", 2, "", "Do not disturb", ":sharedWidgets/doNotDisturb.png|Do not Disturb|2" },
        { "&Unavailable", 2, "Unavailable", "Unavailable", ":sharedWidgets/doNotDisturb.png|Unavailable|2" },
    };
    makeOfflinePane();
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.entry);
        model->statuses.clear();
        host->trayCalls.clear();
        QAction* action = actionByText(pane->statusMenu(), QString::fromUtf8(c.entry));
        ASSERT_TRUE(action);
        action->trigger();
        ASSERT_EQ(model->statuses.size(), 1);
        EXPECT_EQ(model->statuses[0].userId, 2002u);
        EXPECT_EQ(model->statuses[0].online, 0);
        EXPECT_EQ(model->statuses[0].mode, c.mode);
        EXPECT_EQ(model->statuses[0].text, QString::fromUtf8(c.sent));
        EXPECT_EQ(pane->header()->mode(), c.mode);
        EXPECT_EQ(pane->header()->statusText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(host->trayCalls, QStringList({ QString::fromUtf8(c.tray) }));
        EXPECT_EQ(pane->autoAwayArmed(), c.mode == 0);
    }
}

TEST_F(OwnStatusTest, UnavailableIsSentUntranslatedAndTheStandardCustomTextEmpty)
{
    GermanTexts german;
    QCoreApplication::installTranslator(&german);
    makeOfflinePane();
    deliverMessages(*model, { { 5, 2, QStringLiteral("Bitte nicht stören") }, { 6, 2, QStringLiteral("Im Termin") } });
    ASSERT_EQ(pane->statusMessageCount(), 2);
    // The contact list re-applied the own status; only the choice below counts.
    model->statuses.clear();

    actionByText(pane->statusMenu(), QStringLiteral("&Unavailable"))->trigger();
    ASSERT_EQ(model->statuses.size(), 1);
    EXPECT_EQ(model->statuses.last().mode, 2);
    EXPECT_EQ(model->statuses.last().text, QStringLiteral("Unavailable"));
    EXPECT_EQ(pane->header()->statusText(), QStringLiteral("Nicht erreichbar"));

    actionByText(pane->statusMenu(), QStringLiteral("Bitte nicht stören"))->trigger();
    EXPECT_EQ(model->statuses.last().mode, 2);
    EXPECT_EQ(model->statuses.last().text, QString());
    actionByText(pane->statusMenu(), QStringLiteral("Im Termin"))->trigger();
    EXPECT_EQ(model->statuses.last().text, QStringLiteral("Im Termin"));
    EXPECT_EQ(host->trayCalls.last(), QStringLiteral(":sharedWidgets/doNotDisturb.png|Im Termin|2"));
    EXPECT_FALSE(pane->autoAwayArmed());
    QCoreApplication::removeTranslator(&german);
}

TEST_F(OwnStatusTest, MenusFollowTheModelsMessagesInTheirSections)
{
    makeOfflinePane();
    QMenu tray;
    QMenu* trayStatus = tray.addMenu(QStringLiteral("Change Status"));
    pane->setTrayMenu(&tray);
    deliverMessages(*model,
        { { 1, 1, QStringLiteral("Back soon") }, { 2, 0, QStringLiteral("Coding") },
            { 3, 2, QStringLiteral("Presenting") }, { 4, 0, QStringLiteral("Reading") } });
    const QStringList entries = { "&Available", "Coding", "Reading", "-", "Awa&y", "Back soon", "-", "&Do not disturb",
        "&Unavailable", "Presenting", "-", "Create custo&m...", "-", "&Log out", "E&xit" };
    EXPECT_EQ(menuTexts(trayStatus), entries);
    EXPECT_EQ(
        menuTexts(pane->statusMenu()), QStringList({ "&Change profile picture", "&View my profile", "-" }) + entries);
    EXPECT_EQ(pane->nextStatusMessage(0, 2), 3);
    EXPECT_EQ(pane->nextStatusMessage(2, 3), -1);
    EXPECT_EQ(pane->statusMessageText(9), QString());
    EXPECT_EQ(pane->statusMessageId(2), 3u);

    // A change rebuilds both, in the new order.
    deliverMessages(*model, { { 7, 1, QStringLiteral("Lunch") } });
    EXPECT_EQ(actionByText(trayStatus, QStringLiteral("Coding")), nullptr);
    EXPECT_EQ(menuTexts(trayStatus).mid(0, 5), QStringList({ "&Available", "-", "Awa&y", "Lunch", "-" }));
    EXPECT_EQ(menuTexts(pane->statusMenu()).mid(3, 5), QStringList({ "&Available", "-", "Awa&y", "Lunch", "-" }));

    // The tray's entries act like the pane's.
    model->statuses.clear();
    actionByText(trayStatus, QStringLiteral("Lunch"))->trigger();
    ASSERT_TRUE(model->statuses.isEmpty()) << "the tray menu is connected by the main window, not the pane";
    pane->handleStatusAction(actionByText(trayStatus, QStringLiteral("Lunch")));
    ASSERT_EQ(model->statuses.size(), 1);
    EXPECT_EQ(model->statuses[0].mode, 1);
    EXPECT_EQ(model->statuses[0].text, QStringLiteral("Lunch"));
}

TEST_F(OwnStatusTest, CheckMarksFollowTheAmpersandRuleAndTheSection)
{
    makeOfflinePane();
    deliverMessages(*model, { { 1, 1, QStringLiteral("Same") }, { 2, 2, QStringLiteral("Same") } });
    QMenu* menu = pane->statusMenu();

    // Built-in entries are spelled with their ampersand: the shown "Away" checks nothing.
    actionByText(menu, QStringLiteral("Awa&y"))->trigger();
    pane->updateStatusMenu();
    EXPECT_TRUE(checkedTexts(menu).isEmpty());
    pane->header()->setStatus(1, QStringLiteral("Awa&y"));
    pane->updateStatusMenu();
    EXPECT_EQ(checkedTexts(menu), QStringList({ "Awa&y" }));
    EXPECT_EQ(menu->activeAction()->text(), QStringLiteral("Awa&y"));

    // Custom entries: text and section; the same text under Do not disturb is the one checked for mode 2.
    pane->header()->setStatus(2, QStringLiteral("Same"));
    pane->updateStatusMenu();
    const QList<QAction*> actions = menu->actions();
    int checkedIndex = -1;
    for (int i = 0; i < actions.size(); ++i)
        if (actions[i]->isChecked())
            checkedIndex = i;
    ASSERT_GE(checkedIndex, 0);
    EXPECT_EQ(actions[checkedIndex]->data().toInt(), 1) << "the entry of mode 2, index 1";
}

TEST_F(OwnStatusTest, OpeningTheTrayMenuHidesLogOutEverywhereUntilTheOwnMenuOpens)
{
    makeOfflinePane();
    QMenu tray;
    QMenu* trayStatus = tray.addMenu(QStringLiteral("Change Status"));
    pane->setTrayMenu(&tray);
    pane->buildStatusMenu(trayStatus);

    pane->checkCurrentStatusAction(trayStatus, true);
    for (QMenu* menu : { trayStatus, pane->statusMenu(), pane->contactsOptionsMenu(), pane->roomsOptionsMenu() }) {
        QAction* logOut = actionByText(menu, QStringLiteral("&Log out"));
        ASSERT_TRUE(logOut);
        EXPECT_FALSE(logOut->isVisible());
    }
    emit pane->statusMenu()->aboutToShow();
    EXPECT_TRUE(pane->logOutAction()->isVisible());

    // Log out and Exit reach the main window and change no status.
    pane->logOutAction()->trigger();
    actionByText(pane->statusMenu(), QStringLiteral("E&xit"))->trigger();
    EXPECT_EQ(host->calls, QStringList({ "traySignOut", "trayExit" }));
    EXPECT_TRUE(model->statuses.isEmpty());
    EXPECT_EQ(pane->header()->statusText(), QStringLiteral("Available"));
}

TEST_F(OwnStatusTest, IdleTimeSwitchesToAwayAndBack)
{
    makeOfflinePane();
    unsigned long idle = 0;
    pane->setIdleSource([&idle] { return idle; });

    idle = 300000; // exactly the default 5 minutes: not yet idle
    pane->onAfkTimer();
    EXPECT_TRUE(model->statuses.isEmpty());
    EXPECT_EQ(pane->header()->mode(), 0);

    idle = 300001;
    pane->onAfkTimer();
    ASSERT_EQ(model->statuses.size(), 1);
    EXPECT_EQ(model->statuses[0].mode, 1);
    EXPECT_EQ(model->statuses[0].text, QStringLiteral(" "));
    EXPECT_EQ(pane->header()->statusText(), QStringLiteral("Away"));
    EXPECT_EQ(host->trayCalls.last(), QStringLiteral(":sharedWidgets/afk.png|Away|1"));
    pane->onAfkTimer();
    EXPECT_EQ(model->statuses.size(), 1) << "already away";

    idle = 10;
    pane->onAfkTimer();
    ASSERT_EQ(model->statuses.size(), 2);
    EXPECT_EQ(model->statuses[1].mode, 0);
    EXPECT_EQ(model->statuses[1].text, QStringLiteral(" "));
    EXPECT_EQ(pane->header()->statusText(), QStringLiteral("Available"));
    EXPECT_TRUE(pane->autoAwayArmed());
}

TEST_F(OwnStatusTest, ReturningFromAwayRestoresACustomAvailableText)
{
    makeOfflinePane();
    deliverMessages(*model, { { 1, 0, QStringLiteral("Coding") } });
    actionByText(pane->statusMenu(), QStringLiteral("Coding"))->trigger();
    EXPECT_EQ(model->statuses.last().text, QStringLiteral("Coding"));
    unsigned long idle = 400000;
    pane->setIdleSource([&idle] { return idle; });
    pane->onAfkTimer();
    EXPECT_EQ(pane->header()->mode(), 1);
    idle = 0;
    pane->onAfkTimer();
    EXPECT_EQ(model->statuses.last().mode, 0);
    EXPECT_EQ(model->statuses.last().text, QStringLiteral("Coding"));
    EXPECT_EQ(pane->header()->statusText(), QStringLiteral("Coding"));
    EXPECT_EQ(host->trayCalls.last(), QStringLiteral(":sharedWidgets/online.png|Coding|0"));
}

TEST_F(OwnStatusTest, AHandChosenDoNotDisturbIgnoresIdlenessAndNobodyIsIdleBeforeSignOn)
{
    makeOfflinePane();
    unsigned long idle = 10000000;
    pane->setIdleSource([&idle] { return idle; });
    actionByText(pane->statusMenu(), QStringLiteral("&Do not disturb"))->trigger();
    model->statuses.clear();
    pane->onAfkTimer();
    idle = 0;
    pane->onAfkTimer();
    EXPECT_TRUE(model->statuses.isEmpty());
    EXPECT_EQ(pane->header()->mode(), 2);

    actionByText(pane->statusMenu(), QStringLiteral("&Available"))->trigger();
    model->statuses.clear();
    model->ownAccountItem()->setUserId(0);
    idle = 10000000;
    pane->onAfkTimer();
    EXPECT_TRUE(model->statuses.isEmpty());
}

TEST(IdleTimeTest, WithoutADisplayTheIdleTimeIsZero)
{
    const QByteArray saved = qgetenv("DISPLAY");
    testsupport::LogCapture log;
    ::testing::internal::CaptureStdout();
    qputenv("DISPLAY", ":987");
    EXPECT_EQ(userIdleMilliseconds(), 0ul);
    qunsetenv("DISPLAY");
    EXPECT_EQ(userIdleMilliseconds(), 0ul);
    // The reason goes to the log, once however often the away timer asks.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_LE(log.count(QStringLiteral("Failed to retreive display")), 1);
    if (saved.isEmpty())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", saved);
}

} // namespace
