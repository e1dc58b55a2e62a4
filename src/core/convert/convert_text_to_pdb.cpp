#include "convert/convert_text_to_pdb.h"

namespace zentrip {

bool ConvertTextToPdb(const std::string&, const std::string&, std::string_view, Platform&) {
    return false;  // placeholder
}

}  // namespace zentrip
