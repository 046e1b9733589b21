#include "base/platform.h"

#include "base/globals.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cwchar>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
}

mode_t modeOf(const QString& path)
{
    struct stat st { };
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}
} // namespace

TEST(Paths, DirectoryOfPathAndJoining)
{
    const std::pair<const char*, const char*> dirs[] = {
        { "/a/b/c", "/a/b" },
        { "/a/b/", "/a/b" },
        { "abc", "abc" },
        { "C:\\x\\y.txt", "C:\\x" },
        { "/a\\b/c", "/a\\b" },
        { "a\\b\\", "a\\b" },
        { "", "" },
    };
    for (const auto& d : dirs)
        EXPECT_EQ(directoryOfPath(QLatin1String(d.first)), QLatin1String(d.second)) << d.first;

    EXPECT_EQ(withTrailingSlash(QStringLiteral("/tmp/logs")), QStringLiteral("/tmp/logs/"));
    EXPECT_EQ(withTrailingSlash(QStringLiteral("/tmp/logs/")), QStringLiteral("/tmp/logs/"));
    EXPECT_EQ(joinPath(QStringLiteral("/d"), QStringLiteral("f.txt")), QStringLiteral("/d/f.txt"));
    EXPECT_EQ(joinPath(QStringLiteral("/d/"), QStringLiteral("f.txt")), QStringLiteral("/d/f.txt"));
}

TEST(Paths, ExecutableLocation)
{
    const QString exe = executablePath();
    EXPECT_EQ(exe, QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    EXPECT_TRUE(QFileInfo(exe).isExecutable());
    EXPECT_EQ(executableDirectory() + QLatin1Char('/') + QFileInfo(exe).fileName(), exe);
}

TEST(Paths, ImageTypeFromExtension)
{
    const std::pair<const char*, int> cases[] = {
        { "a.png", 0 },
        { "photo.JPEG", 1 },
        { "x.jpg", 1 },
        { "g.GIF", 2 },
        { "b.bmp", 3 },
        { "p.pbm", 4 },
        { "p.pgm", 5 },
        { "p.ppm", 6 },
        { "t.tiff", 7 },
        { "scan.tif", 7 },
        { "x.xbm", 8 },
        { "x.xpm", 9 },
        { "f.zvo", 10 },
        { "notes.txt", 11 },
        { "", 11 },
        { "png", 0 },
        { "archive.png.gz", 11 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(imageTypeFromExtension(QLatin1String(c.first)), c.second) << c.first;
}

TEST(Paths, AnOwnerOnlyFileIsSoWhateverTheUmask)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const mode_t saved = umask(0); // every file another way would make is open to all
    // Missing, with missing directories: made empty, 0600, the directories 0700.
    const QString fresh = dir.filePath(QStringLiteral("a/b/key.conf"));
    EXPECT_TRUE(makeOwnerOnlyFile(fresh));
    EXPECT_EQ(modeOf(fresh), mode_t(0600));
    EXPECT_EQ(QFileInfo(fresh).size(), 0);
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("a"))), mode_t(0700));
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("a/b"))), mode_t(0700));
    // Present and open to all: made 0600, the content kept.
    const QString old = dir.filePath(QStringLiteral("old.conf"));
    touch(old);
    ASSERT_EQ(chmod(QFile::encodeName(old).constData(), 0666), 0);
    EXPECT_TRUE(makeOwnerOnlyFile(old));
    EXPECT_EQ(modeOf(old), mode_t(0600));
    QFile kept(old);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("x"));
    // A place where no file can be: false.
    EXPECT_FALSE(makeOwnerOnlyFile(old + QStringLiteral("/under-a-file")));
    EXPECT_FALSE(makeOwnerOnlyFile(QString()));
    umask(saved);
}

TEST(Paths, UserDataDirectoryIsOwnerOnly)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(userBaseDirectory(), home);
    const QString dir = userDataDirectory(QStringLiteral("Palvek"));
    EXPECT_EQ(dir, home + QLatin1String("/.ostrelpalvek"));
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_EQ(modeOf(dir), mode_t(0700));
    // A second call finds it in place.
    EXPECT_EQ(userDataDirectory(QStringLiteral("PALVEK")), dir);

    ASSERT_EQ(gProductName, QStringLiteral("Palvek"));
    EXPECT_EQ(appConfigDirectory(), dir + QLatin1Char('/'));

    const QString nested = home + QLatin1String("/n1/n2/n3/");
    EXPECT_TRUE(makeDirectoryPath(nested));
    for (const char* part : { "/n1", "/n1/n2", "/n1/n2/n3" }) {
        EXPECT_TRUE(QFileInfo(home + QLatin1String(part)).isDir()) << part;
        EXPECT_EQ(modeOf(home + QLatin1String(part)), mode_t(0700)) << part;
    }
}

