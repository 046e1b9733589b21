// The invitation dialogs driven as a person drives them: the question of an invitation, the wait for an
// invited user, the role and the way of inviting.
#include "store/chatRecords.h"
#include "support/logCapture.h"
#include "support/markupProbe.h"
#include "support/modalAnswerer.h"
#include "support/scaledRuns.h"
#include "ui/foundation/foundationResources.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/dragInviteWaitDialog.h"
#include "ui/invite/inviteRoleOptionDialogs.h"
#include "ui/invite/inviteRoomDialog.h"
#include "ui/models/managerItems.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <memory>

using testsupport::LogCapture;

namespace {

// The signals' record arguments, for the spies.
[[maybe_unused]] const int kRegistered
    = (qRegisterMetaType<InviteRole>(), qRegisterMetaType<InviteOption>(), qRegisterMetaType<UserMode>());

// The third argument is derived from the name, so "Host" also yields "Host label". Leaving out the
// options gives a role without ways of inviting, which is enough for the tests that only select a
// role.
InviteRole roleOf(const QString& id, const QString& name, const QList<InviteOption>& options = {})
{
    return InviteRole(id, name, name + QStringLiteral(" label"), QStringLiteral("Join me"), QJsonObject(), options);
}

// The role's options: a pop-up, an e-mail, a text to copy.
QList<InviteOption> usualOptions()
{
    // The first number is the type the tests look for later. A dialog given these three shows two
    // links, because type 0 gets none, so index 1 of the links is the option of type 5. That
    // option alone carries details, which lets a test check that they travel with the signal.
    return { InviteOption(0, QStringLiteral("Pop-up"), {}), InviteOption(1, QStringLiteral("E-mail"), {}),
        InviteOption(
            5, QStringLiteral("Copy invitation"), { { QStringLiteral("InvitationText"), QStringLiteral("t") } }) };
}

// Collects the log lines, warnings of the categories included, while it lives.
class WarningCapture : public LogCapture {
public:
    // qInstallMessageHandler returns the handler it replaces. It is kept so that the destructor
    // can put it back, which means that nested captures have to end in the reverse order of their
    // creation.
    WarningCapture()
        : m_previous(qInstallMessageHandler(logMessageHandler))
    {
    }
    // This body runs before the destructor of LogCapture, so Qt's messages already go to the
    // earlier handler again while the base is taken down.
    ~WarningCapture() { qInstallMessageHandler(m_previous); }

private:
    QtMessageHandler m_previous;
};

// A click on the middle of a link label, where its centred link lies.
void clickLink(QLabel* label)
{
    // The position is in the label's own coordinates. A link that did not cover the centre of its
    // label would be missed, and the test would see no signal.
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
}

// What a link label reads as.
QString linkShows(const QLabel* label)
{
    // Parsing the text as HTML tells escaped markup from live markup: an escaped name comes back
    // as "<b>x</b>", while an unescaped one would come back as "x".
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// ---- The question of an invitation ----

TEST(InviteRoomDialogTest, YesIsTheFocusedDefaultReturnAnswersYesAndNoIsDark)
{
    QWidget main;
    // The window stands away from the screen's corner and has a fixed size, so a dialog left at a
    // default position is unlikely to pass the centring check below.
    main.setGeometry(100, 100, 800, 600);
    main.show();
    InviteRoomDialog dialog(&main, QStringLiteral("Palvek"), QStringLiteral("Cara is inviting you."));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_TRUE(dialog.yesButton()->isDefault());
    EXPECT_EQ(dialog.yesButton()->text(), QStringLiteral("Yes"));
    EXPECT_EQ(dialog.noButton()->text(), QStringLiteral("No"));
    EXPECT_EQ(dialog.noButton()->property("style").toString(), QStringLiteral("dark"));
    EXPECT_NE(dialog.yesButton()->property("style").toString(), QStringLiteral("dark"));
    // Centred over the window when it has no parent.
    EXPECT_LE((dialog.frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 4)
        << dialog.frameGeometry().center().x() << "," << dialog.frameGeometry().center().y();
    dialog.activateWindow();
    // activateWindow only asks the window system, which may answer later. Setting the active
    // window in Qt as well makes the focus below take effect at once.
    QApplication::setActiveWindow(&dialog);
    dialog.yesButton()->setFocus();
    // This has to stop the test on failure, because the key press below goes to whatever widget
    // has the focus, and that may be null.
    ASSERT_EQ(QApplication::focusWidget(), dialog.yesButton());
    QSignalSpy closed(&dialog, &InviteRoomDialog::dlgClosed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(closed.size(), 1);
    EXPECT_TRUE(dialog.accepted());
    EXPECT_FALSE(dialog.isVisible());
}

TEST(InviteRoomDialogTest, NoEscapeAndTheTitleBarCloseEachEndOnceWithTheAnswerNo)
{
    // The name goes into each failure message, as the three ways of ending share the same checks.
    struct Case {
        const char* name;
        std::function<void(InviteRoomDialog&)> end;
    };
    const Case cases[] = {
        { "No", [](InviteRoomDialog& d) { QTest::mouseClick(d.noButton(), Qt::LeftButton); } },
        { "Escape", [](InviteRoomDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); } },
        { "title-bar close",
            [](InviteRoomDialog& d) {
                // The button of the title bar is reached by its object name, so renaming that
                // object in the dialog breaks this case.
                QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("pushButton_close")), Qt::LeftButton);
            } },
    };
    for (const Case& c : cases) {
        // Each case needs a new dialog, since the answer and the number of reports are checked
        // from a fresh start.
        InviteRoomDialog dialog(nullptr, QStringLiteral("Palvek"), QStringLiteral("Cara is inviting you."));
        QSignalSpy closed(&dialog, &InviteRoomDialog::dlgClosed);
        c.end(dialog);
        EXPECT_EQ(closed.size(), 1) << c.name;
        EXPECT_FALSE(dialog.accepted()) << c.name;
        EXPECT_FALSE(dialog.isVisible()) << c.name;
        // The dialog is already hidden here. The count has to stay at 1, so that a receiver of
        // dlgClosed handles one answer per dialog.
        dialog.close();
        EXPECT_EQ(closed.size(), 1) << c.name << ": a second close is not reported";
    }
}

// ---- The wait for an invited user ----

TEST(DragInviteWaitDialogTest, CancelWithdrawsBeforeClosingCloseOnlyCloses)
{
    for (bool cancel : { true, false }) {
        DragInviteWaitDialog dialog(nullptr, QStringLiteral("Palvek"), QStringLiteral("Waiting"), 6001, 2002, nullptr);
        // Both signals write into one list, because two separate spies would give the counts but
        // not which signal came first.
        QStringList order;
        QObject::connect(&dialog, &AbstractDragInviteWaitDialog::dragInviteWaitCanceled,
            [&](quint64 room, quint64 user) { order << QStringLiteral("canceled %1 %2").arg(room).arg(user); });
        // The signal hands over the dialog itself, and by then the dialog must already be hidden.
        // The comparison with the address turns a wrong pointer into the readable entry "closed
        // other".
        QObject::connect(&dialog, &AbstractDragInviteWaitDialog::dlgClosed, [&](AbstractDragInviteWaitDialog* d) {
            order << QStringLiteral("closed %1").arg(d == &dialog ? QStringLiteral("this") : QStringLiteral("other"));
            EXPECT_FALSE(d->isVisible());
        });
        QTest::mouseClick(cancel ? dialog.cancelButton() : dialog.closeButton(), Qt::LeftButton);
        if (cancel)
            EXPECT_EQ(order, QStringList({ "canceled 6001 2002", "closed this" }));
        else
            EXPECT_EQ(order, QStringList({ "closed this" }));
    }
}

TEST(DragInviteWaitDialogTest, ALongTextWrapsAtThreeHundredPixels)
{
    initFoundationResources();
    // The line break gives two lines, and the long name makes the second one too wide for the
    // measuring width, so at least three lines are expected.
    const QString longText = QStringLiteral("Invitation sent...\nWaiting for %1 to respond")
                                 .arg(QStringLiteral("Bartholomew Alexander Fitzgerald-Worthington the Third of Kent"));
    DragInviteWaitDialog dialog(nullptr, QStringLiteral("Palvek"), longText, 6001, 2002, nullptr);
    const QSize minimum = dialog.messageLabel()->minimumSize();
    EXPECT_LE(minimum.width(), kMessageMeasureWidth);
    const int line = dialog.messageLabel()->fontMetrics().height();
    // Two pixels of slack are allowed for the measuring. With a line height of 16, for example,
    // the minimum has to reach 46, which two lines with their 32 cannot.
    EXPECT_GE(minimum.height(), 3 * line - 2) << "the two lines and the wrapped name";
    EXPECT_TRUE(dialog.messageLabel()->wordWrap());
    // The minimum alone is not enough: the layout must really give the label that height, or the
    // last line would be cut off.
    EXPECT_GE(dialog.messageLabel()->height(), minimum.height());
}

// ---- The role ----

TEST(InviteRoleDialogTest, OneLinkPerRoleAndALinkSelectsItsRoleEvenWithMarkupInItsName)
{
    initFoundationResources();
    QWidget room;
    // The second role has a quote and angle brackets in its id and tags in its name. Put unescaped
    // into a link, the quote would end the href early and the tags would turn into formatting.
    const QList<InviteRole> roles = { roleOf(QStringLiteral("r-host"), QStringLiteral("Host")),
        roleOf(QStringLiteral("r\"<1>"), QStringLiteral("<b>x</b>")),
        roleOf(QStringLiteral("r-guest"), QStringLiteral("Guest")) };
    InviteContactSelectRoleDialog dialog(&room, 2002, QStringLiteral("dev@example.test"), QStringLiteral("555"),
        QStringLiteral("Dev"), UserModeAvailable, roles);
    EXPECT_TRUE(dialog.isVisible());
    // The dialog is modal, yet its constructor has returned with the dialog visible, so the test
    // can go on clicking without a nested event loop.
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.headerLabel()->text(), QStringLiteral("Select role for Dev:"));
    ASSERT_EQ(dialog.roleLinks().size(), 3);
    EXPECT_EQ(linkShows(dialog.roleLinks().at(0)), QStringLiteral("Host"));
    EXPECT_EQ(linkShows(dialog.roleLinks().at(1)), QStringLiteral("<b>x</b>"));
    QSignalSpy selected(&dialog, &InviteContactSelectRoleDialog::roleSelected);
    clickLink(dialog.roleLinks().at(1));
    ASSERT_EQ(selected.size(), 1);
    // The arguments are checked by position: 0 is the user id, 1 the address, 3 the name and 5 the
    // role. A change in the signal's parameter order has to be followed here.
    EXPECT_EQ(selected.at(0).at(0).toULongLong(), 2002u);
    EXPECT_EQ(selected.at(0).at(1).toString(), QStringLiteral("dev@example.test"));
    EXPECT_EQ(selected.at(0).at(3).toString(), QStringLiteral("Dev"));
    // The id must arrive exactly as it was given, so escaping it for the link has to be undone on
    // the way back.
    EXPECT_EQ(selected.at(0).at(5).value<InviteRole>().id, QStringLiteral("r\"<1>"));
    // Selecting a role leaves the dialog open, so a second link can be clicked and gives a second
    // signal.
    clickLink(dialog.roleLinks().at(2));
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected.at(1).at(5).value<InviteRole>().id, QStringLiteral("r-guest"));

    WarningCapture log;
    // No link carries this id, so the slot is called directly. The number of signals stays at 2
    // and one warning names the id.
    dialog.onSelectRole(QStringLiteral("r-nobody"));
    EXPECT_EQ(selected.size(), 2);
    EXPECT_EQ(log.count(QStringLiteral("Selected room invitation role(id=r-nobody) not found in role choices.")), 1)
        << log.text().toStdString();

    QSignalSpy closed(&dialog, &InviteContactSelectRoleDialog::dlgClosed);
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(InviteRoleDialogTest, PresenceIconAndTextFollowTheModeAndAChangedContact)
{
    initFoundationResources();
    QWidget room;
    struct Case {
        int mode;
        const char* icon;
        const char* text;
    };
    // The modes 0 to 3 each have their own text. The 9 stands for a value outside them, which
    // gives the blank icon and an empty text instead of a failure.
    const Case cases[] = {
        { 0, ":sharedWidgets/statusAvailable.png", "Available" },
        { 1, ":sharedWidgets/statusAway.png", "Away" },
        { 2, ":sharedWidgets/statusDND.png", "Do not disturb" },
        { 3, ":sharedWidgets/blank.png", "Offline" },
        { 9, ":sharedWidgets/blank.png", "" },
    };
    for (const Case& c : cases) {
        InviteContactSelectRoleDialog dialog(
            &room, 2002, QString(), QString(), QStringLiteral("Dev"), UserMode(c.mode), { roleOf("a", "A") });
        ASSERT_NE(dialog.presenceIcon(), nullptr);
        EXPECT_EQ(dialog.presenceText()->text(), QString::fromLatin1(c.text)) << c.mode;
        EXPECT_EQ(
            dialog.presenceIcon()->pixmap(Qt::ReturnByValue).toImage(), QPixmap(QString::fromLatin1(c.icon)).toImage())
            << c.mode;
        dialog.close();
    }

    // A person the room server offers has no presence.
    InviteContactSelectRoleDialog offered(&room, 0, QStringLiteral("x@example.test"), QString(), QStringLiteral("Xena"),
        UserModeAvailable, { roleOf("a", "A") });
    // The user id 0 is what makes the difference: neither presence widget is created, so both
    // accessors return null, and the header ends without the colon it has for user 2002.
    EXPECT_EQ(offered.presenceIcon(), nullptr);
    EXPECT_EQ(offered.presenceText(), nullptr);
    EXPECT_EQ(offered.headerLabel()->text(), QStringLiteral("Select role for Xena"));
    offered.close();

    InviteContactSelectRoleDialog dialog(
        &room, 2002, QString(), QString(), QStringLiteral("Dev"), UserModeAvailable, { roleOf("a", "A") });
    // The size of the first icon is kept to show later that a new picture is fitted to it,
    // whatever size it comes in.
    const QSize before = dialog.presenceIcon()->pixmap(Qt::ReturnByValue).size();
    // The id 3004 differs from the dialog's 2002, so this change must be ignored and the text
    // stays "Available".
    BuddyItem other(3004, 1, 0, QStringLiteral("Bob"), QStringLiteral("Bob"), QString(), QStringLiteral("Bob"),
        QString(), QString(), QString(), 0, 1, QString(), 0, 0, QString(), 0);
    other.statusItem()->setText(QStringLiteral("Lunch"));
    dialog.onBuddyChanged(&other);
    EXPECT_EQ(dialog.presenceText()->text(), QStringLiteral("Available"));
    BuddyItem dev(2002, 1, 0, QStringLiteral("Dev"), QStringLiteral("Dev"), QString(), QStringLiteral("Dev"), QString(),
        QString(), QString(), 0, 2, QString(), 0, 0, QString(), 0);
    // A plain red square of 32 by 32 is easy to recognise after scaling, and looking at its centre
    // pixel avoids edges that scaling may have blended.
    QPixmap red(32, 32);
    red.fill(Qt::red);
    dev.statusItem()->setIcon(QIcon(red));
    // This text belongs to none of the modes, so seeing it in the dialog proves that it was taken
    // from the contact's status item and not worked out from a mode.
    dev.statusItem()->setText(QStringLiteral("In a meeting"));
    dialog.onBuddyChanged(&dev);
    EXPECT_EQ(dialog.presenceText()->text(), QStringLiteral("In a meeting"));
    const QImage shown = dialog.presenceIcon()->pixmap(Qt::ReturnByValue).toImage();
    EXPECT_EQ(shown.size(), before);
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(Qt::red));
    dialog.close();
}

