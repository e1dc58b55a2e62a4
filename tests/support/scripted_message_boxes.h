#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

#include "platform/message_boxes.h"

namespace zentrip::testing {

// Answers message boxes from a script and records every box shown. A box
// that differs from the next one scripted, or comes when the script is used
// up, fails the test; so does a scripted box that never came.
class ScriptedMessageBoxes final : public MessageBoxes {
  public:
    ScriptedMessageBoxes() = default;
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;
    ~ScriptedMessageBoxes() override {
        for (const auto& [box, answer] : script_)
            ADD_FAILURE() << "expected but not shown: " << box;
    }

    // The next box must equal `box`; it is answered with `answer`.
    ScriptedMessageBoxes& Expect(Box box, Answer answer = Answer::Ok) {
        script_.emplace_back(std::move(box), answer);
        return *this;
    }

    Answer Show(const Box& box) override {
        shown_.push_back(box);
        if (script_.empty()) {
            ADD_FAILURE() << "unexpected " << box;
            return DecliningAnswer(box.buttons);
        }
        auto [expected, answer] = std::move(script_.front());
        script_.pop_front();
        EXPECT_EQ(box, expected);
        return answer;
    }

    const std::vector<Box>& shown() const { return shown_; }

  private:
    std::deque<std::pair<Box, Answer>> script_;
    std::vector<Box> shown_;
};

}  // namespace zentrip::testing
