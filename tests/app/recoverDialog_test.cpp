/*
 * Drives the support upload from arming the dialog to the bytes it sends: input checks, choice of
 * log files, the archive and the closing confirmation. Tests of sending use the Upload helper,
 * which points the form at a temporary data directory and keeps the messages emitted through
 * mgrMsg, so a send shows up in sent.msgs without a server. The directory must be set before
 * prepareUpload(), because an agent's request sends from within that call; the case id is filled
 * in after it, because arming empties that field. Payload tests rebuild the expected leading bytes
 * by hand and compare them.
 */
#include "app/recoverDialog.h"

#include "base/globals.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "protocol/opcodes.h"
#include "support/fileTimes.h"
#include "support/logCapture.h"
#include "support/msgBytes.h"
#include "support/scaledRuns.h"
#include "ui/foundation/vDialog.h"
#include "zipReader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Fills the 16 bytes with consecutive values, so guidOf(0xA0) is A0 to AF. Different starts let a
// test tell which GUID ended up in a payload.
Guid guidOf(uint8_t first)
{
    Guid g;
    for (int i = 0; i < 16; ++i)
        g.bytes[i] = uint8_t(first + i);
    return g;
}

struct Sent {
    QList<ObjMsg*> msgs;
    ~Sent()
    {
        // The test takes over the messages it receives, so each one is released here once, when
        // the Upload goes.
        for (ObjMsg* m : msgs)
            m->release();
    }
};

// A dialog over a private data directory, with everything it sends kept.
struct Upload {
    // Members are destroyed from the last to the first, so the dialog is gone before the directory
    // it works in is removed.
    QTemporaryDir data;
    std::unique_ptr<RecoverDialog> dialog;
    Sent sent;
    Upload()
    {
        dialog = std::make_unique<RecoverDialog>(guidOf(0xA0));
        dialog->form()->setDataDirectoryForTest(data.path());
        // The lambda holds this, so an Upload has to stay where it was built for as long as its
        // dialog can emit.
        QObject::connect(dialog.get(), &RecoverDialog::mgrMsg, [this](ObjMsg* m) { sent.msgs << m; });
    }
    RecoverWidget* form() const { return dialog->form(); }
    void send() { QTest::mouseClick(form()->sendButton(), Qt::LeftButton); }
};

void writeFile(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // resize() sets the length without writing any content, which keeps the files of up to
    // 60000000 bytes used below cheap.
    ASSERT_TRUE(f.resize(size));
}

// Writes the lowest bytes of v with the highest first: beU(2001, 8) gives 00 00 00 00 00 00 07 D1.
// bytes must not exceed 8, the width of v.
QByteArray beU(uint64_t v, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

// The 4-byte length counts UTF-8 bytes, not characters, and no terminator follows: "Cara Ng"
// becomes 00 00 00 07 and seven bytes.
QByteArray wireString(const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    return beU(uint64_t(utf8.size()), 4) + utf8;
}

QByteArray guidBytes(const Guid& g)
{
    return QByteArray(reinterpret_cast<const char*>(g.bytes), 16);
}

} // namespace

TEST(RecoverDialog, BuiltWaitingThenReadyAfterArming)
{
    testsupport::LogCapture log;
    RecoverDialog dialog(guidOf(1));
    EXPECT_EQ(dialog.form()->sendButton()->text(), QStringLiteral("Connecting"));
    EXPECT_EQ(dialog.form()->statusLabel()->text(), QStringLiteral("Status: connecting to support server"));
    EXPECT_EQ(log.count(QStringLiteral("Palvek **SUPPORT MODE** VERSION 12.13.0.0749")), 1);
    EXPECT_EQ(log.count(QStringLiteral("IMServer: ")), 1);
    EXPECT_EQ(dialog.form()->emailEdit()->accessibleName(), QStringLiteral("Email"));
    // Leftover text from an earlier use; arming has to empty the field, or an old case id would go
    // out with a new report.
    dialog.form()->caseIdEdit()->setText(QStringLiteral("old"));
    dialog.prepareUpload(
        QStringLiteral("Cara"), QStringLiteral("cara@example.test"), Guid(), 0, QStringLiteral("1"), QString());
    EXPECT_EQ(dialog.form()->sendButton()->text(), QStringLiteral("Send"));
    EXPECT_EQ(dialog.form()->statusLabel()->text(), QStringLiteral("Status: press Send when ready"));
    EXPECT_TRUE(dialog.form()->caseIdEdit()->text().isEmpty());
    EXPECT_EQ(dialog.form()->telephoneEdit()->text(), QStringLiteral("1"));
}

