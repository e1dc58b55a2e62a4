#include "waypoints/waypoint_list.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "shared_values.h"
#include "text/text_blocks.h"

namespace zentrip::waypoints {

namespace {

// A line: where it lies, its length and its number in the file. Lines are
// shorter than the largest input, which a 32-bit length holds.
struct LineEntry {
    const char* data;
    std::uint32_t size;
    std::uint32_t physical;
};
static_assert(kLargestInput <= UINT32_MAX);

// How a record's texts become fixed-width fields: as PadField makes them,
// or cut and filled up with zero bytes.
enum class Fill : std::uint8_t { Padded, Zeros };

// A record's name and notes, each already cut to what its field keeps.
struct TextsEntry {
    const char* name;
    const char* notes;
    std::uint16_t nameSize;
    std::uint16_t notesSize;
    Fill fill;
};
static_assert(G_NameLength <= UINT16_MAX && G_NotesLength <= UINT16_MAX);

// Entries made by resize() stay as the memory was, not filled with zero
// bytes first: room made for records that threads then put side by side
// (AddRoomForRecords) is written once, by those threads.
template <typename T>
struct Unfilled : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = Unfilled<U>;
    };
    using std::allocator<T>::allocator;
    template <typename U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
template <typename T>
using List = std::vector<T, Unfilled<T>>;

constexpr auto kNameWidth = static_cast<std::size_t>(G_NameLength);
constexpr auto kNotesWidth = static_cast<std::size_t>(G_NotesLength);

}  // namespace

// The program's one waypoint list (G_TextLines, G_WaypointNames and
// G_WaypointNotes, G_Latitudes, G_Longitudes); a thread that converts beside
// others uses one of its own (ThreadList) in its place.
struct WaypointLists {
    InputBytes G_HeldText;
    TextBlocks G_Copies;  // the texts that are not views into the held text
    // Entry n of each list is element n - 1.
    List<LineEntry> G_TextLines;
    List<TextsEntry> G_WaypointTexts;  // G_WaypointNames and G_WaypointNotes
    List<double> G_Latitudes;
    List<double> G_Longitudes;
    List<std::uint32_t> G_RecordLines;  // the physical line of each record
};

namespace {

WaypointLists& ProgramLists() {
    static WaypointLists lists;
    return lists;
}

// This thread's own lists, if it has them. A plain pointer, not lists that
// the thread's end destroys: a thread-local object with a destructor costs
// a check at each use, and MinGW's threads end in a way that destroys such
// objects after their storage is gone.
thread_local WaypointLists* t_lists = nullptr;

WaypointLists& ThisThread() {
    WaypointLists* lists = t_lists;
    return lists ? *lists : ProgramLists();
}

// `text` itself when it lies in the held text, else a copy of it.
std::string_view Kept(std::string_view text) {
    WaypointLists& lists = ThisThread();
    const std::less_equal<const char*> notAfter;
    const std::string_view held = lists.G_HeldText.view();
    if (!held.empty() && notAfter(held.data(), text.data()) &&
        notAfter(text.data() + text.size(), held.data() + held.size()))
        return text;
    return lists.G_Copies.Keep(text);
}

// Texts that stay until Clear already, which are not copied.
enum class Copy : bool { UnlessHeld, Never };

// A record's entry of its name and notes, each cut to what its field keeps.
TextsEntry TextsOf(std::string_view name, std::string_view notes, Fill fill,
                   Copy copy = Copy::UnlessHeld) {
    // A padded field keeps room for its NUL.
    const std::size_t room = fill == Fill::Padded ? 1 : 0;
    name = name.substr(0, kNameWidth - room);
    notes = notes.substr(0, kNotesWidth - room);
    const std::string_view keptName = copy == Copy::Never ? name : Kept(name);
    const std::string_view keptNotes = copy == Copy::Never ? notes : Kept(notes);
    return {keptName.data(), keptNotes.data(), static_cast<std::uint16_t>(keptName.size()),
            static_cast<std::uint16_t>(keptNotes.size()), fill};
}

void AddTexts(std::string_view name, std::string_view notes, Fill fill,
              Copy copy = Copy::UnlessHeld) {
    ThisThread().G_WaypointTexts.push_back(TextsOf(name, notes, fill, copy));
}

void PutField(char* field, const char* text, std::size_t size, std::size_t width, Fill fill) {
    if (fill == Fill::Padded) return PutPaddedField(field, {text, size}, width);
    if (size != 0) std::memcpy(field, text, size);
    std::memset(field + size, 0, width - size);
}

template <typename List>
const auto& Entry(const List& list, std::size_t n) {
    assert(n >= 1 && n <= list.size());
    return list[n - 1];
}

}  // namespace

void Clear() {
    WaypointLists& lists = ThisThread();
    lists.G_TextLines.clear();
    lists.G_WaypointTexts.clear();
    lists.G_Latitudes.clear();
    lists.G_Longitudes.clear();
    lists.G_RecordLines.clear();
    lists.G_Copies.Clear();
    lists.G_HeldText.clear();
}

std::string_view HoldText(InputBytes text) {
    WaypointLists& lists = ThisThread();
    lists.G_HeldText = std::move(text);
    return lists.G_HeldText.view();
}

std::string_view HeldText() {
    return ThisThread().G_HeldText.view();
}

const InputBytes& HeldBytes() {
    return ThisThread().G_HeldText;
}

char* WritableHeldText() {
    return ThisThread().G_HeldText.MakeWritable();
}

void AddLine(std::string_view line, std::size_t physical) {
    AddKeptLine(Kept(line), physical);
}

