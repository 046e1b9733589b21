// The pane's looks: light, dark and rooms-only themes, the header's edition images and its clicks, the
// sizes at scale 1.5, and grabs of the signed-on, connecting and status-menu views at both scales.
#include "presenceFixture.h"
#include "support/logCapture.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/foundation/applauseMeter.h"
#include "ui/foundation/baseDialog.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/windowStyles.h"
#include "ui/models/modelTestSupport.h"
#include "ui/presence/settingsHelpDialog.h"
#include "ui/rooms/roomTreeWidget.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>

namespace {

using LookTest = PresenceTest;
using modeltest::presenceWire;
using modeltest::roomListWire;
using modeltest::WireContact;
using modeltest::WireRoom;

// The pane signed on with two contacts, three rooms and two custom messages.
void fillSignedOn(PaneModel& model, PresenceWidget& pane)
{
    WireContact cara { 2001, 11, 0, QStringLiteral("Cara"), QStringLiteral("T"), QStringLiteral("Cara T") };
    WireContact bob { 3004, 11, 0, QStringLiteral("Bob"), QStringLiteral("B"), QStringLiteral("Bob B") };
    model.deliver(OP_GET_PRESENCE_INFO_RESP,
        presenceWire({ { 11, QStringLiteral("Work") } }, { cara, bob },
            { { 1, 1, QStringLiteral("Back soon") }, { 2, 2, QStringLiteral("Presenting") } }));
    pane.onLogonOK();
    model.deliver(OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE,
        roomListWire({ { 40, QStringLiteral("Projects") } },
            { WireRoom { 7001, QStringLiteral("Room 10") },
                WireRoom { 7003, QStringLiteral("Standup"), 0, 0, 0, QString(), true },
                WireRoom { 7006, QStringLiteral("Plan"), 40 } }));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<BaseDialog*>(w) && w->isVisible())
            w->close();
    pane.updateMyPresenceTab(QStringLiteral("Dev Test"));
}

