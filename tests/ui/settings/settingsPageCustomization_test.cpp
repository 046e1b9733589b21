// The Customization page: the stored theme's button checked, a click reported at once with the check
// box's state, the swatches at scale, and Done closing the window without a question.
#include "settingsFixture.h"
#include "ui/settings/settingsPageCustomization.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace settingstest;

namespace {

// Finds theme buttons by their place in the grid and checks what the page shows and emits. Where
// stored values matter, a test clears the store, seeds it and then calls loadData, which turns the
// stored index into a checked button. A click travels out as a signal with the theme index and the
// box state, while the store stays as it was. The last test follows that signal through the
// settings window.
void store(const QString& key, const QVariant& value)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(key, value);
}

// Returns null both for an empty cell and for a cell that holds something other than a radio
// button, so a missing theme shows up as a failed null check.
QRadioButton* buttonAt(SettingsPageCustomization& page, int row, int column)
{
    QLayoutItem* item = page.form().gridLayout_themes->itemAtPosition(row, column);
    return item ? qobject_cast<QRadioButton*>(item->widget()) : nullptr;
}

TEST(CustomizationPage, TwelveThemeButtonsStandAtTheirPlacesWithTheirSwatches)
{
    clearSettingsStore();
    QWidget parent;
    SettingsPageCustomization page(&parent);
    EXPECT_EQ(page.pageTitle(), QStringLiteral("Customization"));
    const QList<SettingsPageCustomization::Theme> themes = SettingsPageCustomization::themeTable();
    ASSERT_EQ(themes.size(), 12);
    // The index is the theme's number, not its order in the grid: theme 3 comes first and theme 8
    // stands at row 4, column 1. An empty colour is invalid and marks a theme whose swatch is an
    // image.
    const struct {
        int index;
        int row;
        int column;
        QColor inner; // a plain colour's swatch, inside its black outline
    } places[] = {
        { 3, 0, 0, Qt::white },
        { 1, 0, 1, {} },
        { 2, 1, 0, Qt::black },
        { 0, 1, 1, {} },
        { 11, 2, 0, QColor(0x0D, 0x50, 0x59) },
        { 10, 2, 1, {} },
        { 5, 3, 0, {} },
        { 7, 3, 1, {} },
        { 6, 4, 0, {} },
        { 8, 4, 1, {} },
        { 4, 5, 0, {} },
        { 9, 5, 1, {} },
    };
    for (const auto& p : places) {
        QRadioButton* b = buttonAt(page, p.row, p.column);
        ASSERT_NE(b, nullptr) << p.index;
        EXPECT_EQ(b->property("themeIndex").toInt(), p.index);
        EXPECT_TRUE(b->text().isEmpty());
        EXPECT_EQ(b->iconSize(), QSize(100, 60));
        const QImage swatch = b->icon().pixmap(QSize(100, 60)).toImage();
        // An icon may return a smaller pixmap than was asked for. The size has to be right before
        // the fixed pixel positions below mean anything.
        ASSERT_EQ(swatch.size(), QSize(100, 60));
        // The outline is black; a colour fills the inside, an image is drawn there.
        EXPECT_EQ(QColor(swatch.pixel(1, 30)), QColor(Qt::black)) << p.index;
        // Pixel (50, 30) is the centre of the 100 by 60 swatch. Only the plain colours have an
        // exact value to compare with.
        if (p.inner.isValid())
            EXPECT_EQ(QColor(swatch.pixel(50, 30)), p.inner) << p.index;
        else
            EXPECT_NE(QColor(swatch.pixel(50, 30)).alpha(), 0) << p.index;
    }
}

TEST(CustomizationPage, LoadChecksTheStoredThemeOrTheDefault)
{
    // An invalid variant means that the key is not stored at all. The valid indexes run from 0 to
    // 11, so 12, -1 and a missing index all give theme 8, while 3 and 11 are kept. A missing box
    // value gives a ticked box.
    const struct {
        QVariant index;
        QVariant roomsOnly;
        int checked;
        bool box;
    } cases[] = {
        { {}, {}, 8, true },
        { 12, false, 8, false },
        { -1, {}, 8, true },
        { 3, false, 3, false },
        { 11, true, 11, true },
    };
    QWidget parent;
    // One page serves every row, so each loadData must also replace the choice left by the row
    // before.
    SettingsPageCustomization page(&parent);
    const QList<SettingsPageCustomization::Theme> themes = SettingsPageCustomization::themeTable();
    for (const auto& c : cases) {
        clearSettingsStore();
        if (c.index.isValid())
            store(QStringLiteral("themeIndex"), c.index);
        if (c.roomsOnly.isValid())
            store(QStringLiteral("applyThemeToRoomsOnly"), c.roomsOnly);
        page.loadData();
        // The expected index is used as a position in the theme table, which therefore has to be
        // ordered by index.
        const auto& t = themes.at(c.checked);
        QRadioButton* b = buttonAt(page, t.row, t.column);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isChecked()) << c.index.toInt();
        EXPECT_EQ(page.selectedThemeIndex(), c.checked);
        EXPECT_EQ(page.form().checkBox_applyThemeToRoomsOnly->isChecked(), c.box);
    }
    // Theme 8 is the button at row 4, column 1.
    clearSettingsStore();
    page.loadData();
    EXPECT_TRUE(buttonAt(page, 4, 1)->isChecked());
    EXPECT_FALSE(page.hasChanges());
    // Filled beforehand to show that validate empties the message and does not merely leave it
    // alone.
    QString message = QStringLiteral("x");
    EXPECT_TRUE(page.validate(message));
    EXPECT_TRUE(message.isEmpty());
}

