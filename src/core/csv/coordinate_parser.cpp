#include "csv/coordinate_parser.h"

namespace zentrip {

// placeholders until the parser lands
double ParseCoordinate(std::string_view, MessageBoxes&) { return 0; }
void ShowInputFormatHelp(const std::string&, MessageBoxes&) {}

}  // namespace zentrip
