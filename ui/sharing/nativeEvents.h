#pragma once
// The application's native event filter: the main routine installs one per main window so that the
// screen-sharing code can watch the window system's events. GUI thread only.
#include <QAbstractNativeEventFilter>
#include <QByteArray>

class NativeEvents : public QAbstractNativeEventFilter {
public:
    // Never consumes an event: every native event goes on to Qt.
    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;
};
