#ifndef _WIN32
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <functional>

#include "input_bytes.h"
#include "platform/input_file.h"
#include "platform/system_file.h"

namespace zentrip {
namespace {

// The mappings of input files that SIGBUS must not end the process for: a
// few at a time (one for each conversion running), kept in lock-free slots
// that the signal handler reads. A SIGBUS goes to the thread that faulted,
// whichever mapping it was reading.
struct GuardedMapping {
    std::atomic<const char*> begin{nullptr};
    std::atomic<std::size_t> size{0};
    std::atomic<bool> cut{false};
};
constexpr int kGuardedMappings = 64;
GuardedMapping G_Guarded[kGuardedMappings];
struct sigaction G_PreviousBusAction;

// A fault in a guarded mapping (its file shortened) maps zero pages over the
// rest of it (writable, as the mapping is), so that the read in progress and all after it find
// zeros, and marks it cut. mmap is a plain system call on Linux and safe here, though POSIX does
// not list it. Any other SIGBUS takes its previous course.
void OnBusError(int signal, siginfo_t* info, void*) {
    const auto* address = static_cast<const char*>(info->si_addr);
    for (GuardedMapping& guarded : G_Guarded) {
        const char* begin = guarded.begin.load();
        const std::size_t size = guarded.size.load();
        if (!begin || address < begin || address >= begin + size) continue;
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t from = static_cast<std::size_t>(address - begin) / page * page;
        void* at = const_cast<char*>(begin + from);
        if (::mmap(at, size - from, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                   -1, 0) == MAP_FAILED)
            break;
        guarded.cut.store(true);
        return;
    }
    // Returning retries the access, which now takes the previous action.
    ::sigaction(signal, &G_PreviousBusAction, nullptr);
}

void InstallBusHandler() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &G_PreviousBusAction) == 0;
    }();
    (void)installed;
}

// A free slot for the mapping, or -1 when all are taken (the file is then
// read). Only the slot taken changes: the others belong to mappings held.
// A free slot's size is 0 (Unguard), so the handler finds no match in it
// until its size is stored, after its cut flag is cleared.
int Guard(const void* mapping, std::size_t size) {
    InstallBusHandler();
    for (int i = 0; i < kGuardedMappings; ++i) {
        const char* expected = nullptr;
        GuardedMapping& guarded = G_Guarded[i];
        if (guarded.begin.compare_exchange_strong(expected, static_cast<const char*>(mapping))) {
            guarded.cut.store(false);
            guarded.size.store(size);
            return i;
        }
    }
    return -1;
}

void Unguard(int slot) {
    G_Guarded[slot].size.store(0);
    G_Guarded[slot].begin.store(nullptr);
}

}  // namespace

bool InputCut(std::string_view bytes) {
    const std::less_equal<const char*> notAfter;
    for (const GuardedMapping& guarded : G_Guarded) {
        const char* begin = guarded.begin.load();
        if (begin && notAfter(begin, bytes.data()) &&
            notAfter(bytes.data() + bytes.size(), begin + guarded.size.load()))
            return guarded.cut.load();
    }
    return false;
}

bool InputBytes::Cut() const {
    return guard_ >= 0 && G_Guarded[guard_].cut.load();
}

// Unguarded first: once unmapped, the same addresses may be mapped for
// another input on another thread, which this slot must not claim.
void InputBytes::ReleaseMapping() {
    if (guard_ >= 0) Unguard(guard_);
    ::munmap(mapping_, size_);
}

char* InputBytes::MakeWritable() {
    if (writable_ || !mapping_) return writable_;
#ifdef MADV_POPULATE_WRITE
    if (::mprotect(mapping_, size_, PROT_READ | PROT_WRITE) != 0) return nullptr;
    if (::madvise(mapping_, size_, MADV_POPULATE_WRITE) != 0) {
        // Copied page by page as they are written, the pages would cost more
        // than copies of the texts; pages copied so far hold what the file did.
        ::mprotect(mapping_, size_, PROT_READ);
        return nullptr;
    }
    writable_ = static_cast<char*>(mapping_);
#endif
    return writable_;
}

// The pages are mapped read-only, which costs no copy of them, as they are
// first read: the readers of a large input read it side by side, and its
// pages are mapped on all their threads at once, faster than all on one
// beforehand. They are mapped without huge pages, which cost no more where
// the system keeps the file in them: a huge page that some pages were given
// back from (ReleasePages) would be mapped whole again by a touch of the
// others.
bool InputFile::Map(InputBytes& bytes) {
    const auto size = static_cast<std::size_t>(size_);
    if (size < kSmallestMappedInput) return false;
    void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (mapping == MAP_FAILED) return false;
#ifdef MADV_NOHUGEPAGE
    ::madvise(mapping, size, MADV_NOHUGEPAGE);
#endif
    const int guard = Guard(mapping, size);
    if (guard < 0 || system_file::SeekTo(fd_, size)) {
        if (guard >= 0) Unguard(guard);
        ::munmap(mapping, size);
        return false;
    }
    bytes.mapping_ = mapping;
    bytes.guard_ = guard;
    bytes.data_ = static_cast<const char*>(mapping);
    bytes.size_ = size;
    return true;
}

}  // namespace zentrip
#endif
