/*
 * Checks the display scale factor, the fitting of a font to a width, the shared fonts, and the
 * helpers that size icons on buttons, actions and toolbar widgets. Most tests pass the factor in
 * or run on the current screen. The rules for dense screens need a real 144 DPI display, so the
 * last test starts this program again under xvfb-run and judges the child by its exit code and
 * output. Pictures are written to temporary directories that live as long as the test using them.
 */
#include "ui/foundation/sharedFonts.h"

#include "support/requiredTools.h"
#include "ui/foundation/foundationResources.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWidgetAction>

namespace {

// Its presence alone marks the child process; the value is not read.
const char* const kXvfbChildVariable = "PALVEK_TEST_XVFB_144DPI";
// Covers the whole child run, including the start of the X server.
constexpr int kXvfbTimeoutMs = 60000;

// Writes a plain picture of an exact size and returns its path, with the file type taken from the
// ending of the name. The file goes away with the directory, so the directory must outlive each
// use of the path.
QString savePicture(const QTemporaryDir& dir, const char* name, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString path = dir.filePath(QString::fromLatin1(name));
    image.save(path);
    return path;
}

// Wide enough that no font size brings it down to one pixel, which forces fitFontToWidth to its
// smallest size.
QString longText()
{
    return QString(400, QLatin1Char('W'));
}

TEST(UiScale, NullScreenAndOrdinaryScreen)
{
    // Without a screen the factor is 1, so sizes pass through unchanged.
    EXPECT_EQ(uiScaleFactor(nullptr), 1.0);
    EXPECT_EQ(uiScaled(15, nullptr), 15);
    EXPECT_EQ(uiScaled(0, nullptr), 0);
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_DOUBLE_EQ(uiScaleFactor(screen), screen->logicalDotsPerInch() / 96.0);
    // 96 DPI is factor 1, and the scaled value is rounded to the nearest integer rather than cut
    // off.
    EXPECT_EQ(uiScaled(100, screen), qRound(100 * screen->logicalDotsPerInch() / 96.0));
}

TEST(FitFontToWidth, EmptyTextFitsAndKeepsTheFont)
{
    QLabel label;
    QFont own = label.font();
    own.setPointSize(13);
    label.setFont(own);
    QFont base = label.font();
    base.setPointSize(20);
    // Empty text fits even into one pixel. The label keeps its own 13 pt and does not take the 20
    // pt of the base font.
    EXPECT_TRUE(fitFontToWidth(&label, base, 1));
    EXPECT_EQ(label.font().pointSize(), 13);
    EXPECT_FALSE(fitFontToWidth(nullptr, base, 1));
}

TEST(FitFontToWidth, FloorAtOrdinaryDpi)
{
    QLabel label(longText());
    // The smallest size depends on the screen: 8 pt here, 6 pt in the 144 DPI test below. On a
    // denser screen the expected sizes would not hold.
    ASSERT_LT(uiScaleFactor(label.screen()), kFitFontHighDpiFactor);
    const struct {
        int basePt;
        // Shrinking stops at 8 pt, and the label keeps that size although the text does not fit. A
        // base already below it, such as 7, is neither reduced nor raised to 8.
        int endPt;
    } cases[] = { { 12, 8 }, { 8, 8 }, { 7, 7 } };
    for (const auto& c : cases) {
        QFont base = label.font();
        base.setPointSize(c.basePt);
        EXPECT_FALSE(fitFontToWidth(&label, base, 1)) << c.basePt;
        EXPECT_EQ(label.font().pointSize(), c.endPt) << c.basePt;
    }
}

TEST(FitFontToWidth, TakesTheLargestSizeThatFits)
{
    QLabel label(QStringLiteral("Meeting room of the week"));
    QFont base = label.font();
    base.setPointSize(20);
    QFont probe = base;
    probe.setPointSize(11);
    // The width is measured at 11 pt, so 11 is sure to fit and the answer cannot be smaller.
    const int width = QFontMetrics(probe).horizontalAdvance(label.text());
    ASSERT_TRUE(fitFontToWidth(&label, base, width));
    const int size = label.font().pointSize();
    EXPECT_GE(size, 11);
    EXPECT_LE(QFontMetrics(label.font()).horizontalAdvance(label.text()), width);
    // The next size up must be too wide. At 20 this does not apply, because the base size is the
    // upper limit however much room there is.
    if (size < 20) {
        probe.setPointSize(size + 1);
        EXPECT_GT(QFontMetrics(probe).horizontalAdvance(label.text()), width);
    }
    // The label was shrunk by the first call, so reaching 20 again shows that the fitting starts
    // from the base font and not from the label's current one.
    EXPECT_TRUE(fitFontToWidth(&label, base, 100000));
    EXPECT_EQ(label.font().pointSize(), 20);
}

TEST(SharedFonts, SizesFamiliesAndCaching)
{
    initFoundationResources();
    // Read before the application font is changed below, to compare the shared fonts with it
    // afterwards.
    const QString family = defaultFontFamily();
    const struct {
        QFont (*get)();
        int size;
    } cases[] = { { sharedFont7pt, 7 }, { sharedFont8pt, 8 }, { sharedFont10pt, 10 }, { sharedFont11pt, 11 },
        { sharedFont16pt, 16 }, { sharedFont18pt, 18 } };
    for (const auto& c : cases) {
        const QFont f = c.get();
        EXPECT_EQ(f.pointSize(), c.size);
        EXPECT_EQ(f.family(), family);
        EXPECT_EQ(f.weight(), QFont::Normal);
        EXPECT_FALSE(f.italic());
    }
    EXPECT_EQ(sharedLightFont12pt().family(), QStringLiteral("Ostrel Simplified Light"));
    EXPECT_EQ(sharedLightFont12pt().pointSize(), 12);

    const QFont before = QApplication::font();
    QFont other = before;
    other.setFamily(QStringLiteral("Ostrel Simplified"));
    QApplication::setFont(other);
    // The default family follows the application font at once, while the shared fonts below keep
    // the family they had when first requested.
    EXPECT_EQ(defaultFontFamily(), QStringLiteral("Ostrel Simplified"));
    for (const auto& c : cases)
        EXPECT_EQ(c.get().family(), family);
    // The application font is global, so later tests in this process would otherwise run with the
    // changed one.
    QApplication::setFont(before);
}

TEST(ButtonIcons, SetButtonIconSizes)
{
    QPushButton button;
    QPixmap small(16, 16);
    small.fill(Qt::blue);
    button.setIcon(QIcon(small));
    // Both sizes are given for factor 1 and multiplied: the button 30 x 20 becomes 45 x 30, the
    // icon 16 x 16 becomes 24 x 24.
    setButtonIconSizes(&button, QSize(30, 20), QSize(16, 16), 1.5);
    EXPECT_EQ(button.iconSize(), QSize(24, 24));
    EXPECT_EQ(button.size(), QSize(45, 30));
    EXPECT_TRUE(button.icon().availableSizes().contains(QSize(24, 24)));

    // A pixmap of the scaled size is already there: only the sizes change.
    QPushButton ready;
    QIcon icon;
    QPixmap scaled(24, 24);
    scaled.fill(Qt::green);
    icon.addPixmap(scaled);
    ready.setIcon(icon);
    // An unchanged key shows that the icon was left alone and not replaced by an equal copy.
    const qint64 key = ready.icon().cacheKey();
    setButtonIconSizes(&ready, QSize(10, 10), QSize(16, 16), 1.5);
    EXPECT_EQ(ready.icon().cacheKey(), key);
    EXPECT_EQ(ready.icon().availableSizes(), QList<QSize> { QSize(24, 24) });
    EXPECT_EQ(ready.iconSize(), QSize(24, 24));
    // Button and icon are sized independently: a 10 x 10 button becomes 15 x 15 even though its
    // icon is 24 x 24.
    EXPECT_EQ(ready.size(), QSize(15, 15));

    // No icon at all: logged, sizes still set.
    QPushButton bare;
    ::testing::internal::CaptureStdout();
    setButtonIconSizes(&bare, QSize(20, 20), QSize(10, 10), 2.0);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("setButtonIconSizes: pixmap from button icon is null"),
        std::string::npos);
    EXPECT_EQ(bare.iconSize(), QSize(20, 20));
    EXPECT_EQ(bare.size(), QSize(40, 40));
    // Nothing is compared here; the call only has to return without touching the null button.
    setButtonIconSizes(nullptr, QSize(20, 20), QSize(10, 10), 2.0);
}

