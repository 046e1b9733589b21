// The File handling page: the duration entries and what a save stores and logs, the recording folder
// chosen in its chooser (the stored one, a writable one tested without leaving a file, one that cannot be
// written to, two in a row), and the temporary files deleted from the settings window.
#include "base/platform.h"
#include "settingsFixture.h"
#include "support/logCapture.h"
#include "ui/foundation/vDialog.h"
#include "ui/settings/settingsPageFileHandling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace settingstest;

namespace {

// Runs File handling pages against a recording folder inside a temporary directory, which SetUp
// stores before a page is made. The choose helper works the page's own folder chooser by mouse and
// keys; the outcome is then read from the location field, the log, the store and, through message,
// a visible dialog. A choice changes only the page, and the store follows at the save. The last
// test opens the whole settings window and works in the application's configuration folder
// instead.
class FileHandlingPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSettingsStore();
        // Every path in these tests hangs on this directory, so nothing else is worth running
        // without it.
        ASSERT_TRUE(dir.isValid());
        storedFolder = dir.filePath(QStringLiteral("stored"));
        QDir().mkpath(storedFolder);
        // This folder is the baseline: the page starts from it, and the logged lines name it as
        // the old location.
        store("recordingLocation", storedFolder);
    }
    void TearDown() override
    {
        // Closes dialogs that a failed test may have left open. The helpers search all top-level
        // windows, so a leftover could be taken for the next test's own.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->close();
        clearSettingsStore();
    }
    static void store(const char* key, const QVariant& value)
    {
        PVQSettings settings;
        settings.setValue(QStringLiteral("Settings/") + QLatin1String(key), value);
        settings.sync();
    }
    static QVariant stored(const char* key)
    {
        PVQSettings settings;
        return settings.value(QStringLiteral("Settings/") + QLatin1String(key));
    }
    // Creates the folder as well as naming it, so the chooser is always given a directory that
    // exists.
    QString folder(const char* name)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QDir().mkpath(path);
        return path;
    }
    // Opens the chooser with the tool button, types the folder into it and presses Enter.
    static void choose(SettingsPageFileHandling& page, const QString& path)
    {
        QTest::mouseClick(page.form().toolButton_editRecordingLocation, Qt::LeftButton);
        QFileDialog* chooser = nullptr;
        // Only a visible dialog counts, so a chooser closed by an earlier call is passed over.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                chooser = d;
        // A failed fatal check leaves only this helper, not the calling test, so the tests go on
        // to check the outcome themselves.
        ASSERT_TRUE(chooser);
        EXPECT_EQ(chooser, page.recordingLocationChooser());
        EXPECT_EQ(chooser->parentWidget(), &page);
        EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Select Recording Directory"));
        EXPECT_EQ(chooser->fileMode(), QFileDialog::Directory);
        // This is the object name that Qt gives the name field in its own file dialog. A native
        // dialog would have no such child.
        auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->clear();
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);
        // Lets events queued by the Enter key run before the chooser is expected to be gone.
        QCoreApplication::processEvents();
        EXPECT_FALSE(chooser->isVisible());
    }
    // Gives the first visible message dialog, or null if there is none. The tests use it both to
    // inspect a refusal and to prove that none was shown.
    static VDialog* message()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }

    // Deletes the directory and its contents when the fixture is destroyed, which comes after
    // TearDown.
    QTemporaryDir dir;
    QString storedFolder;
};

