#pragma once
// Addresses that come from the server (a portal's authorisation page, the account-creation page, links in
// notices) are opened in the desktop's browser only when they are web addresses: a server must not be
// able to make the desktop run a local file or a custom handler.
#include <QString>
#include <QUrl>

// True for an absolute http or https address with a host.
bool isWebAddress(const QUrl& url);

// Opens a web address in the desktop's handler and logs only its scheme and host (the rest may carry a
// one-time token, and logs go to support). Anything else is refused and logged; returns whether it opened.
bool openServerLink(const QUrl& url);
bool openServerLink(const QString& link);
