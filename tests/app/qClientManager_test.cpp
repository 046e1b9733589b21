// The main window's base: the bridge that carries engine threads' messages to the GUI thread, the dialogs
// that exist once, the interface language, the help and portal links and the stored update notices.
#include "clientManagerFixture.h"

#include "base/serverTexts.h"
#include "base/vthread.h"
#include "base/vthreadMsg.h"
#include "engine/mgrThread.h"
#include "engine/qMsgEvent.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/opcodes.h"
#include "support/countedMsg.h"
#include "support/testReceiver.h"
#include "ui/foundation/upgradeDialogs.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

using namespace clientmanagertest;

namespace {

using Bridge = ClientManagerLoopback;

TEST_F(Bridge, TheSessionsOwnThreadsReachItThroughTheWindow)
{
    // The link thread's "connected" and the handshake answer travel as QMsgEvents.
    connectWindow();
    EXPECT_TRUE(window->isConnectedToMgr());
}

TEST_F(Bridge, ATargetedMessageIsHandledByItsReceiverOnTheGuiThreadAndDeletedOnce)
{
    auto* receiver = new TestReceiver;
    const uint64_t guiThreadId = currentVThreadId();
    // Messages keep a pointer to this counter, so it must outlive them. It is atomic because they
    // are made and handled on different threads.
    std::atomic<int> deaths { 0 };
    std::thread poster([&] { window->postMsg(new CountedMsg(kFirstTestCode + 1, receiver, &deaths)); });
    // After join() the post is complete, yet no event loop has run on this thread. A count of zero
    // therefore shows that postMsg() only queues the message and does not call the receiver
    // itself.
    poster.join();
    EXPECT_EQ(receiver->messageCount(), 0u); // never in the posting thread
    ASSERT_TRUE(runUntil([&] { return receiver->messageCount() == 1; }));
    const ReceivedMsg got = receiver->messages()[0];
    EXPECT_EQ(got.code, kFirstTestCode + 1);
    EXPECT_EQ(got.threadId, guiThreadId);
    EXPECT_TRUE(window->codes.isEmpty()); // not the session's
    EXPECT_EQ(deaths.load(), 1);
    receiver->release();
}

TEST_F(Bridge, MessagesOfOneThreadArriveInPostingOrder)
{
    std::atomic<int> deaths { 0 };
    std::thread poster([&] {
        // With a null receiver the window itself takes the message and notes its code. Message i
        // carries kFirstTestCode + i, so its place in codes shows when it arrived.
        for (int i = 0; i < 50; ++i)
            window->postMsg(new CountedMsg(kFirstTestCode + i, nullptr, &deaths));
    });
    poster.join();
    ASSERT_TRUE(runUntil([&] { return window->codes.size() == 50; }));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(window->codes[i], kFirstTestCode + i);
    EXPECT_TRUE(window->onGuiThread);
    EXPECT_EQ(deaths.load(), 50);
}

TEST_F(Bridge, AnEventOfAnotherTypeDoesNothing)
{
    QEvent other(QEvent::Type(QEvent::User + 7));
    QCoreApplication::sendEvent(window.get(), &other);
    // An event of the bridge's type without a message is ignored as well.
    QMsgEvent empty(nullptr);
    QCoreApplication::sendEvent(window.get(), &empty);
    // Anything the two events might have queued is delivered here, so the check cannot pass merely
    // because a message is still waiting.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->codes.isEmpty());
}

TEST_F(Bridge, DestroyingTheWindowWithEventsQueuedFreesMessagesAndPayloads)
{
    std::atomic<int> deaths { 0 };
    window->postMsg(new CountedMsg(kFirstTestCode, nullptr, &deaths));
    // A received manager message: its ObjMsg is the payload (the leak checker sees it if it is lost).
    VThreadMsg* received = window->newMsg(kMgrMsgReceived);
    received->setObject(new ObjMsg(OP_RESPONSE));
    window->postMsg(received);
    // No event loop runs between the posts and this reset, so both events are still queued when
    // the window dies. Qt drops the pending events of a destroyed object, and deleting an event
    // has to free the message it carries.
    window.reset();
    EXPECT_EQ(deaths.load(), 1);
}

using Dialogs = ClientManagerLoopback;

TEST_F(Dialogs, ASecondErrorReplacesTheTextAndAfterClosingANewDialogOpens)
{
    window->showRequestFailed(7, QStringLiteral("First failure"), QString());
    // A QPointer turns null when its dialog is deleted. A raw pointer would not do, since a later
    // dialog may be allocated at the same address and the comparison further down would then fail
    // by chance.
    QPointer<VDialog> first = window->requestFailedDialog();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parentWidget(), window.get());
    EXPECT_EQ(window->requestFailedCode(), 7);
    window->showRequestFailed(9, QStringLiteral("Second failure"), QString());
    EXPECT_EQ(window->requestFailedDialog(), first.data());
    EXPECT_EQ(first->messageLabel()->text(), QStringLiteral("Second failure"));
    // The second call changes the text but not the code: after 7 and then 9 the dialog reads
    // "Second failure" while the stored code is still 7. Closing the dialog is what resets it to
    // 0.
    EXPECT_EQ(window->requestFailedCode(), 7);

