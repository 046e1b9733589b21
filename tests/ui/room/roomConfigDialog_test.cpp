// The room configuration dialog of a presenter: which boxes show and what they read from the room
// options, the corrections sent at once, Apply with its confirmation after the animation (driven tick by
// tick), the failure while the room is offline, and the server's changes reaching the dialog and the
// people pane.
#include "handsSupport.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace handstest;

namespace {

// The room options as the server sends them: exactly these ids set, in both arrays.
QByteArray optionBits(std::initializer_list<RoomPermission> ids)
{
    return roomtest::permissionBytes(ids);
}

// The presenter's rights that show every box.
const std::initializer_list<RoomPermission> kAllShown { RoomPermission::ContentPanel, RoomPermission::PrivateChat,
    RoomPermission::RoomChat, RoomPermission::Camera, RoomPermission::Speaker, RoomPermission::Microphone,
    RoomPermission::SendFiles, RoomPermission::ViewAllQuestions, RoomPermission::Handouts, RoomPermission::RaiseHand,
    RoomPermission::People, RoomPermission::DrawingTools, RoomPermission::Applaud, RoomPermission::RoomConfiguration };

// A test calls make() first, may then load options with serverOptions(), and shows the dialog with
// open(). The helpers dereference room without a check, and box() and click() also need a dialog
// that has been created, so this order has to be kept.
class RoomConfigTest : public ::testing::Test {
protected:
    void SetUp() override { gFullProductName = QStringLiteral("Ostrel Palvek"); }
    void TearDown() override
    {
        room.reset();
        // The tests run no event loop of their own, so objects released with deleteLater() would
        // outlive the room. Delivering the deferred deletions here keeps them out of the next
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A second call in the same test replaces the room: the new one is built first, then the
    // assignment destroys the old one. Pointers taken from the earlier room or its dialog are
    // dangling after that.
    HandsRoom* make(std::initializer_list<RoomPermission> rights)
    {
        room = std::make_unique<HandsRoom>(SessionKindOrdinary, &host, &model);
        room->setMeetingRole(MeetingRolePresenter);
        room->grant(rights);
        room->addPerson(kOwn, QStringLiteral("Ann"), MeetingRolePresenter);
        return room.get();
    }
    void serverOptions(std::initializer_list<RoomPermission> ids)
    {
        const QByteArray bits = optionBits(ids);
        const auto* bytes = reinterpret_cast<const uint8_t*>(bits.constData());
        // The same bytes serve as both arrays, so the two can't disagree. The room is called
        // directly with pointers into bits, which stays alive until the call returns.
        room->onChangeParticipantPermissions(bits.size(), bytes, bytes);
    }
    // Goes through the room's own handler, so the permission check is part of what is tested. The
    // result is null if the room has refused and no dialog was made before.
    RoomConfigDialog* open()
    {
        room->onRoomConfig();
        return room->roomConfigDialog();
    }
    QCheckBox* box(const char* text) { return room->roomConfigDialog()->boxNamed(QString::fromLatin1(text)); }
    // A click on the box's indicator (a wide box's centre lies outside what it takes clicks on).
    void click(const char* text)
    {
        QCheckBox* b = box(text);
        // A failed ASSERT leaves just this helper, not the calling test, which goes on with its
        // next line.
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2));
    }
    // The options as the room session holds them, for the dialog's 17 features.
    QList<bool> heldOptions() const
    {
        QList<bool> held;
        // The count is tested first, so a room that holds no options yet reads as all features
        // off.
        for (const RoomConfigDialog::Feature& f : RoomConfigDialog::features())
            held << (room->roomOptionCount() > 0 && room->isRoomOptionSet(f.option));
        return held;
    }

    // The room is built over the addresses of model and host. Members are destroyed in reverse
    // order, so declaring the room last makes it go before the two it points to.
    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<HandsRoom> room;
};

