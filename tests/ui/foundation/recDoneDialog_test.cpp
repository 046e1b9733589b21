/*
 * Drives the dialog shown for a finished recording, the copy made through its save chooser, and
 * the clickable VImageLink tile. RecDoneTest gives each of its tests a fresh temporary folder with
 * a small recording; links are activated by emitting linkActivated on their labels, and OpenedUrls
 * catches what would go to the desktop. The dialog and its chooser are freed by deferred deletion,
 * so tests hold them by QPointer and run the pending deletions by hand before checking that they
 * are gone.
 */
#include "ui/foundation/recDoneDialog.h"

#include "support/modalAnswerer.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/vDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Takes over the file, http and https schemes for the whole process while it lives, so opened
// addresses land in urls in the order they come. The destructor gives the schemes back before the
// next test.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls()
    {
        for (const char* scheme : { "file", "http", "https" })
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~OpenedUrls() override
    {
        for (const char* scheme : { "file", "http", "https" })
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> urls;

public slots:
    // Qt calls this by the name given to setUrlHandler, so it must stay a slot called open that
    // takes a QUrl.
    void open(const QUrl& url) { urls << url; }
};

QString hrefOf(QLabel* label)
{
    const QString text = label->text();
    // The 6 skips href= and its opening quote: with href at index 3 the address starts at 9, and a
    // closing quote at 11 gives two characters. The label must contain an href.
    const int start = text.indexOf("href=\"") + 6;
    return text.mid(start, text.indexOf('"', start) - start);
}

QStringList takeMessages()
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible()) {
            texts << d->text();
            d->close();
        }
    }
    return texts;
}

class RecDoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The folder's name begins with the file's name, which the folder link test relies on.
        QDir(dir.path()).mkpath("rec.webm-folder");
        path = dir.filePath("rec.webm-folder/rec.webm");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("recording bytes");
    }
    // Builds the dialog for a name in the recording's folder; that file need not exist, as SetUp
    // writes only rec.webm. The dialog has no parent to delete it, so the test must close it.
    RecDoneDialog* make(const QString& name, bool mayUpload = true)
    {
        const QString p = QFileInfo(path).path() + "/" + name;
        return new RecDoneDialog(nullptr, name, p, "file:///" + p, mayUpload);
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(RecDoneTest, HelpLinkOnlyForOtherThanLowerCaseMp4)
{
    struct Case {
        const char* name;
        bool help;
    };
    for (const Case& c : { Case { "a.mp4", false }, Case { "a.MP4", true }, Case { "a.webm", true } }) {
        QPointer<RecDoneDialog> d = make(c.name);
        EXPECT_EQ(d->linkLabel("Help - viewing this video") != nullptr, c.help) << c.name;
        for (const char* always : { "Play", "Save copy as", "Open folder" })
            EXPECT_NE(d->linkLabel(always), nullptr) << c.name << " " << always;
        d->close();
    }
}

TEST_F(RecDoneTest, UploadOnlyWithPermission)
{
    QPointer<RecDoneDialog> without = make("rec.webm", false);
    EXPECT_EQ(without->linkLabel("Upload"), nullptr);
    EXPECT_NE(without->linkLabel("Play"), nullptr);
    without->close();

    QPointer<RecDoneDialog> with = make("rec.webm", true);
    QLabel* upload = with->linkLabel("Upload");
    ASSERT_NE(upload, nullptr);
    QSignalSpy uploads(with.data(), &RecDoneDialog::uploadFile);
    emit upload->linkActivated(hrefOf(upload));
    ASSERT_EQ(uploads.count(), 1);
    EXPECT_EQ(uploads.at(0).at(0).toString(), path);
    with->close();
}

TEST_F(RecDoneTest, PlayAndFolderLinksOpenTheFileAndItsOwnFolder)
{
    OpenedUrls opened;
    QPointer<RecDoneDialog> d = make("rec.webm");
    // The file's name also occurs in its folder's name: only the trailing name goes.
    const QString folder = hrefOf(d->linkLabel("Open folder"));
    // Dropping every occurrence of the name would turn rec.webm-folder/rec.webm into -folder/
    // instead of rec.webm-folder/.
    EXPECT_EQ(folder, "file:///" + QFileInfo(path).path() + "/");
    EXPECT_EQ(d->folderUrl(), folder);
    emit d->linkLabel("Open folder")->linkActivated(folder);
    emit d->linkLabel("Play")->linkActivated(hrefOf(d->linkLabel("Play")));
    ASSERT_EQ(opened.urls.size(), 2);
    // Where the path itself starts with a slash, the prefix added in make gives four slashes in a
    // row and the local file begins with two; cleanPath folds them into one.
    EXPECT_EQ(QDir::cleanPath(opened.urls.at(0).toLocalFile()), QFileInfo(path).path());
    EXPECT_EQ(QDir::cleanPath(opened.urls.at(1).toLocalFile()), path);
    d->close();
}

TEST_F(RecDoneTest, CloseButtonEscapeAndFrameEndWithDoneAndRelease)
{
    // Way 0 clicks Close, way 1 presses Escape and way 2 closes the window itself; done must come
    // exactly once in each.
    for (int way = 0; way < 3; ++way) {
        QPointer<RecDoneDialog> d = make("rec.webm");
        QSignalSpy done(d.data(), &RecDoneDialog::done);
        if (way == 0) {
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->text() == "Close")
                    QTest::mouseClick(b, Qt::LeftButton);
        } else if (way == 1) {
            QTest::keyClick(d, Qt::Key_Escape);
        } else {
            d->close();
        }
        EXPECT_EQ(done.count(), 1) << way;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull()) << way;
    }
}

