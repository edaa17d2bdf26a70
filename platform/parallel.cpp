#include "platform/parallel.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

std::atomic<int> s_limit{0}; // 0: none
std::atomic<int> s_running{0};
std::atomic<int> s_mostSeen{0};
thread_local bool t_inWork = false;

// The program's own worker threads, never destroyed. Not Qt's pool: it loses a task whose thread
// the system refuses to start and counts that thread as busy for ever, so that each refusal left
// it a thread short for the rest of the run. Here a thread the system refuses is simply not there,
// and the next call asks for it again. A thread waits a while for more work, then ends. Nobody
// waits for the pool as a whole: each call waits for its own pieces only.
class WorkerThreads {
public:
    explicit WorkerThreads(int Most) : m_most(Most) {}

    // Task handed to an idle thread, or to a new one while there are fewer than Most; 0 when
    // neither can be had, else a number for withdraw(). A task never waits behind other work.
    quint64 tryStart(std::function<void()> Task)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (m_idle > qsizetype(m_tasks.size())) {
            m_tasks.push_back({++m_lastTask, std::move(Task)});
            m_wake.notify_one();
            return m_lastTask;
        }
        if (m_threads >= m_most)
            return 0;
        try {
            std::thread([this, first = std::move(Task)]() mutable { serve(std::move(first)); }).detach();
        } catch (const std::system_error &) {
            return 0;
        }
        ++m_threads;
        return ++m_lastTask;
    }

    // A task no idle thread has taken yet is dropped: its thread stays free for the next call.
    void withdraw(quint64 Task)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        std::erase_if(m_tasks, [Task](const Queued &q) { return q.number == Task; });
    }

private:
    struct Queued {
        quint64 number;
        std::function<void()> work;
    };

    void serve(std::function<void()> Task)
    {
        for (;;) {
            Task();
            Task = nullptr;
            std::unique_lock<std::mutex> guard(m_lock);
            ++m_idle;
            const bool more = m_wake.wait_for(guard, std::chrono::seconds(30), [this] { return !m_tasks.empty(); });
            --m_idle;
            if (!more) {
                --m_threads;
                return;
            }
            Task = std::move(m_tasks.front().work);
            m_tasks.pop_front();
        }
    }

    const int m_most;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Queued> m_tasks;
    quint64 m_lastTask = 0;
    int m_threads = 0;
    qsizetype m_idle = 0;
};

WorkerThreads &workerPool()
{
    // The calling thread is one of the workers.
    static WorkerThreads *const pool = new WorkerThreads(std::max(1, QThread::idealThreadCount() - 1));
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
    WorkerThreads &pool = workerPool();
    // Without a free thread the pieces are shared by fewer workers.
    std::vector<quint64> helpers;
    for (int helper = 1; helper < workers; ++helper) {
        const quint64 task = pool.tryStart([batch] { batch->runPieces(); });
        if (task == 0)
            break;
        helpers.push_back(task);
    }
    batch->runPieces();
    {
        std::unique_lock<std::mutex> guard(batch->lock);
        batch->finished.wait(guard, [&batch] { return batch->done == batch->count; });
    }
    for (const quint64 task : helpers)
        pool.withdraw(task);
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
