// The give-control dialog over a recording room: whom it lists, the offer made by Assign or a double click,
// the logon fields of the Vessra edition, and the share frame's Transfer control that opens it, withdraws
// an offer or takes control back. Driven by real mouse and key events.
#include "ui/sharing/giveCtrlDlg.h"

#include "base/globals.h"
#include "fakeShareHost.h"
#include "store/permissionIds.h"
#include "support/runUntil.h"
#include "support/scaledRuns.h"
#include "ui/foundation/vDialog.h"
#include "ui/sharing/shareRegionWidget.h"
#include "ui/sharing/shareToolBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::runOnDesktop;
using testsupport::runUntil;

const QString kDesktop = QStringLiteral("1280x800");
constexpr uint64_t kBob = 101;
constexpr uint64_t kCara = 102;
constexpr uint64_t kDan = 103;

const QString kSelectFirst = QStringLiteral("Please select a user before assigning control.");
const QString kNoLogon = QStringLiteral("Information to log into Windows was not supplied, so will not perform an "
                                        "automated login.  Remote control will continue after windows login.");

struct EditionSwitch {
    explicit EditionSwitch(bool vessra)
        : saved(gIsVessra)
    {
        gIsVessra = vessra;
    }
    ~EditionSwitch() { gIsVessra = saved; }
    bool saved;
};

QStringList noticeTexts()
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible())
            texts << d->text();
    return texts;
}

void closeNotices()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VDialog*>(w))
            d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList listedNames(const GiveCtrlDlg& dialog)
{
    QStringList names;
    for (int row = 0; row < dialog.userModel()->rowCount(); ++row)
        names << dialog.userModel()->item(row)->text();
    return names;
}

// The room: the own user, one who may take control, one who may not, one listed without a record.
void fillRoom(FakeHost& host)
{
    host.addPerson(host.ownId, QStringLiteral("Ann Own"), { RoomPermission::TakeRemoteControl });
    host.addPerson(kBob, QStringLiteral("Bob Able"), { RoomPermission::TakeRemoteControl });
    host.addPerson(kCara, QStringLiteral("Cara Nope"), { RoomPermission::AcceptsRemoteControl });
    host.addPerson(kDan, QStringLiteral("Dan Ghost"), { RoomPermission::TakeRemoteControl }, false);
}

void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

TEST(GiveCtrlDlgTest, ListsOnlyOthersWhoMayTakeControl)
{
    runOnDesktop(kDesktop, [] {
        EditionSwitch edition(false);
        FakeHost host;
        fillRoom(host);
        GiveCtrlDlg dialog(&host);
        ASSERT_TRUE(dialog.fillUsers());
        EXPECT_EQ(listedNames(dialog), QStringList { QStringLiteral("Bob Able") });
        QStandardItem* row = dialog.userModel()->item(0);
        EXPECT_EQ(row->data(Qt::UserRole).toULongLong(), kBob);
        EXPECT_EQ(row->toolTip(), QStringLiteral("Bob Able"));
        EXPECT_FALSE(row->data(Qt::DecorationRole).value<QPixmap>().isNull());
        EXPECT_FALSE(row->isEditable());
        EXPECT_EQ(dialog.userList()->currentIndex().row(), 0);

        // Filled again, the list is rebuilt, not appended to.
        host.addPerson(kDan + 1, QStringLiteral("Eve Late"), { RoomPermission::TakeRemoteControl });
        ASSERT_TRUE(dialog.fillUsers());
        EXPECT_EQ(listedNames(dialog), (QStringList { QStringLiteral("Bob Able"), QStringLiteral("Eve Late") }));
    });
}

TEST(GiveCtrlDlgTest, AnEmptyListAsksForASelectionAndOffersNothing)
{
    runOnDesktop(kDesktop, [] {
        EditionSwitch edition(false);
        FakeHost host;
        host.addPerson(host.ownId, QStringLiteral("Ann Own"), { RoomPermission::TakeRemoteControl });
        host.addPerson(kCara, QStringLiteral("Cara Nope"));
        GiveCtrlDlg dialog(&host);
        EXPECT_FALSE(dialog.fillUsers());
        EXPECT_EQ(dialog.userModel()->rowCount(), 0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.assignButton(), Qt::LeftButton);
        EXPECT_EQ(noticeTexts(), QStringList { kSelectFirst });
        EXPECT_TRUE(host.offers.isEmpty());
        EXPECT_TRUE(dialog.isVisible());
        closeNotices();
    });
}

