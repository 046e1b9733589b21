// The shell's side of the settings window that the manager session's answers reach: the account update
// answer, the client-extension list, and the window's closing.
#include "app/qClientManager.h"

#include "base/log.h"
#include "protocol/mgrApiTypes.h"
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
        m_settingsDialog->onAccountUpdateRefused(code, text, link);
        return;
    }
    QString name = m_settingsDialog->displayName();
    if (name.isEmpty())
        name = m_settingsDialog->firstName() + QLatin1Char(' ') + m_settingsDialog->lastName();
    if (name != m_displayName) {
        m_displayName = name;
        if (PresenceWidget* pane = presencePane())
            pane->updateMyPresenceTab(name);
        setUserName(name);
        renameOwnUserInRooms(name);
    }
    m_settingsDialog->onAccountUpdateAccepted();
}

namespace {

void reportToSettings(VSettingsDialog* dialog, uint16_t code, const QString& text, const QString& link)
{
    if (!dialog)
        return;
    if (code != 0)
        dialog->showRequestResult(code, text, link);
    else
        dialog->onAccountUpdateResult();
}

} // namespace

void QClientManager::onResponse22007(uint16_t code, const QString& text, const QString& link)
{
    MgrModel::onResponse22007(code, text, link);
    reportToSettings(m_settingsDialog, code, text, link);
}

// Passwords change on the portal; an answer that still arrives is reported like the others.
void QClientManager::onResponse31008(uint16_t code, const QString& text, const QString& link)
{
    MgrModel::onResponse31008(code, text, link);
    reportToSettings(m_settingsDialog, code, text, link);
}

void QClientManager::onProfileImageResponse(uint16_t code, const QString& text, const QString& link)
{
    MgrModel::onProfileImageResponse(code, text, link);
    reportToSettings(m_settingsDialog, code, text, link);
}

void QClientManager::onAccountName(const QString& a, const QString& accountName)
{
    MgrModel::onAccountName(a, accountName);
    if (m_settingsDialog)
        m_settingsDialog->setEmailAddress(a, accountName);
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
