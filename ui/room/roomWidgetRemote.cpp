// Helping another participant from a distance: remote control of the participant's devices (the
// controller and its windows live in avRemoteControl.cpp; the room events reach it from here), and a
// system-information report sent with consent. The clipboard of a remote-control partner is the room's
// remote control.
#include "ui/room/roomWidget.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/systemReport.h"
#include "protocol/avRemoteSettings.h"
#include "store/permissionIds.h"
#include "store/userRecord.h"
#include "ui/models/managerItems.h"
#include "ui/models/mgrModel.h"
#include "ui/room/avRemoteControl.h"

#include <QCloseEvent>
#include <QSize>

namespace {

// The consent question: a close that is no answer must not read as No.
class ConsentDialog : public VYesNoDialog {
public:
    using VYesNoDialog::VYesNoDialog;
    bool closedWithoutAnswer() const { return m_closing; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        m_closing = true;
        VYesNoDialog::closeEvent(event);
    }

private:
    bool m_closing = false;
};

} // namespace

void RoomWidget::setupRemoteHelp()
{
    m_avRemoteControl = new AvRemoteControl(this, this);
    setPeopleMenuHandler(m_requestAvControlAct, [this](const PeopleTarget& t) {
        if (!t.record)
            return;
        onRequestAvRemoteControl(t.userId, t.record->m_displayName,
            t.record->hasPermission(RoomPermission::RemoteAudio), t.record->hasPermission(RoomPermission::RemoteVideo),
            t.record->hasPermission(RoomPermission::RemoteLight));
    });
}

bool RoomWidget::avRemoteControlReady() const
{
    return m_avRemoteControl && !m_avRemoteControl->isBusy();
}

void RoomWidget::onRequestAvRemoteControl(
    quint64 aSelectedUserId, QString aSelectedUserName, bool aControlAudio, bool aControlVideo, bool aControlLight)
{
    if (m_avRemoteControl)
        m_avRemoteControl->start(aSelectedUserId, aSelectedUserName, aControlAudio, aControlVideo, aControlLight);
}

// ---------------------------------------------------------------- the endpoint's messages

void RoomWidget::onAvRemoteStarted(uint64_t senderId, bool accepted)
{
    if (m_avRemoteControl)
        m_avRemoteControl->onAVRC_ControlRequestResponse(senderId, accepted);
}

void RoomWidget::onAvRemoteSettings(uint64_t senderId, const AvRemoteSettings& s)
{
    if (!m_avRemoteControl)
        return;
    QList<QSize> sizes;
    for (const auto& pair : s.pairs)
        sizes << QSize(int(pair.first), int(pair.second));
    m_avRemoteControl->onAVRC_GetSettingsResponse(senderId, s.device, s.switches[0], s.switches[1], s.switches[2],
        s.switches[3], int(s.values[0]), int(s.values[1]), int(s.values[2]), int(s.values[3]), int(s.values[4]),
        int(s.values[5]), sizes);
}

void RoomWidget::onAvRemoteEnableMic(uint64_t senderId, bool on)
{
    if (m_avRemoteControl)
        m_avRemoteControl->onAVRC_EnableMicrophone(senderId, on);
}

void RoomWidget::onAvRemoteEnableSpeaker(uint64_t senderId, bool on)
{
    if (m_avRemoteControl)
        m_avRemoteControl->onAVRC_EnableSpeaker(senderId, on);
}

void RoomWidget::onAvRemoteEnableCamera(uint64_t senderId, bool on)
{
    if (m_avRemoteControl)
        m_avRemoteControl->onAVRC_EnableCamera(senderId, on);
}

void RoomWidget::onAvRemoteEnableLight(uint64_t senderId, bool on)
{
    if (m_avRemoteControl)
        m_avRemoteControl->onAVRC_EnableLight(senderId, on);
}

