// Bridge entries kept over the loopback servers: the manager's save as the manager server receives it,
// a dialing template recorded through the wizard against the room server's SIP stand-in on an injected
// clock, the Skype entry saved and called at once, and the test call through a typed gateway.
#include "base/storedCipher.h"
#include "sipLoopbackSupport.h"

#include <QDateTime>
#include <QFile>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeZone>
#include <cstdio>

using namespace siploop;

namespace {

// Milliseconds since the epoch of a UTC date and time.
int64_t at(int year, int month, int day, int h, int m, int s, int ms)
{
    return QDateTime(QDate(year, month, day), QTime(h, m, s, ms), Qt::UTC).toMSecsSinceEpoch();
}

struct WireEntry {
    QString name;
    QString code;
    QString pin;
    QString dialingTemplate;
};

// The bridge list as the manager server must receive it: session, user, 0, account, count, entries.
QByteArray bridgeListBytes(const Guid& session, uint64_t userId, uint32_t accountId, const QList<WireEntry>& entries)
{
    modeltest::Wire w;
    w.bytes(QByteArray(reinterpret_cast<const char*>(session.bytes), 16));
    w.u64(userId).u16(0).u32(accountId).u16(uint16_t(entries.size()));
    for (const WireEntry& e : entries)
        w.u64(0).str(e.name).str(e.code).str(e.pin).str(e.dialingTemplate);
    return w;
}

// The entry names of a received bridge list.
QStringList namesIn(const QByteArray& payload)
{
    ObjMsg* m = testsupport::receivedMsg(OP_SIP_UPDATE_BRIDGE_LIST, payload);
    Guid g;
    m->readGuid(g);
    uint64_t user = 0;
    uint16_t reserved = 0;
    uint32_t account = 0;
    uint16_t count = 0;
    m->readU64(user);
    m->readU16(reserved);
    m->readU32(account);
    m->readU16(count);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        uint64_t id = 0;
        m->readU64(id);
        names << m->readString();
        m->readString();
        m->readString();
        m->readString();
    }
    m->release();
    return names;
}

class SipBridgesLoopbackTest : public SipLoopbackTest {
protected:
    void SetUp() override
    {
        clearDebugKeys();
        SipLoopbackTest::SetUp();
    }
    void TearDown() override
    {
        SipAudioMain2::setClock({});
        SipLoopbackTest::TearDown();
        clearDebugKeys();
    }
    void adjustServerData() override
    {
        setBridgePatterns({ { QStringLiteral("au"), QStringLiteral("+61255500") },
            { QStringLiteral("eu"), QStringLiteral("+4930555") } });
    }
    static void clearDebugKeys()
    {
        PVQSettings s;
        s.beginGroup(QStringLiteral("Settings"));
        for (const char* key : { "sipDebug", "sipDebugGateway", "sipDebugProtocol", "sipDebugUser", "sipDebugPassword",
                 "sipDebugPhoneNumber" })
            s.remove(QString::fromLatin1(key));
        s.endGroup();
    }
    // A's bridge button, then the start dialog's manage button.
    SipAudioManage* openManager()
    {
        // The start dialog shows only with bridge entries and no call of another member's: the room's
        // news of an ended call and the manager's list after a save can come after what a test counted.
        const bool ready = runUntil([&] {
            const SipConference* account = SipAudioMain1::firstAccount(&a()->audioBridge());
            return account && !account->bridgeEntries.empty() && !a()->audioBridge().sipCallByOther();
        });
        QTest::mouseClick(a()->audioBridge().sipButton(), Qt::LeftButton);
        SipAudioMain1* start = a()->audioBridge().sipStartDialog();
        if (!start || !start->isVisible()) {
            // What kept the start dialog shut, for the failure that follows.
            const SipConference* account = SipAudioMain1::firstAccount(&a()->audioBridge());
            std::fprintf(stderr, "no start dialog: waited %s, account %s, %d bridge entries, a call by another %s\n",
                ready ? "enough" : "in vain", account ? "known" : "unknown",
                account ? int(account->bridgeEntries.size()) : 0, a()->audioBridge().sipCallByOther() ? "up" : "down");
            std::fprintf(stderr, "the room's call states: %s; %d calls asked, %d hang-ups\n",
                qPrintable(static_cast<LoopSipRoom*>(a())->sipEvents.join(QStringLiteral("; "))),
                int(server().sipCalls().size()), hangUpsOf(kTwoClientSecondUser));
            return nullptr;
        }
        QTest::mouseClick(start->form().manageButton, Qt::LeftButton);
        return start->manager()->isVisible() ? start->manager() : nullptr;
    }
    QStringList tableNames(SipAudioManage* manager)
    {
        QStringList names;
        QTableWidget* t = manager->form().sipAddressTable;
        for (int r = 0; r < t->rowCount(); ++r)
            names << t->item(r, 0)->text();
        return names;
    }
    QStringList modelNames()
    {
        QStringList names;
        if (const SipConference* account = SipAudioMain1::firstAccount(&a()->audioBridge()))
            for (const SipBridgeEntry& e : account->bridgeEntries)
                names << e.name;
        return names;
    }
    void clickCell(SipAudioManage* manager, int row, int column)
    {
        QTableWidget* t = manager->form().sipAddressTable;
        QTest::mouseClick(
            t->viewport(), Qt::LeftButton, Qt::NoModifier, t->visualItemRect(t->item(row, column)).center());
    }
    // The Skype dialog from the manager's "Add Skype Bridge", filled and saved with the pattern chosen.
    void saveSkype(SipAudioManage* manager, const QString& id, const QString& pin, int pattern)
    {
        manager->form().bridgeCombo->setCurrentIndex(SipAudioManage::AddSkypeBridge);
        QTest::mouseClick(manager->form().goButton, Qt::LeftButton);
        SipLync1* lync = a()->audioBridge().sipStartDialog()->lync1();
        ASSERT_NE(lync, nullptr);
        QTest::keyClicks(lync->form().confIdEdit, id);
        QTest::keyClicks(lync->form().leaderPinEdit, pin);
        QTest::mouseClick(lync->form().lyncChecks[pattern], Qt::LeftButton);
        QTest::mouseClick(lync->form().saveButton, Qt::LeftButton);
    }
    // The Skype call dialogs that passed by (hidden, not deleted yet).
    QStringList lync2Codes()
    {
        QStringList codes;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<SipLync2*>(w))
                codes << l->form().confId->text();
        return codes;
    }
    Guid session() { return a()->managerModel()->sessionGuid(); }

    int64_t now = 0;
};

