#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "platform/message_boxes.h"

namespace zentrip::cli {

// How the console answers a question box.
enum class Answering {
    AllYes,   // Yes (or Retry), as --yes asks
    AskUser,  // the user at the terminal types the answer
    AllNo,    // No (or Cancel): nobody is there to ask
};

// The start of a message about `place` (as the user named it, empty for
// none) whose text, made safe to print, is `text`: "zentrip-convert: PLACE: ",
// or "zentrip-convert: " alone when the text begins by naming the place.
std::string MessageStart(std::string_view place, std::string_view text);

// Message boxes on a console: each box is printed as MessageStart and its
// text, with every CR LF of the text
// printed as a newline. A question then gets its answer as `answering`
// says, read from `in` when the user is asked. When `quiet`, a question
// answered Yes by `answering` (--yes) is not printed at all: only problems
// and warnings are.
class ConsoleMessageBoxes final : public MessageBoxes {
  public:
    ConsoleMessageBoxes(Answering answering, std::istream& in, std::ostream& out,
                        bool quiet = false);
    // The file that the following boxes are about, as the user named it.
    void SetPlace(std::string place) { place_ = std::move(place); }
    // Whether a question is put to the user at the terminal, who can answer
    // only one at a time.
    bool MayAsk() const { return answering_ == Answering::AskUser; }
    // Boxes that answer as these do and print to `out`, about no place yet.
    ConsoleMessageBoxes PrintingTo(std::ostream& out) const {
        return ConsoleMessageBoxes(answering_, in_, out, quiet_);
    }
    Answer Show(const Box& box) override;

  private:
    Answering answering_;
    bool quiet_;
    std::string place_;
    std::istream& in_;
    std::ostream& out_;
};

// Whether standard input and standard error are both a terminal, so that a
// question printed on one can be answered on the other.
bool UserAtTerminal();

}  // namespace zentrip::cli
