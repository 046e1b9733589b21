#include "ui/foundation/sounds.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QSound>

namespace {

const QString kSounds = QStringLiteral(PALVEK_SOURCE_DIR "/resources/sounds/");

TEST(SoundPlayer, PlaysWithoutBlockingOrErrorsAndReplacesItsSound)
{
    SoundPlayer player(kSounds + QStringLiteral("online.wav"));
    EXPECT_TRUE(player.isAvailable());
    EXPECT_EQ(player.fileName(), kSounds + QStringLiteral("online.wav"));
    QPointer<const QSound> first(player.sound());
    ASSERT_FALSE(first.isNull());

    // With or without a sound device the call returns at once.
    QElapsedTimer clock;
    clock.start();
    player.play();
    EXPECT_LT(clock.elapsed(), 1000);

    player.setFile(kSounds + QStringLiteral("applause.wav"));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(player.fileName(), kSounds + QStringLiteral("applause.wav"));

    player.setFile(kSounds + QStringLiteral("missing.wav"));
    clock.restart();
    player.play();
    EXPECT_LT(clock.elapsed(), 1000);
}

} // namespace
