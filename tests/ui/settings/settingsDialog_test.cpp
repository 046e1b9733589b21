// The settings window with the Chat/Questions page and a scripted page: switching and closing with
// unsaved changes, the floating message, the busy spinner and its time-out, failure reports, the frame an
// old distribution gets, and the account requests it sends.
#include "base/platform.h"
#include "base/serverTexts.h"
#include "settingsFixture.h"
#include "store/permissionIds.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/managerItems.h"
#include "ui/settings/settingsPageChatQuestions.h"
#include "ui/settings/settingsPagePersonalInfo.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace settingstest;

namespace {

// Each test sets up the model first and then calls build(), since the window picks its pages when
// it is made. The members are declared so that the host and the model outlive the dialog, which
// works with both. Message boxes are top-level windows found through the application, so one left
// by a test would be seen by the next unless TearDown removed it.
class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSettingsStore();
        VSettingsDialog::setReleaseFileForTest(missingRelease());
        // A key sign-on: the window has no personal information page, so its rows are the ones built here.
        model.setLogonKind(3);
    }
    void TearDown() override
    {
        // The window goes first, while the release path and the store are still those of the test.
        // Boxes that remain are removed next, and only then are the shared settings put back.
        dialog.reset();
        closeMessages();
        VSettingsDialog::setReleaseFileForTest(QString());
        clearSettingsStore();
    }
    static QString missingRelease() { return QDir::temp().filePath(QStringLiteral("no-such-release-file")); }
    // The list of top-level widgets is a copy made before the loop, so deleting boxes does not
    // disturb the iteration. Hidden boxes are deleted as well, unlike in messages(), which counts
    // only visible ones.
    static void closeMessages()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w))
                delete d;
    }
    // The visible message boxes' texts.
    static QStringList messages()
    {
        // The order of top-level widgets is not defined, so comparing the result with a fixed list
        // is dependable only for one box at a time. Tests that cause several call closeMessages()
        // in between.
        QStringList texts;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w))
                if (d->isVisible())
                    texts << d->text();
        return texts;
    }
    // The full window with the Chat/Questions page (row 0) and a scripted page (row 1).
    void build(bool connectionOnly = false)
    {
        dialog = std::make_unique<VSettingsDialog>(nullptr, &host, connectionOnly, false);
        // The connection-only window gets no scripted page, so scripted stays null there and must
        // not be used.
        if (!connectionOnly) {
            // The fixture keeps a bare pointer and never deletes the page itself; it is for use
            // only while the dialog lives.
            scripted = new ScriptedPage(QStringLiteral("Scripted"));
            dialog->addPage(scripted);
            // Wired by hand so that a save on the scripted page reports to the window through its
            // public slot.
            QObject::connect(scripted, &SettingsPageBase::optionsSaved, dialog.get(), &VSettingsDialog::onOptionsSaved);
        }
        dialog->show();
        QCoreApplication::processEvents();
    }
    SettingsPageChatQuestions* chatPage() const
    {
        // The index is asked from the dialog because it depends on the sign-on: 4 after a key
        // sign-on, 5 after an account sign-on. The cast gives null if another kind of page sits
        // there.
        return qobject_cast<SettingsPageChatQuestions*>(
            dialog->form().stackedWidget_settingPages->widget(dialog->chatQuestionsPageIndex()));
    }
    int shownIndex() const { return dialog->form().stackedWidget_settingPages->currentIndex(); }

    SettingsModel model;
    TestSettingsHost host { model };
    std::unique_ptr<VSettingsDialog> dialog;
    ScriptedPage* scripted = nullptr;
};

