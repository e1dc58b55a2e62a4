#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace zentrip {

// Texts copied into large blocks that never move, so that a view of a copy
// stays valid until Clear: far fewer allocations than a string a text.
class TextBlocks {
  public:
    TextBlocks() = default;
    // What is moved from keeps nothing and no room.
    TextBlocks(TextBlocks&& other) noexcept { *this = std::move(other); }
    TextBlocks& operator=(TextBlocks&& other) noexcept {
        blocks_ = std::move(other.blocks_);
        free_ = std::exchange(other.free_, nullptr);
        left_ = std::exchange(other.left_, 0);
        other.blocks_.clear();
        return *this;
    }

    std::string_view Keep(std::string_view text) {
        if (text.size() > left_) NewBlock(text.size());
        char* copy = free_;
        if (!text.empty()) std::memcpy(copy, text.data(), text.size());
        free_ += text.size();
        left_ -= text.size();
        return {copy, text.size()};
    }
    // Room for `bytes` of texts kept after, in one block.
    void Reserve(std::size_t bytes) {
        if (bytes > left_) NewBlock(bytes);
    }
    // A block of `bytes` for the caller to write texts into, kept as the
    // others are; the texts kept after go in blocks of their own.
    char* Room(std::size_t bytes) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(bytes));
        return blocks_.back().get();
    }
    // Takes the blocks of `other`, whose texts stay where they are.
    void Adopt(TextBlocks&& other) {
        blocks_.insert(blocks_.end(), std::make_move_iterator(other.blocks_.begin()),
                       std::make_move_iterator(other.blocks_.end()));
        other.Clear();
    }
    void Clear() {
        blocks_.clear();
        free_ = nullptr;
        left_ = 0;
    }

  private:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 16;
    void NewBlock(std::size_t least) {
        const std::size_t size = std::max(kBlockSize, least);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        free_ = blocks_.back().get();
        left_ = size;
    }

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    std::size_t left_ = 0;
};

}  // namespace zentrip
