// The import's chooser takes files and folders together and never a file-system root; the conversion
// prompt stores only what the user changed, and any way of closing it tells the tree.
#include "base/globals.h"
#include "base/userPrefs.h"
#include "support/logCapture.h"
#include "support/runUntil.h"
#include "ui/content/importDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::LogCapture;

// The raw settings file: a save rewrites every key.
QString settingsText()
{
    PVQSettings settings;
    // sync() brings the file and the settings object into line, so the text read below includes
    // changes made through other settings objects. An unreadable file gives an empty string, which
    // a caller has to rule out before comparing two results.
    settings.sync();
    QFile file(settings.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Writes one key straight into the settings group without going through UserPrefs, so no other key
// is touched. The sync puts it on disk before settingsText() reads the file.
void putRaw(const QString& key, const QString& value)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(key, value);
    settings.endGroup();
    settings.sync();
}

// Each test gets a new folder with one file and one subfolder, and a chooser already showing it.
class FilesDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(QStringLiteral("inner")));
        QFile file(dir.filePath(QStringLiteral("one.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1");
        file.close();
        chooser = std::make_unique<FilesDialog>(
            nullptr, QStringLiteral("Upload files"), QStringLiteral("Upload"), dir.path(), QString());
        chooser->show();
        ASSERT_NE(chooser->treeView(), nullptr);
        ASSERT_NE(chooser->fileModel(), nullptr);
        ASSERT_NE(chooser->acceptButton(), nullptr);
        // QFileSystemModel reads folders in the background, so the entries may not be there right
        // after show(). Without this wait select() could be handed a path the model doesn't know
        // yet.
        ASSERT_TRUE(testsupport::runUntil([&] {
            return chooser->fileModel()->index(dir.filePath(QStringLiteral("one.txt"))).isValid()
                && chooser->fileModel()->index(dir.filePath(QStringLiteral("inner"))).isValid();
        }));
    }
    // Adds to the selection unless told otherwise, which lets a test build up several entries. The
    // Rows flag is needed because selectedRows() reports only rows whose columns are all selected.
    void select(const QString& path, QItemSelectionModel::SelectionFlags how = QItemSelectionModel::Select)
    {
        const QModelIndex index = chooser->fileModel()->index(path);
        ASSERT_TRUE(index.isValid()) << path.toStdString();
        chooser->treeView()->selectionModel()->select(index, how | QItemSelectionModel::Rows);
    }
    QTemporaryDir dir;
    // Declared after the folder and therefore destroyed before it, so the chooser is gone when the
    // temporary files are removed.
    std::unique_ptr<FilesDialog> chooser;
};

TEST_F(FilesDialogTest, ButtonFollowsTheSelectionAndARootNeverGoes)
{
    EXPECT_EQ(chooser->acceptButton()->text(), QStringLiteral("Upload"));
    EXPECT_FALSE(chooser->acceptButton()->isEnabled());
    select(dir.filePath(QStringLiteral("one.txt")));
    EXPECT_TRUE(chooser->acceptButton()->isEnabled());
    // The root joins one.txt, which stays selected: one root among valid entries is enough to
    // disable the button. Deselecting it leaves one.txt and enables the button again, and the last
    // step selects the root alone.
    select(QStringLiteral("/"));
    EXPECT_FALSE(chooser->acceptButton()->isEnabled());
    select(QStringLiteral("/"), QItemSelectionModel::Deselect);
    EXPECT_TRUE(chooser->acceptButton()->isEnabled());
    select(QStringLiteral("/"), QItemSelectionModel::ClearAndSelect);
    EXPECT_FALSE(chooser->acceptButton()->isEnabled());
}

TEST_F(FilesDialogTest, EnteringAFolderClearsTheSelection)
{
    select(dir.filePath(QStringLiteral("one.txt")));
    ASSERT_TRUE(chooser->acceptButton()->isEnabled());
    // The entry selected before belongs to the folder being left, so it must not remain acceptable
    // once the view shows another one.
    chooser->setDirectory(dir.filePath(QStringLiteral("inner")));
    EXPECT_TRUE(chooser->treeView()->selectionModel()->selectedRows().isEmpty());
    EXPECT_FALSE(chooser->acceptButton()->isEnabled());
}

TEST_F(FilesDialogTest, AcceptingGivesFilesAndFoldersTogether)
{
    select(dir.filePath(QStringLiteral("one.txt")));
    select(dir.filePath(QStringLiteral("inner")));
    QTest::mouseClick(chooser->acceptButton(), Qt::LeftButton);
    EXPECT_EQ(chooser->result(), QDialog::Accepted);
    QStringList got = chooser->selectedPaths();
    // The order of the selected paths isn't part of what is tested, so they are sorted; "inner"
    // comes before "one.txt".
    got.sort();
    EXPECT_EQ(got, (QStringList { dir.filePath(QStringLiteral("inner")), dir.filePath(QStringLiteral("one.txt")) }));
}

// The name field takes a typed path, absolute or in the shown folder, with real keys; Return or the button
// chooses it. What names nothing, or a root, is never offered.
TEST_F(FilesDialogTest, ATypedPathIsChosen)
{
    auto* field = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isVisible());
    struct Case {
        QString typed;
        bool offered;
    };
    // The order matters: the last case must be one that is offered, because Return after the loop
    // chooses whatever the field then holds. "inner" is the relative case, found in the folder on
    // show.
    const QList<Case> cases { { dir.filePath(QStringLiteral("missing.txt")), false }, { QStringLiteral("/"), false },
        { QStringLiteral("inner"), true }, { dir.filePath(QStringLiteral("one.txt")), true } };
    for (const Case& c : cases) {
        field->setFocus();
        // Selecting everything and pressing Backspace removes the previous case's text; otherwise
        // the new keys would be added to it.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, c.typed);
        EXPECT_EQ(chooser->acceptButton()->isEnabled(), c.offered) << c.typed.toStdString();
    }
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(chooser->result(), QDialog::Accepted);
    EXPECT_EQ(chooser->selectedPaths(), QStringList { dir.filePath(QStringLiteral("one.txt")) });
}

