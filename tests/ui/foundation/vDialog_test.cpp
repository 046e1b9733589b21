/*
 * Ends message, yes/no, text-input and flash dialogs in the ways a user or a sign-out can, and
 * checks which signals and slots run and in what order. A Trail object collects those events in
 * one list, the watch functions connect a dialog to it, and end() performs the chosen ending. The
 * dialogs delete themselves after closing, so they are created with new, and flushDeletes() has to
 * run before a QPointer can be expected to be null. Further tests cover wording, links, text sizes
 * and placement.
 */
#include "ui/foundation/vDialog.h"

#include "support/runUntil.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

using testsupport::runUntil;

namespace {

// Receives the dialogs' slots, signals and opened links in one ordered trail.
class Trail : public QObject {
    Q_OBJECT
public:
    // Signals and slots append to the same list, so one comparison checks both what ran and in
    // which order.
    QStringList events;
    QList<QUrl> opened;

signals:
    // Stands in for the application's sign-out. It reaches a dialog only when the trail was handed
    // to that dialog's constructor as the sign-out source.
    void notifySignOut();

public slots:
    void onOkSlot() { events << QStringLiteral("slot"); }
    void onYesSlot() { events << QStringLiteral("yes"); }
    void onNoSlot() { events << QStringLiteral("no"); }
    // QDesktopServices calls this by its name, so it has to remain a slot that takes one QUrl.
    void openUrl(const QUrl& url) { opened << url; }
};

// Deferred deletions wait for an event loop, which these tests don't otherwise run at this point.
// Sending the posted events with a null receiver carries them out for all objects at once.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void pressEscape(QWidget* w)
{
    QTest::keyClick(w, Qt::Key_Escape);
}

// The trail is the context object, so the connections end with it. A closing signal that carries a
// different dialog is recorded as "closing(other)" and fails the order check.
void watchVDialog(VDialog* d, Trail* trail)
{
    QObject::connect(d, &VDialog::vdlgClosing, trail, [trail, d](VDialog* who) {
        trail->events << (who == d ? QStringLiteral("closing") : QStringLiteral("closing(other)"));
    });
    QObject::connect(d, &VDialog::vdlgClosed, trail, [trail] { trail->events << QStringLiteral("closed"); });
}

enum class Ending { OkButton, CancelButton, TitleButton, Escape, SignOut };

// Performs one ending on any of the dialog types. The cancel pointer may be null as long as the
// case doesn't use CancelButton, and the title button is found by its object name, so renaming
// that button breaks the lookup.
void end(QWidget* dialog, QPushButton* ok, QPushButton* cancel, Trail* trail, Ending how)
{
    switch (how) {
    case Ending::OkButton:
        ok->click();
        break;
    case Ending::CancelButton:
        cancel->click();
        break;
    case Ending::TitleButton:
        dialog->findChild<QPushButton*>(QStringLiteral("pushButton_close"))->click();
        break;
    case Ending::Escape:
        pressEscape(dialog);
        break;
    case Ending::SignOut:
        emit trail->notifySignOut();
        break;
    }
}

TEST(VDialog, EveryEndingEmitsTheClosingSignalsAndReleasesTheDialog)
{
    // The receiver's slot runs after both signals, so by then the dialog has already announced
    // that it is closed.
    const QStringList okOrder = { QStringLiteral("closing"), QStringLiteral("closed"), QStringLiteral("slot") };
    // Cancelling sends the same two signals but leaves the receiver's slot out.
    const QStringList cancelOrder = { QStringLiteral("closing"), QStringLiteral("closed") };
    const struct {
        const char* name;
        bool withCancel;
        Ending how;
        QStringList expected;
    } cases[] = {
        { "OK only, OK", false, Ending::OkButton, okOrder },
        // Closed another way, an OK-only box still ends as if OK had been pressed, and is released.
        { "OK only, title button", false, Ending::TitleButton, okOrder },
        { "OK only, Escape", false, Ending::Escape, okOrder },
        { "OK only, sign-out", false, Ending::SignOut, okOrder },
        { "with cancel, OK", true, Ending::OkButton, okOrder },
        { "with cancel, Cancel", true, Ending::CancelButton, cancelOrder },
        { "with cancel, title button", true, Ending::TitleButton, cancelOrder },
        { "with cancel, Escape", true, Ending::Escape, cancelOrder },
        { "with cancel, sign-out", true, Ending::SignOut, cancelOrder },
    };
    for (const auto& c : cases) {
        Trail trail;
        // The trail is passed twice: first as the receiver of the slot, last as the source of the
        // sign-out signal.
        QPointer<VDialog> d = new VDialog(&trail, SLOT(onOkSlot()), QStringLiteral("Title"), QStringLiteral("Message"),
            nullptr, false, c.withCancel, false, &trail);
        watchVDialog(d, &trail);
        EXPECT_TRUE(d->isVisible()) << c.name;
        EXPECT_TRUE(d->isModal()) << c.name;
        end(d, d->okButton(), d->cancelButton(), &trail, c.how);
        EXPECT_EQ(trail.events, c.expected) << c.name;
        // Until this runs the closed dialog still exists, so the null check has to come after it.
        flushDeletes();
        EXPECT_TRUE(d.isNull()) << c.name;
        // Nothing runs twice later on.
        EXPECT_EQ(trail.events, c.expected) << c.name;
    }
}

TEST(VDialog, ButtonsTextsAndLayout)
{
    const struct {
        bool withCancel;
        bool yesNo;
        const char* ok;
        const char* cancel;
    } cases[] = {
        { false, false, "OK", nullptr },
        { true, false, "OK", "Cancel" },
        { true, true, "Yes", "No" },
        { false, true, "Yes", nullptr },
    };
    for (const auto& c : cases) {
        // A plain pointer is enough here because the dialog frees itself once OK is clicked and
        // the deletes are flushed; it must not be touched after that.
        auto* d = new VDialog(
            nullptr, nullptr, QStringLiteral("T"), QStringLiteral("Text"), nullptr, false, c.withCancel, c.yesNo);
        EXPECT_EQ(d->okButton()->text(), QString::fromLatin1(c.ok));
        EXPECT_EQ(d->okButton()->accessibleName(), QString::fromLatin1(c.ok));
        EXPECT_TRUE(d->okButton()->isDefault());
        EXPECT_TRUE(d->okButton()->autoDefault());
        // A null text in the table means that no second button is created at all, not that one is
        // hidden.
        if (c.cancel) {
            ASSERT_NE(d->cancelButton(), nullptr);
            EXPECT_EQ(d->cancelButton()->text(), QString::fromLatin1(c.cancel));
            EXPECT_EQ(d->cancelButton()->property("style").toString(), QStringLiteral("dark"));
        } else {
            EXPECT_EQ(d->cancelButton(), nullptr);
        }
        EXPECT_EQ(d->accessibleName(), QStringLiteral("Text"));
        EXPECT_TRUE(d->testAttribute(Qt::WA_DeleteOnClose));
        // No receiver: OK just closes.
        d->okButton()->click();
        flushDeletes();
    }
}

TEST(VDialog, MessageLabelSizeAndTextReplacement)
{
    auto* d = new VDialog(nullptr, nullptr, QStringLiteral("T"), QStringLiteral("Short"), nullptr, false, false, false,
        nullptr, QString(), Qt::AlignLeft);
    EXPECT_EQ(d->messageLabel()->text(), QStringLiteral("Short"));
    EXPECT_EQ(d->messageLabel()->alignment(), Qt::AlignLeft);
    EXPECT_TRUE(d->messageLabel()->wordWrap());
    // The label reserves the size measured for its text, so a short message gets a small box.
    EXPECT_EQ(d->messageLabel()->minimumSize(), messageTextMinimumSize(QStringLiteral("Short")));

    // Replaces each of the 60 letters by "word ", giving 300 characters with spaces to wrap at.
    // Inserted text is not searched again, so the "w" in "word" does no harm.
    const QString longText = QString(60, QLatin1Char('w')).replace(QLatin1Char('w'), QStringLiteral("word "));
    // Replacing the text has to measure it again; with the size kept from "Short", the height
    // check below would fail.
    d->setText(longText);
    EXPECT_EQ(d->text(), longText);
    EXPECT_EQ(d->messageLabel()->text(), longText);
    const QSize longSize = d->messageLabel()->minimumSize();
    // A long text wraps inside the measuring box: as wide as the box allows, and taller.
    EXPECT_LE(longSize.width(), kMessageMeasureWidth);
    EXPECT_GT(longSize.height(), messageTextMinimumSize(QStringLiteral("Short")).height());
    d->close();
    flushDeletes();
}

TEST(VDialog, LinkIsColouredAndOpenedByTheDesktop)
{
    Trail trail;
    // Sends https links to the trail, so activating one doesn't start a real browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &trail, "openUrl");
    BaseDialog::loadStyleSheet();
    const QString colour = BaseDialog::styleVariable(QStringLiteral("hyperlink-color"));
    // The expected markup below contains this colour literally, so the test stops here if the
    // style sheet supplies another one.
    ASSERT_EQ(colour, QStringLiteral("#0040FF"));

    // With a link but no separate link text, the whole message becomes the anchor.
    auto* whole = new VDialog(nullptr, nullptr, QStringLiteral("T"), QStringLiteral("Open the portal"), nullptr, false,
        false, false, nullptr, QStringLiteral("https://portal.example/a b"));
    EXPECT_EQ(whole->messageLabel()->text(),
        QStringLiteral("<a href=\"https://portal.example/a b\" style=\"color:#0040FF\">Open the portal</a>"));
    EXPECT_TRUE(whole->messageLabel()->textInteractionFlags().testFlag(Qt::LinksAccessibleByMouse));
    EXPECT_TRUE(whole->messageLabel()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    // Emitting the label's signal replaces a mouse click, which would need the exact position of
    // the link in the laid-out text.
    emit whole->messageLabel()->linkActivated(QStringLiteral("https://portal.example/a b"));
    ASSERT_EQ(trail.opened.size(), 1);
    // The space in the address arrives encoded as %20, and opening the link leaves the dialog on
    // screen.
    EXPECT_EQ(trail.opened.at(0), QUrl(QStringLiteral("https://portal.example/a%20b")));
    EXPECT_TRUE(whole->isVisible());

    // With link text given, the message stays plain and the anchor follows it. The quotes in the
    // address turn into &quot;, since a raw quote would end the href attribute early.
    auto* part = new VDialog(nullptr, nullptr, QStringLiteral("T"), QStringLiteral("See "), nullptr, false, false,
        false, nullptr, QStringLiteral("https://help.example/?q=\"x\""), Qt::AlignCenter, QStringLiteral("help"));
    EXPECT_EQ(part->messageLabel()->text(),
        QStringLiteral("See <a href=\"https://help.example/?q=&quot;x&quot;\" style=\"color:#0040FF\">help</a>"));

    // The registration is global and refers to a local trail, so it is removed before the trail
    // goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    whole->close();
    part->close();
    flushDeletes();
}

TEST(VDialog, ParentIsShownFirstAndTheBoxIsItsChildWindow)
{
    QWidget parent;
    EXPECT_FALSE(parent.isVisible());
    // Constructing the box is enough to show a hidden parent; the test never calls show() itself.
    QPointer<VDialog> d = new VDialog(nullptr, nullptr, QStringLiteral("T"), QStringLiteral("M"), &parent);
    EXPECT_TRUE(parent.isVisible());
    EXPECT_TRUE(d->isVisible());
    // Having a parent doesn't embed the box: it remains a window of its own.
    EXPECT_TRUE(d->isWindow());
    d->close();
    flushDeletes();
    // The parent is still alive here, so the null pointer shows that the box deleted itself and
    // wasn't merely destroyed along with its parent.
    EXPECT_TRUE(d.isNull());
}

// ---------------------------------------------------------------------------------------------------------

void watchYesNo(VYesNoDialog* d, Trail* trail)
{
    QObject::connect(d, &VYesNoDialog::dlgClosed, trail, [trail] { trail->events << QStringLiteral("closed"); });
}

// Yes ends with its slot alone, while each of the other endings counts as No and adds dlgClosed()
// after the slot.
TEST(VYesNoDialog, AnswersRouteToTheirSlots)
{
    const struct {
        const char* name;
        Ending how;
        QStringList expected;
    } cases[] = {
        // An accepted dialog ends without dlgClosed().
        { "Yes", Ending::OkButton, { QStringLiteral("yes") } },
        { "No", Ending::CancelButton, { QStringLiteral("no"), QStringLiteral("closed") } },
        { "title button", Ending::TitleButton, { QStringLiteral("no"), QStringLiteral("closed") } },
        { "Escape", Ending::Escape, { QStringLiteral("no"), QStringLiteral("closed") } },
    };
    for (const auto& c : cases) {
        QWidget receiver;
        Trail trail;
        // The slots live on the trail; the receiver widget anchors the dialog.
        QPointer<VYesNoDialog> d = new VYesNoDialog(
            &receiver, QStringLiteral("Leave"), QStringLiteral("Leave the room?"), nullptr, nullptr, nullptr);
        // The dialog was built with null slot names, so the test connects to the standard
        // accepted() and rejected() signals instead.
        QObject::connect(d, SIGNAL(accepted()), &trail, SLOT(onYesSlot()));
        QObject::connect(d, SIGNAL(rejected()), &trail, SLOT(onNoSlot()));
        watchYesNo(d, &trail);
        EXPECT_TRUE(d->isVisible()) << c.name;
        EXPECT_TRUE(d->isModal()) << c.name;
        // OkButton stands for Yes and CancelButton for No here, as end() only sees the two
        // pointers it is given.
        end(d, d->yesButton(), d->noButton(), &trail, c.how);
        EXPECT_EQ(trail.events, c.expected) << c.name;
        flushDeletes();
        EXPECT_TRUE(d.isNull()) << c.name;
    }
}

// The yes/no dialog takes a widget as receiver, both for calling its slots and for placement,
// which a plain QObject such as Trail can't provide.
class SlotWidget : public QWidget {
    Q_OBJECT
public:
    QStringList events;
public slots:
    void onYesSlot() { events << QStringLiteral("yes"); }
    void onNoSlot() { events << QStringLiteral("no"); }
};

TEST(VYesNoDialog, ReceiverSlotsWordingAndPlacement)
{
    SlotWidget receiver;
    receiver.setGeometry(100, 100, 801, 500);
    receiver.show();
    // The final true changes the wording from Yes and No to OK and Cancel; the slots are used in
    // the same way.
    QPointer<VYesNoDialog> d = new VYesNoDialog(
        &receiver, QStringLiteral("Q"), QStringLiteral("Sure?"), SLOT(onYesSlot()), SLOT(onNoSlot()), nullptr, true);
    EXPECT_EQ(d->yesButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(d->noButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(d->noButton()->property("style").toString(), QStringLiteral("dark"));
    EXPECT_TRUE(d->yesButton()->isDefault());
    // Centred over the receiver, halves truncated toward zero.
    const QPoint origin = receiver.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(d->pos().x(), origin.x() + (801 - d->width()) / 2);
    EXPECT_EQ(d->pos().y(), origin.y() + (500 - d->height()) / 2);
    d->noButton()->click();
    EXPECT_EQ(receiver.events, QStringList { QStringLiteral("no") });
    flushDeletes();

    // With a parent the parent anchors it; a parent narrower than the dialog puts it left of the parent.
    QWidget parent;
    parent.setGeometry(300, 200, 301, 200);
    QPointer<VYesNoDialog> onParent = new VYesNoDialog(
        &receiver, QStringLiteral("Q"), QStringLiteral("Sure?"), SLOT(onYesSlot()), SLOT(onNoSlot()), &parent);
    EXPECT_TRUE(parent.isVisible());
    EXPECT_EQ(onParent->yesButton()->text(), QStringLiteral("Yes"));
    const QPoint parentOrigin = parent.mapToGlobal(QPoint(0, 0));
    // Makes sure the halved difference is negative. Division truncates toward zero, so a dialog
    // 400 wide would sit at (301 - 400) / 2 = -49 from the parent, not -50.
    EXPECT_LT(301 - onParent->width(), 0);
    EXPECT_EQ(onParent->pos().x(), parentOrigin.x() + (301 - onParent->width()) / 2);
    EXPECT_EQ(onParent->pos().y(), parentOrigin.y() + (200 - onParent->height()) / 2);
    onParent->yesButton()->click();
    // The list still holds the "no" from the first dialog, so the second one has added exactly one
    // entry.
    EXPECT_EQ(receiver.events, (QStringList { QStringLiteral("no"), QStringLiteral("yes") }));
    flushDeletes();
    EXPECT_TRUE(onParent.isNull());
}

// ---------------------------------------------------------------------------------------------------------

TEST(VQuestionDialog, EveryEndingReportsTheTextOnce)
{
    // The flag tells OK apart from the other endings, but the typed text is reported in every
    // case, even when the question is abandoned.
    const struct {
        const char* name;
        Ending how;
        bool ok;
    } cases[] = {
        { "OK", Ending::OkButton, true },
        { "title button", Ending::TitleButton, false },
        { "Escape", Ending::Escape, false },
    };
    for (const auto& c : cases) {
        Trail trail;
        QList<QPair<QString, bool>> reports;
        QPointer<VQuestionDialog> d
            = new VQuestionDialog(nullptr, QStringLiteral("Question"), QStringLiteral("Ask the presenter"));
        QObject::connect(d, &VQuestionDialog::qdlgClosed, &trail, [&reports](const QString& text, bool ok) {
            reports.append({ text, ok });
        });
        EXPECT_GE(d->textBox()->minimumHeight(), 100);
        // The line break checks that multi-line input is reported unchanged.
        d->textBox()->setPlainText(QStringLiteral("Why?\nBecause."));
        // This dialog is driven without a cancel button, and no case in the table asks for one, so
        // null is fine.
        end(d, d->okButton(), nullptr, &trail, c.how);
        ASSERT_EQ(reports.size(), 1) << c.name;
        EXPECT_EQ(reports.at(0).first, QStringLiteral("Why?\nBecause.")) << c.name;
        EXPECT_EQ(reports.at(0).second, c.ok) << c.name;
        flushDeletes();
        EXPECT_TRUE(d.isNull()) << c.name;
        // Checked again after the deletion, because destroying the dialog must not send a second
        // report.
        EXPECT_EQ(reports.size(), 1) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------------------

VDialog* visibleMessageBox(const QString& text)
{
    // The input dialog opens its error box by itself and the test holds no pointer to it, so the
    // box is searched for by its text among the top-level windows.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<VDialog*>(w);
        // The visibility test skips a box that is closed but still waiting for its deferred
        // deletion.
        if (d && d->isVisible() && d->text() == text)
            return d;
    }
    return nullptr;
}

void watchQuestion(VQuestionDlg* d, Trail* trail)
{
    QObject::connect(d, &VQuestionDlg::vdlgClosed, trail, [trail] { trail->events << QStringLiteral("closed"); });
    // The prefix marks the emitted text in the trail, so its value and its place in the order are
    // checked together.
    QObject::connect(d, &VQuestionDlg::textOk, trail,
        [trail](const QString& text) { trail->events << QStringLiteral("text:") + text; });
}

TEST(VQuestionDlg, RefusesBlankInputAndTrimsWhatItEmits)
{
    Trail trail;
    QPointer<VQuestionDlg> d = new VQuestionDlg(
        &trail, SLOT(onOkSlot()), QStringLiteral("New group"), QStringLiteral("Group name:"), nullptr, false, true);
    watchQuestion(d, &trail);
    EXPECT_EQ(d->lineEdit()->maxLength(), VQuestionDlg::kMaxInputLength);
    EXPECT_EQ(d->accessibleName(), QStringLiteral("Group name:"));

    // Three spaces make the field non-empty, yet they count as blank once trimmed.
    QTest::keyClicks(d->lineEdit(), QStringLiteral("   "));
    d->okButton()->click();
    VDialog* error = visibleMessageBox(QStringLiteral("Input cannot be blank."));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->parentWidget(), d.data());
    EXPECT_TRUE(d->isVisible());
    // The refused OK still ran the receiver's slot, but no text was emitted and the dialog did not
    // report itself closed.
    EXPECT_EQ(trail.events, QStringList { QStringLiteral("slot") });
    // Dismissing the error box must not take the input dialog down with it, so the user can try
    // again.
    error->okButton()->click();
    flushDeletes();
    EXPECT_FALSE(d.isNull());

    d->lineEdit()->setText(QStringLiteral("  Sales team  "));
    // Drops the "slot" entry left by the refused attempt, so the list below covers the second OK
    // only.
    trail.events.clear();
    d->okButton()->click();
    // The trimmed text comes first, so a receiver already has it when the closed signal and the
    // slot follow.
    EXPECT_EQ(trail.events,
        (QStringList { QStringLiteral("text:Sales team"), QStringLiteral("closed"), QStringLiteral("slot") }));
    flushDeletes();
    EXPECT_TRUE(d.isNull());
}

TEST(VQuestionDlg, TakesAtMostSixtyFourCharacters)
{
    auto* d = new VQuestionDlg(nullptr, nullptr, QStringLiteral("T"), QStringLiteral("Name:"));
    // Typing 70 characters keeps the first 64; setText() below is cut to the same limit.
    QTest::keyClicks(d->lineEdit(), QString(70, QLatin1Char('x')));
    EXPECT_EQ(d->lineEdit()->text(), QString(64, QLatin1Char('x')));
    d->lineEdit()->setText(QString(100, QLatin1Char('y')));
    EXPECT_EQ(d->lineEdit()->text().size(), 64);
    d->close();
    flushDeletes();
}

TEST(VQuestionDlg, EndingsOtherThanOk)
{
    // With a cancel button, the typed text is dropped and only the closed signal is sent. Without
    // one, a different ending acts as OK: " Room " is emitted as "Room", while blank input closes
    // without emitting any text.
    const struct {
        const char* name;
        bool withCancel;
        Ending how;
        const char* typed;
        QStringList expected;
    } cases[] = {
        { "cancel button", true, Ending::CancelButton, "Room", { QStringLiteral("closed") } },
        { "with cancel, Escape", true, Ending::Escape, "Room", { QStringLiteral("closed") } },
        { "with cancel, sign-out", true, Ending::SignOut, "Room", { QStringLiteral("closed") } },
        // OK-only closed another way ends as OK would and is released.
        { "OK only, title button", false, Ending::TitleButton, " Room ",
            { QStringLiteral("text:Room"), QStringLiteral("closed"), QStringLiteral("slot") } },
        { "OK only, Escape, blank", false, Ending::Escape, "  ", { QStringLiteral("closed"), QStringLiteral("slot") } },
    };
    for (const auto& c : cases) {
        Trail trail;
        QPointer<VQuestionDlg> d = new VQuestionDlg(&trail, SLOT(onOkSlot()), QStringLiteral("T"),
            QStringLiteral("Name:"), nullptr, false, c.withCancel, false, &trail);
        watchQuestion(d, &trail);
        d->lineEdit()->setText(QString::fromLatin1(c.typed));
        end(d, d->okButton(), d->cancelButton(), &trail, c.how);
        EXPECT_EQ(trail.events, c.expected) << c.name;
        // A blank field is refused with an error box only when OK is clicked. Here the dialog is
        // already closing, so no box may appear.
        EXPECT_EQ(visibleMessageBox(QStringLiteral("Input cannot be blank.")), nullptr) << c.name;
        flushDeletes();
        EXPECT_TRUE(d.isNull()) << c.name;
    }
}

TEST(VQuestionDlg, PromptLinkAndYesNoWording)
{
    Trail trail;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &trail, "openUrl");
    // No separate link text is given, so the whole prompt becomes the anchor, including the
    // "(help)" in it.
    auto* d = new VQuestionDlg(nullptr, nullptr, QStringLiteral("T"), QStringLiteral("Key (help)"), nullptr, false,
        true, true, nullptr, QStringLiteral("https://help.example/keys"), Qt::AlignRight);
    EXPECT_EQ(d->promptLabel()->text(),
        QStringLiteral("<a href=\"https://help.example/keys\" style=\"color:#0040FF\">Key (help)</a>"));
    EXPECT_EQ(d->promptLabel()->alignment(), Qt::AlignRight);
    EXPECT_EQ(d->okButton()->text(), QStringLiteral("Yes"));
    EXPECT_EQ(d->cancelButton()->text(), QStringLiteral("No"));
    emit d->promptLabel()->linkActivated(QStringLiteral("https://help.example/keys"));
    EXPECT_EQ(trail.opened, QList<QUrl> { QUrl(QStringLiteral("https://help.example/keys")) });
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    d->close();
    flushDeletes();
}

// ---------------------------------------------------------------------------------------------------------

TEST(VDialogFlash, CornerPlacementAndThreeSecondLife)
{
    QPointer<VDialogFlash> flash = new VDialogFlash(QStringLiteral("Palvek"), QStringLiteral("Ann is now online"));
    EXPECT_TRUE(flash->isVisible());
    // The 96 DPI size, grown with the test screen's factor like the text inside it.
    const double s = uiScaleFactor(flash->screen());
    // Width and height are scaled and rounded separately, so the expected size has to be computed
    // in the same way.
    EXPECT_EQ(flash->size(), QSize(qRound(VDialogFlash::kWidth * s), qRound(VDialogFlash::kHeight * s)));
    EXPECT_EQ(flash->windowTitle(), QStringLiteral("Palvek"));
    EXPECT_EQ(flash->accessibleName(), QStringLiteral("Ann is now online"));
    EXPECT_TRUE(flash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(flash->windowType(), Qt::Tool);
    // The available geometry leaves out space reserved by the desktop, such as a taskbar, so the
    // flash is measured from the usable corner.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = flash->frameGeometry();
    // Uses x plus width because QRect::right() is one less: a rectangle at 0 with width 100 has
    // right() 99. The frame geometry is used so that any window border counts towards the gap.
    EXPECT_EQ(frame.x() + frame.width(), area.x() + area.width() - VDialogFlash::kScreenEdgeGap);
    EXPECT_EQ(frame.y() + frame.height(), area.y() + area.height() - VDialogFlash::kScreenEdgeGap);
    auto* label = flash->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Ann is now online"));
    EXPECT_EQ(label->font().pointSize(), sharedFont11pt().pointSize());
    EXPECT_EQ(label->font().family(), sharedFont11pt().family());
    // It paints its background picture without trouble.
    EXPECT_FALSE(flash->grab().isNull());

    auto* timer = flash->findChild<QTimer*>();
    // Stops the test if there is no timer, since the pointer is used right below.
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    // Has to be read before the timer is restarted, as start(0) replaces the interval.
    EXPECT_EQ(timer->interval(), VDialogFlash::kLifetimeMs);
    EXPECT_EQ(VDialogFlash::kLifetimeMs, 3000);
    // Drive time: the same timer, fired now.
    timer->start(0);
    // The flash must disappear from the timer alone; nothing here closes it, and the QPointer
    // turns null once it is deleted.
    EXPECT_TRUE(runUntil([&flash] { return flash.isNull(); }));
}

} // namespace

#include "vDialog_test.moc"