TEST_F(SettingsDialogTest, ListsItsPagesAndOpensOnTheFirst)
{
    build();
    QListWidget* list = dialog->settingsList();
    const QStringList titles = { "Audio/Video", "Connection", "General", "Notifications", "Chat/Questions",
        "File handling", "Customization", "Scripted" };
    // Fatal, because item(i) is null past the end of the list and the loop would read its text.
    ASSERT_EQ(list->count(), titles.size());
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(list->item(i)->text(), titles.at(i)) << i;
    EXPECT_EQ(dialog->audioVideoPageIndex(), 0);
    EXPECT_EQ(dialog->generalPageIndex(), 2);
    EXPECT_EQ(dialog->notificationsPageIndex(), 3);
    EXPECT_EQ(dialog->chatQuestionsPageIndex(), 4);
    EXPECT_EQ(dialog->fileHandlingPageIndex(), 5);
    EXPECT_EQ(dialog->customizationPageIndex(), 6);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(shownIndex(), 0);
    // Pages not built have no row: selecting them does nothing; after a key sign-on that includes the
    // Translation services page.
    dialog->showTranslationPage();
    // The row and the shown page are checked together throughout, since a switch that moved only
    // one of them would leave the window inconsistent.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(shownIndex(), 0);
    dialog->selectGeneralPage();
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(shownIndex(), 2);
    dialog->showCustomizationPage();
    EXPECT_EQ(list->currentRow(), 6);
    EXPECT_EQ(shownIndex(), 6);
    dialog->showAudioVideoPage();
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(shownIndex(), 0);
    // Showing the window asks for the account management link.
    ASSERT_TRUE(model.lastSent(OP_GET_URL_FOR_LONG_ITEM));
    std::unique_ptr<ObjMsg> ask = model.lastSent(OP_GET_URL_FOR_LONG_ITEM);
    Guid guid;
    // The item starts at 99 so that the expected 0 can only come from the message. The fields are
    // read one after another, so the order of these reads has to match the order in which they
    // were written.
    uint64_t user = 0, item = 99;
    uint16_t tag = 1, kind = 0;
    ask->readGuid(guid);
    ask->readU64(user);
    ask->readU16(tag);
    ask->readU16(kind);
    ask->readU64(item);
    EXPECT_EQ(kind, VSettingsDialog::kPortalManageAccountKind);
    EXPECT_EQ(item, 0u);
}

TEST_F(SettingsDialogTest, AnAccountSignOnListsPersonalInformationAndTranslationServices)
{
    // Set before build(), because the list of pages follows from it.
    model.setLogonKind(0);
    build();
    QListWidget* list = dialog->settingsList();
    const QStringList titles = { "Personal information", "Audio/Video", "Connection", "General", "Notifications",
        "Chat/Questions", "File handling", "Translation services", "Customization", "Scripted" };
    ASSERT_EQ(list->count(), titles.size());
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(list->item(i)->text(), titles.at(i)) << i;
    // Personal information takes row 0 and moves the rows after it down by one. Translation
    // services at row 7 then moves Customization on to 8.
    EXPECT_EQ(dialog->chatQuestionsPageIndex(), 5);
    dialog->showTranslationPage();
    EXPECT_EQ(list->currentRow(), 7);
    EXPECT_EQ(shownIndex(), 7);
}