// ---- The way of inviting ----

TEST(InviteOptionsDialogTest, OptionLinksLeaveThePopUpOutAndAnUnknownTypeSendsNothing)
{
    initFoundationResources();
    QWidget room;
    InviteContactSelectOptionsDialog dialog(&room, 6001, 2002, QStringLiteral("dev@example.test"), QString(),
        QStringLiteral("Dev"), UserModeAvailable, roleOf("r", "Guest", usualOptions()), false);
    dialog.show();
    EXPECT_EQ(dialog.roomId(), 6001u);
    EXPECT_EQ(dialog.userId(), 2002u);
    EXPECT_EQ(dialog.nameLabel()->text(), QStringLiteral("Dev"));
    // The waiting label exists only in pop-up mode. With the last constructor argument false the
    // accessor returns null, so callers have to check it.
    EXPECT_EQ(dialog.waitingLabel(), nullptr);
    ASSERT_EQ(dialog.optionLinks().size(), 2);
    for (QLabel* link : dialog.optionLinks())
        EXPECT_FALSE(link->text().contains(QStringLiteral("href=\"0\""))) << link->text().toStdString();
    EXPECT_EQ(linkShows(dialog.optionLinks().at(1)), QStringLiteral("Copy invitation"));

    QSignalSpy send(&dialog, &InviteContactSelectOptionsDialog::sendInvitation);
    clickLink(dialog.optionLinks().at(1));
    ASSERT_EQ(send.size(), 1);
    // The signal carries its own dialog, so a receiver can tell which dialog the choice came from.
    EXPECT_EQ(send.at(0).at(0).value<InviteContactSelectOptionsDialog*>(), &dialog);
    EXPECT_EQ(send.at(0).at(1).value<InviteOption>().type, 5);
    EXPECT_EQ(send.at(0).at(1).value<InviteOption>().details.value(QStringLiteral("InvitationText")).toString(),
        QStringLiteral("t"));

    WarningCapture log;
    // The type arrives as text, as it does from a link. The role offers 0, 1 and 5, so "9" finds
    // no option: nothing is sent, and one warning names the type and the role.
    dialog.onSelectOption(QStringLiteral("9"));
    EXPECT_EQ(send.size(), 1);
    EXPECT_EQ(
        log.count(QStringLiteral("Failed to send invitation because invitation type (9) not found for Guest role.")), 1)
        << log.text().toStdString();
}

