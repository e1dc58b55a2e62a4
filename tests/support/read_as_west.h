#pragma once

// The text reader's warning, once a file, of the longitudes without E or W
// that the West rule read as west, as tests expect it word for word.

#include <cstddef>
#include <string>
#include <vector>

namespace zentrip::testing {

// `count` longitudes read as west, the first of them shown as `examples`
// (`line 3 "Zürich HB": 8.540192`), and the note that the file is probably
// signed when it also has longitudes with a minus sign.
inline std::string ReadAsWestText(std::size_t count, const std::vector<std::string>& examples,
                                  bool probablySigned = false) {
    std::string text =
        std::to_string(count) + (count == 1 ? " longitude without E or W was read as west"
                                            : " longitudes without E or W were read as west");
    for (std::size_t i = 0; i < examples.size(); ++i) text += (i == 0 ? ": " : "; ") + examples[i];
    if (count > examples.size()) text += "; \xE2\x80\xA6";
    text +=
        ". Write E after eastern longitudes, or choose signed longitudes (Options \xE2\x86\x92 "
        "Longitudes without E or W, --longitudes signed).";
    if (probablySigned)
        text += " This file also has longitudes with a minus sign, so it is probably signed.";
    return text;
}

}  // namespace zentrip::testing
