#include "ui/foundation/serverLinks.h"

#include "base/log.h"

#include <QDesktopServices>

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
    VLOG << "Opening server link " << url.scheme() << "://" << url.host();
    return QDesktopServices::openUrl(url);
}

bool openServerLink(const QString& link)
{
    return openServerLink(QUrl(link.trimmed(), QUrl::StrictMode));
}
