#pragma once
// Takes the place of the desktop's link opener in tests: what the code under test opens is kept.
// Install with QDesktopServices::setUrlHandler(scheme, &catcher, "open").
#include <QList>
#include <QObject>
#include <QUrl>

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url);
};
