// The main window's side of the settings window: opening it on a page from the presence pane and the room
// windows, wiring its signals, and applying what its pages saved to the panes and the open rooms.
#include "app/palvek.h"

#include "base/edition.h"
#include "base/globals.h"
#include "base/log.h"
#include "base/userPrefs.h"
#include "protocol/roomApi.h"
#include "store/cache.h"
#include "store/permissionIds.h"
#include "ui/foundation/upgradeDialogs.h"
#include "ui/models/managerItems.h"
#include "ui/presence/presenceWidget.h"
#include "ui/room/roomSharing.h"
#include "ui/room/roomWidget.h"
#include "ui/settings/settings.h"
#include "ui/signon/logonWidget.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// A key log-in has no account name to ask for.
constexpr uint32_t kKeyLogonKind = 3;

} // namespace

QDialog* Palvek::settingsDialog()
{
    return m_settingsDialog;
}

QWidget* Palvek::openSettingsDialog() const
{
    return m_settingsDialog;
}

QRect Palvek::settingsPlacementArea() const
{
    QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->availableGeometry() : QRect();
}

// Shows the settings window on the audio and video page or the general page, creating it when none
// exists. Without the manager link it ends with m_settingsDialog null, so callers that go on to
// pick another page test that pointer first.
void Palvek::showSettingsDlg(bool audioVideoPage)
{
    // Without the manager link only the connection settings can open.
    if (!isConnectedToMgr()) {
        // deleteLater waits for the event loop, so the window survives a call that came from one
        // of its own signals. The member is cleared at once, and callers already see no settings
        // window.
        if (m_settingsDialog)
            m_settingsDialog->deleteLater();
        m_settingsDialog = nullptr;
        onConnectionSettings();
        return;
    }
    if (!m_settingsDialog) {
        // The parent is the last room window in the list, or the main window when no room is open.
        QWidget* parent = roomWindowCount() > 0 ? static_cast<QWidget*>(roomWindowAt(roomWindowCount() - 1)) : this;
        m_settingsDialog = new VSettingsDialog(parent, this, false, false);
        connect(m_settingsDialog, &VSettingsDialog::optionsChanged, this, &Palvek::onOptionsChanged);
        connect(m_settingsDialog, &VSettingsDialog::videoOnSecondDisplayChanged, this, &Palvek::resetPopupVideoPos);
        connect(m_settingsDialog, &VSettingsDialog::done, this, &Palvek::onSettingsDlgClosed);
        connect(m_settingsDialog, &VSettingsDialog::clearCache, this, &Palvek::onCacheCleared);
        connect(m_settingsDialog, &VSettingsDialog::showKey, this, &Palvek::onShowKeyLink);
        connect(m_settingsDialog, &VSettingsDialog::themeSettingsChanged, this, &Palvek::setThemeIndex);
        requestProfileImages({ qMakePair(userId(), ownPictureStamp()) }, 0);
        // The account name is requested once for each new dialog, and just for an account that may
        // change its e-mail address. ownAccountItem() can be null, hence the test before its
        // permission is read.
        if (logonKind() != kKeyLogonKind && ownAccountItem()
            && ownAccountItem()->hasPermission(AccountPermission::ChangeEmailAddress))
            sendGetAccountName();
    }
    if (audioVideoPage)
        m_settingsDialog->showAudioVideoPage();
    else
        m_settingsDialog->selectGeneralPage();
    // Centred inside the available area, not from the desktop's origin.
    const QRect area = settingsPlacementArea();
    // An available area at (0, 40) of 1920 x 1040 and a window of 800 x 600 give left = 0 + 1120 /
    // 2 = 560 and top = 40 + 440 / 2 = 260.
    m_settingsDialog->move(area.left() + (area.width() - m_settingsDialog->width()) / 2,
        area.top() + (area.height() - m_settingsDialog->height()) / 2);
    m_settingsDialog->show();
}

void Palvek::closeSettings()
{
    onCloseSettings();
}

void Palvek::onSettings()
{
    showSettingsDlg(true);
}

void Palvek::onShowGeneralSettings()
{
    onShowGeneralSettings(false);
}

// The window first opens on its audio and video page and then switches, because showSettingsDlg
// knows two pages only. The pointer is null here when the link was down and the connection
// settings opened instead.
void Palvek::onShowGeneralSettings(bool highlightEmailChoice)
{
    showSettingsDlg(true);
    if (m_settingsDialog)
        m_settingsDialog->showGeneralPage(highlightEmailChoice);
}

