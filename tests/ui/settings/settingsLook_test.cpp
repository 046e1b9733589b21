// The settings window at scale 1 and 1.5 under a private X server: pictures of the Chat/Questions page,
// a floating message, the busy spinner and the framed variant to look at; the scaled sheet and margins it
// takes at 120 DPI; and how it keeps itself inside the available screen area.
#include "settingsFixture.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/settings/settingsPageChatQuestions.h"
#include "ui/settings/settingsPageConnection.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace settingstest;

namespace {

// Lets the window reach its final look before it is measured or pictured. Layouts and paints can
// post further events, so the queue is run five times; after the wait for the window to be exposed
// it runs once more for what the exposure brought. A window that is not exposed in time is an
// EXPECT failure, so the test still goes on.
void settle(QWidget* w)
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
}

// In each run two dialogs are built in turn: the first while the release file does not exist yet,
// the second after it is written. An ASSERT_ returns from the lambda alone, not from the function
// around it.
TEST(SettingsLook, PagesMessageSpinnerAndFrame)
{
    testsupport::runAtBothScales([] {
        clearSettingsStore();
        gFullProductName = QStringLiteral("Ostrel Palvek");
        QTemporaryDir dir;
        const QString release = dir.filePath(QStringLiteral("release"));
        VSettingsDialog::setReleaseFileForTest(release);
        SettingsModel model;
        TestSettingsHost host(model);
        {
            VSettingsDialog dialog(nullptr, &host, false, false);
            dialog.show();
            settle(&dialog);
            clickRow(dialog.settingsList(), dialog.chatQuestionsPageIndex());
            settle(&dialog);
            // 96 DPI counts as scale 1, so a screen of 144 gives 144 / 96 = 1.5.
            const double factor = dialog.screen()->logicalDotsPerInch() / 96.0;
            EXPECT_DOUBLE_EQ(dialog.currentScreenScaleFactor(), factor);
            QImage page = testsupport::savedPicture(&dialog, QStringLiteral("settings-chat-questions"));
            ASSERT_FALSE(page.isNull());
            testsupport::expectTextsShown(&dialog, page);
            // The page list keeps the dark column; the selected row stands out in white.
            const QRect column = testsupport::inWindow(dialog.form().widget_list, &dialog);
            EXPECT_EQ(testsupport::commonest(page, column), QColor(0x0D, 0x52, 0x65));

            dialog.showFloatingMessage(QStringLiteral("Account update succeeded!"));
            settle(&dialog);
            testsupport::savedPicture(&dialog, QStringLiteral("settings-floating-message"));

            // The message gone, the spinner is seen alone below the page's middle.
            dialog.messageTimer()->stop();
            dialog.messageLabel()->hide();
            dialog.onPersonalInformationChanged(false);
            // The timer is stopped so that the spinner advances by the three direct onTimer calls
            // alone, however slow the run is.
            dialog.busyTimer()->stop();
            for (int i = 0; i < 3; ++i)
                dialog.onTimer();
            dialog.repaint();
            settle(&dialog);
            const QImage busy = testsupport::savedPicture(&dialog, QStringLiteral("settings-busy"));
            ASSERT_FALSE(busy.isNull());
            // Picture pixels per window unit. When the picture is 1.5 times as wide as the window,
            // the spinner's side becomes int(45 * 1.5) = 67 pixels; at ratio 1 it stays 45.
            const double ratio = double(busy.width()) / dialog.width();
            const QRect spinner(QPoint(int((dialog.width() / 2) * ratio), int((dialog.height() - 130) * ratio)),
                QSize(int(45 * ratio), int(45 * ratio)));
            int changed = 0;
            // bottom() and right() are the last row and column inside the rectangle, hence the <=
            // in both loops.
            for (int y = spinner.top(); y <= spinner.bottom(); ++y)
                for (int x = spinner.left(); x <= spinner.right(); ++x)
                    changed += busy.pixel(x, y) != page.pixel(x, y) ? 1 : 0;
            // At ratio 1 the square holds 45 * 45 = 2025 pixels, so a thin drawing passes while an
            // unchanged area does not.
            EXPECT_GT(changed, 20) << "no spinner painted in " << spinner.x() << "," << spinner.y();
            dialog.showRequestResult(0, QString(), QString());
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != &dialog && w->isVisible())
                    w->close();
        }
        {
            QFile f(release);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("CentOS Linux release 7.9.2009 (Core)\n");
            // Closing flushes the text to disk before the next dialog is built, which is to come
            // up without its own close button.
            f.close();
            VSettingsDialog framed(nullptr, &host, false, false);
            framed.show();
            settle(&framed);
            testsupport::savedPicture(&framed, QStringLiteral("settings-framed"));
            EXPECT_FALSE(framed.form().pushButton_close->isVisible());
        }
        // The path is set on the class, not on one dialog, so it would otherwise carry over into
        // the next test.
        VSettingsDialog::setReleaseFileForTest(QString());
        QCoreApplication::processEvents();
    });
}

