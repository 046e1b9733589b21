#pragma once
// Takes the place of the desktop's link opener in tests: what the code under test opens is kept.
// Install with QDesktopServices::setUrlHandler(scheme, &catcher, "open").
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <initializer_list>

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url);
};

// While it lives, what the code under test opens of these schemes goes to the catcher.
class CaughtSchemes {
public:
    CaughtSchemes(UrlCatcher& catcher, std::initializer_list<const char*> schemes);
    ~CaughtSchemes();
    CaughtSchemes(const CaughtSchemes&) = delete;
    CaughtSchemes& operator=(const CaughtSchemes&) = delete;

private:
    QStringList m_schemes;
};

// Links a server may name: a web address, which opens, and two the desktop must never be handed.
struct ServerLinkCase {
    const char* link;
    bool opens;
};
extern const ServerLinkCase kServerLinkCases[3];
