// A refused log-on: by its reason the client retries after a dialog, goes back to the sign-on page, asks
// to resend the verification mail, or (a log-in with a key that cannot go on) exits.
#include "app/palvek.h"
#include "base/globals.h"
#include "base/log.h"
#include "base/serverTexts.h"
#include "protocol/opcodes.h"
#include "ui/presence/presenceWidget.h"
#include "ui/signon/createAccountWidget.h"
#include "ui/signon/logonWidget.h"

#include <QTimer>

namespace {
// Refusals in which the session was not lost share one dialog through showOrUpdateLogonError, and
// its slot decides what follows; the reason codes here only choose the route.
constexpr uint16_t kPasswordLockedReason = 3;
constexpr uint16_t kTimedOutReason = 4;
constexpr uint16_t kLogonFailedReason = 10;
constexpr uint16_t kOrganisationTimedOutReason = 101;
constexpr uint16_t kInvalidPasswordReason = 1005;
constexpr uint16_t kSessionLostReason = 41;
constexpr uint16_t kServerStartingReason = 1001;
constexpr uint16_t kServiceMissingReason = 1003;
constexpr uint16_t kNotVerifiedReason = 1008;
// The counter is raised before it is compared, so counts 1 to 3 still go on to a message, while
// from 4 on the user just gets the sign-on page back.
constexpr int kMaxLockedDialogs = 3;
constexpr int kFederatedKind = 1;

// Codes 20, 21 and 22 lead to failKey, and they are tested before m_keyLogon, so that route holds
// for both kinds of log-on.
bool isKeyReason(uint16_t reason)
{
    return reason >= 20 && reason <= 22;
}
} // namespace

// A timeout takes the same path as a refusal from the server. The message is empty, so refusalText
// has only the reason to work from.
void Palvek::onLogonTimeout()
{
    onLogonFailed(kTimedOutReason, 0, QString(), QString());
}

// The order of the tests picks the route: shared clean-up, locked password, wrong password, key
// reasons, key log-in, then failGeneral for the rest. A locked password does not end in its own
// branch; up to the limit it runs on to the later tests for its message.
void Palvek::onLogonFailed(uint16_t reason, uint16_t tag, const QString& message, const QString& link)
{
    VLOG << "onLogonFailed";
    if (m_logonTimer)
        m_logonTimer->stop();
    m_logonPending = false;
    reenableEnterRoom();
    const QString text = refusalText(reason, message);
    VLOG << text;
    if (reason != kTimedOutReason && reason != kOrganisationTimedOutReason && m_logonWidget)
        m_logonWidget->stopWaiting();
    if (reason == kPasswordLockedReason) {
        VLOG << "stop connecting, user password locked";
        ++m_failureCount;
        onCancelLogIn();
        if (m_logonWidget)
            m_logonWidget->clearPassword();
        if (m_logonTimer)
            m_logonTimer->stop();
        showLogonPage();
        if (m_failureCount > kMaxLockedDialogs)
            return;
    } else if (m_createAccountWidget) {
        m_createAccountWidget->stopWaiting();
    }
    // Both reasons clear the password whatever the tag is; only the server-side log-on tag is
    // dealt with completely here, other tags go on to the routes below.
    if ((reason == kInvalidPasswordReason || reason == kLogonFailedReason) && m_logonWidget) {
        m_logonWidget->clearPassword();
        if (tag == OP_COMPLETE_SERVER_SIDE_LOGON) {
            VLOG << "zOdezod forced federated relogon";
            closeRoomWindowOfNumber(tag);
            m_logonWidget->clearAuthKey();
            m_logonWidget->onConnectionFailed();
            showLogonPage();
            // The notice has no slot because the sign-on page is already back; closing it need not
            // start anything.
            showNotice(tr("Sorry your session was lost.  You may need to retry your last operation."), nullptr, true,
                QString(), this);
            return;
        }
    }
    // Over the sign-on page while it is on screen (also in a key log-in, whose window hides only once
    // signed on); a hidden window stays hidden.
    QWidget* parent = isVisible() ? this : nullptr;
    if (isKeyReason(reason)) {
        failKey(text, link, parent);
        return;
    }
    // Reasons 1001 and 1003 do not end a key log-in. With 1001, for example, failGeneral shows the
    // dialog whose slot is onLogonFailedDlg, and that connects again.
    if (m_keyLogon && reason != kServerStartingReason && reason != kServiceMissingReason) {
        stopConnecting(reason, text, link, parent);
        return;
    }
    if (reason == kSessionLostReason)
        closeRoomWindowOfNumber(tag);
    failGeneral(reason, text, link, parent);
}