    QTest::mouseClick(first->okButton(), Qt::LeftButton);
    // No events are processed between the click and these checks, so closing has to clear the
    // dialog and the code at once, even if the deletion itself were to come later.
    EXPECT_EQ(window->requestFailedDialog(), nullptr);
    EXPECT_EQ(window->requestFailedCode(), 0);
    window->showRequestFailed(3, QStringLiteral("Third failure"), QString());
    ASSERT_TRUE(window->requestFailedDialog());
    EXPECT_NE(window->requestFailedDialog(), first.data());
    EXPECT_EQ(window->requestFailedDialog()->messageLabel()->text(), QStringLiteral("Third failure"));

    // The enter-room error follows the same rule; Escape closes it like its title-bar button.
    window->showEnterRoomError(QStringLiteral("Room full"), QString());
    QPointer<VDialog> roomError = window->enterRoomErrorDialog();
    ASSERT_TRUE(roomError);
    window->showEnterRoomError(QStringLiteral("Room closed"), QString());
    EXPECT_EQ(window->enterRoomErrorDialog(), roomError.data());
    EXPECT_EQ(roomError->messageLabel()->text(), QStringLiteral("Room closed"));
    QTest::keyClick(roomError, Qt::Key_Escape);
    EXPECT_EQ(window->enterRoomErrorDialog(), nullptr);
}

TEST_F(Dialogs, InAKeyLogOnTheDialogsHaveNoParent)
{
    window->m_keyLogon = true;
    window->showRequestFailed(1, QStringLiteral("Failure"), QString());
    window->showEnterRoomError(QStringLiteral("Room error"), QString());
    ASSERT_TRUE(window->requestFailedDialog());
    ASSERT_TRUE(window->enterRoomErrorDialog());
    EXPECT_EQ(window->requestFailedDialog()->parentWidget(), nullptr);
    EXPECT_EQ(window->enterRoomErrorDialog()->parentWidget(), nullptr);
    delete window->requestFailedDialog();
    delete window->enterRoomErrorDialog();
}

TEST_F(Dialogs, CancellingTheLogInClearsBothMarksAndDropsTheLink)
{
    connectWindow();
    window->m_logonPending = true;
    window->m_loggedOn = true;
    LogCapture log;
    window->onCancelLogIn();
    EXPECT_FALSE(window->m_logonPending);
    EXPECT_FALSE(window->m_loggedOn);
    // The marks must be cleared when the call returns, but the link may go down only after events
    // have run, hence the wait.
    EXPECT_TRUE(runUntil([&] { return !window->isConnectedToMgr(); }));
    EXPECT_EQ(log.count(QStringLiteral("QClientManager::onCancelLogIn")), 1);
}

