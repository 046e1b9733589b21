#pragma once
// Notification sounds played straight to the PulseAudio server the audio back end talks to, without Qt
// Multimedia: the sound's 16-bit PCM samples go to a playback stream of their own on one connection of
// the process, made at the first sound (a threaded main loop; nothing on the GUI thread waits for the
// server). Each play is a stream that ends itself once the server has played it. A server that goes away
// leaves the sounds silent, logged once.
#include "media/mediaDevices.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace pulsesound {

// The samples of a WAV file that a stream can carry as they are: 16-bit little-endian PCM.
struct Samples {
    QByteArray pcm;
    int rate = 0;
    int channels = 0;
};

// Reads a RIFF WAVE file's 16-bit PCM samples (mono or stereo, 8000 to 192000 Hz); false for anything
// else (another format, a cut or malformed file).
bool readWav(const QByteArray& file, Samples* out);

// Whether a PulseAudio server answered the audio back end in this process (it asks at start-up).
bool serverAnswered();
// The audio back end's answer (pulseAudioDevice.cpp).
void setServerAnswered(bool answered);

// A sound for the file on the server: null when the file's samples are not ones a stream carries.
std::unique_ptr<NotificationSound> make(const QString& fileName);

// Sounds the server has played to their end in this process, and those the connection could not play.
int playedForTest();
int failedForTest();

} // namespace pulsesound
