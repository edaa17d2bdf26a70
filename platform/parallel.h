#pragma once

#include <functional>

namespace platform {

// How many pieces of work run at once at most: the processors this process may use (its CPU
// affinity, as QThread::idealThreadCount() counts them), or fewer while a WorkerLimit holds.
int WorkersAtOnce();

// Runs Work(0) .. Work(Count - 1), each once, side by side on the program's worker threads and
// the calling thread, never more than WorkersAtOnce() (and MostAtOnce) at a time, and returns
// when all are done. Called from inside such work, it runs the pieces one after another on the
// thread it is called from: work is never spread twice over the same workers. When no thread can
// be had, the calling thread does all of the work. The first exception a piece throws reaches
// the caller after the others have finished. Work must be safe to run on several threads at once.
void ForEachSideBySide(int Count, const std::function<void(int)> &Work, int MostAtOnce = 0);

// While one exists, at most this many pieces run at once in the whole program (1: the calling
// thread does all the work). For comparisons of work done side by side with work done in turn.
class WorkerLimit {
public:
    explicit WorkerLimit(int Workers);
    ~WorkerLimit();
    WorkerLimit(const WorkerLimit &) = delete;
    WorkerLimit &operator=(const WorkerLimit &) = delete;

private:
    int m_before;
};

// The most pieces seen running at once since the last call (benchmarks report it).
int TakeMostWorkersSeen();

} // namespace platform
