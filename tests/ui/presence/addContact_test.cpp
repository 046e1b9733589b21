// Finding and adding a contact by address against the loopback manager server, with two signed-on
// accounts: the one that asks and the one asked to confirm.
#include "presenceFixture.h"
#include "servers/mgrContactSearch.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/addBuddyWidget.h"
#include "ui/models/managerItems.h"
#include "ui/presence/confirmAddBuddyDlg.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest/QTest>

namespace {

// Returns the visible top-level widgets that qobject_cast accepts as T, so a window that was
// closed but still awaits deletion is left out. The pointers are not owned and hold only until
// events that may delete the windows are processed.
template<typename T> QList<T*> shownWindows()
{
    QList<T*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            out << t;
    return out;
}

// The inherited model and pane belong to the account that asks. The other* members form a second,
// complete client for the account that is asked, so both ends of one request can be watched in a
// single process.
class AddContactTest : public PresenceTest {
protected:
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<BaseDialog*>(w) && w->isVisible())
                w->close();
        // Widgets released with deleteLater() wait for an event loop that a test function never
        // returns to, so their deletion is forced here, while the panes they came from still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The pane holds a reference to the host and the host one to the model, so they go in the
        // reverse order of their making in signOnOther.
        otherPane.reset();
        otherHost.reset();
        otherModel.reset();
        PresenceTest::TearDown();
    }

    // The account asked signs on with a pane of its own.
    void signOnOther(const QString& email, const QString& password)
    {
        otherModel = std::make_unique<PaneModel>();
        otherModel->toServer = true;
        otherHost = std::make_unique<RecordingPresenceHost>(*otherModel);
        otherPane = std::make_unique<PresenceWidget>(*otherHost);
        // The model gets its pane before the connection starts, so it is in place when the first
        // reply is handled inside runUntil.
        otherModel->pane = otherPane.get();
        otherModel->connectToMgr();
        ASSERT_TRUE(runUntil([&] { return otherModel->called(QStringLiteral("onManagerConnected")); }));
        otherModel->sendGetAcctLogonInfo(email);
        // The recorded call includes the address, so this waits for the answer about this very
        // account before the logon is sent.
        ASSERT_TRUE(runUntil([&] { return otherModel->called(QStringLiteral("onAcctLogonInfo ") + email); }));
        otherModel->sendLogonByEmail(email, password, uint8_t(MgrApi::kDefaultClientType), QStringLiteral("otherhost"),
            otherModel->hardwareToken());
        // The room list serves as the sign that the sign-on is through. Until then the account's
        // pane can't be relied on to receive a contact request.
        ASSERT_TRUE(runUntil([&] { return otherModel->called(QStringLiteral("onRoomList")); }));
    }

    // Returns null when the pane opens no dialog, for example after a refusal, so callers assert
    // on the result before using it. The window is made active and pending events are run so that
    // the focus has settled before a test checks it or types.
    AddBuddyWidget* openAddContact()
    {
        pane->show();
        pane->onAddContact();
        AddBuddyWidget* dialog = pane->addContactWindow();
        if (dialog) {
            QApplication::setActiveWindow(dialog);
            QApplication::processEvents();
        }
        return dialog;
    }

    std::unique_ptr<PaneModel> otherModel;
    std::unique_ptr<RecordingPresenceHost> otherHost;
    std::unique_ptr<PresenceWidget> otherPane;
};

TEST_F(AddContactTest, AContactFoundByAddressIsAskedToConfirm)
{
    startServer();
    // Dev (2002) does not list Cara (2001) yet.
    QJsonObject worlds = server->data().json.value(QStringLiteral("managerModel")).toObject();
    // QJsonObject and QJsonArray are values: dev and kept are copies, so the shortened list has to
    // be put back into dev, dev into worlds and worlds into the server's data. Leaving out one of
    // these steps would leave Cara in Dev's list.
    QJsonObject dev = worlds.value(QStringLiteral("2002")).toObject();
    QJsonArray kept;
    for (const QJsonValue& c : dev.value(QStringLiteral("contacts")).toArray())
        if (c.toObject().value(QStringLiteral("userId")).toInt() != 2001)
            kept.append(c);
    dev.insert(QStringLiteral("contacts"), kept);
    worlds.insert(QStringLiteral("2002"), dev);
    server->data().json.insert(QStringLiteral("managerModel"), worlds);
    std::shared_ptr<MgrContactSearchRecord> record = installMgrPresenceSearch(*server);
    // Cara signs on before the request is made, so her pane is there to ask her as soon as Dev
    // adds her.
    signOnOther(QStringLiteral("cara@example.test"), QStringLiteral("open sesame"));
    signOnDev();

    AddBuddyWidget* dialog = openAddContact();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->focusWidget(), dialog->emailField()); // the pane gave the field the focus
    // Kept by value, because the dialog is deleted after the add while its group is still compared
    // with the request and with the new row.
    const uint64_t group = dialog->groupId();
    EXPECT_NE(group, 0u);

    QTest::keyClicks(dialog->emailField(), QStringLiteral("cara@example.test"));
    QTest::mouseClick(dialog->findButton(), Qt::LeftButton);
    // Checked before runUntil lets any reply in, so the search must still be open here.
    EXPECT_TRUE(dialog->isBusy());
    ASSERT_TRUE(runUntil([&] { return !dialog->isBusy(); }));
    EXPECT_EQ(record->searches, QStringList { QStringLiteral("cara@example.test") });
    // Cara has no phone or country in the data, and those rows still appear with their label and
    // tab but no value.
    EXPECT_EQ(dialog->results()->toPlainText(),
        QStringLiteral("User name:\tCara Test\nEmail:   \tcara@example.test\nPhone:   \t\nCountry/Region: \t"));
    ASSERT_TRUE(dialog->addButton()->isEnabled());

    // A QPointer becomes null when its widget is destroyed, which a plain pointer could not show.
    QPointer<AddBuddyWidget> watched(dialog);
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return record->adds.size() == 1; }));
    EXPECT_EQ(record->adds[0].requesterId, 2002u);
    EXPECT_EQ(record->adds[0].groupId, group);
    EXPECT_EQ(record->adds[0].contactId, 2001u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull()); // finished and released by the pane
    EXPECT_EQ(pane->addContactWindow(), nullptr);

    // Dev's list shows his request as a pending row of the group he chose.
    const auto stateAt = [](PaneModel& m, uint64_t id) {
        // Gives -1 for a contact without a row, which keeps "not listed" apart from state 0, a
        // confirmed contact. Dev's row for Cara goes from -1 to 1 while the request is pending and
        // to 0 after her Yes.
        BuddyItem* item = m.findBuddyItem(id);
        return item ? item->contactState() : -1;
    };
    ASSERT_TRUE(runUntil([&] { return stateAt(*model, 2001) == 1; })) << stateAt(*model, 2001);
    EXPECT_EQ(model->findBuddyItem(2001)->groupId(), group);

    // Cara's pane asks to confirm Dev's request.
    ASSERT_TRUE(runUntil([&] { return otherPane->requestDialog() != nullptr; }));
    EXPECT_EQ(otherPane->requestDialog()->requesterId(), 2002u);
    EXPECT_EQ(otherPane->requestDialog()->questionLabel()->text(),
        QStringLiteral("Dev Test would like to add you as a contact.\nDo you want to accept?"));

    // Her Yes makes them contacts of each other.
    QTest::mouseClick(otherPane->requestDialog()->yesButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return stateAt(*model, 2001) == 0 && stateAt(*otherModel, 2002) == 0; }))
        << stateAt(*model, 2001) << " " << stateAt(*otherModel, 2002);
    EXPECT_EQ(model->findBuddyItem(2001)->groupId(), group);
}