TEST(ButtonIcons, SetScaledButtonIcon)
{
    QTemporaryDir dir;
    const QString small = savePicture(dir, "small.png", QSize(10, 10));
    const QString big = savePicture(dir, "big.png", QSize(64, 32));
    const struct {
        QString file;
        double factor;
        QSize expected;
    } cases[] = {
        { small, 1.0, QSize(10, 10) }, // smaller than the icon size: left as it is
        { big, 1.0, QSize(24, 12) }, // larger: fitted into the icon size
        { small, 2.0, QSize(20, 20) }, // scaled by the factor
        { small, 3.0, QSize(24, 24) }, // scaled, but never beyond the icon size
    };
    for (const auto& c : cases) {
        QPushButton button;
        // The button's own icon size is the upper limit for the picture. It must be set first, and
        // the call leaves it unchanged.
        button.setIconSize(QSize(24, 24));
        setScaledButtonIcon(&button, c.file, c.factor);
        // A new button has no other pixmaps, so the list holds just the one made here. The 64 x 32
        // picture keeps its proportions and becomes 24 x 12.
        EXPECT_EQ(button.icon().availableSizes(), QList<QSize> { c.expected }) << c.factor;
        EXPECT_EQ(button.iconSize(), QSize(24, 24));
    }
    setScaledButtonIcon(nullptr, small, 1.0);
}