TEST_F(SipBridgesLoopbackTest, SavedRowsGoOutInNaturalOrderByteForByte)
{
    SipAudioManage* manager = openManager();
    ASSERT_NE(manager, nullptr);
    SipAudioMain1* start = a()->audioBridge().sipStartDialog();
    EXPECT_EQ(tableNames(manager), QStringList({ "Mine", "Quiet" }));
    // Rows typed in any order, the model's rows deleted.
    clickCell(manager, 1, SipAudioManage::DeleteColumn);
    clickCell(manager, 0, SipAudioManage::DeleteColumn);
    manager->addBridgeRow(QStringLiteral("Zeta"), QStringLiteral("1"), QStringLiteral("11"), QStringLiteral("P1#"));
    manager->addBridgeRow(QStringLiteral("alpha 10"), QStringLiteral("10"), QString(), QStringLiteral("PP10#"));
    manager->addBridgeRow(QStringLiteral("alpha 2"), QStringLiteral("2"), QStringLiteral("22"), QString());
    ASSERT_TRUE(manager->form().saveSipButton->isEnabled());
    QTest::mouseClick(manager->form().saveSipButton, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return bridges->lists.size() == 1; }));
    EXPECT_EQ(bridges->lists[0].signedOnUser, kTwoClientSecondUser);
    EXPECT_NE(session(), Guid());
    const QByteArray expected = bridgeListBytes(session(), kTwoClientSecondUser, 1,
        { { "alpha 2", "2", "22", "" }, { "alpha 10", "10", "", "PP10#" }, { "Zeta", "1", "11", "P1#" } });
    EXPECT_EQ(bridges->lists[0].payload.toHex().toStdString(), expected.toHex().toStdString());

    // The model, the table and the start dialog's list follow the saved order; nothing is left to save.
    EXPECT_EQ(modelNames(), QStringList({ "alpha 2", "alpha 10", "Zeta" }));
    EXPECT_EQ(tableNames(manager), QStringList({ "alpha 2", "alpha 10", "Zeta" }));
    EXPECT_FALSE(manager->form().saveSipButton->isEnabled());
    EXPECT_EQ(listedEntries(start), QStringList({ "alpha 2", "alpha 10", "Zeta" }));
    EXPECT_EQ(start->form().codeList->currentIndex(), 0);
    // The server's answer changes nothing.
    ASSERT_TRUE(sessionHasAllFromManager(
        fixture->manager(), kTwoClientSecondUser, static_cast<WindowLinkModel*>(a()->managerModel())->appPings));
    EXPECT_EQ(modelNames(), QStringList({ "alpha 2", "alpha 10", "Zeta" }));

    // An empty table empties the account.
    for (int i = 0; i < 3; ++i)
        clickCell(manager, 0, SipAudioManage::DeleteColumn);
    QTest::mouseClick(manager->form().saveSipButton, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return bridges->lists.size() == 2; }));
    EXPECT_EQ(bridges->lists[1].payload.toHex().toStdString(),
        bridgeListBytes(session(), kTwoClientSecondUser, 1, {}).toHex().toStdString());
    EXPECT_TRUE(modelNames().isEmpty());
    EXPECT_EQ(start->form().codeList->count(), 0);
    // With nothing listed, Close ends the start dialog too.
    QTest::mouseClick(manager->form().closeButton, Qt::LeftButton);
    EXPECT_EQ(a()->audioBridge().sipStartDialog(), nullptr);
}