void AddKeptLine(std::string_view line, std::size_t physical) {
    ThisThread().G_TextLines.push_back({line.data(), static_cast<std::uint32_t>(line.size()),
                                        static_cast<std::uint32_t>(physical)});
}

std::size_t LineCount() {
    return ThisThread().G_TextLines.size();
}

std::string_view Line(std::size_t n) {
    const LineEntry& line = Entry(ThisThread().G_TextLines, n);
    return {line.data, line.size};
}

std::size_t PhysicalLine(std::size_t n) {
    return Entry(ThisThread().G_TextLines, n).physical;
}

void AddRecord(std::string_view name, double latitude, double longitude, std::string_view notes) {
    WaypointLists& lists = ThisThread();
    AddTexts(name, notes, Fill::Zeros);
    lists.G_Latitudes.push_back(latitude);
    lists.G_Longitudes.push_back(longitude);
    lists.G_RecordLines.push_back(0);
}

namespace {

void AddPaddedRecordCopying(std::string_view name, double latitude, double longitude,
                            std::string_view notes, std::size_t physical, Copy copy) {
    WaypointLists& lists = ThisThread();
    AddTexts(name, notes, Fill::Padded, copy);
    lists.G_Latitudes.push_back(latitude);
    lists.G_Longitudes.push_back(longitude);
    lists.G_RecordLines.push_back(static_cast<std::uint32_t>(physical));
}

}  // namespace

void AddPaddedRecord(std::string_view name, double latitude, double longitude,
                     std::string_view notes, std::size_t physical) {
    AddPaddedRecordCopying(name, latitude, longitude, notes, physical, Copy::UnlessHeld);
}

void KeepTexts(TextBlocks texts) {
    ThisThread().G_Copies.Adopt(std::move(texts));
}

void AddPaddedRecordOfKeptTexts(std::string_view name, double latitude, double longitude,
                                std::string_view notes, std::size_t physical) {
    AddPaddedRecordCopying(name, latitude, longitude, notes, physical, Copy::Never);
}

std::size_t AddRoomForRecords(std::size_t count) {
    WaypointLists& lists = ThisThread();
    const std::size_t first = lists.G_Latitudes.size() + 1;
    const std::size_t size = first - 1 + count;
    lists.G_WaypointTexts.resize(size);
    lists.G_Latitudes.resize(size);
    lists.G_Longitudes.resize(size);
    lists.G_RecordLines.resize(size);
    return first;
}

void PutPaddedRecordOfKeptTexts(std::size_t n, std::string_view name, double latitude,
                                double longitude, std::string_view notes, std::size_t physical) {
    WaypointLists& lists = ThisThread();
    assert(n >= 1 && n <= lists.G_Latitudes.size());
    lists.G_WaypointTexts[n - 1] = TextsOf(name, notes, Fill::Padded, Copy::Never);
    lists.G_Latitudes[n - 1] = latitude;
    lists.G_Longitudes[n - 1] = longitude;
    lists.G_RecordLines[n - 1] = static_cast<std::uint32_t>(physical);
}

std::size_t RecordCount() {
    return ThisThread().G_Latitudes.size();
}

std::string Name(std::size_t n) {
    std::string field(kNameWidth, '\0');
    PutName(n, field.data());
    return field;
}

double Latitude(std::size_t n) {
    return Entry(ThisThread().G_Latitudes, n);
}

double Longitude(std::size_t n) {
    return Entry(ThisThread().G_Longitudes, n);
}

std::size_t RecordLine(std::size_t n) {
    return Entry(ThisThread().G_RecordLines, n);
}

std::string Notes(std::size_t n) {
    std::string field(kNotesWidth, '\0');
    PutNotes(n, field.data());
    return field;
}

void PutName(std::size_t n, char* field) {
    const TextsEntry& texts = Entry(ThisThread().G_WaypointTexts, n);
    PutField(field, texts.name, texts.nameSize, kNameWidth, texts.fill);
}

void PutNotes(std::size_t n, char* field) {
    const TextsEntry& texts = Entry(ThisThread().G_WaypointTexts, n);
    PutField(field, texts.notes, texts.notesSize, kNotesWidth, texts.fill);
}

void Reserve(std::size_t records) {
    WaypointLists& lists = ThisThread();
    lists.G_TextLines.reserve(records);
    lists.G_WaypointTexts.reserve(records);
    lists.G_Latitudes.reserve(records);
    lists.G_Longitudes.reserve(records);
    lists.G_RecordLines.reserve(records);
}

WaypointLists* ListsInUse() {
    return &ThisThread();
}

ListsUsed::ListsUsed(WaypointLists* lists) : previous_(t_lists) {
    t_lists = lists;
}

ListsUsed::~ListsUsed() {
    t_lists = previous_;
}

ThreadList::ThreadList() : lists_(std::make_unique<WaypointLists>()), used_(lists_.get()) {}

ThreadList::~ThreadList() = default;

}  // namespace zentrip::waypoints

namespace zentrip {

std::string PadField(std::string_view text, int width) {
    std::string field(static_cast<std::size_t>(width), '\0');
    PutPaddedField(field.data(), text, field.size());
    return field;
}

void AppendPaddedField(std::string& out, std::string_view text, std::size_t width) {
    const std::size_t start = out.size();
    out.resize(start + width);
    PutPaddedField(out.data() + start, text, width);
}

void PutPaddedField(char* field, std::string_view text, std::size_t width) {
    // The text and its NUL, then blanks up to the width.
    const std::string_view kept = text.substr(0, width - 1);
    if (!kept.empty()) std::memcpy(field, kept.data(), kept.size());
    field[kept.size()] = '\0';
    std::memset(field + kept.size() + 1, ' ', width - 1 - kept.size());
}

}  // namespace zentrip
