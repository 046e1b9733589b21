// The bridge entry dialogs' look at scale 1 and 1.5: the manager with rows and its save question, the
// wizard's pages, the call dialog recording and in its saved view, the Skype entry dialog with two and
// five numbers and its error, the Skype call dialog and the test call dialog. Pictures to look at, and
// checks that their texts show whole.
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "support/lookChecks.h"
#include "support/modalAnswerer.h"
#include "support/scaledRuns.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/sipSupport.h"

#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace siptest;

namespace {

// Saves a picture of a window and checks its texts against that same image. A failed ASSERT
// returns from this helper alone; the calling test records the failure and goes on.
void picture(QWidget* w, const QString& name)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << name.toStdString();
    // Works off layout and paint events still queued after the window was exposed, so the picture
    // shows the final state.
    QCoreApplication::processEvents();
    const QImage image = testsupport::savedPicture(w, name);
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    testsupport::expectTextsShown(w, image);
}

// Builds the first n number patterns as pairs of region and number, so patterns(2) gives Europe
// with +15550100 and North America with +15550101. n must not exceed 5, the length of the name
// table, as the loop does not check it.
Patterns patterns(int n)
{
    const char* names[] = { "Europe", "North America", "Asia Pacific", "Latin America", "Middle East" };
    Patterns list;
    for (int i = 0; i < n; ++i)
        list << qMakePair(QString::fromLatin1(names[i]), QStringLiteral("+1555010%1").arg(i));
    return list;
}

