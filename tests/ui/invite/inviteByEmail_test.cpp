// Invitations by e-mail: the body of an invitation, the details to copy with their notice, the notice of
// a missing e-mail choice and the recipients' list with its limits and drops.
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/foundation/foundationResources.h"
#include "ui/invite/inviteByEmailDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <memory>

namespace {

// A line break stands between two parts that are present, never for an empty one: "Hello", "" and
// "Bye" give "Hello\nBye" without a blank line. Three empty parts give an empty body.
TEST(InviteByEmail, TheBodyJoinsThePartsThatArePresent)
{
    struct Case {
        const char* pre;
        const char* text;
        const char* post;
        const char* body;
    };
    const Case cases[] = {
        { "Hello", "Join here", "Bye", "Hello\nJoin here\nBye" },
        { "", "Join here", "Bye", "Join here\nBye" },
        { "Hello", "", "Bye", "Hello\nBye" },
        { "Hello", "Join here", "", "Hello\nJoin here" },
        { "", "Join here", "", "Join here" },
        { "", "", "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(invitationEmailBody(QString::fromUtf8(c.pre), QString::fromUtf8(c.text), QString::fromUtf8(c.post)),
            QString::fromUtf8(c.body))
            << c.pre << "|" << c.text << "|" << c.post;
}

// Follows one details dialog from its opening to Close. The copy button fills the clipboard and
// brings up the notice label, the settings button reports and leaves the dialog open.
TEST(InviteByEmail, CopyingFillsTheClipboardAndShowsTheNoticeOverTheFrameForAWhile)
{
    initFoundationResources();
    QWidget parent;
    // Holds tags, a line break, "&" and "#", characters that would be altered or lost if the text
    // were read as HTML or encoded as part of a link.
    const QString body = QStringLiteral("Room: <b>Ours</b>\nhttps://x.test/?a=1&b=#c");
    auto* dialog = new InviteByEmailInvitationDetailsDlg(&parent, QStringLiteral("Subject"), body);
    // The parent is declared earlier and so destroyed later. The dialog is deleted first and takes
    // itself off the parent's children, so it is not deleted twice.
    std::unique_ptr<InviteByEmailInvitationDetailsDlg> owned(dialog);
    dialog->show();
    QApplication::processEvents();
    // A server's text shows as it is, markup included.
    EXPECT_EQ(dialog->form().textEdit_messageBody->toPlainText(), body);
    EXPECT_TRUE(dialog->form().textEdit_messageBody->isReadOnly());
    EXPECT_FALSE(dialog->noticeLabel()->isVisible());

    QTest::mouseClick(dialog->form().toolButton_copyMessageBody, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(QClipboard::Clipboard), body);
    QLabel* notice = dialog->noticeLabel();
    ASSERT_TRUE(notice->isVisible());
    // The two rectangles are compared as they stand, which works only when both are given in the
    // coordinates of the same parent widget.
    const QRect frame = dialog->form().frame->geometry();
    const QRect at = notice->geometry();
    // The product is cut, not rounded: a frame 405 wide gives 364.5 and so a notice 364 wide.
    EXPECT_EQ(at.width(), int(frame.width() * 0.9));
    EXPECT_NEAR(at.center().x(), frame.center().x(), 1);
    EXPECT_GT(at.bottom(), frame.top());
    EXPECT_LE(at.bottom(), frame.bottom());
    // The notice sits just inside the lower edge of the frame, 4 pixels above it, with 2 to 6
    // accepted.
    EXPECT_NEAR(frame.bottom() - at.bottom(), 4, 2);

    // The hide timer is driven, not waited for.
    const QList<QTimer*> timers = notice->findChildren<QTimer*>();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_TRUE(timers.first()->isActive());
    EXPECT_EQ(timers.first()->interval(), 3500);
    // Stopped first, so the real timer cannot fire as well. timeout is a private signal of QTimer
    // and cannot be emitted from here, so it is invoked by its name, directly, and the label is
    // hidden when the call returns.
    timers.first()->stop();
    QMetaObject::invokeMethod(timers.first(), "timeout", Qt::DirectConnection);
    EXPECT_FALSE(notice->isVisible());

    QSignalSpy settings(dialog, &InviteByEmailInvitationDetailsDlg::openGeneralSettings);
    QTest::mouseClick(dialog->form().toolButton_emailSettings, Qt::LeftButton);
    EXPECT_EQ(settings.size(), 1);
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(dialog->form().pushButton_close, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
}

// The signal carries the parent handed to the constructor, so the receiver learns for which window
// the settings are wanted. The dialog lives on the stack and is shown a second time to try Cancel.
TEST(InviteByEmail, GoingToTheSettingsNamesTheParentAndCloses)
{
    QWidget parent;
    SendEmailChoiceUndefinedDlg dialog(&parent);
    dialog.show();
    QSignalSpy asked(&dialog, &SendEmailChoiceUndefinedDlg::openEmailSettings);
    QTest::mouseClick(dialog.settingsButton(), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().first().value<QWidget*>(), &parent);
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    // Still the one signal of the first round: Cancel closes without asking for the settings.
    EXPECT_EQ(asked.size(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

QString numbered(int n)
{
    QStringList all;
    for (int i = 0; i < n; ++i)
        all << QStringLiteral("user%1@x.test").arg(i);
    return all.join(QLatin1Char(' '));
}

// Each case types a list and presses Send. Either the addresses go out and the dialog closes, or
// nothing is sent, an error is shown and the dialog stays open with the offending address
// selected.
TEST(InviteByEmail, TheAddressListIsCheckedBeforeAnythingIsSent)
{
    initFoundationResources();
    struct Case {
        const char* name;
        QString typed;
        QStringList sent; // empty: refused
        QString error;
        QString selected;
    };
    const QString invalid = QStringLiteral("\"%1\" is not a valid email address.");
    // 101 entries but one distinct address, and still refused: the limit is checked on what was
    // typed, before repeats are dropped. Trimming takes off the last blank.
    const QString copies = QString(QStringLiteral("a@b.test ")).repeated(101).trimmed();
    // The same addresses as numbered(100), as a list in the order typed. Exactly one hundred is
    // still within the limit.
    QStringList hundred;
    for (int i = 0; i < 100; ++i)
        hundred << QStringLiteral("user%1@x.test").arg(i);
    // Blanks and semicolons separate in any mixture and leave no empty entries. Repeats are
    // dropped by exact comparison, so Ann@ and ann@ both stay. The last part passes with four
    // letters and fails with one or five, and typed angle brackets are not stripped.
    const Case cases[] = {
        { "a hundred addresses", numbered(100), hundred, QString(), QString() },
        { "101 copies of one", copies, {},
            QStringLiteral("Exceeded limit of 100 email addresses.  Please remove some addresses."),
            QStringLiteral("a@b.test") },
        { "two differing in case", QStringLiteral("Ann@x.test;ann@x.test"),
            { QStringLiteral("Ann@x.test"), QStringLiteral("ann@x.test") }, QString(), QString() },
        { "an exact repeat", QStringLiteral("a@x.test  b@x.test ; a@x.test"),
            { QStringLiteral("a@x.test"), QStringLiteral("b@x.test") }, QString(), QString() },
        { "a one-letter last part", QStringLiteral("a@x.t"), {}, invalid.arg(QStringLiteral("a@x.t")),
            QStringLiteral("a@x.t") },
        { "a five-letter last part", QStringLiteral("a@x.tests"), {}, invalid.arg(QStringLiteral("a@x.tests")),
            QStringLiteral("a@x.tests") },
        { "in angle brackets", QStringLiteral("<a@x.test>"), {}, invalid.arg(QStringLiteral("<a@x.test>")),
            QStringLiteral("<a@x.test>") },
        { "the first invalid one stops all", QStringLiteral("a@x.test bad b@x.test"), {},
            invalid.arg(QStringLiteral("bad")), QStringLiteral("bad") },
        { "blanks and semicolons only", QStringLiteral("  ; ;  "), {},
            QStringLiteral("Please enter at least one valid email address."), QString() },
    };
    for (const Case& c : cases) {
        QWidget parent;
        // Declared before the dialog, because the lambda connected below writes to it by
        // reference. It stays empty when nothing is sent, which is what a refused case compares
        // with.
        QStringList sent;
        // The dialog shows itself, modal.
        InviteEmailAddressesDlg dialog(
            &parent, 6001, QStringLiteral("Join us"), QStringLiteral("K"), QStringLiteral("{}"));
        EXPECT_TRUE(dialog.isVisible()) << c.name;
        EXPECT_TRUE(dialog.isModal()) << c.name;
        // Besides the list, the signal has to hand back the room number, subject, key, JSON text
        // and parent just as the constructor got them.
        QObject::connect(&dialog, &InviteEmailAddressesDlg::send,
            [&](QStringList list, quint64 roomId, QString subject, QString key, QString json, QWidget* to) {
                sent = list;
                EXPECT_EQ(roomId, 6001u);
                EXPECT_EQ(subject, QStringLiteral("Join us"));
                EXPECT_EQ(key, QStringLiteral("K"));
                EXPECT_EQ(json, QStringLiteral("{}"));
                EXPECT_EQ(to, &parent);
            });
        dialog.addressEdit()->setPlainText(c.typed);
        QTest::mouseClick(dialog.sendButton(), Qt::LeftButton);
        EXPECT_EQ(sent, c.sent) << c.name;
        EXPECT_EQ(dialog.errorLabel()->text(), c.error) << c.name;
        // The selection lets the user type straight over the bad address. With no address at all
        // there is nothing to select, and the expected text is empty.
        EXPECT_EQ(dialog.addressEdit()->textCursor().selectedText(), c.selected) << c.name;
        EXPECT_EQ(dialog.isVisible(), !c.error.isEmpty()) << c.name;
        if (!c.error.isEmpty()) {
            // Typing clears the error; Cancel ends the dialog without sending.
            QTest::keyClick(dialog.addressEdit(), Qt::Key_End);
            // End has dropped the selection first, so the blank is added to the text instead of
            // replacing the refused address. The change of text is what takes the error away.
            QTest::keyClicks(dialog.addressEdit(), QStringLiteral(" "));
            EXPECT_TRUE(dialog.errorLabel()->text().isEmpty()) << c.name;
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
            EXPECT_FALSE(dialog.isVisible()) << c.name;
            EXPECT_TRUE(sent.isEmpty()) << c.name;
        }
    }
}

TEST(InviteByEmail, TheEmailDialogsAtBothScales)
{
    testsupport::runAtBothScales([] {
        initFoundationResources();
        QWidget parent;
        InviteByEmailInvitationDetailsDlg details(
            &parent, QStringLiteral("Subject"), QStringLiteral("Hello\nJoin at https://x.test/6001\nBye"));
        details.show();
        QApplication::processEvents();
        // Copying brings up the notice, so that its text is in the picture too. The picture has to
        // be taken within the 3500 ms before it hides.
        QTest::mouseClick(details.form().toolButton_copyMessageBody, Qt::LeftButton);
        ASSERT_TRUE(details.noticeLabel()->isVisible());
        const QImage shown = testsupport::savedPicture(&details, QStringLiteral("InviteByEmail.details"));
        testsupport::expectTextsShown(&details, shown);

        InviteEmailAddressesDlg addresses(&parent, 6001, QStringLiteral("Join us"), QString(), QString());
        // One good and one bad address, so that the error line and the marked word are in the
        // picture.
        addresses.addressEdit()->setPlainText(QStringLiteral("ann@x.test bad"));
        QTest::mouseClick(addresses.sendButton(), Qt::LeftButton);
        ASSERT_FALSE(addresses.errorLabel()->text().isEmpty());
        const QImage refused = testsupport::savedPicture(&addresses, QStringLiteral("InviteByEmail.addresses"));
        testsupport::expectTextsShown(&addresses, refused);
        // The dialog is modal and would go on blocking the other windows if it stayed open.
        addresses.close();

        SendEmailChoiceUndefinedDlg undefined(&parent);
        undefined.show();
        const QImage missing = testsupport::savedPicture(&undefined, QStringLiteral("InviteByEmail.noChoice"));
        testsupport::expectTextsShown(&undefined, missing);
    });
}

// What stands between angle brackets is kept and joined by one blank; names and semicolons fall
// away. An address outside brackets is not picked up and an empty pair gives nothing, so the
// second text yields an empty string.
TEST(InviteByEmail, RecipientsFromAMailProgramArriveAsBareAddresses)
{
    EXPECT_EQ(EmailAddressesEdit::bracketedAddresses(QStringLiteral("Ann <a@b.test>; Bo <c@d.test>")),
        QStringLiteral("a@b.test c@d.test"));
    EXPECT_EQ(EmailAddressesEdit::bracketedAddresses(QStringLiteral("plain a@b.test <>")), QString());
    struct Case {
        const char* name;
        bool recipients;
        QString text;
        QString inserted;
    };
    const Case cases[] = {
        { "recipients", true, QStringLiteral("Ann <a@b.test>; Bo <c@d.test>"), QStringLiteral("a@b.test c@d.test") },
        { "plain text", false, QStringLiteral("Ann <a@b.test>; Bo <c@d.test>"),
            QStringLiteral("Ann <a@b.test>; Bo <c@d.test>") },
    };
    for (const Case& c : cases) {
        EmailAddressesEdit edit;
        edit.setAcceptRichText(false);
        QMimeData mime;
        // Both cases carry the same text. The presence of the recipients' format alone decides
        // whether it is reduced to the addresses or inserted as it is.
        mime.setText(c.text);
        if (c.recipients)
            mime.setData(QStringLiteral("application/x-qt-windows-mime;value=\"MsOffice 8.0 Recipient\""), "x");
        // Called directly, as a paste or a drop would end up here, so neither the clipboard nor a
        // drag is needed.
        edit.insertFromMimeData(&mime);
        EXPECT_EQ(edit.toPlainText(), c.inserted) << c.name;
    }
}

} // namespace
