/*
 * Stores links that reach QDesktopServices in a list instead of opening them, with one handler set
 * per scheme on construction and removed on destruction.
 */
#include "support/urlCatcher.h"

#include <QDesktopServices>

void UrlCatcher::open(const QUrl& url)
{
    opened << url;
}

CaughtSchemes::CaughtSchemes(UrlCatcher& catcher, std::initializer_list<const char*> schemes)
{
    for (const char* scheme : schemes) {
        m_schemes << QString::fromLatin1(scheme);
        // Qt finds the slot by this name at run time, so renaming open would still compile.
        QDesktopServices::setUrlHandler(m_schemes.last(), &catcher, "open");
    }
}

CaughtSchemes::~CaughtSchemes()
{
    for (const QString& scheme : qAsConst(m_schemes))
        QDesktopServices::unsetUrlHandler(scheme);
}

const ServerLinkCase kServerLinkCases[3] = {
    { "https://portal.example/help/page", true },
    { "file:///etc/passwd", false },
    { "smb://files.example/share/run.desktop", false },
};

#include "moc_urlCatcher.cpp"