TEST(ButtonIcons, SetScaledIconAndSize)
{
    QTemporaryDir dir;
    const QString small = savePicture(dir, "small.png", QSize(10, 10));
    const QString big = savePicture(dir, "big.png", QSize(40, 40));
    // Here the limit grows with the factor: 20 x 20 at 1.5 allows 30 x 30, which the 40 pixel
    // picture fills, while the 10 pixel one only reaches 15. The button's icon size becomes that
    // of the picture, not that of the limit.
    const struct {
        QString file;
        double factor;
        QSize icon;
        QSize button;
    } cases[] = {
        { small, 1.0, QSize(10, 10), QSize(30, 30) },
        { big, 1.0, QSize(20, 20), QSize(30, 30) },
        { small, 1.5, QSize(15, 15), QSize(45, 45) },
        { big, 1.5, QSize(30, 30), QSize(45, 45) },
    };
    for (const auto& c : cases) {
        QPushButton button;
        setScaledIconAndSize(&button, QSize(30, 30), QSize(20, 20), c.file, c.factor);
        EXPECT_EQ(button.iconSize(), c.icon) << c.factor;
        EXPECT_EQ(button.size(), c.button) << c.factor;
        EXPECT_EQ(button.icon().availableSizes(), QList<QSize> { c.icon });
    }
}

TEST(ButtonIcons, ActionIconAndScaledPixmap)
{
    QTemporaryDir dir;
    const QString picture = savePicture(dir, "p.png", QSize(20, 10));
    QAction action(nullptr);
    // At factor 1 the limit is not applied: the picture stays 20 x 10 despite the 8 x 8 given.
    setScaledActionIcon(&action, QSize(8, 8), picture, 1.0);
    EXPECT_EQ(action.icon().availableSizes(), QList<QSize> { QSize(20, 10) });
    setScaledActionIcon(&action, QSize(100, 100), picture, 2.0);
    EXPECT_EQ(action.icon().availableSizes(), QList<QSize> { QSize(40, 20) });
    // Doubling gives 40 x 20, which is over 16 x 16 and is fitted in proportion to 16 x 8. The
    // limit itself is not multiplied by the factor.
    setScaledActionIcon(&action, QSize(16, 16), picture, 2.0);
    EXPECT_EQ(action.icon().availableSizes(), QList<QSize> { QSize(16, 8) });
    setScaledActionIcon(nullptr, QSize(16, 16), picture, 2.0);

    EXPECT_TRUE(scaledPixmap(dir.filePath(QStringLiteral("missing.png")), QSize(10, 10), 2.0).isNull());
    // An empty size means no limit, so only the factor counts: 20 x 10 at 1.5 gives 30 x 15.
    EXPECT_EQ(scaledPixmap(picture, QSize(), 1.5).size(), QSize(30, 15));
    // Unlike for the action icon, the limit acts as if scaled too: 10 x 10 at 2.0 allows 20 x 20,
    // and 40 x 20 fitted into that is 20 x 10.
    EXPECT_EQ(scaledPixmap(picture, QSize(10, 10), 2.0).size(), QSize(20, 10));
}

// An action that shows a line edit in a toolbar. Qt calls createWidget when the action is added to
// the bar, and widgetForAction then returns that widget.
class LineEditAction : public QWidgetAction {
public:
    using QWidgetAction::QWidgetAction;

protected:
    QWidget* createWidget(QWidget* parent) override { return new QLineEdit(parent); }
};

