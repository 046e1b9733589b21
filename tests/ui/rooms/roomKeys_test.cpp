// A room's persistent and presentation keys from the rooms tab against the loopback manager server:
// made, shown in the same dialog, copied as key or attend link, revoked after a question, and the same
// dialogs over a room window.
#include "roomsTabFixture.h"

#include "base/serverTexts.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "servers/mgrRoomKeyLists.h"
#include "support/modalAnswerer.h"
#include "support/scaledRuns.h"
#include "support/urlCatcher.h"
#include "ui/foundation/vDialog.h"
#include "ui/rooms/roomKeysDlgs.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace {

using namespace roomstest;
using testsupport::runUntil;

constexpr uint64_t kRoom = 7001; // "Room 10", own
constexpr uint64_t kDev = 2002; // the tab's session

// The manager side answers from lists held by room and key kind, where 5 is persistent and 4 is
// presentation. The tests fill those lists or let the create button do it, then wait for the tab's
// dialogs, which open only once a reply is in.
class RoomKeysTest : public TabLoopback {
protected:
    void SetUp() override
    {
        TabLoopback::SetUp();
        // Without this return a failed base SetUp would go on to install the answers on a server
        // that may not exist.
        if (HasFatalFailure())
            return;
        answers = installMgrRoomKeyListAnswers(*server);
        // The map is global to the program, so it has to be copied before the next line changes
        // it.
        savedUrls = g_serverClientUrls;
        // The key takes the place of {0}, so the link copied for PK-1-7001 ends in
        // "key=PK-1-7001".
        g_serverClientUrls.insert(QStringLiteral("Attend"), QStringLiteral("https://palvek.test/attend?key={0}"));
    }
    // Runs after a failed test as well, so link entries made by one test do not reach the next.
    void TearDown() override
    {
        g_serverClientUrls = savedUrls;
        TabLoopback::TearDown();
    }
    // Builds a key as the manager would list it. Role 1 gets the presenter label and any other
    // value the participant label, even role 0, which one test uses for a key that belongs in
    // neither row.
    static RoomKeyInfo key(int kind, int role, const QString& text, uint64_t expiry = 0)
    {
        RoomKeyInfo k;
        k.keyType = kind;
        k.role = role;
        k.key = text;
        k.label = role == 1 ? QStringLiteral("Presenter") : QStringLiteral("Participant");
        k.expiry = expiry;
        return k;
    }
    // The cast gives null while no dialog is open, so this can serve directly as the condition of
    // a wait. It asks the tab afresh on every call.
    RoomKeysDlg* persistentDialog() const { return qobject_cast<RoomKeysDlg*>(tab->roomKeysDialog()); }
    PresentationKeysDlg* presentationDialog() const
    {
        return qobject_cast<PresentationKeysDlg*>(tab->presentationKeysDialog());
    }
    // Gives the newest request as opcode, room id, kind and count, such as "31185 7001 5 0". With
    // no request it returns an empty string, so a comparison fails plainly and last() is not
    // called on an empty list.
    QString lastRequest() const
    {
        if (answers->requests.isEmpty())
            return QString();
        const RoomKeyAnswers::Request& r = answers->requests.last();
        return QStringLiteral("%1 %2 %3 %4").arg(r.opcode).arg(r.roomId).arg(r.kind).arg(r.count);
    }
    // The marker text set first tells two outcomes apart: a button that leaves the clipboard alone
    // returns "before", while one that copies an empty text returns an empty string.
    static QString clipped(QToolButton* button)
    {
        QApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(button, Qt::LeftButton);
        return QApplication::clipboard()->text();
    }

    // Shared with the server's handlers: lists is what they answer from, requests is what they
    // received, and revokeArrived is a hook called when a revocation comes in.
    std::shared_ptr<RoomKeyAnswers> answers;
    QMap<QString, QString> savedUrls;
};

