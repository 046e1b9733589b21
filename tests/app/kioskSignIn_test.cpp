// A kiosk device's sign-in over loopback: the registration key, the administrator's registration, the
// terms of use and the stored device token.
#include "clientManagerFixture.h"

#include "base/storedCipher.h"
#include "base/userPrefs.h"
#include "protocol/opcodes.h"
#include "ui/signon/kioskDialogs.h"

#include <QLabel>
#include <QPushButton>
#include <memory>

using namespace clientmanagertest;

namespace {

constexpr const char* kKey = "RK-58213-QX";
constexpr const char* kToken = "device-token-7f3a";

// One completion message as the server received it. texts keeps the order of the message, with the
// device token at index 3. accept is 1 after agreeing and 0 after going back; -1 means that
// nothing was filled in.
struct CompletionSent {
    QStringList texts;
    int accept = -1;
};

// The server's handlers answer a key request, keep each completion message and record the device
// logon. The administrator's step is not automatic: a test calls registerDevice when it wants the
// registration to arrive.
class Kiosk : public ClientManagerLoopback {
protected:
    void SetUp() override
    {
        ClientManagerLoopback::SetUp();
        // Set before anything connects, because the welcome window is expected to exist once
        // connectWindow returns.
        window->kiosk = true;
        server->setHandler(OP_DEVICE_REGKEY_REQUEST, [this](ServerLink& link, ObjMsg&) {
            // Looked at when the request arrives and not when the handler is set, so a test can
            // still set refuseKey after SetUp.
            if (refuseKey) {
                // The refusal is a general response that names the refused request by its opcode.
                // The fields carry no labels, so the order and widths of these writes have to
                // match what the client reads.
                auto* msg = new ObjMsg(OP_RESPONSE);
                msg->writeU64(0);
                msg->writeU16(0);
                msg->writeU16(OP_DEVICE_REGKEY_REQUEST);
                msg->writeU16(53);
                msg->writeString(QString());
                msg->writeString(QString());
                link.send(msg);
                return true;
            }
            auto* msg = new ObjMsg(OP_DEVICE_REGKEY_CREATED);
            msg->writeGuid(Guid());
            msg->writeU16(0);
            msg->writeString(QString::fromLatin1(kKey));
            msg->writeU64(0);
            link.send(msg);
            // Kept so that registerDevice can later send on the same link unasked. It stays null
            // when the key was refused, and turns null again if the link is deleted.
            serverLink = &link;
            return true;
        });
        server->setHandler(OP_DEVICE_COMPLETE_REG, [this](ServerLink&, ObjMsg& msg) {
            Guid g;
            // The id and the tag are read only to step over them: each read moves on to the next
            // field, so leaving one out would shift all that follow.
            msg.readGuid(g);
            uint16_t tag = 0;
            msg.readU16(tag);
            CompletionSent sent;
            for (int i = 0; i < 4; ++i)
                sent.texts << readText(msg);
            uint8_t accept = 0;
            msg.readU8(accept);
            sent.accept = accept;
            completions.append(sent);
            return true;
        });
        // Records the fields in the order they arrive and sends no answer, so the logon stays
        // pending. A test that needs the state after it calls onLoggedOn itself.
        server->setHandler(OP_DEVICE_LOGON, [this](ServerLink&, ObjMsg& msg) {
            Guid g;
            msg.readGuid(g);
            uint16_t tag = 0;
            msg.readU16(tag);
            logonVersion = readText(msg);
            uint8_t clientType = 0;
            uint8_t os = 0;
            msg.readU8(clientType);
            msg.readU8(os);
            msg.readU8(logonDeviceKind);
            logonHost = readText(msg);
            logonToken = readText(msg);
            logonClientKind = readText(msg);
            return true;
        });
        PVQSettings settings;
        // Settings outlive a single test. A token stored by one test would make the next device
        // log on directly instead of asking for a key.
        settings.remove(QStringLiteral("Settings/deviceToken"));
    }