TEST(GiveCtrlDlgTest, WithoutTheEditionSwitchTheLogonStaysHiddenAndUnwritten)
{
    runOnDesktop(kDesktop, [] {
        EditionSwitch edition(false);
        FakeHost host;
        fillRoom(host);
        host.logon.name = QStringLiteral("stored");
        GiveCtrlDlg dialog(&host);
        dialog.fillUsers();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        for (QWidget* w : { static_cast<QWidget*>(dialog.continueBox()), static_cast<QWidget*>(dialog.logonNameEdit()),
                 static_cast<QWidget*>(dialog.passwordEdit()), static_cast<QWidget*>(dialog.domainEdit()) })
            EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(dialog.logonNameEdit()->text().isEmpty());
        QTest::mouseClick(dialog.assignButton(), Qt::LeftButton);
        EXPECT_EQ(host.offers, QList<uint64_t> { kBob });
        EXPECT_FALSE(host.logon.continueAfterRestart);
        EXPECT_EQ(host.logon.name, QStringLiteral("stored"));
        EXPECT_TRUE(host.logon.password.isEmpty());
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(noticeTexts().isEmpty());
    });
}

TEST(GiveCtrlDlgTest, TheLogonIsTrimmedAndAnIncompleteOneIsForgotten)
{
    runOnDesktop(kDesktop, [] {
        EditionSwitch edition(true);
        struct Case {
            const char* name;
            QString logonName, password, domain;
            bool complete;
            QString keptName, keptPassword, keptDomain;
        };
        const Case cases[] = {
            { "blanks trimmed, empty domain keeps the stored one", QStringLiteral("  bob  "),
                QStringLiteral(" s3cret "), QString(), true, QStringLiteral("bob"), QStringLiteral("s3cret"),
                QStringLiteral("OLDDOM") },
            { "all three given", QStringLiteral("bob"), QStringLiteral("pw"), QStringLiteral(" NEWDOM "), true,
                QStringLiteral("bob"), QStringLiteral("pw"), QStringLiteral("NEWDOM") },
            { "no password", QStringLiteral("bob"), QString(), QStringLiteral("NEWDOM"), false, QString(),
                QStringLiteral("oldpw"), QStringLiteral("NEWDOM") },
            { "only blanks for the name", QStringLiteral("   "), QStringLiteral("pw"), QString(), false, QString(),
                QStringLiteral("pw"), QStringLiteral("OLDDOM") },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            FakeHost host;
            fillRoom(host);
            host.logon.password = QStringLiteral("oldpw");
            host.logon.domain = QStringLiteral("OLDDOM");
            GiveCtrlDlg dialog(&host);
            dialog.fillUsers();
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            EXPECT_TRUE(dialog.continueBox()->isVisible());
            EXPECT_FALSE(dialog.logonNameEdit()->isEnabled());
            QTest::mouseClick(dialog.continueBox(), Qt::LeftButton);
            ASSERT_TRUE(dialog.continueBox()->isChecked());
            EXPECT_TRUE(dialog.logonNameEdit()->isEnabled());
            EXPECT_TRUE(dialog.passwordEdit()->isEnabled());
            EXPECT_TRUE(dialog.domainEdit()->isEnabled());
            EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
            typeInto(dialog.logonNameEdit(), c.logonName);
            typeInto(dialog.passwordEdit(), c.password);
            typeInto(dialog.domainEdit(), c.domain);
            QTest::mouseClick(dialog.assignButton(), Qt::LeftButton);
            EXPECT_EQ(host.offers, QList<uint64_t> { kBob });
            EXPECT_TRUE(host.logon.continueAfterRestart);
            EXPECT_EQ(host.logon.name, c.keptName);
            EXPECT_EQ(host.logon.password, c.keptPassword);
            EXPECT_EQ(host.logon.domain, c.keptDomain);
            EXPECT_EQ(noticeTexts(), c.complete ? QStringList() : QStringList { kNoLogon });
            EXPECT_FALSE(dialog.isVisible());
            closeNotices();
        }
    });
}

TEST(GiveCtrlDlgTest, TheStoredLogonFillsTheFieldsAndTheFieldsAreBounded)
{
    runOnDesktop(kDesktop, [] {
        EditionSwitch edition(true);
        FakeHost host;
        fillRoom(host);
        host.logon = RemoteLogon { false, QStringLiteral("carl"), QStringLiteral("pw"), QStringLiteral("DOM") };
        GiveCtrlDlg dialog(&host);
        EXPECT_EQ(dialog.logonNameEdit()->text(), QStringLiteral("carl"));
        EXPECT_EQ(dialog.passwordEdit()->text(), QStringLiteral("pw"));
        EXPECT_EQ(dialog.domainEdit()->text(), QStringLiteral("DOM"));
        for (QLineEdit* e : { dialog.logonNameEdit(), dialog.passwordEdit(), dialog.domainEdit() })
            EXPECT_EQ(e->maxLength(), 64);
        EXPECT_EQ(dialog.logonNameEdit()->placeholderText(), QStringLiteral("Windows logon name"));
        EXPECT_EQ(dialog.domainEdit()->accessibleName(), QStringLiteral("Domain(optional)"));
    });
}

