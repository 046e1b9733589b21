// The main window's audio and video settings: the settings window with the Audio/Video page alone (the
// first log-in's audio question opens it), and the audio engine's restart the page asks for.
#include "app/palvek.h"

#include "ui/settings/settings.h"

void Palvek::onAVSettings()
{
    if (!m_settingsDialog) {
        m_settingsDialog = new VSettingsDialog(this, this, false, true);
        connect(m_settingsDialog, &VSettingsDialog::done, this, &QClientManager::onCloseSettings);
        connect(m_settingsDialog, &VSettingsDialog::showKey, this, &Palvek::onShowKeyLink);
    }
    m_settingsDialog->show();
}

void Palvek::resetAudioEngine()
{
    resetAudio();
}