    // Needs a link that has already asked for a key, which startAndShowKey provides. It may be
    // called again on that link to send a second registration.
    void registerDevice(const QString& device, const QString& organisation)
    {
        ASSERT_TRUE(serverLink);
        auto* msg = new ObjMsg(OP_DEVICE_REGKEY_PENDING);
        msg->writeGuid(Guid());
        msg->writeString(device);
        msg->writeString(organisation);
        msg->writeString(QString::fromLatin1(kToken));
        serverLink->send(msg);
    }

    // Walks the welcome window from connecting through getting a key to showing it. The middle
    // state is checked without a wait, because a direct signal connection runs its slot inside the
    // emit. The last state needs the server's answer and is waited for.
    void startAndShowKey()
    {
        connectWindow();
        ASSERT_TRUE(window->welcome);
        EXPECT_EQ(window->welcome->state, QClientManager::kKioskConnecting);
        emit window->welcome->signIn();
        EXPECT_EQ(window->welcome->state, QClientManager::kKioskGettingKey);
        ASSERT_TRUE(runUntil([&] { return window->welcome->state == QClientManager::kKioskShowingKey; }));
    }

    // Returns the bytes as stored, still enciphered, or an empty array when there is no token.
    static QByteArray storedToken()
    {
        PVQSettings settings;
        return settings.value(QStringLiteral("Settings/deviceToken")).toByteArray();
    }

    bool refuseKey = false;
    QString logonVersion;
    uint8_t logonDeviceKind = 0;
    QString logonHost;
    QString logonToken;
    QString logonClientKind;
    QPointer<ServerLink> serverLink;
    QList<CompletionSent> completions;
};

TEST_F(Kiosk, WithoutATokenTheDeviceAsksForAKeyAndShowsItWithoutLoggingIt)
{
    LogCapture log;
    startAndShowKey();
    EXPECT_EQ(server->countReceived(OP_DEVICE_REGKEY_REQUEST), 1);
    EXPECT_EQ(window->welcome->text, QString::fromLatin1(kKey));
    // Shows that the event did reach the log, so finding no key in it on the next line is not
    // merely the result of an empty capture.
    EXPECT_EQ(log.count(QStringLiteral("on device reg key created:")), 1);
    EXPECT_EQ(log.count(QString::fromLatin1(kKey)), 0);
    // The welcome window is made once, however often the link is asked for.
    FakeKioskWelcome* first = window->welcome;
    window->connectToMgr();
    EXPECT_EQ(window->welcome.data(), first);
}

TEST_F(Kiosk, TheWelcomeWindowIsNeverMadeOutsideTheKioskEdition)
{
    // SetUp turned the kiosk edition on; it has to be off before the connection, which is when the
    // window would be made.
    window->kiosk = false;
    connectWindow();
    EXPECT_FALSE(window->welcome);
}

TEST_F(Kiosk, SigningInBeforeTheLinkIsUpOnlyConnects)
{
    LogCapture log;
    // Called directly and without connectWindow, so the connection awaited below can only come
    // from this call.
    window->onDeviceSignIn();
    EXPECT_EQ(log.count(QStringLiteral("can't log in until MS connection is made.")), 1);
    ASSERT_TRUE(runUntil([&] { return window->connected; }));
    // The sign-in attempt is not kept for later: once the link is up, no key request follows from
    // it.
    EXPECT_EQ(server->countReceived(OP_DEVICE_REGKEY_REQUEST), 0);
}

TEST_F(Kiosk, ARegistrationOpensTheCompletionDialogAndASecondOneReplacesIt)
{
    startAndShowKey();
    registerDevice(QStringLiteral("Lobby screen"), QStringLiteral("Acme"));
    ASSERT_TRUE(runUntil([&] { return window->completionsMade == 1; }));
    // A pointer of its own, because window->completion moves on to the second dialog while the
    // test still watches the first.
    QPointer<FakeKioskCompletion> first = window->completion;
    EXPECT_EQ(first->device, QStringLiteral("Lobby screen"));
    EXPECT_EQ(first->organisation, QStringLiteral("Acme"));
    // The completion dialog takes the place of the welcome window.
    EXPECT_TRUE(window->welcome->isHidden());

    registerDevice(QStringLiteral("Lobby screen 2"), QStringLiteral("Acme"));
    ASSERT_TRUE(runUntil([&] { return window->completionsMade == 2; }));
    EXPECT_TRUE(runUntil([&] { return !first; })); // the first is deleted, not stacked
    EXPECT_EQ(window->completion->device, QStringLiteral("Lobby screen 2"));
}

TEST_F(Kiosk, AgreeingStoresTheTokenEncipheredThenCompletesAndLogsOn)
{
    startAndShowKey();
    registerDevice(QStringLiteral("Lobby screen"), QStringLiteral("Acme"));
    ASSERT_TRUE(runUntil([&] { return window->completion; }));
    // Starts after the registration has arrived, so the log check below covers what is written
    // from the agreement on.
    LogCapture log;
    emit window->completion->agreed();

    // Read without waiting: the token has to be stored by the time the emit returns, whatever the
    // server does afterwards.
    const QByteArray stored = storedToken();
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(kToken));
    // Reading the token back shows that the stored bytes are its enciphered form and not just
    // something else.
    EXPECT_EQ(decryptStoredString(stored), QString::fromLatin1(kToken));
    EXPECT_EQ(log.count(QString::fromLatin1(kToken)), 0);

    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_DEVICE_LOGON) == 1; }));
    ASSERT_EQ(completions.size(), 1);
    EXPECT_EQ(completions[0].accept, 1);
    EXPECT_EQ(completions[0].texts[3], QString::fromLatin1(kToken));
    const QList<uint16_t> received = server->receivedOpcodes();
    // indexOf gives the first position of each opcode, so the smaller one arrived first. It would
    // be -1 for a missing opcode, but the completion counted above rules that out.
    EXPECT_LT(received.indexOf(OP_DEVICE_COMPLETE_REG), received.indexOf(OP_DEVICE_LOGON));
    EXPECT_EQ(window->welcome->text, QStringLiteral("Logging on"));
}

