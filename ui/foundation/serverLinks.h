#pragma once
// Addresses that come from the server (a portal's authorisation page, the account-creation page, links in
// notices) are opened in the desktop's browser only when they are web addresses: a server must not be
// able to make the desktop run a local file or a custom handler. Mail links and the client's own files
// have openers of their own here; nothing else hands an address to the desktop.
#include <QString>
#include <QStringList>
#include <QUrl>

// True for an absolute http or https address with a host.
bool isWebAddress(const QUrl& url);

// Opens a web address in the desktop's handler and logs only its scheme and host (the rest may carry a
// one-time token, and logs go to support). Anything else is refused and logged; returns whether it opened.
bool openServerLink(const QUrl& url);
bool openServerLink(const QString& link);

// Opens a mail link in the user's mail program; anything but a mailto link is refused and logged.
bool openMailLink(const QUrl& url);

// Opens a file this client wrote (an export, a print page, a received video) in the desktop's program for
// it. Only an absolute local path opens; returns whether it opened.
bool openOwnFile(const QString& path);

// A mail link to the addresses (none: the user's mail program asks) with a subject and a body. Every part is
// percent-encoded, so an address, a room name or a server's address inside the body cannot end its part and
// add recipients or fields of its own. The addresses are separated by ";".
QUrl mailLink(const QStringList& addresses, const QString& subject, const QString& body = QString());
