#include "platform/parallel_work.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zentrip {

namespace {

// 0: no limit on this thread.
thread_local std::size_t t_threadLimit = 0;

// The pieces of one RunInParallel, taken in turn by its threads.
class Pieces {
  public:
    Pieces(std::size_t count, const std::function<void(std::size_t)>& work)
        : count_(count), work_(work) {}

    void Run() {
        for (std::size_t i = next_++; i < count_ && !failed_; i = next_++) {
            try {
                work_(i);
            } catch (...) {
                Fail(std::current_exception());
            }
        }
    }

    bool Failed() const { return failed_; }

    void RethrowFailure() {
        if (failure_) std::rethrow_exception(failure_);
    }

  private:
    void Fail(std::exception_ptr failure) {
        const std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::move(failure);
        failed_ = true;
    }

    const std::size_t count_;
    const std::function<void(std::size_t)>& work_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    std::exception_ptr failure_;
};

// Where the threads of RunInParallelTwice wait for each other between the
// rounds: the last to arrive runs the step between them before any goes
// on. (A mutex and a condition variable, as for PiecesInOrder below.)
class BetweenRounds {
  public:
    BetweenRounds(std::size_t threads, const std::function<void()>& between)
        : waiting_(threads), between_(between) {}

    // For a thread that could not be started.
    void Leave() {
        const std::lock_guard lock(mutex_);
        --waiting_;
    }

    // Whether the second round may run: the step between did not throw.
    bool ArriveAndWait() {
        std::unique_lock lock(mutex_);
        if (--waiting_ == 0) {
            try {
                between_();
            } catch (...) {
                failure_ = std::current_exception();
            }
            done_ = true;
            doneChanged_.notify_all();
        } else {
            doneChanged_.wait(lock, [this] { return done_; });
        }
        return !failure_;
    }

    void RethrowFailure() {
        if (failure_) std::rethrow_exception(failure_);
    }

  private:
    std::size_t waiting_;
    const std::function<void()>& between_;
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
    std::exception_ptr failure_;
};

// The pieces of one MakeInOrder: which are made, how many are taken, and
// whether the making stops. (The waits take a mutex and a condition
// variable, not atomic waits, which some standard libraries, MinGW's GCC 12
// among them, can miss a wake-up of.)
class PiecesInOrder {
  public:
    PiecesInOrder(std::size_t count, std::size_t ahead)
        : made_(count, false), ahead_(std::max<std::size_t>(ahead, 1)) {}

    // Waits until piece i may be made; false when it never will be (it lies
    // at or after a piece that failed, or the taking stopped).
    bool WaitToMake(std::size_t i) {
        std::unique_lock lock(mutex_);
        WaitUntil(lock, [&] { return stopped_ || i >= failedAt_ || i < taken_ + ahead_; });
        return !stopped_ && i < failedAt_;
    }
    void Made(std::size_t i) {
        Change([&] { made_[i] = true; });
    }
    // Waits until piece i is made; false when it never will be. The pieces
    // before one that failed are still made, and may be taken.
    bool WaitForMade(std::size_t i) {
        std::unique_lock lock(mutex_);
        WaitUntil(lock, [&] { return made_[i] || i >= failedAt_ || makersEnded_; });
        return made_[i] && i < failedAt_;
    }
    void Taken(std::size_t count) {
        Change([&] { taken_ = count; });
    }
    // No piece is made or waited for any more.
    void Stop() {
        Change([&] { stopped_ = true; });
    }
    void MakersEnded() {
        Change([&] { makersEnded_ = true; });
    }
    // Piece i failed to be made or taken with `failure`: no piece from it
    // on is made or taken. The failure of the first such piece is kept.
    void Fail(std::size_t i, std::exception_ptr failure) {
        Change([&] {
            if (i >= failedAt_) return;
            failedAt_ = i;
            failure_ = std::move(failure);
        });
    }
    void RethrowFailure() {
        if (failure_) std::rethrow_exception(failure_);
    }

  private:
    template <typename Step>
    void Change(Step step) {
        {
            const std::lock_guard lock(mutex_);
            step();
            ++changes_;
        }
        changed_.notify_all();
    }

