#pragma once

// The bytes of one input, read whole: the type that the readers and the
// waypoint list hold them in. Where they come from (a mapped file, a read,
// a caller's own bytes) is the platform's matter (platform/input_file.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace zentrip {

// The most bytes an input is read to: a waypoint file holds far less.
inline constexpr std::uintmax_t kLargestInput = std::uintmax_t{256} << 20;

// The bytes of an input read whole, read-only: a mapping of the file where
// the platform maps it, else memory of their own that is not filled first.
// Both may be made writable (MakeWritable), bytes borrowed may not.
//
// A file that another program shortens while it is mapped would end the
// process with SIGBUS at the first byte beyond its new end; instead its
// bytes from that page on read as zeros and Cut() tells of it, so that the
// output made from them is refused where it would be committed.
class InputBytes {
  public:
    InputBytes() = default;
    InputBytes(InputBytes&& other) noexcept { *this = std::move(other); }
    InputBytes& operator=(InputBytes&& other) noexcept;
    ~InputBytes() { clear(); }
    // Bytes that the caller keeps, unchanged, for as long as these view them.
    static InputBytes Borrowed(std::string_view bytes);

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {data_, size_}; }
    operator std::string_view() const { return view(); }
    // Whether the bytes are a mapping of the file: made writable only by a
    // copy of its pages, and given back by ReleasePages.
    bool Mapped() const { return mapping_ != nullptr; }
    // The bytes where they may be written over, or nullptr for bytes
    // borrowed. Memory of their own is so already; a mapping becomes a
    // private copy of the file's pages, whose changes the file never sees,
    // made whole at once where the system can (else nullptr): page by page
    // as they are written, each copy would have every other thread of the
    // process flush its view of the page.
    char* MakeWritable();
    // Lets go of the bytes.
    void clear();
    // Whether the mapped file was shortened while its bytes were held.
    bool Cut() const;
    // Tells the system that the bytes in [begin, end) are read and not
    // wanted again: the whole pages of a mapped file there leave this
    // process's memory (read from the file again if touched). Memory of its
    // own is kept as it is, as are pages made writable. A reader that passes
    // through a large input once keeps the memory it takes down to what it
    // has not read yet. Pages given back stay out while those beside them
    // are read: a file is mapped without huge pages (see InputFile::Map).
    void ReleasePages(std::size_t begin, std::size_t end) const;

  private:
    friend class InputFile;
    // Room for at least `size` bytes of memory of its own, the bytes so far kept.
    void Grow(std::size_t size);
    char* Room() { return buffer_.get() + size_; }
    // Unmaps the mapping and frees its guard slot.
    void ReleaseMapping();

    void* mapping_ = nullptr;  // the mapped file, or nothing
    int guard_ = -1;           // its place among the guarded mappings
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;  // of buffer_
    const char* data_ = nullptr;
    char* writable_ = nullptr;  // data_ once it may be written, else nullptr
    std::size_t size_ = 0;
};

// The pages of a piece of `bytes` that a reader has passed, given back
// (ReleasePages) a quarter mebibyte at a time, as each time costs every
// processor the process runs on a pause; always from the piece's start, so
// that no page across two turns stays. Without bytes, gives back none.
class PassedPages {
  public:
    PassedPages(const InputBytes* bytes, std::string_view piece)
        : bytes_(bytes),
          begin_(bytes ? static_cast<std::size_t>(piece.data() - bytes->data()) : 0),
          end_(begin_ + piece.size()),
          released_(begin_) {}
    // The reader has passed every byte of the piece before `at`.
    void Passed(const char* at) {
        if (bytes_ && static_cast<std::size_t>(at - bytes_->data()) - released_ >= kTogether)
            Release(static_cast<std::size_t>(at - bytes_->data()));
    }
    void PassedAll() {
        if (bytes_) Release(end_);
    }

  private:
    static constexpr std::size_t kTogether = std::size_t{256} << 10;
    void Release(std::size_t end) {
        bytes_->ReleasePages(begin_, end);
        released_ = end;
    }

    const InputBytes* bytes_;
    std::size_t begin_, end_, released_;
};

// Whether `bytes` lie in the mapping of an input file that was shortened
// while it was held (see InputBytes::Cut); false for any other bytes.
bool InputCut(std::string_view bytes);

}  // namespace zentrip
