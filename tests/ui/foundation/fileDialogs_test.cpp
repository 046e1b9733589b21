/*
 * Drives a file-name line edit, a slot-calling file chooser and a save dialog as real widgets: key
 * presses, inserted text and direct accept or reject calls go in, and text, tooltip, visibility,
 * result codes and recorded slot calls are read back. Qt has a single tooltip for the whole
 * application, so tests that raise it also see it hidden again before they end. A chooser that
 * deletes itself on close is held through QPointer, and flushDeletes() makes that deletion happen
 * inside the test. The moc include at the end is needed because a Q_OBJECT class is declared in
 * this source file.
 */
#include "ui/foundation/fileDialogs.h"

#include "support/runUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

using testsupport::runUntil;

namespace {

const QString kForbidden = QStringLiteral("\\/:*?\"<>|");

// deleteLater() only posts an event, and no event loop runs in these tests to deliver it. A null
// receiver delivers the pending deletions of every object, so a QPointer can be checked straight
// afterwards.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(QFileNameEdit, TypedForbiddenCharacterIsRefusedWithTheTip)
{
    QWidget window;
    auto* edit = new QFileNameEdit(&window);
    window.show();
    // The slash arrives as the character just before the cursor, which is the one the validator
    // examines, so the line edit drops that keystroke and keeps "ab".
    QTest::keyClicks(edit, QStringLiteral("ab/"));
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(),
        QStringLiteral("A file name cannot contain any of the following characters:\n"
                       "                \\ / : * ? \" < > | "));
    // The literal above pins the exact wording and indentation; this comparison ties the accessor
    // to the same text, so a change to either has to be made in both places.
    EXPECT_EQ(QToolTip::text(), edit->invalidCharacterTipText());

    // A letter next is taken and hides the tip.
    QTest::keyClicks(edit, QStringLiteral("c"));
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    // QToolTip hides after a short delay, not at once, so the check has to poll.
    EXPECT_TRUE(runUntil([] { return !QToolTip::isVisible(); }));

    // Every forbidden character is refused when typed.
    for (QChar c : kForbidden) {
        QTest::keyClicks(edit, QString(c));
        // The text must still be "abc" after each refusal, so every character is tried from the
        // same starting state.
        EXPECT_EQ(edit->text(), QStringLiteral("abc")) << QString(c).toStdString();
    }
}

TEST(QFileNameEdit, TipHidesByItselfAfterFiveSeconds)
{
    QWidget window;
    auto* edit = new QFileNameEdit(&window);
    window.show();
    QTest::keyClicks(edit, QStringLiteral(":"));
    ASSERT_TRUE(QToolTip::isVisible());
    // The lookup works because the timer is a child object of the edit.
    QTimer* timer = edit->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    // The interval has to be read before start(0) below, which overwrites it with 0.
    EXPECT_EQ(timer->interval(), QFileNameEdit::kToolTipDismissMs);
    EXPECT_EQ(QFileNameEdit::kToolTipDismissMs, 5000);
    // Drive time: the same timer, due now.
    timer->start(0);
    EXPECT_TRUE(runUntil([] { return !QToolTip::isVisible(); }));
}

TEST(QFileNameEdit, PastedInnerSlashPassesTheValidatorButNotIsValidName)
{
    QFileNameEdit edit;
    // All five characters go in at once and the cursor ends behind "d". The validator looks at
    // that "d" alone, so the slash gets through; isValidName() scans the whole name and finds it.
    edit.insert(QStringLiteral("ab/cd"));
    EXPECT_EQ(edit.text(), QStringLiteral("ab/cd"));
    EXPECT_FALSE(edit.isValidName(edit.text()));
    // An empty name holds no forbidden character and therefore counts as valid; a caller that
    // needs a name has to test for emptiness itself.
    EXPECT_TRUE(edit.isValidName(QString()));
    EXPECT_TRUE(edit.isValidName(QStringLiteral("Quarterly report (final).v2")));
    for (QChar c : kForbidden)
        EXPECT_FALSE(edit.isValidName(QStringLiteral("a") + c + QStringLiteral("b"))) << QString(c).toStdString();
}