TEST_F(SettingsDialogTest, SwitchingAwayFromChangesAsksFirst)
{
    build();
    QListWidget* list = dialog->settingsList();
    // The scripted page is the last row; the Chat/Questions page is the other one switched to.
    const int mine = list->count() - 1;
    const int other = dialog->chatQuestionsPageIndex();
    clickRow(list, mine);
    ASSERT_EQ(shownIndex(), mine);
    // Taken as a baseline because the number of loads on arrival is not fixed here; later checks
    // count from it.
    const int loadsOnArrival = scripted->loads;
    EXPECT_GE(loadsOnArrival, 1);

    // No: the switch goes ahead without a save; coming back reloads the page.
    scripted->changes = true;
    QString question;
    {
        // The answerer has to exist before the click, because the question is modal and must be
        // answered while the click is still being handled. The block removes it before the next
        // switch.
        std::unique_ptr<ModalAnswerer> no(answerSaveQuestion(false, &question));
        clickRow(list, other);
        EXPECT_TRUE(no->answered());
    }
    EXPECT_EQ(question, QStringLiteral("You've made changes.\nWould you like to save them?"));
    EXPECT_EQ(shownIndex(), other);
    // Still zero: the answer No must not reach the page's save.
    EXPECT_EQ(scripted->saves, 0);
    clickRow(list, mine);
    // Exactly one more load, so the page is filled afresh on return and not left with the edits
    // that were turned down.
    EXPECT_EQ(scripted->loads, loadsOnArrival + 1);

    // Yes with a save that passes: saved, then switched.
    scripted->changes = true;
    {
        std::unique_ptr<ModalAnswerer> yes(answerSaveQuestion(true));
        clickRow(list, other);
        EXPECT_TRUE(yes->answered());
    }
    EXPECT_EQ(scripted->saves, 1);
    EXPECT_EQ(shownIndex(), other);

    // Yes with a save that refuses: the old page stays, its row selected again.
    clickRow(list, mine);
    scripted->changes = true;
    scripted->saveResult = false;
    {
        std::unique_ptr<ModalAnswerer> yes(answerSaveQuestion(true));
        clickRow(list, other);
        EXPECT_TRUE(yes->answered());
    }
    // The refused attempt is counted too: one save that passed and one that did not.
    EXPECT_EQ(scripted->saves, 2);
    EXPECT_EQ(shownIndex(), mine);
    // Clicking had already moved the list to the other row, so the window has to move it back. The
    // stack, the list and the dialog's own index must all agree, or the next switch would start
    // from the wrong page.
    EXPECT_EQ(list->currentRow(), mine);
    EXPECT_EQ(dialog->currentPageIndex(), mine);
}

TEST_F(SettingsDialogTest, ClosingWithoutChangesIsDone)
{
    build();
    // The spy is attached before the click, as it records only what is emitted after it was made.
    QSignalSpy done(dialog.get(), &VSettingsDialog::done);
    QTest::mouseClick(dialog->form().pushButton_close, Qt::LeftButton);
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SettingsDialogTest, ClosingWithChatChangesSavesAndGoesWithoutAMessage)
{
    build();
    QSignalSpy done(dialog.get(), &VSettingsDialog::done);
    QSignalSpy changed(dialog.get(), &VSettingsDialog::optionsChanged);
    clickRow(dialog->settingsList(), dialog->chatQuestionsPageIndex());
    QCheckBox* box = chatPage()->form().checkBox_chatAllOnOneLine;
    // The click lands 5 pixels from the left edge, on the indicator; the middle of a wide check
    // box may lie outside the part that reacts.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    // Without a recorded change no question would come, and the close would prove nothing about
    // saving.
    ASSERT_TRUE(chatPage()->hasChanges());
    std::unique_ptr<ModalAnswerer> yes(answerSaveQuestion(true));
    QTest::mouseClick(dialog->form().pushButton_close, Qt::LeftButton);
    EXPECT_TRUE(yes->answered());
    // One signal for one save: listeners are told of the change once, although the save is part of
    // a close.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(dialog->messageLabel()->isVisible());
    // Read through a new settings object, so it shows what reached the store and not what the
    // check box says.
    EXPECT_TRUE(PVQSettings().value(QStringLiteral("Settings/chatAllOnOneLine")).toBool());
}

TEST_F(SettingsDialogTest, ARefusedSaveOnCloseKeepsTheWindowForGood)
{
    build();
    clickRow(dialog->settingsList(), dialog->settingsList()->count() - 1);
    scripted->changes = true;
    scripted->saveResult = false;
    QSignalSpy done(dialog.get(), &VSettingsDialog::done);
    {
        std::unique_ptr<ModalAnswerer> yes(answerSaveQuestion(true));
        QTest::mouseClick(dialog->form().pushButton_close, Qt::LeftButton);
        EXPECT_TRUE(yes->answered());
    }
    EXPECT_TRUE(dialog->isVisible());
    // The wish to close must end with the refusal. If it stayed set, the next successful update
    // would shut the window unasked.
    EXPECT_FALSE(dialog->closeAfterSave());
    // A later, unrelated success is reported, not taken for the close.
    dialog->onAccountUpdateResult();
    EXPECT_EQ(done.count(), 0);
    EXPECT_TRUE(dialog->messageLabel()->isVisible());
    EXPECT_EQ(dialog->messageLabel()->text(), QStringLiteral("Account update succeeded!"));
}

