// The shell's side of the settings window that the manager session's answers reach: the account update
// answer, the client-extension list, and the window's closing.
#include "app/qClientManager.h"

#include "base/log.h"
#include "ui/presence/presenceWidget.h"
#include "ui/settings/settings.h"

VSettingsDialog* QClientManager::settingsWindow() const
{
    return m_settingsDialog;
}

void QClientManager::showSettingsDlg(bool)
{
    VLOG << "showSettingsDlg() called on QClientManager.  Expected a subclass to override this method.";
}

void QClientManager::onResponse22006(uint16_t code, const QString& text, const QString& link)
{
    MgrModel::onResponse22006(code, text, link);
    // The same answer also reports other requests (a bridge list update); only an awaited account
    // update's answer ends the wait, and only that one may rename the user from the page's fields.
    if (!m_settingsDialog || !m_settingsDialog->takeAccountUpdateAnswer())
        return;
    if (code != 0) {
        m_settingsDialog->showRequestResult(code, text, link);
        return;
    }
    // The names typed on the personal information page come with that page; until then the names
    // stand as the account has them.
    m_settingsDialog->onAccountUpdateResult();
}

void QClientManager::onClientExtensions(const QList<ClientExtension>& extensions)
{
    MgrModel::onClientExtensions(extensions);
    if (m_settingsDialog)
        m_settingsDialog->onClientExtensions();
}

void QClientManager::onCloseSettings()
{
    if (!m_settingsDialog)
        return;
    m_settingsDialog->deleteLater();
    m_settingsDialog = nullptr;
}
