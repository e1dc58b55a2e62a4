#include "platform/parallel_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zentrip {
namespace {

TEST(RunInParallel, DoesEveryPieceOnceOnAtMostTheThreadsGiven) {
    for (const std::size_t threads : {1u, 2u, 7u, 64u}) {
        std::vector<std::atomic<int>> done(1000);
        std::mutex mutex;
        std::set<std::thread::id> ids;
        RunInParallel(done.size(), threads, [&](std::size_t i) {
            ++done[i];
            const std::lock_guard lock(mutex);
            ids.insert(std::this_thread::get_id());
        });
        for (const auto& count : done) {
            ASSERT_EQ(count, 1) << threads << " threads";
        }
        EXPECT_LE(ids.size(), threads);
        if (threads == 1) {
            EXPECT_EQ(*ids.begin(), std::this_thread::get_id());
        }
    }
}

TEST(RunInParallel, NoPiecesIsNothingToDo) {
    int calls = 0;
    RunInParallel(0, 8, [&](std::size_t) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(RunInParallel, RethrowsAPiecesExceptionAfterEveryThreadEnded) {
    std::atomic<int> running = 0;
    std::atomic<int> done = 0;
    EXPECT_THROW(RunInParallel(200, 4,
                               [&](std::size_t i) {
                                   ++running;
                                   if (i == 3) {
                                       --running;
                                       throw std::runtime_error("piece 3");
                                   }
                                   ++done;
                                   --running;
                               }),
                 std::runtime_error);
    EXPECT_EQ(running, 0);
    // On one thread the order is fixed: the pieces after the failing one are left out.
    done = 0;
    EXPECT_THROW(RunInParallel(200, 1,
                               [&](std::size_t i) {
                                   if (i == 3) throw std::runtime_error("piece 3");
                                   ++done;
                               }),
                 std::runtime_error);
    EXPECT_EQ(done, 3);
}

TEST(ThreadLimit, LimitsTheConversionThreadsOfItsThreadOnly) {
    const std::size_t all = ConversionThreads();
    EXPECT_EQ(all, ProcessorCount());
    {
        const ThreadLimit one(1);
        EXPECT_EQ(ConversionThreads(), 1u);
        std::size_t elsewhere = 0;
        std::thread([&] { elsewhere = ConversionThreads(); }).join();
        EXPECT_EQ(elsewhere, all);
        {
            const ThreadLimit none(0);
            EXPECT_EQ(ConversionThreads(), 1u);  // at least one
        }
    }
    EXPECT_EQ(ConversionThreads(), all);
}

}  // namespace
}  // namespace zentrip
