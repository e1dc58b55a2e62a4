#include "pdb/pdb_reader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "csv/text_writer.h"
#include "input_bytes.h"
#include "pdb/double_bytes.h"
#include "pdb/format_coordinate.h"
#include "pdb/pdb_layout.h"
#include "platform/error_text.h"
#include "platform/file_output.h"
#include "platform/file_replacement.h"
#include "platform/input_file.h"
#include "platform/parallel_work.h"
#include "text/message_text.h"
#include "text/windows1252.h"

namespace zentrip {

namespace {

using namespace pdb;

void ShowMessage(MessageBoxes& boxes, std::string text) {
    boxes.Show(InfoBox(std::move(text)));
}

std::uint32_t BigEndianAt(std::string_view file, std::size_t offset, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(file[offset + i]);
    return value;
}

// The creator bytes present in the file, in file order, without zero bytes.
std::string CreatorText(std::string_view file) {
    std::string text;
    const std::size_t end = std::min(file.size(), kCreatorOffset + kCreatorSize);
    for (std::size_t i = kCreatorOffset; i < end; ++i)
        if (file[i] != '\0') text += file[i];
    return text;
}

double CoordinateAt(std::string_view record, std::size_t offset) {
    return DoubleFromBigEndian(record.data() + offset);
}

// Why the output was not written; a destination that is no regular file is
// named, as the writer of databases names it.
std::string OutputFailureMessage(const std::string& outputPath, std::error_code error) {
    if (error == FileError::not_regular_file)
        return "Error creating file " + outputPath + ". " + DescribeError(error);
    return "Error creating output file. " + DescribeError(error);
}

std::string CreatorMessage(std::string_view creator, std::string_view expected) {
    return "The PDB file was not created by Zentrip and can not be converted.\r\n"
           "The creatorId for this PDB file is " +
           Windows1252ToUtf8(creator) + " and the expected creatorId for Zentrip is " +
           Windows1252ToUtf8(expected);
}

std::string DamagedMessage(const std::string& detail) {
    return "The PDB file is damaged and can not be converted.\r\n" + detail;
}

std::string EndsInside(std::size_t waypoint) {
    return DamagedMessage("The file ends before the end of waypoint " + std::to_string(waypoint) +
                          ".");
}

std::string NotANumber(std::size_t waypoint, const char* coordinate) {
    return DamagedMessage("Waypoint " + std::to_string(waypoint) + " has a " + coordinate +
                          " that is not a number.");
}

std::string BeyondRange(std::size_t waypoint, const char* coordinate) {
    return DamagedMessage("Waypoint " + std::to_string(waypoint) + " has a " + coordinate +
                          " beyond 180 degrees.");
}

std::string StartsInsideList(std::size_t waypoint) {
    return DamagedMessage("Waypoint " + std::to_string(waypoint) +
                          " starts inside the header or the record list.");
}

std::string Overlaps(std::size_t waypoint) {
    return DamagedMessage("Waypoint " + std::to_string(waypoint) + " overlaps waypoint " +
                          std::to_string(waypoint - 1) + " or lies before it.");
}

std::string CountsNoRecords() {
    return DamagedMessage("Its record count is 0, but records follow the record list.");
}

// No version of the program stored a coordinate beyond kMaxCoordinate
// either way; latitudes up to it were accepted once and are read as they are.
constexpr double kLargestCoordinate = kMaxCoordinate;

// The coordinates that may be shown are those PutSmallCoordinate writes.
static_assert(kLargestCoordinate < kSmallCoordinateLimit);
constexpr CoordinateWriter kCoordinateWriter{PutSmallCoordinate, kSmallCoordinateRoom};

void AppendLine(std::string& text, std::string_view record, double latitude, double longitude,
                const RecordExport* recordExport, const TextDialect& dialect) {
    const std::string_view nameField = record.substr(kRecordNameOffset, kRecordNameSize);
    const std::string_view notesField = record.substr(kRecordNotesOffset, kRecordNotesSize);
    if (recordExport) {
        recordExport->record(text, LeadingText(nameField), latitude, longitude,
                             LeadingText(notesField));
        return;
    }
    AppendWaypointLine(text, {nameField, latitude, longitude, notesField}, kCoordinateWriter,
                       dialect);
}

// The database name: the first half of `name` up to its first zero byte.
std::string_view DatabaseName(std::string_view header) {
    const std::string_view half = header.substr(kNameOffset, kNameHalfSize);
    return half.substr(0, half.find('\0'));
}

// A coordinate that may be shown, in one comparison, which a NaN fails.
bool MayBeShown(double value) {
    return std::fabs(value) <= kLargestCoordinate;
}

// Nothing for a coordinate that may be shown, else why not.
std::optional<std::string> CheckCoordinate(double value, std::size_t waypoint,
                                           const char* coordinate) {
    if (MayBeShown(value)) return std::nullopt;
    return std::isfinite(value) ? BeyondRange(waypoint, coordinate)
                                : NotANumber(waypoint, coordinate);
}

// Record `waypoint` of `file`, at the offset its record-list entry gives.
std::uint64_t ListedRecordOffset(std::string_view file, std::size_t waypoint) {
    return BigEndianAt(file, EntryOffset(waypoint) + kEntryChunkIdOffset, kChunkIdSize);
}

std::string_view RecordAt(std::string_view file, std::size_t waypoint) {
    return file.substr(static_cast<std::size_t>(ListedRecordOffset(file, waypoint)), kRecordSize);
}

// Whether a check reads the coordinates of each record too, or only where
// the records lie.
enum class Coordinates { kChecked, kLeftOut };

// Checks that each of the `count` records of `file` lies whole where its
// record-list entry says, after the one before, with coordinates that may
// be shown (unless they are left out). Returns nothing when all can be
// read, else the message that names the first waypoint that cannot.
std::optional<std::string> CheckRecords(std::string_view file, std::size_t count,
                                        Coordinates coordinates) {
    // Records may start in the gap after the list, as some writers put them.
    const std::size_t listEnd = EntryOffset(count + 1);
    if (file.size() < listEnd)
        return EndsInside((file.size() - kRecordListOffset) / kEntrySize + 1);
    std::uint64_t previous = 0;
    for (std::size_t waypoint = 1; waypoint <= count; ++waypoint) {
        const std::uint64_t offset = ListedRecordOffset(file, waypoint);
        if (offset < listEnd) return StartsInsideList(waypoint);
        if (waypoint > 1 && offset < previous + kRecordSize) return Overlaps(waypoint);
        if (offset + kRecordSize > file.size()) return EndsInside(waypoint);
        previous = offset;
        if (coordinates == Coordinates::kLeftOut) continue;
        const std::string_view record = RecordAt(file, waypoint);
        const double latitude = CoordinateAt(record, kRecordLatitudeOffset);
        if (auto bad = CheckCoordinate(latitude, waypoint, "latitude")) return bad;
        const double longitude = CoordinateAt(record, kRecordLongitudeOffset);
        if (auto bad = CheckCoordinate(longitude, waypoint, "longitude")) return bad;
    }
    return std::nullopt;
}

// Reads the record count and checks the records it announces. A count of 0
// must not hide records that follow: the text would replace a file with nothing.
std::optional<std::string> CheckDatabase(std::string_view file, std::size_t& count,
                                         Coordinates coordinates) {
    if (file.size() < kNumRecordsOffset + kNumRecordsSize) return EndsInside(1);
    count = BigEndianAt(file, kNumRecordsOffset, kNumRecordsSize);
    if (count == 0) {
        if (file.size() >= FirstRecordOffset(0) + kRecordSize) return CountsNoRecords();
        return std::nullopt;
    }
    return CheckRecords(file, count, coordinates);
}

// What ExportRecords gives for a record whose coordinates may not be
// shown: it stops the output, and the whole check then names the damage.
const std::error_code kDamagedRecord = std::make_error_code(std::errc::operation_canceled);

// The coordinates of a record, which ExportRecords shows when
// both may be.
struct RecordCoordinates {
    double latitude;
    double longitude;
    bool BothMayBeShown() const { return MayBeShown(latitude) && MayBeShown(longitude); }
};

RecordCoordinates CoordinatesOf(std::string_view record) {
    return {CoordinateAt(record, kRecordLatitudeOffset),
            CoordinateAt(record, kRecordLongitudeOffset)};
}

// What a record tells `seen`: its name and coordinates.
struct SeenRecordPoint {
    std::string_view name;
    RecordCoordinates at;
};

SeenRecordPoint SeenPointOf(std::string_view record, const RecordCoordinates& at) {
    return {LeadingText(record.substr(kRecordNameOffset, kRecordNameSize)), at};
}

void TellSeen(const RecordSeen& seen, std::size_t waypoint, const SeenRecordPoint& point) {
    seen(waypoint, point.name, point.at.latitude, point.at.longitude);
}

// What the records are made into, the same for every record and thread.
struct RecordFormat {
    const RecordExport* recordExport;
    const TextDialect& dialect;
};

// Writes the records of `file` one after another through `out`, a piece at
// a time while they are decoded.
std::error_code ExportRecordsInTurn(PieceWriter& out, std::string_view file, std::size_t count,
                                    const RecordFormat& format, const RecordSeen& seen) {
    std::string& text = out.bytes();
    for (std::size_t waypoint = 1; waypoint <= count; ++waypoint) {
        const std::string_view record = RecordAt(file, waypoint);
        const RecordCoordinates at = CoordinatesOf(record);
        if (!at.BothMayBeShown()) return kDamagedRecord;
        if (seen) TellSeen(seen, waypoint, SeenPointOf(record, at));
        AppendLine(text, record, at.latitude, at.longitude, format.recordExport, format.dialect);
        if (const std::error_code error = out.WritePieces()) return error;
    }
    return {};
}

// The text of records [first, last] made apart from the others, and where
// it stops: at the first record whose coordinates may not be shown, the
// text of the records before it made, or after `last`.
// When its records are to be told of, it holds what each tells, so that
// the thread that tells of them reads none of the file again: that thread
// would read each record's page from memory a second time.
struct RecordChunk {
    std::string text;
    std::vector<SeenRecordPoint> seen;
    std::size_t end = 0;
    bool ready = false;
};

// Makes `chunk` of the records [first, last] of `file`, and what they tell
// when `tellSeen`. It reads nothing but `file` and `format`, so it may run
// on any thread.
void MakeChunk(RecordChunk& chunk, std::string_view file, std::size_t first, std::size_t last,
               const RecordFormat& format, bool tellSeen) {
    chunk.text.clear();
    chunk.seen.clear();
    std::size_t waypoint = first;
    for (; waypoint <= last; ++waypoint) {
        const std::string_view record = RecordAt(file, waypoint);
        const RecordCoordinates at = CoordinatesOf(record);
        if (!at.BothMayBeShown()) break;
        if (tellSeen) chunk.seen.push_back(SeenPointOf(record, at));
        AppendLine(chunk.text, record, at.latitude, at.longitude, format.recordExport,
                   format.dialect);
    }
    chunk.end = waypoint;
}

// The bytes that a chunk's text mostly stays within: three times its
// records, which GPX of long notes takes.
constexpr std::size_t kChunkRoom = 3 * kRecordsPerChunk * kRecordSize;

// The records of a large database made in chunks on several threads, each
// chunk into a buffer of its own, while the thread that started the export
// writes the chunks in order as each is ready, and makes chunks too while
// none is. Only that thread tells of the records and writes, so the output,
// what `seen` is told and where the export stops are those of
// ExportRecordsInTurn. At most twice as many chunks as threads are held at
// a time.
class ChunkedExport {
  public:
    ChunkedExport(PieceWriter& out, std::string_view file, std::size_t count,
                  const RecordFormat& format, const RecordSeen& seen, std::size_t threads)
        : out_(out),
          file_(file),
          count_(count),
          format_(format),
          seen_(seen),
          threads_(threads),
          chunks_((count + kRecordsPerChunk - 1) / kRecordsPerChunk),
          slots_(2 * threads) {
        // Room for the usual chunk made once here, where it costs least, not
        // grown line by line on each thread; what is not written is never
        // touched.
        for (RecordChunk& slot : slots_) {
            slot.text.reserve(kChunkRoom);
            if (seen_) slot.seen.reserve(kRecordsPerChunk);
        }
    }

