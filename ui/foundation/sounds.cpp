#include "ui/foundation/sounds.h"

#include <QFileInfo>
#include <QSound>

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
    if (!QFileInfo::exists(m_fileName))
        return;
    if (!m_sound)
        m_sound = std::make_unique<QSound>(m_fileName);
    m_sound->play();
}

QString SoundPlayer::fileName() const
{
    return m_fileName;
}