// ---- Language ----

class Language : public ClientManagerLoopback {
protected:
    void TearDown() override
    {
        // A translator is installed in the application, not in the window, so a language left
        // behind would reach tests that run later. It is reset first, while the window is still
        // there to do it.
        window->changeLanguage(QStringLiteral("en"));
        ClientManagerLoopback::TearDown();
    }
};

TEST_F(Language, ChineseCodesMapToTheirFilesAndFailuresLogTheCodeAsGiven)
{
    // No row repeats the code before it, which matters because changeLanguage() does nothing for
    // the current code and the expected line would be missing.
    const struct {
        const char* code;
        const char* file;
    } cases[] = { { "zh-TW", "palvek_zh_zho.qm" }, { "zh-CN", "palvek_zh.qm" }, { "zh-tw", "palvek_zh_zho.qm" },
        { "de", "palvek_de.qm" } };
    for (const auto& c : cases) {
        LogCapture log;
        window->changeLanguage(QString::fromLatin1(c.code));
        EXPECT_EQ(log.count(QStringLiteral("setting QT lang to ") + QString::fromLatin1(c.code)), 1) << c.code;
        EXPECT_EQ(window->currentLanguageCode(), QString::fromLatin1(c.code));
    }

    // An empty folder makes both loads fail. The loop ended on "de", so neither call is skipped as
    // the current language.
    QTemporaryDir empty;
    window->translations = empty.path() + QStringLiteral("/");
    LogCapture log;
    window->changeLanguage(QStringLiteral("zh-TW"));
    window->changeLanguage(QStringLiteral("zh-CN"));
    // The logged name is built from the code as given, palvek_zh-TW, and not from the mapped name
    // palvek_zh_zho.
    EXPECT_EQ(log.count(QStringLiteral("ERROR - language file not found: ") + window->translations
                  + QStringLiteral("palvek_zh-TW")),
        1)
        << log.lines().join(QLatin1Char(10)).toStdString();
    EXPECT_EQ(log.count(QStringLiteral("palvek_zh-CN")), 1);
}

TEST_F(Language, TheMappedFileIsTheOneLoaded)
{
    // Only the Traditional Chinese file is there: zh-TW finds it, zh-CN does not.
    QTemporaryDir dir;
    window->translations = dir.path() + QStringLiteral("/");
    // The German file can serve under the Traditional Chinese name because only the choice of file
    // is tested, not its texts.
    ASSERT_TRUE(QFile::copy(QStringLiteral(PALVEK_BINARY_DIR "/share/ostrelpalvek/Resources/palvek_de.qm"),
        dir.filePath(QStringLiteral("palvek_zh_zho.qm"))));
    LogCapture log;
    window->changeLanguage(QStringLiteral("zh-TW"));
    EXPECT_EQ(log.count(QStringLiteral("setting QT lang to zh-TW")), 1);
    window->changeLanguage(QStringLiteral("zh-CN"));
    EXPECT_EQ(log.count(QStringLiteral("ERROR - language file not found: ")), 1);
}

TEST_F(Language, EnglishRemovesTheTranslatorAndAWidgetBuiltAfterwardsIsTranslated)
{
    window->changeLanguage(QStringLiteral("de"));
    {
        VUpgradeAvailableDialog dialog(nullptr, 1, QStringLiteral("12.14.0.0100"), QString(), 0, false);
        EXPECT_EQ(dialog.updateButton()->text(), QStringLiteral("Aktualisieren"));
    }
    LogCapture log;
    window->changeLanguage(QStringLiteral("en"));
    EXPECT_EQ(log.count(QStringLiteral("using qt english:True")), 1);
    VUpgradeAvailableDialog dialog(nullptr, 1, QStringLiteral("12.14.0.0100"), QString(), 0, false);
    EXPECT_EQ(dialog.updateButton()->text(), QStringLiteral("Update"));
}

