#include "csv/text_reader.h"

namespace zentrip {

std::int16_t ReadTextFile(const std::string&, MessageBoxes&) { return 1; }  // placeholder

}  // namespace zentrip