TEST(GiveCtrlDlgTest, ADoubleClickOffersAtOnceAndClosingOnlyHides)
{
    runOnDesktop(kDesktop, [] {
        EditionSwitch edition(true);
        FakeHost host;
        fillRoom(host);
        host.addPerson(kDan + 1, QStringLiteral("Eve Late"), { RoomPermission::TakeRemoteControl });
        QPointer<GiveCtrlDlg> dialog = new GiveCtrlDlg(&host);
        dialog->fillUsers();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QListView* list = dialog->userList();
        const QRect second = list->visualRect(dialog->userModel()->index(1, 0));
        // A double click is a click followed by the second press, as the window system delivers it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
        EXPECT_TRUE(host.offers.isEmpty());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
        EXPECT_EQ(host.offers, QList<uint64_t> { kDan + 1 });
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(dialog->isVisible());

        // Typed text and the box survive a close through the window and through Close.
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::mouseClick(dialog->continueBox(), Qt::LeftButton);
        typeInto(dialog->logonNameEdit(), QStringLiteral("kept"));
        dialog->close();
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(dialog->isVisible());
        dialog->show();
        QTest::mouseClick(dialog->closeDialogButton(), Qt::LeftButton);
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->logonNameEdit()->text(), QStringLiteral("kept"));
        EXPECT_TRUE(dialog->continueBox()->isChecked());
        EXPECT_EQ(host.offers.size(), 1);
        delete dialog.data();
    });
}

TEST(GiveCtrlDlgTest, TransferControlTakesBackWithdrawsOrOpensTheDialog)
{
    runOnDesktop(kDesktop, [] {
        EditionSwitch edition(false);
        FakeHost host;
        fillRoom(host);
        ShareRegionWidget frame(&host, QStringLiteral("Room"), false, false, true, false);
        frame.setGeometry(100, 100, 605, 455);
        frame.show();
        ShareToolBar* bar = frame.toolBar();
        QTest::mouseClick(bar->startButton(), Qt::LeftButton);
        ASSERT_TRUE(bar->transferButton()->isVisible());
        EXPECT_EQ(bar->transferButton()->toolTip(), QStringLiteral("Transfer control to..."));

        // Someone holds control: the press takes it back and opens nothing.
        host.controller = kBob;
        host.offeredTo = kBob;
        QTest::mouseClick(bar->transferButton(), Qt::LeftButton);
        EXPECT_EQ(host.takeBacks, 1);
        EXPECT_EQ(host.withdrawals, 0);
        EXPECT_FALSE(frame.giveControlDialog());

        // An offer is open: the press withdraws it.
        QTest::mouseClick(bar->transferButton(), Qt::LeftButton);
        EXPECT_EQ(host.withdrawals, 1);
        EXPECT_EQ(host.takeBacks, 1);
        EXPECT_FALSE(frame.giveControlDialog());

        // Neither: the dialog opens, filled, left of and below the panel's corner.
        QTest::mouseClick(bar->transferButton(), Qt::LeftButton);
        GiveCtrlDlg* dialog = frame.giveControlDialog();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_EQ(listedNames(*dialog), QStringList { QStringLiteral("Bob Able") });
        EXPECT_TRUE(runUntil([&] { return dialog->pos() == bar->geometry().topLeft() + QPoint(-100, 100); }));
        QTest::mouseClick(dialog->assignButton(), Qt::LeftButton);
        EXPECT_EQ(host.offers, QList<uint64_t> { kBob });
        EXPECT_FALSE(dialog->isVisible());

        // The next press that opens it shows the same dialog again.
        host.offeredTo = 0;
        QTest::mouseClick(bar->transferButton(), Qt::LeftButton);
        EXPECT_EQ(frame.giveControlDialog(), dialog);
        EXPECT_TRUE(dialog->isVisible());
    });
}

TEST(GiveCtrlDlgTest, ThePanelButtonReadsTakeBackAcrossLayouts)
{
    runOnDesktop(kDesktop, [] {
        FakeHost host;
        ShareRegionWidget frame(&host, QStringLiteral("Room"), false, false, true, false);
        frame.show();
        ShareToolBar* bar = frame.toolBar();
        QTest::mouseClick(bar->startButton(), Qt::LeftButton);
        const QImage transferIcon = bar->transferButton()->icon().pixmap(24, 16).toImage();
        bar->showTakeBackControl();
        EXPECT_EQ(bar->transferButton()->accessibleName(), QStringLiteral("Take back control"));
        EXPECT_EQ(bar->transferButton()->toolTip(), QStringLiteral("Take back control"));
        const QImage takeBackIcon = bar->transferButton()->icon().pixmap(24, 16).toImage();
        EXPECT_NE(takeBackIcon, transferIcon);
        bar->layoutSharing();
        EXPECT_EQ(bar->transferButton()->icon().pixmap(24, 16).toImage(), takeBackIcon);
        bar->showTransferControl(QStringLiteral("Transfer control"));
        EXPECT_EQ(bar->transferButton()->accessibleName(), QStringLiteral("Transfer control"));
        EXPECT_EQ(bar->transferButton()->toolTip(), QStringLiteral("Transfer control to..."));
        EXPECT_EQ(bar->transferButton()->icon().pixmap(24, 16).toImage(), transferIcon);
    });
}

} // namespace
