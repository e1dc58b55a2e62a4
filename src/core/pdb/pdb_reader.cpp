#include "pdb/pdb_reader.h"

namespace zentrip {

std::int16_t ReadPdbFile(const std::string&, const std::string&, std::string_view, MessageBoxes&,
                         FileLookup&, std::size_t*) {
    return 1;  // placeholder until the reader lands
}

}  // namespace zentrip
