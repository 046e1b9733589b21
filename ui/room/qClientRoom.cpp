#include "ui/room/qClientRoom.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/platform.h"
#include "base/tsanAnnotations.h"
#include "base/vutil.h"
#include "engine/qMsgEvent.h"
#include "engine/vEngine.h"
#include "protocol/mgrApiTypes.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/mgrModel.h"
#include "ui/room/roomFileTransfer.h"
#include "ui/room/roomRecording.h"
#include "ui/room/roomRemoteControl.h"
#include "ui/room/roomSharing.h"
#include "ui/room/roomUploads.h"
#include "ui/room/roomWindowHost.h"
#include "ui/sharing/shareRegionWidget.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QKeySequence>
#include <QPointer>
#include <ctime>

namespace {

int g_connectWatchdogMs = QClientRoom::kConnectWatchdogMs;
int g_entryWatchdogMs = QClientRoom::kEntryWatchdogMs;

// A room message on its way to the GUI thread. One that is destroyed undelivered (its room went away)
// frees what the engine put in it, by the room's codes, before the shared event frees the rest.
class RoomMsgEvent : public QMsgEvent {
public:
    using QMsgEvent::QMsgEvent;
    ~RoomMsgEvent() override
    {
        tsanTakeOver(this);
        VThreadMsg* msg = message();
        if (msg && !msg->target())
            freeRoomMsgPayload(msg);
    }
};

} // namespace

QClientRoom::QClientRoom(RoomWindowHost* host, MgrModel* manager, uint64_t ownUserId, const QString& userName,
    int roomNumber, int spareValue, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , RoomModel(manager, ownUserId, true, roomNumber, spareValue)
    , m_host(host)
    , m_userName(userName)
{
    // The session identity that the room protocol sends.
    if (manager) {
        m_managerUserName = manager->userName();
        m_ownAccountText = manager->ownAccountText();
        m_clientGuid = manager->clientGuid();
        setSessionGuid(manager->sessionGuid());
        setLanguage(manager->uiLanguage());
    }
    m_clientVersion = QString::fromLatin1(kClientVersion);
    m_timeZone = QDateTime::currentDateTime().timeZoneAbbreviation().remove(QStringLiteral(" Time"));
    m_joinTime = int32_t(::time(nullptr));

    // Escape ends remote control of this desktop; the sharing's Ctrl+D offers the desktop share.
    m_remoteControl = std::make_unique<RoomRemoteControl>(*this);
    m_escapeAction = new QAction(this);
    m_escapeAction->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_escapeAction, &QAction::triggered, m_remoteControl.get(), &RoomRemoteControl::onStopRemoteControl);
    addAction(m_escapeAction);
    m_sharing = std::make_unique<RoomSharing>(*this);
    m_recording = std::make_unique<RoomRecording>(*this);
    m_fileTransfer = std::make_unique<RoomFileTransfer>(*this, *this);
    m_uploads = std::make_unique<RoomUploads>(*this);

    m_contentTimer = new QTimer(this);
    connect(m_contentTimer, &QTimer::timeout, this, &QClientRoom::onContentTimer);
    m_contentTimer->start(kContentTimerMs);
    m_delaySetItemTimer.setSingleShot(true);
    m_delaySetItemTimer.setInterval(kDelaySetItemMs);
    connect(&m_delaySetItemTimer, &QTimer::timeout, this, qOverload<>(&QClientRoom::delaySetItem));

    m_connectTimer.setSingleShot(true);
    m_entryTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, &QClientRoom::connectToRoomTimedOut);
    connect(&m_entryTimer, &QTimer::timeout, this, &QClientRoom::enterRoomTimedOut);
}

MgrModel* QClientRoom::managerModel() const
{
    // The constructor takes a MgrModel and hands it down as the room's manager session.
    return static_cast<MgrModel*>(managerSession());
}

QClientRoom::~QClientRoom()
{
    // From here on nothing the engine posts reaches this room, and what is queued goes with its payload.
    detachFromEngine();
    m_tearingDown = true;
    QCoreApplication::removePostedEvents(this, QMsgEvent::kType);
    stopWatchdogs();
    // The notices still open go with the window, after this part of it: they no longer report to it.
    for (VDialog* dialog : qAsConst(m_openDialogs))
        disconnect(dialog, nullptr, this, nullptr);
    for (VDialog* dialog : findChildren<VDialog*>())
        disconnect(dialog, nullptr, this, nullptr);
    // The share frame and the capturer go before the rest of the room.
    m_sharing.reset();
    m_remoteControl.reset();
    m_recording->setRecorder(nullptr);

    for (const QString& file : qAsConst(m_snapshotFiles))
        QFile::remove(file);
    m_snapshotFiles.clear();
    removeDirRecursively(tempDirectory());
}

QString QClientRoom::tempDirectory() const
{
    return appConfigDirectory() + QStringLiteral("/MyTemp") + QString::number(roomId());
}

QString QClientRoom::roomLogText() const
{
    return QStringLiteral("Room(id=%1, name=%2)").arg(roomId()).arg(roomName());
}

// ---- Event bridge ----

void QClientRoom::postMsg(VThreadMsg* msg)
{
    if (msg)
        postMsgEvent(this, new RoomMsgEvent(msg));
}

void QClientRoom::customEvent(QEvent* event)
{
    // A room tearing down leaves each message to its event, which frees it with its payload.
    deliverMsgEvent(event, m_tearingDown ? nullptr : this);
}

