// The manager's answers about signing on and the account that reach the user: a refused client version,
// password resets, account creation, key errors, a log-on elsewhere, a forced sign-out, account changes
// and the last steps of a log-on.
#include "app/palvek.h"
#include "base/globals.h"
#include "base/log.h"
#include "base/platform.h"
#include "base/serverTexts.h"
#include "ui/foundation/serverLinks.h"
#include "ui/models/managerItems.h"
#include "ui/presence/presenceWidget.h"
#include "ui/settings/settings.h"
#include "ui/signon/createAccountWidget.h"
#include "ui/signon/logonWidget.h"

#include <QDir>
#include <QStackedWidget>
#include <QUrl>

namespace {
const char* const kUpdateNote = "\nNote: choosing either \"Yes\" or \"No\" will exit. Do you want to update now?";
constexpr uint16_t kClientTooOldCode = 1002;
constexpr uint16_t kKeyNotYetValidCode = 20;
constexpr uint16_t kKeyExpiredCode = 21;
constexpr uint16_t kKeyInvalidCode = 22;
} // namespace

QString Palvek::refusalText(uint16_t code, const QString& text)
{
    return text.isEmpty() ? errorText(code) : text;
}

VDialog* Palvek::showNotice(
    const QString& text, const char* slot, bool beep, const QString& link, QWidget* parent, const QString& linkText)
{
    auto* dialog = new VDialog(slot ? this : nullptr, slot, gFullProductName, text, parent, beep, false, false, nullptr,
        link, Qt::AlignCenter, linkText);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

void Palvek::onSecretNotKept()
{
    showNotice(tr("Passwords cannot be remembered on this computer: the folder %1 cannot be used to keep them "
                  "safe, so none was saved. You will be asked for them again next time.")
                   .arg(QDir::toNativeSeparators(appConfigDirectory())),
        nullptr, false, QString(), this);
}

void Palvek::showUpdateQuestion(const QString& text)
{
    auto* dialog = new VYesNoDialog(this, gFullProductName, text, SLOT(onNeedNewVersion()), SLOT(trayExit()), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void Palvek::onHandshakeFailed()
{
    QClientManager::onHandshakeFailed();
    if (m_logonWidget)
        m_logonWidget->stopWaiting();
    showUpdateQuestion(errorText(kClientTooOldCode) + tr(kUpdateNote));
    hide();
}

void Palvek::onResetPasswordResponse(uint16_t code, const QString& text, const QString& link)
{
    QClientManager::onResetPasswordResponse(code, text, link);
    QString shown = text;
    if (shown.isEmpty()) {
        if (code == 0)
            shown = tr("Instructions to reset your password have been sent in email.");
        else if (code == 1)
            shown = tr("Error - Unable to reset password. Please contact support.");
        else
            shown = tr("Error - Unable to reset password: %1").arg(errorText(code));
    }
    if (code == kClientTooOldCode) {
        showUpdateQuestion(shown + tr(kUpdateNote));
        return;
    }
    showNotice(shown, nullptr, false, link, this);
    if (m_logonWidget)
        m_logonWidget->onPasswordResetDone();
}

void Palvek::onCreateAccountInitiated()
{
    QClientManager::onCreateAccountInitiated();
    if (!m_createAccountWidget)
        return;
    // The password fills the notice's field only; it is never logged.
    if (m_logonWidget)
        m_logonWidget->showAccountCreatedNotice(
            m_createAccountWidget->emailEdit()->text(), m_createAccountWidget->passwordEdit()->text());
    onCreateAcctBackBtn();
    m_createAccountWidget->resetForm();
}

void Palvek::onCreateAcctRefused(uint16_t code, const QString& text, const QString& link)
{
    QClientManager::onCreateAcctRefused(code, text, link);
    if (m_createAccountWidget)
        m_createAccountWidget->stopWaiting();
    const QString shown = refusalText(code, text);
    VLOG << shown;
    if (code == kClientTooOldCode) {
        showUpdateQuestion(shown + tr(kUpdateNote));
        return;
    }
    if (gIsVessra) {
        VLOG << "onCreateAcctRefused";
        trayExit();
        return;
    }
    if (m_createAcctRefusedDialog)
        return;
    m_createAcctRefusedDialog = showNotice(shown, nullptr, true, link, this);
    connect(m_createAcctRefusedDialog, &VDialog::vdlgClosed, this, &Palvek::onCreateAcctRefusedDlgClosed);
}

void Palvek::onCreateAcctRefusedDlgClosed()
{
    m_createAcctRefusedDialog = nullptr;
}

void Palvek::onKeyError(uint16_t code, uint16_t window, const QString& text, const QString& link)
{
    QClientManager::onKeyError(code, window, text, link);
    QWidget* parent = isVisible() ? this : nullptr;
    QString shown = text;
    if (shown.isEmpty()) {
        if (code == kKeyNotYetValidCode)
            shown = tr("Sorry, that key is not yet valid.");
        else if (code == kKeyExpiredCode)
            shown = tr("Sorry, that key has expired.");
        else
            shown = tr("Sorry, that key is not valid.");
    }
    if (code == kKeyInvalidCode)
        m_key.clear();
    if (m_keyErrorDialog)
        m_keyErrorDialog->setText(shown);
    else
        m_keyErrorDialog = showNotice(shown, SLOT(onQuickKeyErrorDlg()), true, link, parent);
    reenableEnterRoom();
    closeRoomWindowOfNumber(window);
}

void Palvek::onQuickKeyErrorDlg()
{
    m_keyErrorDialog = nullptr;
}

void Palvek::onLogonElsewhere()
{
    QClientManager::onLogonElsewhere();
    if (gIsVessra) {
        VLOG << "You logged in from another computer.  Closing this session";
        trayExit();
        return;
    }
    showNotice(tr("You logged in from another computer (or by running more than once from this computer).\n\n "
                  "Closing this session."),
        SLOT(trayExit()), true, QString(), this);
    closeAllRoomWindows();
}

void Palvek::onUserInfoChanged()
{
    QClientManager::onUserInfoChanged();
    VLOG << "forced sign out";
    traySignOut();
}

void Palvek::onLanguageChanged(bool language, bool email, bool names)
{
    QClientManager::onLanguageChanged(language, email, names);
    if (anyRoomGrantsChatTranslation())
        ensureSpeechThread();
    if (m_presenceWidget)
        m_presenceWidget->refreshAfterAccountChange();
    reapplyRoomToolbars();
    if (names)
        renameOwnUserFromAccount();
    if (m_settingsDialog)
        m_settingsDialog->updateAccountPages();
    // The model reports a change against its start value; only a language other than the one this window
    // runs with is news (an account without a language, or the one already in use, changes nothing).
    const QString accountLanguage = ownAccountItem() ? ownAccountItem()->language() : QString();
    if (language && !accountLanguage.isEmpty() && accountLanguage != currentLanguageCode())
        showNotice(tr("Your account language setting has changed.  The new language setting will be applied when "
                      "Palvek is restarted."),
            nullptr, false, QString(), this);
}

void Palvek::onNoRoomsToEnter()
{
    QClientManager::onNoRoomsToEnter();
    if (m_presenceWidget)
        m_presenceWidget->onRoomListChanged();
    if (!gIsVessra)
        return;
    if (roomsModel() && roomsModel()->rowCount() > 0) {
        const uint64_t roomId = roomsModel()->index(0, 0).data(kItemIdRole).toULongLong();
        sendCreateRoomKeys(roomId, 2, 1);
        sendCreateRoomKeys(roomId, 1, 1);
        return;
    }
    VLOG << "Error: Vessra has No Rooms to enter.";
    VLOG << "Closing App";
    auto* dialog = new VYesNoDialog(
        this, gFullProductName, tr("No rooms to enter"), SLOT(trayExit()), SLOT(trayExit()), this, true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void Palvek::onStatusMessagesChanged()
{
    // The base hands the messages to the pane; the tray's status menu is rebuilt from them.
    QClientManager::onStatusMessagesChanged();
    if (m_presenceWidget && m_statusMenu)
        m_presenceWidget->buildStatusMenu(m_statusMenu);
}

void Palvek::onNeedNewVersion()
{
    const QString url = clientUrl(QStringLiteral("Download"));
    VLOG << "Download new version, url = " << url;
    openServerLink(QUrl(url, QUrl::TolerantMode));
    setRoomsExitReason(kRoomExitForUpgrade);
    trayExit();
}

void Palvek::onResendVerificationEmail()
{
    VLOG << "onResendVerificationEmail";
    const QString email = m_logonWidget ? m_logonWidget->email().trimmed() : QString();
    if (email.isEmpty())
        return;
    if (isConnectedToMgr()) {
        sendResendActivationEmail(email);
        showNotice(tr("Verification message resent. Please check your email."), nullptr, false, QString(), this);
        m_needResendEmail = false;
        return;
    }
    m_needResendEmail = true;
    VLOG << "needResendEmail true, connectToMgr";
    QClientManager::connectToMgr();
}

void Palvek::finishLogonSetup()
{
    VLOG << "finishLogonSetup";
    if (!isConnectedToMgr()) {
        VLOG << "CAN'T sign in. Connection was lost.";
        return;
    }
    if (passwordResetPending()) {
        VLOG << "CAN'T sign in. Need Reset Password.";
        setPasswordResetPending(false);
        QClientManager::onForgotPassword(m_logonWidget ? m_logonWidget->email() : QString());
        return;
    }
    if (m_needResendEmail) {
        VLOG << "CAN'T sign in. Need Email varification.";
        onResendVerificationEmail();
        return;
    }
    dropEnterRoomErrorDialog();
    if (requestFailedDialog() && requestFailedCode() == 1001)
        dropRequestFailedDialog();
}

void Palvek::minimizeToNotificationArea()
{
    hide();
}

void Palvek::showCreateAccountScreen()
{
    if (!m_createAccountWidget) {
        m_createAccountWidget = new CreateAccountWidget(*this);
        m_createAccountWidget->buildUi();
    }
    m_stack->addWidget(m_createAccountWidget);
    m_stack->removeWidget(m_logonWidget);
    m_logonWidget->hide();
    m_stack->setCurrentWidget(m_createAccountWidget);
    m_createAccountWidget->show();
    applyTheme();
}

void Palvek::onCreateAcctBackBtn()
{
    if (m_stack->indexOf(m_logonWidget) < 0)
        m_stack->addWidget(m_logonWidget);
    if (m_createAccountWidget) {
        m_stack->removeWidget(m_createAccountWidget);
        m_createAccountWidget->hide();
    }
    m_stack->setCurrentWidget(m_logonWidget);
    m_logonWidget->show();
    applyTheme();
}
