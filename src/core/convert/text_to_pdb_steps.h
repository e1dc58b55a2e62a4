#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/message_boxes.h"
#include "platform/platform.h"

namespace zentrip::detail {

// The reader and the writer that the text-to-PDB command drives; the command
// uses ReadTextFile and WritePdbFile, tests put others in their place.
struct TextToPdbSteps {
    std::function<std::int16_t(const std::string& inputPath, MessageBoxes& boxes)> readText;
    std::function<std::int16_t(const std::string& outputPath, std::string_view creatorCode,
                               MessageBoxes& boxes)>
        writePdb;
};

// ConvertTextToPdb with the given steps.
bool ConvertTextToPdb(const TextToPdbSteps& steps, const std::string& inputPath,
                      const std::string& outputPath, std::string_view creatorCode,
                      Platform& platform);

}  // namespace zentrip::detail
