#pragma once

// The processors this process may use narrowed to the first Count of them for the life of the
// object, as `taskset` narrows them: what QThread::idealThreadCount() and so the program's workers
// count from.

#include <sched.h>

class Processors {
public:
    explicit Processors(int Count)
    {
        sched_getaffinity(0, sizeof m_old, &m_old);
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < Count; ++cpu)
            if (CPU_ISSET(cpu, &m_old)) {
                CPU_SET(cpu, &fewer);
                ++taken;
            }
        sched_setaffinity(0, sizeof fewer, &fewer);
    }
    ~Processors() { sched_setaffinity(0, sizeof m_old, &m_old); }
    Processors(const Processors &) = delete;
    Processors &operator=(const Processors &) = delete;

private:
    cpu_set_t m_old;
};