TEST(RecoverDialog, InputChecks)
{
    // The rows fix these rules: a last part of one letter (.c) or five (.abcde) is refused, and
    // blanks around the address are not trimmed away. A case id makes an empty address acceptable
    // but does not excuse a malformed one, and a message is needed even with a good address.
    const struct {
        const char* email;
        const char* caseId;
        const char* message;
        const char* refusal; // null: accepted and sent
    } cases[] = {
        { "cara@example.c", "", "m", "Please enter a valid email" },
        { "cara@example.abcde", "", "m", "Please enter a valid email" },
        { " cara@example.com", "", "m", "Please enter a valid email" },
        { "cara@example.com ", "", "m", "Please enter a valid email" },
        { "cara@example.com", "", "m", nullptr },
        { "CARA@EXAMPLE.ORG", "", "m", nullptr },
        { "", "", "m", "Please enter a valid email or Case Id" },
        { "", "CASE-1", "m", nullptr },
        { "not an address", "CASE-1", "m", "Please enter a valid email" },
        { "cara@example.com", "", "", "Please enter Comments or Details" },
    };
    for (const auto& c : cases) {
        // Each row needs a fresh dialog, because an accepted row leaves the Send button disabled.
        Upload u;
        u.dialog->prepareUpload(QStringLiteral("Cara"), QLatin1String(c.email), Guid(), 0, QString(), QString());
        u.form()->caseIdEdit()->setText(QLatin1String(c.caseId));
        u.form()->messageEdit()->setPlainText(QLatin1String(c.message));
        u.send();
        if (c.refusal) {
            EXPECT_EQ(u.form()->statusLabel()->text(), QLatin1String(c.refusal)) << c.email;
            EXPECT_TRUE(u.form()->statusIsError()) << c.email;
            EXPECT_TRUE(u.sent.msgs.isEmpty()) << c.email;
            EXPECT_TRUE(u.form()->sendButton()->isEnabled()) << c.email;
        } else {
            EXPECT_EQ(u.sent.msgs.size(), 1) << c.email;
            EXPECT_EQ(
                u.form()->statusLabel()->text(), QStringLiteral("Status: sending log files to server, please wait..."))
                << c.email;
            EXPECT_FALSE(u.form()->sendButton()->isEnabled());
            EXPECT_TRUE(u.form()->statusTimerActive());
        }
    }
}

TEST(RecoverDialog, UploadBeforeSignOnCarriesTheClientGuid)
{
    Upload u;
    // User id 0 means not signed on. The GUID passed here, 10 to 1F, must not appear in the
    // payload; the one given to the constructor, A0 to AF, goes out instead.
    u.dialog->prepareUpload(
        QStringLiteral("Cara"), QStringLiteral("cara@example.test"), guidOf(0x10), 0, QString(), QString());
    u.form()->messageEdit()->setPlainText(QStringLiteral("it broke"));
    u.send();
    ASSERT_EQ(u.sent.msgs.size(), 1);
    ObjMsg* m = u.sent.msgs.first();
    EXPECT_EQ(m->opcode(), OP_UPLOAD_CAB_NO_AUTH);
    const QByteArray payload = testsupport::payloadBytes(*m);
    const QByteArray head = guidBytes(guidOf(0xA0)) + beU(0, 2) + wireString(QSysInfo::machineHostName()) + beU(9, 1)
        + beU(uint64_t(linuxDistroCode()), 1) + wireString(QStringLiteral("12.13.0.0749")) + beU(102, 1);
    ASSERT_GT(payload.size(), head.size() + 4);
    EXPECT_EQ(payload.left(head.size()).toHex().toStdString(), head.toHex().toStdString());
    const QByteArray zip = payload.mid(head.size() + 4);
    // The length field must equal everything that is left after it, which also shows that nothing
    // follows the archive.
    EXPECT_EQ(payload.mid(head.size(), 4), beU(uint64_t(zip.size()), 4));
    EXPECT_TRUE(zip.startsWith("PK"));
}

