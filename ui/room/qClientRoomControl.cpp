// Handing a shared desktop's keyboard and mouse to another participant: the sharer's offer, withdrawal and
// taking back, the controller's answer and release, Escape, the requests for control or for a share, the
// controller's input, the clipboard pushed to the partner, and a session that continues after the sharer's
// client restarts. The sharer's engine replays input only from the user told here, and only after that
// user accepted an offer.
#include "ui/room/qClientRoom.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/storedCipher.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "store/userRecord.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/giveControlQuery.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/shareRegionWidget.h"
#include "ui/sharing/shareToolBar.h"

#include <QApplication>
#include <QClipboard>
#include <QSettings>
#include <memory>

namespace {

// findStream's kind that finds a user's screen share whatever its stream id.
constexpr int kAnyShareOfUser = 1;

const char kInSession[] = "remoteControlInSession";
const char kRoom[] = "remoteControlRoom";
const char kUser[] = "remoteControlUser";

std::unique_ptr<QSettings> settingsGroup()
{
    auto store = std::make_unique<PVQSettings>();
    store->beginGroup(QStringLiteral("Settings"));
    return store;
}

} // namespace

// ---------------------------------------------------------------- helpers

const QAbstractItemModel* QClientRoom::sharePeopleModel() const
{
    return peopleModel();
}

QString QClientRoom::peopleName(uint64_t userId) const
{
    const QStandardItem* row = userId ? findUserItem(userId) : nullptr;
    return row ? row->text() : QString();
}

MediaWidget* QClientRoom::shareTileOf(uint64_t userId) const
{
    if (userId == 0)
        return nullptr;
    return dynamic_cast<MediaWidget*>(findStream(userId, 0, kAnyShareOfUser));
}

void QClientRoom::showControlNotice(const QString& text)
{
    new VDialog(nullptr, nullptr, gFullProductName, text, dialogParent());
}

void QClientRoom::showTransferButton(const QString& accessibleName)
{
    if (m_shareRegionWidget && m_shareRegionWidget->toolBar())
        m_shareRegionWidget->toolBar()->showTransferControl(accessibleName);
}

void QClientRoom::showTakeBackButton()
{
    if (m_shareRegionWidget && m_shareRegionWidget->toolBar())
        m_shareRegionWidget->toolBar()->showTakeBackControl();
}

uint64_t QClientRoom::requesterOf(QMap<uint64_t, QPointer<VYesNoDialog>>& requests, QObject* dialog) const
{
    // The question that was answered names its requester; a call from elsewhere answers a waiting one.
    for (auto it = requests.begin(); it != requests.end(); ++it)
        if (dialog && it.value() == dialog)
            return it.key();
    if (dialog && qobject_cast<VYesNoDialog*>(dialog))
        return 0;
    return requests.isEmpty() ? 0 : requests.lastKey();
}

VYesNoDialog* QClientRoom::controlRequestDialog(uint64_t requesterId) const
{
    return m_remoteControl.controlRequests.value(requesterId);
}

VYesNoDialog* QClientRoom::shareRequestDialog(uint64_t requesterId) const
{
    return m_remoteControl.shareRequests.value(requesterId);
}

// ---------------------------------------------------------------- the sharer's offer

void QClientRoom::giveControl(uint64_t userId)
{
    if (userId == 0 || userId == localUserId())
        return;
    // Whoever holds control now gives it back before another is offered it.
    if (m_remoteControl.userInControl != 0)
        onTakeControl(0, false);
    setRemoteInputAllowed(isPressSafe());
    m_remoteControl.offeredTo = userId;
    m_remoteControl.userInControl = 0;
    sendGiveControl(userId, 0);
    showTakeBackButton();
}

void QClientRoom::cancelGiveControl()
{
    if (m_remoteControl.offeredTo == 0)
        return;
    sendGiveControl(m_remoteControl.offeredTo, 1);
    m_remoteControl.offeredTo = 0;
    showTransferButton(tr("Transfer control to..."));
}

