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
        switch (box.buttons) {
            case Buttons::YesNo: return agree_ ? Answer::Yes : Answer::No;
            case Buttons::RetryCancel: return agree_ ? Answer::Retry : Answer::Cancel;
            case Buttons::Ok: break;
        }
        return Answer::Ok;
    }
    std::size_t count() const { return count_; }

private:
    bool agree_;
    std::size_t count_ = 0;
};

}  // namespace zentrip::testing
