#pragma once
// What the sign-on pages need of the main window, which lies above them: its manager session and the
// few operations the pages call. The main window implements it; the pages never hold the window itself.
#include <QString>
#include <cstdint>

class VClientManager;

class SignOnHost {
public:
    // The manager session: isConnectedToMgr, sendGetAcctLogonInfo, sendSetupPortalLogon,
    // sendCompleteServerSideLogon, sendCreateAccount, disconnectFromMgr, sessionGuid and the log-on
    // method code.
    virtual VClientManager& managerSession() = 0;
    // Clears the window's pending sign-in marks and drops the manager link.
    virtual void onCancelLogIn() = 0;
    // (Re)starts the manager link.
    virtual void connectToMgr() = 0;
    // The log-on failure callback (reason code, a second number, message text, a second text).
    virtual void onLogonFailed(uint16_t code, uint16_t tag, const QString& text1, const QString& text2) = 0;
    // Asks the server for a password reset of the address (or connects first).
    virtual void onForgotPassword(const QString& email) = 0;
    // Switches the interface and request language when the code differs from the current one.
    virtual void changeLanguage(const QString& code) = 0;
    virtual void onShowAbout() = 0;
    virtual void onDocumentation() = 0;
    virtual void onConnectionSettings() = 0;
    // Maximises or restores the main window.
    virtual void onShowMaximized() = 0;
    // The terms of use and the privacy statement.
    virtual void onEula() = 0;
    virtual void onPrivacy() = 0;
    // The window's user-interface language code; the account page reads it and replaces it when the user
    // picks another language (the running interface keeps its language until the next start).
    virtual QString userInterfaceLanguage() const = 0;
    virtual void setUserInterfaceLanguage(const QString& code) = 0;
    // Leaves the account creation page for the sign-on page.
    virtual void onCreateAcctBackBtn() = 0;

protected:
    virtual ~SignOnHost() = default;
};
