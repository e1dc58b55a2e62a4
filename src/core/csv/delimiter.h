#pragma once

namespace zentrip {

// What separates the fields of waypoint text, and the decimal separator of
// its numbers that goes with it: spreadsheets write "," with ".", and ";"
// with "," under most European locales.
enum class Delimiter { Comma, Semicolon };

// Program-wide; set by the main window from the settings store and by
// zentrip-convert's --delimiter, read by the text reader and the text writer.
extern Delimiter G_Delimiter;

// "," or ";".
char FieldSeparator();
// "." or ",". The reader takes a "." as well.
char DecimalSeparator();

}  // namespace zentrip
