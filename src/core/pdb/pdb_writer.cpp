#include "pdb/pdb_writer.h"

namespace zentrip {

std::size_t G_RecordCount = 0;

std::int16_t WritePdbFile(const std::string&, std::string_view, MessageBoxes&) {
    return 0;  // placeholder until the writer lands
}

}  // namespace zentrip
