// Two room windows chatting over the loopback room server, and a received line translated through the
// fake manager server.
#include "base/userPrefs.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "roomChatSupport.h"
#include "servers/roomChat.h"
#include "store/chatRecords.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/modalAnswerer.h"
#include "support/scaledRuns.h"
#include "twoClient/twoClientFixture.h"
#include "ui/chat/chatRecvText.h"
#include "ui/chat/vedit.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/toast.h"
#include "ui/foundation/vDialog.h"
#include "ui/settings/settings.h"
#include "ui/settings/settingsHost.h"
#include "ui/settings/settingsPageChatQuestions.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// ChatWindow gives the first name to kTwoClientFirstUser and the second to any other user. The
// tests look up received lines by these names, so a line is found only if the sender's name
// travelled with it.
const QString kFirstName = QStringLiteral("Cara Test");
const QString kSecondName = QStringLiteral("Dev Test");

class ChatWindow : public RoomWidget {
public:
    ChatWindow(RoomWindowHost* host, MgrModel* model, uint64_t userId)
        : RoomWidget(
            SessionKindOrdinary, host, model, userId, userId == kTwoClientFirstUser ? kFirstName : kSecondName, 1, -1)
        , manager(model)
    {
        // The probe waits until one message has come back through the engine, so the constructor
        // does not return before the engine is handling its queue. The release() then drops the
        // reference held here.
        auto* probe = new TestReceiver;
        engine()->postMsg(new VThreadMsg(0, probe));
        probe->waitForMessages(1);
        probe->release();
    }
    // Detaching in this destructor happens before the RoomWidget part is torn down, while the
    // window can still be reached as a whole.
    ~ChatWindow() override { detachFromEngine(); }
    // The same model the base class receives, kept reachable so that a test can build a
    // ChatSettingsHost on this window's session.
    MgrModel* manager;
};

// The manager session as the main window hosts it, handing a translation answer (31349) to the room
// window of its room as the main window does: the text, or an error line.
class TranslatingModel : public WindowLinkModel {
public:
    // Despite its name this carries successes too: code 0 means that text is the translation, and
    // any other code that it is the error's wording.
    void onTranslationError(uint64_t roomId, uint16_t code, const QString& text) override
    {
        for (int i = 0; i < numVClientRooms(); ++i) {
            // Entries that are not a RoomWidget, or belong to another room, are passed over. The
            // loop does not stop at the first match.
            auto* window = dynamic_cast<RoomWidget*>(vClientRoomAt(i));
            if (!window || window->roomId() != roomId)
                continue;
            // The slot is called by its name, so a renamed or retyped onTranslationResult would
            // still compile and only fail at run time.
            if (code == 0)
                QMetaObject::invokeMethod(window, "onTranslationResult", Q_ARG(QString, text));
            else
                window->chatPanel()->addErrorLine(QStringLiteral("Translation Error: ") + text);
        }
    }
};

class RoomChatLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        // Choices stored by an earlier run would change the chat language or the font of the
        // windows, so they are removed before the fixture builds anything.
        for (const char* key : { "ChatLanguageCode", "chatFontSize", "chatFontType" }) {
            QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
            store.beginGroup(QStringLiteral("Settings"));
            store.remove(QString::fromLatin1(key));
        }
        // The fixture gets two factories: one makes a manager session, the other a room window for
        // a session and a user. Each window is added to windows as it is made, and a() and b()
        // depend on the first user's being made first.
        fixture
            = std::make_unique<TwoClientFixture>([] { return std::unique_ptr<VClientManager>(new TranslatingModel); },
                [this](VClientManager* session, uint64_t userId) {
                    auto* w = new ChatWindow(&host, static_cast<MgrModel*>(session), userId);
                    windows << w;
                    return w;
                });
    }
    void TearDown() override { fixture->tearDown(); }

    // Both users entered with the chat permissions; both windows on the pane-closed start state.
    void enterBoth(
        std::initializer_list<RoomPermission> permissions = { RoomPermission::RoomChat, RoomPermission::SendChat,
            RoomPermission::ViewAllQuestions, RoomPermission::AddQuestions, RoomPermission::Print,
            RoomPermission::Export, RoomPermission::ChatTranslation, RoomPermission::DeleteChat })
    {
        // A failed ASSERT leaves only this helper, not the test that called it. A test that must
        // not go on afterwards asks HasFatalFailure() itself.
        QString why;
        ASSERT_TRUE(fixture->start(&why)) << why.toStdString();
        ASSERT_EQ(windows.size(), 2);
        const QByteArray bytes = permissionBytes(permissions);
        for (uint64_t user : { kTwoClientFirstUser, kTwoClientSecondUser })
            fixture->roomServer().setUserPermissions(kTwoClientRoom, user, 1, bytes);
        // The admission may grant some of them already: wait for the room's own list.
        const auto holdsAll = [&](const ChatWindow* w) {
            // One missing permission is enough to keep waiting; extra ones granted at admission do
            // no harm.
            for (RoomPermission id : permissions)
                if (!w->hasPermission(id))
                    return false;
            return true;
        };
        ASSERT_TRUE(runUntil([&] { return holdsAll(a()) && holdsAll(b()); }));
        // History that is still loading could add lines later and upset the line and unread
        // counts.
        ASSERT_TRUE(runUntil([&] { return !a()->historyLoading() && !b()->historyLoading(); }));
        // With these three switched off, an arriving line neither opens the chat pane, nor shows a
        // pop-up, nor brings the window forward. The tests that expect a closed pane and a
        // counting badge need that.
        UserPrefs quiet = b()->userPrefs();
        quiet.showChatOnRcvMsg = false;
        quiet.showPopupOnChat = false;
        quiet.bringFrontAtChat = false;
        a()->setUserPrefs(quiet);
        b()->setUserPrefs(quiet);
        // A line counts as new when it is later than the window's creation, in whole seconds.
        ASSERT_TRUE(runUntil([&] { return QDateTime::currentSecsSinceEpoch() > b()->joinTime(); }));
    }
    ChatWindow* a() const { return windows.at(0); }
    ChatWindow* b() const { return windows.at(1); }
    // Counts the messages with this opcode that the room server recorded on its TLS channel for
    // one user, so the other window's traffic does not blur the number.
    int heard(uint16_t opcode, uint64_t from) const
    {
        int n = 0;
        for (const auto& t : fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, opcode))
            n += t.userId == from ? 1 : 0;
        return n;
    }

    // Every window holds a pointer to this host, so it is declared above the fixture and destroyed
    // after it.
    RecordingRoomHost host;
    QList<ChatWindow*> windows;
    std::unique_ptr<TwoClientFixture> fixture;
};

// Sender and text must match exactly and on the same line. A text sent by somebody else, or a line
// that merely contains it, does not count.
bool historyHolds(const ChatWidget* chat, const QString& sender, const QString& text)
{
    for (int i = 0; i < chat->lineCount(); ++i)
        if (chat->lineAt(i).m_senderName == sender && chat->lineAt(i).m_text == text)
            return true;
    return false;
}

