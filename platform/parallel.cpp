#include "platform/parallel.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace platform {

namespace {

std::atomic<int> s_limit{0}; // 0: none
std::atomic<int> s_running{0};
std::atomic<int> s_mostSeen{0};
thread_local bool t_inWork = false;

// The program's own pool, never destroyed. Qt's pool loses a task whose thread the system refuses
// to start and counts that thread as busy for ever, so waiting for the pool to finish (as the end
// of QCoreApplication does with the global one) would never return. Nobody waits for this one:
// each call waits for its own pieces only, and a thread the pool never gets merely leaves those
// pieces to the others.
QThreadPool &workerPool()
{
    static QThreadPool *const pool = [] {
        auto *p = new QThreadPool;
        // The calling thread is one of the workers.
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return p;
    }();
    return *pool;
}

// One call's pieces, shared with the helpers it asked for: a helper that starts only after the
// call has returned finds no piece left and touches nothing else.
struct Batch {
    Batch(int Count, const std::function<void(int)> &Work) : count(Count), work(&Work) {}
    const int count;
    const std::function<void(int)> *const work;
    std::atomic<int> next{0};
    std::mutex lock;
    std::condition_variable finished;
    int done = 0;
    std::exception_ptr failure;

    void runPieces()
    {
        const bool outer = t_inWork;
        t_inWork = true;
        for (int i = next++; i < count; i = next++) {
            const int now = outer ? s_running.load() : ++s_running;
            for (int most = s_mostSeen.load(); now > most && !s_mostSeen.compare_exchange_weak(most, now);) {
            }
            std::exception_ptr thrown;
            try {
                (*work)(i);
            } catch (...) {
                thrown = std::current_exception();
            }
            if (!outer)
                --s_running;
            const std::lock_guard<std::mutex> guard(lock);
            if (thrown && !failure)
                failure = thrown;
            if (++done == count)
                finished.notify_all();
        }
        t_inWork = outer;
    }
};

} // namespace

int WorkersAtOnce()
{
    const int processors = std::max(1, QThread::idealThreadCount());
    const int limit = s_limit.load();
    return limit > 0 ? std::min(processors, limit) : processors;
}

void ForEachSideBySide(int Count, const std::function<void(int)> &Work, int MostAtOnce)
{
    if (Count <= 0)
        return;
    int workers = std::min(Count, WorkersAtOnce());
    if (MostAtOnce > 0)
        workers = std::min(workers, MostAtOnce);
    if (t_inWork)
        workers = 1;
    const auto batch = std::make_shared<Batch>(Count, Work);
    QThreadPool &pool = workerPool();
    // tryStart: a piece never waits in the pool's queue behind other work; without a free thread
    // the pieces are shared by fewer workers.
    for (int helper = 1; helper < workers; ++helper)
        if (!pool.tryStart([batch] { batch->runPieces(); }))
            break;
    batch->runPieces();
    std::unique_lock<std::mutex> guard(batch->lock);
    batch->finished.wait(guard, [&batch] { return batch->done == batch->count; });
    if (batch->failure)
        std::rethrow_exception(batch->failure);
}

WorkerLimit::WorkerLimit(int Workers) : m_before(s_limit.exchange(std::max(1, Workers))) {}

WorkerLimit::~WorkerLimit()
{
    s_limit.store(m_before);
}

int TakeMostWorkersSeen()
{
    return s_mostSeen.exchange(0);
}

} // namespace platform