// One dialog takes the Connection page through three states; the translation page and the
// connection-only window get fresh ones. The blocks destroy each dialog before the next is built.
TEST(SettingsLook, ConnectionAndTranslationPagesAndTheConnectionOnlyWindow)
{
    testsupport::runAtBothScales([] {
        clearSettingsStore();
        VSettingsDialog::setReleaseFileForTest(QStringLiteral("/nonexistent/release"));
        SettingsModel model;
        TestSettingsHost host(model);
        {
            VSettingsDialog dialog(nullptr, &host, false, false);
            dialog.show();
            settle(&dialog);
            const QList<QListWidgetItem*> rows
                = dialog.settingsList()->findItems(QStringLiteral("Connection"), Qt::MatchExactly);
            ASSERT_EQ(rows.size(), 1);
            clickRow(dialog.settingsList(), dialog.settingsList()->row(rows.first()));
            settle(&dialog);
            auto* page
                = qobject_cast<SettingsPageConnection*>(dialog.form().stackedWidget_settingPages->currentWidget());
            // The cast gives null when another page is current, so this also proves that the click
            // changed the page.
            ASSERT_NE(page, nullptr);
            const QImage discovery = testsupport::savedPicture(&dialog, QStringLiteral("settings-connection"));
            testsupport::expectTextsShown(&dialog, discovery);

            QCheckBox* box = page->form().checkBox_autoDiscover;
            // A check box reacts only over its indicator and text. The middle of a wide box can
            // lie beyond the text, so the click goes 8 pixels from the left edge, at half height.
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
            settle(&dialog);
            ASSERT_TRUE(page->form().groupBox_connectionMethods->isVisible());
            const QImage manual = testsupport::savedPicture(&dialog, QStringLiteral("settings-connection-manual"));
            testsupport::expectTextsShown(&dialog, manual);

            // The test has entered nothing in the manual group, so saving is expected to bring up
            // the page's error label.
            QTest::mouseClick(page->form().pushButton_save, Qt::LeftButton);
            settle(&dialog);
            ASSERT_TRUE(page->form().label_errorMsg->isVisible());
            const QImage message = testsupport::savedPicture(&dialog, QStringLiteral("settings-connection-message"));
            testsupport::expectTextsShown(&dialog, message);
        }
        {
            // The languages and the stored code are in place before the dialog is built, and the
            // code fr matches the second pair, so the saved choice is one the model offers.
            model.setTextTranslationLanguages({ { QStringLiteral("de"), QStringLiteral("German") },
                { QStringLiteral("fr"), QStringLiteral("French (Canada)") } });
            PVQSettings().setValue(QStringLiteral("Settings/ChatLanguageCode"), QStringLiteral("fr"));
            VSettingsDialog dialog(nullptr, &host, false, false);
            dialog.show();
            dialog.showTranslationPage();
            settle(&dialog);
            const QImage speech = testsupport::savedPicture(&dialog, QStringLiteral("settings-translation"));
            testsupport::expectTextsShown(&dialog, speech);
        }
        {
            VSettingsDialog dialog(nullptr, &host, true, false);
            dialog.show();
            settle(&dialog);
            const QImage only = testsupport::savedPicture(&dialog, QStringLiteral("settings-connection-only"));
            testsupport::expectTextsShown(&dialog, only);
        }
        VSettingsDialog::setReleaseFileForTest(QString());
        QCoreApplication::processEvents();
    });
}

// A screen of 120 logical DPI; Xvfb rounds its size in millimetres, so its DPI comes out a little off.
class QuarterScaledDialog : public VSettingsDialog {
public:
    using VSettingsDialog::VSettingsDialog;

protected:
    // 120 / 96 is exactly 1.25 and a double holds it without rounding, so the test can expect the
    // value itself.
    double screenScaleFactor() const override { return 1.25; }
};

