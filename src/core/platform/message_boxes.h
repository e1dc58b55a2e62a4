#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace zentrip {

enum class Buttons { Ok, YesNo, RetryCancel };
enum class Icon { None, Stop };
enum class Answer { Ok, Yes, No, Retry, Cancel };

// One modal message box. Texts are UTF-8; line breaks inside them are CR LF.
struct Box {
    // Every field after the buttons has its default, so that a box names
    // only what it changes.
    Box() = default;
    explicit Box(std::string text) : text(std::move(text)) {}
    Box(std::string text, Buttons buttons, Icon icon = Icon::None, std::string title = {},
        std::optional<Answer> defaultButton = std::nullopt)
        : text(std::move(text)),
          buttons(buttons),
          icon(icon),
          title(std::move(title)),
          defaultButton(defaultButton) {}

    std::string text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    std::string title;
    // The button that Enter presses; none: the first (Yes, Retry or OK).
    // A question whose Yes destroys something makes No the default.
    std::optional<Answer> defaultButton;

    friend bool operator==(const Box&, const Box&) = default;
};

// Shows modal message boxes to the user.
class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // Shows `box` and returns the button pressed: one of the box's own buttons.
    virtual Answer Show(const Box& box) = 0;
};

// The answer of a box dismissed without a choice: No, Cancel, or OK.
Answer DecliningAnswer(Buttons buttons);
// The answer that goes on: Yes, Retry, or OK.
Answer AgreeingAnswer(Buttons buttons);

// The answer of the box's default button.
Answer DefaultAnswer(const Box& box);

// Shorthand for the usual box: OK only, no icon, the application title.
Box InfoBox(std::string text);

const char* NameOf(Buttons buttons);
const char* NameOf(Icon icon);
const char* NameOf(Answer answer);
std::ostream& operator<<(std::ostream& out, const Box& box);
std::ostream& operator<<(std::ostream& out, Answer answer);

}  // namespace zentrip