TEST_F(AddContactTest, AnAccountWhoseDataNamesNoLimitAddsAContactThatShowsAsARow)
{
    startServer();
    // Cara's data names no contact limit: the account record still carries the service's.
    signOn(QStringLiteral("cara@example.test"), QStringLiteral("open sesame"));
    // While the limit is unknown the pane refuses to add contacts, so the dialog may be opened
    // only once the account record has arrived.
    ASSERT_TRUE(runUntil([&] { return model->maxContacts() > 0; })) << model->maxContacts();
    AddBuddyWidget* dialog = openAddContact();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(shownWindows<VDialog>().isEmpty());

    QTest::keyClicks(dialog->emailField(), QStringLiteral("sam@example.test"));
    QTest::mouseClick(dialog->findButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !dialog->isBusy(); }));
    ASSERT_TRUE(dialog->addButton()->isEnabled());
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    // The row is looked up anew at each poll, since it does not exist at first and a new contact
    // list may replace it.
    ASSERT_TRUE(runUntil([&] {
        BuddyItem* sam = model->findBuddyItem(2005);
        return sam && sam->contactState() == 1;
    }));
    EXPECT_EQ(model->findBuddyItem(2005)->displayName(), QStringLiteral("Sam Support"));
}

TEST_F(AddContactTest, AnUnknownAddressIsInvitedToJoinAndASilentServerTimesOut)
{
    startServer();
    std::shared_ptr<MgrContactSearchRecord> record = installMgrPresenceSearch(*server);
    signOnDev();
    AddBuddyWidget* dialog = openAddContact();
    ASSERT_NE(dialog, nullptr);

    QTest::keyClicks(dialog->emailField(), QStringLiteral("newcomer@example.test"));
    // Return in the address field starts the search just as a click on the find button does.
    QTest::keyClick(dialog->emailField(), Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return !dialog->isBusy(); }));
    EXPECT_EQ(dialog->results()->toPlainText(), QStringLiteral("User not found"));
    // After a search without a match the same button sends the invitation, and the add button then
    // closes the dialog as OK.
    ASSERT_TRUE(dialog->findButton()->isVisible());
    EXPECT_EQ(dialog->findButton()->text(), QStringLiteral("Send invite"));
    QTest::mouseClick(dialog->findButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return record->invites.size() == 1; }));
    EXPECT_EQ(record->invites[0].address, QStringLiteral("newcomer@example.test"));
    EXPECT_EQ(record->invites[0].language, QStringLiteral("en"));
    EXPECT_EQ(dialog->infoLabel()->text(), QStringLiteral("An email has been sent to the above address."));
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton); // OK
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pane->addContactWindow(), nullptr);

    // A server that keeps silent: the dialog gives up after its time limit, driven tick by tick.
    record->silent = true;
    dialog = openAddContact();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->emailField(), QStringLiteral("dev@example.test"));
    QTest::mouseClick(dialog->findButton(), Qt::LeftButton);
    // The first search was for the newcomer, so a count of 2 proves that the silent server did
    // receive this one.
    ASSERT_TRUE(runUntil([&] { return record->searches.size() == 2; }));
    // The bound of 30000 ms ends the loop should the dialog never give up. No events run in
    // between, so the elapsed time depends on the ticks and not on the speed of the machine.
    while (dialog->isBusy() && dialog->elapsedMs() < 30000)
        dialog->onTimer();
    EXPECT_EQ(dialog->elapsedMs(), 20040);
    EXPECT_EQ(dialog->infoLabel()->text(), QStringLiteral("Request Timed Out."));
    EXPECT_TRUE(dialog->findButton()->isEnabled());
}

} // namespace