TEST(CustomizationPage, ClicksReportTheThemeAndTheBoxAtOnce)
{
    clearSettingsStore();
    // Theme 5 is stored so that the click on theme 3 is a real change, and so that the store can
    // be told apart from the selection at the end.
    store(QStringLiteral("themeIndex"), 5);
    QWidget parent;
    SettingsPageCustomization page(&parent);
    page.loadData();
    // Showing the parent shows the page inside it, which the mouse clicks need.
    parent.show();
    QSignalSpy changed(&page, &SettingsPageCustomization::themeSettingsChanged);
    // White is theme 3, row 0, column 0.
    QTest::mouseClick(buttonAt(page, 0, 0), Qt::LeftButton);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 3);
    // The box was never stored, so its default of ticked is reported.
    EXPECT_EQ(changed.at(0).at(1).toBool(), true);
    QTest::mouseClick(page.form().checkBox_applyThemeToRoomsOnly, Qt::LeftButton);
    ASSERT_EQ(changed.count(), 2);
    // The box click sends the theme again. It is 3, the button now checked, and not the 5 that is
    // still stored.
    EXPECT_EQ(changed.at(1).at(0).toInt(), 3);
    EXPECT_EQ(changed.at(1).at(1).toBool(), false);
    // The page writes nothing itself.
    EXPECT_EQ(PVQSettings().value(QStringLiteral("Settings/themeIndex")).toInt(), 5);
}

TEST(CustomizationPage, ScaleAddsAnImageOnlyForANewSize)
{
    QWidget parent;
    SettingsPageCustomization page(&parent);
    QRadioButton* b = buttonAt(page, 0, 0);
    ASSERT_NE(b, nullptr);
    const QList<QSize> before = b->icon().availableSizes();
    // A scale of 1.0 gives the base size of 100 by 60, which the icon already holds, so the list
    // of sizes must not change.
    page.applyScale(1.0);
    EXPECT_EQ(b->icon().availableSizes(), before);
    EXPECT_EQ(b->iconSize(), QSize(100, 60));
    page.applyScale(1.5);
    // The base size times 1.5: 100 becomes 150 and 60 becomes 90.
    EXPECT_EQ(page.swatchSize(), QSize(150, 90));
    EXPECT_EQ(b->iconSize(), QSize(150, 90));
    EXPECT_TRUE(b->icon().availableSizes().contains(QSize(150, 90)));
    // Taken after the first 1.5 so that the repeated call can be shown to add nothing. Otherwise
    // the icon would grow each time the same scale was applied.
    const int sizes = b->icon().availableSizes().size();
    page.applyScale(1.5);
    EXPECT_EQ(b->icon().availableSizes().size(), sizes);
}

TEST(CustomizationPage, TheWindowPassesThemeClicksOnAndDoneClosesItWithoutAQuestion)
{
    clearSettingsStore();
    SettingsModel model;
    TestSettingsHost host(model);
    VSettingsDialog dialog(nullptr, &host, false, false);
    SettingsPageCustomization* page = dialog.customizationPage();
    ASSERT_NE(page, nullptr);
    QSignalSpy theme(&dialog, &VSettingsDialog::themeSettingsChanged);
    QSignalSpy done(&dialog, &VSettingsDialog::done);
    dialog.show();
    // Set to true just before the row is clicked, so the false read afterwards comes from opening
    // the page and not from a missing key.
    PVQSettings().setValue(QStringLiteral("Settings/ShowThemeHelp"), true);
    clickRow(dialog.settingsList(), dialog.customizationPageIndex());
    ASSERT_EQ(dialog.form().stackedWidget_settingPages->currentWidget(), page);
    EXPECT_FALSE(PVQSettings().value(QStringLiteral("Settings/ShowThemeHelp")).toBool());
    QTest::mouseClick(buttonAt(*page, 0, 0), Qt::LeftButton);
    ASSERT_EQ(theme.count(), 1);
    EXPECT_EQ(theme.at(0).at(0).toInt(), 3);
    // The store was cleared, so the box has its ticked default and the window passes that on
    // unchanged.
    EXPECT_TRUE(theme.at(0).at(1).toBool());
    // No question is asked: nothing answers one, and the window goes at once.
    QTest::mouseClick(page->form().pushButton_done, Qt::LeftButton);
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
