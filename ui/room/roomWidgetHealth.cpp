// Network statistics and health of the room window: the one-second metric tick (rates, transport,
// storage indicator, event countdown, the 30-second health report and the UDP give-up rule), the
// talker tick, the ping events, the health button with its pop-up and the connection summary.
#include "base/globals.h"
#include "base/log.h"
#include "base/serverTexts.h"
#include "base/vutil.h"
#include "engine/vEngine.h"
#include "protocol/clientMetrics.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/customPopup.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/vProgressBar.h"
#include "ui/models/mgrModel.h"
#include "ui/models/roomPeople.h"
#include "ui/room/roomRecording.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"
#include "ui/room/toolbarWidget.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>

namespace {

constexpr int kHealthEntries = 8;
constexpr int kRightCentred = Qt::AlignRight | Qt::AlignVCenter; // 130
constexpr int kPopupOverlap = 6;

int64_t realPingClock()
{
    return currentTimeMillis();
}

int64_t (*gPingClock)() = realPingClock;

// One elapsed-time clock per kind of ping, shared by every room of the process; -1 until the first ping.
int64_t gProxyPingLogStart = -1;
int64_t gServerPingLogStart = -1;

// True when the ping is to be logged; the first ping of the process only starts the clock.
bool pingLogDue(int64_t& start)
{
    const int64_t now = gPingClock();
    if (start < 0) {
        start = now;
        return false;
    }
    if (now - start <= RoomWidget::kPingLogMs)
        return false;
    start = now;
    return true;
}

QString figureText(float figure)
{
    return QStringLiteral("%1").arg(double(figure), 5, 'f', 1);
}

} // namespace

void RoomWidget::setPingClockForTest(int64_t (*clock)())
{
    gPingClock = clock ? clock : realPingClock;
    gProxyPingLogStart = -1;
    gServerPingLogStart = -1;
}