TEST_F(SipBridgesLoopbackTest, TheWizardRecordsKeysWithTheirPausesAndSavesTheEntry)
{
    now = at(2026, 3, 2, 10, 0, 0, 0);
    SipAudioMain2::setClock([this] { return now; });
    server().setSipMode(FakeRoomServer::SipMode::Silent);
    SipAudioManage* manager = openManager();
    ASSERT_NE(manager, nullptr);
    manager->form().bridgeCombo->setCurrentIndex(SipAudioManage::AddInterCallBridge);
    QTest::mouseClick(manager->form().goButton, Qt::LeftButton);
    SipAudioMain1* start = a()->audioBridge().sipStartDialog();
    SipAudioWizard1* page1 = start->wizard1();
    ASSERT_NE(page1, nullptr);
    QTest::keyClicks(page1->form().nameEdit, QStringLiteral("Team <b>line</b>"));
    QTest::keyClicks(page1->form().confEdit, QStringLiteral("123"));
    QTest::keyClicks(page1->form().leaderEdit, QStringLiteral("4321#"));
    QTest::mouseClick(page1->form().nextButton, Qt::LeftButton);
    ASSERT_NE(start->wizard2(), nullptr);
    QTest::mouseClick(start->wizard2()->form().initiateRecordButton, Qt::LeftButton);
    SipAudioMain2* call = start->callDialog();
    ASSERT_NE(call, nullptr);
    EXPECT_TRUE(call->isVisible());
    EXPECT_EQ(statusLines(call), QStringList({ "recording key presses", "making call" }));
    ASSERT_TRUE(runUntil([&] { return server().sipCalls().size() == 1; }));
    EXPECT_EQ(server().sipCalls()[0].fields, kEntryCall);

    // A key before the answer goes out but does not stay in the template.
    QTest::mouseClick(call->form().key(QStringLiteral("9")), Qt::LeftButton);
    now = at(2026, 3, 2, 10, 0, 0, 900);
    server().sendSipAnswered(kTwoClientRoom, kTwoClientSecondUser);
    ASSERT_TRUE(answered(call));
    EXPECT_EQ(call->recordedTemplate(), QStringLiteral("PPP"));

    // The code's keys one by one; the first key after the button waits five seconds.
    now = at(2026, 3, 2, 10, 0, 1, 0);
    QTest::mouseClick(call->form().conferenceCodeButton, Qt::LeftButton);
    EXPECT_TRUE(call->form().conferenceCodeButton->isHidden());
    EXPECT_TRUE(statusLines(call).contains(QStringLiteral("sending Conference ID")));
    EXPECT_EQ(call->recordedTemplate(), QStringLiteral("PPPP123#"));
    now = at(2026, 3, 2, 10, 0, 1, 200);
    QTest::mouseClick(call->form().key(QStringLiteral("5")), Qt::LeftButton);
    EXPECT_EQ(call->recordedTemplate(), QStringLiteral("PPPP123#PPPPP5"));
    // 0.3 s later across a second boundary one pause; within the same second none.
    now = at(2026, 3, 2, 10, 0, 1, 900);
    QTest::keyClick(call, Qt::Key_6);
    now = at(2026, 3, 2, 10, 0, 2, 200);
    QTest::keyClick(call, Qt::Key_7);
    now = at(2026, 3, 2, 10, 0, 2, 500);
    QTest::keyClick(call, Qt::Key_Asterisk);
    EXPECT_EQ(call->recordedTemplate(), QStringLiteral("PPPP123#PPPPP56P7*"));
    // The PIN, then five pauses again.
    now = at(2026, 3, 2, 10, 0, 2, 700);
    QTest::mouseClick(call->form().leaderPinButton, Qt::LeftButton);
    EXPECT_TRUE(statusLines(call).contains(QStringLiteral("sending Leader Pin")));
    now = at(2026, 3, 2, 10, 0, 9, 0);
    QTest::mouseClick(call->form().key(QStringLiteral("0")), Qt::LeftButton);
    const QString recorded = QStringLiteral("PPPP123#PPPPP56P7*4321#PPPPP0");
    EXPECT_EQ(call->recordedTemplate(), recorded);
    ASSERT_TRUE(runUntil([&] { return keysOf(kTwoClientSecondUser).size() == 15; }));
    EXPECT_EQ(keysOf(kTwoClientSecondUser),
        QStringList({ "9", "1", "2", "3", "#", "5", "6", "7", "*", "4", "3", "2", "1", "#", "0" }));

    // Finish and save: the entry goes out without its "#"s, the saved view names it.
    QTest::mouseClick(call->form().finishSaveButton, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return bridges->lists.size() == 1; }));
    EXPECT_EQ(bridges->lists[0].payload.toHex().toStdString(),
        bridgeListBytes(session(), kTwoClientSecondUser, 1,
            { { "Mine", "123", "999", "PP123#PPPPP999#" }, { "Quiet", "", "", "" },
                { "Team <b>line</b>", "123", "4321", recorded } })
            .toHex()
            .toStdString());
    EXPECT_TRUE(statusLines(call).contains(QStringLiteral("recorded ") + recorded));
    EXPECT_FALSE(call->isRecording());
    EXPECT_TRUE(call->form().setupLabel->isVisible());
    EXPECT_TRUE(call->form().setupLabel->text().contains(QStringLiteral("Team &lt;b&gt;line&lt;/b&gt;")));
    EXPECT_FALSE(call->form().setupLabel->text().contains(QStringLiteral("replaceme")));
    EXPECT_TRUE(call->form().stayConnectedButton->isVisible());
    EXPECT_TRUE(call->form().hangUpButton->isVisible());
    EXPECT_FALSE(call->form().finishSaveButton->isVisible());
    EXPECT_FALSE(call->form().statusBox->isVisible());
    EXPECT_EQ(listedEntries(start), QStringList({ "Mine", "Quiet", "Team <b>line</b>" }));

    // Hidden and still in the call; the bridge button brings it back and Hang up ends everything.
    QTest::mouseClick(call->form().stayConnectedButton, Qt::LeftButton);
    EXPECT_FALSE(call->isVisible());
    EXPECT_EQ(call->windowTitle(), QStringLiteral("In Call"));
    EXPECT_EQ(call->form().templateName->text(), QStringLiteral("Team <b>line</b>"));
    EXPECT_TRUE(call->isAnswered());
    QTest::mouseClick(a()->audioBridge().sipButton(), Qt::LeftButton);
    EXPECT_TRUE(call->isVisible());
    EXPECT_TRUE(call->form().statusBox->isVisible());
    EXPECT_FALSE(call->form().setupLabel->isVisible());
    // Hung up from the in-call view the dialog stays with its Close.
    QTest::mouseClick(call->form().hangUpButton, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return hangUpsOf(kTwoClientSecondUser) == 1; }));
    EXPECT_TRUE(call->isVisible());
    EXPECT_EQ(call->form().cancelButton->text(), QStringLiteral("Close"));
    QTest::mouseClick(call->form().cancelButton, Qt::LeftButton);
    EXPECT_EQ(a()->audioBridge().sipStartDialog(), nullptr);
    EXPECT_EQ(server().sipCalls().size(), 1);
}