void QClientRoom::onTakeControl(uint64_t takerId, bool accepted)
{
    RemoteControlState& rc = m_remoteControl;
    if (accepted) {
        if (takerId != 0 && takerId == rc.userInControl)
            return;
        if (takerId == 0 || takerId != rc.offeredTo) {
            // Nobody offered that user control: he is told it is over.
            if (takerId != 0)
                sendReleaseControl(takerId);
            return;
        }
        showTakeBackButton();
        rc.userInControl = takerId;
        rc.offeredTo = 0;
        const UserRecord* user = findUserItem(takerId) ? findUser(takerId) : nullptr;
        setRemoteControlUser(takerId, user ? user->m_clientType : 0);
        VLOG << QStringLiteral("___uEvent40   ___ Remote control transferred to ") + peopleName(takerId);
        if (continueAfterRestart()) {
            std::unique_ptr<QSettings> store = settingsGroup();
            store->setValue(QString::fromLatin1(kInSession), true);
            store->setValue(QString::fromLatin1(kRoom), qulonglong(roomId()));
            store->setValue(QString::fromLatin1(kUser), qulonglong(takerId));
            store.reset();
            if (!rc.resumed)
                saveAutoLogonValues();
            VLOG << "....... setting auto logon values .......";
        }
        setRemoteInputAllowed(isPressSafe());
        return;
    }

    // A decline counts only from the user offered control or holding it; the local take-back (no user)
    // and a pause (the own user) always do.
    const bool local = takerId == 0 || takerId == localUserId();
    if (!local && takerId != rc.offeredTo && takerId != rc.userInControl)
        return;
    const bool paused = isSharePaused();
    if (rc.userInControl != 0) {
        if (paused)
            rc.offeredTo = 0;
        const uint64_t holder = rc.userInControl;
        sendReleaseControl(holder);
        if (findUserItem(holder))
            VLOG << QStringLiteral("___uEvent42   ___ Remote control taken back from ") + peopleName(holder);
        if (continueAfterRestart()) {
            VLOG << QStringLiteral("....... clearing remote control settings .......    ") + roomLogText();
            clearRemoteControlSettings();
        }
    } else if (takerId != 0 && rc.offeredTo != 0) {
        if (paused) {
            rc.offeredTo = 0;
        } else if (!local) {
            const QString name = peopleName(takerId);
            showControlNotice(tr("%1 has declined your remote control invitation").arg(name));
        }
    } else if (paused) {
        rc.offeredTo = 0;
    }
    endControl(takerId);
}

void QClientRoom::endControl(uint64_t userId)
{
    m_remoteControl.userInControl = 0;
    setRemoteControlUser(0);
    setRemoteInputAllowed(false);
    showTransferButton(tr("Transfer control"));
    MediaWidget* tile = shareTileOf(userId);
    if (tile && tile->remoteControlActive()) {
        VLOG << QStringLiteral("___uEvent44   ___ Remote control ended.   ") + roomLogText();
        tile->setRemoteControlActive(false);
        if (m_remoteControl.controlledUser == userId)
            m_remoteControl.controlledUser = 0;
    }
}

void QClientRoom::onStopRemoteControl()
{
    if (!isShareSessionOpen() || m_remoteControl.userInControl == 0)
        return;
    QString where = roomLogText();
    where.replace(0, 1, QLatin1Char('r'));
    VLOG << QStringLiteral("Remote control stopped with Esc key.   ") + where;
    onTakeControl(0, false);
}

void QClientRoom::endControlWithShare()
{
    if (m_remoteControl.userInControl != 0)
        onTakeControl(0, false);
    m_remoteControl.offeredTo = 0;
    if (continueAfterRestart()) {
        VLOG << QStringLiteral("....... clearing remote control settings .......   ") + roomLogText();
        clearRemoteControlSettings();
    }
}

// ---------------------------------------------------------------- the controller's side

void QClientRoom::onGiveControl(uint64_t giverId)
{
    if (giverId == 0 || giverId == localUserId())
        return;
    delete m_remoteControl.offerDialog.data();
    m_remoteControl.offerDialog = nullptr;
    if (giverId == m_remoteControl.askedUser) {
        acceptControl(giverId);
        return;
    }
    m_remoteControl.offerDialog = new GiveControlQuery(this, giverId, peopleName(giverId));
}

void QClientRoom::forgetOfferDialog(GiveControlQuery* dialog)
{
    if (m_remoteControl.offerDialog == dialog)
        m_remoteControl.offerDialog = nullptr;
}

