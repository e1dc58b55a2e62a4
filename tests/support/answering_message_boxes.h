#pragma once

#include <cstddef>

#include "platform/message_boxes.h"

namespace zentrip::testing {

// Answers every box at once, Yes or Retry when `agree`, else No or Cancel;
// for fuzzing and benchmarks, where no script can foresee the boxes.
class AnsweringMessageBoxes final : public MessageBoxes {
  public:
    explicit AnsweringMessageBoxes(bool agree = true) : agree_(agree) {}
    Answer Show(const Box& box) override {
        ++count_;
        return agree_ ? AgreeingAnswer(box.buttons) : DecliningAnswer(box.buttons);
    }
    std::size_t count() const { return count_; }

  private:
    bool agree_;
    std::size_t count_ = 0;
};

}  // namespace zentrip::testing
