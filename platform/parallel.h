#pragma once

#include <functional>

namespace platform {

// Runs Work(0) .. Work(Count - 1), each once, on up to Threads threads (the calling one among
// them, and no more than the processors), and returns when all are done. The first exception a
// call throws reaches the caller after the others have finished. Work must be safe to run on
// several threads at once.
void ForEachOnThreads(int Count, int Threads, const std::function<void(int)> &Work);

} // namespace platform