TEST(InviteOptionsDialogTest, APersonInDoNotDisturbIsAnnouncedFirstThenTheOptionsShow)
{
    initFoundationResources();
    QWidget room;
    room.show();
    QString told;
    bool optionsBuiltWhileTold = true;
    InviteContactSelectOptionsDialog* built = nullptr;
    // The answer has to be arranged before the dialog is constructed, because the constructor
    // waits in the notice until somebody closes it. Arranged afterwards, it would never get its
    // turn.
    answerNextModal<VDialog>(
        [&](VDialog* notice) {
            told = notice->messageLabel()->text();
            // The pointer is assigned only after the constructor has returned, so it is still null
            // while the notice is open. That makes it a witness for the order of the two.
            optionsBuiltWhileTold = built != nullptr;
            QTest::mouseClick(notice->okButton(), Qt::LeftButton);
        },
        &room);
    // The name contains tags to show that the notice's text keeps them as they are.
    built = new InviteContactSelectOptionsDialog(&room, 6001, 2002, QString(), QString(), QStringLiteral("<i>Dev</i>"),
        UserModeDoNotDisturb, roleOf("r", "Guest", usualOptions()), false);
    EXPECT_EQ(told, QStringLiteral("Sorry, <i>Dev</i> does not wish to be disturbed right now."));
    EXPECT_FALSE(optionsBuiltWhileTold) << "the notice is answered before the constructor returns";
    EXPECT_EQ(built->optionLinks().size(), 2);
    delete built;

    // Once the pop-up went, nothing is announced.
    told.clear();
    InviteContactSelectOptionsDialog popup(&room, 6001, 2002, QString(), QString(), QStringLiteral("Dev"),
        UserModeDoNotDisturb, roleOf("r", "Guest", usualOptions()), true);
    EXPECT_EQ(ModalAnswerer::findTopLevel<VDialog>(), nullptr);
    EXPECT_TRUE(told.isEmpty());
}