TEST_F(Language, TheCurrentCodeDoesNothingAndAnEmptyCodeMeansEnglish)
{
    window->changeLanguage(QStringLiteral("fr"));
    {
        // This capture starts after the first change to "fr", so a count of zero shows that the
        // repeated call returns before setLang is entered.
        LogCapture log;
        window->changeLanguage(QStringLiteral("fr"));
        EXPECT_EQ(log.count(QStringLiteral("entering QClientManager::setLang")), 0);
    }
    LogCapture log;
    window->changeLanguage(QString());
    EXPECT_EQ(window->uiLanguage(), QStringLiteral("en"));
    EXPECT_EQ(window->language(), QStringLiteral("en"));
    EXPECT_EQ(log.count(QStringLiteral("using qt english:True")), 1);
}

TEST_F(Language, ThaiKeepsTheDefaultFontAndEveryOtherCodeAsksForVerdana)
{
    const QString defaultFamily = window->font().family();
    window->changeLanguage(QStringLiteral("th"));
    EXPECT_EQ(window->font().family(), defaultFamily);
    // Qt sets this attribute when a widget is given a font of its own, so false shows that no font
    // was set, not just that an equal one was.
    EXPECT_FALSE(window->testAttribute(Qt::WA_SetFont));
    window->changeLanguage(QStringLiteral("de"));
    // font() returns the family that was asked for, not the one matched on the machine, so this
    // holds even where Verdana is not installed.
    EXPECT_EQ(window->font().family(), QStringLiteral("Verdana"));
    EXPECT_TRUE(window->testAttribute(Qt::WA_SetFont));
}

// ---- Links ----

using Links = ClientManagerLoopback;

TEST_F(Links, EachHelpSlotOpensItsKey)
{
    // The base address and the links made from it are global. Both are put back at the end, and
    // initDefaultClientUrls() has to follow each change of the base for clientUrl() to use it.
    const QString savedBase = gBaseUrl;
    gBaseUrl = QStringLiteral("https://portal.palvek.test/");
    initDefaultClientUrls(int(MgrApi::kDefaultClientType));
    LinkRecorder links;
    // The window is not signed on here, so onPalvekPortal() opens the fixed "Portal" link at once;
    // the next test covers the signed-on case, where the server supplies the address.
    const struct {
        void (QClientManager::*slot)();
        const char* key;
    } cases[] = { { &QClientManager::onDocumentation, "Help" }, { &QClientManager::onTraining, "Training" },
        { &QClientManager::onEmailSupport, "EmailSupport" }, { &QClientManager::onEula, "Eula" },
        { &QClientManager::onPrivacy, "Privacy" }, { &QClientManager::onPalvekPortal, "Portal" } };
    for (const auto& c : cases) {
        links.opened.clear();
        (window.get()->*c.slot)();
        ASSERT_EQ(links.opened.size(), 1) << c.key;
        EXPECT_EQ(links.opened[0], QUrl(clientUrl(QString::fromLatin1(c.key)), QUrl::TolerantMode)) << c.key;
    }
    links.opened.clear();
    window->onShowWhatsNew();
    ASSERT_EQ(links.opened.size(), 1);
    EXPECT_EQ(links.opened[0], QUrl(clientUrlArg(QStringLiteral("WhatsNew"), QString::fromLatin1(kClientVersion))));
    // The check above gets its expected link from clientUrlArg(), so an argument lost in there
    // would go unnoticed. This one looks for the version itself.
    EXPECT_TRUE(links.opened[0].toString().contains(QLatin1String(kClientVersion)));
    gBaseUrl = savedBase;
    initDefaultClientUrls(int(MgrApi::kDefaultClientType));
}

