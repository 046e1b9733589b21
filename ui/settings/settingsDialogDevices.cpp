// The settings window's side of the Audio/Video and Customization pages: building them, the device lists
// and camera frames the shell forwards, and the recommended audio library.
#include "ui/settings/settings.h"

#include "ui/settings/editProfilePictureDialog.h"
#include "ui/settings/settingsHost.h"
#include "ui/settings/settingsPageAudioVideo.h"
#include "ui/settings/settingsPageCustomization.h"

#include <QListWidget>
#include <QStackedWidget>

void VSettingsDialog::addAudioVideoPage()
{
    // The page works on the shell's manager session: without one there is nothing to show.
    if (!m_host)
        return;
    m_avPage = new SettingsPageAudioVideo(m_host, this, m_audioVideoOnly);
    m_audioVideoPage = m_avPage;
    m_audioVideoIndex = addPage(m_avPage);
    if (m_audioVideoOnly)
        connect(m_avPage, &SettingsPageAudioVideo::done, this, &QDialog::close);
}

void VSettingsDialog::addCustomizationPage()
{
    m_customizationPage = new SettingsPageCustomization(this);
    m_customizationIndex = addPage(m_customizationPage);
    connect(m_customizationPage, &SettingsPageBase::changesSaved, this, &VSettingsDialog::onChangesSaved);
    connect(
        m_customizationPage, &SettingsPageCustomization::themeSettingsChanged, this, &VSettingsDialog::onThemeChanged);
}

void VSettingsDialog::onAudioDevices()
{
    if (m_avPage)
        m_avPage->onAudioDevices();
}

void VSettingsDialog::onVideoDevices()
{
    if (m_avPage)
        m_avPage->onVideoDevices();
}

void VSettingsDialog::updateAudioLibraries()
{
    if (!m_avPage)
        return;
    m_avPage->markRecommendedAudioLibrary();
    // A longer radio text may need a wider page.
    m_avPage->adjustSize();
    adjustSize();
}

bool VSettingsDialog::isCameraPreviewActive() const
{
    if (profilePictureDialogTakesPhoto())
        return true;
    return m_avPage && m_avPage->isAvTestRunning();
}

void VSettingsDialog::deliverVideoSample(VideoBuffer* frame, int camera)
{
    if (profilePictureDialogTakesPhoto()) {
        if (camera == 1)
            profilePictureDialog()->onVideoSample(frame, 1);
        return;
    }
    if (m_avPage && m_avPage->isAvTestRunning())
        m_avPage->onVideoSample(frame, camera);
}
