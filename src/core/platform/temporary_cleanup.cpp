#include "platform/temporary_cleanup.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <pthread.h>
#include <time.h>
#include <unistd.h>
#endif

namespace zentrip::cleanup {

namespace {

using Char = std::filesystem::path::value_type;
// Enough for the two groups of outputs a batch holds at most before it
// flushes them (one flushed while the next is written), and more.
constexpr std::size_t kSlots = 160;
constexpr std::size_t kLongestPath = 4096;

// Filled before it is armed, so a handler only ever sees whole paths. All
// zero at first, so that the slots (640 KiB) lie in untouched zero pages until
// one is used; any other first value would be written into every slot's page
// as the program starts.
struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<bool> armed{false};
    int fd = 0;  // set by Register before the slot is armed
    Char path[kLongestPath]{};
};
constinit Slot g_slots[kSlots];

// Runs inside a signal handler: nothing here may allocate or lock.
void RemoveArmedFiles() {
    for (Slot& slot : g_slots) {
        if (!slot.armed.load()) continue;
#ifdef _WIN32
        // Windows keeps an open file; the process ends right after this.
        if (slot.fd >= 0) ::_close(slot.fd);
        ::DeleteFileW(slot.path);
#else
        ::unlink(slot.path);
#endif
    }
}

#ifdef _WIN32
BOOL WINAPI OnConsoleEvent(DWORD) {
    RemoveArmedFiles();
    return FALSE;  // the next handler, in the end the system's, ends the process
}

void InstallHandlers() {
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}
#else
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[std::size(kSignals)];

// A SignalsHeld holds the signals back on its own thread only, so a handler
// may run on another thread meanwhile. The handler marks the process as
// ending and waits until no thread is within a SignalsHeld, so that every
// file made by then is on the list; a SignalsHeld begun after that waits for
// the end rather than make a file the handler would not see. Both waits are
// bounded: a thread may be stuck behind the one the handler interrupted.
std::atomic<int> g_holders{0};
std::atomic<bool> g_ending{false};

// Sleeps up to a second while `waiting` says so; nanosleep may be called
// in a signal handler.
template <typename Waiting>
void WaitWhile(const Waiting& waiting) {
    constexpr int kNaps = 10000;
    const timespec nap{0, 100000};  // 0.1 ms
    for (int i = 0; i < kNaps && waiting(); ++i) ::nanosleep(&nap, nullptr);
}

// Removes the files, puts the signal's former action back and raises the
// signal again; it arrives when this handler returns.
void OnSignal(int signal) {
    const int savedErrno = errno;
    g_ending.store(true);
    WaitWhile([] { return g_holders.load() != 0; });
    RemoveArmedFiles();
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (kSignals[i] == signal) ::sigaction(signal, &g_previous[i], nullptr);
    ::raise(signal);
    errno = savedErrno;
}

// A signal that the process ignores (nohup) stays ignored.
void InstallHandlers() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction previous {};
        if (::sigaction(kSignals[i], nullptr, &previous) != 0) continue;
        if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) continue;
        g_previous[i] = previous;
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(kSignals[i], &action, nullptr);
    }
}
#endif

}  // namespace

int Register(const std::filesystem::path& path, int fd) {
    static const bool installed = (InstallHandlers(), true);
    (void)installed;
    const auto& text = path.native();
    if (text.size() >= kLongestPath) return -1;
    for (std::size_t i = 0; i < kSlots; ++i) {
        Slot& slot = g_slots[i];
        bool expected = false;
        if (!slot.taken.compare_exchange_strong(expected, true)) continue;
        std::copy(text.begin(), text.end(), slot.path);
        slot.path[text.size()] = Char{};
        slot.fd = fd;
        slot.armed.store(true);
        return static_cast<int>(i);
    }
    return -1;
}

void Unregister(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= kSlots) return;
    g_slots[slot].armed.store(false);
    g_slots[slot].taken.store(false);
}

#ifdef _WIN32
SignalsHeld::SignalsHeld() = default;
SignalsHeld::~SignalsHeld() = default;
#else
SignalsHeld::SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kSignals) sigaddset(&held, signal);
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    g_holders.fetch_add(1);
    if (!g_ending.load()) return;
    g_holders.fetch_sub(1);
    WaitWhile([] { return true; });  // the process ends meanwhile
    g_holders.fetch_add(1);
}

SignalsHeld::~SignalsHeld() {
    g_holders.fetch_sub(1);
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}
#endif

}  // namespace zentrip::cleanup