// Expects both windows fresh from enterBoth(), with panes closed and nothing unread. It opens only
// A's pane, sends one line from A and checks both sides. With grabs it goes on to open B's pane
// and save pictures, so the closed-pane state is gone afterwards.
void exchangeLines(RoomChatLoopbackTest* test, ChatWindow* a, ChatWindow* b, bool grabs)
{
    a->onChatButton();
    ASSERT_TRUE(a->chatTab()->isVisibleTo(a));
    Vedit* input = a->chatPanel()->input();
    // The first letter is typed alone so that the typing notice can be awaited before the line is
    // sent. Without a modifier the key gives a small h, which the next keys complete to the text
    // compared below.
    QTest::keyClick(input, Qt::Key_H);
    // The first key tells the others.
    ASSERT_TRUE(runUntil([&] { return !b->chatPanel()->typingText().isEmpty(); }));
    EXPECT_EQ(b->chatPanel()->typingText(), kFirstName + QStringLiteral(" is typing a chat message"));
    QTest::keyClicks(input, QStringLiteral("ello from Cara"));
    QTest::keyClick(input, Qt::Key_Return);
    const QString text = QStringLiteral("hello from Cara");
    ASSERT_TRUE(runUntil([&] { return historyHolds(b->chatPanel(), kFirstName, text); }));
    EXPECT_TRUE(b->chatPanel()->historyView()->toPlainText().contains(kFirstName));
    EXPECT_TRUE(b->chatPanel()->historyView()->toPlainText().contains(text));
    // The sender's panel shows its own line once: the room does not echo it.
    int own = 0;
    for (int i = 0; i < a->chatPanel()->lineCount(); ++i)
        own += a->chatPanel()->lineAt(i).m_text == text ? 1 : 0;
    EXPECT_EQ(own, 1);
    // The list could hold the line once while the view drew it twice, so the shown text is counted
    // as well.
    EXPECT_EQ(a->chatPanel()->historyView()->toPlainText().count(text), 1);
    // B's pane is closed: its badge counts the line.
    EXPECT_FALSE(b->chatTab()->isVisibleTo(b));
    EXPECT_EQ(b->unreadChats(), 1);
    EXPECT_EQ(a->unreadChats(), 0);
    if (grabs) {
        // Opening the pane is what marks the line as read, and the badge falls from 1 to 0.
        b->onChatButton();
        EXPECT_EQ(b->unreadChats(), 0);
        for (ChatWindow* w : { a, b }) {
            w->resize(900, 640);
            w->chatTab()->onExpandToolbar();
        }
        EXPECT_FALSE(testsupport::saveGrab(a, QStringLiteral("RoomChat.sender")).isEmpty());
        EXPECT_FALSE(testsupport::saveGrab(b, QStringLiteral("RoomChat.receiver")).isEmpty());
        // The question page of the same tab, collapsed.
        b->onQmgrButton();
        // The bar was opened above, so this second call folds it again for the picture.
        b->chatTab()->onExpandToolbar();
        EXPECT_FALSE(testsupport::saveGrab(b, QStringLiteral("RoomChat.questions")).isEmpty());
    }
}

TEST_F(RoomChatLoopbackTest, ALineTypedInOneWindowReachesTheOtherAndADeletionEmptiesBoth)
{
    enterBoth();
    exchangeLines(this, a(), b(), false);
    // The helpers use ASSERT, which ends only the helper. Without this check the test would go on
    // with windows in an unknown state.
    if (HasFatalFailure())
        return;
    // Exactly one, though A also sent a typing notice: the notice does not go out as a chat line.
    EXPECT_EQ(heard(OP_CHAT_LINE, kTwoClientFirstUser), 1);

    // A deletes the history from the chat tab; the room deletes it for everybody.
    a()->chatTab()->onExpandToolbar();
    QPushButton* remove = a()->chatTab()->deleteButton();
    ASSERT_TRUE(remove->isVisibleTo(a()));
    // The answerer must be in place before the click, because the question is modal and the click
    // does not return until the dialog has been answered.
    ModalAnswerer yes([] { return ModalAnswerer::findTopLevel<VYesNoDialog>(false); },
        [](QWidget* w) { QTest::mouseClick(static_cast<VYesNoDialog*>(w)->yesButton(), Qt::LeftButton); });
    QTest::mouseClick(remove, Qt::LeftButton);
    // The deletion reaches B by way of the room server, so it has to be waited for.
    ASSERT_TRUE(runUntil([&] { return b()->chatPanel()->lineCount() == 0; }));
    EXPECT_TRUE(yes.answered());
    EXPECT_EQ(a()->chatPanel()->lineCount(), 0);
    // One deletion request from A was enough to empty both panels.
    EXPECT_EQ(heard(OP_CHAT_DELETE, kTwoClientFirstUser), 1);
}

TEST_F(RoomChatLoopbackTest, BothWindowsAfterTheExchangeLookRight)
{
    testsupport::runAtBothScales([this] {
        // Entering is part of the lambda, so the windows are built within the scaled run and not
        // before it.
        enterBoth();
        exchangeLines(this, a(), b(), true);
    });
}