TEST_F(RoomKeysTest, PersistentKeysAreMadeInTheSameDialogCopiedAndRevoked)
{
    tab->onGetPersistentKeys(kRoom);
    ASSERT_TRUE(runUntil([&] { return persistentDialog() != nullptr; }));
    // Guarded, because the end of the test checks that the dialog has been deleted.
    QPointer<RoomKeysDlg> dialog = persistentDialog();
    EXPECT_EQ(lastRequest(), QStringLiteral("31185 7001 5 0"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Persistent keys for Room 10"));
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(dialog->noKeysPanel()->isVisible());
    EXPECT_FALSE(dialog->keysPanel()->isVisible());
    EXPECT_TRUE(dialog->createButton()->isDefault());

    QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return dialog->keysPanel()->isVisible(); }));
    // Request 0 asked for the list and request 1 makes the keys. Persistent keys have no duration
    // to send, so the count stays 0.
    EXPECT_EQ(answers->requests.at(1).opcode, 31182);
    EXPECT_EQ(answers->requests.at(1).roomId, kRoom);
    EXPECT_EQ(answers->requests.at(1).kind, 5);
    EXPECT_EQ(answers->requests.at(1).count, 0);
    // The reply refilled the dialog that was open.
    EXPECT_EQ(persistentDialog(), dialog.data());
    EXPECT_FALSE(dialog->noKeysPanel()->isVisible());
    // Row 0 belongs to the presenter and row 1 to the participant, and each row has its own pair
    // of copy buttons.
    RoomKeyTable* table = dialog->table();
    EXPECT_EQ(table->captionLabel(0)->text(), QStringLiteral("Presenter:"));
    EXPECT_EQ(table->keyLabel(0)->text(), QStringLiteral("PK-1-7001"));
    EXPECT_EQ(table->captionLabel(1)->text(), QStringLiteral("Participant:"));
    EXPECT_EQ(table->keyLabel(1)->text(), QStringLiteral("PK-3-7001"));
    EXPECT_EQ(clipped(table->copyKeyButton(0)), QStringLiteral("PK-1-7001"));
    EXPECT_EQ(clipped(table->copyLinkButton(0)), QStringLiteral("https://palvek.test/attend?key=PK-1-7001"));
    EXPECT_EQ(clipped(table->copyKeyButton(1)), QStringLiteral("PK-3-7001"));
    EXPECT_EQ(clipped(table->copyLinkButton(1)), QStringLiteral("https://palvek.test/attend?key=PK-3-7001"));

    // Revoking asks first; Yes revokes and hides the keys until the manager's reply, which finds none.
    QStringList panelsAtRevoke;
    // The hook runs when the revocation reaches the server, before the dialog has handled the
    // reply. That catches the moment when both panels are hidden, which a check after the wait
    // would miss. It holds references to locals, so no revocation may arrive once the test body
    // has ended.
    answers->revokeArrived = [&](const RoomKeyAnswers::Request&) {
        panelsAtRevoke << QStringLiteral("keys %1 none %2")
                              .arg(dialog->keysPanel()->isVisible())
                              .arg(dialog->noKeysPanel()->isVisible());
    };
    answerNextModal<VYesNoDialog>([](VYesNoDialog* d) { QTest::mouseClick(d->yesButton(), Qt::LeftButton); }, dialog);
    QTest::mouseClick(dialog->revokeButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return dialog->noKeysPanel()->isVisible(); }));
    EXPECT_EQ(panelsAtRevoke, QStringList { QStringLiteral("keys 0 none 0") });
    // Listing, making and revoking are the three requests: the empty face comes from the reply to
    // the revocation, not from asking for the list again.
    ASSERT_EQ(answers->requests.size(), 3);
    EXPECT_EQ(lastRequest(), QStringLiteral("31184 7001 5 0"));
    EXPECT_FALSE(dialog->keysPanel()->isVisible());
    EXPECT_EQ(persistentDialog(), dialog.data());
    EXPECT_TRUE(dialog->isVisible());

    // Closed, the tab forgets it and asks afresh.
    dialog->close();
    // close() leaves the deletion pending, and sending the deferred delete events carries it out
    // so that the guarded pointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
    EXPECT_FALSE(tab->roomKeysDialog());
    // The mark has to go with the dialog, since the tab shows a key list only when it has asked
    // for one.
    EXPECT_FALSE(tab->persistentKeysRequested());
}

