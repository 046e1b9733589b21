#include "ui/foundation/sounds.h"

#include <QFileInfo>
#include <QSound>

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
    if (!m_sound)
        m_sound = std::make_unique<QSound>(m_fileName);
    m_sound->play();
}

QString SoundPlayer::fileName() const
{
    return m_fileName;
}
