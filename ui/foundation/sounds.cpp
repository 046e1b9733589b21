#include "ui/foundation/sounds.h"

#include "media/mediaDevices.h"
#include "media/pulseSound.h"

#include <QFileInfo>

namespace {

bool gSilent = false;

} // namespace

void SoundPlayer::setSilentForTest(bool silent)
{
    gSilent = silent;
}

SoundPlayer::SoundPlayer(const QString& fileName)
{
    setFile(fileName);
}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::setFile(const QString& fileName)
{
    m_sound.reset();
    m_fileName = fileName;
}

void SoundPlayer::play()
{
    // A file that is not there has nothing to play; asking the back end would only log errors.
    if (gSilent || !QFileInfo::exists(m_fileName))
        return;
    // On the sound server the audio back end found, the sound needs nothing of Qt Multimedia.
    if (!m_sound && pulsesound::serverAnswered())
        m_sound = pulsesound::make(m_fileName);
    if (!m_sound) {
        MediaDevices* devices = mediadevices::devices();
        if (!devices)
            return;
        m_sound = devices->makeSound(m_fileName);
    }
    m_sound->play();
}

const QObject* SoundPlayer::sound() const
{
    return m_sound.get();
}

QString SoundPlayer::fileName() const
{
    return m_fileName;
}
