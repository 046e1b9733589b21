// The calling thread's own CPU time: what a row spends, without the other threads of the process.
#pragma once

#include <ctime>

namespace benchrow {

inline double threadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace benchrow
