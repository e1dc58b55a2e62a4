#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/message_boxes.h"
#include "platform/platform.h"

namespace zentrip::detail {

// A reader and a writer in place of the conversion job's, for tests of the
// text-to-PDB command's rule: it goes on only after a read that gave 0 and a
// write that gave 1, and then reports the database it finds, as the command
// does after the job.
struct TextToPdbSteps {
    std::function<std::int16_t(const std::string& inputPath, MessageBoxes& boxes)> readText;
    std::function<std::int16_t(const std::string& outputPath, std::string_view creatorCode,
                               MessageBoxes& boxes)>
        writePdb;
};

// ConvertTextToPdb with the given steps instead of the job.
bool ConvertTextToPdb(const TextToPdbSteps& steps, const std::string& inputPath,
                      const std::string& outputPath, std::string_view creatorCode,
                      Platform& platform);

}  // namespace zentrip::detail
