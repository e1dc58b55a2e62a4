#include "console_message_boxes.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "text/message_text.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "text/ascii.h"

namespace zentrip::cli {

namespace {

// The two answers of a question box and the keys that give them.
struct Choice {
    Answer yes;  // Yes or Retry
    Answer no;   // No or Cancel
    char yesKey;
    char noKey;
};

Choice ChoiceOf(Buttons buttons) {
    if (buttons == Buttons::RetryCancel) return {Answer::Retry, Answer::Cancel, 'r', 'c'};
    return {Answer::Yes, Answer::No, 'y', 'n'};
}

std::string PromptOf(const Choice& choice) {
    return std::string("Answer (") + choice.yesKey + "/" + choice.noKey + "): ";
}

// The text with each CR LF made a newline, ending in exactly one newline;
// each line made safe to print, whatever part of it came from a file.
std::string ConsoleText(std::string_view text) {
    std::string lines;
    lines.reserve(text.size() + 1);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines += ShownPath(line);
        lines += '\n';
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    if (lines.empty()) lines += '\n';
    return lines;
}

// Blanks and a CR (from a Windows console) around the typed answer.
constexpr std::string_view kAroundAnswers = " \t\r";

// Asks until the user gives one of the two answers, as its key or its word;
// the end of the input counts as the negative one, and an empty answer as
// the box's default when that is the negative one.
Answer AskUser(const Choice& choice, const Box& box, std::istream& in, std::ostream& out) {
    const std::string yesWord = AsciiLowered(NameOf(choice.yes));
    const std::string noWord = AsciiLowered(NameOf(choice.no));
    for (;;) {
        out << PromptOf(choice) << std::flush;
        std::string line;
        if (!std::getline(in, line)) {
            out << "\n" << std::flush;
            return choice.no;
        }
        const std::string typed = AsciiLowered(Trim(line, kAroundAnswers));
        if (typed.empty() && DefaultAnswer(box) == choice.no) return choice.no;
        if (typed == std::string(1, choice.yesKey) || typed == yesWord) return choice.yes;
        if (typed == std::string(1, choice.noKey) || typed == noWord) return choice.no;
    }
}

}  // namespace

std::string MessageStart(std::string_view place, std::string_view text) {
    std::string start = "zentrip-convert: ";
    if (place.empty()) return start;
    const std::string shown = ShownPath(place);
    if (text.starts_with(shown) && text.substr(shown.size()).starts_with(' ')) return start;
    return start += shown + ": ";
}

ConsoleMessageBoxes::ConsoleMessageBoxes(Answering answering, std::istream& in, std::ostream& out,
                                         bool quiet)
    : answering_(answering), quiet_(quiet), in_(in), out_(out) {}

Answer ConsoleMessageBoxes::Show(const Box& box) {
    if (quiet_ && answering_ == Answering::AllYes && box.buttons != Buttons::Ok)
        return ChoiceOf(box.buttons).yes;
    // Each message goes out whole, in one write to the unbuffered stream.
    const std::string text = ConsoleText(box.text);
    out_ << MessageStart(place_, text) + text << std::flush;
    if (box.buttons == Buttons::Ok) return Answer::Ok;

    const Choice choice = ChoiceOf(box.buttons);
    switch (answering_) {
        case Answering::AllYes:
            out_ << PromptOf(choice) + choice.yesKey + " (--yes)\n" << std::flush;
            return choice.yes;
        case Answering::AllNo:
            out_ << PromptOf(choice) + choice.noKey + " (no terminal to ask; --yes replaces)\n"
                 << std::flush;
            return choice.no;
        case Answering::AskUser:
            return AskUser(choice, box, in_, out_);
    }
    return choice.no;
}

bool UserAtTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stdin)) != 0 && _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDIN_FILENO) != 0 && isatty(STDERR_FILENO) != 0;
#endif
}

}  // namespace zentrip::cli
