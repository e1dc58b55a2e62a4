/*
 * Keeps one input's bytes behind data_ and size_, whether borrowed, mapped or in a buffer of its
 * own, which growing moves them to.
 */
#include "input_bytes.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zentrip {

// Copies nothing, so the bytes must outlive the result.
InputBytes InputBytes::Borrowed(std::string_view bytes) {
    InputBytes borrowed;
    borrowed.data_ = bytes.data();
    borrowed.size_ = bytes.size();
    return borrowed;
}

InputBytes& InputBytes::operator=(InputBytes&& other) noexcept {
    if (this == &other) return *this;
    clear();
    // The source is left empty, so that a mapping is released once.
    mapping_ = std::exchange(other.mapping_, nullptr);
    guard_ = std::exchange(other.guard_, -1);
    buffer_ = std::move(other.buffer_);
    capacity_ = std::exchange(other.capacity_, 0);
    data_ = std::exchange(other.data_, nullptr);
    writable_ = std::exchange(other.writable_, nullptr);
    size_ = std::exchange(other.size_, 0);
    return *this;
}

void InputBytes::clear() {
    // Reads guard_ and size_, so it must precede their reset.
    if (mapping_) ReleaseMapping();
    mapping_ = nullptr;
    guard_ = -1;
    buffer_.reset();
    capacity_ = 0;
    data_ = nullptr;
    writable_ = nullptr;
    size_ = 0;
}

void InputBytes::Grow(std::size_t size) {
    if (!mapping_ && size <= capacity_) return;
    // Doubling keeps repeated appends cheap: from capacity 100, a request for 101 gives 200, one
    // for 300 gives 300.
    const std::size_t capacity = std::max(size, 2 * capacity_);
    auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ != 0) std::memcpy(buffer.get(), data_, size_);
    // Saved because clear zeroes size_.
    const std::size_t kept = size_;
    clear();  // a mapping becomes memory of its own
    buffer_ = std::move(buffer);
    capacity_ = capacity;
    data_ = buffer_.get();
    writable_ = buffer_.get();
    size_ = kept;
}

}  // namespace zentrip