TEST_F(RoomKeysTest, ClosingTheDialogDuringTheQuestionRevokesNothing)
{
    // With keys already listed, the dialog opens on the face with the revoke button and none need
    // to be made first.
    answers->lists[{ kRoom, 5 }] = { key(5, 1, QStringLiteral("PK-A")), key(5, 3, QStringLiteral("PK-B")) };
    tab->onGetPersistentKeys(kRoom);
    ASSERT_TRUE(runUntil([&] { return persistentDialog() != nullptr; }));
    QPointer<RoomKeysDlg> dialog = persistentDialog();
    QTest::mouseClick(dialog->revokeButton(), Qt::LeftButton);
    // The click returns with the question still open, so the dialog behind it can be closed while
    // the question waits for an answer.
    QPointer<VYesNoDialog> question = dialog->revokeConfirmation();
    ASSERT_TRUE(question && question->isVisible());
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The question may be deleted along with its dialog or merely hidden; either will do.
    EXPECT_FALSE(question && question->isVisible());
    EXPECT_FALSE(dialog);
    QCoreApplication::processEvents();
    // The one request is the asking for the list, so the unanswered question has not led to a
    // revocation.
    EXPECT_EQ(answers->requests.size(), 1);
}

TEST_F(RoomKeysTest, AParticipantKeyAloneLeavesThePresenterRowEmpty)
{
    // Keys are placed by role and not by position: the participant key comes first in the list but
    // must land in row 1, and the key with role 0 must appear in neither row.
    answers->lists[{ kRoom, 5 }] = { key(5, 3, QStringLiteral("PK-ONLY")), key(5, 0, QStringLiteral("PK-NONE")) };
    tab->onGetPersistentKeys(kRoom);
    ASSERT_TRUE(runUntil([&] { return persistentDialog() != nullptr; }));
    RoomKeyTable* table = persistentDialog()->table();
    EXPECT_TRUE(table->captionLabel(0)->text().isEmpty());
    EXPECT_TRUE(table->keyLabel(0)->text().isEmpty());
    EXPECT_EQ(table->keyLabel(1)->text(), QStringLiteral("PK-ONLY"));
    // The empty result shows that the button did write to the clipboard, because the marker
    // "before" is gone.
    EXPECT_EQ(clipped(table->copyKeyButton(0)), QString());
    // Without a key the link is empty too, instead of an address with nothing after "key=".
    EXPECT_EQ(clipped(table->copyLinkButton(0)), QString());
    EXPECT_EQ(clipped(table->copyLinkButton(1)), QStringLiteral("https://palvek.test/attend?key=PK-ONLY"));
}

TEST_F(RoomKeysTest, PresentationKeysLastTheChosenDuration)
{
    // Entries 0 to 4 run from half an hour to twelve hours, 720 being 12 times 60. Any other
    // index, here 9 and -1, falls back to the longest duration.
    const QList<QPair<int, int>> minutes
        = { { 0, 30 }, { 1, 60 }, { 2, 120 }, { 3, 300 }, { 4, 720 }, { 9, 720 }, { -1, 720 } };
    for (const auto& c : minutes)
        EXPECT_EQ(PresentationKeysDlg::durationMinutes(c.first), c.second) << "entry " << c.first;

    tab->onGetPresentationKeys(kRoom);
    ASSERT_TRUE(runUntil([&] { return presentationDialog() != nullptr; }));
    QPointer<PresentationKeysDlg> dialog = presentationDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Presentation keys for Room 10"));
    EXPECT_TRUE(dialog->createPanel()->isVisible());
    EXPECT_FALSE(dialog->keysPanel()->isVisible());
    EXPECT_EQ(dialog->durationChoice()->currentText(), QStringLiteral("1 hour"));
    // The dialog starts on entry 1, one hour. Moving to entry 4 makes the request carry 720, so a
    // choice that was ignored would show up as 60.
    dialog->durationChoice()->setCurrentIndex(4);
    QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return dialog->keysPanel()->isVisible(); }));
    EXPECT_EQ(answers->requests.at(1).opcode, 31182);
    EXPECT_EQ(answers->requests.at(1).kind, 4);
    // For presentation keys the count field carries the duration in minutes.
    EXPECT_EQ(answers->requests.at(1).count, 720);
    EXPECT_FALSE(dialog->createPanel()->isVisible());
    EXPECT_EQ(dialog->table()->keyLabel(0)->text(), QStringLiteral("TK-1-7001"));
    // The expected text is built from the expiry that the manager itself stored, so it does not
    // depend on the time at which the test runs.
    const uint64_t expiry = answers->lists[{ kRoom, 4 }].last().expiry;
    EXPECT_EQ(dialog->validityLabel()->text(),
        QStringLiteral("Keys are valid until ")
            + fileTimeToDateTime(int64_t(expiry)).toLocalTime().toString(gDateTimeFormat));
    EXPECT_TRUE(dialog->validityLabel()->text().startsWith(QStringLiteral("Keys are valid until ")));

    // Revoked: neither panel until the manager's reply, which finds no keys and brings the create panel back.
    QStringList panelsAtRevoke;
    // Takes the same snapshot as for persistent keys, while the revocation is at the server and
    // its reply has not yet been handled.
    answers->revokeArrived = [&](const RoomKeyAnswers::Request&) {
        panelsAtRevoke << QStringLiteral("keys %1 create %2")
                              .arg(dialog->keysPanel()->isVisible())
                              .arg(dialog->createPanel()->isVisible());
    };
    answerNextModal<VYesNoDialog>([](VYesNoDialog* d) { QTest::mouseClick(d->yesButton(), Qt::LeftButton); }, dialog);
    QTest::mouseClick(dialog->revokeButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return dialog->createPanel()->isVisible(); }));
    EXPECT_EQ(panelsAtRevoke, QStringList { QStringLiteral("keys 0 create 0") });
    ASSERT_EQ(answers->requests.size(), 3);
    EXPECT_EQ(lastRequest(), QStringLiteral("31184 7001 4 0"));
    EXPECT_FALSE(dialog->keysPanel()->isVisible());
    // The tab still holds the same dialog object, so one window went through creating, showing and
    // revoking.
    EXPECT_EQ(presentationDialog(), dialog.data());
}