TEST_F(SettingsDialogTest, FloatingMessageTimeAndSize)
{
    build();
    // The length is 7 for the first word with its blank, 8 times 5 for the repeated words and 2
    // for the ending, 49 in all. That is the longest text still shown for 3 seconds.
    const QString short49 = QStringLiteral("Saved. ") + QStringLiteral("word ").repeated(8) + QStringLiteral("an");
    ASSERT_EQ(short49.length(), 49);
    dialog->showFloatingMessage(short49);
    EXPECT_TRUE(dialog->messageLabel()->isVisible());
    EXPECT_EQ(dialog->messageTimer()->interval(), 3000);
    EXPECT_EQ(dialog->messageLabel()->size(), QSize(300, 100));
    // Centred on the pages where it fits, and wholly inside the window.
    const QRect pages = dialog->form().stackedWidget_settingPages->geometry();
    const QRect label = dialog->messageLabel()->geometry();
    EXPECT_EQ(label.center().y(), pages.center().y());
    EXPECT_TRUE(dialog->rect().contains(label));
    // Where the pages are narrower than the label, centring on them could push it out of the
    // window, so only the check that it lies inside the window applies then.
    if (pages.width() >= 300) {
        EXPECT_EQ(label.center().x(), pages.center().x());
    }

    // 31 characters and 19 more make 50, the first length that is shown for 8 seconds.
    const QString long50 = QStringLiteral("Account update succeeded! with ") + QString(19, QLatin1Char('b'));
    ASSERT_EQ(long50.length(), 50);
    dialog->showFloatingMessage(long50);
    EXPECT_EQ(dialog->messageTimer()->interval(), 8000);

    // One word too wide for 300 pixels: the label is 10 wider than the word.
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(14);
    const QFontMetrics metrics(font);
    QString wide = QStringLiteral("W");
    // The word grows until it is clearly wider than the usual 300. Having no blanks it cannot
    // wrap, so the label must widen: a measured width of 330 gives a label of 340, while the
    // height stays 100.
    while (metrics.boundingRect(QRect(0, 0, 300, 100), Qt::AlignCenter | Qt::TextWordWrap, wide).width() <= 320)
        wide += QLatin1Char('W');
    const int measured = metrics.boundingRect(QRect(0, 0, 300, 100), Qt::AlignCenter | Qt::TextWordWrap, wide).width();
    dialog->showFloatingMessage(wide);
    EXPECT_EQ(dialog->messageLabel()->width(), measured + 10);
    EXPECT_EQ(dialog->messageLabel()->height(), 100);

    // The timer hides it; an empty text shows nothing.
    dialog->messageTimer()->stop();
    // Raises the timer's signal directly, so the test need not wait out the interval.
    QMetaObject::invokeMethod(dialog->messageTimer(), "timeout");
    EXPECT_FALSE(dialog->messageLabel()->isVisible());
    // The label is hidden at this point, so an empty text must leave it hidden and not bring up an
    // empty box.
    dialog->showFloatingMessage(QString());
    EXPECT_FALSE(dialog->messageLabel()->isVisible());
}

