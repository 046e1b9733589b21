/*
 * Hands links and files to the desktop, each kind through its own check of scheme or path; a
 * refusal is logged and returns false. mailLink only builds a URL, which openMailLink can open.
 */
#include "ui/foundation/serverLinks.h"

#include "base/log.h"

#include <QDesktopServices>
#include <QDir>

bool isWebAddress(const QUrl& url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool openServerLink(const QUrl& url)
{
    if (!isWebAddress(url)) {
        VLOG << "Not opening a server link that is not a web address, scheme [" << url.scheme() << "]";
        return false;
    }
    // Only scheme and host are logged; path and query stay out of the log.
    VLOG << "Opening server link " << url.scheme() << "://" << url.host();
    return QDesktopServices::openUrl(url);
}

bool openServerLink(const QString& link)
{
    // Strict parsing makes a malformed link invalid instead of repairing it, and isWebAddress then
    // refuses it.
    return openServerLink(QUrl(link.trimmed(), QUrl::StrictMode));
}

bool openMailLink(const QUrl& url)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0) {
        VLOG << "Not opening a mail link of scheme [" << url.scheme() << "]";
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool openOwnFile(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        VLOG << "Not opening a file that is not an absolute local path";
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QUrl mailLink(const QStringList& addresses, const QString& subject, const QString& body)
{
    QByteArray link = QByteArrayLiteral("mailto:");
    for (int i = 0; i < addresses.size(); ++i) {
        if (i > 0)
            link += ';';
        link += QUrl::toPercentEncoding(addresses.at(i), "@");
    }
    // Encoding keeps "&" from starting a new field: the subject "A & B" becomes "A%20%26%20B". As
    // the parts are already encoded, the URL is made with fromEncoded.
    link += QByteArrayLiteral("?subject=") + QUrl::toPercentEncoding(subject);
    if (!body.isEmpty())
        link += QByteArrayLiteral("&body=") + QUrl::toPercentEncoding(body);
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}