TEST(InviteOptionsDialogTest, TheSentNoticeReadsCopiedOrSentAndHidesAgain)
{
    initFoundationResources();
    QWidget room;
    QList<InviteOption> options = usualOptions();
    // The added type 4 gives a second option that is sent, beside the e-mail, while type 5 is the
    // one whose notice says "copied".
    options << InviteOption(4, QStringLiteral("Room server"), {});
    InviteContactSelectOptionsDialog dialog(&room, 6001, 2002, QString(), QString(), QStringLiteral("Dev"),
        UserModeAvailable, roleOf("r", "G", options), false);
    dialog.show();
    EXPECT_FALSE(dialog.noticeLabel()->isVisible());
    struct Case {
        int type;
        const char* text;
    };
    for (const Case& c :
        { Case { 5, "Copy invitation - copied" }, Case { 4, "Room server - sent" }, Case { 1, "E-mail - sent" } }) {
        // The notice joins the option's own name with the outcome: type 5 gives "Copy invitation -
        // copied", type 1 gives "E-mail - sent".
        dialog.showSentNotice(c.type);
        EXPECT_EQ(dialog.noticeLabel()->text(), QString::fromLatin1(c.text));
        EXPECT_TRUE(dialog.noticeLabel()->isVisible()) << c.type;
        ASSERT_TRUE(dialog.noticeTimer()->isActive());
        EXPECT_EQ(dialog.noticeTimer()->interval(), 3500);
        // The real timer is stopped and its signal raised by hand, which saves 3.5 seconds for
        // each case. The direct connection runs the hiding before the next line checks it.
        dialog.noticeTimer()->stop();
        QMetaObject::invokeMethod(dialog.noticeTimer(), "timeout", Qt::DirectConnection);
        EXPECT_FALSE(dialog.noticeLabel()->isVisible()) << c.type;
    }
    // A type the role does not offer shows nothing.
    dialog.showSentNotice(3);
    EXPECT_FALSE(dialog.noticeLabel()->isVisible());
    // The loop stopped the timer in its last pass, so an active timer here could only come from
    // the call with the type 3.
    EXPECT_FALSE(dialog.noticeTimer()->isActive());
}

