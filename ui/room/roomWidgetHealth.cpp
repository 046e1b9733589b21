// The room window's side of its network health (roomNetworkHealth.h): the storage indicator and the
// status strip laid out, the ping and store callbacks forwarded, what the health asks of the window, and
// the talker tick.
#include "engine/vEngine.h"
#include "protocol/clientMetrics.h"
#include "store/permissionIds.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/customPopup.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/vProgressBar.h"
#include "ui/models/roomPeople.h"
#include "ui/room/roomNetworkHealth.h"
#include "ui/room/roomRecording.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"

#include <QHBoxLayout>
#include <QLabel>

void RoomWidget::setupHealthAndStatus()
{
    // The storage indicator sits beside the status strip.
    m_networkHealth->buildStorageIndicator(m_bottomStrip);

    // The status strip: the room message on the left, the event text on the right, both plain text
    // (the room message comes from another participant).
    if (auto* row = qobject_cast<QHBoxLayout*>(m_roomStatusRow->layout())) {
        row->setContentsMargins(0, 2, 0, 0);
        row->setStretchFactor(m_statusCompanionLabel, 1);
    }
    for (QLabel* label : { m_statusMessageLabel, m_statusCompanionLabel }) {
        label->setFont(sharedFont8pt());
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setWordWrap(true);
        showAsText(label);
    }
    m_statusCompanionLabel->hide();
    updateStatusStrip();
}

void RoomWidget::onRoomProxyPing(uint32_t ms)
{
    m_networkHealth->onRoomProxyPing(ms);
}

void RoomWidget::onRoomServerPing(uint32_t ms)
{
    m_networkHealth->onRoomServerPing(ms);
}

void RoomWidget::onContentOnline(bool online)
{
    m_networkHealth->onContentOnline(online);
}

// ---- What the network health asks of the window ----

void RoomWidget::reportMediaOverUdp(bool udp)
{
    if (host())
        host()->setMediaOverUdp(this, udp);
}

bool RoomWidget::detailedAudioLogging() const
{
    return host() && host()->detailedAudioLogging();
}

void RoomWidget::giveUpUdp()
{
    if (VEngine* eng = engine())
        eng->postMsg(eng->newMsg(kEngineMsgGiveUpUdp, nullptr));
    turnOffP2Pmode();
}

void RoomWidget::metricSecondPassed()
{
    eventCountdownStep();
}

QRect RoomWidget::healthPopupRow() const
{
    return m_toolbarRow ? m_toolbarRow->geometry() : QRect();
}

// ---- Talkers ----

void RoomWidget::clearTalkers()
{
    expireTalkers();
    for (VProgressBar* meter : { m_micLevelBar, m_speakerLevelBar })
        if (meter)
            meter->setValue(0);
    feedRecorderSpeakerAudio();
}

void RoomWidget::feedRecorderSpeakerAudio()
{
    // While this client records the room itself, the recorder takes played audio exactly while someone
    // talks.
    if (recording().isLocalRecordingRunning() && isSpeakerOn())
        recordSpeakerAudio(!people().talkers().isEmpty());
}
