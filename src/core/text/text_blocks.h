#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace zentrip {

// Texts copied into large blocks that never move, so that a view of a copy
// stays valid until Clear: far fewer allocations than a string a text.
class TextBlocks {
  public:
    std::string_view Keep(std::string_view text) {
        if (text.size() > left_) NewBlock(text.size());
        char* copy = free_;
        if (!text.empty()) std::memcpy(copy, text.data(), text.size());
        free_ += text.size();
        left_ -= text.size();
        return {copy, text.size()};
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
