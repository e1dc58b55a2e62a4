#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/message_boxes.h"

namespace zentrip::testing {

// What a box gets that comes when the script is used up.
enum class Unscripted {
    Fail,     // the test fails, and the box is declined
    Agree,    // Yes, Retry or OK, unchecked: for fuzzing and benchmarks
    Decline,  // No, Cancel or OK, unchecked
};

// Answers message boxes from a script and records every box shown. A box
// that differs from the next one expected fails the test; so does an
// expected box that never came. By default a box past the end of the script
// fails the test too; with Agree or Decline every such box gets that answer,
// where no script can foresee the boxes.
class ScriptedMessageBoxes final : public MessageBoxes {
  public:
    explicit ScriptedMessageBoxes(Unscripted unscripted = Unscripted::Fail)
        : unscripted_(unscripted) {}
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;
    ~ScriptedMessageBoxes() override {
        for (const Step& step : script_) {
            if (step.box) {
                ADD_FAILURE() << "expected but not shown: " << *step.box;
            } else if (unscripted_ == Unscripted::Fail) {
                ADD_FAILURE() << "scripted answer never asked for";
            }
        }
    }

    // The next box must equal `box`; it is answered with `answer`.
    ScriptedMessageBoxes& Expect(Box box, Answer answer = Answer::Ok) {
        script_.push_back({std::move(box), answer});
        return *this;
    }
    // The next box, whatever it is, is answered with `answer`.
    ScriptedMessageBoxes& AnswerNext(Answer answer) {
        script_.push_back({std::nullopt, answer});
        return *this;
    }
    // `observer` sees every box as it comes (a child process passes it on).
    void Observe(std::function<void(const Box&)> observer) { observer_ = std::move(observer); }

    Answer Show(const Box& box) override {
        shown_.push_back(box);
        if (observer_) observer_(box);
        if (script_.empty()) return AnswerUnscripted(box);
        Step step = std::move(script_.front());
        script_.pop_front();
        if (step.box) {
            EXPECT_EQ(box, *step.box);
        }
        return step.answer;
    }

    const std::vector<Box>& shown() const { return shown_; }
    std::size_t count() const { return shown_.size(); }

  private:
    struct Step {
        std::optional<Box> box;  // none: any box
        Answer answer;
    };

    Answer AnswerUnscripted(const Box& box) const {
        if (unscripted_ == Unscripted::Agree) return AgreeingAnswer(box.buttons);
        if (unscripted_ == Unscripted::Fail) {
            ADD_FAILURE() << "unexpected " << box;
        }
        return DecliningAnswer(box.buttons);
    }

    Unscripted unscripted_;
    std::deque<Step> script_;
    std::vector<Box> shown_;
    std::function<void(const Box&)> observer_;
};

}  // namespace zentrip::testing
