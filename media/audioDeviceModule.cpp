/*
 * Holds the process-wide factory and log threshold behind the layer's free and static functions:
 * modules come from the installed factory, else from PulseAudio, and diagnostics are filtered
 * before they reach the log.
 */
#include "media/audioDeviceModule.h"

#include "base/log.h"
#include "media/pulseAudioDevice.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

std::mutex g_factoryLock;
AudioDeviceModule::Factory g_factory;
std::atomic<int> g_threshold { int(AudioLayerSeverity::Warning) };

} // namespace

std::shared_ptr<AudioDeviceModule> AudioDeviceModule::createDefault()
{
    Factory factory;
    {
        // The factory is copied under the lock and called after its release, so one that itself
        // calls setFactory cannot deadlock on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(g_factoryLock);
        factory = g_factory;
    }
    if (factory)
        return factory();
    return PulseAudioDeviceModule::create();
}

void AudioDeviceModule::setFactory(Factory factory)
{
    std::lock_guard<std::mutex> lock(g_factoryLock);
    g_factory = std::move(factory);
}

void setAudioLayerLogThreshold(AudioLayerSeverity threshold)
{
    g_threshold.store(int(threshold), std::memory_order_relaxed);
}

AudioLayerSeverity audioLayerLogThreshold()
{
    return AudioLayerSeverity(g_threshold.load(std::memory_order_relaxed));
}

void audioLayerLog(AudioLayerSeverity severity, const QString& line)
{
    const int threshold = g_threshold.load(std::memory_order_relaxed);
    if (threshold == int(AudioLayerSeverity::None) || int(severity) < threshold || severity == AudioLayerSeverity::None)
        return;
    if (line.contains(QLatin1String(") != _playBlockSize")))
        return;
    qCInfo(logCategoryAudioWebrtc).noquote() << line;
}

void copyDeviceName(const QByteArray& text, char* buffer)
{
    // Example: for a two-byte character at bytes 126 and 127 of a longer text, n starts at 127,
    // steps back to 126 and drops the character whole.
    int n = std::min<int>(text.size(), AudioDeviceModule::kNameSize - 1);
    // Never end inside a multi-byte character.
    if (n < text.size())
        while (n > 0 && (uchar(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(buffer, text.constData(), size_t(n));
    buffer[n] = '\0';
}