TEST_F(Links, ThePortalAsksTheServerWhenSignedOnAndOpensItsAnswer)
{
    server->setHandler(OP_GET_URL_FOR_LONG_ITEM, [](ServerLink& link, ObjMsg&) {
        auto* answer = new ObjMsg(OP_URL_FOR_LONG_ITEM);
        answer->writeU64(0);
        answer->writeU16(0);
        answer->writeU16(3);
        answer->writeU64(0);
        answer->writeString(QStringLiteral("https://portal.palvek.test/account?t=1"));
        link.send(answer);
        return true;
    });
    signOn();
    LinkRecorder links;
    window->onPalvekPortal();
    EXPECT_TRUE(links.opened.isEmpty()); // the answer opens it, not the click
    ASSERT_TRUE(runUntil([&] { return !links.opened.isEmpty(); }));
    EXPECT_EQ(server->countReceived(OP_GET_URL_FOR_LONG_ITEM), 1);
    EXPECT_EQ(links.opened[0], QUrl(QStringLiteral("https://portal.palvek.test/account?t=1")));
}

TEST_F(Links, AMailAddressGoesToTheMailProgramAndOtherSchemesNowhere)
{
    LinkRecorder links;
    TestWindow::openHelpLink(QStringLiteral("mailto:support@palvek.test"));
    TestWindow::openHelpLink(QStringLiteral("file:///usr/bin/xterm"));
    ASSERT_EQ(links.opened.size(), 1);
    EXPECT_EQ(links.opened[0], QUrl(QStringLiteral("mailto:support@palvek.test")));
}

TEST_F(Links, AServerAddressThatIsNotAWebAddressIsNotOpened)
{
    LinkRecorder links;
    // The answers are handed to the slots directly, so no server takes part. The last two calls
    // differ in the address alone, so nothing else can explain why just one of them opens.
    window->onUrlForLongItem(0, 3, 0, QStringLiteral("file:///etc/passwd"));
    window->onUrlForGuid(0, 1, Guid(), QStringLiteral("file:///tmp/run.sh"));
    window->onUrlForGuid(0, 1, Guid(), QStringLiteral("https://portal.palvek.test/item"));
    ASSERT_EQ(links.opened.size(), 1);
    EXPECT_EQ(links.opened[0].scheme(), QStringLiteral("https"));
}

// ---- Update notices ----

class Notices : public ClientManagerLoopback {
protected:
    void SetUp() override
    {
        ClientManagerLoopback::SetUp();
        savedDataDir = gDataDirectory;
        gDataDirectory = data.path();
        window->m_userId = 2002;
    }
    void TearDown() override
    {
        // The temporary folder is deleted along with the fixture, so the global must not go on
        // pointing at it.
        gDataDirectory = savedDataDir;
        ClientManagerLoopback::TearDown();
    }
    int openUpgradeDialogs() const { return window->findChildren<VUpgradeAvailableDialog*>().size(); }

    QTemporaryDir data;
    QString savedDataDir;
};

