/*
 * Watches the network quality of one room and shows it as a button icon, a hover pop-up and a
 * storage bar. A timer drives metricTick, which turns the engine's running counters into per-tick
 * differences, refreshes the texts and at intervals runs the health step. That step counts audio
 * gaps, may give up UDP through the host, and sends a report to the room. Ping handlers run
 * between ticks and leave their last values in members that the next health step reads. The pop-up
 * copies the same stored texts, so it can open between ticks without recomputing anything.
 */
#include "ui/room/roomNetworkHealth.h"
#include "store/permissionIds.h"

#include "base/log.h"
#include "base/serverTexts.h"
#include "base/vutil.h"
#include "engine/vClientManager.h"
#include "engine/vEngine.h"
#include "protocol/clientMetrics.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/customPopup.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/vProgressBar.h"
#include "ui/models/roomModel.h"
#include "ui/models/roomPeople.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>

namespace {

// Must equal the number of rows in sendHealthReport's table: further rows would not compile, and
// missing ones would be sent as zeros.
constexpr int kHealthEntries = 8;
constexpr int kRightCentred = Qt::AlignRight | Qt::AlignVCenter;
constexpr int kPopupOverlap = 6;

int64_t realPingClock()
{
    return currentTimeMillis();
}

// Read through a pointer so that setPingClock can replace the time source. It is never null, as a
// null clock restores the real one.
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
    // A ping exactly kPingLogMs after the last logged one is still held back. A held-back ping
    // leaves the start alone, so frequent pings cannot postpone the next log line.
    if (now - start <= RoomNetworkHealth::kPingLogMs)
        return false;
    start = now;
    return true;
}

QString figureText(float figure)
{
    // One decimal, padded with blanks on the left to five characters: 12.34 becomes " 12.3".
    return QStringLiteral("%1").arg(double(figure), 5, 'f', 1);
}

} // namespace

QString healthRatesText(uint32_t sendSum, uint32_t receivedDelta)
{
    // A sum of 123456 becomes 1234.56, which is above 1000 and so reads 1.2 Mbps. A sum of 100000
    // gives exactly 1000 and stays in Kbps.
    const float send = float(sendSum) / 100.0f;
    const float received = float(receivedDelta) / 100.0f;
    const QString sendText = send > 1000.0f ? QStringLiteral("Send %1 Mbps ").arg(figureText(send / 1000.0f))
                                            : QStringLiteral("Send %1 Kbps ").arg(figureText(send));
    const QString receiveText = received > 1000.0f
        ? QStringLiteral("\nRecv %1 Mbps ").arg(figureText(received / 1000.0f))
        : QStringLiteral("\nRecv %1 Kbps ").arg(figureText(received));
    return sendText + receiveText;
}