TEST_F(RoomChatLoopbackTest, TheHistoryArrivesAtEntryAndIsShownWithoutTranslating)
{
    QString why;
    // Only the servers are started here. The history and the permissions must be on the room
    // server before the client enters, which start() in enterBoth() would leave no room for.
    ASSERT_TRUE(fixture->startServers(&why)) << why.toStdString();
    fixture->roomServer().setChatHistory(kTwoClientRoom,
        { ChatRecord(kSecondName, QStringLiteral("Guten Morgen"), QString(), kTwoClientSecondUser, QStringLiteral("de"),
              1000, ChatLineLanguage),
            ChatRecord(kSecondName, QStringLiteral("Wie geht's?"), QString(), kTwoClientSecondUser,
                QStringLiteral("de"), 1001, ChatLineLanguage) });
    fixture->roomServer().setUserPermissions(kTwoClientRoom, kTwoClientFirstUser, 1,
        permissionBytes({ RoomPermission::RoomChat, RoomPermission::SendChat, RoomPermission::ChatTranslation }));
    TwoClientFixture::Client& first = fixture->client(0);
    ASSERT_TRUE(fixture->signOn(first, &why)) << why.toStdString();
    // Languages and the translating server are set up between sign-on and entry. A request made
    // for a history line would therefore be recorded, and an empty list really means that none was
    // made.
    giveTranslationLanguages(*first.session, { { QStringLiteral("en"), QStringLiteral("English") } });
    QList<MgrTextTranslationRequest> requests;
    installMgrTextTranslation(fixture->manager(), &requests);
    ASSERT_TRUE(fixture->enter(first, true, &why)) << why.toStdString();
    ChatWindow* window = windows.first();
    ASSERT_TRUE(runUntil([&] { return window->chatPanel()->lineCount() == 2 && !window->historyLoading(); }));
    EXPECT_TRUE(historyHolds(window->chatPanel(), kSecondName, QStringLiteral("Guten Morgen")));
    // Events still pending get one more turn, so that a request queued by the arriving history
    // would show up before the list is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(requests.isEmpty());
    // The records carry the times 1000 and 1001, long before the window was created, so they do
    // not count as new.
    EXPECT_EQ(window->unreadChats(), 0);
}

TEST_F(RoomChatLoopbackTest, TheManagerServerTranslatesAReceivedLineAndTheEngineCountsIt)
{
    enterBoth();
    QList<MgrTextTranslationRequest> requests;
    installMgrTextTranslation(fixture->manager(), &requests);
    giveTranslationLanguages(*fixture->client(0).session, { { QStringLiteral("en"), QStringLiteral("English") } });
    // Translation must be available in A before the automatic flag is set; otherwise the wait for
    // a request below could only time out.
    ASSERT_TRUE(a()->chatPanel()->translationEnabled());
    a()->chatPanel()->setAutoTranslateFlag(true);
    ASSERT_EQ(a()->textTranslationProvider(), 1);

    // B writes in German.
    b()->chatPanel()->chatLanguage = QStringLiteral("de");
    b()->onChatButton();
    QTest::keyClicks(b()->chatPanel()->input(), QStringLiteral("Guten Tag"));
    QTest::keyClick(b()->chatPanel()->input(), Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return !requests.isEmpty(); }));
    // The request must name A's session and user, although B wrote the line: the receiving window
    // is the one that asks.
    const MgrTextTranslationRequest& r = requests.first();
    EXPECT_EQ(r.session, fixture->client(0).session->sessionGuid());
    EXPECT_EQ(r.userId, kTwoClientFirstUser);
    EXPECT_EQ(r.zero, 0);
    EXPECT_EQ(r.roomId, kTwoClientRoom);
    EXPECT_EQ(r.text, QStringLiteral("Guten Tag"));
    EXPECT_EQ(r.source, QStringLiteral("de"));
    EXPECT_EQ(r.target, QStringLiteral("en"));

    // Works out the answer the fake server gives for this target and text. It comes back through
    // TranslatingModel with code 0 and is filed as a line of its own under the sender
    // "*translated*".
    const QString translated = fakeTranslation(QStringLiteral("en"), QStringLiteral("Guten Tag"));
    ASSERT_TRUE(runUntil([&] { return historyHolds(a()->chatPanel(), QStringLiteral("*translated*"), translated); }));
    // The engine's next metrics report carries one text translation.
    QMetaObject::invokeMethod(a()->engine(), "onP2pMetricTimer", Qt::QueuedConnection);
    QList<FakeRoomServer::Traffic> reports;
    ASSERT_TRUE(runUntil([&] {
        reports = fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, OP_P2P_METRICS);
        return !reports.isEmpty();
    }));
    // The recorded bytes are turned back into a message, and reading starts at the payload once it
    // has been rewound.
    ObjMsg report(
        reinterpret_cast<const uint8_t*>(reports.first().bytes.constData()), int32_t(reports.first().bytes.size()));
    report.rewindPayload();
    uint64_t skipped = 0;
    // Four 64-bit values, 32 bytes in all, stand before the count of text translations and have to
    // be read past in order.
    for (int i = 0; i < 4; ++i)
        report.readU64(skipped);
    // Starts at -1, a value no count has, so a read that failed cannot pass for a result.
    int32_t texts = -1;
    report.readInt32(texts);
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(reports.first().userId, kTwoClientFirstUser);
}

} // namespace

