// The General, Notifications and File handling pages at scale 1 and 1.5 under a private X server:
// pictures to look at of the General page for an account, after a key sign-on and with the e-mail choice
// highlighted, of the other two pages, and of the refused recording folder's message.
#include "settingsFixture.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/foundation/vDialog.h"
#include "ui/settings/settingsPageFileHandling.h"
#include "ui/settings/settingsPageGeneral.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace settingstest;

namespace {

// Runs the queue until layouts and paints that post further events have caught up, waits for the
// window to be exposed, then handles the events the exposure brought. A picture taken earlier
// could show a half-finished window.
void settle(QWidget* w)
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
}

// One pass per logon kind: both picture the General page, and only kind 0 goes on through the
// e-mail choice, the other two pages and the refused folder. The dialog is built anew in each
// pass, after the kind is set in the model.
TEST(SettingsOptionsLook, GeneralNotificationsAndFileHandling)
{
    testsupport::runAtBothScales([] {
        clearSettingsStore();
        gFullProductName = QStringLiteral("Ostrel Palvek");
        VSettingsDialog::setReleaseFileForTest(QStringLiteral("/nonexistent/release"));
        SettingsModel model;
        TestSettingsHost host(model);
        for (uint32_t kind : { 0u, 3u }) {
            model.setLogonKind(kind);
            VSettingsDialog dialog(nullptr, &host, false, false);
            dialog.show();
            settle(&dialog);
            dialog.showGeneralPage(false);
            settle(&dialog);
            // Separate names keep the second pass from overwriting the first picture.
            const QImage general = testsupport::savedPicture(
                &dialog, kind == 0 ? QStringLiteral("settings-general") : QStringLiteral("settings-general-key"));
            testsupport::expectTextsShown(&dialog, general);
            if (kind != 0)
                continue;

            // Asked to choose: the e-mail group's title turns red.
            dialog.showGeneralPage(true);
            settle(&dialog);
            const QImage highlighted = testsupport::savedPicture(&dialog, QStringLiteral("settings-general-email"));
            QGroupBox* group = dialog.generalPage()->form().groupBox_whenSendingEmail;
            const QRect title = testsupport::inWindow(group, &dialog);
            // Widget positions are in window units and the picture in its own pixels; at a ratio
            // of 1.5 the strip of 20 rows becomes 30.
            const double ratio = double(highlighted.width()) / dialog.width();
            int red = 0;
            for (int y = int(title.top() * ratio); y < int((title.top() + 20) * ratio); ++y)
                for (int x = int(title.left() * ratio); x < int(title.right() * ratio); ++x) {
                    const QColor c = highlighted.pixelColor(x, y);
                    // Strong red with little green and blue: (200, 40, 40) counts, while white
                    // fails on green and a dark grey on red.
                    red += c.red() > 180 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
                }
            EXPECT_GT(red, 10) << "no red title";

            clickRow(dialog.settingsList(), dialog.notificationsPageIndex());
            settle(&dialog);
            const QImage notifications = testsupport::savedPicture(&dialog, QStringLiteral("settings-notifications"));
            testsupport::expectTextsShown(&dialog, notifications);

            clickRow(dialog.settingsList(), dialog.fileHandlingPageIndex());
            settle(&dialog);
            const QImage files = testsupport::savedPicture(&dialog, QStringLiteral("settings-file-handling"));
            testsupport::expectTextsShown(&dialog, files);

            auto* page
                = qobject_cast<SettingsPageFileHandling*>(dialog.form().stackedWidget_settingPages->currentWidget());
            ASSERT_TRUE(page);
            // A folder the probe cannot be opened in (for the superuser too: a folder takes its name).
            QTemporaryDir locked;
            QDir().mkpath(locked.filePath(QStringLiteral("test.mp4")));
            // Without write permission an ordinary user cannot create anything in the folder
            // either; the read and search rights stay so that the chooser can still list it.
            QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            QTest::mouseClick(page->form().toolButton_editRecordingLocation, Qt::LeftButton);
            QFileDialog* chooser = page->recordingLocationChooser();
            ASSERT_TRUE(chooser);
            chooser->selectFile(locked.path());
            auto* buttons = chooser->findChild<QDialogButtonBox*>();
            ASSERT_TRUE(buttons);
            QPushButton* choose = nullptr;
            // The button is looked up by its role, since its label can vary with the chooser's
            // mode and language.
            for (QAbstractButton* b : buttons->buttons())
                if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    choose = qobject_cast<QPushButton*>(b);
            ASSERT_TRUE(choose);
            QTest::mouseClick(choose, Qt::LeftButton);
            QCoreApplication::processEvents();
            // The rights come back before the checks below, because a failed ASSERT_ leaves the
            // lambda at once and QTemporaryDir needs write permission to empty the folder when it
            // is destroyed.
            QFile::setPermissions(
                locked.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            VDialog* refused = nullptr;
            // The message is a window of its own, so it is looked for by type and visibility among
            // the application's top-level windows; the last match is kept.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible())
                    refused = d;
            ASSERT_TRUE(refused);
            settle(refused);
            const QImage message = testsupport::savedPicture(refused, QStringLiteral("settings-recording-refused"));
            testsupport::expectTextsShown(refused, message);
            refused->close();
        }
        // The path belongs to the class and outlives both passes' dialogs, so it is replaced
        // before other tests run.
        VSettingsDialog::setReleaseFileForTest(QString());
        QCoreApplication::processEvents();
    });
}

} // namespace