TEST_F(RoomKeysTest, RepliesTheTabDidNotAskForOpenNothing)
{
    // The list is not empty, so if nothing opens it is because the tab did not ask, not because
    // there was nothing to show.
    answers->lists[{ kRoom, 5 }] = { key(5, 1, QStringLiteral("PK-A")) };
    // A room window's request: the tab did not ask.
    session->sendGetRoomKeys(kRoom, 5);
    session->sendGetRoomKeys(kRoom, 4);
    ASSERT_TRUE(runUntil([&] { return answers->requests.size() == 2; }));
    // The count above only proves that the requests reached the server. Waiting until the session
    // has everything the manager sent gives the replies time to arrive; without it the two checks
    // below could pass too early.
    ASSERT_TRUE(sessionHasAllFromManager(*server, kDev, session->appPings));
    EXPECT_FALSE(tab->roomKeysDialog());
    EXPECT_FALSE(tab->presentationKeysDialog());
    // Asked for persistent keys only, a presentation reply is not shown either.
    tab->onGetPersistentKeys(kRoom);
    // This goes through the session behind the tab's back, while the tab is waiting for a reply
    // about the same room but of the other kind.
    session->sendGetRoomKeys(kRoom, 4);
    ASSERT_TRUE(runUntil([&] { return tab->roomKeysDialog() != nullptr; }));
    // Two requests from the first half and two from this one make four.
    ASSERT_TRUE(runUntil([&] { return answers->requests.size() == 4; }));
    ASSERT_TRUE(sessionHasAllFromManager(*server, kDev, session->appPings));
    EXPECT_FALSE(tab->presentationKeysDialog());
}