// The key requests go from 1, made by startAndShowKey, to 2 after the refusal, which shows that
// the device starts over without another sign-in.
TEST_F(Kiosk, GoingBackSendsTheRefusalAndStoresNothing)
{
    startAndShowKey();
    registerDevice(QStringLiteral("Lobby screen"), QStringLiteral("Acme"));
    ASSERT_TRUE(runUntil([&] { return window->completion; }));
    QPointer<FakeKioskCompletion> completion = window->completion;
    emit completion->disagreed();
    EXPECT_TRUE(storedToken().isEmpty());
    ASSERT_TRUE(runUntil([&] { return completions.size() == 1; }));
    // The refusal is sent as the same completion message, with 0 where agreeing has 1.
    EXPECT_EQ(completions[0].accept, 0);
    EXPECT_TRUE(runUntil([&] { return !completion; }));
    // Not registered: the device asks for a new key.
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_DEVICE_REGKEY_REQUEST) == 2; }));
    EXPECT_EQ(server->countReceived(OP_DEVICE_LOGON), 0);
}

TEST_F(Kiosk, AStoredTokenLogsOnDirectly)
{
    // encryptStoredString returns a raw pointer that the caller has to delete, hence the
    // unique_ptr.
    std::unique_ptr<QByteArray> stored(encryptStoredString(QString::fromLatin1(kToken)));
    PVQSettings().setValue(QStringLiteral("Settings/deviceToken"), *stored);
    connectWindow();
    emit window->welcome->signIn();
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_DEVICE_LOGON) == 1; }));
    EXPECT_EQ(server->countReceived(OP_DEVICE_REGKEY_REQUEST), 0);
    // The welcome window does not enter the getting-key state on this path.
    EXPECT_EQ(window->welcome->state, QClientManager::kKioskConnecting);
    EXPECT_EQ(logonVersion, QString::fromLatin1(kClientVersion));
    EXPECT_EQ(logonDeviceKind, QClientManager::kKioskDeviceKind);
    EXPECT_FALSE(logonHost.isEmpty());
    EXPECT_EQ(logonToken, QString::fromLatin1(kToken));
    // The client type travels as decimal text in this field, not as a number.
    EXPECT_EQ(logonClientKind, QString::number(window->clientType()));

    // Once logged on, the main window takes the welcome window's place.
    window->welcome->show();
    // Called by hand, because the logon handler of this fixture sends no answer that would lead
    // here.
    window->onLoggedOn();
    EXPECT_TRUE(window->isVisible());
    // The window was shown just above; without that the check would prove nothing, since a window
    // that was not yet shown counts as hidden too.
    EXPECT_TRUE(window->welcome->isHidden());
}