// Switches the page of a window that is already open and never opens one, unlike
// onShowGeneralSettings.
void Palvek::showGeneralSettingsPage(bool highlight)
{
    if (m_settingsDialog)
        m_settingsDialog->showGeneralPage(highlight);
}

void Palvek::onShowCustomizationSettings()
{
    showSettingsDlg(true);
    if (m_settingsDialog)
        m_settingsDialog->showCustomizationPage();
}

void Palvek::showTranslationServicesSettings()
{
    if (m_settingsDialog)
        m_settingsDialog->showTranslationPage();
}

void Palvek::onChangeProfilePicture()
{
    showSettingsDlg(true);
    if (m_settingsDialog)
        m_settingsDialog->showProfilePictureEditor();
}

void Palvek::onSettingsDlgClosed()
{
    onCloseSettings();
    remindEmailChoice();
    // Every open room reads the preferences again (its alerts and pop-ups follow what was saved).
    for (int i = 0; i < roomWindowCount(); ++i)
        roomWindowAt(i)->onSettingsDlgClosed();
}

// Passes saved options on: first to the presence pane and the rooms, then to the global file name
// formats, and last to the screen wake setting.
void Palvek::onOptionsChanged()
{
    if (m_presenceWidget)
        m_presenceWidget->onOptionsChanged();
    for (int i = 0; i < roomWindowCount(); ++i)
        roomWindowAt(i)->onDisplayOptionsChanged();
    UserPrefs prefs;
    prefs.load();
    gTimestampFilenames = prefs.timestampFilenames;
    updateFileNameFormats(prefs.dateDMYformat, prefs.times24HrFormat);
    // The local variable prefs hides the member function of the same name, so the call needs this.
    // The window's own copy is loaded separately from the local one above.
    this->prefs().load();
    // A room sharing its screen keeps the screen awake whatever the option says.
    for (int i = 0; i < roomWindowCount(); ++i)
        if (roomWindowAt(i)->sharing().isShareSessionOpen())
            return;
    // Reached when no room has a share session open. The return in the loop leaves the whole
    // method, so a step added below this line would be skipped during a share.
    updateKeepScreenOn(false);
}

// Empties the cache of each open room; a room without one is passed over.
void Palvek::onCacheCleared()
{
    for (int i = 0; i < roomWindowCount(); ++i)
        if (Cache* cache = roomWindowAt(i)->cache())
            cache->clearData();
}

void Palvek::onPicInPicChanged(bool on)
{
    setPicInPic(on ? 1 : 0);
    for (int i = 0; i < roomWindowCount(); ++i)
        roomWindowAt(i)->onPicInPicChanged(on);
}

void Palvek::resetPopupVideoPos()
{
    for (int i = 0; i < roomWindowCount(); ++i)
        roomWindowAt(i)->relayoutVideoPanel();
}

void Palvek::onNoCameraOk()
{
    stopCamera(1);
    stopCamera(2);
    for (int i = 0; i < roomWindowCount(); ++i)
        roomWindowAt(i)->startLocalVideo(false, 1);
}

void Palvek::onShowKeyLink(bool show)
{
    if (m_logonWidget)
        m_logonWidget->setKeyLogInButtonVisible(show);
}

// Tells the user that a room uses a feature which needs a newer version. Accepting leads to
// onNeedNewVersion. The notice is dropped when the room's window is no longer open.
void Palvek::onFeatureDetails(
    uint16_t, uint64_t roomId, uint16_t, const QString& text1, const QString& text2, uint8_t mode)
{
    RoomWidget* room = findRoomWindow(roomId);
    if (!room)
        return;
    auto* notice = new VNewFeatureInUseDialog(room, text1, text2, mode, m_presencePos, m_presenceSize);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    connect(notice, &QDialog::accepted, this, &Palvek::onNeedNewVersion);
    // In the required mode, refusing the upgrade means leaving the room. The exit reason is set
    // before the notice shows, so it is in place when rejected calls exitRoom. The room is the
    // receiver, so Qt drops the connection if the room goes first.
    if (mode == VNewFeatureInUseDialog::kModeRequired) {
        room->setExitReason(kRoomExitForUpgrade);
        connect(notice, &QDialog::rejected, room, &RoomWidget::exitRoom);
    }
    notice->show();
}
