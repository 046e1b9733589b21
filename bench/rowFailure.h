// A row that cannot be measured. libbenchmark 1.7 crashes computing a row's statistics when some of its
// repetitions stopped with an error and others did not, so with repetitions the program says why and
// ends (make bench names it and leaves its goals without results); a single run skips the row as usual.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace benchrow {

inline int repetitionsAsked()
{
    static const int asked = [] {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const char* const flag = "--benchmark_repetitions=";
        int n = 1;
        for (size_t at = 0; at < all.size(); at += std::strlen(all.c_str() + at) + 1)
            if (all.compare(at, std::strlen(flag), flag) == 0)
                n = std::atoi(all.c_str() + at + std::strlen(flag));
        return n;
    }();
    return asked;
}

inline void failRow(benchmark::State& state, const char* why)
{
    std::fprintf(stderr, "a row could not be measured: %s\n", why);
    if (repetitionsAsked() > 1) {
        std::fprintf(stderr, "its repetitions cannot be summed up when only some failed: the program ends\n");
        std::fflush(stderr);
        std::fflush(stdout);
        std::_Exit(3);
    }
    state.SkipWithError(why);
}

} // namespace benchrow