TEST_F(LookTest, DarkThemeGivesWhiteLooksUnlessItAppliesToRoomsOnly)
{
    makeOfflinePane();
    LogCapture log;
    struct Case {
        bool dark;
        bool roomsOnly;
        bool expectDark;
        const char* line;
    };
    const Case cases[] = {
        { true, false, true, "g_applyThemeToRoomsOnly? False; g_themeIsDark? True; isThemeDark? True" },
        { true, true, false, "g_applyThemeToRoomsOnly? True; g_themeIsDark? True; isThemeDark? False" },
        { false, false, false, "g_applyThemeToRoomsOnly? False; g_themeIsDark? False; isThemeDark? False" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        g_themeIsDark = c.dark;
        g_applyThemeToRoomsOnly = c.roomsOnly;
        pane->updateTheme();
        EXPECT_TRUE(log.lines().join('\n').contains(QString::fromLatin1(c.line)));
        const QString label = c.expectDark ? QStringLiteral("QLabel {color:white; background-color:transparent;}")
                                           : QStringLiteral("QLabel {color:black; background-color:transparent;}");
        EXPECT_EQ(pane->header()->nameLabel()->styleSheet(), label);
        EXPECT_EQ(pane->header()->statusTextLabel()->styleSheet(), label);
        EXPECT_EQ(pane->roomsTab()->treeView()->styleSheet(), presenceTreeStyle());
        EXPECT_EQ(pane->contactsTabButton()->styleSheet(), c.expectDark ? g_tabSelectedDarkStyle : g_tabSelectedStyle);
        EXPECT_EQ(pane->roomsTabButton()->styleSheet(), c.expectDark ? g_tabUnselectedDarkStyle : g_tabUnselectedStyle);
    }
}

TEST_F(LookTest, EditionNamesPickTheLogoAndTheTrayImage)
{
    struct Case {
        const char* name;
        const char* logo;
        const char* tray;
    };
    const Case cases[] = {
        { "Ostrel Palvek", ":sharedWidgets/online.png", ":sharedWidgets/online.png" },
        { "Ostrel Palvek Alpha", ":/sharedWidgets/onlineAlpha.png", ":sharedWidgets/onlineAlpha.png" },
        { "Ostrel Palvek Beta", ":/sharedWidgets/onlineBeta.png", ":sharedWidgets/onlineBeta.png" },
        { "Ostrel Palvek Alpha Palvek Beta", ":/sharedWidgets/onlineBeta.png", ":sharedWidgets/onlineAlpha.png" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gFullProductName = QString::fromLatin1(c.name);
        EXPECT_EQ(MyPresenceTab::logoImagePath(), QString::fromLatin1(c.logo));
        pane.reset();
        makeOfflinePane();
        EXPECT_EQ(pane->header()->productNameLabel()->text(), gFullProductName);
        for (QAction* a : pane->statusMenu()->actions())
            if (a->text() == QLatin1String("&Available"))
                a->trigger();
        ASSERT_FALSE(host->trayCalls.isEmpty());
        EXPECT_EQ(host->trayCalls.last(), QString::fromLatin1(c.tray) + QStringLiteral("|Available|0"));
    }
}

TEST_F(LookTest, StatusTextAndArrowOpenTheSameMenuAndADoubleClickToggles)
{
    makeOfflinePane();
    pane->resize(400, 500);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    QTest::mouseClick(pane->header()->statusTextLabel(), Qt::LeftButton);
    EXPECT_TRUE(runUntil([&] { return pane->statusMenu()->isVisible(); }));
    pane->statusMenu()->hide();
    QTest::mouseClick(pane->header()->arrowButton(), Qt::LeftButton);
    EXPECT_TRUE(runUntil([&] { return pane->statusMenu()->isVisible(); }));
    pane->statusMenu()->hide();

    QTest::mouseDClick(pane->header()->titleRow(), Qt::LeftButton);
    EXPECT_EQ(host->calls, QStringList({ "toggleMaximized" }));
}

TEST_F(LookTest, TheSignedOnPaneConnectingScreenAndStatusMenuAtBothScales)
{
    testsupport::runAtBothScales([this] {
        for (const bool dark : { false, true }) {
            pane.reset();
            model.reset();
            makeOfflinePane();
            g_themeIsDark = dark;
            g_applyThemeToRoomsOnly = false;
            fillSignedOn(*model, *pane);
            pane->resize(uiScaled(400, pane->screen()), uiScaled(560, pane->screen()));
            pane->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
            pane->refreshUI();
            pane->updateTheme();
            const double s = uiScaleFactor(pane->screen());
            EXPECT_EQ(pane->scaleFactor(), s);
            if (s > 1.4) {
                EXPECT_EQ(pane->addContactButton()->size(), QSize(42, 42));
                EXPECT_EQ(pane->addContactButton()->iconSize(), QSize(36, 36));
                EXPECT_EQ(pane->header()->pictureLabel()->size(), QSize(75, 75));
                EXPECT_EQ(pane->header()->statusIconLabel()->size(), QSize(27, 27));
            } else {
                EXPECT_EQ(pane->addContactButton()->size(), QSize(28, 28));
                EXPECT_EQ(pane->header()->statusIconLabel()->size(), QSize(18, 18));
            }
            const QString look = dark ? QStringLiteral("Dark") : QStringLiteral("Light");
            pane->onContactsTab();
            QCoreApplication::processEvents();
            ASSERT_FALSE(testsupport::saveGrab(pane.get(), QStringLiteral("Presence.contacts") + look).isEmpty());
            pane->onRoomsTab();
            QCoreApplication::processEvents();
            ASSERT_FALSE(testsupport::saveGrab(pane.get(), QStringLiteral("Presence.rooms") + look).isEmpty());

            pane->statusMenu()->popup(pane->mapToGlobal(QPoint(20, 60)));
            ASSERT_TRUE(runUntil([&] { return pane->statusMenu()->isVisible(); }));
            pane->updateStatusMenu();
            ASSERT_FALSE(
                testsupport::saveGrab(pane->statusMenu(), QStringLiteral("Presence.statusMenu") + look).isEmpty());
            pane->statusMenu()->hide();

            pane->showOffline(true);
            for (int i = 0; i < 3; ++i)
                pane->onConnectTimer();
            QCoreApplication::processEvents();
            ASSERT_FALSE(testsupport::saveGrab(pane.get(), QStringLiteral("Presence.connecting") + look).isEmpty());
        }
    });
}

TEST(SettingsHelpLook, TheAudioHintWithItsPictureAtBothScales)
{
    testsupport::runAtBothScales([] {
        initFoundationResources();
        gFullProductName = QStringLiteral("Ostrel Palvek");
        QPointer<SettingsHelpDialog> hint = new SettingsHelpDialog(nullptr, gFullProductName);
        hint->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(hint));
        const QImage picture = testsupport::savedPicture(hint, QStringLiteral("SettingsHelpDialog"));
        testsupport::expectTextsShown(hint, picture);
        // The settings picture beside the hint is drawn: the gear stands out from the dialog.
        QLabel* gear = nullptr;
        for (QLabel* label : hint->findChildren<QLabel*>())
            if (!label->pixmap(Qt::ReturnByValue).isNull())
                gear = label;
        ASSERT_NE(gear, nullptr);
        const QRect area = testsupport::inWindow(gear, hint);
        EXPECT_TRUE(hint->rect().contains(area));
        EXPECT_GE(testsupport::pixelsStandingOut(picture, area, testsupport::commonest(picture, area), 1.5), 20);
        hint->okButton()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(hint.isNull());
    });
}

} // namespace