int healthQualityBars(int serverPingMs)
{
    // The limits are exclusive: 119 ms gives five bars, 120 ms gives four. The result never drops
    // to 0, because that index stands for the lost-connection icon in healthIconFile.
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

QString healthIconFile(int index, bool dark)
{
    if (index <= 0)
        return dark ? QStringLiteral(":sharedWidgets/lostConnection_white.png")
                    : QStringLiteral(":sharedWidgets/lostConnection.png");
    // Indexes above 5 use the five-bar picture. The "lite" files belong to the light look, the
    // plain names to the dark one.
    const int bars = qMin(index, 5);
    return dark ? QStringLiteral(":sharedWidgets/bars%1.png").arg(bars)
                : QStringLiteral(":sharedWidgets/bars%1lite.png").arg(bars);
}

UdpGapStep udpGapStep(int strikes, uint32_t gaps, int threshold)
{
    // A gappy step adds a strike and a calm one takes one off, not below zero. From 0, two gappy
    // steps in a row reach 2 and give up, while gappy, calm, gappy goes 1, 0, 1 and keeps UDP.
    strikes += gaps > uint32_t(threshold) ? 1 : -1;
    if (strikes < 0)
        return { 0, false };
    return { strikes, strikes > 1 };
}

RoomNetworkHealth::RoomNetworkHealth(RoomModel& room, RoomNetworkHealthHost& host)
    : m_room(room)
    , m_host(host)
{
    connect(&m_metricTimer, &QTimer::timeout, this, &RoomNetworkHealth::metricTick);
}

RoomNetworkHealth::~RoomNetworkHealth() = default;

void RoomNetworkHealth::setPingClock(int64_t (*clock)())
{
    gPingClock = clock ? clock : realPingClock;
    // Start times taken from the previous clock mean nothing to the new one, so both logs begin
    // again and the next ping of each kind only starts its clock.
    gProxyPingLogStart = -1;
    gServerPingLogStart = -1;
}

// ---- The health button and the storage indicator ----

void RoomNetworkHealth::setButton(HoverButton* button)
{
    m_button = button;
    if (!button)
        return;
    connect(button, &HoverButton::entered, this, &RoomNetworkHealth::onButtonHover);
    connect(button, &HoverButton::leave, this, &RoomNetworkHealth::onButtonLeave);
}

void RoomNetworkHealth::buildStorageIndicator(QWidget* strip)
{
    m_storageLabel = new QLabel(strip);
    m_storageLabel->setFont(sharedFont8pt());
    showAsText(m_storageLabel);
    m_storageLabel->hide();
    m_storageBar = new VProgressBar(strip);
    m_storageBar->setRange(0, 100);
    m_storageBar->setValue(0);
    m_storageBar->setTextVisible(false);
    // The bar writes its percentage in the 8-point font: sized from that font, it follows the screen.
    const QFontMetrics metrics(sharedFont8pt());
    m_storageBar->setFixedSize(metrics.horizontalAdvance(QStringLiteral("100%")) * 2, metrics.height() + 2);
    m_storageBar->hide();
    // The strip owns both widgets in any case, but they are placed in a row only when its layout
    // is a horizontal box.
    if (auto* row = qobject_cast<QHBoxLayout*>(strip->layout())) {
        row->addWidget(m_storageLabel);
        row->addWidget(m_storageBar);
    }
}

void RoomNetworkHealth::updateStorageIndicator(int64_t used, int64_t limit)
{
    if (!m_storageLabel || !m_storageBar)
        return;
    // Until onContentOnline has been called the state is unknown, and unknown is not shown as
    // offline.
    if (m_contentStatusKnown && !m_contentOnline) {
        m_storageLabel->setText(tr("Database Offline."));
        m_storageLabel->show();
        m_storageBar->hide();
        return;
    }
    // Without a positive limit there is no share to show, and the division below would fail on
    // zero.
    if (limit <= 0) {
        m_storageLabel->clear();
        m_storageBar->hide();
        return;
    }
    // Stays at 100 when the use reaches or passes the limit, which keeps the bar within its range.
    // With 50 MB used of 200 MB, the bar shows 25 and the text reads "50.0 of 200 MB".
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

QString RoomNetworkHealth::iconFile(int index) const
{
    return healthIconFile(index, m_host.healthIconsDark());
}

void RoomNetworkHealth::setIcon(int index)
{
    // Remembered even without a button, so the index always tells the last state set.
    m_iconIndex = index;
    if (!m_button)
        return;
    setScaledButtonIcon(m_button, iconFile(index), m_host.healthIconScale());
    setButtonIconSizes(m_button, QSize(40, 40), QSize(24, 24), m_host.healthIconScale());
}

void RoomNetworkHealth::showConnectedTo(const QString& server)
{
    if (m_button)
        m_button->setToolTip(toolTipText(tr("Connected to: %1").arg(server)));
}

void RoomNetworkHealth::showLinkLost()
{
    if (!m_button)
        return;
    setIcon(0);
    VEngine* const eng = m_room.engine();
    m_button->setToolTip(toolTipText(eng ? tr("Lost connection to %1").arg(eng->roomHost()) : tr("Lost connection")));
}

// ---- The metric tick ----

void RoomNetworkHealth::metricTick()
{
    VEngine* const eng = m_room.engine();
    // Only while the engine lives: its statistics go with it.
    if (eng) {
        const EngineTrafficStats* stats = &eng->trafficStats();
        // A new engine brings another statistics block. The differences must be attached to it
        // before update, or they would be read from the old engine's block.
        if (m_secondStats.stats() != stats)
            m_secondStats.attach(stats);
        m_secondStats.update();
        uint32_t send = 0;
        for (int i = 0; i < EngineTrafficStats::kLinkCount; ++i) {
            const EngineTrafficStatsDelta::LinkDelta& link = m_secondStats.link(i);
            // The sending rate adds two counters of each link to the sums of all its streams. The
            // receiving rate comes from the total instead.
            send += link.counters[2] + link.counters[4];
            for (const StreamCounterDelta& stream : link.streams)
                send += uint32_t(stream.m_sumDelta);
        }
        m_ratesText = healthRatesText(send, m_secondStats.totalBytesDelta());
    } else if (m_secondStats.stats()) {
        // Lets go of the block of an engine that is gone. The rates text keeps its last value.
        m_secondStats.attach(nullptr);
    }

    m_host.reportMediaOverUdp(m_room.isUdpActive());

    if (m_room.isPeerConnected())
        m_linkText = m_room.isP2PUdpActive() ? QStringLiteral("P2P UDP\t") : QStringLiteral("P2P TCP\t");
    else
        m_linkText = m_room.isRoomUdpActive() ? QStringLiteral("Room UDP\t") : QStringLiteral("Room TCP\t");
    // The texts are rewritten while the pop-up is open, and its size follows because their length
    // changes.
    if (auto* popup = qobject_cast<NetworkHealthCustomPopup*>(m_popup.data())) {
        popup->m_healthLine1->setText(m_ratesText);
        popup->m_healthLine2->setText(m_linkText);
        popup->adjustSize();
    }

    if (m_room.hasPermission(RoomPermission::ModifyContent))
        updateStorageIndicator(int64_t(m_room.contentTotal()), int64_t(m_room.contentLimit()));

    m_host.metricSecondPassed();

    // The engine is asked for again instead of trusting eng, since host and room calls have run in
    // between. Ticks without an engine do not advance the counter below.
    if (!m_room.engine())
        return;
    // Logs only the losses since the previous log line, and nothing when there were none. The
    // total itself is never reset, as connectionLossSummary shows it.
    if (m_metricTicks % kLossLogTicks == 0 && m_lostConnections != m_lostConnectionsLogged) {
        VLOG << QStringLiteral("Lost room connection %1 times in the last 5 minutes")
                    .arg(m_lostConnections - m_lostConnectionsLogged);
        m_lostConnectionsLogged = m_lostConnections;
    }
    ++m_metricTicks;
    // The first counted tick reports at once, so the icon and the report do not wait a whole
    // interval. After that, each multiple of kHealthReportTicks does.
    if (m_metricTicks == 1 || m_metricTicks % kHealthReportTicks == 0)
        runHealthStep();
}

bool RoomNetworkHealth::applyUdpGapRule(bool udpActive, uint32_t gaps)
{
    // While UDP is off the strikes stay as they are, neither growing nor fading.
    if (!udpActive)
        return false;
    const UdpGapStep step = udpGapStep(m_udpGapStrikes, gaps, kUdpGapThreshold);
    m_udpGapStrikes = step.strikes;
    if (!step.giveUp)
        return false;
    ++m_udpGiveUpCount;
    if (m_host.detailedAudioLogging())
        m_room.sendAppPing(uint64_t(currentTimeMillis()));
    VLOG << "Warning:  Give up on UDP.  Too many audio gaps.";
    m_host.giveUpUdp();
    return true;
}

void RoomNetworkHealth::runHealthStep()
{
    // The audio thread's gap counter (a block of zeros while the manager has no audio thread).
    if (VClientManager* session = m_room.managerSession()) {
        // Attached again only when the address differs, because the differences are measured
        // against the block's earlier readings.
        const AudioCounter* counter = &session->audioCounters();
        if (m_audioGapStats.block() != counter)
            m_audioGapStats.attach(counter);
    }
    // Updated once per health step. The gap rule and the report both read this same difference, so
    // a second update in between would make them disagree.
    m_audioGapStats.update();
    const uint32_t gaps = uint32_t(m_audioGapStats.m_sumDelta);
    applyUdpGapRule(m_room.isUdpActive(), gaps);
    const int bars = healthQualityBars(m_serverPingMs);
    setIcon(bars);
    const QString host = m_room.engine() ? m_room.engine()->roomHost() : QString();
    // With the link lost no report goes out and m_lastHealth is untouched, so the next report
    // covers the traffic of the whole time since the last one sent.
    if (m_host.linkLost()) {
        setIcon(0);
        if (m_button)
            m_button->setToolTip(toolTipText(tr("Lost connection to %1").arg(host)));
        return;
    }
    sendHealthReport(bars);
    setIcon(bars);
    showConnectedTo(m_room.proxyName().isEmpty() ? host : m_room.proxyName());
}

void RoomNetworkHealth::sendHealthReport(int bars)
{
    // The room must have an engine here. metricTick returns before the health step when there is
    // none.
    const EngineTrafficStats& stats = m_room.engine()->trafficStats();
    const LinkTrafficStats& roomLink = stats.links[EngineTrafficStats::kRoomLink];
    // The order must match m_lastHealth and the rows below, which pair by index. Unsigned
    // subtraction survives a counter that wraps: from 4294967290 to 10 gives 16.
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
    m_room.sendRoomUserHealth(uint8_t(bars), uint64_t(currentTimeMillis()), kHealthEntries, entries);
    // The new baseline is stored only after the rows were computed from the old one.
    for (int i = 0; i < 5; ++i)
        m_lastHealth[i] = now[i];
}

// ---- Pings, store state and losses ----

void RoomNetworkHealth::showOwnPing(int column, int role, uint32_t ms)
{
    // The user's own row may not be in the people list, and then the ping is kept but not shown.
    const int row = m_room.findUserRow(m_room.ownUserId());
    if (row < 0)
        return;
    if (QStandardItem* cell = m_room.peopleModel()->item(row, column)) {
        cell->setTextAlignment(Qt::Alignment(kRightCentred));
        // Stored as a number besides the text, since as text 100 would sort before 20.
        cell->setData(ms, kPeopleSortRole);
        cell->setData(ms, role);
        cell->setText(QString::number(ms));
    }
}

void RoomNetworkHealth::onRoomProxyPing(uint32_t ms)
{
    m_proxyPingMs = int32_t(ms);
    if (pingLogDue(gProxyPingLogStart))
        VLOG << QStringLiteral("Room Proxy Ping: %1").arg(ms);
    showOwnPing(PeopleProxyPing, kPeopleProxyPingRole, ms);
}

void RoomNetworkHealth::onRoomServerPing(uint32_t ms)
{
    m_serverPingMs = int32_t(ms);
    if (pingLogDue(gServerPingLogStart))
        VLOG << QStringLiteral("Room Server Ping: %1").arg(ms);
    showOwnPing(PeopleRoomPing, kPeopleRoomPingRole, ms);
    // Only the server ping drives the bars. The icon follows at once instead of waiting for the
    // next health step.
    if (m_button)
        setIcon(healthQualityBars(m_serverPingMs));
}

void RoomNetworkHealth::onContentOnline(bool online)
{
    m_contentStatusKnown = true;
    m_contentOnline = online;
}

QString RoomNetworkHealth::connectionLossSummary() const
{
    // The link text already ends in a tab, so it forms the first column. It dates from the last
    // metric tick.
    QString text = m_linkText;
    text += QStringLiteral("Lost Conn");
    if (m_room.engine())
        text += QStringLiteral(" to ") + m_room.engine()->roomHost();
    text += QStringLiteral("\t%1\tEx Gaps %2").arg(m_lostConnections).arg(m_udpGiveUpCount);
    return text;
}

// ---- The pop-up ----

void RoomNetworkHealth::onButtonHover()
{
    m_host.closeOtherPopups();
    // Entering the button again while the pop-up is still up keeps that one, so there is never a
    // second.
    if (m_popup)
        return;
    auto* popup = new NetworkHealthCustomPopup(tr("Network"), m_host.healthPopupParent());
    if (popup->m_settingsButton)
        popup->m_settingsButton->hide();
    popup->m_healthLine1->setText(m_ratesText);
    popup->m_healthLine2->setText(m_linkText);
    connect(popup, &NetworkHealthCustomPopup::showhelp, this, &RoomNetworkHealth::openHelpPage);
    connect(popup, &CustomPopup::done, this, &RoomNetworkHealth::onPopupDone);
    popup->adjustSize();
    const QRect row = m_host.healthPopupRow();
    // QRect::right() and bottom() lie one pixel inside the edge, hence the + 1. For a row at 0,0
    // sized 400 by 40 and a pop-up 180 wide, this moves it to x 220, y 34, right edges aligned and
    // 6 pixels overlapping.
    if (row.isValid())
        popup->move(row.right() + 1 - popup->width(), row.bottom() + 1 - kPopupOverlap);
    // Measured from the pop-up's left side: 180 wide with a 40-pixel button gives 160, half a
    // button in from the right edge.
    popup->m_arrowX = popup->width() - (m_button ? m_button->width() / 2 : 0);
    m_popup = popup;
    popup->show();
}

void RoomNetworkHealth::onButtonLeave()
{
    if (m_popup)
        m_popup->startCloseTimer(100);
}

void RoomNetworkHealth::onPopupDone()
{
    // The pop-up is still emitting its signal here, so it is deleted later and not at once.
    // Clearing the pointer now lets the next hover build a new one.
    if (m_popup)
        m_popup->deleteLater();
    m_popup = nullptr;
}

void RoomNetworkHealth::openHelpPage()
{
    // The address may come from the server's link table.
    openServerLink(clientUrl(QStringLiteral("NetworkHealth")));
}