void RoomWidget::onAvRemoteMicVolume(uint64_t senderId, uint32_t volume)
{
    if (m_avRemoteControl)
        m_avRemoteControl->onAVRC_SetMicVolume(senderId, int(volume));
}

void RoomWidget::onAvRemoteSpeakerVolume(uint64_t senderId, uint32_t volume)
{
    if (m_avRemoteControl)
        m_avRemoteControl->onAVRC_SetSpeakerVolume(senderId, int(volume));
}

void RoomWidget::onAvRemoteCameraZoom(uint64_t senderId, uint32_t zoom)
{
    if (m_avRemoteControl)
        m_avRemoteControl->onAVRC_SetCameraZoom(senderId, int(zoom));
}

void RoomWidget::onAvRemoteResolution(uint64_t senderId, uint32_t width, uint32_t height)
{
    if (m_avRemoteControl)
        m_avRemoteControl->onAVRC_SetCameraResolution(senderId, int(width), int(height));
}

void RoomWidget::stopAvRemoteControlOf(uint64_t userId)
{
    if (m_avRemoteControl && m_avRemoteControl->isBusy())
        m_avRemoteControl->stop(userId);
}

// ---------------------------------------------------------------- system information

void RoomWidget::onGetSystemInfo(quint64 targetUserId)
{
    sendRequestSystemInfo(targetUserId);
}

void RoomWidget::onRequestSystemInfo(uint64_t requesterId)
{
    // One consent question at a time.
    if (m_sysInfoDialog) {
        VLOG << QStringLiteral("system information request of user %1 dropped: a question is open").arg(requesterId);
        return;
    }
    m_sysInfoRequester = requesterId;
    const UserRecord* requester = findUser(requesterId);
    if (!requester)
        return;
    auto* dialog = new ConsentDialog(this, gFullProductName,
        tr("Do you want to allow %1 to collect your system information?").arg(requester->m_displayName),
        SLOT(onGetSystemInfoOK()), SLOT(onGetSystemInfoNo()), this);
    m_sysInfoDialog = dialog;
    connect(dialog, &VYesNoDialog::dlgClosed, this, &RoomWidget::onGetSystemInfoClosed);
}

void RoomWidget::onGetSystemInfoOK()
{
    if (m_sysInfoRequester == 0)
        return;
    const uint64_t requester = m_sysInfoRequester;
    const BuddyItem* own = managerModel() ? managerModel()->ownAccountItem() : nullptr;
    SystemInfo info;
    const QString path = writeSystemInfoFile(info, own ? own->fullName() : QString(), own ? own->email() : QString(),
        own ? own->telephone() : QString(), QString(), QString());
    if (!path.isEmpty()) {
        if (!findUser(requester)) {
            new VDialog(nullptr, nullptr, gFullProductName,
                tr("The user who requested system information is no longer in the room"), dialogParent());
        } else {
            startSendingFiles(requester, QStringList { path }, true);
        }
    }
    // An accepted question only hides: it goes now.
    if (m_sysInfoDialog)
        m_sysInfoDialog->deleteLater();
    m_sysInfoRequester = 0;
    m_sysInfoDialog = nullptr;
}

void RoomWidget::onGetSystemInfoNo()
{
    const auto* consent = dynamic_cast<const ConsentDialog*>(m_sysInfoDialog.data());
    const bool closed = consent && consent->closedWithoutAnswer();
    if (m_sysInfoRequester != 0 && !closed)
        sendRequestSystemInfoDenied(m_sysInfoRequester);
    m_sysInfoRequester = 0;
    m_sysInfoDialog = nullptr;
}

void RoomWidget::onGetSystemInfoClosed()
{
    m_sysInfoRequester = 0;
    m_sysInfoDialog = nullptr;
}

void RoomWidget::onRequestSystemInfoDenied()
{
    new VDialog(nullptr, nullptr, gFullProductName, tr("Sorry, your request for system information was declined."),
        dialogParent());
}