TEST_F(Notices, NoticesRoundTripThroughTheUsersFolder)
{
    window->saveUpgradeNotice(
        41, QStringLiteral("12.14.0.0100"), QStringLiteral("Faster rooms"), 1700000000123ull, false);
    window->saveUpgradeNotice(42, QStringLiteral("12.15.0.0001"), QString(), 5, true);
    const QString file = data.path() + QStringLiteral("/Upg_2002/upg_41.ini");
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value(QStringLiteral("upgradeName")).toString(),
        QStringLiteral("12.14.0.0100"));
    // A file without the id key and a file of another kind are skipped.
    QSettings(data.path() + QStringLiteral("/Upg_2002/stray.ini"), QSettings::IniFormat)
        .setValue(QStringLiteral("upgradeName"), QStringLiteral("x"));
    // Its content looks like an id key, so this file has to be skipped for its name, not for a
    // missing id.
    QFile other(data.path() + QStringLiteral("/Upg_2002/notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("upgradeId=9\n");
    other.close();

    // saveUpgradeNotice() also adds to the list in memory. Log-on rebuilds that list from the
    // folder, so what is checked from here on has been through the files.
    window->onLogonSuccess();
    ASSERT_EQ(window->upgradeCount(), 2);
    const UpgradeNotice* first = window->upgradeAt(0);
    EXPECT_EQ(first->id, 41);
    EXPECT_EQ(first->first, QStringLiteral("12.14.0.0100"));
    EXPECT_EQ(first->second, QStringLiteral("Faster rooms"));
    EXPECT_EQ(first->version, 1700000000123ull);
    EXPECT_EQ(first->seen, 0);
    EXPECT_EQ(window->upgradeAt(1)->seen, 1);
    EXPECT_TRUE(window->hasNewUpgrade());
}

TEST_F(Notices, LogOnRebuildsTheListSoNoNoticeOfAPreviousUserRemains)
{
    window->saveUpgradeNotice(41, QStringLiteral("12.14.0.0100"), QString(), 1, false);
    ASSERT_EQ(window->upgradeCount(), 1);
    // User 3004 has no folder in this test, so the rebuilt list is empty instead of keeping notice
    // 41 of user 2002.
    window->m_userId = 3004;
    window->onLogonSuccess();
    EXPECT_EQ(window->upgradeCount(), 0);
    window->m_userId = 2002;
    window->onLogonSuccess();
    window->onLogonSuccess();
    EXPECT_EQ(window->upgradeCount(), 1);
}

TEST_F(Notices, TheSameIdAndTimestampMerge)
{
    window->saveUpgradeNotice(41, QStringLiteral("12.14.0.0100"), QString(), 7, false);
    window->saveUpgradeNotice(41, QStringLiteral("12.14.0.0100"), QString(), 7, true);
    ASSERT_EQ(window->upgradeCount(), 1);
    EXPECT_EQ(window->upgradeAt(0)->seen, 1);
    EXPECT_FALSE(window->hasNewUpgrade());
    // Another time stamp is another record (the file keeps the last).
    window->saveUpgradeNotice(41, QStringLiteral("12.14.0.0100"), QString(), 8, false);
    EXPECT_EQ(window->upgradeCount(), 2);
    // Memory holds two records, 41 at time 7 and 41 at time 8. Both were saved to upg_41.ini,
    // since the file name has just the id, so the reload finds the later one alone.
    window->onLogonSuccess();
    ASSERT_EQ(window->upgradeCount(), 1);
    EXPECT_EQ(window->upgradeAt(0)->version, 8u);
}

TEST_F(Notices, ASecondOfferOfAnOpenVersionOpensNothingAndAKeyLogOnShowsNone)
{
    window->onUpgradeAvailable(41, QStringLiteral("12.14.0.0100"), QStringLiteral("Faster"), 1700000000123ull);
    ASSERT_EQ(openUpgradeDialogs(), 1);
    EXPECT_EQ(window->findUpgradeAvailableDlg(QStringLiteral("12.14.0.0100")), 0);
    // Offers are matched by version, not by id: 43 differs from 41, but its version is already on
    // display.
    window->onUpgradeAvailable(43, QStringLiteral("12.14.0.0100"), QStringLiteral("Again"), 2);
    EXPECT_EQ(openUpgradeDialogs(), 1);
    window->onUpgradeAvailable(44, QStringLiteral("12.15.0.0001"), QString(), 3);
    EXPECT_EQ(openUpgradeDialogs(), 2);
    EXPECT_EQ(window->findUpgradeAvailableDlg(QStringLiteral("12.15.0.0001")), 1);

    // A dialog the user closed is forgotten: the same version may be offered again.
    auto* first = window->findChildren<VUpgradeAvailableDialog*>().first();
    // The version is copied before the dialog is deleted. The test does not rely on which of the
    // two dialogs findChildren() lists first.
    const QString closedVersion = first->version();
    delete first;
    EXPECT_EQ(window->findUpgradeAvailableDlg(closedVersion), -1);

    window->m_keyLogon = true;
    window->onUpgradeAvailable(45, QStringLiteral("12.16.0.0001"), QString(), 4);
    EXPECT_EQ(openUpgradeDialogs(), 1);
}

TEST(VersionComparison, FourPartVersionsCompareByNumber)
{
    const struct {
        // This is the lower bound and second is the version under test: 0749 against 0750 is true,
        // and the reverse is false when the build number counts.
        const char* first;
        const char* second;
        // When false, only the first three parts are compared, yet all four must be present:
        // "12.13.0" against "12.13.0.0750" is still false.
        bool withBuild;
        bool atLeast;
    } cases[] = {
        { "12.13.0.0749", "12.13.0.0750", true, true }, { "12.13.0.0749", "12.13.0.0750", false, true },
        { "12.13.0.0750", "12.13.0.0749", true, false },
        { "12.13.0.0750", "12.13.0.0749", false, true }, // the build number does not count
        { "12.13.0.0749", "12.12.9.9999", true, false }, { "12.13.0.0749", "12.12.9.9999", false, false },
        { "12.13.0.0749", "12.13.0.0749", true, true }, { "12.13.0", "12.13.0.0750", false, false },
        { "12.13.0.0749", "12.14", true, false }, { "9.13.0.0", "10.0.0.0", true, true }, // numbers, not texts
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            QClientManager::isVersionAtLeast(QString::fromLatin1(c.first), QString::fromLatin1(c.second), c.withBuild),
            c.atLeast)
            << c.first << " " << c.second << " " << c.withBuild;

    // The arguments run the other way round here: the version comes first, the lower bound second.
    // The build number counts, so 0749 misses a bound of 0750, and a three-part version is refused
    // even against itself.
    EXPECT_TRUE(QClientManager::isInVersionRange(QStringLiteral("12.13.0.0749"), QStringLiteral("12.13.0.0749")));
    EXPECT_TRUE(QClientManager::isInVersionRange(QStringLiteral("12.13.0.0750"), QStringLiteral("12.13.0.0749")));
    EXPECT_FALSE(QClientManager::isInVersionRange(QStringLiteral("12.13.0.0749"), QStringLiteral("12.13.0.0750")));
    EXPECT_FALSE(QClientManager::isInVersionRange(QStringLiteral("12.13.0"), QStringLiteral("12.13.0")));
}

} // namespace