TEST_F(FilesDialogTest, ReturnOnANameThatNamesNothingChoosesNothing)
{
    auto* field = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("nothing-here.txt"));
    QTest::keyClick(field, Qt::Key_Return);
    // A dialog's result isn't Accepted before it closes either, so the visibility check is what
    // shows that Return left it open.
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_NE(chooser->result(), QDialog::Accepted);
    EXPECT_TRUE(chooser->selectedPaths().isEmpty());
}

class ConversionPromptTest : public ::testing::Test {
protected:
    void SetUp() override { gProductName = QStringLiteral("Palvek"); }
    // Opens a prompt without a parent and copies its answers inside the signal handler, while the
    // prompt still exists. Tests read these copies afterwards and hold the prompt in a QPointer,
    // since it may be deleted once it has closed.
    FileConversionDialog* open()
    {
        auto* prompt = new FileConversionDialog(nullptr, { QStringLiteral("/tmp/a.csv") }, Guid(), 4, true);
        QObject::connect(prompt, &FileConversionDialog::selected, [this](FileConversionDialog* d) {
            ++answers;
            cancelled = d->cancelled();
            convert = d->convert();
            paths = d->paths();
        });
        prompt->show();
        return prompt;
    }
    // Counted rather than flagged, so that a prompt answering twice would show up as 2.
    int answers = 0;
    bool cancelled = false;
    bool convert = false;
    QStringList paths;
};

TEST_F(ConversionPromptTest, TheTitleBarCloseImportsNothingAndChangesNoOption)
{
    QPointer<FileConversionDialog> prompt = open();
    EXPECT_TRUE(prompt->alwaysButton()->isChecked());
    // Two options are changed first, so that closing has something to discard; an untouched prompt
    // would leave the settings alone anyway.
    QTest::mouseClick(prompt->neverButton(), Qt::LeftButton);
    QTest::mouseClick(prompt->dontAskAgainBox(), Qt::LeftButton);
    QTest::mouseClick(prompt->titleCloseButton(), Qt::LeftButton);
    // No event loop runs in the test, so the prompt's deferred deletion is delivered by hand. Only
    // then can the QPointer below be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(prompt);
    // A newly loaded object reads what is stored, not what the prompt held in memory.
    UserPrefs prefs;
    prefs.load();
    EXPECT_TRUE(prefs.alwaysConvertContent);
    EXPECT_TRUE(prefs.askToConvertContent);
    EXPECT_FALSE(prefs.uploadOriginalContent);
}

TEST_F(ConversionPromptTest, OkUntouchedSavesAndLogsNothing)
{
    // A raw line that a save would rewrite, so any save shows as a difference in the file's text.
    putRaw(QStringLiteral("beepAtChat"), QStringLiteral("1"));
    const QString before = settingsText();
    // Proves that the file was read and holds the line; two empty strings would otherwise compare
    // equal at the end.
    ASSERT_TRUE(before.contains(QLatin1String("beepAtChat=1")));
    // Started before the prompt opens, so that lines logged while it is being built count as well.
    LogCapture log;
    QPointer<FileConversionDialog> prompt = open();
    QTest::mouseClick(prompt->okButton(), Qt::LeftButton);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(convert);
    EXPECT_EQ(paths, QStringList { QStringLiteral("/tmp/a.csv") });
    EXPECT_EQ(settingsText(), before);
    EXPECT_EQ(log.count(QStringLiteral("___uEvent80")), 0);
}

TEST_F(ConversionPromptTest, NeverIsStoredAndLogged)
{
    LogCapture log;
    QPointer<FileConversionDialog> prompt = open();
    QTest::mouseClick(prompt->neverButton(), Qt::LeftButton);
    // The second change goes with the first, while the "don't ask again" box stays untouched: two
    // options must be stored and logged, and the third must do neither.
    QTest::mouseClick(prompt->keepOriginalBox(), Qt::LeftButton);
    QTest::mouseClick(prompt->okButton(), Qt::LeftButton);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(cancelled);
    EXPECT_FALSE(convert);
    UserPrefs prefs;
    prefs.load();
    EXPECT_FALSE(prefs.alwaysConvertContent);
    EXPECT_TRUE(prefs.uploadOriginalContent);
    EXPECT_TRUE(prefs.askToConvertContent);
    // The line names the old and the new value, so it also proves that the option stood at
    // "always" before. Exactly one is expected; on failure the whole captured log is printed.
    EXPECT_EQ(
        log.count(QStringLiteral(
            "___uEvent80   ___ Setting Changed: Files requiring conversion should be converted: always -> never")),
        1)
        << log.text().toStdString();
    EXPECT_EQ(log.count(QStringLiteral(
                  "___uEvent80   ___ Setting Changed: Keep original document when converting: no -> yes")),
        1);
    // The option left alone must not appear in the log, which shows that changes are logged option
    // by option.
    EXPECT_EQ(log.count(QStringLiteral("Prompt for file conversion options")), 0);
}

} // namespace
