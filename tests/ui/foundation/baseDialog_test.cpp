/*
 * Checks a frameless dialog base and the message and text prompt dialog, mostly through child
 * widgets found by object name. Dragging is tested with mouse events built here. The style sheet
 * and its source are static state shared between dialogs, so the test that replaces them puts them
 * back at the end. Checks for a fixed screen DPI start this executable again with a changed
 * environment, and the child runs the same test but takes the other branch of checkInChildAtDpi().
 * getText() blocks until its dialog is closed, so the answer is prepared before the call.
 */
#include "ui/foundation/baseDialog.h"

#include "support/modalAnswerer.h"
#include "support/urlCatcher.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/styleSheets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// Set only in the environment of the child process. Its presence tells checkInChildAtDpi() to run
// the checks instead of starting yet another process.
const char* const kDpiChildVariable = "PALVEK_TEST_DIALOG_DPI_CHILD";
// Limits the wait to one minute, so a child that hangs fails the test instead of blocking the
// whole run.
constexpr int kChildTimeoutMs = 60000;

// Sends one left-button event at `local`, a point in the target's own coordinates. The global
// point is derived from it so that the two agree. As Qt does for real events, a move names no
// button of its own and reports held ones in `buttons`, which is why callers pass Qt::NoButton for
// a release.
void sendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons = Qt::LeftButton)
{
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent event(type, QPointF(local), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
        Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Presses at `at` on a widget of the dialog, moves the mouse there by `by` and releases.
void dragFrom(QWidget* pressed, QWidget* dialog, QPoint at, QPoint by)
{
    sendMouse(pressed, QEvent::MouseButtonPress, at);
    // The press goes to the child but the move goes to the dialog, so the point is converted from
    // one widget's coordinates to the other's by way of global ones.
    const QPoint moveTo = dialog->mapFromGlobal(pressed->mapToGlobal(at) + by);
    sendMouse(dialog, QEvent::MouseMove, moveTo);
    // The local point is used again although the dialog has moved by now, so its global position
    // lies further on by the same distance. The release must not move the dialog a second time.
    sendMouse(dialog, QEvent::MouseButtonRelease, moveTo, Qt::NoButton);
}

TEST(BaseDialog, FrameOnTheTestScreen)
{
    BaseDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("BaseDialog"));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Window));
    // The factor is read from the screen, so this test holds at whatever scale it is run.
    const double s = uiScaleFactor(QGuiApplication::primaryScreen());
    EXPECT_EQ(dialog.scaleFactor(), s);
    EXPECT_EQ(dialog.minimumSize(), QSize(int(400 * s), int(275 * s)));
    ASSERT_FALSE(BaseDialog::loadedStyleSheet().isEmpty());
    // Above a factor of 1 the dialog gets the version with scaled rules, otherwise the loaded
    // sheet as it is.
    const QString expected = s > 1.0 ? BaseDialog::scaledMetricsStyleSheet(s) : BaseDialog::loadedStyleSheet();
    EXPECT_EQ(dialog.styleSheet(), expected);
    // The content takes the dialog's sheet: no second copy of it to parse and keep.
    EXPECT_EQ(dialog.mainWidget()->styleSheet(), QString());
    EXPECT_EQ(dialog.mainWidget()->objectName(), QStringLiteral("widget_main"));

    auto* close = dialog.findChild<QPushButton*>(QStringLiteral("pushButton_close"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->property("buttonType").toString(), QStringLiteral("action"));
    EXPECT_EQ(close->property("actionType").toString(), QStringLiteral("close"));
    // ClickFocus keeps the close button out of the Tab order, and with autoDefault off the Enter
    // key does not pick it.
    EXPECT_EQ(close->focusPolicy(), Qt::ClickFocus);
    EXPECT_FALSE(close->autoDefault());
    auto* title = dialog.findChild<QLabel*>(QStringLiteral("label_titleText"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("textType").toString(), QStringLiteral("heading2"));
    // isHidden() is used because the dialog has not been shown: isVisible() would be false for the
    // label whether or not it was hidden on purpose.
    EXPECT_TRUE(title->isHidden());
}

TEST(BaseDialog, TitleShowsHidesAndBoldAppendsEachTime)
{
    BaseDialog dialog;
    auto* title = dialog.findChild<QLabel*>(QStringLiteral("label_titleText"));
    ASSERT_NE(title, nullptr);
    dialog.setTitle(QStringLiteral("Hello"));
    EXPECT_FALSE(title->isHidden());
    EXPECT_EQ(title->text(), QStringLiteral("Hello"));
    dialog.setTitle(QString());
    EXPECT_TRUE(title->isHidden());
    dialog.setTitle(QStringLiteral("Again"), true);
    dialog.setTitle(QStringLiteral("Again"), true);
    EXPECT_FALSE(title->isHidden());
    // Setting the same bold title twice leaves the rule in the sheet twice, so the append does not
    // depend on the text having changed.
    EXPECT_EQ(title->styleSheet().count(QStringLiteral("font-weight: bold;")), 2);
}

TEST(BaseDialog, LayoutConstraintShowAndDeleteOnClose)
{
    // The dialog deletes itself in this test, so it is made with new. The QPointer turns null when
    // that happens, which the last check relies on.
    QPointer<BaseDialog> dialog = new BaseDialog;
    dialog->setFixedSizeLayout(true);
    EXPECT_EQ(dialog->layout()->sizeConstraint(), QLayout::SetFixedSize);
    dialog->setFixedSizeLayout(false);
    EXPECT_EQ(dialog->layout()->sizeConstraint(), QLayout::SetDefaultConstraint);

    dialog->showRaiseActivate(false);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    // Qt applies a change of modality only when a window is shown again, so the dialog is hidden
    // before the modal call.
    dialog->hide();
    dialog->showRaiseActivate();
    EXPECT_TRUE(dialog->isModal());

    dialog->setDeleteOnClose();
    dialog->findChild<QPushButton*>(QStringLiteral("pushButton_close"))->click();
    EXPECT_FALSE(dialog->isVisible());
    // Closing only schedules the deletion. No event loop runs here, so the deferred delete is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST(BaseDialog, DraggingByTheSurfaceButNotByTheCloseButton)
{
    BaseDialog dialog;
    dialog.setTitle(QStringLiteral("Drag me"));
    dialog.move(100, 100);
    dialog.show();
    auto* title = dialog.findChild<QLabel*>(QStringLiteral("label_titleText"));
    auto* close = dialog.findChild<QPushButton*>(QStringLiteral("pushButton_close"));
    ASSERT_TRUE(title && close);

    // Read after show(), so that the check measures only the distance dragged and not a placement
    // made by the window system.
    const QPoint start = dialog.pos();
    dragFrom(title, &dialog, QPoint(5, 5), QPoint(40, 25));
    EXPECT_EQ(dialog.pos(), start + QPoint(40, 25));

    // The button takes the press, so the move after it finds no drag under way.
    const QPoint before = dialog.pos();
    sendMouse(close, QEvent::MouseButtonPress, QPoint(3, 3));
    sendMouse(&dialog, QEvent::MouseMove, QPoint(200, 200));
    EXPECT_EQ(dialog.pos(), before);
    // Released away from the button: neither a drag nor a click.
    sendMouse(close, QEvent::MouseButtonRelease, QPoint(-50, -50), Qt::NoButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.pos(), before);

    // After a release, moving alone does nothing; a press exactly at (0, 0) starts no drag.
    sendMouse(&dialog, QEvent::MouseMove, QPoint(150, 150));
    EXPECT_EQ(dialog.pos(), before);
    sendMouse(&dialog, QEvent::MouseButtonPress, QPoint(0, 0));
    sendMouse(&dialog, QEvent::MouseMove, QPoint(60, 60));
    EXPECT_EQ(dialog.pos(), before);
    sendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(60, 60), Qt::NoButton);
}

TEST(BaseDialog, ForcedReloadChangesVariablesButNotOpenDialogs)
{
    // Makes sure that a sheet is loaded before its text is stored for the comparison at the end.
    BaseDialog::loadStyleSheet(false);
    const QString shipped = BaseDialog::loadedStyleSheet();
    // Made while the first sheet is in force, to show later that a reload leaves an open dialog's
    // sheet alone.
    BaseDialog before;
    const QString appliedBefore = before.styleSheet();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("edited.qss"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The variables stand inside a style sheet comment, so Qt's parser skips them while the loader
    // reads them from between the markers. Only one variable is given, so the empty result for
    // normal-text-size below shows that a reload drops old variables and does not merge them.
    file.write("QLabel { color: green; }\n/* <VARIABLE_VALUES_START> hyperlink-color=#123456 "
               "<VARIABLE_VALUES_END> */\n");
    file.close();

    BaseDialog::setStyleSheetSourceForTest(path);
    // Called on the open dialog, yet it is the shared variables that change.
    before.reloadQss();
    EXPECT_EQ(BaseDialog::styleVariable(QStringLiteral("hyperlink-color")), QStringLiteral("#123456"));
    EXPECT_EQ(BaseDialog::styleVariable(QStringLiteral("normal-text-size")), QString());
    EXPECT_EQ(before.styleSheet(), appliedBefore);
    {
        BaseDialog after;
        // Only the start is compared, because at a factor above 1 the scaled rules follow the
        // sheet's own text.
        EXPECT_TRUE(after.styleSheet().startsWith(QStringLiteral("QLabel { color: green; }")));
    }

    // An unreadable sheet changes nothing.
    BaseDialog::setStyleSheetSourceForTest(dir.filePath(QStringLiteral("missing.qss")));
    BaseDialog::loadStyleSheet(true);
    EXPECT_EQ(BaseDialog::styleVariable(QStringLiteral("hyperlink-color")), QStringLiteral("#123456"));

    // Restores the source and then forces a reload. Both are static and outlive this test, so
    // later dialogs would otherwise be built with the edited sheet.
    BaseDialog::setStyleSheetSourceForTest(QString());
    BaseDialog::loadStyleSheet(true);
    EXPECT_EQ(BaseDialog::loadedStyleSheet(), shipped);
    EXPECT_EQ(BaseDialog::styleVariable(QStringLiteral("hyperlink-color")), QStringLiteral("#0040FF"));
}

// Checks that need a given screen DPI run in a child process of this executable, with the offscreen
// screen's DPI forced through QT_FONT_DPI.
void checkInChildAtDpi(int dpi, const char* test, const std::function<void()>& checks)
{
    // This is the child's branch. It first confirms that the forced DPI took effect, for example
    // 144 / 96 = 1.5, and its return keeps the child from starting a child of its own.
    if (qEnvironmentVariableIsSet(kDpiChildVariable)) {
        ASSERT_DOUBLE_EQ(uiScaleFactor(QGuiApplication::primaryScreen()), dpi / 96.0);
        checks();
        return;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDpiChildVariable), QStringLiteral("1"));
    // Passed through the environment because Qt reads the DPI when the application starts, too
    // early for a running test to change it.
    env.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    // Joins error output to standard output, so the text printed on a failure holds everything the
    // child wrote.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter must be the full name of the calling test, as only that test leads the child back
    // into this function.
    child.start(
        QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=") + QString::fromLatin1(test) });
    // On a timeout this returns, and the QProcess destructor then kills the child.
    ASSERT_TRUE(child.waitForFinished(kChildTimeoutMs));
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // A filter that matches no test also ends with exit code 0, so the output has to show that one
    // test really ran.
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

TEST(BaseDialogAtDpi, FactorOneAppliesTheSheetUnchanged)
{
    checkInChildAtDpi(96, "BaseDialogAtDpi.FactorOneAppliesTheSheetUnchanged", [] {
        BaseDialog dialog;
        EXPECT_EQ(dialog.scaleFactor(), 1.0);
        EXPECT_EQ(dialog.minimumSize(), QSize(400, 275));
        ASSERT_FALSE(BaseDialog::loadedStyleSheet().isEmpty());
        EXPECT_EQ(dialog.styleSheet(), BaseDialog::loadedStyleSheet());
        EXPECT_EQ(dialog.mainWidget()->styleSheet(), QString());
    });
}

TEST(BaseDialogAtDpi, FactorOneAndAHalfAppendsTheScaledRules)
{
    checkInChildAtDpi(144, "BaseDialogAtDpi.FactorOneAndAHalfAppendsTheScaledRules", [] {
        BaseDialog dialog;
        EXPECT_EQ(dialog.scaleFactor(), 1.5);
        // The scaled size is cut to whole pixels, not rounded: 275 * 1.5 = 412.5 becomes 412.
        EXPECT_EQ(dialog.minimumSize(), QSize(600, 412));
        EXPECT_EQ(dialog.styleSheet(), BaseDialog::scaledMetricsStyleSheet(1.5));
        EXPECT_EQ(dialog.mainWidget()->styleSheet(), QString());
        EXPECT_TRUE(dialog.styleSheet().endsWith(scaledMetricRules(1.5)));
    });
}

TEST(BaseDialogAtDpi, FactorOneAndAQuarterScalesTheButtonRules)
{
    checkInChildAtDpi(120, "BaseDialogAtDpi.FactorOneAndAQuarterScalesTheButtonRules", [] {
        BaseDialog dialog;
        // Cut in the same way: 275 * 1.25 = 343.75 becomes 343, while 400 * 1.25 is exactly 500.
        EXPECT_EQ(dialog.minimumSize(), QSize(500, 343));
        const QString sheet = dialog.styleSheet();
        EXPECT_TRUE(sheet.contains(QStringLiteral("QPushButton[buttonType=\"action\"]{min-width: 30px;")));
        EXPECT_TRUE(sheet.contains(QStringLiteral("QPushButton[actionType=\"close\"]{min-width: 23px;")));
    });
}

// ---------------------------------------------------------------------------------------------------------

TEST(VBasicDialog, ButtonKindsAndTexts)
{
    VBasicDialog dialog;
    auto* accept = dialog.findChild<QPushButton*>(QStringLiteral("pushButton_accept"));
    auto* reject = dialog.findChild<QPushButton*>(QStringLiteral("pushButton_reject"));
    ASSERT_TRUE(accept && reject);
    EXPECT_EQ(accept->text(), QStringLiteral("OK"));
    EXPECT_EQ(reject->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(reject->autoDefault());

    // The order matters, since one dialog goes through all rows. Kind 0 comes again after 1 to
    // show that the reject button is hidden again, and 7 after 2 shows that an unknown kind brings
    // back OK and Cancel and keeps both buttons.
    const struct {
        int kind;
        const char* acceptText;
        const char* rejectText;
        bool rejectShown;
    } cases[] = {
        { 0, "OK", "Cancel", false },
        { 1, "OK", "Cancel", true },
        { 0, "OK", "Cancel", false },
        { 2, "Yes", "No", true },
        { 7, "OK", "Cancel", true },
    };
    for (const auto& c : cases) {
        dialog.setButtons(c.kind);
        EXPECT_EQ(accept->text(), QString::fromLatin1(c.acceptText)) << c.kind;
        EXPECT_EQ(reject->text(), QString::fromLatin1(c.rejectText)) << c.kind;
        EXPECT_EQ(!reject->isHidden(), c.rejectShown) << c.kind;
    }
    dialog.setButtons(0);
    EXPECT_TRUE(accept->isDefault());

    // An empty reject text hides that button, and a later text brings it back.
    dialog.setButtonTexts(QStringLiteral("Send"), QString());
    EXPECT_EQ(accept->text(), QStringLiteral("Send"));
    EXPECT_TRUE(reject->isHidden());
    dialog.setButtonTexts(QStringLiteral("Send"), QStringLiteral("Later"));
    EXPECT_FALSE(reject->isHidden());

    // The default moves between the buttons, so each check also makes sure that the other one has
    // lost it.
    dialog.setAcceptDefault(false);
    EXPECT_TRUE(reject->isDefault());
    EXPECT_FALSE(accept->isDefault());
    dialog.setAcceptDefault(true);
    EXPECT_TRUE(accept->isDefault());
    EXPECT_FALSE(reject->isDefault());
}

TEST(VBasicDialog, PagesTextAndInput)
{
    VBasicDialog dialog;
    auto* stack = dialog.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    ASSERT_NE(stack, nullptr);
    const QString text = QStringLiteral("page_text");
    const QString input = QStringLiteral("page_textInput");
    EXPECT_EQ(stack->currentWidget()->objectName(), text);
    // Types 2 and 3 lead to the input page and the other values tried, -1 among them, to the text
    // page. The rows alternate so that both directions of the switch are covered.
    const struct {
        int type;
        QString page;
    } cases[] = { { 2, input }, { 3, input }, { 1, text }, { -1, text }, { 2, input }, { 0, text } };
    for (const auto& c : cases) {
        dialog.setDialogType(c.type);
        EXPECT_EQ(stack->currentWidget()->objectName(), c.page) << c.type;
    }

    auto* mainText = dialog.findChild<QLabel*>(QStringLiteral("label_mainText"));
    ASSERT_NE(mainText, nullptr);
    EXPECT_EQ(mainText->text(), QStringLiteral("main text"));
    dialog.setText(QStringLiteral("Delete it?"));
    EXPECT_EQ(mainText->text(), QStringLiteral("Delete it?"));
    // Its links open, through the opener that lets only web addresses out (outsideLinks_test).
    {
        // Both schemes are routed to the catcher, so a file link that did get through would be
        // recorded and fail the check, and no browser is started.
        UrlCatcher catcher;
        for (const char* scheme : { "https", "file" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
        emit mainText->linkActivated(QStringLiteral("https://help.example/delete"));
        emit mainText->linkActivated(QStringLiteral("file:///etc/passwd"));
        // QDesktopServices keeps a pointer to the catcher, so the handlers are removed before it
        // goes out of scope.
        for (const char* scheme : { "https", "file" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        EXPECT_EQ(catcher.opened, QList<QUrl> { QUrl(QStringLiteral("https://help.example/delete")) });
    }
    dialog.setPrompt(QStringLiteral("Name:"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("label_inputPrompt"))->text(), QStringLiteral("Name:"));

    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_inputValue"));
    ASSERT_NE(edit, nullptr);
    dialog.setInputValue(QStringLiteral("abc"), 10, QLineEdit::Password, Qt::ImhDigitsOnly);
    EXPECT_EQ(dialog.inputValue(), QStringLiteral("abc"));
    EXPECT_EQ(edit->maxLength(), 10);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->inputMethodHints(), Qt::ImhDigitsOnly);
    // A maximum length of 0 keeps the one set before.
    dialog.setInputValue(QStringLiteral("xyz"), 0);
    EXPECT_EQ(edit->maxLength(), 10);
    EXPECT_EQ(dialog.inputValue(), QStringLiteral("xyz"));
    // The echo mode was left out of the second call and falls back to Normal, unlike the maximum
    // length, which stays at 10.
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
}

TEST(VBasicDialog, GetTextAnsweredAndCancelled)
{
    struct Case {
        const char* name;
        const char* typed; // null: keep the initial text
        bool accept;
        const char* result;
        bool ok;
    };
    // A cancelled prompt and one accepted empty both return an empty text, so only `ok` tells them
    // apart. The first row types something before cancelling to show that the typed text is
    // dropped.
    const Case cases[] = {
        { "cancelled", "typed anyway", false, "", false },
        { "accepted empty", "", true, "", true },
        { "accepted initial", nullptr, true, "start", true },
        { "accepted typed, clipped to the maximum", "0123456789", true, "012345", true },
    };
    for (const Case& c : cases) {
        QString seenTitle;
        QString seenPrompt;
        const QString typed = c.typed ? QString::fromLatin1(c.typed) : QString();
        // Kept apart from `typed`, because a null and an empty answer both give an empty string
        // there, but only the empty one clears the field.
        const bool hasTyped = c.typed != nullptr;
        const bool accept = c.accept;
        // Has to be in place before getText(), which does not return until the dialog is closed.
        // The lambda uses this round's locals by reference, and the unique_ptr ends the answerer
        // within the same round.
        std::unique_ptr<ModalAnswerer> answerer(answerNextModal<VBasicDialog>([&](VBasicDialog* d) {
            seenTitle = d->findChild<QLabel*>(QStringLiteral("label_titleText"))->text();
            seenPrompt = d->findChild<QLabel*>(QStringLiteral("label_inputPrompt"))->text();
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("lineEdit_inputValue"));
            if (hasTyped) {
                // The initial "start" already takes five of the six places, so it is cleared
                // first. insert() then respects the maximum length, and of "0123456789" only
                // "012345" stays.
                edit->clear();
                edit->insert(typed);
            }
            d->findChild<QPushButton*>(
                 accept ? QStringLiteral("pushButton_accept") : QStringLiteral("pushButton_reject"))
                ->click();
        }));
        // Starts as the opposite of the expected value, so the check passes only if getText()
        // really writes it.
        bool ok = !c.ok;
        const QString result = VBasicDialog::getText(
            QStringLiteral("Rename"), QStringLiteral("New name:"), QStringLiteral("start"), 6, &ok);
        // Shows that the dialog appeared and the lambda ran, so the result does not come from a
        // call that returned without asking.
        EXPECT_TRUE(answerer->answered()) << c.name;
        EXPECT_EQ(result, QString::fromLatin1(c.result)) << c.name;
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(seenTitle, QStringLiteral("Rename")) << c.name;
        EXPECT_EQ(seenPrompt, QStringLiteral("New name:")) << c.name;
    }
    // The prompt is gone once it returns.
    EXPECT_EQ(ModalAnswerer::findTopLevel<VBasicDialog>(false), nullptr);
}

} // namespace
