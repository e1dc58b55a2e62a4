#include "platform/utf8_path.h"

namespace zentrip {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    std::u8string text(utf8.size(), u8'\0');
    for (std::size_t i = 0; i < utf8.size(); ++i) text[i] = static_cast<char8_t>(utf8[i]);
#ifdef _WIN32
    // A bare drive such as "C:", the folder of C:\trip.pdb, is the drive's top
    // folder; the C runtime under std::filesystem finds nothing at "C:" itself.
    const char8_t drive = text.size() == 2 && text[1] == u8':' ? text[0] : u8'\0';
    if ((drive >= u8'A' && drive <= u8'Z') || (drive >= u8'a' && drive <= u8'z')) text += u8'\\';
#endif
    return std::filesystem::path(text);
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace zentrip