TEST(InviteOptionsDialogTest, InPopUpModeCancelWithdrawsOnceAndLeavesTheName)
{
    initFoundationResources();
    QWidget room;
    InviteContactSelectOptionsDialog dialog(&room, 6001, 2002, QString(), QString(), QStringLiteral("Dev"),
        UserModeAvailable, roleOf("r", "G", usualOptions()), true);
    dialog.show();
    // In pop-up mode the name label holds a whole sentence, which cancelling shortens to the bare
    // name.
    EXPECT_EQ(dialog.nameLabel()->text(), QStringLiteral("Pop-up invitation was sent to Dev"));
    ASSERT_NE(dialog.waitingLabel(), nullptr);
    EXPECT_EQ(dialog.waitingLabel()->text(), QStringLiteral("Waiting for a response..."));
    EXPECT_TRUE(dialog.cancelLink()->isVisible());
    EXPECT_EQ(linkShows(dialog.cancelLink()), QStringLiteral("Cancel pop-up."));
    QSignalSpy cancel(&dialog, &InviteContactSelectOptionsDialog::cancelPopupInvitation);
    clickLink(dialog.cancelLink());
    ASSERT_EQ(cancel.size(), 1);
    EXPECT_EQ(cancel.at(0).at(0).toULongLong(), 2002u);
    EXPECT_EQ(dialog.nameLabel()->text(), QStringLiteral("Dev"));
    EXPECT_FALSE(dialog.waitingLabel()->isVisible());
    EXPECT_FALSE(dialog.cancelLink()->isVisible());
    // The link is hidden by now, and a further click on it must not withdraw the invitation a
    // second time.
    clickLink(dialog.cancelLink());
    EXPECT_EQ(cancel.size(), 1);
    // Cancelling the pop-up takes away only the waiting part; the other ways of inviting remain on
    // offer.
    EXPECT_EQ(dialog.optionLinks().size(), 2);
    // Closed, it reports itself like every wait dialog.
    QSignalSpy closed(&dialog, &AbstractDragInviteWaitDialog::dlgClosed);
    QTest::mouseClick(dialog.closeDialogButton(), Qt::LeftButton);
    EXPECT_EQ(closed.size(), 1);
}