TEST_F(RecDoneTest, SaveCopyWritesReplacesAfterAskingAndReportsFailure)
{
    QPointer<RecDoneDialog> d = make("rec.webm");
    const QString target = dir.filePath("copy.webm");
    // Runs one whole save. The copy is made while accept is running, so the result can be checked
    // as soon as this returns; the chooser is handed back to let the test watch its deletion.
    auto saveTo = [&](const QString& file) {
        d->onSaveAsLinkActivated(path);
        QPointer<QtSaveAsDialog> chooser = d->saveAsDialog();
        EXPECT_FALSE(chooser.isNull());
        if (!chooser)
            return chooser;
        EXPECT_EQ(chooser->defaultSuffix(), "webm");
        chooser->selectFile(file);
        // accept is protected in QFileDialog but public in QDialog; the virtual call still reaches
        // the chooser's own version.
        static_cast<QDialog*>(chooser.data())->accept();
        return chooser;
    };

    QPointer<QtSaveAsDialog> chooser = saveTo(target);
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "recording bytes");
    copy.close();
    // The dialog lets go of the chooser at once; the object itself goes with the deferred deletion
    // below.
    EXPECT_EQ(d->saveAsDialog(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(chooser.isNull());
    EXPECT_TRUE(takeMessages().isEmpty());

    // An existing file is replaced only after the chooser asked.
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    // Differs from the recording's bytes, so the later read proves that the file was replaced.
    copy.write("old");
    copy.close();
    bool asked = false;
    // Must be in place before saveTo, as the question blocks inside accept until a button is
    // clicked.
    std::unique_ptr<ModalAnswerer> answerer(
        new ModalAnswerer([] { return static_cast<QWidget*>(ModalAnswerer::findTopLevel<QMessageBox>()); },
            [&](QWidget* w) {
                asked = true;
                auto* box = static_cast<QMessageBox*>(w);
                box->button(QMessageBox::Yes)->click();
            }));
    saveTo(target);
    EXPECT_TRUE(asked);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "recording bytes");
    copy.close();

    // A recording gone from disk: the user is told.
    ASSERT_TRUE(QFile::remove(path));
    saveTo(dir.filePath("other.webm"));
    const QStringList messages = takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).contains("no longer exists"));
    EXPECT_FALSE(QFile::exists(dir.filePath("other.webm")));
    d->close();
}

TEST_F(RecDoneTest, CancelledChooserCopiesNothingAndIsReleased)
{
    QPointer<RecDoneDialog> d = make("clip.mp4");
    d->onSaveAsLinkActivated(path);
    QPointer<QtSaveAsDialog> chooser = d->saveAsDialog();
    ASSERT_FALSE(chooser.isNull());
    // The suffix comes from the name the dialog was made with, clip.mp4, and not from the path
    // handed over, which ends in .webm.
    EXPECT_EQ(chooser->defaultSuffix(), "mp4");
    // A file is chosen before the cancel, so nothing but the cancel keeps it from being written.
    chooser->selectFile(dir.filePath("never.mp4"));
    chooser->reject();
    EXPECT_EQ(d->saveAsDialog(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(chooser.isNull());
    EXPECT_FALSE(QFile::exists(dir.filePath("never.mp4")));
    d->close();
}

TEST(RecordingCopy, SameFileIsLeftAlone)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("a.webm");
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    QString error;
    // Removing the target before copying would delete the recording here, as both are the same
    // file.
    EXPECT_TRUE(RecDoneDialog::copyRecording(p, p, &error));
    EXPECT_TRUE(QFile::exists(p));
    EXPECT_FALSE(RecDoneDialog::copyRecording(p, dir.filePath("no/such/dir/b.webm"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(VImageLink, LinkOpensFramesAndLinesFollowTheirText)
{
    OpenedUrls opened;
    VImageLink tile(nullptr, Qt::AlignBottom);
    tile.resize(200, 150);
    tile.setContent(QString(), QString(), "Welcome", "", "Third");
    tile.show();
    EXPECT_TRUE(tile.titleLabel()->isVisible());
    EXPECT_FALSE(tile.secondLabel()->isVisible());
    QSignalSpy clicked(&tile, &VImageLink::clicked);
    QTest::mouseClick(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(opened.urls.isEmpty());
    // The corner pixel tells whether the tile draws its gray frame: not here, without a link, but
    // below, once it has one.
    const QRgb unframed = tile.grab().toImage().pixel(0, 0);
    EXPECT_NE(unframed, QColor(Qt::gray).rgb());

    tile.setContent(QString(), "https://example.org/welcome", "Welcome", "Second", "");
    EXPECT_TRUE(tile.secondLabel()->isVisible());
    EXPECT_FALSE(tile.thirdLabel()->isVisible());
    EXPECT_EQ(tile.grab().toImage().pixel(0, 0), QColor(Qt::gray).rgb());
    QTest::mouseClick(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(clicked.count(), 2);
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.at(0), QUrl("https://example.org/welcome"));
}

} // namespace

#include "recDoneDialog_test.moc"