// While a dialog is open only its text changes: the slot, link and parent given by the first
// caller stay. A new dialog is built once m_logonErrorDialog is null again, which onLogonFailedDlg
// sees to.
void Palvek::showOrUpdateLogonError(
    const QString& text, const char* slot, bool beep, const QString& link, const QString& linkText, QWidget* parent)
{
    if (m_logonErrorDialog) {
        m_logonErrorDialog->setText(text);
        return;
    }
    m_logonErrorDialog = showNotice(text, slot, beep, link, parent, linkText);
}

void Palvek::failGeneral(uint16_t reason, const QString& text, const QString& link, QWidget* parent)
{
    if (reason == kSessionLostReason) {
        VLOG << "zOdezod forced relogon";
        VLOG << "stop connecting to ms. Logon Failed";
        disconnectFromMgr();
        // A federated log-on has to start again from the sign-on page without its old key; other
        // kinds reconnect at once. Both then get the same notice.
        if (m_logonWidget && m_logonWidget->accountLogonKind() == kFederatedKind) {
            m_logonWidget->clearAuthKey();
            m_logonWidget->onConnectionFailed();
            showLogonPage();
        } else {
            VLOG << "connectToMgr";
            QClientManager::connectToMgr();
        }
        showNotice(tr("Sorry your session was lost.  You may need to retry your last operation."), nullptr, true,
            QString(), this);
        return;
    }
    if (reason == kNotVerifiedReason) {
        if (m_needResendEmail) {
            onResendVerificationEmail();
            return;
        }
        auto* dialog = new VYesNoDialog(this, gFullProductName,
            text + tr("\nDo you want Palvek to resend your verification email?"), SLOT(onResendVerificationEmail()),
            nullptr, this);
        // show() returns at once and nothing here keeps the pointer, so the dialog has to delete
        // itself when closed.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        return;
    }
    if (reason == kTimedOutReason) {
        showOrUpdateLogonError(text + QLatin1Char(' '), SLOT(onLogonFailedDlg()), false,
            clientUrl(QStringLiteral("EmailSupport")), tr("contact support"), parent);
        return;
    }
    showOrUpdateLogonError(text, SLOT(onLogonFailedDlg()), link.isEmpty(), link, QString(), parent);
}

void Palvek::failKey(const QString& text, const QString& link, QWidget* parent)
{
    VLOG << "stop connecting to ms, that key does not work.";
    onCancelLogIn();
    // With m_key empty, reenterRoomsAfterLogon does not ask for entry with the refused key after a
    // later log-on.
    m_key.clear();
    if (m_keyLogon && roomWindowCount() > 0) {
        // A key log-in whose room is still connected goes on without a word; otherwise that room closes
        // and the dialog's OK ends the program.
        if (!closeFirstRoomUnlessConnected())
            return;
        // Were the flag still set when the last room's kMsgRoomWindowDestroyed arrives,
        // onThreadMsg would call exitApp before the user had read the message.
        m_keyLogon = false;
        showOrUpdateLogonError(text, SLOT(trayExit()), true, QString(), QString(), parent);
        return;
    }
    // With no room window open, the dialog's OK connects again.
    showOrUpdateLogonError(text, SLOT(onLogonFailedDlg()), true, link, QString(), parent);
}

void Palvek::stopConnecting(uint16_t reason, const QString& text, const QString& link, QWidget* parent)
{
    VLOG << "stop connecting to ms. Logon Failed.";
    disconnectFromMgr();
    m_keyLogon = false;
    closeUnconnectedRoomWindows();
    // Counted after the waiting windows were told to close. If a room remains, the program stays
    // up and reconnects to the manager without showing the refusal.
    if (roomWindowCount() > 0) {
        VLOG << "stillHaveConnectedRooms";
        QClientManager::connectToMgr();
        return;
    }
    if (reason == kTimedOutReason) {
        showNotice(text + QLatin1Char(' '), SLOT(trayExit()), false, clientUrl(QStringLiteral("EmailSupport")), parent,
            tr("contact support"));
        return;
    }
    showNotice(text, SLOT(trayExit()), link.isEmpty(), link, parent);
}

void Palvek::onLogonFailedDlg()
{
    VLOG << "onLogonFailedDlg";
    // Forgotten first, so that a refusal of the next attempt opens a new dialog instead of writing
    // into the closed one.
    m_logonErrorDialog = nullptr;
    // True as soon as the count equals kMaxSignInAttempts. The count restarts at 0 before signing
    // out, so the next sign-on has all its attempts.
    if (m_signInAttempts > kMaxSignInAttempts - 1) {
        VLOG << "onLogonFailedDlg - max sign in attempts reached. sign out completely. return to login";
        m_signInAttempts = 0;
        VLOG << "forced sign out";
        traySignOut();
        return;
    }
    disconnectFromMgr();
    QClientManager::connectToMgr();
}
