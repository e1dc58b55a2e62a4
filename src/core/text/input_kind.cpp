/*
 * Sorts an input by its first bytes and words the refusal of one that is no text. KindOfTextInput
 * tries the signature table, then the UTF-16 mark, then a NUL byte, and the first test that holds
 * decides. NotTextMessage turns that kind into a message through LooksLike, whose empty answer
 * means there is nothing to refuse.
 */
#include "text/input_kind.h"

#include <array>
#include <utility>

#include "text/message_text.h"
#include "text/utf16.h"

namespace zentrip {

namespace {

using namespace std::string_view_literals;

// The first bytes of the kinds of file that people give by mistake.
constexpr std::array<std::pair<std::string_view, InputKind>, 8> kSignatures = {{
    {"PK\x03\x04"sv, InputKind::Workbook},
    {"PK\x05\x06"sv, InputKind::Workbook},  // an empty archive
    {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, InputKind::OldWorkbook},
    {"%PDF-"sv, InputKind::PdfDocument},
    {"\x89PNG\r\n\x1A\n"sv, InputKind::PngImage},
    {"\xFF\xD8\xFF"sv, InputKind::JpegImage},
    {"GIF87a"sv, InputKind::GifImage},
    {"GIF89a"sv, InputKind::GifImage},
}};

// The leading space parts this from the sentence of LooksLike that it is appended to.
constexpr std::string_view kSaveAsCsv = " Save it as CSV first.";
constexpr std::string_view kGiveText = " Waypoints are read from text (CSV) or GPX files.";

// What a file of `kind` looks like, and what to do with it.
std::pair<std::string_view, std::string_view> LooksLike(InputKind kind) {
    switch (kind) {
        case InputKind::Workbook:
            return {"it looks like a spreadsheet workbook (.xlsx, .ods).", kSaveAsCsv};
        case InputKind::OldWorkbook:
            return {"it looks like an Excel 97-2003 workbook (.xls).", kSaveAsCsv};
        case InputKind::PdfDocument:
            return {"it looks like a PDF document.", kGiveText};
        case InputKind::PngImage:
            return {"it looks like a PNG image.", kGiveText};
        case InputKind::JpegImage:
            return {"it looks like a JPEG image.", kGiveText};
        case InputKind::GifImage:
            return {"it looks like a GIF image.", kGiveText};
        case InputKind::Binary:
            return {"it holds NUL bytes, as programs and other binary files do.", kGiveText};
        case InputKind::Text:
        case InputKind::Utf16Text:
            break;
    }
    // Two empty views, which NotTextMessage takes as no message.
    return {};
}

}  // namespace

InputKind KindOfTextInput(std::string_view bytes) {
    // The signatures go before the NUL search, since workbooks and images commonly hold NUL bytes
    // and would otherwise come out as Binary.
    for (const auto& [signature, kind] : kSignatures)
        if (bytes.starts_with(signature)) return kind;
    if (StartsWithUtf16ByteOrderMark(bytes)) return InputKind::Utf16Text;
    // substr stops at the end of a shorter input, so no length check is needed.
    if (bytes.substr(0, kRecognizedBytes).find('\0') != std::string_view::npos)
        return InputKind::Binary;
    // An empty input gets here too: it has no signature, mark or NUL.
    return InputKind::Text;
}

std::optional<std::string> NotTextMessage(InputKind kind, std::string_view file) {
    const auto [looks, todo] = LooksLike(kind);
    if (looks.empty()) return std::nullopt;
    std::string message = ShownPath(file);
    message += " is not a text file: ";
    message += looks;
    message += todo;
    return message;
}

}  // namespace zentrip