// A room with bridge settings, three stored entries and a chosen count of numbers, ready for
// dialogs to be built on its audio bridge. Each instance starts from fresh settings, so nothing
// saved in one picture run reaches the next.
struct LookRoom {
    explicit LookRoom(int numbers)
    {
        // The global product name is set before any dialog is built, so that titles made from it
        // are the same in each run.
        gFullProductName = QStringLiteral("Ostrel Palvek");
        // The entries cover a full one, one without a leader PIN, and one whose code Europe-123456
        // is later expected in the SipLync2 dialog.
        giveSipSettings(model, true, true,
            { { QStringLiteral("Weekly leadership call"), QStringLiteral("5512"), QStringLiteral("6634"),
                  QStringLiteral("PPP5512#PPPPP6634#") },
                { QStringLiteral("Board"), QStringLiteral("77"), QString(), QStringLiteral("PP77#") },
                { QStringLiteral("PalvekSkypeEntry"), QStringLiteral("Europe-123456"), QStringLiteral("4321"),
                    QStringLiteral("PPPPPPP123456#PPPPPP*PP4321#") } },
            patterns(numbers));
        room.setMeetingRole(MeetingRolePresenter);
        room.grant({ RoomPermission::TelephoneBridge, RoomPermission::People });
        room.applyScreenScaleFactor();
        room.resize(900, 600);
    }
    ~LookRoom()
    {
        // Runs before the members are destroyed, so a start dialog that is still registered is
        // ended while the room and the model exist.
        if (SipAudioMain1* start = room.audioBridge().sipStartDialog())
            start->closeHandling();
        // Closing leaves dialogs waiting for deferred deletion. They are deleted here, before the
        // room they were built on goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The order of the three members matters: the room is given pointers to the host and the
    // model, so it is declared last and destroyed first.
    SipTestModel model;
    RecordingRoomHost host;
    SipRoom room { &host, &model };
};

// Follows one bridge entry from the manager through the wizard to the recording call. The dialogs
// are reached through the start dialog's accessors, and each of them exists only after the click
// that creates it.
TEST(SipBridgesLookTest, ManagerWizardAndRecordingPictures)
{
    testsupport::runAtBothScales([] {
        // The debug setting is written before the dialogs are built, since the manager shows its
        // debug button according to it. It is removed again at the end of the run.
        PVQSettings s;
        s.beginGroup(QStringLiteral("Settings"));
        s.setValue(QStringLiteral("sipDebug"), true);
        // Ends the group so that the later beginGroup on this same object does not nest a second
        // Settings inside the first.
        s.endGroup();
        LookRoom look(2);
        // The first flag makes a start dialog that serves just to manage entries, so its manager
        // is visible at once without a click on the manage button.
        SipAudioMain1* start = new SipAudioMain1(&look.room.audioBridge(), true, true, false);
        SipAudioManage* manager = start->manager();
        ASSERT_TRUE(manager->isVisible());
        picture(manager, QStringLiteral("sipManager"));

        // The save question over the manager.
        manager->onAddManuallyButton();
        bool asked = false;
        // Armed before the click on Close: the question is modal, so it has to be answered from
        // this callback while it is open.
        auto* answerer = answerNextModal<VYesNoDialog>([&](VYesNoDialog* d) {
            asked = true;
            picture(d, QStringLiteral("sipManager-saveQuestion"));
            // No drops the row added above and lets the close go through.
            QTest::mouseClick(d->noButton(), Qt::LeftButton);
        });
        QTest::mouseClick(manager->form().closeButton, Qt::LeftButton);
        // Waits until the callback has finished before the answerer is deleted and the flag is
        // read.
        ASSERT_TRUE(testsupport::runUntil([&] { return answerer->answered(); }));
        delete answerer;
        EXPECT_TRUE(asked);
        // A start dialog built just to manage ends together with its manager.
        EXPECT_EQ(look.room.audioBridge().sipStartDialog(), nullptr);
        // Deferred deletions are sent explicitly because processEvents does not necessarily carry
        // them out. The old dialogs are gone before new ones are built on the same room.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The wizard's pages.
        start = new SipAudioMain1(&look.room.audioBridge(), true, true, false);
        manager = start->manager();
        // The combo box only selects the action; the Go button carries it out.
        manager->form().bridgeCombo->setCurrentIndex(SipAudioManage::AddInterCallBridge);
        QTest::mouseClick(manager->form().goButton, Qt::LeftButton);
        SipAudioWizard1* page1 = start->wizard1();
        ASSERT_NE(page1, nullptr);
        // Next is pressed with an empty name on purpose, so that the picture holds the page's
        // complaint about it.
        QTest::mouseClick(page1->form().nextButton, Qt::LeftButton);
        picture(page1, QStringLiteral("sipWizard1-blankName"));
        QTest::keyClicks(page1->form().nameEdit, QStringLiteral("Daily stand-up"));
        QTest::keyClicks(page1->form().confEdit, QStringLiteral("881234"));
        QTest::keyClicks(page1->form().leaderEdit, QStringLiteral("9911"));
        QTest::mouseClick(page1->form().nextButton, Qt::LeftButton);
        // Page two exists only once Next has accepted the name.
        ASSERT_NE(start->wizard2(), nullptr);
        picture(start->wizard2(), QStringLiteral("sipWizard2"));

        // Recording, then the saved view.
        QTest::mouseClick(start->wizard2()->form().initiateRecordButton, Qt::LeftButton);
        SipAudioMain2* call = start->callDialog();
        ASSERT_NE(call, nullptr);
        // Plays the answer to the call, so that the key press below is recorded on an answered
        // call.
        look.room.deliver(OP_SIP_ANSWERED);
        QTest::mouseClick(call->form().conferenceCodeButton, Qt::LeftButton);
        picture(call, QStringLiteral("sipCall-recording"));
        QTest::mouseClick(call->form().finishSaveButton, Qt::LeftButton);
        EXPECT_TRUE(call->form().setupLabel->isVisible());
        picture(call, QStringLiteral("sipCall-saved"));
        call->onCloseButton();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        s.beginGroup(QStringLiteral("Settings"));
        s.remove(QStringLiteral("sipDebug"));
        s.endGroup();
    });
}

// Takes the entry dialog with two and with five numbers, as the count decides how many choices it
// lays out. Both rounds run at both scales.
TEST(SipBridgesLookTest, SkypeAndTestCallPictures)
{
    testsupport::runAtBothScales([] {
        for (int numbers : { 2, 5 }) {
            // A new room per round, since the numbers are part of the settings the model is given.
            LookRoom look(numbers);
            SipAudioMain1* start = new SipAudioMain1(&look.room.audioBridge(), true, true, false);
            SipAudioManage* manager = start->manager();
            manager->form().bridgeCombo->setCurrentIndex(SipAudioManage::AddSkypeBridge);
            QTest::mouseClick(manager->form().goButton, Qt::LeftButton);
            SipLync1* lync = start->lync1();
            ASSERT_NE(lync, nullptr);
            QTest::keyClicks(lync->form().confIdEdit, QStringLiteral("123456"));
            QTest::keyClicks(lync->form().leaderPinEdit, QStringLiteral("4321"));
            picture(lync, QStringLiteral("sipLync1-%1numbers").arg(numbers));
            // The error, the call dialog and the test call dialog are needed once per scale, so
            // they are taken in the first round only.
            if (numbers == 2) {
                bool shown = false;
                auto* answerer = answerNextModal<VDialog>([&](VDialog* d) {
                    shown = true;
                    picture(d, QStringLiteral("sipLync1-error"));
                    QTest::mouseClick(d->okButton(), Qt::LeftButton);
                });
                // No number has been chosen, so Save brings up the error instead of storing the
                // entry.
                QTest::mouseClick(lync->form().saveButton, Qt::LeftButton);
                ASSERT_TRUE(testsupport::runUntil([&] { return answerer->answered(); }));
                delete answerer;
                EXPECT_TRUE(shown);

                auto* lync2 = new SipLync2(start);
                // The dialog is made by hand and then registered with the start dialog. Its text
                // comes from the third entry of the room.
                start->setLync2(lync2);
                EXPECT_EQ(lync2->form().confId->text(), QStringLiteral("Europe-123456"));
                picture(lync2, QStringLiteral("sipLync2"));

                SipDebug* debug = new SipDebug(start);
                start->setDebugDialog(debug);
                // The fields are filled directly, as the picture needs texts to show and no call
                // is placed.
                debug->form().gateway->setText(QStringLiteral("10.0.0.5"));
                debug->form().userExt->setText(QStringLiteral("200"));
                debug->form().password->setText(QStringLiteral("secret"));
                debug->form().phoneNumber->setText(QStringLiteral("5551234"));
                debug->show();
                picture(debug, QStringLiteral("sipDebug"));
                debug->onCancelButton();
            }
        }
    });
}

} // namespace