TEST(Paths, ProductNameKeepsAWideCopy)
{
    setProductName(QStringLiteral("Kiosk\u00e9"));
    EXPECT_EQ(gProductName, QStringLiteral("Kiosk\u00e9"));
    EXPECT_EQ(std::wcscmp(productNameWide(), L"Kiosk\u00e9"), 0);
    setProductName(QString(2000, QLatin1Char('p')));
    EXPECT_EQ(gProductName.size(), kMaxProductNameChars);
    EXPECT_EQ(std::wcslen(productNameWide()), size_t(101));
    setProductName(QStringLiteral("Palvek"));
    EXPECT_EQ(gProductName, QStringLiteral("Palvek"));
}

TEST(UniqueFileName, NumbersBeforeTheExtension)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString d = tmp.path();
    const QString a = d + QLatin1String("/a.txt");
    EXPECT_EQ(makeUniqueFileName(a), a); // nothing there yet
    touch(a);
    EXPECT_EQ(makeUniqueFileName(a), d + QLatin1String("/a(1).txt"));
    touch(d + QLatin1String("/a(1).txt"));
    EXPECT_EQ(makeUniqueFileName(a), d + QLatin1String("/a(2).txt"));

    touch(d + QLatin1String("/a(7).txt"));
    EXPECT_EQ(makeUniqueFileName(d + QLatin1String("/a(7).txt")), d + QLatin1String("/a(8).txt"));
    touch(d + QLatin1String("/a(8).txt"));
    EXPECT_EQ(makeUniqueFileName(d + QLatin1String("/a(7).txt")), d + QLatin1String("/a(9).txt"));

    // A dot in a directory name is no extension.
    ASSERT_TRUE(QDir().mkpath(d + QLatin1String("/x.d")));
    touch(d + QLatin1String("/x.d/file"));
    EXPECT_EQ(makeUniqueFileName(d + QLatin1String("/x.d/file")), d + QLatin1String("/x.d/file(1)"));

    // A leading dot is part of the name; the text after a counted group stays.
    touch(d + QLatin1String("/.hidden"));
    EXPECT_EQ(makeUniqueFileName(d + QLatin1String("/.hidden")), d + QLatin1String("/.hidden(1)"));
    touch(d + QLatin1String("/b(2).tar.gz"));
    EXPECT_EQ(makeUniqueFileName(d + QLatin1String("/b(2).tar.gz")), d + QLatin1String("/b(3).tar.gz"));
    touch(d + QLatin1String("/c(x).txt"));
    EXPECT_EQ(makeUniqueFileName(d + QLatin1String("/c(x).txt")), d + QLatin1String("/c(x)(1).txt"));
    touch(d + QLatin1String("/log_(3)x.txt"));
    EXPECT_EQ(makeUniqueFileName(d + QLatin1String("/log_(3)x.txt")), d + QLatin1String("/log_(3)x(1).txt"));
}

TEST(RemoveDir, RemovesHiddenFilesSubfoldersAndLinksButNotLinkTargets)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString outside = tmp.path() + QLatin1String("/outside");
    ASSERT_TRUE(QDir().mkpath(outside + QLatin1String("/kept")));
    touch(outside + QLatin1String("/target.txt"));
    touch(outside + QLatin1String("/kept/inner.txt"));

    const QString victim = tmp.path() + QLatin1String("/victim");
    ASSERT_TRUE(QDir().mkpath(victim + QLatin1String("/sub/.deeper")));
    touch(victim + QLatin1String("/.hidden"));
    touch(victim + QLatin1String("/plain.txt"));
    touch(victim + QLatin1String("/sub/.deeper/f"));
    ASSERT_TRUE(QFile::link(outside + QLatin1String("/target.txt"), victim + QLatin1String("/fileLink")));
    ASSERT_TRUE(QFile::link(outside + QLatin1String("/kept"), victim + QLatin1String("/sub/dirLink")));
    ASSERT_TRUE(QFile::link(tmp.path() + QLatin1String("/missing"), victim + QLatin1String("/dangling")));

    EXPECT_TRUE(removeDirRecursively(victim));
    EXPECT_FALSE(QFileInfo::exists(victim));
    EXPECT_TRUE(QFileInfo::exists(outside + QLatin1String("/target.txt")));
    EXPECT_TRUE(QFileInfo::exists(outside + QLatin1String("/kept/inner.txt")));

    EXPECT_TRUE(removeDirRecursively(tmp.path() + QLatin1String("/never-made")));

    // Handed a link to a directory, only the link goes.
    const QString topLink = tmp.path() + QLatin1String("/topLink");
    ASSERT_TRUE(QFile::link(outside, topLink));
    EXPECT_TRUE(removeDirRecursively(topLink));
    EXPECT_FALSE(QFileInfo(topLink).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + QLatin1String("/kept/inner.txt")));
}

