#pragma once

// How texts pass between a GPX file (UTF-8 XML) and a record (Windows-1252).
// Each rule has a general path, which follows it character by character, and
// a fast path for the plain ASCII text that nearly every field holds; the
// tests hold the two equal.

#include <string>
#include <string_view>

namespace zentrip::gpx {

// Writing: `text` (Windows-1252) appended in UTF-8 with &, < and > escaped;
// the control codes that XML cannot hold at all become "?".
void AppendXmlText(std::string& out, std::string_view text);
// The same, always character by character.
void AppendXmlTextByCharacter(std::string& out, std::string_view text);

// Reading: a field's text as a record takes it.
struct FieldText {
    // The text made one line: each run of white space that holds a tab or a
    // line break becomes one blank, or nothing at either end; blanks alone
    // stay as they are. UTF-8, as warnings quote it.
    std::string_view oneLine;
    // That line in Windows-1252.
    std::string_view windows1252;
    // True when a character became "?" as Windows-1252 cannot hold it.
    bool replaced = false;
};

// Where the converted texts are kept when they differ from the field's own.
struct FieldBuffers {
    std::string oneLine;
    std::string windows1252;
};

// The field text `utf8` converted; the views point into `utf8` or `buffers`
// and stay valid while both do.
FieldText ConvertField(std::string_view utf8, FieldBuffers& buffers);
// The same, always through the buffers, character by character.
FieldText ConvertFieldByCharacter(std::string_view utf8, FieldBuffers& buffers);

}  // namespace zentrip::gpx
