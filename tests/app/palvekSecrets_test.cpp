// A secret the main window's user asks to remember, on an install that can keep none: the user is told
// once, and nothing is written.
#include "app/palvek.h"
#include "base/globals.h"
#include "base/secretStore.h"
#include "base/storedCipher.h"
#include "base/userPrefs.h"
#include "palvekFixture.h"
#include "support/secretService.h"
#include "ui/foundation/vDialog.h"

#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using palvektest::PalvekLoopback;

QList<VDialog*> secretNotices()
{
    QList<VDialog*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VDialog*>(w);
            d && d->isVisible() && d->text().startsWith(QStringLiteral("Passwords cannot be remembered")))
            out << d;
    return out;
}

TEST_F(PalvekLoopback, AnInstallThatCanKeepNoSecretSaysSoOnceAndWritesNothing)
{
    build();
    // The data directory cannot be made: a file stands in its place.
    const QString home = testsupport::useFreshHome();
    ASSERT_FALSE(home.isEmpty());
    const QString dataDirectory = home + QStringLiteral("/.ostrel") + gProductName.toLower();
    QFile blocker(dataDirectory);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    resetStoredValueKey();

    storeProxyPassword(QStringLiteral("proxy-secret"));
    ASSERT_TRUE(testsupport::waitForSecretJobs());
    ASSERT_TRUE(runUntil([] { return secretNotices().size() == 1; }));
    EXPECT_TRUE(secretNotices().first()->text().contains(dataDirectory))
        << secretNotices().first()->text().toStdString();
    EXPECT_FALSE(PVQSettings().contains(QStringLiteral("Settings/") + QLatin1String(kProxyAuthPasswordKey)));

    // Another secret: still nothing written, and no second notice.
    storeProxyPassword(QStringLiteral("other-secret"));
    ASSERT_TRUE(testsupport::waitForSecretJobs());
    QCoreApplication::processEvents();
    EXPECT_EQ(secretNotices().size(), 1);
    EXPECT_FALSE(PVQSettings().contains(QStringLiteral("Settings/") + QLatin1String(kProxyAuthPasswordKey)));
    for (VDialog* d : secretNotices())
        d->close();
}

} // namespace