TEST_F(SettingsDialogTest, BusySpinnerTurnsAndTimesOutAtTheTwentiethSecond)
{
    build();
    dialog->onPersonalInformationChanged(false);
    ASSERT_TRUE(dialog->isBusy());
    EXPECT_TRUE(dialog->busyTimer()->isActive());
    // The time-out is counted in ticks of this length: 333 ticks are 19,980 ms, just under 20
    // seconds, and the 334th reaches 20,040 ms.
    EXPECT_EQ(dialog->busyTimer()->interval(), 60);
    dialog->busyTimer()->stop(); // the test drives the ticks

    QList<int> angles;
    for (int tick = 1; tick <= 333; ++tick) {
        dialog->onTimer();
        angles << dialog->spinnerAngle();
    }
    EXPECT_EQ(angles.mid(0, 3), QList<int>({ 15, 30, 45 }));
    // Index 23 is tick 24, and 24 times 15 is 360. The next tick starts again at 15, so a full
    // turn shows as 360 and never as 0.
    EXPECT_EQ(angles[23], 360);
    EXPECT_EQ(angles[24], 15);
    EXPECT_TRUE(dialog->isBusy());
    EXPECT_TRUE(messages().isEmpty());

    // Tick 334 ends the busy state and brings up a single message.
    dialog->onTimer();
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(messages(), QStringList({ QStringLiteral("Operation timed out. Try again later.") }));
    // The answer still awaited after the time-out is taken when it comes.
    EXPECT_EQ(dialog->pendingAccountUpdates(), 1);
}

TEST_F(SettingsDialogTest, AnUnansweredAccountUpdateKeepsTheChangeSavableUntilAnAnswerSettlesIt)
{
    model.setLogonKind(0);
    BuddyItem* own = model.ownAccountItem();
    ASSERT_TRUE(own);
    uint8_t rights[32] = {};
    // The rights are a bit field with the highest bit of each byte first. A permission numbered 10
    // would be in byte 1, with the mask 1 shifted by 7 - 2, which is 0x20.
    rights[int(AccountPermission::PersonalInformation) / 8]
        |= uint8_t(1u << (7 - int(AccountPermission::PersonalInformation) % 8));
    // The rights and names are set before build(), so the page finds an account it may edit and a
    // display name to fall back to.
    own->setPermissions(rights, 32);
    own->setFirstName(QStringLiteral("Ada"));
    own->setLastName(QStringLiteral("Lovelace"));
    own->setDisplayName(QStringLiteral("Countess"));
    build();
    SettingsPagePersonalInfo* page = dialog->personalInfoPage();
    ASSERT_NE(page, nullptr);
    // After an account sign-on, row 0 is the personal information page.
    dialog->settingsList()->setCurrentRow(0);
    QLineEdit* name = page->form().lineEdit_displayName;
    QPushButton* save = page->form().pushButton_save;
    QPushButton* undo = page->form().pushButton_undoChanges;
    // Types a name, saves it and lets the request time out. The edit goes through real key events
    // so that the page notices it as it would a user's. A fatal check in here leaves only the
    // lambda, which is why the callers wrap it in ASSERT_NO_FATAL_FAILURE.
    const auto saveUnanswered = [&](const QString& typed) {
        name->setFocus();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, typed);
        ASSERT_TRUE(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        ASSERT_TRUE(dialog->isBusy());
        dialog->busyTimer()->stop(); // the test drives the ticks
        // The limit of 400 is above the 334 ticks a time-out takes, so the loop ends even if the
        // window stays busy.
        for (int tick = 0; tick < 400 && dialog->isBusy(); ++tick)
            dialog->onTimer();
        ASSERT_EQ(messages(), QStringList({ QStringLiteral("Operation timed out. Try again later.") }));
        // Removed at once, so that the next round again expects exactly one box.
        closeMessages();
    };

    // Timed out: the account holds what the server is known to hold; the page keeps the typed name,
    // which can be saved again or undone.
    ASSERT_NO_FATAL_FAILURE(saveUnanswered(QStringLiteral("Count Ada")));
    EXPECT_EQ(own->displayName(), QStringLiteral("Countess"));
    EXPECT_EQ(name->text(), QStringLiteral("Count Ada"));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(undo->isEnabled());
    QTest::mouseClick(undo, Qt::LeftButton);
    // Undo goes back to the name the account holds, which the unanswered save has not altered.
    EXPECT_EQ(name->text(), QStringLiteral("Countess"));
    EXPECT_FALSE(save->isEnabled());

    // The answer that comes after all accepted it: the account and the page hold what was sent.
    ASSERT_NO_FATAL_FAILURE(saveUnanswered(QStringLiteral("Count Ada")));
    // Two saves are unanswered by now, as the undone one was sent as well. Both carried the same
    // name, so the outcome is the same whichever of them this answer belongs to.
    ASSERT_TRUE(dialog->takeAccountUpdateAnswer());
    dialog->onAccountUpdateAccepted();
    EXPECT_EQ(own->displayName(), QStringLiteral("Count Ada"));
    EXPECT_EQ(name->text(), QStringLiteral("Count Ada"));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(dialog->messageLabel()->text(), QStringLiteral("Account update succeeded!"));

    // One refused after its time-out: the page shows what the server holds.
    ASSERT_NO_FATAL_FAILURE(saveUnanswered(QStringLiteral("Lady Ada")));
    ASSERT_TRUE(dialog->takeAccountUpdateAnswer());
    // A refusal settles the matter, unlike a time-out: the typed name is dropped, the last
    // accepted one comes back, and there is nothing left to save.
    dialog->onAccountUpdateRefused(7, QStringLiteral("Refused by the server"), QString());
    EXPECT_EQ(own->displayName(), QStringLiteral("Count Ada"));
    EXPECT_EQ(name->text(), QStringLiteral("Count Ada"));
    EXPECT_FALSE(save->isEnabled());
}