    std::error_code Run() {
        // One piece a thread. A thread that makes chunks holds its piece
        // until all are written, so the starting thread, which alone writes,
        // always has a piece of its own.
        RunInParallel(threads_, threads_, [this](std::size_t) { Work(); });
        return error_;
    }

  private:
    void Work() {
        // A thread that fails stops the others, which may wait for it.
        try {
            if (std::this_thread::get_id() == starter_)
                WriteAndMake();
            else
                MakeWhileAny();
        } catch (...) {
            Stop({});
            throw;
        }
    }

    // The starting thread: writes each chunk in order once it is ready,
    // and makes the next one not taken while it waits.
    void WriteAndMake() {
        std::unique_lock lock(mutex_);
        while (!stopped_ && written_ < chunks_) {
            RecordChunk& next = slots_[written_ % slots_.size()];
            if (next.ready) {
                lock.unlock();
                Write(next);
                lock.lock();
            } else if (MayTake()) {
                MakeTaken(lock);
            } else {
                starterWaits_ = true;
                readyOrStopped_.wait(lock);
                starterWaits_ = false;
            }
        }
    }

    // Any other thread: makes chunks while there are some to take, then
    // waits until all are written (see Run).
    void MakeWhileAny() {
        std::unique_lock lock(mutex_);
        for (;;) {
            freedOrStopped_.wait(lock, [&] { return stopped_ || taken_ == chunks_ || MayTake(); });
            if (stopped_ || taken_ == chunks_) break;
            MakeTaken(lock);
        }
        freedOrStopped_.wait(lock, [&] { return stopped_ || written_ == chunks_; });
    }

