// The settings window's side of the profile picture: opening the picture dialog, uploading or removing
// what it hands back, and the camera failure message.
#include "ui/settings/settings.h"

#include "base/log.h"
#include "ui/foundation/pictureBytes.h"
#include "ui/foundation/sharedConstants.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/managerItems.h"
#include "ui/models/mgrModel.h"
#include "ui/settings/editProfilePictureDialog.h"
#include "ui/settings/settingsHost.h"
#include "ui/settings/settingsPageBase.h"
#include "ui/settings/settingsPagePersonalInfo.h"

#include <QPointer>

namespace {

// The same encoded bytes go into the own account's item and to the server, so the picture shown
// here is the one that was uploaded.
QByteArray jpgBytes(const QPixmap& picture)
{
    return pictureBytes(picture, "JPG");
}

} // namespace

// The pointer empties itself when the dialog is destroyed, and casting null gives null, so callers
// need only a null check.
EditProfilePictureDialog* VSettingsDialog::profilePictureDialog() const
{
    return qobject_cast<EditProfilePictureDialog*>(m_profilePictureDialog.data());
}

// Decides where camera frames go: while this is true, deliverVideoSample hands them to the picture
// dialog and the A/V test gets none.
bool VSettingsDialog::profilePictureDialogTakesPhoto() const
{
    const EditProfilePictureDialog* dialog = profilePictureDialog();
    return dialog && dialog->isTakingPhoto();
}

void VSettingsDialog::onChangeProfilePicture()
{
    // One dialog at a time; without a host there is no session to read the pictures from.
    if (m_profilePictureDialog || !m_host)
        return;
    MgrModel& session = m_host->model();
    const BuddyItem* own = session.ownAccountItem();
    // Without an own account item the dialog starts with two empty pictures.
    auto* dialog = new EditProfilePictureDialog(
        own ? own->profilePicture() : QPixmap(), own ? own->smallProfilePicture() : QPixmap(), this);
    m_profilePictureDialog = dialog;
    connect(dialog, &EditProfilePictureDialog::pictureChanged, this, &VSettingsDialog::onProfilePictureChanged);
    connect(dialog, &EditProfilePictureDialog::pictureCleared, this, &VSettingsDialog::onProfilePictureCleared);
    connect(dialog, &EditProfilePictureDialog::startWebCam, this, &VSettingsDialog::onStartWebCam);
    connect(dialog, &EditProfilePictureDialog::stopWebCam, this, &VSettingsDialog::onStopWebCam);
    dialog->setTakePhotoEnabled(!session.cameraList().isEmpty());
    // A sign-out during the modal run deletes this window (and the picture dialog with it).
    QPointer<VSettingsDialog> self(this);
    // Watched as well as the window, because either can be deleted while exec() runs its own event
    // loop.
    QPointer<EditProfilePictureDialog> running(dialog);
    dialog->exec();
    if (!self)
        return;
    // Deleting here empties m_profilePictureDialog, which lets the next request open a new dialog.
    // If the dialog is already gone, this deletes null and does nothing.
    delete running.data();
}

void VSettingsDialog::onProfilePictureChanged(const QPixmap* large, const QPixmap* small)
{
    if (!m_host || !large || !small)
        return;
    MgrModel& session = m_host->model();
    BuddyItem* own = session.ownAccountItem();
    const QByteArray largeBytes = jpgBytes(*large);
    if (own)
        own->setPicture(largeBytes);
    // A stamp of 0 is raised to 1 on the session and on the own item; another value stays as it
    // is.
    if (session.ownPictureStamp() == 0) {
        session.setOwnPictureStamp(1);
        if (own)
            own->setPictureStamp(1);
    }
    // The second argument names the size: 0 for the large picture here, 1 for the small one below.
    // Clearing uses the same two numbers.
    session.sendSetProfileImage(session.userId(), 0, 1, largeBytes);
    const QByteArray smallBytes = jpgBytes(*small);
    if (own)
        own->setSmallPicture(smallBytes);
    session.sendSetProfileImage(session.userId(), 1, 1, smallBytes);
    VLOG << g_settingChangedNameFormat.arg(QStringLiteral("Profile picture changed"));
    // The session's own sends told the presence pane and the rooms; this window's page shows it too.
    if (m_personalInfo)
        m_personalInfo->showProfilePicture();
}

// Mirrors onProfilePictureChanged: both local pictures are emptied first, then both sizes are
// removed on the server, so the page redrawn at the end already finds no picture.
void VSettingsDialog::onProfilePictureCleared()
{
    if (!m_host)
        return;
    MgrModel& session = m_host->model();
    if (BuddyItem* own = session.ownAccountItem()) {
        own->setPicture(QByteArray());
        own->setSmallPicture(QByteArray());
    }
    session.sendRemoveProfileImage(session.userId(), 0);
    session.sendRemoveProfileImage(session.userId(), 1);
    VLOG << g_settingChangedNameFormat.arg(QStringLiteral("Profile picture reset"));
    if (m_personalInfo)
        m_personalInfo->showProfilePicture();
}

void VSettingsDialog::showWebcamStartFailure()
{
    new VDialog(nullptr, nullptr, applicationTitle(),
        tr("Webcam start failure") + QLatin1Char('\n')
            + tr("Please check if the webcam is in use by another application"),
        this, false, false, false, nullptr, QString(), Qt::AlignCenter);
}
