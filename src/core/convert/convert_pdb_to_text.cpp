#include "convert/convert_pdb_to_text.h"

namespace zentrip {

bool ConvertPdbToText(const std::string&, const std::string&, std::string_view, const std::string&,
                      Platform&) {
    return false;  // placeholder
}

}  // namespace zentrip