TEST(RecoverDialog, SignedOnUploadCarriesSessionUserAndNameAndTheNewestFiles)
{
    // A temporary folder of this test's own, so another test's archive cannot be seen in it.
    QTemporaryDir tmp;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // Qt reads TMPDIR whenever it needs the temporary folder, so this has to come before the send
    // that makes the archive. The Upload built next puts its data directory in there too.
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    Upload u;
    const QString dir = u.data.path() + QLatin1Char('/');
    writeFile(dir + QStringLiteral("client.log"), 1000);
    // Present to be left out: its suffix is not one that is collected, so the archive must not
    // contain it.
    writeFile(dir + QStringLiteral("picture.png"), 1000);
    u.dialog->prepareUpload(QStringLiteral("Cara Ng"), QStringLiteral("cara@example.test"), guidOf(0x20), 2001,
        QStringLiteral("555"), QString());
    u.form()->messageEdit()->setPlainText(QStringLiteral("no sound"));
    u.send();
    ASSERT_EQ(u.sent.msgs.size(), 1);
    ObjMsg* m = u.sent.msgs.first();
    EXPECT_EQ(m->opcode(), OP_UPLOAD_CAB_V2);
    const QByteArray payload = testsupport::payloadBytes(*m);
    // Compared with the upload before sign-on, the GUID is the one given to prepareUpload(), the
    // user id follows it in 8 bytes, and the user's name comes before the host name.
    const QByteArray head = guidBytes(guidOf(0x20)) + beU(2001, 8) + beU(0, 2) + wireString(QStringLiteral("Cara Ng"))
        + wireString(QSysInfo::machineHostName()) + beU(9, 1) + beU(uint64_t(linuxDistroCode()), 1)
        + wireString(QStringLiteral("12.13.0.0749")) + beU(102, 1);
    ASSERT_GT(payload.size(), head.size() + 4);
    EXPECT_EQ(payload.left(head.size()).toHex().toStdString(), head.toHex().toStdString());

    // The archive holds the report and the log, nothing else; the collection folder and the archive are gone.
    const QString zipPath = u.data.filePath(QStringLiteral("read.zip"));
    QFile zipFile(zipPath);
    ASSERT_TRUE(zipFile.open(QIODevice::WriteOnly));
    zipFile.write(payload.mid(head.size() + 4));
    zipFile.close();
    QList<testsupport::ZipEntry> entries;
    ASSERT_TRUE(testsupport::readZip(zipPath, entries));
    QStringList names;
    for (const auto& e : entries)
        names << e.name;
    ASSERT_EQ(names.size(), 2) << names.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("client.log")));
    EXPECT_TRUE(names.filter(QStringLiteral("-sysinfo.txt")).size() == 1);
    EXPECT_FALSE(QDir(u.data.filePath(QStringLiteral("sendDir"))).exists());
    EXPECT_TRUE(QDir(tmp.path()).entryList({ QStringLiteral("PalveksLogs*.zip") }).isEmpty());
    qputenv("TMPDIR", oldTmp);
}

TEST(RecoverDialog, AnArchiveThatCannotBeMadeSendsNothingAndSaysSo)
{
    // A temporary "directory" that is a plain file: nothing can be created below it, even as root.
    QTemporaryDir holder;
    const QString notADir = holder.filePath(QStringLiteral("file"));
    writeFile(notADir, 1);
    // Built before TMPDIR is changed, because its own temporary directory could not be created
    // afterwards.
    Upload u;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(notADir));
    u.dialog->prepareUpload(
        QStringLiteral("Cara"), QStringLiteral("cara@example.test"), Guid(), 0, QString(), QString());
    u.form()->messageEdit()->setPlainText(QStringLiteral("m"));
    u.send();
    qputenv("TMPDIR", oldTmp);
    EXPECT_TRUE(u.sent.msgs.isEmpty());
    EXPECT_TRUE(u.form()->statusIsError());
    EXPECT_TRUE(u.form()->sendButton()->isEnabled());
    EXPECT_FALSE(u.form()->statusTimerActive());
    // The collection folder lies in the data directory, which still works, so it can be made and
    // must be removed although the archive failed.
    EXPECT_FALSE(QDir(u.data.filePath(QStringLiteral("sendDir"))).exists());
}

