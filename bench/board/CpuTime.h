#pragma once

#include <ctime>

// The CPU time this process has used, in seconds: what a benchmark charges to the work it measures.
inline double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