    // Waits, under `lock`, until `ready` holds. A piece is made or taken in
    // tens of microseconds, and a thread that sleeps takes about as long to
    // wake on a virtual machine (the wake-ups were half of the time of a
    // database made in memory): a waiting thread watches for a change for
    // a little while before it sleeps.
    template <typename Ready>
    void WaitUntil(std::unique_lock<std::mutex>& lock, Ready ready) {
        constexpr auto kWatched = std::chrono::microseconds(50);
        if (ready()) return;
        const std::uint64_t seen = changes_;
        lock.unlock();
        const auto until = std::chrono::steady_clock::now() + kWatched;
        while (changes_ == seen && std::chrono::steady_clock::now() < until) {
        }
        lock.lock();
        changed_.wait(lock, ready);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<std::uint64_t> changes_{0};  // read without the lock while watched
    std::vector<bool> made_;
    const std::size_t ahead_;
    std::size_t taken_ = 0;
    std::size_t failedAt_ = SIZE_MAX;  // the first piece that failed
    bool stopped_ = false;
    bool makersEnded_ = false;
    std::exception_ptr failure_;
};

// Threads running `run` beside the caller's, so that `threads` run it in all
// (fewer where the system starts no more: those started, and the caller's,
// do the rest); joined when the result is let go of.
std::vector<std::jthread> StartHelpers(std::size_t threads, const std::function<void()>& run) {
    std::vector<std::jthread> helpers;
    for (std::size_t i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back(run);
        } catch (const std::system_error&) {
            break;
        }
    }
    return helpers;
}

// MakeInOrder without another thread.
void MakeThenTake(std::size_t count, const std::function<void(std::size_t)>& make,
                  const std::function<bool(std::size_t)>& take) {
    for (std::size_t i = 0; i < count; ++i) {
        make(i);
        if (!take(i)) return;
    }
}

}  // namespace

std::size_t ProcessorCount() {
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

std::size_t ConversionThreads() {
    return t_threadLimit == 0 ? ProcessorCount() : t_threadLimit;
}

ThreadLimit::ThreadLimit(std::size_t threads) : previous_(t_threadLimit) {
    t_threadLimit = std::max<std::size_t>(1, threads);
}

ThreadLimit::~ThreadLimit() {
    t_threadLimit = previous_;
}

void RunInParallel(std::size_t count, std::size_t threads,
                   const std::function<void(std::size_t)>& work) {
    Pieces pieces(count, work);
    const std::size_t wanted = std::min(std::max<std::size_t>(threads, 1), count);
    std::vector<std::jthread> helpers = StartHelpers(wanted, [&pieces] { pieces.Run(); });
    pieces.Run();
    helpers.clear();  // joins
    pieces.RethrowFailure();
}

void RunInParallelTwice(std::size_t count, std::size_t threads,
                        const std::function<void(std::size_t)>& first,
                        const std::function<void()>& between,
                        const std::function<void(std::size_t)>& second) {
    Pieces firstRound(count, first);
    Pieces secondRound(count, second);
    const std::function<void()> step = [&] {
        if (!firstRound.Failed()) between();
    };
    const std::size_t wanted = std::max<std::size_t>(1, std::min(threads, count));
    BetweenRounds rounds(wanted, step);
    const auto run = [&] {
        firstRound.Run();
        if (rounds.ArriveAndWait() && !firstRound.Failed()) secondRound.Run();
    };
    std::vector<std::jthread> helpers = StartHelpers(wanted, run);
    for (std::size_t missing = 1 + helpers.size(); missing < wanted; ++missing) rounds.Leave();
    run();
    helpers.clear();  // joins
    firstRound.RethrowFailure();
    rounds.RethrowFailure();
    secondRound.RethrowFailure();
}

void MakeInOrder(std::size_t count, std::size_t threads, std::size_t ahead,
                 const std::function<void(std::size_t)>& make,
                 const std::function<bool(std::size_t)>& take) {
    if (threads <= 1 || count <= 1) return MakeThenTake(count, make, take);
    PiecesInOrder pieces(count, ahead);
    const auto makeAll = [&] {
        // A failure stops the making beyond it at once: the other makers may
        // wait for pieces to be taken that the taking thread will not take.
        try {
            RunInParallel(count, threads - 1, [&](std::size_t i) {
                if (!pieces.WaitToMake(i)) return;
                try {
                    make(i);
                } catch (...) {
                    return pieces.Fail(i, std::current_exception());
                }
                pieces.Made(i);
            });
        } catch (...) {
            pieces.Fail(0, std::current_exception());  // no piece of its own
        }
        pieces.MakersEnded();  // none is waited for in vain
    };
    std::jthread makers;
    try {
        makers = std::jthread(makeAll);
    } catch (const std::system_error&) {
        return MakeThenTake(count, make, take);
    }
    std::size_t i = 0;
    try {
        for (; i < count && pieces.WaitForMade(i) && take(i); ++i) pieces.Taken(i + 1);
    } catch (...) {
        pieces.Fail(i, std::current_exception());
    }
    pieces.Stop();
    makers.join();
    pieces.RethrowFailure();
}

}  // namespace zentrip