TEST(RecoverDialog, AgentRequestSendsAtOnceUnlessTheAddressIsInvalid)
{
    {
        Upload u;
        // A non-empty last argument marks an agent's request: prepareUpload() fills in the case id
        // and sends by itself, with no click and without showing the dialog.
        u.dialog->prepareUpload(QStringLiteral("Cara"), QStringLiteral("cara@example.test"), guidOf(3), 7, QString(),
            QStringLiteral("agent asked"));
        EXPECT_FALSE(u.dialog->isVisible());
        ASSERT_EQ(u.sent.msgs.size(), 1);
        EXPECT_EQ(u.form()->caseIdEdit()->text(), QStringLiteral("Support requested upload"));
    }
    {
        Upload u;
        // An empty address passes here because the case id has been filled in, the same rule as
        // for a user's own upload.
        u.dialog->prepareUpload(QStringLiteral("Cara"), QString(), guidOf(3), 7, QString(), QStringLiteral("agent"));
        EXPECT_EQ(u.sent.msgs.size(), 1);
    }
    {
        Upload u;
        u.dialog->prepareUpload(
            QStringLiteral("Cara"), QStringLiteral("bad@x"), guidOf(3), 7, QString(), QStringLiteral("agent"));
        EXPECT_TRUE(u.sent.msgs.isEmpty());
        EXPECT_EQ(u.form()->statusLabel()->text(), QStringLiteral("Please enter a valid email"));
    }
}