// ---- Pictures ----

TEST(InviteDialogsLook, EveryDialogAtBothScales)
{
    testsupport::runAtBothScales([] {
        initFoundationResources();
        BaseDialog::loadStyleSheet();
        QWidget room;
        room.resize(900, 700);
        room.show();
        auto* invite = new InviteRoomDialog(&room, QStringLiteral("PalvekDev"),
            QStringLiteral("Cara Test is inviting you into a room.  Would you like to accept?"));
        EXPECT_FALSE(testsupport::saveGrab(invite, QStringLiteral("InviteDialogs.inviteRoom")).isEmpty());
        // The button's rectangle is moved into the dialog's coordinates and must lie wholly
        // inside, so the long question may not push it over the edge at either scale.
        EXPECT_TRUE(
            invite->rect().contains(QRect(invite->noButton()->mapTo(invite, QPoint()), invite->noButton()->size())));
        delete invite;
        auto* wait = new DragInviteWaitDialog(nullptr, QStringLiteral("PalvekDev"),
            QStringLiteral("Invitation sent...\nWaiting for Dev Test to respond"), 6001, 2002, nullptr);
        EXPECT_FALSE(testsupport::saveGrab(wait, QStringLiteral("InviteDialogs.wait")).isEmpty());
        // This dialog has no parent that would delete it, so it has to be deleted here.
        delete wait;
        auto* role = new InviteContactSelectRoleDialog(&room, 2002, QString(), QString(), QStringLiteral("Dev Test"),
            UserModeAway, { roleOf("h", "Host"), roleOf("p", "Presenter"), roleOf("g", "Guest") });
        EXPECT_FALSE(testsupport::saveGrab(role, QStringLiteral("InviteDialogs.role")).isEmpty());
        // A link narrower than its size hint would have its text cut off in the picture.
        for (QLabel* link : role->roleLinks())
            EXPECT_GE(link->width(), link->sizeHint().width());
        delete role;
        QList<InviteOption> options = usualOptions();
        options << InviteOption(4, QStringLiteral("Send through the room server"), {});
        for (bool popup : { false, true }) {
            auto* dialog = new InviteContactSelectOptionsDialog(&room, 6001, 2002, QString(), QString(),
                QStringLiteral("Dev Test"), UserModeAvailable, roleOf("g", "Guest", options), popup);
            dialog->show();
            if (!popup)
                dialog->showSentNotice(5);
            // The suffix gives the two modes separate picture names, "InviteDialogs.options" and
            // "InviteDialogs.optionsPopUp", so that the second does not replace the first.
            EXPECT_FALSE(
                testsupport::saveGrab(dialog, QStringLiteral("InviteDialogs.options%1").arg(popup ? "PopUp" : ""))
                    .isEmpty());
            for (QLabel* link : dialog->optionLinks())
                EXPECT_GE(link->width(), link->sizeHint().width());
            delete dialog;
        }
    });
}

} // namespace
