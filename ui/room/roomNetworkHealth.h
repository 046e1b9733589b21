#pragma once
// The network health of one room: the one-second metric tick (send and receive rates, the transport in
// use, the storage indicator), the 30-second health report with its UDP give-up rule, the pings and their
// log lines, the lost connections, and the health button with its pop-up. The room window owns it and
// lends it what only a window has (RoomNetworkHealthHost). GUI thread only.
#include "engine/engineTrafficStats.h"
#include "store/mediaStats.h"
#include "ui/room/roomNetworkHealthHost.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>

class CustomPopup;
class HoverButton;
class QLabel;
class QWidget;
class RoomModel;
class VProgressBar;

// The rates line of the pop-up for a send figure (the sum of the eight transmit changes) and a receive
// figure, both in hundredths of a kilobit: Kbps up to a thousand, Mbps above.
QString healthRatesText(uint32_t sendSum, uint32_t receivedDelta);
// Quality bars (1-5) of a server ping; 0 (none received) counts as 5.
int healthQualityBars(int serverPingMs);
// The health button's picture: 0 the lost connection, 1 to 5 the bars, of the dark or the light theme.
QString healthIconFile(int index, bool dark);

// One 30-second step of the UDP give-up rule: an interval with more gaps than the threshold is a strike,
// a good one takes a strike back (never below none); from the second strike on each bad interval gives
// UDP up.
struct UdpGapStep {
    int strikes = 0;
    bool giveUp = false;
};
UdpGapStep udpGapStep(int strikes, uint32_t gaps, int threshold);

class RoomNetworkHealth : public QObject {
    // The texts keep the room window's translations.
    Q_DECLARE_TR_FUNCTIONS(RoomWidget)

public:
    static constexpr int kMetricTickMs = 1000;
    static constexpr int kHealthReportTicks = 30;
    static constexpr int kLossLogTicks = 300;
    static constexpr int kPingLogMs = 59999;
    static constexpr int kUdpGapThreshold = 30;

    // Neither the room nor the host is owned.
    RoomNetworkHealth(RoomModel& room, RoomNetworkHealthHost& host);
    ~RoomNetworkHealth() override;

    // The clock of the ping log lines, one for every room of the process (null: the real one); the next
    // ping of each kind starts it again.
    static void setPingClock(int64_t (*clock)());

    // ---- The health button and the storage indicator ----
    // The top bar's health button (hover opens the pop-up); may stay null.
    void setButton(HoverButton* button);
    HoverButton* button() const { return m_button; }
    // The storage indicator at the end of the strip's layout, hidden until the tick has a limit to show.
    void buildStorageIndicator(QWidget* strip);
    QLabel* storageLabel() const { return m_storageLabel; }
    VProgressBar* storageBar() const { return m_storageBar; }
    // The indicator for the bytes in use and the room's limit, or the store offline.
    void updateStorageIndicator(int64_t used, int64_t limit);
    // 0 the lost connection, 1 to 5 the bars; the picture follows the window's theme and scale.
    void setIcon(int index);
    int iconIndex() const { return m_iconIndex; }
    QString iconFile(int index) const;
    void showConnectedTo(const QString& server);
    // The link is lost: the lost-connection picture and the server it was lost to.
    void showLinkLost();

    // ---- The metric tick ----
    // The lifecycle starts it at room entry and stops it at the exit.
    QTimer& metricTimer() { return m_metricTimer; }
    void metricTick();
    // One 30-second step: the gap rule, the bars, the report to the room.
    void runHealthStep();
    // One step of the UDP give-up rule with the gaps of the interval; true when UDP is given up.
    bool applyUdpGapRule(bool udpActive, uint32_t gaps);
    const QString& ratesText() const { return m_ratesText; }
    const QString& linkText() const { return m_linkText; }
    int metricTicks() const { return m_metricTicks; }
    int udpGiveUpCount() const { return m_udpGiveUpCount; }
    int udpGapStrikes() const { return m_udpGapStrikes; }
    // The five cumulative figures at the last health report (entries 2 to 6).
    const uint32_t* lastHealth() const { return m_lastHealth; }

    // ---- Pings, store state and losses ----
    void onRoomProxyPing(uint32_t ms);
    void onRoomServerPing(uint32_t ms);
    void onContentOnline(bool online);
    int serverPingMs() const { return m_serverPingMs; }
    int proxyPingMs() const { return m_proxyPingMs; }
    void countLostConnection() { ++m_lostConnections; }
    int lostConnections() const { return m_lostConnections; }
    // The line the main window logs when a room's link is lost for good.
    QString connectionLossSummary() const;

    // ---- The pop-up ----
    void onButtonHover();
    void onButtonLeave();
    void onPopupDone();
    CustomPopup* popup() const { return m_popup; }
    // The pop-up's help link: the network health page.
    void openHelpPage();

private:
    void showOwnPing(int column, int role, uint32_t ms);
    void sendHealthReport(int bars);

    RoomModel& m_room;
    RoomNetworkHealthHost& m_host;
    QTimer m_metricTimer;
    HoverButton* m_button = nullptr;
    QPointer<CustomPopup> m_popup;
    QLabel* m_storageLabel = nullptr;
    VProgressBar* m_storageBar = nullptr;
    EngineTrafficStatsDelta m_secondStats;
    AudioCounterDelta m_audioGapStats;
    QString m_ratesText;
    QString m_linkText;
    int32_t m_proxyPingMs = 0;
    int32_t m_serverPingMs = 0;
    int32_t m_metricTicks = 0;
    int32_t m_lostConnections = 0;
    // The losses when the last five-minute line was logged.
    int32_t m_lostConnectionsLogged = 0;
    int32_t m_udpGapStrikes = 0;
    int32_t m_udpGiveUpCount = 0;
    uint32_t m_lastHealth[5] = {};
    bool m_contentStatusKnown = false;
    bool m_contentOnline = false;
    int m_iconIndex = 5;
};