TEST_F(RoomKeysTest, ARoomWindowsDialogsAreItsOwn)
{
    // Declared before the opener and the dialogs' pointers, so it outlives them; as a QWidget it
    // also deletes any child dialog still left at the end.
    QWidget roomWindow;
    roomWindow.show();
    RoomKeyDialogsOpener opener(*session);
    RoomRecord record;
    record.m_roomId = kRoom;
    record.m_name = QStringLiteral("Room 10");
    // The keys come from the record itself, so the dialog can be checked at once with no request
    // and no wait.
    record.m_persistentKeys = { key(5, 1, QStringLiteral("PK-W")) };
    QPointer<KeyListDialog> persistent = opener.openRoomKeysDialog(record, &roomWindow);
    // The opener returns the base type. This assertion has to stay ahead of the static_cast below,
    // which does not check the type itself.
    ASSERT_TRUE(qobject_cast<RoomKeysDlg*>(persistent.data()));
    EXPECT_EQ(persistent->parentWidget(), &roomWindow);
    EXPECT_EQ(static_cast<RoomKeysDlg*>(persistent.data())->table()->keyLabel(0)->text(), QStringLiteral("PK-W"));
    // The dialog keeps copies: the record may go with the next room list.
    QSignalSpy closed(persistent.data(), &KeyListDialog::dlgClosed);
    record.m_persistentKeys.clear();
    persistent->closeDialog();
    EXPECT_EQ(closed.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(persistent);

    // The record holds no presentation keys, and the dialog still has to open.
    QPointer<KeyListDialog> presentation = opener.openPresentationKeysDialog(record, &roomWindow);
    ASSERT_TRUE(qobject_cast<PresentationKeysDlg*>(presentation.data()));
    EXPECT_EQ(presentation->parentWidget(), &roomWindow);
    presentation->closeDialog();
}

// The help button and the portal link of both dialogs open what the server names only as web addresses.
TEST_F(RoomKeysTest, TheServersLinksOpenOnlyAsWebAddresses)
{
    UrlCatcher catcher;
    // The file and smb schemes are caught besides https, so that opening one of them is counted as
    // well and not only the web addresses.
    CaughtSchemes caught(catcher, { "https", "file", "smb" });
    RoomKeyDialogsOpener opener(*session);
    RoomRecord record;
    record.m_roomId = kRoom;
    record.m_name = QStringLiteral("Room 10");
    QWidget roomWindow;
    for (const ServerLinkCase& c : kServerLinkCases) {
        const QString link = QString::fromLatin1(c.link);
        // The same link goes under all three names, so both the help button and the portal label
        // work from the link under test. The map must be filled before the dialog is opened.
        for (const char* key : { "HelpPersistentKeys", "HelpPresentationKeys", "Portal" })
            g_serverClientUrls.insert(QString::fromLatin1(key), link);
        for (bool persistent : { true, false }) {
            QPointer<KeyListDialog> opened = persistent ? opener.openRoomKeysDialog(record, &roomWindow)
                                                        : opener.openPresentationKeysDialog(record, &roomWindow);
            // Both dialogs share this base, which has the help button and the portal label, so one
            // body serves the two.
            auto* dialog = qobject_cast<KeyPairDialog*>(opened.data());
            ASSERT_TRUE(dialog);
            const char* which = persistent ? "persistent keys" : "presentation keys";
            catcher.opened.clear();
            QTest::mouseClick(dialog->helpButton(), Qt::LeftButton);
            EXPECT_EQ(catcher.opened.size(), c.opens ? 1 : 0) << which << " help: " << c.link;
            catcher.opened.clear();
            // Emitting the label's signal stands in for a click on the link inside its text and
            // hands over the link directly.
            emit dialog->portalLabel()->linkActivated(link);
            EXPECT_EQ(catcher.opened.size(), c.opens ? 1 : 0) << which << " portal: " << c.link;
            // The size check above does not stop the test when it fails, so first() needs its own
            // guard against an empty list.
            if (c.opens && !catcher.opened.isEmpty()) {
                EXPECT_EQ(catcher.opened.first(), QUrl(link));
            }
            dialog->closeDialog();
            // Deletes the closed dialog before the next one opens, so the cases do not pile up
            // windows under the same parent.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(RoomKeysTest, BothFacesOfBothDialogsLookRight)
{
    testsupport::runAtBothScales([this] {
        tab->onGetPersistentKeys(kRoom);
        ASSERT_TRUE(runUntil([&] { return persistentDialog() != nullptr; }));
        EXPECT_FALSE(testsupport::saveGrab(persistentDialog(), QStringLiteral("rooms-persistent-no-keys")).isEmpty());
        // The slot is called without a click on the button. The same dialog changes face only with
        // the reply, so the second grab has to wait for the keys panel.
        persistentDialog()->onCreate();
        ASSERT_TRUE(runUntil([&] { return persistentDialog()->keysPanel()->isVisible(); }));
        EXPECT_FALSE(testsupport::saveGrab(persistentDialog(), QStringLiteral("rooms-persistent-keys")).isEmpty());
        // The persistent dialog is application modal, so it is closed before the presentation
        // dialog is asked for.
        persistentDialog()->close();
        tab->onGetPresentationKeys(kRoom);
        ASSERT_TRUE(runUntil([&] { return presentationDialog() != nullptr; }));
        EXPECT_FALSE(
            testsupport::saveGrab(presentationDialog(), QStringLiteral("rooms-presentation-create")).isEmpty());
        presentationDialog()->onCreate();
        ASSERT_TRUE(runUntil([&] { return presentationDialog()->keysPanel()->isVisible(); }));
        EXPECT_FALSE(testsupport::saveGrab(presentationDialog(), QStringLiteral("rooms-presentation-keys")).isEmpty());
    });
}

} // namespace
