// The main window's side of the connection settings (the sign-on page's button, and every settings opener
// while the manager link is down) and of the chat language the settings window saves.
#include "app/palvek.h"

#include "ui/settings/settings.h"

void Palvek::onConnectionSettings()
{
    if (!m_settingsDialog) {
        m_settingsDialog = new VSettingsDialog(this, this, true, false);
        connect(m_settingsDialog, &VSettingsDialog::done, this, &QClientManager::onCloseSettings);
        connect(m_settingsDialog, &VSettingsDialog::showKey, this, &Palvek::onShowKeyLink);
    }
    const QRect area = settingsPlacementArea();
    m_settingsDialog->move(area.left() + (area.width() - m_settingsDialog->width()) / 2,
        area.top() + (area.height() - m_settingsDialog->height()) / 2);
    m_settingsDialog->show();
}

void Palvek::chatLanguageChanged(const QString&)
{
    // The rooms read the stored code themselves.
    onChatLanguageChanged();
}
