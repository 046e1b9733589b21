#pragma once
// The owner of one notification sound. A missing file or a machine without a sound device plays
// nothing, silently. Where the audio back end found a PulseAudio server the sound goes straight to it
// (media/pulseSound.h); elsewhere, or for a file a stream cannot carry, Qt Multimedia plays it through
// the devices module. GUI thread only.
#include <QString>

#include <memory>

class NotificationSound;
class QObject;

class SoundPlayer {
public:
    explicit SoundPlayer(const QString& fileName);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    void setFile(const QString& fileName);
    void play();
    // Always true; callers ring the bell when it is not.
    bool isAvailable() const { return true; }
    QString fileName() const;
    const QObject* sound() const;
    // Makes every player of the process play nothing (the fuzz targets: a sample still loading when the
    // process ends is reported as a leak).
    static void setSilentForTest(bool silent);

private:
    // Made at the first play: a sound starts loading its sample when it is made, and Qt Multimedia can hang
    // destroying a sound whose sample is still loading (a window opened and closed at once).
    QString m_fileName;
    std::unique_ptr<NotificationSound> m_sound;
};