TEST_F(SettingsDialogTest, RequestFailuresShowTheServersTextOrTheCodesText)
{
    build();
    // The server's own text wins over the text for the code when both are available.
    dialog->showRequestResult(7, QStringLiteral("Refused by the server"), QString());
    EXPECT_EQ(messages(), QStringList({ QStringLiteral("Refused by the server") }));
    closeMessages();
    dialog->showRequestResult(7, QString(), QString());
    EXPECT_EQ(messages(), QStringList({ errorText(7) }));
    // Without this, an empty text for the code would make the comparison above pass with an empty
    // box.
    EXPECT_FALSE(errorText(7).isEmpty());
}

TEST_F(SettingsDialogTest, ConnectionOnlyWindowReportsNoFailure)
{
    // The connection-only window stays silent on a failure, and its success text speaks of the
    // connection and not of the account.
    build(true);
    dialog->showRequestResult(7, QStringLiteral("Refused by the server"), QString());
    EXPECT_TRUE(messages().isEmpty());
    dialog->onAccountUpdateResult();
    EXPECT_EQ(dialog->messageLabel()->text(), QStringLiteral("Connection Settings Saved"));
}

TEST_F(SettingsDialogTest, RestartNoteFollowsAConnectionChange)
{
    build();
    dialog->onP2pUdpSettingChanged();
    dialog->onChangesSaved();
    EXPECT_EQ(dialog->messageLabel()->text(),
        QStringLiteral("Account update succeeded!\n\nThe new setting will be applied when Palvek is restarted."));
    EXPECT_EQ(dialog->messageTimer()->interval(), 8000);
    // The note is given once: the first report uses it up, and the second, with no new connection
    // change, shows the plain text. The text with the note is longer than 49 characters, which is
    // why it stays for 8 seconds.
    dialog->onChangesSaved();
    EXPECT_EQ(dialog->messageLabel()->text(), QStringLiteral("Account update succeeded!"));
}