void QClientRoom::acceptControl(uint64_t offeringUser)
{
    MediaWidget* tile = shareTileOf(offeringUser);
    if (!tile)
        return;
    sendTakeControl(offeringUser, 1);
    if (findUserItem(offeringUser))
        VLOG << QStringLiteral("___uEvent41   ___ Accepted remote control from ") + peopleName(offeringUser);
    m_remoteControl.controlledUser = offeringUser;
    tile->setRemoteControlActive(true);
    tile->setToolTip(QString());
    tile->setPresenterId(offeringUser);
    tile->activateWindow();
}

void QClientRoom::declineControl(uint64_t offeringUser)
{
    sendTakeControl(offeringUser, 0);
}

void QClientRoom::onGiveControlCancelled(uint64_t giverId)
{
    GiveControlQuery* open = m_remoteControl.offerDialog;
    // Only the offer still asked about is withdrawn, and only by the user who made it.
    if (!open || open->offeringUser() != giverId)
        return;
    m_remoteControl.offerDialog = nullptr;
    delete open;
    showMessageDialog(tr("The offer to remote control was cancelled"));
    if (giverId == m_remoteControl.askedUser)
        m_remoteControl.askedUser = 0;
}

void QClientRoom::onReleaseControl(uint64_t userId, bool fromNetwork)
{
    RemoteControlState& rc = m_remoteControl;
    QString where = roomLogText();
    where.replace(0, 1, QLatin1Char('r'));
    if (!fromNetwork) {
        sendReleaseControl(userId);
        if (findUserItem(userId))
            VLOG << QStringLiteral("___uEvent43   ___ Remote control from ") + peopleName(userId)
                    + QStringLiteral(" released.   ") + where;
    } else {
        // Only the partner ends control: the controller of this desktop, or the sharer this user controls.
        const bool controllerLeft = userId != 0 && userId == rc.userInControl;
        const bool sharerEnded = userId != 0 && userId == rc.controlledUser;
        if (!controllerLeft && !sharerEnded) {
            VLOG << QStringLiteral("release of control from user %1 ignored: not the partner").arg(userId);
            return;
        }
        if (controllerLeft) {
            rc.userInControl = 0;
            setRemoteControlUser(0);
            setRemoteInputAllowed(false);
            if (m_shareRegionWidget) {
                VLOG << QStringLiteral("___uEvent43   ___ Remote control released.   ") + where;
                showTransferButton(tr("Transfer control to..."));
                if (continueAfterRestart()) {
                    VLOG << "....... clearing remote control settings .......";
                    clearRemoteControlSettings();
                }
            }
        }
    }
    if (userId == rc.controlledUser)
        rc.controlledUser = 0;
    if (MediaWidget* tile = shareTileOf(userId)) {
        if (tile->remoteControlActive()) {
            VLOG << QStringLiteral("___uEvent44   ___ Remote control ended.  ") + where;
            if (continueAfterRestart())
                clearRemoteControlSettings();
        }
        rc.askedUser = 0;
        tile->setRemoteControlActive(false);
    }
}

void QClientRoom::onPartnerSharePaused(uint64_t ownerId)
{
    if (ownerId == localUserId())
        return;
    delete m_remoteControl.offerDialog.data();
    m_remoteControl.offerDialog = nullptr;
    if (findUserItem(ownerId))
        VLOG << QStringLiteral("___uEvent36   ___ Remote Share from ") + peopleName(ownerId)
                + QStringLiteral(" stopped.  ") + roomLogText();
    if (m_remoteControl.controlledUser == ownerId)
        m_remoteControl.controlledUser = 0;
}

void QClientRoom::onKeboardInput(
    quint16 streamId, quint64 userId, int key, int nativeKey, bool down, bool ctrl, bool alt, bool shift)
{
    // Keys go only to the sharer whose desktop this user controls.
    if (userId == 0 || userId != m_remoteControl.controlledUser)
        return;
    sendKeyboardInput(userId, uint32_t(key), streamId, down, ctrl, alt, shift, uint32_t(nativeKey));
}

void QClientRoom::onMouseInput(
    quint16 streamId, quint64 userId, int button, int x, int y, bool down, bool ctrl, bool alt, bool shift)
{
    if (userId == 0 || userId != m_remoteControl.controlledUser)
        return;
    sendMouseInput(userId, uint32_t(button), streamId, uint32_t(x), uint32_t(y), down, ctrl, alt, shift);
}

// ---------------------------------------------------------------- requests between participants

void QClientRoom::requestRemoteControlOf(uint64_t userId)
{
    if (userId == 0)
        return;
    m_remoteControl.askedUser = userId;
    sendRequestRemoteControl(userId);
}

