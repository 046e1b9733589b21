/*
 * Checks that the detector refuses to work until it has been created, and that it then keeps to
 * modes 0 to 3, hears silence as no speech and answers -1 to bad input.
 */
#include "audioTestSupport.h"

#include <gtest/gtest.h>

using namespace audiotest;

TEST(VoiceDetectorTest, ModesMapToTheProcessorsLikelihoods)
{
    VoiceDetector vad;
    EXPECT_EQ(vad.mode(), -1);
    EXPECT_FALSE(vad.setMode(3)); // nothing created yet
    ASSERT_TRUE(vad.create());
    ASSERT_TRUE(vad.initialize());
    for (int mode : { 0, 1, 2, 3 }) {
        ASSERT_TRUE(vad.setMode(mode));
        EXPECT_EQ(vad.mode(), mode);
    }
    // 4 and -1 lie just outside the accepted range, one on each side.
    EXPECT_FALSE(vad.setMode(4));
    EXPECT_FALSE(vad.setMode(-1));
}

TEST(VoiceDetectorTest, DigitalSilenceIsNotSpeechAndBadInputFails)
{
    VoiceDetector vad;
    const QByteArray zeros(kCaptureBlockBytes, '\0');
    const auto* samples = reinterpret_cast<const int16_t*>(zeros.constData());
    EXPECT_EQ(vad.isSpeech(samples, kCaptureBlockSamples), -1); // no processor
    ASSERT_TRUE(vad.create() && vad.initialize() && vad.setMode(3));
    // Thirty 20 ms blocks make 600 ms of silence through one detector, so its answer must hold
    // over time.
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(vad.isSpeech(samples, kCaptureBlockSamples), 0) << i;
    EXPECT_EQ(vad.isSpeech(samples, 100), -1); // not whole 10 ms frames
    EXPECT_EQ(vad.isSpeech(nullptr, kCaptureBlockSamples), -1);
}