TEST(WidgetActions, TextWidthAndStyle)
{
    QToolBar bar;
    // Declared after the bar, so it is destroyed first and takes itself off its parent. In the
    // other order the bar would delete an object on the stack.
    LineEditAction action(&bar);
    bar.addAction(&action);
    auto* edit = qobject_cast<QLineEdit*>(bar.widgetForAction(&action));
    ASSERT_NE(edit, nullptr);

    const QString text = QStringLiteral("A fairly long page caption");
    // The helper leaves 4 pixels beyond the text and sets minimum and maximum alike, which fixes
    // the width.
    const int width = edit->fontMetrics().horizontalAdvance(text) + 4;
    setWidgetActionText(&action, text);
    EXPECT_EQ(edit->text(), text);
    EXPECT_EQ(edit->minimumWidth(), width);
    EXPECT_EQ(edit->maximumWidth(), width);
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // Already wide enough: text set, width kept.
    edit->setMinimumWidth(width + 50);
    setWidgetActionText(&action, QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
    EXPECT_EQ(edit->minimumWidth(), width + 50);

    // More than 20 pixels too wide: narrowed to its text.
    fitWidgetActionWidth(&action);
    // The text is now "x", so the fitted width is that of one letter plus the same 4 pixels.
    const int narrow = edit->fontMetrics().horizontalAdvance(QStringLiteral("x")) + 4;
    EXPECT_EQ(edit->minimumWidth(), narrow);
    EXPECT_EQ(edit->maximumWidth(), narrow);
    // Within 20 pixels: left alone.
    edit->setMinimumWidth(narrow + 20);
    fitWidgetActionWidth(&action);
    EXPECT_EQ(edit->minimumWidth(), narrow + 20);

    setWidgetActionStyleSheet(&action, QStringLiteral("QLineEdit { color: red; }"));
    EXPECT_EQ(edit->styleSheet(), QStringLiteral("QLineEdit { color: red; }"));

    // A null action is accepted by all three helpers and does nothing.
    setWidgetActionText(nullptr, text);
    fitWidgetActionWidth(nullptr);
    setWidgetActionStyleSheet(nullptr, QString());
}

// The high-DPI rules on a real X display of 144 DPI: this test runs itself again under xvfb-run.
TEST(UiScaleXvfb, ScreenOf144Dpi)
{
    // The child takes this branch, does the checks and returns before the launch below. Without
    // that it would start another child, and so on.
    if (qEnvironmentVariableIsSet(kXvfbChildVariable)) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_DOUBLE_EQ(screen->logicalDotsPerInch(), 144.0);
        EXPECT_DOUBLE_EQ(uiScaleFactor(screen), 1.5);
        // 15 * 1.5 = 22.5 is rounded up to 23.
        EXPECT_EQ(uiScaled(15, screen), 23);
        EXPECT_EQ(uiScaled(10, screen), 15);

        QLabel label(longText());
        // The sizes below hold only if the label really is on the 144 DPI screen.
        ASSERT_EQ(label.screen(), screen);
        // On this screen the smallest size is 6 pt: 7 and 12 both end there, and 5 is already
        // below it and stays.
        const struct {
            int basePt;
            int endPt;
        } cases[] = { { 7, 6 }, { 12, 6 }, { 5, 5 } };
        for (const auto& c : cases) {
            QFont base = label.font();
            base.setPointSize(c.basePt);
            EXPECT_FALSE(fitFontToWidth(&label, base, 1)) << c.basePt;
            EXPECT_EQ(label.font().pointSize(), c.endPt) << c.basePt;
        }
        return;
    }
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL() << "xvfb-run is not installed";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kXvfbChildVariable), QStringLiteral("1"));
    // The X server is of use only with Qt's xcb platform, so a platform inherited from the
    // parent's environment is replaced.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Leaks of the X libraries are not this test's concern.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    child.setProcessEnvironment(env);
    // Errors and test results arrive in one text, which is printed when a check below fails.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // 1440 pixels at 144 DPI is exactly 254 mm, so the server's millimetres give 144 DPI again.
    child.start(xvfbRun,
        { QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1440x1440x24 -dpi 144"),
            QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=UiScaleXvfb.*") });
    // False when the child did not start as well as when it ran out of time.
    ASSERT_TRUE(child.waitForFinished(kXvfbTimeoutMs));
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // An exit code of 0 is not enough, as a run whose filter matches nothing, or whose test is
    // skipped, also ends with 0. This line shows that one test really passed, so a second test in
    // this suite would need another text.
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

} // namespace