// Each row stores a duration, loads a page, may pick another entry and saves. A stored value
// without an entry of its own, such as 7, is shown as 5 seconds and saved as 5.
TEST_F(FileHandlingPageTest, DurationsMapToTheirEntriesAndSaveTheirSeconds)
{
    struct Case {
        int storedSeconds;
        const char* shown;
        // True only for 7: the entry shown stands for 5, so the page already differs from the
        // store.
        bool changedAtLoad;
        int pick; // entry chosen before saving, -1 none
        int savedSeconds;
        const char* logged; // nullptr: no line
    };
    // Picks are positions in the list: 4 is "1 minute" and saves 60, and 1 is "10 seconds" and
    // saves 10. The row with 180 picks nothing, so its value stays equal and no line is logged.
    const Case cases[] = {
        { 7, "5 seconds", true, -1, 5, "Export finished msg duration: 7 -> 5" },
        { 5, "5 seconds", false, 4, 60, "Export finished msg duration: 5 -> 60" },
        { 180, "3 minutes", false, -1, 180, nullptr },
        { 300, "5 minutes", false, 1, 10, "Export finished msg duration: 300 -> 10" },
    };
    for (const Case& c : cases) {
        store("exportFinishedMsgDurationSeconds", c.storedSeconds);
        SettingsPageFileHandling page;
        page.show();
        QComboBox* combo = page.form().comboBox_exportFinishedMsgDuration;
        EXPECT_EQ(combo->currentText(), QString::fromUtf8(c.shown)) << c.storedSeconds;
        EXPECT_EQ(page.hasChanges(), c.changedAtLoad) << c.storedSeconds;
        // Save stays off until an entry is picked, even for the stored 7, where hasChanges is
        // already true.
        EXPECT_FALSE(page.form().pushButton_save->isEnabled()) << c.storedSeconds;
        if (c.pick >= 0) {
            combo->setCurrentIndex(c.pick);
            EXPECT_TRUE(page.form().pushButton_save->isEnabled()) << c.storedSeconds;
        }
        // Starts after the pick, so it catches only what the save logs.
        testsupport::LogCapture log;
        QSignalSpy saved(&page, &SettingsPageBase::optionsSaved);
        // Called directly because the button is disabled in the rows without a pick.
        ASSERT_TRUE(page.save());
        EXPECT_EQ(stored("exportFinishedMsgDurationSeconds").toInt(), c.savedSeconds) << c.storedSeconds;
        EXPECT_EQ(log.count(QStringLiteral("Setting Changed")), c.logged ? 1 : 0) << log.text().toStdString();
        if (c.logged) {
            EXPECT_EQ(log.count(QString::fromUtf8(c.logged)), 1) << log.text().toStdString();
        }
        // The save is reported even when no value changed, as in the row with 180.
        EXPECT_EQ(saved.count(), 1);
    }
    const QStringList texts
        = { "5 seconds", "10 seconds", "15 seconds", "30 seconds", "1 minute", "3 minutes", "5 minutes" };
    SettingsPageFileHandling page;
    QComboBox* combo = page.form().comboBox_exportFinishedMsgDuration;
    // The loop below covers only the expected texts, so an extra entry would go unseen without
    // this count.
    ASSERT_EQ(combo->count(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(combo->itemText(i), texts.at(i));
}

TEST_F(FileHandlingPageTest, TheStoredFolderChosenAgainIsPutBackWithoutALine)
{
    SettingsPageFileHandling page;
    page.show();
    const QString other = folder("other");
    // Moves away from the stored folder first, so that choosing it again has something to put
    // back.
    choose(page, other);
    ASSERT_EQ(page.form().lineEdit_recordingLocation->text(), other);
    // Starts after the first choice, whose own line would otherwise spoil the count of zero.
    testsupport::LogCapture log;
    choose(page, storedFolder);
    EXPECT_EQ(page.form().lineEdit_recordingLocation->text(), storedFolder);
    EXPECT_EQ(log.count(QStringLiteral("Recording location changed")), 0);
    // The comparison is with the stored folder, so going away and coming back leaves nothing to
    // save.
    EXPECT_FALSE(page.hasChanges());
    EXPECT_FALSE(QFile::exists(storedFolder + QStringLiteral("/test.mp4")));
}

TEST_F(FileHandlingPageTest, AWritableFolderIsTakenAndLeavesNoProbe)
{
    SettingsPageFileHandling page;
    page.show();
    const QString target = folder("target");
    testsupport::LogCapture log;
    choose(page, target);
    EXPECT_EQ(page.form().lineEdit_recordingLocation->text(), target);
    // The line is logged when the folder is chosen, before anything has been saved.
    EXPECT_EQ(
        log.count(QStringLiteral("Recording location changed ") + storedFolder + QStringLiteral(" -> ") + target), 1)
        << log.text().toStdString();
    EXPECT_TRUE(page.form().pushButton_save->isEnabled());
    EXPECT_TRUE(page.form().pushButton_undoChanges->isEnabled());
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/test.mp4")));
    // The record changes with the save only.
    EXPECT_EQ(stored("recordingLocation").toString(), storedFolder);
    QTest::mouseClick(page.form().pushButton_save, Qt::LeftButton);
    EXPECT_EQ(stored("recordingLocation").toString(), target);
    EXPECT_EQ(message(), nullptr);
}

TEST_F(FileHandlingPageTest, AProbeThatWasThereKeepsItsBytes)
{
    SettingsPageFileHandling page;
    page.show();
    const QString target = folder("withProbe");
    // Uses the name of the page's own probe file, so the write test meets a file that is already
    // there.
    QFile existing(target + QStringLiteral("/test.mp4"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("a real recording");
    // Closing flushes the bytes to disk before the page tries the folder.
    existing.close();
    choose(page, target);
    EXPECT_EQ(page.form().lineEdit_recordingLocation->text(), target);
    // Opening for reading fails if the file was removed, and the comparison fails if it was
    // emptied or overwritten.
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("a real recording"));
}

TEST_F(FileHandlingPageTest, AFolderThatCannotBeWrittenIsRefused)
{
    SettingsPageFileHandling page;
    page.show();
    const QString locked = folder("locked");
    // The superuser writes into read-only folders; a folder named like the probe makes the open fail
    // for it as well.
    if (geteuid() == 0)
        QDir().mkpath(locked + QStringLiteral("/test.mp4"));
    // Reading and entering stay allowed, so the chooser can still accept the folder. Only creating
    // a file in it fails.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    testsupport::LogCapture log;
    choose(page, locked);
    // Write permission comes back straight after the choice, ahead of the fatal check below. A
    // return from there would otherwise leave a locked folder for the temporary directory's
    // cleanup.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    VDialog* refused = message();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text(), QStringLiteral("You don't have permission to write to this file location."));
    EXPECT_EQ(refused->parentWidget(), &page);
    // A refused folder never reaches the field, so there is nothing to save and Save stays off.
    EXPECT_EQ(page.form().lineEdit_recordingLocation->text(), storedFolder);
    EXPECT_EQ(log.count(QStringLiteral("Recording location changed")), 0);
    EXPECT_FALSE(page.form().pushButton_save->isEnabled());
    refused->close();
}

TEST_F(FileHandlingPageTest, TwoFoldersBeforeSavingLogTwoLinesFromTheStoredOne)
{
    SettingsPageFileHandling page;
    page.show();
    const QString first = folder("first");
    const QString second = folder("second");
    testsupport::LogCapture log;
    choose(page, first);
    choose(page, second);
    // Both lines start from the stored folder. The second reads stored -> second and not first ->
    // second, because the old location moves on only with a save.
    EXPECT_EQ(
        log.count(QStringLiteral("Recording location changed ") + storedFolder + QStringLiteral(" -> ") + first), 1);
    EXPECT_EQ(
        log.count(QStringLiteral("Recording location changed ") + storedFolder + QStringLiteral(" -> ") + second), 1);
    // The total shows that no further line, such as one from first to second, was logged.
    EXPECT_EQ(log.count(QStringLiteral("Recording location changed")), 2);
    page.save();
    EXPECT_EQ(stored("recordingLocation").toString(), second);
}

TEST_F(FileHandlingPageTest, DeletingTemporaryFilesEmptiesBothFoldersAndLeavesTheButtons)
{
    const QString base = appConfigDirectory();
    for (const char* name : { "ContentCache", "BoxTempDir" }) {
        QDir().mkpath(base + QLatin1String(name) + QStringLiteral("/sub"));
        // The file lies one level down, so the deletion has to go through subfolders to remove it.
        QFile f(base + QLatin1String(name) + QStringLiteral("/sub/item.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("cached");
    }
    SettingsModel model;
    TestSettingsHost host(model);
    VSettingsDialog dialog(nullptr, &host, false, false);
    dialog.show();
    ASSERT_GE(dialog.fileHandlingPageIndex(), 0);
    clickRow(dialog.settingsList(), dialog.fileHandlingPageIndex());
    auto* page = qobject_cast<SettingsPageFileHandling*>(dialog.form().stackedWidget_settingPages->currentWidget());
    ASSERT_TRUE(page);
    QSignalSpy cleared(&dialog, &VSettingsDialog::clearCache);
    // Without a change the buttons stay off; with one they stay on.
    for (bool changed : { false, true }) {
        if (changed)
            QTest::mouseClick(
                page->form().checkBox_showSnapsAutomatically, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // In the second pass both folders are already gone, so this also covers a click with
        // nothing left to delete.
        QTest::mouseClick(page->form().pushButton_clearCache, Qt::LeftButton);
        EXPECT_FALSE(QDir(base + QStringLiteral("ContentCache")).exists()) << changed;
        EXPECT_FALSE(QDir(base + QStringLiteral("BoxTempDir")).exists()) << changed;
        // The expected state is the loop value itself: deleting files neither enables the buttons
        // nor counts as saving a pending change.
        EXPECT_EQ(page->form().pushButton_save->isEnabled(), changed);
        EXPECT_EQ(page->form().pushButton_undoChanges->isEnabled(), changed);
    }
    // One signal for each click, including the one that found no folders.
    EXPECT_EQ(cleared.count(), 2);
}

} // namespace