TEST(QFileNameEdit, SetFileNameReplacesForbiddenCharacters)
{
    // "unchanged" is the expected return value: true when nothing had to be replaced. Each
    // forbidden character becomes one underscore and neighbours are not merged, so the nine in the
    // fourth row give nine underscores.
    const struct {
        const char* in;
        const char* out;
        bool unchanged;
    } cases[] = {
        { "a:b?c", "a_b_c", false },
        { "letters", "letters", true },
        { "", "", true },
        { "\\/:*?\"<>|", "_________", false },
        { "x|", "x_", false },
    };
    for (const auto& c : cases) {
        QFileNameEdit edit;
        QString name = QString::fromLatin1(c.in);
        EXPECT_EQ(edit.setFileName(name), c.unchanged) << c.in;
        // The argument is rewritten in place as well, so the caller's string and the edit's text
        // must agree.
        EXPECT_EQ(name, QString::fromLatin1(c.out)) << c.in;
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.out)) << c.in;
    }
}

TEST(QFileNameValidator, ExaminesOnlyTheCharacterBeforeTheCursor)
{
    QFileNameEdit edit;
    const QValidator* validator = edit.validator();
    ASSERT_NE(validator, nullptr);
    // The examined character is the one at pos - 1. In "a/b", position 3 looks at "b" and passes,
    // while position 2 looks at the slash and fails. Positions with no such character, like 0, -1
    // or 4 in a text of three, are acceptable.
    const struct {
        const char* text;
        int pos;
        QValidator::State state;
    } cases[] = {
        { "ab/", 3, QValidator::Invalid },
        { "a/b", 3, QValidator::Acceptable },
        { "a/b", 2, QValidator::Invalid },
        { "/ab", 0, QValidator::Acceptable }, // nothing before the cursor
        { "ab/", 4, QValidator::Acceptable }, // past the end: not examined
        { "", 0, QValidator::Acceptable },
        { "a*", -1, QValidator::Acceptable },
    };
    for (const auto& c : cases) {
        // validate() takes text and position by non-const reference, so it gets copies and not the
        // const table entries.
        QString text = QString::fromLatin1(c.text);
        int pos = c.pos;
        EXPECT_EQ(validator->validate(text, pos), c.state) << c.text << " @" << c.pos;
    }
    QToolTip::hideText();
}

// ---------------------------------------------------------------------------------------------------------

class FilesReceiver : public QWidget {
    Q_OBJECT
public:
    // One entry per slot call, in order of arrival, so a test can check both how often the slot
    // ran and what each call carried.
    QList<QStringList> calls;
public slots:
    // Found at run time through the SLOT() text, so its name and parameter type must match that
    // text; a mismatch compiles and fails only when connecting.
    void onFiles(const QStringList& files) { calls << files; }
};

// The file has to exist on disk because the chooser is asked for existing files. QFile's
// destructor flushes and closes it on return.
QString makeFile(const QTemporaryDir& dir, const char* name)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return path;
}

TEST(VFileDialog, AcceptedHandsTheFilesThenAnEmptyList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = makeFile(dir, "a.txt");
    const QString b = makeFile(dir, "b.txt");
    FilesReceiver receiver;
    // Allocated on the heap because the dialog deletes itself on close; the QPointer turns null
    // when that happens.
    QPointer<VFileDialog> d = new VFileDialog(&receiver, SLOT(onFiles(const QStringList&)));
    // The test did not show the receiver; building the dialog with a slot did.
    EXPECT_TRUE(receiver.isVisible());
    EXPECT_TRUE(d->isModal());
    EXPECT_TRUE(d->testAttribute(Qt::WA_DeleteOnClose));
    // Qt's own widget dialog is needed here, since a platform dialog could not be driven by
    // calling accept().
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setFileMode(QFileDialog::ExistingFiles);
    d->setDirectory(dir.path());
    // Several names in one string are written in quotes, separated by a space, and resolve against
    // the directory set above.
    d->selectFile(QStringLiteral("\"a.txt\" \"b.txt\""));
    d->showRaiseActivate();
    EXPECT_TRUE(d->isVisible());
    static_cast<QDialog*>(d.data())->accept(); // the chooser's own accept, reached as a QDialog
    ASSERT_EQ(receiver.calls.size(), 2);
    QStringList chosen = receiver.calls.at(0);
    // The order in which the chooser reports several files is not part of the check.
    chosen.sort();
    EXPECT_EQ(chosen, (QStringList { a, b }));
    // The empty list marks the end of the dialog and follows a choice as well as a cancel, so a
    // receiver must not take it for a cancel on its own.
    EXPECT_TRUE(receiver.calls.at(1).isEmpty());
    flushDeletes();
    EXPECT_TRUE(d.isNull());
}