void RoomWidget::setupHealthAndStatus()
{
    connect(&m_metricTimer, &QTimer::timeout, this, &RoomWidget::metricTick);

    // The storage indicator sits beside the status strip, hidden until the tick has a limit to show.
    m_storageLabel = new QLabel(m_bottomStrip);
    m_storageLabel->setFont(sharedFont8pt());
    showAsText(m_storageLabel);
    m_storageLabel->hide();
    m_storageBar = new VProgressBar(m_bottomStrip);
    m_storageBar->setRange(0, 100);
    m_storageBar->setValue(0);
    m_storageBar->setTextVisible(false);
    // The bar writes its percentage in the 8-point font: sized from that font, it follows the screen.
    const QFontMetrics metrics(sharedFont8pt());
    m_storageBar->setFixedSize(metrics.horizontalAdvance(QStringLiteral("100%")) * 2, metrics.height() + 2);
    m_storageBar->hide();
    if (auto* strip = qobject_cast<QHBoxLayout*>(m_bottomStrip->layout())) {
        strip->addWidget(m_storageLabel);
        strip->addWidget(m_storageBar);
    }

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

// ---- The metric tick ----

QString RoomWidget::ratesTextFor(uint32_t sendSum, uint32_t receivedDelta)
{
    const float send = float(sendSum) / 100.0f;
    const float received = float(receivedDelta) / 100.0f;
    const QString sendText = send > 1000.0f ? QStringLiteral("Send %1 Mbps ").arg(figureText(send / 1000.0f))
                                            : QStringLiteral("Send %1 Kbps ").arg(figureText(send));
    const QString receiveText = received > 1000.0f
        ? QStringLiteral("\nRecv %1 Mbps ").arg(figureText(received / 1000.0f))
        : QStringLiteral("\nRecv %1 Kbps ").arg(figureText(received));
    return sendText + receiveText;
}

int RoomWidget::qualityBars(int serverPingMs)
{
    if (serverPingMs < 120)
        return 5;
    if (serverPingMs < 200)
        return 4;
    if (serverPingMs < 300)
        return 3;
    if (serverPingMs < 400)
        return 2;
    return 1;
}

void RoomWidget::metricTick()
{
    VEngine* const eng = engine();
    // Only while the engine lives: its statistics go with it.
    if (eng) {
        const EngineTrafficStats* stats = &eng->trafficStats();
        if (m_secondStats.stats() != stats)
            m_secondStats.attach(stats);
        m_secondStats.update();
        uint32_t send = 0;
        for (int i = 0; i < EngineTrafficStats::kLinkCount; ++i) {
            const EngineTrafficStatsDelta::LinkDelta& link = m_secondStats.link(i);
            send += link.counters[2] + link.counters[4];
            for (const StreamCounterDelta& stream : link.streams)
                send += uint32_t(stream.m_sumDelta);
        }
        m_ratesText = ratesTextFor(send, m_secondStats.totalBytesDelta());
    } else if (m_secondStats.stats()) {
        m_secondStats.attach(nullptr);
    }

    if (host())
        host()->setMediaOverUdp(this, isUdpActive());

    if (isPeerConnected())
        m_linkText = isP2PUdpActive() ? QStringLiteral("P2P UDP\t") : QStringLiteral("P2P TCP\t");
    else
        m_linkText = isRoomUdpActive() ? QStringLiteral("Room UDP\t") : QStringLiteral("Room TCP\t");
    if (auto* popup = qobject_cast<NetworkHealthCustomPopup*>(m_healthPopup.data())) {
        popup->m_healthLine1->setText(m_ratesText);
        popup->m_healthLine2->setText(m_linkText);
        popup->adjustSize();
    }

    if (hasPermission(RoomPermission::ModifyContent))
        updateStorageIndicator(int64_t(contentTotal()), int64_t(contentLimit()));

    eventCountdownStep();

    if (!engine())
        return;
    if (m_metricTicks % kLossLogTicks == 0 && m_lostConnections != m_lostConnectionsLogged) {
        VLOG << QStringLiteral("Lost room connection %1 times in the last 5 minutes")
                    .arg(m_lostConnections - m_lostConnectionsLogged);
        m_lostConnectionsLogged = m_lostConnections;
    }
    ++m_metricTicks;
    if (m_metricTicks == 1 || m_metricTicks % kHealthReportTicks == 0)
        runHealthStep();
}

void RoomWidget::updateStorageIndicator(int64_t used, int64_t limit)
{
    if (!m_storageLabel || !m_storageBar)
        return;
    if (m_contentStatusKnown && !m_contentOnline) {
        m_storageLabel->setText(tr("Database Offline."));
        m_storageLabel->show();
        m_storageBar->hide();
        return;
    }
    if (limit <= 0) {
        m_storageLabel->clear();
        m_storageBar->hide();
        return;
    }
    int64_t percent = 100;
    if (used < limit)
        percent = used * 100 / limit;
    const QString text = tr("%1 of %2 MB").arg(double(used) / 1048576.0, 0, 'f', 1).arg(qlonglong(limit / 1048576));
    m_storageLabel->setText(text);
    m_storageLabel->show();
    if (m_storageBar->value() != int(percent))
        m_storageBar->setValue(int(percent));
    if (m_storageBar->isHidden())
        m_storageBar->show();
    m_storageBar->setToolTip(text);
}

bool RoomWidget::applyUdpGapRule(bool udpActive, uint32_t gaps)
{
    if (!udpActive)
        return false;
    if (gaps > uint32_t(m_udpGapThreshold))
        ++m_udpGapStrikes;
    else
        --m_udpGapStrikes;
    if (m_udpGapStrikes < 0) {
        m_udpGapStrikes = 0;
        return false;
    }
    if (m_udpGapStrikes <= 1)
        return false;
    ++m_udpGiveUpCount;
    if (host() && host()->detailedAudioLogging())
        sendAppPing(uint64_t(currentTimeMillis()));
    VLOG << "Warning:  Give up on UDP.  Too many audio gaps.";
    giveUpUdp();
    return true;
}

void RoomWidget::giveUpUdp()
{
    if (VEngine* eng = engine())
        eng->postMsg(eng->newMsg(kEngineMsgGiveUpUdp, nullptr));
    turnOffP2Pmode();
}

void RoomWidget::runHealthStep()
{
    // The audio thread's gap counter (a block of zeros while the manager has no audio thread).
    if (VClientManager* session = managerSession()) {
        const AudioCounter* counter = &session->audioCounters();
        if (m_audioGapStats.block() != counter)
            m_audioGapStats.attach(counter);
    }
    m_audioGapStats.update();
    const uint32_t gaps = uint32_t(m_audioGapStats.m_sumDelta);
    applyUdpGapRule(isUdpActive(), gaps);
    const int bars = qualityBars(m_serverPingMs);
    setHealthIcon(bars);
    const QString host = engine() ? engine()->roomHost() : QString();
    if (m_reconnecting) {
        setHealthIcon(0);
        if (m_healthButton)
            m_healthButton->setToolTip(toolTipText(tr("Lost connection to %1").arg(host)));
        return;
    }
    sendHealthReport(bars);
    setHealthIcon(bars);
    if (m_healthButton)
        m_healthButton->setToolTip(toolTipText(tr("Connected to: %1").arg(proxyName().isEmpty() ? host : proxyName())));
}

void RoomWidget::sendHealthReport(int bars)
{
    const EngineTrafficStats& stats = engine()->trafficStats();
    const LinkTrafficStats& roomLink = stats.links[EngineTrafficStats::kRoomLink];
    const uint32_t now[5] = { stats.audioBytesReceived, stats.videoBytesReceived, stats.totalBytesReceived,
        roomLink.counters[0], roomLink.counters[1] };
    MetricValue entries[kHealthEntries] = {
        { 1015, uint32_t(m_audioGapStats.m_sumDelta) },
        { 1012, now[0] - m_lastHealth[0] },
        { 1013, now[1] - m_lastHealth[1] },
        { 1014, now[2] - m_lastHealth[2] },
        { 1002, now[3] - m_lastHealth[3] },
        { 1003, now[4] - m_lastHealth[4] },
        { 1016, uint32_t(m_proxyPingMs) },
        { 1017, uint32_t(m_serverPingMs) },
    };
    sendRoomUserHealth(uint8_t(bars), uint64_t(currentTimeMillis()), kHealthEntries, entries);
    for (int i = 0; i < 5; ++i)
        m_lastHealth[i] = now[i];
}

// ---- The health button ----

QString RoomWidget::healthIconFile(int index) const
{
    if (index <= 0)
        return m_darkTheme ? QStringLiteral(":sharedWidgets/lostConnection_white.png")
                           : QStringLiteral(":sharedWidgets/lostConnection.png");
    const int bars = qMin(index, 5);
    return m_darkTheme ? QStringLiteral(":sharedWidgets/bars%1.png").arg(bars)
                       : QStringLiteral(":sharedWidgets/bars%1lite.png").arg(bars);
}

void RoomWidget::setHealthIcon(int index)
{
    m_healthIconIndex = index;
    if (!m_healthButton)
        return;
    setScaledButtonIcon(m_healthButton, healthIconFile(index), m_scaleFactor);
    setButtonIconSizes(m_healthButton, QSize(40, 40), QSize(24, 24), m_scaleFactor);
}

void RoomWidget::onHealthBtnHover()
{
    hideHoverPopups();
    if (m_healthPopup)
        return;
    auto* popup = new NetworkHealthCustomPopup(tr("Network"), this);
    if (popup->m_settingsButton)
        popup->m_settingsButton->hide();
    popup->m_healthLine1->setText(m_ratesText);
    popup->m_healthLine2->setText(m_linkText);
    connect(popup, &NetworkHealthCustomPopup::showhelp, this, &RoomWidget::onNetworkHealthBtn);
    connect(popup, &CustomPopup::done, this, &RoomWidget::onHealthPopupDone);
    popup->adjustSize();
    if (m_toolbarRow) {
        const QRect row = m_toolbarRow->geometry();
        popup->move(row.right() + 1 - popup->width(), row.bottom() + 1 - kPopupOverlap);
    }
    popup->m_arrowX = popup->width() - (m_healthButton ? m_healthButton->width() / 2 : 0);
    setHealthPopup(popup);
    popup->show();
}

void RoomWidget::onHealthBtnLeave()
{
    if (m_healthPopup)
        m_healthPopup->startCloseTimer(100);
}

void RoomWidget::onHealthPopupDone()
{
    if (m_healthPopup)
        m_healthPopup->deleteLater();
    setHealthPopup(nullptr);
}

void RoomWidget::onNetworkHealthBtn()
{
    // The address may come from the server's link table.
    openServerLink(clientUrl(QStringLiteral("NetworkHealth")));
}

// ---- Pings, storage state and talkers ----

void RoomWidget::onRoomProxyPing(uint32_t ms)
{
    m_proxyPingMs = int32_t(ms);
    if (pingLogDue(gProxyPingLogStart))
        VLOG << QStringLiteral("Room Proxy Ping: %1").arg(ms);
    const int row = findUserRow(ownUserId());
    if (row >= 0) {
        if (QStandardItem* cell = peopleModel()->item(row, PeopleProxyPing)) {
            cell->setTextAlignment(Qt::Alignment(kRightCentred));
            cell->setData(ms, kPeopleSortRole);
            cell->setData(ms, kPeopleProxyPingRole);
            cell->setText(QString::number(ms));
        }
    }
}

void RoomWidget::onRoomServerPing(uint32_t ms)
{
    m_serverPingMs = int32_t(ms);
    if (pingLogDue(gServerPingLogStart))
        VLOG << QStringLiteral("Room Server Ping: %1").arg(ms);
    const int row = findUserRow(ownUserId());
    if (row >= 0) {
        if (QStandardItem* cell = peopleModel()->item(row, PeopleRoomPing)) {
            cell->setTextAlignment(Qt::Alignment(kRightCentred));
            cell->setData(ms, kPeopleSortRole);
            cell->setData(ms, kPeopleRoomPingRole);
            cell->setText(QString::number(ms));
        }
    }
    if (m_healthButton)
        setHealthIcon(qualityBars(m_serverPingMs));
}

void RoomWidget::onContentOnline(bool online)
{
    m_contentStatusKnown = true;
    m_contentOnline = online;
}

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

QString RoomWidget::connectionLossSummary() const
{
    QString text = m_linkText;
    text += QStringLiteral("Lost Conn");
    if (engine())
        text += QStringLiteral(" to ") + engine()->roomHost();
    text += QStringLiteral("\t%1\tEx Gaps %2").arg(m_lostConnections).arg(m_udpGiveUpCount);
    return text;
}
