/*
 * Checks the helpers that spread numbered pieces of work over threads: one round, two rounds with
 * a step between, and making pieces ahead while the caller takes them in order. The callbacks
 * count, note thread ids and set flags; the test's own thread judges most of that after the call
 * has returned. State that several threads may touch is atomic or behind a mutex, and state used
 * by takes alone is plain, since takes run on the caller's thread. The last test covers the
 * per-thread limit on conversion threads.
 */
#include "platform/parallel_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zentrip {
namespace {

TEST(RunInParallel, DoesEveryPieceOnceOnAtMostTheThreadsGiven) {
    for (const std::size_t threads : {1u, 2u, 7u, 64u}) {
        // Sized once and left so, because atomics can be neither copied nor moved. Each starts at
        // 0.
        std::vector<std::atomic<int>> done(1000);
        std::mutex mutex;
        std::set<std::thread::id> ids;
        RunInParallel(done.size(), threads, [&](std::size_t i) {
            // An atomic count, so a piece done twice at the same moment on two threads still shows
            // as 2.
            ++done[i];
            const std::lock_guard lock(mutex);
            ids.insert(std::this_thread::get_id());
        });
        for (const auto& count : done) {
            ASSERT_EQ(count, 1) << threads << " threads";
        }
        // An upper bound only: a few quick threads may do all the pieces before others get one.
        EXPECT_LE(ids.size(), threads);
        if (threads == 1) {
            // With one thread the work stays on the caller's thread, so its id is the only one in
            // the set.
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
    // Counts the callbacks now under way. Back at 0 after the call, it shows that no thread is
    // still inside a piece.
    std::atomic<int> running = 0;
    std::atomic<int> done = 0;
    EXPECT_THROW(RunInParallel(200, 4,
                               [&](std::size_t i) {
                                   ++running;
                                   if (i == 3) {
                                       // Taken back before the throw, as nothing below the throw
                                       // runs; otherwise the count would end at 1 even with every
                                       // thread finished.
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
    // Pieces 0, 1 and 2. With four threads above, the number done depends on timing, so it is not
    // checked there.
    EXPECT_EQ(done, 3);
}

// Every piece of the first round is done before the step between, which
// runs once, and every piece of the second round after it, on no more
// threads than given; with no pieces, the step still runs.
TEST(RunInParallelTwice, RunsTheStepBetweenOnceTheFirstRoundIsDone) {
    for (const std::size_t threads : {1u, 3u, 64u}) {
        // No pieces, fewer pieces than threads, and many more pieces than threads.
        for (const std::size_t count : {0u, 1u, 500u}) {
            std::vector<std::atomic<int>> first(count), second(count);
            std::atomic<int> between = 0;
            std::atomic<bool> inOrder = true;
            std::mutex mutex;
            std::set<std::thread::id> ids;
            // Both rounds note their threads in one set, so the limit is held against the two
            // rounds together.
            const auto noteThread = [&] {
                const std::lock_guard lock(mutex);
                ids.insert(std::this_thread::get_id());
            };
            RunInParallelTwice(
                count, threads,
                [&](std::size_t i) {
                    // The step must not have run yet. A flag gathers violations from all threads
                    // and is judged once, after the call.
                    if (between != 0) inOrder = false;
                    ++first[i];
                    noteThread();
                },
                [&] {
                    // Runs inside the step, so a piece still open at this moment is caught even if
                    // it finishes later. With no pieces the loop passes and the step is still
                    // counted.
                    for (const auto& done : first)
                        if (done != 1) inOrder = false;
                    ++between;
                },
                [&](std::size_t i) {
                    // 0 would mean that the round began before the step was done, 2 that the step
                    // ran twice.
                    if (between != 1) inOrder = false;
                    ++second[i];
                    noteThread();
                });
            SCOPED_TRACE(std::to_string(count) + " pieces on " + std::to_string(threads));
            EXPECT_TRUE(inOrder);
            EXPECT_EQ(between, 1);
            for (const auto& done : second) EXPECT_EQ(done, 1);
            EXPECT_LE(ids.size(), threads);
        }
    }
}

// An exception in the first round, in the step between or in the second
// round leaves out what follows it, and is rethrown once every thread
// ended.
TEST(RunInParallelTwice, LeavesOutWhatFollowsAnException) {
    // 0 and 2 name the round whose piece 3 throws; 1 makes the step between throw.
    for (const int failing : {0, 1, 2}) {
        SCOPED_TRACE(failing);
        std::atomic<int> running = 0, between = 0, second = 0;
        const auto piece = [&](std::size_t i, int round) {
            ++running;
            const bool fails = failing == round && i == 3;
            if (!fails && round == 2) ++second;
            --running;
            // Thrown last, after the running count is taken back, so a failing piece leaves that
            // count balanced.
            if (fails) throw std::runtime_error("piece 3");
        };
        EXPECT_THROW(RunInParallelTwice(
                         200, 4, [&](std::size_t i) { piece(i, 0); },
                         [&] {
                             // Counted before the throw, so a step that fails still shows as
                             // having run once.
                             ++between;
                             if (failing == 1) throw std::runtime_error("between");
                         },
                         [&](std::size_t i) { piece(i, 2); }),
                     std::runtime_error);
        EXPECT_EQ(running, 0);
        EXPECT_EQ(between, failing == 0 ? 0 : 1);
        // When the second round itself fails, how many of its pieces got done depends on timing,
        // so only the two earlier failures are checked.
        if (failing < 2) {
            EXPECT_EQ(second, 0);
        }
    }
}

// Each piece is taken once, in order, on the caller's thread, after it was
// made, and none is made before the one `ahead` pieces back is taken.
TEST(MakeInOrder, TakesEveryPieceInOrderOnceMadeAndMakesFewAhead) {
    for (const std::size_t threads : {1u, 2u, 8u}) {
        for (const std::size_t ahead : {1u, 3u}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(ahead) + " ahead");
            std::vector<std::atomic<bool>> made(300);
            // The number of pieces taken so far, written by the taker and read by makers on other
            // threads, hence atomic.
            std::atomic<std::size_t> taken = 0;
            std::atomic<bool> tooFarAhead = false;
            std::vector<std::size_t> order;
            std::set<std::thread::id> takers;
            MakeInOrder(
                made.size(), threads, ahead,
                [&](std::size_t i) {
                    // With 5 pieces taken and 3 ahead, pieces 5, 6 and 7 may be made, but not yet
                    // piece 8.
                    if (i >= taken + ahead) tooFarAhead = true;
                    made[i] = true;
                },
                [&](std::size_t i) {
                    EXPECT_TRUE(made[i]);
                    order.push_back(i);
                    takers.insert(std::this_thread::get_id());
                    // Raised before the take returns. A later update could let a maker go on first
                    // and be flagged as too far ahead by mistake.
                    taken = i + 1;
                    return true;
                });
            EXPECT_FALSE(tooFarAhead);
            ASSERT_EQ(order.size(), made.size());
            for (std::size_t i = 0; i < order.size(); ++i) ASSERT_EQ(order[i], i);
            EXPECT_EQ(takers, std::set{std::this_thread::get_id()});
        }
    }
}

// A take that returns false ends the taking, and the making beyond the
// pieces it may make ahead.
TEST(MakeInOrder, StopsAfterATakeThatSaysSo) {
    for (const std::size_t threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        constexpr std::size_t kAhead = 2;
        std::mutex mutex;
        // Makers on several threads insert here, so they need the lock; the list of taken pieces
        // belongs to the caller's thread and needs none.
        std::set<std::size_t> made;
        std::vector<std::size_t> taken;
        MakeInOrder(
            100, threads, kAhead,
            [&](std::size_t i) {
                const std::lock_guard lock(mutex);
                made.insert(i);
            },
            [&](std::size_t i) {
                taken.push_back(i);
                // Piece 5 is itself taken, and its false ends the taking after six pieces.
                return i != 5;
            });
        EXPECT_EQ(taken, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
        ASSERT_FALSE(made.empty());
        // At most piece 6 is made: piece 7 would have to wait until 5 is taken with true. The
        // check for an empty set comes first because rbegin of an empty set must not be read.
        EXPECT_LT(*made.rbegin(), 5 + kAhead);
    }
}

// The first exception of a make or a take comes out once every thread has
// ended; nothing after the failing piece is taken.
TEST(MakeInOrder, RethrowsAMakesOrATakesExceptionAfterEveryThreadEnded) {
    for (const bool inMake : {true, false}) {
        for (const std::size_t threads : {1u, 4u}) {
            SCOPED_TRACE(std::string(inMake ? "make" : "take") + ", " + std::to_string(threads));
            std::atomic<int> making = 0;
            std::size_t lastTaken = 0;
            EXPECT_THROW(MakeInOrder(
                             50, threads, 4,
                             [&](std::size_t i) {
                                 ++making;
                                 // Gives other threads a chance to be in the middle of a make when
                                 // one of them fails.
                                 std::this_thread::yield();
                                 --making;
                                 if (inMake && i == 3) throw std::runtime_error("make 3");
                             },
                             [&](std::size_t i) {
                                 if (!inMake && i == 3) throw std::runtime_error("take 3");
                                 lastTaken = i;
                                 return true;
                             }),
                         std::runtime_error);
            EXPECT_EQ(making, 0);
            // 2 in both cases: a failed make of piece 3 means it is not taken, and a failed take
            // throws before it stores 3.
            EXPECT_EQ(lastTaken, 2u);
        }
    }
}

TEST(ThreadLimit, LimitsTheConversionThreadsOfItsThreadOnly) {
    const std::size_t all = ConversionThreads();
    EXPECT_EQ(all, ProcessorCount());
    {
        // The limit lasts as long as the object and ends with its scope.
        const ThreadLimit one(1);
        EXPECT_EQ(ConversionThreads(), 1u);
        std::size_t elsewhere = 0;
        // The new thread starts without the limit of the thread that made it. The result is read
        // only after join, so the plain variable is not shared.
        std::thread([&] { elsewhere = ConversionThreads(); }).join();
        EXPECT_EQ(elsewhere, all);
        {
            const ThreadLimit none(0);
            EXPECT_EQ(ConversionThreads(), 1u);  // at least one
        }
    }
    // With both scopes left, the thread is back at the number it began with.
    EXPECT_EQ(ConversionThreads(), all);
}

}  // namespace
}  // namespace zentrip