TEST_F(SipBridgesLoopbackTest, ARecordingPastMidnightKeepsItsPausesAndAReopenedRowIsRewritten)
{
    now = at(2026, 3, 2, 23, 59, 59, 0);
    SipAudioMain2::setClock([this] { return now; });
    SipAudioManage* manager = openManager();
    ASSERT_NE(manager, nullptr);
    clickCell(manager, 0, SipAudioManage::SettingsColumn);
    SipAudioMain1* start = a()->audioBridge().sipStartDialog();
    SipAudioWizard1* page1 = start->wizard1();
    ASSERT_NE(page1, nullptr);
    EXPECT_EQ(page1->form().nameEdit->text(), QStringLiteral("Mine"));
    EXPECT_EQ(page1->form().confEdit->text(), QStringLiteral("123"));
    EXPECT_EQ(page1->form().leaderEdit->text(), QStringLiteral("999"));
    QTest::mouseClick(page1->form().nextButton, Qt::LeftButton);
    server().setSipMode(FakeRoomServer::SipMode::Silent);
    QTest::mouseClick(start->wizard2()->form().initiateRecordButton, Qt::LeftButton);
    SipAudioMain2* call = start->callDialog();
    ASSERT_NE(call, nullptr);
    ASSERT_TRUE(runUntil([&] { return server().sipCalls().size() == 1; }));
    now = at(2026, 3, 2, 23, 59, 59, 900);
    server().sendSipAnswered(kTwoClientRoom, kTwoClientSecondUser);
    ASSERT_TRUE(answered(call));
    now = at(2026, 3, 3, 0, 0, 1, 100);
    QTest::mouseClick(call->form().key(QStringLiteral("8")), Qt::LeftButton);
    EXPECT_EQ(call->recordedTemplate(), QStringLiteral("PPPPP8"));

    // The row the wizard was opened for is rewritten; no row is added.
    QTest::mouseClick(call->form().finishSaveButton, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return bridges->lists.size() == 1; }));
    EXPECT_EQ(bridges->lists[0].payload.toHex().toStdString(),
        bridgeListBytes(
            session(), kTwoClientSecondUser, 1, { { "Mine", "123", "999", "PPPPP8" }, { "Quiet", "", "", "" } })
            .toHex()
            .toStdString());
    EXPECT_EQ(start->editRow(), -1);
    // Hung up from the saved view, every bridge dialog closes.
    QTest::mouseClick(call->form().hangUpButton, Qt::LeftButton);
    EXPECT_EQ(a()->audioBridge().sipStartDialog(), nullptr);
    ASSERT_TRUE(runUntil([&] { return hangUpsOf(kTwoClientSecondUser) == 1; }));
}

