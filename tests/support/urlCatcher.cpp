#include "support/urlCatcher.h"

void UrlCatcher::open(const QUrl& url)
{
    opened << url;
}

#include "moc_urlCatcher.cpp"
