#pragma once

// The program's one waypoint list: the lines of the text file being read and
// the four parallel lists of waypoint records made from them. The text reader
// empties and fills it; the database writer reads it. Entries are numbered
// from 1 without gaps, in the order they were added.
//
// The list holds the text it was read from (HoldText), and its lines, names
// and notes are views into that text where they stand in it unchanged; any
// other text is copied into room of the list's own, a few large blocks, or
// stays in blocks that a reader made it in and hands over (KeepTexts). A
// record keeps its name and notes as texts and makes them fixed-width only
// when they are put into a database, so the list adds little to the text.
// The views that Line returns stay valid until Clear.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "input_bytes.h"
#include "text/text_blocks.h"

namespace zentrip::waypoints {

struct WaypointLists;

// The lists this thread uses, for threads that help with one conversion to
// use as well (ListsUsed).
WaypointLists* ListsInUse();

// Makes this thread use `lists` (from ListsInUse) while it lives.
class ListsUsed {
  public:
    explicit ListsUsed(WaypointLists* lists);
    ~ListsUsed();
    ListsUsed(const ListsUsed&) = delete;
    ListsUsed& operator=(const ListsUsed&) = delete;

  private:
    WaypointLists* previous_;
};

// A waypoint list of its own for the thread that makes it, which uses it in
// place of the program's while it lives: conversions run side by side each
// have one. Threads without one share the program's list.
class ThreadList {
  public:
    ThreadList();
    ~ThreadList();
    ThreadList(const ThreadList&) = delete;
    ThreadList& operator=(const ThreadList&) = delete;

  private:
    std::unique_ptr<WaypointLists> lists_;
    ListsUsed used_;  // after lists_, so that it lets go of them first
};

// Empties all five lists and lets go of the text they viewed.
void Clear();

// Keeps `text` until Clear, for the lines and records added after to view;
// returns where it now lies.
std::string_view HoldText(InputBytes text);

// The text held, which the lines and records view (empty when none is).
std::string_view HeldText();
// The bytes held, for a reader that gives back pages it has read
// (InputBytes::ReleasePages) from threads of its own.
const InputBytes& HeldBytes();
// The held text made writable (see InputBytes::MakeWritable), else nullptr:
// a reader may put a name or notes converted in place of the bytes they were
// read from, which a record then views; its line then shows them so.
char* WritableHeldText();

// Appends a line to G_TextLines under the next number; `physical` is the
// number of the line in its file, for messages (0 when not known).
void AddLine(std::string_view line, std::size_t physical = 0);
// AddLine of a line that lies in the held text or in texts kept by
// KeepTexts: the list views it where it is, without a copy.
void AddKeptLine(std::string_view line, std::size_t physical);
std::size_t LineCount();
// Line n, 1 <= n <= LineCount(), and its physical line number.
std::string_view Line(std::size_t n);
std::size_t PhysicalLine(std::size_t n);

// Appends a record under the next number. Name and notes are fixed-width
// fields already (see PadField); a longer one is cut to the width, a shorter
// one filled up with zero bytes.
void AddRecord(std::string_view name, double latitude, double longitude, std::string_view notes);
// Appends a record whose name and notes are the texts `name` and `notes`,
// to be made fixed-width as PadField makes them; `physical` is the line of
// the file it was read from, for messages (0 when not known).
void AddPaddedRecord(std::string_view name, double latitude, double longitude,
                     std::string_view notes, std::size_t physical = 0);
// Keeps the texts of `texts` until Clear, as the held text is kept, for
// records added after to view (AddPaddedRecordOfKeptTexts).
void KeepTexts(TextBlocks texts);
// AddPaddedRecord of a name and notes that lie in the held text or in texts
// kept by KeepTexts: the record views them where they are, without a copy.
void AddPaddedRecordOfKeptTexts(std::string_view name, double latitude, double longitude,
                                std::string_view notes, std::size_t physical);
// Makes room for `count` records after those added, to be put in place by
// PutPaddedRecordOfKeptTexts, each once, by any threads that use this list
// (ListsUsed), side by side; returns the number of the first. Until each
// is put, no record of the list may be read.
std::size_t AddRoomForRecords(std::size_t count);
// AddPaddedRecordOfKeptTexts as record `n` of the room made by
// AddRoomForRecords.
void PutPaddedRecordOfKeptTexts(std::size_t n, std::string_view name, double latitude,
                                double longitude, std::string_view notes, std::size_t physical);
// The number of entries of G_Latitudes.
std::size_t RecordCount();
// Fields of record n, 1 <= n <= RecordCount(), fixed-width: the name is
// G_NameLength bytes, the notes G_NotesLength.
std::string Name(std::size_t n);
double Latitude(std::size_t n);
double Longitude(std::size_t n);
// The line of the file that record n was read from, 0 when not known.
std::size_t RecordLine(std::size_t n);
std::string Notes(std::size_t n);
// Puts the fixed-width name (G_NameLength bytes) or notes (G_NotesLength
// bytes) of record n straight into `field`, without making them apart.
void PutName(std::size_t n, char* field);
void PutNotes(std::size_t n, char* field);

// Makes room for `records` records and lines, so that filling the list
// does not reallocate.
void Reserve(std::size_t records);

}  // namespace zentrip::waypoints

namespace zentrip {

// `text` made exactly `width` characters long: the text, one NUL, then blanks
// up to the width; or, for a text of `width` characters or more, its first
// width - 1 characters and a NUL. `width` is at least 1.
std::string PadField(std::string_view text, int width);

// Appends PadField(text, width) to `out` without making the field apart.
void AppendPaddedField(std::string& out, std::string_view text, std::size_t width);

// Puts PadField(text, width) into the `width` bytes at `field`.
void PutPaddedField(char* field, std::string_view text, std::size_t width);

}  // namespace zentrip
