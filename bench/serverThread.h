#pragma once
// The loopback servers' own thread for the benchmarks that measure a client: the servers' work then stays
// out of the client's threads, and run() hands them their calls.
#include <QObject>
#include <QThread>

class ServerThread {
public:
    ServerThread()
    {
        m_thread.setObjectName(QStringLiteral("servers"));
        m_thread.start();
        m_context.moveToThread(&m_thread);
    }
    ~ServerThread()
    {
        m_thread.quit();
        m_thread.wait();
    }
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    // Runs fn on the servers' thread and waits for it.
    template<typename Fn> void run(Fn fn) { QMetaObject::invokeMethod(&m_context, fn, Qt::BlockingQueuedConnection); }

private:
    QThread m_thread;
    QObject m_context;
};
