#pragma once
// Time-critical scheduling for the calling thread on Linux: SCHED_RR through pthread_setschedparam where
// the process may, else the desktop's RealtimeKit (org.freedesktop.RealtimeKit1 on the system bus) where
// it runs. Nothing depends on getting it: the capture path keeps up without it on a busy machine too.
#include <QString>

namespace realtime {

// The round-robin priority asked for: low among real-time threads, above every ordinary one.
constexpr int kAudioPriority = 10;
// The CPU time a real-time thread may use without sleeping before the kernel signals the process, as
// RealtimeKit requires a limit of its clients.
constexpr long kRealtimeCpuLimitUs = 200000;

// Raises the calling thread; false with why it could not (both ways tried).
bool raiseCallingThread(int priority, QString* why);

} // namespace realtime
