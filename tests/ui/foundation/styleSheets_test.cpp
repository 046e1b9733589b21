/*
 * Checks how the variable block inside a style sheet is parsed, which size rules come out for a
 * scale factor, how a sheet is read from disk and what the shipped sheet contains. The parser and
 * the rule generator are first tested on their own with given strings and factors. The shipped
 * sheet is then loaded through BaseDialog and compared with the results of those same two
 * functions. BaseDialog holds the loaded sheet in static state, so its state before loading is
 * checked in a death test.
 */
#include "ui/foundation/styleSheets.h"

#include "ui/foundation/baseDialog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Wraps the pairs in the markers the parser looks for, inside a style sheet comment and between
// two ordinary rules, as in a real sheet.
QString block(const QString& inner)
{
    return QStringLiteral("QWidget{}\n/* <VARIABLE_VALUES_START>\n") + inner
        + QStringLiteral("\n<VARIABLE_VALUES_END> */\nQDialog{}\n");
}

TEST(StyleVariablesBlock, LaterPairReplacesEarlierAcrossLines)
{
    const auto table = parseStyleVariablesBlock(block(QStringLiteral("a=1 b=2\nb=3")));
    // Three pairs give two entries: b=3 replaces b=2 instead of being added beside it. The line
    // end separates pairs just as a blank does.
    EXPECT_EQ(table.size(), 2);
    EXPECT_EQ(table.value(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(table.value(QStringLiteral("b")), QStringLiteral("3"));
}

TEST(StyleVariablesBlock, MalformedPartsAreDroppedAndLaterPairsKept)
{
    // A key without value, a value without key, three words around two equals signs, a bare word, tabs.
    const auto table
        = parseStyleVariablesBlock(block(QStringLiteral("empty= =orphan a=b=c word\t\tgood=#0040FF\r\n  x=1  ")));
    // Of the parts listed above, "empty=", "=orphan", "a=b=c" and "word" are dropped without
    // ending the parse, so good and x behind them are still found. Tabs and the carriage return
    // count as separators and do not end up in a value.
    EXPECT_EQ(table.size(), 2);
    EXPECT_EQ(table.value(QStringLiteral("good")), QStringLiteral("#0040FF"));
    EXPECT_EQ(table.value(QStringLiteral("x")), QStringLiteral("1"));
    EXPECT_FALSE(table.contains(QStringLiteral("empty")));
    EXPECT_FALSE(table.contains(QStringLiteral("a")));
}

TEST(StyleVariablesBlock, MissingOrMisorderedMarkersGiveAnEmptyTable)
{
    // Without a start marker followed by an end marker there is no block, even if pairs stand
    // around them. In the reversed sheet, b=2 follows the start, but no end comes after it. The
    // markers are case-sensitive.
    const struct {
        const char* name;
        QString sheet;
    } cases[] = {
        { "reversed", QStringLiteral("<VARIABLE_VALUES_END> a=1 <VARIABLE_VALUES_START> b=2") },
        { "start only", QStringLiteral("<VARIABLE_VALUES_START> a=1") },
        { "end only", QStringLiteral("a=1 <VARIABLE_VALUES_END>") },
        { "no markers", QStringLiteral("a=1 b=2") },
        { "wrong case", QStringLiteral("<variable_values_start> a=1 <variable_values_end>") },
        { "empty", QString() },
    };
    for (const auto& c : cases)
        EXPECT_TRUE(parseStyleVariablesBlock(c.sheet).isEmpty()) << c.name;
}

TEST(StyleVariablesBlock, EndIsSearchedAfterTheStart)
{
    // An end marker before the start is skipped; the one after it closes the block.
    const QString sheet = QStringLiteral("<VARIABLE_VALUES_END> <VARIABLE_VALUES_START> k=v <VARIABLE_VALUES_END>");
    // Taking the first end marker in the sheet would place the end before the start and lose k=v.
    const auto table = parseStyleVariablesBlock(sheet);
    EXPECT_EQ(table.size(), 1);
    EXPECT_EQ(table.value(QStringLiteral("k")), QStringLiteral("v"));
}

TEST(ScaledMetricRules, ValuesAreScaledAndRounded)
{
    // The results are base sizes times the factor: 24 gives 30 here and 36 at 1.5, while 18 gives
    // 23 and 27. Halves round up. The strings are compared character for character, so the blanks
    // and tabs between rules count too.
    const QString at125 = scaledMetricRules(1.25);
    EXPECT_TRUE(at125.startsWith(QStringLiteral("QPushButton[buttonType=\"action\"]{min-width: 30px; min-height: "
                                                "30px; max-width: 30px; max-height: 30px;}\t\t")))
        << at125.toStdString();
    // 18 * 1.25 = 22.5 rounds up.
    EXPECT_TRUE(at125.contains(QStringLiteral("QPushButton[actionType=\"close\"]{min-width: 23px; min-height: 23px; "
                                              "max-width: 23px; max-height: 23px; margin: 0px;}")));
    EXPECT_TRUE(at125.contains(QStringLiteral("QRadioButton::indicator{ width: 25px; height: 25px; }")));
    EXPECT_TRUE(at125.contains(QStringLiteral("QCheckBox::indicator{ width: 25px; height: 25px; }")));
    // 6 * 1.25 = 7.5 -> 8, 90 -> 113 (112.5), 30 -> 38 (37.5), 2 -> 3 (2.5).
    EXPECT_TRUE(at125.contains(QStringLiteral("QPushButton{padding-left: 8px; padding-right: 8px; min-width: 113px; "
                                              "min-height: 38px; margin: 3px;} \t\tQPushButton:hover{ border-width: "
                                              "3px; margin: 0px; }")));
    EXPECT_TRUE(at125.contains(QStringLiteral("QScrollBar:vertical {width: 20px; margin-left: 5px;} \t\t"
                                              "QScrollBar:horizontal {height: 15px;}")));
    EXPECT_TRUE(
        at125.endsWith(QStringLiteral("{width: 20px;margin-left: 5px;}QSizeGrip{ width: 20px; height: 20px; }")));
    // A percent sign left in the text would be a placeholder that never received its number.
    EXPECT_FALSE(at125.contains(QLatin1Char('%')));

    // A second factor rules out sizes that happen to be right for 1.25 alone.
    const QString at15 = scaledMetricRules(1.5);
    EXPECT_TRUE(at15.startsWith(QStringLiteral("QPushButton[buttonType=\"action\"]{min-width: 36px;")));
    EXPECT_TRUE(at15.contains(QStringLiteral("QPushButton[actionType=\"close\"]{min-width: 27px;")));
}

TEST(ScaledMetricRules, GroupsComeInOrderWithoutSeparators)
{
    const QString rules = scaledMetricRules(2.0);
    // All but the first string open with the closing brace of the rule before, so a match also
    // proves that nothing stands between the two groups. With the factor 2.0 no size needs
    // rounding.
    const char* const starts[] = { "QPushButton[buttonType=\"action\"]", "}QRadioButton::indicator{",
        "}QCheckBox::indicator{", "}QPushButton{padding-left: 12px;", "}QScrollBar:vertical {width: 32px;",
        "}QSizeGrip{ width: 32px; height: 32px; }" };
    // indexOf gives -1 for a missing group, which is not greater than the starting -1, so a
    // missing first group fails as well as one out of order.
    int at = -1;
    for (const char* s : starts) {
        const int next = rules.indexOf(QString::fromLatin1(s));
        EXPECT_GT(next, at) << s;
        at = next;
    }
}

TEST(StyleSheetFile, ReadsUpToTheFirstNulAndLeavesTextOnFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("s.qss")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is explicit because the data holds zero bytes: 29 covers 28 bytes of text and the
    // literal's closing zero. Reading must therefore stop right after the text. The two escaped
    // bytes form one UTF-8 character, which checks the decoding as well.
    file.write(QByteArray("QLabel{color: red;} /* \xc3\xa9 */", 29));
    file.write(QByteArray("\0junk", 5));
    // Closing flushes the buffered bytes to disk before the file is read back.
    file.close();

    QString text;
    ASSERT_TRUE(readStyleSheetFile(file.fileName(), &text));
    EXPECT_EQ(text, QString::fromUtf8("QLabel{color: red;} /* \xc3\xa9 */"));

    text = QStringLiteral("kept");
    EXPECT_FALSE(readStyleSheetFile(dir.filePath(QStringLiteral("missing.qss")), &text));
    // On failure the caller's string keeps its old content, so a sheet already held is not lost.
    EXPECT_EQ(text, QStringLiteral("kept"));
}

// The variables of the shipped sheet, as the code that reads them expects.
TEST(ShippedStyleSheet, CarriesItsVariablesAndBaseMetrics)
{
    // Has to run first, as the calls below read what it loaded. The path checked near the end
    // shows that false selects the light sheet.
    BaseDialog::loadStyleSheet(false);
    const QString sheet = BaseDialog::loadedStyleSheet();
    ASSERT_FALSE(sheet.isEmpty());
    const struct {
        const char* key;
        const char* value;
    } expected[] = {
        { "normal-text-size", "10" },
        { "heading2-text-size", "12" },
        { "background-color", "white" },
        { "foreground-color", "black" },
        { "disabled-background-color", "#D1D0CE" },
        { "disabled-foreground-color", "#A6A2A1" },
        { "alert-foreground-color", "red" },
        { "hyperlink-color", "#0040FF" },
    };
    for (const auto& e : expected)
        EXPECT_EQ(BaseDialog::styleVariable(QString::fromLatin1(e.key)), QString::fromLatin1(e.value)) << e.key;
    // Ties the sheet to the table above in both directions: a variable added to the sheet needs a
    // row here.
    EXPECT_EQ(parseStyleVariablesBlock(sheet).size(), int(std::size(expected)));
    EXPECT_EQ(BaseDialog::styleVariable(QStringLiteral("no-such-key")), QString());
    EXPECT_EQ(BaseDialog::styleSheetPath(), QStringLiteral(":/sharedWidgets/stylesheets/style_light.qss"));
    // The scaled sheet is the loaded one with the size rules appended, so at equal specificity the
    // later size rules win.
    EXPECT_EQ(BaseDialog::scaledMetricsStyleSheet(1.25), sheet + scaledMetricRules(1.25));
}

// Runs in a fresh process, where no dialog has loaded the sheet yet.
TEST(StyleVariablesDeathTest, EmptyBeforeAnyDialogIsBuilt)
{
    // The child process exits with 0 when both strings are empty. GoogleTest runs suites whose
    // name ends in DeathTest ahead of the others, so the name matters here.
    EXPECT_EXIT(
        {
            const bool empty = BaseDialog::styleVariable(QStringLiteral("hyperlink-color")).isEmpty()
                && BaseDialog::loadedStyleSheet().isEmpty();
            _exit(empty ? 0 : 1); // no exit handlers: the leak check is not this test's concern
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