TEST_F(RoomConfigTest, OpensOnlyWith97AndLaysOutEveryFeatureInOrder)
{
    make({ RoomPermission::People });
    room->onRoomConfig();
    // Without the RoomConfiguration right no dialog is created at all, which is more than a hidden
    // one.
    EXPECT_EQ(room->roomConfigDialog(), nullptr);

    make(kAllShown);
    RoomConfigDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    QStringList texts;
    // The loop relies on box() returning null past the last feature. The list compared below
    // therefore checks the number of boxes as well as their order and texts.
    for (int i = 0; dialog->box(i); ++i) {
        texts << dialog->box(i)->text();
        EXPECT_TRUE(dialog->box(i)->isVisibleTo(dialog)) << texts.last().toStdString();
    }
    EXPECT_EQ(texts,
        (QStringList { "People", "Room chat", "Private chat", "Raise hand", "Applaud", "Add questions",
            "Add answers to questions", "View all questions", "Transfer file", "Microphone", "Speaker", "Video camera",
            "Drawing tools", "Erase annotations", "Handouts folder", "Export content", "Print content" }));
    EXPECT_FALSE(dialog->applyButton()->isEnabled());
    EXPECT_EQ(dialog->applyButton()->accessibleName(), QStringLiteral("Apply"));

    // Opening again reuses the one dialog; withdrawing 97 hides it.
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(open(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    // For the dialog to go away this grant has to replace the earlier rights, not add to them. The
    // visible state is checked after applyPermissions(), which brings the windows in line with the
    // rights.
    room->grant({ RoomPermission::People });
    room->applyPermissions();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(RoomConfigTest, WithoutOptionsTheDefaultsShowAndTheFirstApplyCreatesThem)
{
    make(kAllShown);
    // A count of 0 means that the room holds no options yet, which differs from options that are
    // all switched off: in this state the boxes fall back to the defaults of the feature table.
    ASSERT_EQ(room->roomOptionCount(), 0);
    RoomConfigDialog* dialog = open();
    QList<bool> shown;
    QList<bool> defaults;
    // The boxes and the feature table share one index: box(i) belongs to features().at(i).
    for (int i = 0; i < RoomConfigDialog::features().size(); ++i) {
        shown << dialog->box(i)->isChecked();
        defaults << RoomConfigDialog::features().at(i).byDefault;
    }
    EXPECT_EQ(shown, defaults);
    // The check above would follow any change of the table, so the values are also spelled out. On
    // are the first six, People to Add questions, then Speaker at index 10 and Print content at
    // index 16.
    EXPECT_EQ(shown,
        (QList<bool> { true, true, true, true, true, true, false, false, false, false, true, false, false, false, false,
            false, true }));
    EXPECT_TRUE(room->sent.isEmpty());

    // Microphone is off by default, so this click switches it on and gives Apply something to do.
    click("Microphone");
    ASSERT_TRUE(dialog->applyButton()->isEnabled());
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    ASSERT_GT(room->roomOptionCount(), 0);
    EXPECT_TRUE(room->isRoomOptionSet(RoomPermission::Microphone));
    EXPECT_TRUE(room->isRoomOptionSet(RoomPermission::SendChat)) << "room chat writes sending too";
    EXPECT_FALSE(room->isRoomOptionSet(RoomPermission::Camera));
    ASSERT_EQ(room->sentOf(OP_CHANGE_PARTICIPANT_PERMISSIONS).size(), 1);
    const QByteArray sent = room->sentOf(OP_CHANGE_PARTICIPANT_PERMISSIONS).first();
    // The byte at 26 holds the count, and two arrays of that many bytes follow: a count of 100
    // would make 27 + 200 = 227 bytes. The cast matters where char is signed, as a count above 127
    // would otherwise read as negative.
    EXPECT_EQ(uint8_t(sent.at(26)), room->roomOptionCount());
    EXPECT_EQ(sent.size(), 27 + 2 * room->roomOptionCount());
    EXPECT_FALSE(dialog->applyButton()->isEnabled());
    EXPECT_TRUE(dialog->animating());
}

TEST_F(RoomConfigTest, AHiddenOptionThatWasOnIsSwitchedOffAndSentAtOnce)
{
    std::initializer_list<RoomPermission> noMicrophone { RoomPermission::ContentPanel, RoomPermission::PrivateChat,
        RoomPermission::RoomChat, RoomPermission::Camera, RoomPermission::Speaker, RoomPermission::SendFiles,
        RoomPermission::ViewAllQuestions, RoomPermission::Handouts, RoomPermission::RaiseHand, RoomPermission::People,
        RoomPermission::DrawingTools, RoomPermission::Applaud, RoomPermission::RoomConfiguration };
    make(noMicrophone);
    // The server has the microphone on while this presenter lacks the right to it. Opening the
    // dialog has to settle that without a click on Apply.
    serverOptions(
        { RoomPermission::RoomChat, RoomPermission::SendChat, RoomPermission::Microphone, RoomPermission::People });
    RoomConfigDialog* dialog = open();
    EXPECT_FALSE(box("Microphone")->isVisibleTo(dialog));
    EXPECT_FALSE(box("Microphone")->isChecked());
    EXPECT_FALSE(room->isRoomOptionSet(RoomPermission::Microphone));
    EXPECT_TRUE(room->isRoomOptionSet(RoomPermission::People));
    EXPECT_TRUE(room->isRoomOptionSet(RoomPermission::RoomChat));
    // The correction goes out as one message, and it doesn't count as an edit, so Apply stays
    // disabled.
    EXPECT_EQ(room->sentOf(OP_CHANGE_PARTICIPANT_PERMISSIONS).size(), 1);
    EXPECT_FALSE(dialog->applyButton()->isEnabled());

    // Nothing to correct the next time: nothing sent.
    room->sent.clear();
    dialog->close();
    open();
    EXPECT_TRUE(room->sent.isEmpty());
}

TEST_F(RoomConfigTest, ResetToDefaultsThenCloseChangesNothing)
{
    make(kAllShown);
    // These options differ from the defaults in both directions: the camera is on where the
    // default is off, and People is off where the default is on. A reset that only ticked or only
    // cleared boxes would be noticed.
    serverOptions({ RoomPermission::Camera, RoomPermission::Microphone, RoomPermission::SendFiles });
    // Taken before the dialog opens, so that a change made by opening it would show up in the
    // comparison too.
    const QList<bool> before = heldOptions();
    RoomConfigDialog* dialog = open();
    EXPECT_TRUE(box("Video camera")->isChecked());
    EXPECT_FALSE(box("People")->isChecked());
    // Reset changes the boxes and enables Apply, but the room's options stay as they are until
    // Apply is pressed.
    QTest::mouseClick(dialog->resetButton(), Qt::LeftButton);
    EXPECT_TRUE(box("People")->isChecked());
    EXPECT_FALSE(box("Video camera")->isChecked());
    EXPECT_TRUE(dialog->applyButton()->isEnabled());
    QTest::mouseClick(dialog->closeDialogButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(heldOptions(), before);
    EXPECT_TRUE(room->sent.isEmpty());
    // Reopened, it shows the options again, not the abandoned defaults.
    open();
    EXPECT_TRUE(box("Video camera")->isChecked());
    EXPECT_FALSE(dialog->applyButton()->isEnabled());
}

TEST_F(RoomConfigTest, TheConfirmationComesAfterElevenTicksAndStaysUntilTheNextEdit)
{
    make(kAllShown);
    serverOptions({ RoomPermission::People });
    RoomConfigDialog* dialog = open();
    click("Applaud");
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog->animationTimer().isActive());
    EXPECT_EQ(dialog->animationTimer().interval(), 50); // milliseconds
    // The ticks are made by calling onTimer() directly, so the test doesn't wait for the timer.
    // The angle grows by 15 a tick, from 15 at the first to 150 at the tenth, while the label
    // still holds its single space. The eleventh tick ends the animation and sets the text.
    for (int tick = 1; tick <= 10; ++tick) {
        dialog->onTimer();
        EXPECT_EQ(dialog->statusLabel()->text(), QStringLiteral(" ")) << tick;
        EXPECT_TRUE(dialog->animating()) << tick;
        EXPECT_DOUBLE_EQ(dialog->angle(), 15.0 * tick);
    }
    dialog->onTimer();
    EXPECT_EQ(dialog->statusLabel()->text(), QStringLiteral("Changes successfully applied"));
    EXPECT_FALSE(dialog->animating());
    EXPECT_FALSE(dialog->animationTimer().isActive());
    // With the counter back at 0, the next animation starts its count afresh.
    EXPECT_EQ(dialog->ticks(), 0);
    EXPECT_TRUE(room->isRoomOptionSet(RoomPermission::Applaud));
    click("Speaker");
    EXPECT_EQ(dialog->statusLabel()->text(), QStringLiteral(" "));
    EXPECT_TRUE(dialog->applyButton()->isEnabled());
}

TEST_F(RoomConfigTest, OfflineTheChangesStayUnappliedAndApplyStaysEnabled)
{
    make(kAllShown);
    serverOptions({ RoomPermission::People });
    RoomConfigDialog* dialog = open();
    // The connection is dropped after the dialog has opened, so what fails is Apply and not the
    // opening.
    room->connectedFlag = false;
    click("Transfer file");
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->statusLabel()->text(), RoomConfigDialog::failureText());
    EXPECT_TRUE(dialog->applyButton()->isEnabled());
    EXPECT_FALSE(dialog->animating());
    EXPECT_FALSE(dialog->animationTimer().isActive());
    // A failed Apply must not touch the held options either; otherwise the room would differ from
    // the server without anyone being told.
    EXPECT_FALSE(room->isRoomOptionSet(RoomPermission::SendFiles));
    EXPECT_TRUE(room->sent.isEmpty());

    // Back online the same Apply goes through.
    room->connectedFlag = true;
    // No box is clicked again in between: the dialog has kept the edit, so pressing Apply is
    // enough.
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    EXPECT_TRUE(room->isRoomOptionSet(RoomPermission::SendFiles));
    EXPECT_EQ(room->sentOf(OP_CHANGE_PARTICIPANT_PERMISSIONS).size(), 1);
    EXPECT_TRUE(dialog->animating());
}

TEST_F(RoomConfigTest, TheServersChangeSetsTheForAllBoxesAndTheDialogWithoutSending)
{
    make(kAllShown);
    RoomPeopleWidget* pane = room->peoplePane();
    ASSERT_NE(pane, nullptr);
    RoomConfigDialog* dialog = open();
    serverOptions({ RoomPermission::Camera, RoomPermission::Microphone, RoomPermission::People });
    // The options are stored first and the notification follows, because the boxes are to show
    // what the room holds by then.
    room->onParticipantPermissionsChanged();
    EXPECT_TRUE(pane->micForAllBox()->isChecked());
    EXPECT_TRUE(pane->videoForAllBox()->isChecked());
    EXPECT_TRUE(box("Microphone")->isChecked());
    EXPECT_TRUE(box("Video camera")->isChecked());
    // This box was ticked by default when the dialog opened; the server's options lack it, so it
    // has to be cleared.
    EXPECT_FALSE(box("Room chat")->isChecked());
    // Boxes set from code must not be taken for a user's click, which would send the server's own
    // change back to it.
    EXPECT_TRUE(room->sent.isEmpty());

    // The second round takes the microphone away again, to show that the boxes are cleared as well
    // as ticked.
    serverOptions({ RoomPermission::People });
    room->onParticipantPermissionsChanged();
    EXPECT_FALSE(pane->micForAllBox()->isChecked());
    EXPECT_FALSE(box("Microphone")->isChecked());
    EXPECT_TRUE(room->sent.isEmpty());
    Q_UNUSED(dialog);
}

} // namespace