TEST(VFileDialog, CancelledHandsOnlyTheEmptyList)
{
    FilesReceiver receiver;
    QPointer<VFileDialog> d = new VFileDialog(&receiver, SLOT(onFiles(const QStringList&)));
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->showRaiseActivate();
    d->reject();
    ASSERT_EQ(receiver.calls.size(), 1);
    EXPECT_TRUE(receiver.calls.at(0).isEmpty());
    flushDeletes();
    EXPECT_TRUE(d.isNull());
}

TEST(VFileDialog, WithoutSlotItIsAPlainChooser)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    makeFile(dir, "a.txt");
    FilesReceiver receiver;
    QPointer<VFileDialog> d = new VFileDialog(&receiver, nullptr);
    EXPECT_FALSE(receiver.isVisible());
    EXPECT_FALSE(d->isModal());
    EXPECT_FALSE(d->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(d->parentWidget(), &receiver);
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setDirectory(dir.path());
    d->selectFile(QStringLiteral("a.txt"));
    d->showRaiseActivate();
    static_cast<QDialog*>(d.data())->accept(); // the chooser's own accept, reached as a QDialog
    // Delivering pending deletions first shows that closing the dialog posted none, and that it is
    // not merely still waiting to be deleted.
    flushDeletes();
    EXPECT_FALSE(d.isNull());
    EXPECT_TRUE(receiver.calls.isEmpty());
    // Without delete-on-close the test still owns the dialog; deleting it also takes it off its
    // parent's child list, so the receiver will not delete it again.
    delete d;
}

// ---------------------------------------------------------------------------------------------------------

void sendKey(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // Sent straight to the target, whatever has the focus. Qt passes a key press that a widget
    // ignores on to its parent, which is how a key sent to a label reaches the dialog.
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(target, &press);
}

TEST(QtSaveAsDialog, BuiltShownAndConfigured)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtSaveAsDialog d(
        nullptr, dir.path(), QStringLiteral("html"), QStringLiteral("Html Files (*.html)"), QStringLiteral("chat"));
    // No show() comes before this: the constructor itself opens the dialog.
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.isModal());
    EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(d.defaultSuffix(), QStringLiteral("html"));
    EXPECT_EQ(d.nameFilters(), QStringList { QStringLiteral("Html Files (*.html)") });
    // Canonical paths are compared because the temporary directory may be reached through a
    // symbolic link.
    EXPECT_EQ(QDir(d.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
}

TEST(QtSaveAsDialog, KeysThatReachTheDialog)
{
    // QDialog::Rejected is 0, also the result of a dialog that has not finished, so the last two
    // rows expect it while the dialog stays open. stillOpen tells the two cases apart.
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        bool toChild; // sent to a child that does not take the key
        bool stillOpen;
        int result;
    } cases[] = {
        { "Return", Qt::Key_Return, Qt::NoModifier, false, false, QDialog::Accepted },
        { "Return through a label", Qt::Key_Return, Qt::NoModifier, true, false, QDialog::Accepted },
        { "Escape", Qt::Key_Escape, Qt::NoModifier, false, false, QDialog::Rejected },
        { "keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, false, true, QDialog::Rejected },
        { "a letter", Qt::Key_A, Qt::NoModifier, false, true, QDialog::Rejected },
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QtSaveAsDialog d(nullptr, dir.path(), QStringLiteral("html"), QStringLiteral("Html Files (*.html)"),
            QStringLiteral("report"));
        ASSERT_TRUE(d.isVisible()) << c.name;
        QWidget* target = &d;
        if (c.toChild) {
            target = d.findChild<QLabel*>();
            ASSERT_NE(target, nullptr) << c.name;
        }
        sendKey(target, c.key, c.mods);
        EXPECT_EQ(d.isVisible(), c.stillOpen) << c.name;
        EXPECT_EQ(d.result(), c.result) << c.name;
        if (c.result == QDialog::Accepted) {
            // The name was given as "report"; the default suffix "html" completes it to
            // "report.html".
            EXPECT_EQ(d.selectedFiles(), QStringList { QDir(dir.path()).filePath(QStringLiteral("report.html")) })
                << c.name;
        }
    }
}

} // namespace

#include "fileDialogs_test.moc"