TEST_F(Kiosk, ADeviceAlreadyRegisteredShowsTheMessageAndItsOkExits)
{
    // Set before the sign-in, as the handler looks at it when the request arrives.
    refuseKey = true;
    connectWindow();
    emit window->welcome->signIn();
    VDialog* dialog = nullptr;
    // The window offers no pointer to the message, so the visible top-level windows are searched
    // for a VDialog until one turns up.
    ASSERT_TRUE(runUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }));
    EXPECT_EQ(dialog->parentWidget(), nullptr);
    // Only the start and the end of the text are compared, which leaves the part between them
    // free.
    EXPECT_TRUE(dialog->messageLabel()->text().startsWith(QStringLiteral("This device:")));
    EXPECT_TRUE(dialog->messageLabel()->text().endsWith(
        QStringLiteral(" has already been registered.  Contact your administrator to remove.")));
    EXPECT_TRUE(window->welcome->isHidden());
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    // The OK button ends in exitApp, which the test window counts instead of quitting.
    EXPECT_EQ(window->exits, 1);
}

} // namespace

namespace {

// The window as the client builds it: the kiosk windows come from the sign-on screens.
class PlainWindow : public QClientManager {
public:
    PlainWindow()
        : QClientManager(qApp, QStringLiteral("mgr.palvek.test"), QString::fromLatin1(kClientVersion), -1)
    {
    }
    using QClientManager::createKioskCompleteRegistration;
    using QClientManager::createKioskWelcome;
};

} // namespace

TEST(KioskWindows, TheRealWindowsTakeTheCallsTheFlowMakesByName)
{
    PlainWindow window;
    // The test owns both windows it asks for. They are declared after the main window and so are
    // destroyed before it.
    std::unique_ptr<QWidget> welcome(window.createKioskWelcome(nullptr, nullptr));
    auto* real = qobject_cast<KioskWelcome*>(welcome.get());
    ASSERT_NE(real, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(real, "setState", Q_ARG(int, 2), Q_ARG(QString, QStringLiteral("K-123"))));
    EXPECT_EQ(real->generatedKeyLabel()->text(), QStringLiteral("K-123"));
    ASSERT_TRUE(QMetaObject::invokeMethod(real, "setText", Q_ARG(QString, QStringLiteral("Logging on"))));
    EXPECT_EQ(real->statusLabel()->text(), QStringLiteral("Logging on"));
    // Still the 2 passed with the key: setText changes the status text and leaves the state alone.
    EXPECT_EQ(real->state(), 2);

    std::unique_ptr<QWidget> completion(
        window.createKioskCompleteRegistration(QStringLiteral("Lobby screen"), QStringLiteral("Acme")));
    auto* dialog = qobject_cast<KioskCompleteRegistration*>(completion.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->deviceNameLabel()->text().contains(QStringLiteral("Lobby screen")));
    EXPECT_TRUE(dialog->organisationNameLabel()->text().contains(QStringLiteral("Acme")));
    // indexOfSignal returns -1 for an unknown signature, so 0 or more means that the signal exists
    // with exactly this name and no arguments.
    EXPECT_GE(dialog->metaObject()->indexOfSignal("agreed()"), 0);
    EXPECT_GE(dialog->metaObject()->indexOfSignal("disagreed()"), 0);
}
