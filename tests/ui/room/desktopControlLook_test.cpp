// The give-control dialog with and without the logon fields, the offer question with and without a name,
// and the two request questions, at both scales: saved as pictures to look at, and every text shown whole.
#include "base/globals.h"
#include "peopleSupport.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/giveControlQuery.h"
#include "ui/room/roomRemoteControl.h"
#include "ui/room/roomSharing.h"
#include "ui/sharing/giveCtrlDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace peopletest;

namespace {

constexpr uint64_t kBob = 101;
constexpr uint64_t kCara = 102;

// Sets gIsVessra for one scope. The old value is copied in the initializer list, before the body
// overwrites it, and the destructor puts it back even when a failed ASSERT leaves the scope early.
struct EditionSwitch {
    explicit EditionSwitch(bool vessra)
        : saved(gIsVessra)
    {
        gIsVessra = vessra;
    }
    ~EditionSwitch() { gIsVessra = saved; }
    bool saved;
};

// A failed ASSERT returns from this function only, so the caller goes on to its next dialog. A
// null window, such as a request dialog that was never made, ends here as a test failure.
void look(QWidget* window, const QString& name)
{
    ASSERT_TRUE(window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Handles events still queued after the window is exposed, so that they take effect before the
    // picture is taken.
    QApplication::processEvents();
    const QImage picture = testsupport::savedPicture(window, name);
    ASSERT_FALSE(picture.isNull());
    testsupport::expectTextsShown(window, picture);
}

void dialogs()
{
    gFullProductName = QStringLiteral("Ostrel Palvek");
    RoomTestModel model;
    RecordingRoomHost host;
    PeopleRoom room(SessionKindOrdinary, &host, &model);
    room.addPerson(7, QStringLiteral("Ann"), MeetingRolePresenter);
    room.addPerson(kBob, QStringLiteral("Bob Mayer"), MeetingRoleParticipant, QStringLiteral("12.0.0.1"),
        { RoomPermission::TakeRemoteControl });
    room.addPerson(kCara, QStringLiteral("Cara Lindqvist-Oyelaran"), MeetingRoleParticipant, QStringLiteral("12.0.0.1"),
        { RoomPermission::TakeRemoteControl });

    for (bool vessra : { false, true }) {
        EditionSwitch edition(vessra);
        // Declared after the edition, so the dialog is built with the flag set and destroyed
        // before the flag goes back.
        GiveCtrlDlg dialog(&room.sharing());
        ASSERT_TRUE(dialog.fillUsers());
        if (vessra) {
            dialog.continueBox()->setChecked(true);
            dialog.logonNameEdit()->setText(QStringLiteral("ann.s"));
        }
        look(&dialog, vessra ? QStringLiteral("GiveCtrlDlg.withLogon") : QStringLiteral("GiveCtrlDlg.plain"));
        // Checked after look(), because isVisible() is false for a child of a window that is not
        // shown.
        EXPECT_EQ(dialog.continueBox()->isVisible(), vessra);
    }

    auto* named = new GiveControlQuery(&room, room.remoteControl(), kBob, QStringLiteral("Bob Mayer"));
    look(named, QStringLiteral("GiveControlQuery.named"));
    named->close();
    // 9999 is none of the people added above, and the name is empty too.
    auto* nameless = new GiveControlQuery(&room, room.remoteControl(), 9999, QString());
    look(nameless, QStringLiteral("GiveControlQuery.nameless"));
    nameless->close();

    room.onRequestRemoteControl(kCara);
    look(room.remoteControl().controlRequestDialog(kCara), QStringLiteral("RemoteControlRequest"));
    room.onRequestShareScreen(kBob);
    look(room.remoteControl().shareRequestDialog(kBob), QStringLiteral("ShareScreenRequest"));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<VYesNoDialog*>(w) || qobject_cast<VDialog*>(w))
            w->close();
    // Deletions posted by closing the dialogs run now, while room, host and model still exist; as
    // locals they go when this function returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(DesktopControlLook, DialogsAtBothScales)
{
    testsupport::runAtBothScales(dialogs);
}

} // namespace