TEST_F(SipBridgesLoopbackTest, ASkypeEntryIsSavedOnceAndCalledAtOnceThroughItsPatternsNumber)
{
    SipAudioManage* manager = openManager();
    ASSERT_NE(manager, nullptr);
    // An unsaved row goes out with the Skype entry.
    QTest::mouseClick(manager->form().addManuallyButton, Qt::LeftButton);
    saveSkype(manager, QStringLiteral(" 123 456 "), QStringLiteral("4321"), 1);
    // Called at once, through the Skype call dialog once.
    EXPECT_EQ(lync2Codes(), QStringList({ "eu-123456" }));
    ASSERT_TRUE(runUntil([&] { return bridges->lists.size() == 1; }));
    EXPECT_EQ(bridges->lists[0].payload.toHex().toStdString(),
        bridgeListBytes(session(), kTwoClientSecondUser, 1,
            { { "default", "", "", "" }, { "Mine", "123", "999", "PP123#PPPPP999#" },
                { "PalvekSkypeEntry", "eu-123456", "4321", "PPPPPPP123456#PPPPPP*PP4321#" }, { "Quiet", "", "", "" } })
            .toHex()
            .toStdString());
    // Dialled at the number of the pattern in its code.
    SipAudioMain1* start = a()->audioBridge().sipStartDialog();
    SipAudioMain2* call = start->callDialog();
    ASSERT_NE(call, nullptr);
    ASSERT_TRUE(answered(call));
    ASSERT_EQ(server().sipCalls().size(), 1);
    EXPECT_EQ(server().sipCalls()[0].fields.value(4), QStringLiteral("+4930555"));
    ASSERT_TRUE(runUntil([&] { return keysOf(kTwoClientSecondUser).size() == 1; }));
    EXPECT_EQ(keysOf(kTwoClientSecondUser), QStringList({ "PPPPPPP123456#PPPPPP*PP4321#" }));
    EXPECT_EQ(start->lync1(), nullptr);
    EXPECT_EQ(start->lync2(), nullptr);
    call->onCloseButton();
    ASSERT_TRUE(runUntil([&] { return hangUpsOf(kTwoClientSecondUser) == 1; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(runUntil([&] { return callEndsHeardBy(a()) == hangUpsOf(kTwoClientSecondUser); }));

    // A second Skype entry: the old one goes out first, after an unsaved deletion of another row.
    manager = openManager();
    ASSERT_NE(manager, nullptr);
    start = a()->audioBridge().sipStartDialog();
    EXPECT_EQ(tableNames(manager), QStringList({ "default", "Mine", "PalvekSkypeEntry", "Quiet" }));
    clickCell(manager, 0, SipAudioManage::DeleteColumn);
    saveSkype(manager, QStringLiteral("777"), QStringLiteral("1"), 0);
    EXPECT_EQ(lync2Codes(), QStringList({ "au-777" }));
    ASSERT_TRUE(runUntil([&] { return bridges->lists.size() == 3; }));
    EXPECT_EQ(namesIn(bridges->lists[1].payload), QStringList({ "Mine", "Quiet" }));
    EXPECT_EQ(namesIn(bridges->lists[2].payload), QStringList({ "Mine", "PalvekSkypeEntry", "Quiet" }));
    EXPECT_EQ(modelNames(), QStringList({ "Mine", "PalvekSkypeEntry", "Quiet" }));
    EXPECT_EQ(
        SipAudioMain1::firstAccount(&a()->audioBridge())->bridgeEntries[1].conferenceCode, QStringLiteral("au-777"));
    ASSERT_TRUE(runUntil([&] { return server().sipCalls().size() == 2; }));
    EXPECT_EQ(server().sipCalls()[1].fields.value(4), QStringLiteral("+61255500"));
    ASSERT_NE(start->callDialog(), nullptr);
    start->callDialog()->onCloseButton();
    ASSERT_TRUE(runUntil([&] { return hangUpsOf(kTwoClientSecondUser) == 2; }));
}

TEST_F(SipBridgesLoopbackTest, ASkypeCodeWithoutAPatternUsesTheDialInAndUpdateGivesBackTheId)
{
    SipAudioManage* manager = openManager();
    ASSERT_NE(manager, nullptr);
    manager->addBridgeRow(QStringLiteral("PalvekSkypeEntry"), QStringLiteral("zz-55"), QStringLiteral("1"),
        QStringLiteral("PPPPPPP55#PPPPPP*PP1#"));
    clickCell(manager, 2, SipAudioManage::NameColumn);
    QTest::mouseClick(manager->form().saveSipButton, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return bridges->lists.size() == 1; }));
    SipAudioMain1* start = a()->audioBridge().sipStartDialog();
    ASSERT_EQ(start->skypeIndex(), 1);
    QTest::mouseClick(manager->form().closeButton, Qt::LeftButton);
    ASSERT_TRUE(start->isVisible());
    start->form().codeList->setCurrentIndex(1);
    QTest::mouseClick(start->form().callButton, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return server().sipCalls().size() == 1; }));
    EXPECT_EQ(server().sipCalls()[0].fields, kEntryCall);
    ASSERT_NE(start->callDialog(), nullptr);
    start->callDialog()->onCloseButton();
    ASSERT_TRUE(runUntil([&] { return hangUpsOf(kTwoClientSecondUser) == 1; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(runUntil([&] { return callEndsHeardBy(a()) == hangUpsOf(kTwoClientSecondUser); }));

    // "Update Code or Pin" of a saved "eu-123456" puts back only the ID; saving again gives the same code.
    manager = openManager();
    ASSERT_NE(manager, nullptr);
    saveSkype(manager, QStringLiteral("123456"), QStringLiteral("4321"), 1);
    ASSERT_TRUE(runUntil([&] { return bridges->lists.size() == 3; }));
    start = a()->audioBridge().sipStartDialog();
    ASSERT_NE(start->callDialog(), nullptr);
    start->callDialog()->hide();
    auto* lync2 = new SipLync2(start);
    start->setLync2(lync2);
    EXPECT_EQ(lync2->form().confId->text(), QStringLiteral("eu-123456"));
    QTest::mouseClick(lync2->form().redoButton, Qt::LeftButton);
    SipLync1* lync = start->lync1();
    ASSERT_NE(lync, nullptr);
    EXPECT_TRUE(lync->isVisible());
    EXPECT_EQ(lync->form().confIdEdit->text(), QStringLiteral("123456"));
    EXPECT_EQ(lync->form().leaderPinEdit->text(), QStringLiteral("4321"));
    QTest::mouseClick(lync->form().lyncChecks[1], Qt::LeftButton);
    start->callDialog()->onCloseButton();
    ASSERT_TRUE(runUntil([&] { return hangUpsOf(kTwoClientSecondUser) == 2; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(runUntil([&] { return callEndsHeardBy(a()) == hangUpsOf(kTwoClientSecondUser); }));

    // Saved again from the filled fields: the same code, one Skype entry.
    manager = openManager();
    ASSERT_NE(manager, nullptr);
    start = a()->audioBridge().sipStartDialog();
    lync2 = new SipLync2(start);
    start->setLync2(lync2);
    QTest::mouseClick(lync2->form().redoButton, Qt::LeftButton);
    lync = start->lync1();
    ASSERT_NE(lync, nullptr);
    QTest::mouseClick(lync->form().lyncChecks[1], Qt::LeftButton);
    QTest::mouseClick(lync->form().saveButton, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return bridges->lists.size() == 5; }));
    EXPECT_EQ(namesIn(bridges->lists[4].payload), QStringList({ "Mine", "PalvekSkypeEntry", "Quiet" }));
    EXPECT_EQ(
        SipAudioMain1::firstAccount(&a()->audioBridge())->bridgeEntries[1].conferenceCode, QStringLiteral("eu-123456"));
    EXPECT_EQ(SipAudioMain1::firstAccount(&a()->audioBridge())->bridgeEntries[1].leaderPin, QStringLiteral("4321"));
    ASSERT_NE(start->callDialog(), nullptr);
    start->callDialog()->onCloseButton();
    ASSERT_TRUE(runUntil([&] { return hangUpsOf(kTwoClientSecondUser) == 3; }));
}

TEST_F(SipBridgesLoopbackTest, CancelAndTheFrameDiscardTheSkypeInput)
{
    for (bool frame : { false, true }) {
        SipAudioManage* manager = openManager();
        ASSERT_NE(manager, nullptr);
        manager->form().bridgeCombo->setCurrentIndex(SipAudioManage::AddSkypeBridge);
        QTest::mouseClick(manager->form().goButton, Qt::LeftButton);
        SipAudioMain1* start = a()->audioBridge().sipStartDialog();
        QPointer<SipLync1> lync = start->lync1();
        ASSERT_NE(lync, nullptr);
        QTest::keyClicks(lync->form().confIdEdit, QStringLiteral("99"));
        QTest::mouseClick(lync->form().lyncChecks[0], Qt::LeftButton);
        if (frame)
            lync->close();
        else
            QTest::mouseClick(lync->form().cancelButton, Qt::LeftButton);
        EXPECT_EQ(start->lync1(), nullptr) << frame;
        EXPECT_FALSE(manager->isVisible()) << frame;
        EXPECT_FALSE(start->isVisible()) << frame;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(lync.isNull()) << frame;
        EXPECT_EQ(modelNames(), QStringList({ "Mine", "Quiet" })) << frame;
        start->closeHandling();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_TRUE(managerHasAllFrom(fixture->manager(), *a()->managerModel()));
    ASSERT_TRUE(roomServerHasAllFrom(server(), *a()));
    EXPECT_TRUE(bridges->lists.isEmpty());
    EXPECT_TRUE(server().sipCalls().isEmpty());
}

TEST_F(SipBridgesLoopbackTest, TheTestCallGoesThroughTheTypedGatewayAndKeepsThePasswordEnciphered)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("sipDebug"), true);
    settings.endGroup();
    settings.sync();
    log.clear();
    SipAudioManage* manager = openManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->form().debugButton->isVisible());
    QTest::mouseClick(manager->form().debugButton, Qt::LeftButton);
    SipAudioMain1* start = a()->audioBridge().sipStartDialog();
    QPointer<SipDebug> debug = start->debugDialog();
    ASSERT_NE(debug, nullptr);
    EXPECT_TRUE(debug->isVisible());
    EXPECT_FALSE(manager->isVisible());
    for (QLineEdit* e :
        { debug->form().gateway, debug->form().userExt, debug->form().password, debug->form().phoneNumber })
        EXPECT_EQ(e->text(), QString()) << e->objectName().toStdString();
    EXPECT_EQ(debug->form().protocol->text(), QStringLiteral("TCP"));
    EXPECT_EQ(debug->form().password->echoMode(), QLineEdit::Password);

    const QString password = QStringLiteral("pw-7Kq2");
    QTest::keyClicks(debug->form().gateway, QStringLiteral(" 10.0.0.5 "));
    debug->form().protocol->clear();
    QTest::keyClicks(debug->form().userExt, QStringLiteral("200"));
    QTest::keyClicks(debug->form().password, password);
    QTest::keyClicks(debug->form().phoneNumber, QStringLiteral("5551234"));
    QTest::mouseClick(debug->form().makeCallButton, Qt::LeftButton);
    EXPECT_EQ(start->debugDialog(), nullptr);
    EXPECT_TRUE(start->debugCall());
    SipAudioMain2* call = start->callDialog();
    ASSERT_NE(call, nullptr);
    ASSERT_TRUE(answered(call));
    ASSERT_EQ(server().sipCalls().size(), 1);
    EXPECT_EQ(server().sipCalls()[0].fields, QStringList({ "test10.0.0.5", "", "200", password, "5551234" }));
    EXPECT_EQ(statusLines(call).value(0), QStringLiteral("DEBUG: using ES/SG:"));
    EXPECT_TRUE(call->form().muteButton->isVisible());
    EXPECT_TRUE(call->form().unMuteButton->isVisible());
    EXPECT_TRUE(call->form().buttonBox->isVisible());
    // No template is played into a test call.
    ASSERT_TRUE(roomServerHasAllFrom(server(), *a()));
    EXPECT_TRUE(keysOf(kTwoClientSecondUser).isEmpty());
    EXPECT_EQ(log.count(password), 0);

    // The keys hold the fields as typed, the password only enciphered.
    settings.sync();
    settings.beginGroup(QStringLiteral("Settings"));
    EXPECT_EQ(settings.value(QStringLiteral("sipDebugGateway")).toString(), QStringLiteral(" 10.0.0.5 "));
    EXPECT_EQ(settings.value(QStringLiteral("sipDebugProtocol")).toString(), QString());
    EXPECT_EQ(settings.value(QStringLiteral("sipDebugUser")).toString(), QStringLiteral("200"));
    EXPECT_EQ(settings.value(QStringLiteral("sipDebugPhoneNumber")).toString(), QStringLiteral("5551234"));
    EXPECT_EQ(decryptStoredString(settings.value(QStringLiteral("sipDebugPassword")).toByteArray()), password);
    settings.endGroup();
    QFile file(settings.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(password.toUtf8()));
    call->onCloseButton();
    ASSERT_TRUE(runUntil([&] { return hangUpsOf(kTwoClientSecondUser) == 1; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(runUntil([&] { return callEndsHeardBy(a()) == hangUpsOf(kTwoClientSecondUser); }));

    // The next opening: the last call's values, "TCP" for the empty protocol; Cancel stores nothing.
    manager = openManager();
    ASSERT_NE(manager, nullptr);
    QTest::mouseClick(manager->form().debugButton, Qt::LeftButton);
    debug = a()->audioBridge().sipStartDialog()->debugDialog();
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debug->form().gateway->text(), QStringLiteral(" 10.0.0.5 "));
    EXPECT_EQ(debug->form().protocol->text(), QStringLiteral("TCP"));
    EXPECT_EQ(debug->form().password->text(), password);
    debug->form().userExt->setText(QStringLiteral("300"));
    QTest::mouseClick(debug->form().cancelButton, Qt::LeftButton);
    EXPECT_EQ(a()->audioBridge().sipStartDialog()->debugDialog(), nullptr);
    settings.sync();
    settings.beginGroup(QStringLiteral("Settings"));
    EXPECT_EQ(settings.value(QStringLiteral("sipDebugUser")).toString(), QStringLiteral("200"));
    // A password written as text by hand reads as it is.
    settings.setValue(QStringLiteral("sipDebugPassword"), QStringLiteral("typed by hand"));
    settings.endGroup();
    settings.sync();
    SipDebug handEdited(a()->audioBridge().sipStartDialog());
    EXPECT_EQ(handEdited.form().password->text(), QStringLiteral("typed by hand"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(debug.isNull());
}

TEST_F(SipBridgesLoopbackTest, TheTestCallDialogOutlivingItsRoomOnlyCloses)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("sipDebug"), true);
    settings.endGroup();
    SipAudioManage* manager = openManager();
    ASSERT_NE(manager, nullptr);
    QTest::mouseClick(manager->form().debugButton, Qt::LeftButton);
    QPointer<SipDebug> debug = a()->audioBridge().sipStartDialog()->debugDialog();
    ASSERT_NE(debug, nullptr);
    QTest::keyClicks(debug->form().phoneNumber, QStringLiteral("5551234"));
    a()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(debug.isNull());
    QTest::mouseClick(debug->form().makeCallButton, Qt::LeftButton);
    EXPECT_FALSE(debug->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(debug.isNull());
    // Whatever the room sent has reached the room server: a ping behind it, or the end of its link.
    ASSERT_TRUE(a()->isConnected() ? roomServerHasAllFrom(server(), *a()) : runUntil([&] {
        return !server().usersIn(kTwoClientRoom).contains(kTwoClientSecondUser);
    }));
    EXPECT_TRUE(server().sipCalls().isEmpty());
}

} // namespace
