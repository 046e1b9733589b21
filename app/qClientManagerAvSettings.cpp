// The shell's side of the settings window's Audio/Video page: the audio thread's device lists and levels
// and the camera frames go to the page while it is open, and the window's camera test keeps the frames
// out of the rooms.
#include "app/qClientManager.h"

#include "ui/settings/settings.h"
#include "ui/settings/settingsPageAudioVideo.h"

bool QClientManager::isAVSettingsTestActive()
{
    return m_settingsDialog && m_settingsDialog->isCameraPreviewActive();
}

void QClientManager::checkAVrunState()
{
    MgrModel::checkAVrunState();
    if (m_settingsDialog)
        if (SettingsPageAudioVideo* page = m_settingsDialog->audioVideoSettingsPage()) {
            page->onVideoSample(nullptr, 1);
            page->onVideoSample(nullptr, 2);
        }
}

void QClientManager::onAudioDevices(
    const QStringList& microphones, const QStringList& speakers, int microphoneIndex, int speakerIndex)
{
    MgrModel::onAudioDevices(microphones, speakers, microphoneIndex, speakerIndex);
    if (m_settingsDialog)
        m_settingsDialog->onAudioDevices();
}

void QClientManager::onMicAudioLevel(int level, int maximum, int position, int levelIndex)
{
    MgrModel::onMicAudioLevel(level, maximum, position, levelIndex);
    if (m_settingsDialog)
        if (SettingsPageAudioVideo* page = m_settingsDialog->audioVideoSettingsPage())
            page->onAudioGraphMicData(position, levelIndex);
}

void QClientManager::onSpeakerAudioLevel(int position, int levelIndex)
{
    MgrModel::onSpeakerAudioLevel(position, levelIndex);
    if (m_settingsDialog)
        if (SettingsPageAudioVideo* page = m_settingsDialog->audioVideoSettingsPage())
            page->onAudioGraphSpkrData(position, levelIndex);
}

bool QClientManager::onVideoSample(VideoBuffer* frame, int cameraId)
{
    if (!isAVSettingsTestActive())
        return true;
    m_settingsDialog->deliverVideoSample(frame, cameraId);
    return false;
}