namespace {

// The main window as the settings window sees it: A's manager session.
class ChatSettingsHost : public SettingsHost {
public:
    // Keeps only a reference, so the session must outlive this host and any settings window opened
    // on it.
    explicit ChatSettingsHost(MgrModel& model)
        : m_model(model)
    {
    }
    MgrModel& model() override { return m_model; }
    bool isShellShuttingDown() const override { return false; }
    void chatLanguageChanged(const QString&) override { }

private:
    MgrModel& m_model;
};

TEST_F(RoomChatLoopbackTest, ChatQuestionsChoicesSavedInTheSettingsWindowStampTheNextLine)
{
    // Day-first dates and the 24-hour clock are stored first, so the two clicks below are real
    // changes. The times are switched on as well, since without them the history would show no
    // stamp to check. All of it is written before the windows are made.
    for (const char* key : { "dateDMYformat", "times24HrFormat", "showChatTimes" }) {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
        store.setValue(QStringLiteral("Settings/") + QLatin1String(key), true);
    }
    enterBoth();
    if (HasFatalFailure())
        return;
    ChatSettingsHost settingsHost(*a()->manager);
    VSettingsDialog settings(nullptr, &settingsHost, false, false);
    // The shell passes a save on to every open room.
    QObject::connect(&settings, &VSettingsDialog::optionsChanged, a(), [this] { a()->onDisplayOptionsChanged(); });
    settings.show();
    // The window opens on its first page; the Chat/Questions row is chosen from the list.
    settings.settingsList()->setCurrentRow(settings.chatQuestionsPageIndex());
    auto* page = qobject_cast<SettingsPageChatQuestions*>(settings.form().stackedWidget_settingPages->currentWidget());
    ASSERT_TRUE(page);
    // A radio button reacts only on its indicator and label, and the middle of a wide one may lie
    // beyond both. A point near the left edge hits the indicator.
    QTest::mouseClick(page->form().radioButton_dateInMDYformat, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(page->form().radioButton_timeIn12HrFormat, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    testsupport::LogCapture log;
    QTest::mouseClick(page->form().pushButton_save, Qt::LeftButton);
    // Two entries, one for the date order and one for the clock; the untouched choices on the page
    // are not logged as changed.
    EXPECT_EQ(log.count(QStringLiteral("Setting Changed")), 2) << log.text().toStdString();
    EXPECT_EQ(ChatWidget::timeStampFormat(), QStringLiteral("M/d/yy h:mm ap "));
    EXPECT_EQ(settings.messageLabel()->text(), QStringLiteral("Account update succeeded!"));

    // B chats; A's new line carries the month-first, 12-hour stamp.
    b()->onChatButton();
    Vedit* input = b()->chatPanel()->input();
    QTest::keyClicks(input, QStringLiteral("stamp me"));
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return historyHolds(a()->chatPanel(), kSecondName, QStringLiteral("stamp me")); }));
    a()->onChatButton();
    // Zero stands for a line that was not found, which the ASSERT after the loop catches.
    uint32_t when = 0;
    for (int i = 0; i < a()->chatPanel()->lineCount(); ++i)
        if (a()->chatPanel()->lineAt(i).m_text == QStringLiteral("stamp me"))
            when = a()->chatPanel()->lineAt(i).m_time;
    ASSERT_NE(when, 0u);
    // The expected stamp is made from the line's own time, so the moment of the run does not
    // matter. With "ap" in the format, h counts to 12: 14:07 is shown as 2:07 with the pm mark.
    // The format ends in a space, which is trimmed before the search.
    const QString stamp = QDateTime::fromSecsSinceEpoch(when).toString(QStringLiteral("M/d/yy h:mm ap "));
    EXPECT_TRUE(a()->chatPanel()->historyView()->toPlainText().contains(stamp.trimmed()))
        << a()->chatPanel()->historyView()->toPlainText().toStdString() << " / " << stamp.toStdString();
}