void QClientRoom::requestShareScreenOf(uint64_t userId)
{
    if (userId == 0)
        return;
    if (!m_remoteControl.askedToShare.contains(userId))
        m_remoteControl.askedToShare.append(userId);
    sendRequestShareScreen(userId);
}

void QClientRoom::onRequestRemoteControl(uint64_t requesterId)
{
    if (requesterId == 0 || requesterId == localUserId())
        return;
    if (isWaylandSession()) {
        sendRequestRemoteControlResp(requesterId, 0);
        return;
    }
    auto& requests = m_remoteControl.controlRequests;
    if (requests.contains(requesterId))
        return;
    // A request that opened no question is replaced by the next one.
    for (auto it = requests.begin(); it != requests.end();)
        it = it.value() ? std::next(it) : requests.erase(it);
    const QString name = peopleName(requesterId);
    VYesNoDialog* dialog = nullptr;
    if (!name.isEmpty())
        dialog = new VYesNoDialog(this, gFullProductName,
            tr("%1 is requesting to remotely control your desktop.\nDo you want to allow this?").arg(name)
                + QStringLiteral("\n\n") + tr("Esc to Stop remote control"),
            SLOT(onRequestRemoteControlYes()), SLOT(onRequestRemoteControlNo()), this);
    requests.insert(requesterId, dialog);
}

void QClientRoom::onRequestRemoteControlYes()
{
    auto& requests = m_remoteControl.controlRequests;
    const uint64_t requester = requesterOf(requests, sender());
    if (requester == 0)
        return;
    if (VYesNoDialog* dialog = requests.take(requester))
        dialog->deleteLater();
    if (!isShareSessionOpen())
        shareDesktopForRemoteControl();
    giveControl(requester);
    if (gIsVessra && pressModeRunning())
        sendPressState(isPressSafe() ? 1 : 0);
}

void QClientRoom::onRequestRemoteControlNo()
{
    auto& requests = m_remoteControl.controlRequests;
    const uint64_t requester = requesterOf(requests, sender());
    if (requester == 0)
        return;
    requests.remove(requester);
    sendRequestRemoteControlResp(requester, 0);
}

void QClientRoom::onRequestShareScreen(uint64_t requesterId)
{
    if (requesterId == 0 || requesterId == localUserId())
        return;
    if (isWaylandSession()) {
        sendRequestRemoteControlResp(requesterId, 0);
        return;
    }
    auto& requests = m_remoteControl.shareRequests;
    if (requests.value(requesterId))
        return;
    for (auto it = requests.begin(); it != requests.end();)
        it = it.value() ? std::next(it) : requests.erase(it);
    const QString name = peopleName(requesterId);
    VYesNoDialog* dialog = nullptr;
    if (!name.isEmpty())
        dialog = new VYesNoDialog(this, gFullProductName,
            tr("%1 would like you to share your screen.\nDo you want to allow this?").arg(name),
            SLOT(onRequestShareScreenYes()), SLOT(onRequestShareScreenNo()), this);
    requests.insert(requesterId, dialog);
}

void QClientRoom::onRequestShareScreenYes()
{
    auto& requests = m_remoteControl.shareRequests;
    const uint64_t requester = requesterOf(requests, sender());
    if (requester == 0)
        return;
    if (VYesNoDialog* dialog = requests.take(requester))
        dialog->deleteLater();
    if (!isShareSessionOpen())
        shareDesktop();
}

void QClientRoom::onRequestShareScreenNo()
{
    auto& requests = m_remoteControl.shareRequests;
    const uint64_t requester = requesterOf(requests, sender());
    if (requester == 0)
        return;
    requests.remove(requester);
    // The refusal of a share travels as the answer to a control request.
    sendRequestRemoteControlResp(requester, 0);
}

void QClientRoom::onRequestRemoteControlResp(uint64_t answeringId, bool answer)
{
    if (!findUserItem(answeringId))
        return;
    if (answer) {
        acceptControl(answeringId);
        return;
    }
    const QString name = peopleName(answeringId);
    // A share refusal arrives in this form too: the user asked to share, and not for control, declined that.
    const bool askedToShare = m_remoteControl.askedToShare.removeAll(answeringId) > 0;
    if (askedToShare && answeringId != m_remoteControl.askedUser) {
        showControlNotice(tr("%1 has declined your request to share their screen.").arg(name));
        return;
    }
    if (answeringId == m_remoteControl.askedUser)
        m_remoteControl.askedUser = 0;
    showControlNotice(tr("%1 has declined your request for remote control.").arg(name));
}

