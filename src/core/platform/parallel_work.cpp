#include "platform/parallel_work.h"

#include <algorithm>
#include <atomic>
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
    std::vector<std::jthread> helpers;
    const std::size_t wanted = std::min(std::max<std::size_t>(threads, 1), count);
    for (std::size_t i = 1; i < wanted; ++i) {
        try {
            helpers.emplace_back([&pieces] { pieces.Run(); });
        } catch (const std::system_error&) {
            break;  // the threads started, and this one, do the rest
        }
    }
    pieces.Run();
    helpers.clear();  // joins
    pieces.RethrowFailure();
}

}  // namespace zentrip
