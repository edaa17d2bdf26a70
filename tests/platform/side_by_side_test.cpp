#include "platform/parallel.h"
#include "processors.h"
#include "refused_threads.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Pieces that each stay until a third one runs beside them or a while has passed, so that more
// workers than allowed would be seen at once.
int mostAtOnce(int Count)
{
    std::atomic<int> running{0}, most{0};
    platform::ForEachSideBySide(Count, [&](int) {
        const int now = ++running;
        for (int m = most.load(); now > m && !most.compare_exchange_weak(m, now);) {
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
        while (most.load() < 3 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        --running;
    });
    return most.load();
}

// Whether two pieces run at the same time: each waits for the other to come (a failing run waits
// the while out, a passing one does not wait).
bool twoAtOnce()
{
    std::atomic<int> arrived{0}, met{0};
    platform::ForEachSideBySide(2, [&](int) {
        ++arrived;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (arrived.load() < 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        if (arrived.load() == 2)
            ++met;
    });
    return met.load() == 2;
}

} // namespace

// Every piece runs once and the call returns only when all are done, pieces started from inside a
// piece among them, whether the system gives threads or refuses them (all, or all after two).
// A refused thread must not end the program ("terminate called without an active exception").
class SideBySideThreads : public ::testing::TestWithParam<int> {};

TEST_P(SideBySideThreads, EveryPieceRunsOnce)
{
    std::optional<RefusedThreads> refused;
    if (GetParam() >= 0)
        refused.emplace(GetParam());
    constexpr int kPieces = 64, kInner = 16;
    std::vector<std::atomic<int>> runs(kPieces * (kInner + 1));
    platform::ForEachSideBySide(kPieces, [&](int i) {
        ++runs[size_t(i)];
        platform::ForEachSideBySide(kInner, [&](int j) { ++runs[size_t(kPieces + i * kInner + j)]; });
    });
    for (size_t i = 0; i < runs.size(); ++i)
        ASSERT_EQ(runs[i].load(), 1) << "piece " << i;
}

INSTANTIATE_TEST_SUITE_P(Refusals, SideBySideThreads, ::testing::Values(-1, 0, 2),
                         [](const ::testing::TestParamInfo<int> &Info) {
                             return Info.param < 0 ? std::string("AllGiven")
                                                   : "RefusedAfter" + std::to_string(Info.param);
                         });

// The first exception reaches the caller, after the other pieces have run.
TEST(SideBySide, AFailedPieceIsThrownWhenTheOthersAreDone)
{
    std::atomic<int> done{0};
    EXPECT_THROW(platform::ForEachSideBySide(40, [&](int i) {
        if (i == 7)
            throw std::runtime_error("piece 7");
        ++done;
    }),
                 std::runtime_error);
    EXPECT_EQ(done.load(), 39);
}

// As many pieces at once as the processors the process may use (taskset of two: two), or fewer
// when asked; the count comes from the affinity, not from the processors of the machine.
TEST(SideBySide, NoMoreWorkersAtOnceThanTheProcessorsAllowed)
{
    if (QThread::idealThreadCount() < 2)
        GTEST_SKIP() << "one processor";
    {
        const Processors two(2);
        EXPECT_EQ(platform::WorkersAtOnce(), 2);
        EXPECT_LE(mostAtOnce(6), 2);
    }
    const platform::WorkerLimit one(1);
    EXPECT_EQ(platform::WorkersAtOnce(), 1);
    EXPECT_EQ(mostAtOnce(4), 1);
}

// Threads the system refused are asked for again when work comes next: once it gives them again,
// pieces run side by side as before, not on one thread for the rest of the run.
TEST(SideBySide, ThreadsRefusedForAWhileAreHadAgainAfterwards)
{
    if (QThread::idealThreadCount() < 2)
        GTEST_SKIP() << "one processor";
    {
        const RefusedThreads refused;
        for (int call = 0; call < 3; ++call) {
            std::atomic<int> done{0};
            platform::ForEachSideBySide(64, [&](int) { ++done; });
            EXPECT_EQ(done.load(), 64);
        }
    }
    // A call may come while a thread is still leaving the call before and find it busy: then the
    // next one finds it free.
    EXPECT_TRUE(twoAtOnce() || twoAtOnce());
}
