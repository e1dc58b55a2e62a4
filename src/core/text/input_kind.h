#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zentrip {

// What a file given as waypoint text shows itself to be by its first bytes,
// before it is read as text.
enum class InputKind {
    Text,         // read as text (UTF-8 or Windows-1252)
    Utf16Text,    // a byte-order mark: converted to UTF-8, then read as text
    Workbook,     // a ZIP archive: an .xlsx, .ods or .docx
    OldWorkbook,  // an OLE2 compound file: an .xls
    PdfDocument,  // %PDF-
    PngImage,
    JpegImage,
    GifImage,
    Binary,  // a NUL byte within the first kRecognizedBytes
};

// How far into a file the search for a NUL byte looks, so that a good file
// costs no more to read than before.
inline constexpr std::size_t kRecognizedBytes = 4096;

// The kind of the input that begins with `bytes` (the whole file, or at
// least its first kRecognizedBytes). The byte-order mark of UTF-16 is looked
// for before the NUL bytes that UTF-16 text is full of.
InputKind KindOfTextInput(std::string_view bytes);

// The message for an input of `kind` that is no text, naming `file` (UTF-8,
// as the user named it): "FILE is not a text file: it looks like …" and what
// to do. Nothing for Text and Utf16Text.
std::optional<std::string> NotTextMessage(InputKind kind, std::string_view file);

}  // namespace zentrip