// The factor comes from the subclass, so no scaled run is needed. The sheet is read before and
// after show: the scaled rules must stand behind the base sheet, where a later rule wins over an
// equally specific earlier one.
TEST(SettingsLook, ScaledSheetAtOneAndAQuarter)
{
    VSettingsDialog::setReleaseFileForTest(QStringLiteral("/nonexistent/release"));
    SettingsModel model;
    TestSettingsHost host(model);
    QuarterScaledDialog dialog(nullptr, &host, false, false);
    const QString base = dialog.styleSheet();
    dialog.show();
    settle(&dialog);
    EXPECT_DOUBLE_EQ(dialog.currentScreenScaleFactor(), 1.25);
    const QString sheet = dialog.styleSheet();
    EXPECT_TRUE(sheet.startsWith(base));
    for (const char* part : { "padding-left: 8px", "padding-right: 8px", "min-width: 113px", "min-height: 38px",
             "margin: 3px;}", "QCheckBox::indicator{ width: 25px; height: 25px; }" })
        EXPECT_TRUE(sheet.contains(QLatin1String(part))) << part;
    // The margins at scale 1 are 5, 5, 5 and 10. 5 * 1.25 = 6.25 becomes 6, and 10 * 1.25 = 12.5
    // becomes 13.
    EXPECT_EQ(dialog.form().verticalLayout_4->contentsMargins(), QMargins(6, 6, 6, 13));
    EXPECT_EQ(dialog.form().pushButton_close->size(), QSize(30, 30));
    VSettingsDialog::setReleaseFileForTest(QString());
}

TEST(SettingsLook, AtScaleOneTheBaseSheetStandsAlone)
{
    testsupport::runScaled(testsupport::kScaleOneDpi, [] {
        VSettingsDialog::setReleaseFileForTest(QStringLiteral("/nonexistent/release"));
        SettingsModel model;
        TestSettingsHost host(model);
        VSettingsDialog dialog(nullptr, &host, false, false);
        const QString base = dialog.styleSheet();
        // Without this check two empty sheets would compare equal below and the test would prove
        // nothing.
        ASSERT_TRUE(base.contains(QLatin1String("#SettingsDialogForm")));
        dialog.show();
        settle(&dialog);
        dialog.resize(dialog.width() + 20, dialog.height() + 10);
        settle(&dialog);
        EXPECT_EQ(dialog.styleSheet(), base);
        EXPECT_EQ(dialog.form().verticalLayout_4->contentsMargins(), QMargins(5, 5, 5, 10));
        VSettingsDialog::setReleaseFileForTest(QString());
    });
}

// Places the window by hand twice and calls onUpdateGeometry directly each time, so the result
// does not hang on what else may trigger it.
TEST(SettingsLook, KeepsInsideTheAvailableArea)
{
    testsupport::runScaled(testsupport::kScaleOneDpi, [] {
        VSettingsDialog::setReleaseFileForTest(QStringLiteral("/nonexistent/release"));
        SettingsModel model;
        TestSettingsHost host(model);
        VSettingsDialog dialog(nullptr, &host, false, false);
        dialog.show();
        settle(&dialog);
        // A page that asks for no extra room (the Audio/Video page's growth is tested with that page).
        clickRow(dialog.settingsList(), dialog.chatQuestionsPageIndex());
        settle(&dialog);
        const QRect area = dialog.screen()->availableGeometry();

        // The sizes below are above the window's least size.
        ASSERT_LE(dialog.minimumSizeHint().width(), 700);
        // Qt can enlarge a smaller request to the least size, and then the exact sizes expected
        // below would not hold.
        ASSERT_LE(dialog.minimumSizeHint().height(), 600);
        // Taller than the area: four pixels less than it, centred.
        dialog.setGeometry(100, 50, 700, area.height() + 40);
        settle(&dialog);
        dialog.onUpdateGeometry();
        settle(&dialog);
        // For an area of 1280 by 1024 at 0,0 the height becomes 1020, left (1280 - 700) / 2 = 290
        // and top 2, which leaves two free rows above and below.
        EXPECT_EQ(dialog.geometry().height(), area.height() - 4);
        EXPECT_EQ(dialog.geometry().width(), 700);
        EXPECT_EQ(dialog.geometry().left(), area.left() + (area.width() - 700) / 2);
        EXPECT_EQ(dialog.geometry().top(), area.top() + 2);

        // Hanging below the bottom: moved up until its bottom edge is the area's (the page list sets how
        // short the window may be).
        const int height = std::max(400, dialog.minimumSizeHint().height());
        // The top edge starts 100 above the area's last row, so a window 400 tall reaches 299 rows
        // past it.
        dialog.setGeometry(200, area.bottom() - 100, 500, height);
        settle(&dialog);
        dialog.onUpdateGeometry();
        settle(&dialog);
        // bottom() is top + height - 1. With the area's last row at 1023 and a height of 400, the
        // top must come to 624.
        EXPECT_EQ(dialog.geometry().bottom(), area.bottom());
        EXPECT_EQ(dialog.geometry().left(), 200);
        EXPECT_EQ(dialog.geometry().height(), height);
        VSettingsDialog::setReleaseFileForTest(QString());
    });
}

} // namespace
