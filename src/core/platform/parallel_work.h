#pragma once

#include <cstddef>
#include <functional>

namespace zentrip {

// Pieces of work spread over threads. Work on one thread never needs a lock
// for what that thread alone touches; a piece must not touch what another
// piece writes.

// The number of processors this process may use, at least 1.
std::size_t ProcessorCount();

// How many threads one conversion started on this thread may use: the
// processors, or less while a ThreadLimit lives on this thread (a parallel
// batch gives each of its conversions one).
std::size_t ConversionThreads();

// Limits ConversionThreads() on this thread to `threads` (at least 1) while
// it lives.
class ThreadLimit {
  public:
    explicit ThreadLimit(std::size_t threads);
    ~ThreadLimit();
    ThreadLimit(const ThreadLimit&) = delete;
    ThreadLimit& operator=(const ThreadLimit&) = delete;

  private:
    std::size_t previous_;
};

// Calls work(i) once for every i in [0, count), on at most `threads` threads,
// the caller's among them, each thread taking the next piece when it is
// done with one; returns when every piece is done. When a piece throws,
// the pieces not started are left out and the first exception is rethrown
// here once every thread has ended. A thread that cannot be started leaves
// its share to the others.
void RunInParallel(std::size_t count, std::size_t threads,
                   const std::function<void(std::size_t)>& work);

}  // namespace zentrip