TEST_F(SettingsDialogTest, AnOldDistributionGetsTheWindowManagersFrame)
{
    QTemporaryDir dir;
    struct Case {
        const char* line;
        bool framed;
    };
    const Case cases[] = {
        { "Red Hat Enterprise Linux Server release 7.9 (Maipo)\n", true },
        { "Red Hat Enterprise Linux release 8.2 (Ootpa)\n", false },
        { nullptr, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "no file");
        const QString path = dir.filePath(QStringLiteral("release"));
        // The cases share one path, so the file of the previous case must go, or the case without
        // a file would read it.
        QFile::remove(path);
        if (c.line) {
            // The file object ends with this block, which closes it and writes its content out
            // before the window is made.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.line);
        }
        // Set before the window is constructed, since the flags are checked right after
        // construction.
        VSettingsDialog::setReleaseFileForTest(path);
        VSettingsDialog window(nullptr, &host, false, false);
        EXPECT_EQ(bool(window.windowFlags() & Qt::FramelessWindowHint), !c.framed);
        // The window is never shown, so isVisible() would be false in both cases. isHidden() tells
        // whether the button itself was hidden: with the window manager's frame there is already a
        // close button in the title bar.
        EXPECT_EQ(window.form().pushButton_close->isHidden(), c.framed);
        if (c.framed) {
            EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
            EXPECT_EQ(window.windowTitle(), gFullProductName + QStringLiteral(" Settings"));
        } else {
            EXPECT_EQ(window.form().pushButton_close->property("actionType").toString(), QStringLiteral("close"));
        }
    }
}

