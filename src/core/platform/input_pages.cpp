#include <algorithm>

#include "input_bytes.h"

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zentrip {

void InputBytes::ReleasePages(std::size_t begin, std::size_t end) const {
#if !defined(_WIN32) && defined(MADV_DONTNEED)
    // A private mapping that is only read holds no page of its own, so the
    // pages given up are the file's, unchanged, whenever they come back.
    if (!mapping_ || writable_) return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    end = std::min(end, size_);
    const std::size_t first = (begin + page - 1) / page * page;
    const std::size_t last = end == size_ ? end : end / page * page;
    if (first >= last) return;
    ::madvise(static_cast<char*>(mapping_) + first, last - first, MADV_DONTNEED);
#else
    (void)begin;
    (void)end;
#endif
}

}  // namespace zentrip
