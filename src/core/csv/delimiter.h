#pragma once

namespace zentrip {

// What separates the fields of waypoint text, and the decimal separator of
// its numbers that goes with it: spreadsheets write "," with ".", and ";"
// with "," under most European locales.
enum class Delimiter { Comma, Semicolon };

// Program-wide; set by the main window from the settings store and by
// zentrip-convert's --delimiter, and read where a conversion starts
// (CurrentTextDialect), which hands it to the readers and writers.
extern thread_local Delimiter G_Delimiter;

}  // namespace zentrip