TEST_F(SettingsDialogTest, AccountUpdateCarriesTheOwnAccount)
{
    BuddyItem* own = model.ownAccountItem();
    ASSERT_TRUE(own);
    own->setFirstName(QStringLiteral("Ada"));
    own->setLastName(QStringLiteral("Lovelace"));
    own->setDisplayName(QStringLiteral("Countess"));
    own->setData(QStringLiteral("+44 1"), kTelephoneRole);
    own->setData(QStringLiteral("Engines Ltd"), kCompanyRole);
    own->setData(QStringLiteral("GB"), kCountryRole);
    build();
    struct Case {
        const char* stored;
        const char* sent;
    };
    // The two stored Chinese codes are turned into the form that is sent, zh to zh-cn and zh_zho
    // to zh-tw; fr stands for a code that passes unchanged.
    const Case cases[] = { { "zh", "zh-cn" }, { "zh_zho", "zh-tw" }, { "fr", "fr" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PVQSettings store;
        store.setValue(QStringLiteral("Settings/lang"), QString::fromLatin1(c.stored));
        store.setValue(QStringLiteral("Settings/optIn"), false);
        // Written out before the request, so that another settings object reads the values of this
        // case and not those of the previous one.
        store.sync();
        // Emptied so that the message found below must come from this round.
        model.sent.clear();
        dialog->onPersonalInformationChanged(true);
        std::unique_ptr<ObjMsg> msg = model.lastSent(OP_PAID_FEATURE_QUERY);
        ASSERT_TRUE(msg);
        Guid guid;
        // The starting values differ from the expected ones where those are fixed: zero and optIn
        // begin at 1 and must be read as 0.
        uint64_t user = 1;
        uint16_t zero = 1;
        uint8_t optIn = 1;
        msg->readGuid(guid);
        msg->readU64(user);
        msg->readU16(zero);
        EXPECT_EQ(guid, model.sessionGuid());
        EXPECT_EQ(user, model.userId());
        EXPECT_EQ(zero, 0);
        // From here the order of the reads is the layout of the message: first, last and display
        // name, language, the opt-in byte, then telephone, company and country. A field added or
        // moved in the request has to be matched here.
        EXPECT_EQ(msg->readString(), QStringLiteral("Ada"));
        EXPECT_EQ(msg->readString(), QStringLiteral("Lovelace"));
        EXPECT_EQ(msg->readString(), QStringLiteral("Countess"));
        EXPECT_EQ(msg->readString(), QString::fromLatin1(c.sent));
        msg->readU8(optIn);
        EXPECT_EQ(optIn, 0);
        EXPECT_EQ(msg->readString(), QStringLiteral("+44 1"));
        EXPECT_EQ(msg->readString(), QStringLiteral("Engines Ltd"));
        EXPECT_EQ(msg->readString(), QStringLiteral("GB"));
    }
    // Three requests went out and none was answered, so three are pending. Taking one answer is
    // enough for the success text, which names the language because the requests were made with
    // true.
    EXPECT_EQ(dialog->pendingAccountUpdates(), 3);
    EXPECT_TRUE(dialog->takeAccountUpdateAnswer());
    dialog->onAccountUpdateResult();
    EXPECT_EQ(dialog->messageLabel()->text(),
        QStringLiteral(
            "Account update succeeded!\n\nThe new language setting will be applied when Palvek is restarted."));
}

TEST_F(SettingsDialogTest, PortalPagesForTheAddressAndThePassword)
{
    build();
    struct Case {
        // Wrapped in a function so that the table can pair a slot with its kind; the slot runs
        // only when ask() is called.
        std::function<void()> ask;
        uint16_t kind;
    };
    const Case cases[] = {
        { [this] { dialog->onChangeEmailAddress(); }, VSettingsDialog::kPortalEmailKind },
        { [this] { dialog->onChangePassword(); }, VSettingsDialog::kPortalPasswordKind },
    };
    for (const Case& c : cases) {
        // Showing the window has already sent a request of the same type, so the list is emptied
        // before counting and looking for the new one.
        model.sent.clear();
        c.ask();
        EXPECT_EQ(model.sent.size(), 1);
        std::unique_ptr<ObjMsg> msg = model.lastSent(OP_GET_URL_FOR_LONG_ITEM);
        ASSERT_TRUE(msg);
        Guid guid;
        uint64_t user = 0, item = 99;
        uint16_t tag = 1, kind = 0;
        msg->readGuid(guid);
        msg->readU64(user);
        msg->readU16(tag);
        msg->readU16(kind);
        msg->readU64(item);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(item, 0u);
    }
}

TEST_F(SettingsDialogTest, ClearingTemporaryFilesDeletesBothFolders)
{
    build();
    const QString base = appConfigDirectory();
    for (const char* folder : { "ContentCache", "BoxTempDir" }) {
        // The inner folder and its file make both folders non-empty, so a plain removal of the
        // directory would not be enough: the deletion has to go all the way down. The names are
        // joined to the base without a separator of their own.
        ASSERT_TRUE(QDir().mkpath(base + QLatin1String(folder) + QStringLiteral("/inner")));
        QFile f(base + QLatin1String(folder) + QStringLiteral("/inner/block"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QSignalSpy cleared(dialog.get(), &VSettingsDialog::clearCache);
    const QString text
        = QStringLiteral("Palvek temporary internet files have been deleted. Please exit and re-enter open rooms.");
    dialog->onClearCache();
    EXPECT_FALSE(QDir(base + QStringLiteral("ContentCache")).exists());
    EXPECT_FALSE(QDir(base + QStringLiteral("BoxTempDir")).exists());
    // One signal for the whole clearing, not one for each folder.
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(dialog->messageLabel()->text(), text);
    EXPECT_EQ(dialog->messageTimer()->interval(), 8000);
    // Without the folders the signal and the message still come.
    dialog->onClearCache();
    EXPECT_EQ(cleared.count(), 2);
    EXPECT_TRUE(dialog->messageLabel()->isVisible());
}

TEST_F(SettingsDialogTest, GoingAwayChecksTheDevicesUnlessTheShellGoes)
{
    build();
    // Destroying the window is what sets off the device check; no button or page is involved.
    dialog.reset();
    EXPECT_EQ(model.avChecks, 1);
    host.shuttingDown = true;
    build();
    dialog.reset();
    // The count is still that of the first window, so the second one, destroyed while the host
    // reports a shutdown, added nothing.
    EXPECT_EQ(model.avChecks, 1);
}

} // namespace