void QClientRoom::onThreadMsg(VThreadMsg* msg)
{
    VClientRoom::onThreadMsg(msg);
}

// ---- Connecting and entering ----

void QClientRoom::setWatchdogIntervalsForTest(int connectMs, int entryMs)
{
    g_connectWatchdogMs = connectMs > 0 ? connectMs : kConnectWatchdogMs;
    g_entryWatchdogMs = entryMs > 0 ? entryMs : kEntryWatchdogMs;
}

void QClientRoom::stopWatchdogs()
{
    m_connectTimer.stop();
    m_entryTimer.stop();
}

void QClientRoom::connectToES(const QList<RoomConnectionInfo>& servers, uint8_t strategy, uint16_t delay)
{
    stopWatchdogs();
    const int64_t now = timerNowMs();
    if (m_firstConnectAttemptMs == 0)
        m_firstConnectAttemptMs = now;
    // The servers' give-up time bounds the whole time spent reconnecting since the first attempt.
    // The engine hands out a copy of its list (its thread may replace it).
    const QList<RoomConnectionInfo> earlier = engine() ? engine()->connections() : QList<RoomConnectionInfo>();
    if (!earlier.isEmpty()) {
        const RoomConnectionInfo& previous = earlier.first();
        const int64_t wholeSeconds = (now - m_firstConnectAttemptMs) / 1000;
        if (previous.number != 0 && !previous.text.isEmpty() && wholeSeconds > int64_t(previous.number)) {
            qCInfo(logCategoryNetwork).noquote()
                << QStringLiteral("Failed to connect room(id=%1, name=%2)").arg(roomId()).arg(roomName());
            if (m_host)
                m_host->showEnterRoomError(
                    this, servers.isEmpty() ? tr("Connection timed out.") : servers.first().text, QString());
        }
    }
    m_connectTimer.start(g_connectWatchdogMs);
    VClientRoom::connectToES(servers, strategy, delay);
}

void QClientRoom::onConnectedToRoomHost()
{
    stopWatchdogs();
    m_firstConnectAttemptMs = 0;
    m_entryTimer.start(g_entryWatchdogMs);
    RoomModel::onConnectedToRoomHost();
}

void QClientRoom::onEnteredRoom()
{
    stopWatchdogs();
    RoomModel::onEnteredRoom();
}

void QClientRoom::onLostRoomConnection()
{
    stopWatchdogs();
    m_sharing->forgetPendingFrame();
    RoomModel::onLostRoomConnection();
}

void QClientRoom::onConnectionFailed()
{
    stopWatchdogs();
    RoomModel::onConnectionFailed();
}

void QClientRoom::connectToRoomTimedOut()
{
    stopWatchdogs();
    VLOG << "Failed to connect to Room Proxy in a timely manner";
    stopConnecting();
}

void QClientRoom::enterRoomTimedOut()
{
    stopWatchdogs();
    VLOG << "Failed to Enter Room. No response from OP_ES_REQ_ENTER_ROOM ";
    stopConnecting();
}

// ---- Dialogs ----

void QClientRoom::showMessageDialog(const QString& text)
{
    for (VDialog* open : qAsConst(m_openDialogs))
        if (open->text() == text)
            return;
    auto* dialog = new VDialog(nullptr, nullptr, gFullProductName, text, this, true);
    connect(dialog, &VDialog::vdlgClosing, this, &QClientRoom::onVDialogClosed);
    // A dialog answered by reject() goes without a close event: its end is what forgets it then.
    connect(dialog, &QObject::destroyed, this, [this, dialog] { m_openDialogs.removeOne(dialog); });
    m_openDialogs.append(dialog);
}

void QClientRoom::onVDialogClosed(VDialog* dialog)
{
    disconnect(dialog, &QObject::destroyed, this, nullptr);
    m_openDialogs.removeOne(dialog);
}

void QClientRoom::closeOpenDialogs()
{
    // Each close takes its dialog out of the list (onVDialogClosed); what is left is forgotten.
    QList<QPointer<VDialog>> dialogs;
    for (VDialog* dialog : qAsConst(m_openDialogs))
        dialogs.append(dialog);
    for (int i = dialogs.size() - 1; i >= 0; --i)
        if (dialogs.at(i))
            dialogs.at(i)->close();
    m_openDialogs.clear();
}

QWidget* QClientRoom::dialogParent() const
{
    if (QWidget* frame = m_sharing ? m_sharing->shareRegionWidget() : nullptr)
        return frame;
    if (m_host)
        if (QWidget* settings = m_host->openSettingsDialog())
            return settings;
    return const_cast<QClientRoom*>(this);
}

// ---- Server reports ----

void QClientRoom::onUnhandledMessage(uint16_t opcode)
{
    if (m_reportedOpcodes.contains(opcode))
        return;
    m_reportedOpcodes.append(opcode);
    VLOG << QStringLiteral("%1 received unhandled network message %2").arg(roomLogText()).arg(opcode);
    if (MgrModel* model = managerModel())
        model->sendGetMissingFeature(roomId(), opcode);
}

void QClientRoom::onEsRoomAddUser(const QList<QPair<uint64_t, uint64_t>>& users, int value)
{
    RoomModel::onEsRoomAddUser(users, value);
    if (MgrModel* model = managerModel())
        model->requestProfileImages(users, value);
}
