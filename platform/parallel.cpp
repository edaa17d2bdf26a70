#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

void ForEachOnThreads(int Count, int Threads, const std::function<void(int)> &Work)
{
    const int processors = int(std::max(1u, std::thread::hardware_concurrency()));
    const int helpers = std::max(0, std::min({Threads, processors, Count}) - 1);
    std::atomic<int> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto run = [&] {
        for (int i = next++; i < Count; i = next++) {
            try {
                Work(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureLock);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(size_t(helpers));
    for (int t = 0; t < helpers; ++t)
        threads.emplace_back(run);
    run();
    for (std::thread &t : threads)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace platform
