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

// As RunInParallel with first(i), then between() once on one of the
// threads, then second(i) for every i as well, on the threads of the first
// round: a second round that depends on the whole first one starts no
// threads again. After an exception in a round or in between(), what
// follows it is left out.
void RunInParallelTwice(std::size_t count, std::size_t threads,
                        const std::function<void(std::size_t)>& first,
                        const std::function<void()>& between,
                        const std::function<void(std::size_t)>& second);

// Calls make(i) for every i in [0, count) on `threads` - 1 other threads, and
// take(i) on the caller's thread in order of i, each once make(i) is done;
// a piece is made only while it is fewer than `ahead` (at least 1) pieces
// beyond the last taken, so that few are held at a time. Stops making and
// taking after a take that returns false. When a make or a take throws, the
// pieces before it are still taken, none from it on, and the exception of
// the first piece that failed is rethrown here once every thread has ended.
// With no other thread (threads <= 1, one piece, or none can be started),
// each piece is made on the caller's thread before it is taken.
void MakeInOrder(std::size_t count, std::size_t threads, std::size_t ahead,
                 const std::function<void(std::size_t)>& make,
                 const std::function<bool(std::size_t)>& take);

}  // namespace zentrip
