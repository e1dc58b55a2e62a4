#ifdef _WIN32
#include "input_bytes.h"
#include "platform/input_file.h"

namespace zentrip {

// Files are read, never mapped, on Windows: a mapping would keep the file
// locked, and a read copy cannot be cut short afterwards.

bool InputCut(std::string_view) {
    return false;
}

bool InputBytes::Cut() const {
    return false;
}

void InputBytes::ReleaseMapping() {}

char* InputBytes::MakeWritable() {
    return writable_;
}

bool InputFile::Map(InputBytes&) {
    return false;
}

}  // namespace zentrip
#endif
