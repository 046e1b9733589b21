/*
 * Asks the kernel for round-robin scheduling first and turns to RealtimeKit over D-Bus only when
 * that is refused, gathering the reasons in one string that reaches the caller if both ways fail.
 */
#include "media/realtimeThread.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace realtime {

namespace {

bool askRealtimeKit(int priority, QString* why)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        *why += QStringLiteral("; no system bus for RealtimeKit");
        return false;
    }
    QDBusInterface kit(QStringLiteral("org.freedesktop.RealtimeKit1"), QStringLiteral("/org/freedesktop/RealtimeKit1"),
        QStringLiteral("org.freedesktop.RealtimeKit1"), bus);
    if (!kit.isValid()) {
        *why += QStringLiteral("; RealtimeKit does not answer");
        return false;
    }
    // RealtimeKit serves only a process that limits its real-time threads' CPU time.
    rlimit limit {};
    // The limit holds for the whole process, and a lowered hard limit cannot be raised again
    // without privilege. A hard limit already at or below 200000 us is left as it is.
    if (getrlimit(RLIMIT_RTTIME, &limit) == 0
        && (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > rlim_t(kRealtimeCpuLimitUs))) {
        limit.rlim_cur = limit.rlim_max = rlim_t(kRealtimeCpuLimitUs);
        setrlimit(RLIMIT_RTTIME, &limit);
    }
    const QVariant most = kit.property("MaxRealtimePriority");
    if (most.isValid())
        priority = std::min(priority, most.toInt());
    // RealtimeKit identifies a thread by its kernel id, not its pthread_t. The argument types
    // matter too: they give the D-Bus call its 64-bit and 32-bit unsigned signature.
    const qulonglong thread = qulonglong(syscall(SYS_gettid));
    const QDBusReply<void> reply = kit.call(QStringLiteral("MakeThreadRealtime"), thread, uint(priority));
    if (reply.isValid())
        return true;
    *why += QStringLiteral("; RealtimeKit: ") + reply.error().message();
    return false;
}

} // namespace

bool raiseCallingThread(int priority, QString* why)
{
    QString reasons;
    sched_param param {};
    param.sched_priority = std::clamp(priority, sched_get_priority_min(SCHED_RR), sched_get_priority_max(SCHED_RR));
    // The error is the return value here, not errno, hence strerror(rc) below.
    const int rc = pthread_setschedparam(pthread_self(), SCHED_RR, &param);
    if (rc == 0)
        return true;
    reasons = QStringLiteral("SCHED_RR: ") + QString::fromLocal8Bit(std::strerror(rc));
    if (askRealtimeKit(param.sched_priority, &reasons))
        return true;
    if (why)
        *why = reasons;
    return false;
}

} // namespace realtime
