// Newer versions: the manager's update notice becomes an update dialog (and the About box's offer), the
// user's choice opens the download page or only postpones, and the stored offers can be shown again.
#include "app/palvek.h"
#include "base/globals.h"
#include "base/log.h"
#include "protocol/mgrApiTypes.h"

void Palvek::onUpdateAvailable(const QString& latest, const QString& current, bool offeredBefore,
    const QString& popupRange, const QString& aboutRange)
{
    QClientManager::onUpdateAvailable(latest, current, offeredBefore, popupRange, aboutRange);
    VLOG << "latest version = " << latest << " currentversion = " << current << " product name = " << gProductName
         << " previousVersionToPopUpgradeMsg=" << popupRange << " previousVersionShowAboutBoxUpgrade=" << aboutRange;
    m_showUpdateInAbout = isInVersionRange(aboutRange, current);
    VLOG << "showUpdateInAbout = " << m_showUpdateInAbout;
    if (gRecordingBot) {
        VLOG << "cannot update recording bot";
        return;
    }
    if (clientType() == 10 || clientType() == 12 || m_keyLogon)
        return;
    m_latestVersion = latest;
    if (latest == current) {
        m_showUpdateInAbout = false;
        return;
    }
    if (offeredBefore)
        return;
    if (!isInVersionRange(popupRange, current) || findUpgradeAvailableDlg(latest) >= 0)
        return;
    auto* dialog = new VUpgradeAvailableDialog(this, 0, latest, QString(), 0, false);
    connect(dialog, &VUpgradeAvailableDialog::upgradeAck, this, &Palvek::onUpgradeAck);
    upgradeDialogs().append(dialog);
    dialog->show();
}

void Palvek::onUpgradeAck(quint32 id, int choice)
{
    static const char* const kChoiceLines[]
        = { "update now", "update next login", "update in 10 days", "update in 30 days", "update next release" };
    if (choice == 0)
        onNeedNewVersion();
    if (choice >= 0 && choice <= 4)
        VLOG << kChoiceLines[choice];
    // Every update notice's dialog has id 0: the one that answered leaves the list, not the first.
    auto* answered = qobject_cast<VUpgradeAvailableDialog*>(sender());
    QList<QPointer<VUpgradeAvailableDialog>>& dialogs = upgradeDialogs();
    if (answered)
        dialogs.removeAll(answered);
    dialogs.removeAll(nullptr);
    if (m_exitAfterUpdateDialogs && dialogs.isEmpty())
        trayExit();
}

void Palvek::onShowUpgrades()
{
    for (int i = 0; i < upgradeCount(); ++i) {
        const UpgradeNotice* notice = upgradeAt(i);
        if (notice && !notice->seen)
            QClientManager::onUpgradeAvailable(notice->id, notice->first, notice->second, notice->version);
    }
}