    // Whether a chunk may be taken: one is left, and its slot is free.
    bool MayTake() const { return taken_ < chunks_ && taken_ < written_ + slots_.size(); }

    // Takes the next chunk and makes it, `lock` released meanwhile.
    void MakeTaken(std::unique_lock<std::mutex>& lock) {
        const std::size_t chunk = taken_++;
        RecordChunk& slot = slots_[chunk % slots_.size()];
        lock.unlock();
        const std::size_t first = FirstOf(chunk);
        MakeChunk(slot, file_, first, LastOf(first), format_, bool(seen_));
        lock.lock();
        slot.ready = true;
        if (starterWaits_) readyOrStopped_.notify_one();
    }

    static std::size_t FirstOf(std::size_t chunk) { return chunk * kRecordsPerChunk + 1; }
    std::size_t LastOf(std::size_t first) const {
        return std::min(count_, first + kRecordsPerChunk - 1);
    }

    // Tells of the records of the next chunk in order, `slot`, and writes it.
    void Write(RecordChunk& slot) {
        const std::size_t first = FirstOf(written_);
        if (seen_) {
            for (std::size_t i = 0; i < slot.seen.size(); ++i)
                TellSeen(seen_, first + i, slot.seen[i]);
        }
        // The text before a damaged record goes out too, as on one thread.
        std::error_code error = out_.Append(slot.text);
        if (!error && slot.end <= LastOf(first)) error = kDamagedRecord;
        if (error) {
            Stop(error);
            return;
        }
        const std::lock_guard lock(mutex_);
        slot.ready = false;
        ++written_;
        // Waking a thread costs more than a chunk takes to write: the others
        // are woken once half the slots are free (the starting thread makes
        // chunks itself meanwhile), and at the end.
        if (written_ == chunks_ || written_ + slots_.size() - taken_ == slots_.size() / 2)
            freedOrStopped_.notify_all();
    }