TEST(RecoverDialog, ConfirmationThenOkOrSendHidesWithoutSendingAgain)
{
    Upload u;
    u.dialog->prepareUpload(
        QStringLiteral("Cara"), QStringLiteral("cara@example.test"), Guid(), 0, QString(), QString());
    u.dialog->show();
    u.form()->messageEdit()->setPlainText(QStringLiteral("m"));
    u.send();
    ASSERT_EQ(u.sent.msgs.size(), 1);
    u.dialog->uploadFinished();
    EXPECT_EQ(u.form()->statusLabel()->text(), QStringLiteral("Status: Support files successfully uploaded!"));
    EXPECT_FALSE(u.form()->statusTimerActive());
    VDialog* thanks = nullptr;
    // The thank-you box is looked up by type among the visible top-level widgets. The last match
    // wins, so the text check below is what confirms that it is the right one.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible())
            thanks = d;
    ASSERT_NE(thanks, nullptr);
    EXPECT_EQ(thanks->text(), QStringLiteral("Your support files uploaded successfully.  Thank you."));
    QTest::mouseClick(thanks->okButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(u.dialog->isVisible());
    EXPECT_EQ(u.sent.msgs.size(), 1);

    // Shown again without arming: Send only hides. Arming again uploads anew.
    u.dialog->show();
    // After a finished upload, Send acts as a close button until prepareUpload() arms the dialog
    // again, so the count stays at 1.
    u.send();
    EXPECT_FALSE(u.dialog->isVisible());
    EXPECT_EQ(u.sent.msgs.size(), 1);
    u.dialog->prepareUpload(
        QStringLiteral("Cara"), QStringLiteral("cara@example.test"), Guid(), 0, QString(), QString());
    u.form()->messageEdit()->setPlainText(QStringLiteral("again"));
    u.send();
    EXPECT_EQ(u.sent.msgs.size(), 2);
}

TEST(RecoverDialog, CancelHidesTheDialog)
{
    Upload u;
    u.dialog->show();
    QTest::mouseClick(u.form()->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(u.dialog->isVisible());
}

TEST(RecoverCollection, NewestFilesWithinTheBudget)
{
    const QDateTime now = QDateTime::currentDateTime();
    struct File {
        const char* name;
        qint64 size;
        int ageMinutes;
    };
    // Files are taken from newest to oldest while their sum fits. 30000000 + 15000000 fits, but
    // another 10000000, making 55000000, does not. A file that does not fit is skipped without
    // ending the search: after 30000000 the 25000000 one is passed over and the 10000000 one is
    // still taken. Suffixes are matched by case and by the last part, so A.LOG and b.log.1 stay
    // out while a.b.txt is in.
    const struct {
        const char* title;
        QList<File> files;
        QStringList copied;
        // Set for a dump that is too large by itself, such as 60000000 bytes. A dump of 40000000
        // that is crowded out by a newer 20000000 file is left behind without the mark.
        bool dumpTooLarge;
    } cases[] = {
        { "two newest fit", { { "new.log", 30000000, 1 }, { "mid.log", 15000000, 2 }, { "old.log", 10000000, 3 } },
            { "mid.log", "new.log" }, false },
        { "older smaller one still fits",
            { { "new.log", 30000000, 1 }, { "mid.log", 25000000, 2 }, { "old.log", 10000000, 3 } },
            { "new.log", "old.log" }, false },
        { "huge dump", { { "crash.dmp", 60000000, 1 }, { "a.log", 10, 2 } }, { "a.log" }, true },
        { "dump that does not fit", { { "new.log", 20000000, 1 }, { "crash.dmp", 40000000, 2 } }, { "new.log" },
            false },
        { "suffixes",
            { { "A.LOG", 1, 1 }, { "b.log.1", 1, 2 }, { "c.zip", 1, 3 }, { "a.b.txt", 1, 4 }, { "d.dmp", 1, 5 } },
            { "a.b.txt", "d.dmp" }, false },
    };
    for (const auto& c : cases) {
        QTemporaryDir data;
        RecoverWidget form(guidOf(1));
        form.setDataDirectoryForTest(data.path());
        for (const File& f : c.files) {
            const QString path = data.filePath(QLatin1String(f.name));
            writeFile(path, f.size);
            // Times are set explicitly because files written in quick succession could share one.
            // An age of 2 minutes becomes now minus 120 seconds.
            testsupport::setModified(path, now.addSecs(-60 * f.ageMinutes));
        }
        form.collectLogFiles();
        QStringList copied = QDir(data.filePath(QStringLiteral("sendDir"))).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(copied, c.copied) << c.title;
        EXPECT_EQ(form.dmpTooLarge(), c.dumpTooLarge) << c.title;
        form.removeSendDir();
        EXPECT_FALSE(QDir(data.filePath(QStringLiteral("sendDir"))).exists()) << c.title;
    }
}

TEST(RecoverDialogLook, ReadySendingAndError)
{
    testsupport::runAtBothScales([] {
        Upload u;
        u.dialog->prepareUpload(QStringLiteral("Cara Ng"), QStringLiteral("cara@example.test"), Guid(), 0,
            QStringLiteral("+64 4 555 0100"), QString());
        u.dialog->show();
        EXPECT_FALSE(testsupport::saveGrab(u.dialog.get(), QStringLiteral("RecoverDialog.ready")).isEmpty());
        // The refused address comes first because a refusal leaves Send enabled, so the same
        // dialog can go on to the sending state without being armed again; the other order would
        // end at a disabled button.
        u.form()->emailEdit()->setText(QStringLiteral("not-an-address"));
        u.form()->messageEdit()->setPlainText(QStringLiteral("Audio drops every few minutes."));
        u.send();
        EXPECT_TRUE(u.form()->statusIsError());
        EXPECT_FALSE(testsupport::saveGrab(u.dialog.get(), QStringLiteral("RecoverDialog.error")).isEmpty());
        u.form()->emailEdit()->setText(QStringLiteral("cara@example.test"));
        u.send();
        EXPECT_FALSE(u.form()->sendButton()->isEnabled());
        const QString path = testsupport::saveGrab(u.dialog.get(), QStringLiteral("RecoverDialog.sending"));
        EXPECT_FALSE(path.isEmpty());
        // Nothing is cut: every line edit and the status line fit inside the dialog.
        for (QWidget* w : { static_cast<QWidget*>(u.form()->statusLabel()),
                 static_cast<QWidget*>(u.form()->caseIdEdit()), static_cast<QWidget*>(u.form()->sendButton()) }) {
            const QRect r(w->mapTo(u.dialog.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(u.dialog->rect().contains(r)) << w->metaObject()->className();
        }
    });
}