// Root is not stopped by permissions: run as root, the test runs itself again as an unprivileged user.
constexpr const char* kUnprivilegedId = "65534";

TEST(RemoveDir, FailureIsReportedButTheWalkGoesOn)
{
    if (geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        ASSERT_FALSE(setpriv.isEmpty()) << "setpriv (util-linux) drops root for this test";
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PALVEK_TEST_TMP"), QDir::tempPath()); // the child's own HOME goes there
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(setpriv,
            { QStringLiteral("--reuid=%1").arg(kUnprivilegedId), QStringLiteral("--regid=%1").arg(kUnprivilegedId),
                QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
                QStringLiteral("--gtest_filter=RemoveDir.FailureIsReportedButTheWalkGoesOn") });
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("SKIPPED"))) << output.toStdString();
        return;
    }
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString victim = tmp.path() + QLatin1String("/victim");
    ASSERT_TRUE(QDir().mkpath(victim + QLatin1String("/locked")));
    touch(victim + QLatin1String("/locked/stuck"));
    touch(victim + QLatin1String("/loose"));
    ASSERT_EQ(chmod(QFile::encodeName(victim + QLatin1String("/locked")).constData(), 0500), 0);

    EXPECT_FALSE(removeDirRecursively(victim));
    EXPECT_TRUE(QFileInfo::exists(victim + QLatin1String("/locked/stuck")));
    EXPECT_FALSE(QFileInfo::exists(victim + QLatin1String("/loose")));
    chmod(QFile::encodeName(victim + QLatin1String("/locked")).constData(), 0700);
}

TEST(IniFile, BesideTheExecutable)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.path() + QLatin1Char('/');
    const QString exe = dir + QLatin1String("palvek");
    EXPECT_EQ(findIniFileBeside(exe), dir); // none: the directory itself

    touch(dir + QLatin1String("other.ini"));
    touch(dir + QLatin1String("palvek-a.ini"));
    touch(dir + QLatin1String("PALVEK-b.ini"));
    touch(dir + QLatin1String("palvek-c.txt"));
    EXPECT_EQ(findIniFileBeside(exe), dir + QLatin1String("palvek-a.ini")); // the last match by name

    touch(dir + QLatin1String("Palvek.ini"));
    EXPECT_EQ(findIniFileBeside(exe), dir + QLatin1String("Palvek.ini"));
    EXPECT_EQ(findIniFileBeside(dir + QLatin1String("palvek.bin")), dir + QLatin1String("Palvek.ini"));
    EXPECT_EQ(findIniFileBeside(dir + QLatin1String("zzz")), dir);
    EXPECT_TRUE(findExecutableIniFile().startsWith(executableDirectory() + QLatin1Char('/')));
}

TEST(ModifiedEarlier, OrdersByTimeWithUnreadableFirst)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString older = tmp.path() + QLatin1String("/older");
    const QString newer = tmp.path() + QLatin1String("/newer");
    const QString missing = tmp.path() + QLatin1String("/missing");
    touch(older);
    touch(newer);
    QFile f(older);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    f.close();

    EXPECT_TRUE(modifiedEarlier(older, newer));
    EXPECT_FALSE(modifiedEarlier(newer, older));
    EXPECT_FALSE(modifiedEarlier(older, older));
    EXPECT_TRUE(modifiedEarlier(missing, older));
    EXPECT_FALSE(modifiedEarlier(older, missing));
    EXPECT_FALSE(modifiedEarlier(missing, missing));
}