    void Stop(std::error_code error) {
        const std::lock_guard lock(mutex_);
        if (!stopped_) error_ = error;
        stopped_ = true;
        readyOrStopped_.notify_all();
        freedOrStopped_.notify_all();
    }

    PieceWriter& out_;
    const std::string_view file_;
    const std::size_t count_;
    const RecordFormat& format_;
    const RecordSeen& seen_;
    const std::size_t threads_;
    const std::size_t chunks_;
    const std::thread::id starter_ = std::this_thread::get_id();
    std::vector<RecordChunk> slots_;
    std::mutex mutex_;
    // The starting thread waits for the next chunk in order, the others
    // for a free slot, each only while it has nothing to do.
    std::condition_variable readyOrStopped_;
    std::condition_variable freedOrStopped_;
    bool starterWaits_ = false;
    std::size_t taken_ = 0;
    std::size_t written_ = 0;
    bool stopped_ = false;
    std::error_code error_;
};

// The threads a database of `count` records is made on: one for a small
// one, else what this conversion may use, up to kMostExportThreads.
std::size_t ExportThreads(std::size_t count) {
    if (count < 2 * kRecordsPerChunk) return 1;
    return std::min(ConversionThreads(), kMostExportThreads);
}

// Writes the `count` records of `file`, whose layout is checked, through
// `out`, one line each (or what `recordExport` makes of them), while they
// are decoded; stops at the first record with a coordinate that may not be
// shown.
std::error_code ExportRecords(PieceWriter& out, std::string_view file, std::size_t count,
                              const RecordExport* recordExport, const TextDialect& dialect,
                              const RecordSeen& seen) {
    if (recordExport) recordExport->begin(out.bytes(), DatabaseName(file));
    const RecordFormat format{recordExport, dialect};
    const std::size_t threads = ExportThreads(count);
    const std::error_code error = threads > 1
                                      ? ChunkedExport(out, file, count, format, seen, threads).Run()
                                      : ExportRecordsInTurn(out, file, count, format, seen);
    if (error) return error;
    if (recordExport) recordExport->end(out.bytes());
    return out.Finish();
}

// Why the records of `file` were not exported: its damage, named by the
// whole check, as when that came before the output was made, else why the
// output failed. An input cut while it was read is named as such, whatever
// its zero bytes look like.
std::string WhyNotExported(const FileOutput& output, std::string_view file, std::size_t count,
                           const std::string& outputPath, std::error_code error) {
    if (error != FileError::input_cut) {
        if (auto damaged = CheckDatabase(file, count, Coordinates::kChecked)) return *damaged;
    }
    return FailedExportMessage(output, error, outputPath);
}

}  // namespace

std::string FailedExportMessage(const FileOutput& output, std::error_code error,
                                const std::string& outputPath) {
    return FailedOutputMessage(output, error, outputPath, OutputFailureMessage(outputPath, error));
}

std::string TooShortDatabaseMessage(std::string_view file, std::size_t size) {
    return ShownPath(file) + " is too short to be a waypoint database (" + GroupedCount(size) +
           (size == 1 ? " byte)." : " bytes).");
}

std::optional<std::string> HiddenRecordsWarning(std::string_view file) {
    if (file.size() < kHeaderSize) return std::nullopt;
    const std::size_t count = BigEndianAt(file, kNumRecordsOffset, kNumRecordsSize);
    // A count of 0 with records after the list is refused as damage.
    if (count == 0 || file.size() < EntryOffset(count + 1)) return std::nullopt;
    const std::uint64_t end = ListedRecordOffset(file, count) + kRecordSize;
    if (end > file.size() || file.size() - end < kRecordSize) return std::nullopt;
    return GroupedCount(file.size() - end) + " bytes follow the last waypoint: the record count (" +
           GroupedCount(count) + ") may hide further waypoints.";
}

bool MayReplaceDestination(const std::string& outputPath, MessageBoxes& boxes, FileLookup& files) {
    return AskToReplace(outputPath, boxes, files).has_value();
}

std::optional<Replacing> AskToReplace(const std::string& outputPath, MessageBoxes& boxes,
                                      FileLookup& files) {
    const std::optional<std::string> name = files.NameOfFileAt(outputPath);
    if (!name) return Replacing::NewOnly;
    // Kept word for word, misspellings included: users and their documents know them.
    // No is the default: Enter must not destroy the old file.
    const Box question{"Destination file " + *name + " already exist!  Overwrite?", Buttons::YesNo,
                       Icon::None, "Confirmation", Answer::No};
    if (boxes.Show(question) != Answer::Yes) return std::nullopt;
    return Replacing::Agreed;
}

std::int16_t ReadPdbFile(const std::string& inputPath, const std::string& outputPath,
                         std::string_view creatorCode, MessageBoxes& boxes, FileLookup& files,
                         std::size_t* recordsRead, const RecordExport* recordExport,
                         const TextDialect& dialect, const RecordSeen& seen) {
    FileReplacement output;
    return ReadPdbFileThrough(inputPath, outputPath, creatorCode, boxes, files, output, recordsRead,
                              recordExport, dialect, seen);
}

std::int16_t ReadPdbFileThrough(const std::string& inputPath, const std::string& outputPath,
                                std::string_view creatorCode, MessageBoxes& boxes,
                                FileLookup& files, FileOutput& output, std::size_t* recordsRead,
                                const RecordExport* recordExport, const TextDialect& dialect,
                                const RecordSeen& seen) {
    if (recordsRead) *recordsRead = 0;
    if (!files.NameOfFileAt(inputPath)) {
        ShowMessage(boxes, files.NonFileAt(inputPath) ? NotAFileMessage(inputPath)
                                                      : "Could not find the input PDB file");
        return kReadFailed;
    }
    const std::optional<Replacing> replacing = AskToReplace(outputPath, boxes, files);
    if (!replacing) return kReadFailed;

    InputBytes file;
    if (const auto failed = ReadInputFile(inputPath, file)) {
        ShowMessage(boxes, *failed);
        return kReadFailed;
    }
    if (file.size() < kHeaderSize) {
        ShowMessage(boxes, TooShortDatabaseMessage(inputPath, file.size()));
        return kReadFailed;
    }
    return ExportPdbBytes(file, outputPath, creatorCode, boxes, output, recordsRead, recordExport,
                          dialect, *replacing, seen);
}

std::int16_t ExportPdbBytes(std::string_view file, const std::string& outputPath,
                            std::string_view creatorCode, MessageBoxes& boxes, FileOutput& output,
                            std::size_t* recordsRead, const RecordExport* recordExport,
                            const TextDialect& dialect, Replacing replacing,
                            const RecordSeen& seen) {
    if (recordsRead) *recordsRead = 0;
    const std::string creator = CreatorText(file);
    if (creator != creatorCode) {
        ShowMessage(boxes, CreatorMessage(creator, creatorCode));
        return kReadFailed;
    }

    // Where the records lie is checked before the output is made, their
    // coordinates while they are written, so that the file is read in one
    // pass. A damaged database is refused either way without touching the
    // destination: a new file is abandoned.
    std::size_t count = 0;
    if (CheckDatabase(file, count, Coordinates::kLeftOut)) {
        ShowMessage(boxes, *CheckDatabase(file, count, Coordinates::kChecked));
        return kReadFailed;
    }
    const auto records = [&](PieceWriter& out) {
        return ExportRecords(out, file, count, recordExport, dialect, seen);
    };
    if (const std::error_code error =
            StreamWholeFile(output, outputPath, replacing, file, records)) {
        ShowMessage(boxes, WhyNotExported(output, file, count, outputPath, error));
        return kReadFailed;
    }
    if (recordsRead) *recordsRead = count;
    return kReadOk;
}

}  // namespace zentrip