// The chat pop-ups A's inactive room shows, by their texts.
QStringList chatPopups()
{
    QStringList texts;
    // Goes through all widgets of the application, hidden ones included, so a pop-up is listed for
    // as long as its object exists.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* toast = qobject_cast<Toast*>(w))
            texts << toast->textLabel().text();
    return texts;
}

TEST_F(RoomChatLoopbackTest, PopUpsSavedOnShowOnceTheSettingsWindowCloses)
{
    enterBoth();
    if (HasFatalFailure())
        return;
    // Pop-ups are expected of an inactive room, so an active window here would make the last check
    // meaningless.
    ASSERT_FALSE(a()->isActiveWindow());
    // Sends a line from B and waits until A's history holds it, so a missing pop-up is not just a
    // line still on its way. Each call needs a new text: a repeated one would be found at once
    // from the earlier line.
    const auto bSays = [this](const QString& text) {
        Vedit* input = b()->chatPanel()->input();
        QTest::keyClicks(input, text);
        QTest::keyClick(input, Qt::Key_Return);
        return runUntil([&] { return historyHolds(a()->chatPanel(), kSecondName, text); });
    };
    b()->onChatButton();
    // A's room was told to stay quiet: no pop-up yet.
    ASSERT_TRUE(bSays(QStringLiteral("before the save")));
    EXPECT_FALSE(chatPopups().contains(QStringLiteral("before the save")));

    ChatSettingsHost settingsHost(*a()->manager);
    // Created on the heap because the window deletes itself by deleteLater() when done is emitted;
    // a local object would be destroyed twice.
    auto* settings = new VSettingsDialog(nullptr, &settingsHost, false, false);
    // The shell tells every open room once the window is done.
    QObject::connect(settings, &VSettingsDialog::done, a(), [this] { a()->onSettingsDlgClosed(); });
    QObject::connect(settings, &VSettingsDialog::done, settings, &QObject::deleteLater);
    settings->show();
    {
        UserPrefs saved;
        // The stored preferences are loaded first, so saving changes the pop-up choice alone and
        // writes the others back as they were.
        saved.load();
        saved.showPopupOnChat = true;
        saved.save();
    }
    // Still open: the room keeps what it had.
    ASSERT_TRUE(bSays(QStringLiteral("while it is open")));
    EXPECT_FALSE(chatPopups().contains(QStringLiteral("while it is open")));
    // The pointer turns null once the window has been destroyed. That happens after done was
    // emitted, so by then A's room has been told as well.
    QPointer<VSettingsDialog> open = settings;
    settings->close();
    ASSERT_TRUE(runUntil([&] { return open.isNull(); }));

    ASSERT_TRUE(bSays(QStringLiteral("after the close")));
    EXPECT_TRUE(chatPopups().contains(QStringLiteral("after the close"))) << chatPopups().join('|').toStdString();
    // Pop-ups are widgets of their own and would stay in the application's list, where a later
    // chatPopups() would find them.
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<Toast*>(w))
            w->deleteLater();
}

} // namespace