void QClientRoom::onRequestShareScreenDeclined(uint64_t declinerId, bool value)
{
    if (!findUserItem(declinerId) || value)
        return;
    m_remoteControl.askedToShare.removeAll(declinerId);
    showControlNotice(tr("%1 has declined your request to share their screen.").arg(peopleName(declinerId)));
}

// ---------------------------------------------------------------- the clipboard pushed to the partner

void QClientRoom::replyWithLocalClipboard(uint64_t requesterId)
{
    if (!inRemoteControlWith(requesterId)) {
        VLOG << QStringLiteral("local clipboard not sent to user %1: not in remote control with this user")
                    .arg(requesterId);
        return;
    }
    const QString text = QApplication::clipboard()->text(QClipboard::Clipboard);
    if (text.isEmpty()) {
        VLOG << "There is no text in the local clipboard to send .";
        new VDialog(
            nullptr, nullptr, gFullProductName, tr("Error - there is no text in the clipboard to send"), this, true);
        return;
    }
    VLOG << QStringLiteral("send local clipboard (length = %1)").arg(text.length());
    sendLocalClipboard(requesterId, text);
}

// ---------------------------------------------------------------- continuing after a restart

void QClientRoom::saveAutoLogonValues()
{
    VLOG << "....... save auto logon values .......";
    std::unique_ptr<QSettings> store = settingsGroup();
    // This platform keeps no system logon of its own: the room's empty defaults are what is restored.
    store->setValue(QStringLiteral("origDefaultLogonName"), QString());
    store->setValue(QStringLiteral("origDefaultDomain"), QString());
    store->setValue(QStringLiteral("origAutoLogon"), QStringLiteral("0"));
    store->setValue(QStringLiteral("origAutoLogonCount"), 0);
}

void QClientRoom::clearRemoteControlSettings()
{
    {
        std::unique_ptr<QSettings> store = settingsGroup();
        store->setValue(QString::fromLatin1(kInSession), false);
        store->setValue(QString::fromLatin1(kRoom), qulonglong(0));
        store->setValue(QString::fromLatin1(kUser), qulonglong(0));
    }
    restoreAutoLogon();
    m_remoteControl.logon.continueAfterRestart = false;
}

void QClientRoom::resumeRemoteControl()
{
    RemoteControlState& rc = m_remoteControl;
    std::unique_ptr<QSettings> store = settingsGroup();
    if (!store->value(QString::fromLatin1(kInSession), false).toBool())
        return;
    QString where = roomLogText();
    where.replace(0, 1, QLatin1Char('r'));
    if (!rc.logon.continueAfterRestart)
        VLOG << QStringLiteral("....... continue remote control settings found .......   ") + where;
    rc.logon.continueAfterRestart = true;
    // Every change of the people calls this: a session already resumed, offered or held is left alone.
    if (rc.resumed || rc.offeredTo != 0 || rc.userInControl != 0)
        return;
    const uint64_t room = store->value(QString::fromLatin1(kRoom), 0).toULongLong();
    const uint64_t user = store->value(QString::fromLatin1(kUser), 0).toULongLong();
    if (room != roomId() || user == 0)
        return;
    if (!findUserItem(user)) {
        VLOG << "Error in ___uEvent45   remote controlling user no longer in room.";
        VLOG << QStringLiteral("....... clearing remote control settings .......   ") + roomLogText();
        store.reset();
        clearRemoteControlSettings();
        return;
    }
    shareDesktop();
    rc.offeredTo = user;
    rc.resumed = true;
    setRemoteInputAllowed(isPressSafe());
    sendGiveControl(user, 0);
    showTakeBackButton();
    VLOG << QStringLiteral("___uEvent45   ___ Resume remote control session.  ") + where;
    const QString name = store->value(QStringLiteral("tempDefaultLogonName")).toString();
    if (!name.isEmpty()) {
        rc.logon.name = name;
        rc.logon.password = decryptStoredString(store->value(QStringLiteral("tempDefaultPassword")).toByteArray());
        const QString domain = store->value(QStringLiteral("tempDefaultDomain")).toString();
        if (!domain.isEmpty())
            rc.logon.domain = domain;
    }
}