namespace {

// Run by the install-layout check (tests/app/installLayout.cmake) after it installed into a prefix.
TEST(InstalledLayout, DISABLED_SetLangFindsItsTranslationThere)
{
    // The DISABLED_ prefix keeps GoogleTest from running this in a normal run; the caller must ask
    // for disabled tests and set this variable.
    const QString prefix = qEnvironmentVariable("PALVEK_INSTALL_PREFIX");
    ASSERT_FALSE(prefix.isEmpty());
    class InstalledWindow : public QClientManager {
    public:
        explicit InstalledWindow(const QString& bin)
            : QClientManager(qApp, QStringLiteral("127.0.0.1"), QString::fromLatin1(kClientVersion), -1)
            , m_bin(bin)
        {
        }
        // The folder is worked out from the bin path handed to the window, not from where the test
        // program lies, so the installed files are the ones tried.
        QString translationsDirectory() const override { return translationsDirectoryFor(m_bin); }

    private:
        QString m_bin;
    } window(prefix + QStringLiteral("/bin"));
    LogCapture log;
    window.changeLanguage(QStringLiteral("zh-TW"));
    EXPECT_EQ(log.count(QStringLiteral("setting QT lang to zh-TW")), 1);
    window.changeLanguage(QStringLiteral("de"));
    VUpgradeAvailableDialog dialog(nullptr, 1, QStringLiteral("12.14.0.0100"), QString(), 0, false);
    EXPECT_EQ(dialog.updateButton()->text(), QStringLiteral("Aktualisieren"));
    window.changeLanguage(QStringLiteral("en"));
}

} // namespace
