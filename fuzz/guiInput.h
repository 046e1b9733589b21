#pragma once
// The widget application of the fuzz targets that drive models and windows: made once on the offscreen
// platform, with HOME and the data directory in the target's scratch home (fuzzInput.h). The application
// and what a target keeps across inputs live to the end of the process: at exit Qt's own statics (the
// settings cache, the thread storage of the windows) go first, and a window or session deleted after them
// crashes; what a static pointer holds is no leak. A modal dialog that a handler runs is rejected as soon
// as its event loop turns, so no input waits for a person. The notification sounds play nothing: Qt
// Multimedia loads a sample on a thread of its own, and one still loading when the process ends is
// reported as a leak.
#include "base/globals.h"
#include "fuzzInput.h"
#include "ui/foundation/sounds.h"
#include "ui/models/mgrModel.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace fuzzgui {

inline void rejectModalDialogs()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->isModal())
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    }
}

inline QApplication& application(const char* target)
{
    static QApplication* app = nullptr;
    if (app)
        return *app;
    gDataDirectory = fuzzinput::scratchHome(target);
    SoundPlayer::setSilentForTest(true);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "palvek-fuzz";
    static char* argv[] = { name, nullptr };
    app = new QApplication(argc, argv);
    fuzzinput::quietLogs();
    auto* closer = new QTimer;
    QObject::connect(closer, &QTimer::timeout, [] { rejectModalDialogs(); });
    closer->start(0);
    return *app;
}

// The signed-on session of the windows and models: what they send is dropped.
class SilentManager : public MgrModel {
public:
    explicit SilentManager(uint64_t userId)
        : MgrModel(QStringLiteral("fuzz.test"), QStringLiteral("12.13.0.0749"), -1)
    {
        m_userId = userId;
    }
    void send(ObjMsg* msg) override
    {
        if (msg)
            msg->release();
    }
    QString localHostName() override { return QStringLiteral("fuzzhost"); }
};

// Runs what the input queued (posted events, zero timers) a bounded number of rounds.
inline void settle(int rounds = 3)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace fuzzgui
