#include "convert/conversion_job.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <unordered_set>
#include <utility>

#include "convert/change_list.h"
#include "csv/delimiter.h"
#include "csv/read_report.h"
#include "csv/text_reader.h"
#include "gpx/gpx_reader.h"
#include "map/map_checks.h"
#include "paths/paths.h"
#include "pdb/pdb_layout.h"
#include "pdb/pdb_reader.h"
#include "pdb/pdb_writer.h"
#include "platform/file_replacement.h"
#include "platform/input_file.h"
#include "platform/standard_output.h"
#include "platform/utf8_path.h"
#include "text/input_kind.h"
#include "text/message_text.h"
#include "text/utf16.h"
#include "text/windows1252.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {

namespace {

constexpr const char* kNoDatabase = "Could not find the input PDB file";

// Holds what is written, for a database on its way into text or GPX.
class MemoryOutput final : public FileOutput {
  public:
    std::error_code Create(const std::filesystem::path&, Replacing) override { return {}; }
    std::error_code Write(std::string_view bytes) override {
        this->bytes.append(bytes);
        return {};
    }
    std::error_code Sync() override { return {}; }
    std::error_code Commit() override { return {}; }
    void Abandon() override { bytes.clear(); }
    std::string bytes;
};

// The writers' way into a held output: its file is made and written, and
// syncing and committing are left to the caller of the conversion.
class HoldingOutput final : public FileOutput {
  public:
    explicit HoldingOutput(FileReplacement& file) : file_(file) {}
    std::error_code Create(const std::filesystem::path& destination, Replacing replacing) override {
        return file_.Create(destination, replacing);
    }
    std::error_code Write(std::string_view bytes) override { return file_.Write(bytes); }
    std::error_code Sync() override { return file_.error(); }
    std::error_code Commit() override { return file_.error(); }
    void Abandon() override { file_.Abandon(); }
    std::filesystem::path LeftBehind() const override { return file_.LeftBehind(); }

  private:
    FileReplacement& file_;
};

// A check's output: everything is made and nothing kept.
class DiscardedOutput final : public FileOutput {
  public:
    std::error_code Create(const std::filesystem::path&, Replacing) override { return {}; }
    std::error_code Write(std::string_view) override { return {}; }
    std::error_code Sync() override { return {}; }
    std::error_code Commit() override { return {}; }
    void Abandon() override {}
};

// The boxes of the readers and writers, each box that takes no answer
// recorded as a problem of the result.
class RecordingBoxes final : public MessageBoxes {
  public:
    RecordingBoxes(MessageBoxes& boxes, ConversionResult& result)
        : boxes_(boxes), result_(result) {}
    Answer Show(const Box& box) override {
        if (box.buttons == Buttons::Ok)
            result_.messages.push_back({MessageKind::Problem, 0, 0, {}, box.text});
        return boxes_.Show(box);
    }

  private:
    MessageBoxes& boxes_;
    ConversionResult& result_;
};

// The warning of a finding: a line is named as the readers name theirs; a
// database's waypoint number, which is no line, within the text.
ConversionMessage MapMessage(const map::MapPoint& point, map::MapProblem problem) {
    if (point.placeKind == map::PlaceKind::Waypoint)
        return {MessageKind::OnTheMap, 0, 0, {}, map::MapFindingText(point, problem)};
    return {MessageKind::OnTheMap, point.place, 0, point.name,
            std::string(map::MapProblemText(problem))};
}

// The waypoints read, each checked against the map as it comes: all of them
// kept for a map, else only the flagged ones, so that checking costs little.
class MapGathering {
  public:
    explicit MapGathering(bool keepAll) : keepAll_(keepAll) {}

    // `name` makes the waypoint's UTF-8 name; it is asked only for a point kept.
    template <typename Name>
    void Add(double latitude, double longitude, std::size_t place, map::PlaceKind kind,
             bool readAsWest, const Name& name) {
        const std::optional<map::MapProblem> problem =
            map::CheckMapPoint(latitude, longitude, readAsWest);
        if (!keepAll_ && !problem) return;
        if (problem) map_.findings.push_back({map_.points.size(), *problem});
        map_.points.push_back({latitude, longitude, place, kind, name(), readAsWest});
    }

    std::vector<ConversionMessage> Messages() const {
        std::vector<ConversionMessage> messages;
        for (const map::MapFinding& finding : map_.findings)
            messages.push_back(MapMessage(map_.points[finding.point], finding.problem));
        return messages;
    }

    ConversionMap Take() { return std::move(map_); }

  private:
    bool keepAll_;
    ConversionMap map_;
};

// Everything one run needs, so that its steps read top to bottom.
class Run {
  public:
    Run(const ConversionJob& job, const ConversionPorts& ports)
        : job_(job), ports_(ports), boxes_(ports.boxes, result_) {}

    ConversionResult Convert() && {
        if (job_.telling == Telling::Boxes) {
            result_.formats = ChooseFormats(job_.direction, job_.input, std::nullopt, OutputPath());
            result_.converted = ConvertAsking();
        } else if (ReadInput()) {
            result_.formats =
                ChooseFormats(job_.direction, job_.input, bytes_.view(), OutputPath());
            result_.converted = ConvertTelling();
        }
        return std::move(result_);
    }

  private:
    std::string OutputPath() const { return job_.output.value_or(std::string()); }
    bool Check() const { return !job_.output; }
    // The window names files only: an empty output there is no stream.
    bool ToStandardOutput() const {
        return job_.telling == Telling::Messages && job_.output && job_.output->empty();
    }
    const Format& OutputFormat() const { return FormatOf(result_.formats.output); }

    // --- Reading ---------------------------------------------------------------

    bool ReadInput() {
        if (const std::optional<std::string> failed = ReadBytes()) {
            boxes_.Show(InfoBox(*failed));
            return false;
        }
        return true;
    }

    std::optional<std::string> ReadBytes() {
        if (job_.input.empty()) return ReadStandardInput(bytes_);
        // A database that is not there gets the message the window gives; a
        // file's path alone tells whether it is one.
        const bool database =
            ChooseFormats(job_.direction, job_.input, std::string_view(), OutputPath()).input ==
            FormatKind::Database;
        if (database && !ports_.files.NameOfFileAt(job_.input) &&
            !ports_.files.NonFileAt(job_.input))
            return kNoDatabase;
        return ReadInputFile(job_.input, bytes_);
    }

    // The window's read of its input file, which is always a file.
    bool ReadInputFileAsking() {
        if (const std::optional<std::string> failed = ReadInputFile(job_.input, bytes_)) {
            boxes_.Show(InfoBox(*failed));
            return false;
        }
        return true;
    }

    // The first bytes of a text input tell whether it is text at all: UTF-16
    // text is made UTF-8 to be read as such; anything else that is no text
    // (a workbook, a PDF, an image, a program) is refused with one message.
    bool RecognizeText() {
        const InputKind kind = KindOfTextInput(bytes_.view());
        if (kind == InputKind::Utf16Text) {
            utf8Text_ = Utf8FromUtf16Text(bytes_.view());
            bytes_.clear();
            return true;
        }
        if (const std::optional<std::string> message = NotTextMessage(kind, job_.inputShown)) {
            boxes_.Show(InfoBox(*message));
            return false;
        }
        return true;
    }

    // A database shorter than a header is named so, rather than by the
    // creator code it cannot hold.
    bool LongEnoughForDatabase() {
        if (bytes_.size() >= pdb::kHeaderSize) return true;
        boxes_.Show(InfoBox(TooShortDatabaseMessage(job_.inputShown, bytes_.size())));
        return false;
    }

    void Tell(ConversionMessage message) {
        if (ports_.told) ports_.told(message);
        result_.messages.push_back(std::move(message));
    }

    // An input read whole that gave no waypoint is no error, but worth a word.
    void TellIfEmpty(std::size_t waypoints) {
        if (waypoints != 0) return;
        std::string text = ShownPath(job_.inputShown) + " holds no waypoints.";
        Tell({MessageKind::Other, 0, 0, {}, std::move(text)});
    }

    // What the database read whole does not show by itself.
    void TellOfDatabase() {
        if (std::optional<std::string> hidden = HiddenRecordsWarning(bytes_.view()))
            Tell({MessageKind::RecordsHidden, 0, 0, {}, std::move(*hidden)});
        TellIfEmpty(result_.waypoints);
        TellMap();
    }

    // Tells the text reader's problems and warnings with their kinds.
    class Report final : public ReadReport {
      public:
        explicit Report(Run& run) : run_(run) {}
        void Problem(ReadMessage message) override {
            ++problems;
            run_.Tell({KindOfProblem(message), message.line, 0, std::move(message.name),
                       std::move(message.text)});
        }
        void Warning(ReadMessage message) override {
            run_.Tell({KindOfWarning(message.text), message.line, 0, std::move(message.name),
                       std::move(message.text)});
        }
        void ReadAsWest(std::vector<WestReading> readings) override {
            run_.result_.readAsWest = std::move(readings);
        }
        void Columns(std::string description) override {
            run_.Tell({MessageKind::Columns, 0, 0, {}, std::move(description)});
        }
        void Hint(ReadMessage message) override {
            run_.Tell({MessageKind::DelimiterHint, 0, 0, {}, std::move(message.text)});
        }
        std::size_t problems = 0;

      private:
        // The text reader names a waypoint only for a coordinate it rejects
        // and goes on with 0 in its place.
        static MessageKind KindOfProblem(const ReadMessage& message) {
            return message.line != 0 && !message.name.empty() ? MessageKind::CoordinateStoredAsZero
                                                              : MessageKind::Problem;
        }
        Run& run_;
    };

    void TellGpx(const std::vector<SourceMessage>& messages, bool problems) {
        for (const SourceMessage& message : messages)
            Tell({problems ? MessageKind::Problem : KindOfWarning(message.reason),
                  message.line,
                  message.column,
                  {},
                  message.reason});
    }

    // Reads the text or GPX, read whole before, into the waypoint list, which
    // holds the text's bytes from then on.
    bool ReadWaypointsTelling() {
        if (result_.formats.input == FormatKind::Gpx) {
            const GpxReadReport report =
                ReadGpxWaypoints(bytes_, job_.inputShown, job_.options.routes);
            TellGpx(report.errors, true);
            TellGpx(report.warnings, false);
            if (!report.errors.empty()) return false;
            TellIfEmpty(waypoints::RecordCount());
            return true;
        }
        if (!RecognizeText()) return false;
        Report report(*this);
        const bool processed =
            (utf8Text_ ? ReadTextBytesReporting(std::string_view(*utf8Text_), job_.inputShown,
                                                report, job_.dialect)
                       : ReadTextBytesReporting(std::move(bytes_), job_.inputShown, report,
                                                job_.dialect)) == kReadOk;
        if (processed) TellIfEmpty(waypoints::RecordCount());
        return processed && (report.problems == 0 || job_.options.lenient);
    }

    // Reads the text or GPX with the readers' own boxes; the result learns
    // what they showed, with its place, and the warnings, which no box shows.
    bool ReadWaypointsAsking() {
        if (result_.formats.input == FormatKind::Gpx) {
            std::vector<SourceMessage> warnings;
            const bool read =
                ReadGpxFile(job_.input, boxes_, {job_.options.routes, &warnings}) == kReadOk;
            TellGpx(warnings, false);
            if (read) TellIfEmpty(waypoints::RecordCount());
            return read;
        }
        waypoints::Clear();
        if (!ReadInputFileAsking() || !RecognizeText()) return false;
        Report report(*this);
        const bool read = (utf8Text_ ? ReadTextBytes(std::string_view(*utf8Text_), job_.input,
                                                     ports_.boxes, job_.dialect, &report)
                                     : ReadTextBytes(std::move(bytes_), job_.input, ports_.boxes,
                                                     job_.dialect, &report)) == kReadOk;
        if (read) TellIfEmpty(waypoints::RecordCount());
        return read;
    }

    // Asks before writing waypoints that could not be read completely; true
    // when none or the user agreed.
    bool MayWriteIncomplete() {
        const std::string question = IncompleteReadQuestion(
            result_.messages, result_.formats.output == FormatKind::Database ? "database" : "file");
        if (question.empty()) return true;
        const Box box{question, Buttons::YesNo, Icon::None, "Confirmation", Answer::No};
        return ports_.boxes.Show(box) == Answer::Yes;
    }

    // --- The map ---------------------------------------------------------------

    // Checks the waypoints read into the list against the map, those whose
    // longitude the west rule negated against their east reading too.
    void GatherWaypointList() {
        std::vector<bool> west(waypoints::RecordCount() + 1, false);
        for (const WestReading& reading : result_.readAsWest)
            if (reading.waypoint < west.size()) west[reading.waypoint] = true;
        for (std::size_t n = 1; n <= waypoints::RecordCount(); ++n) {
            gathering_.Add(waypoints::Latitude(n), waypoints::Longitude(n),
                           waypoints::RecordLine(n), map::PlaceKind::Line, west[n],
                           [n] { return Windows1252ToUtf8(LeadingText(waypoints::Name(n))); });
        }
        TellMap();
    }

    // Checks each record of a database against the map as it is decoded.
    RecordSeen SeenRecord() {
        return
            [this](std::size_t waypoint, std::string_view name, double latitude, double longitude) {
                gathering_.Add(latitude, longitude, waypoint, map::PlaceKind::Waypoint, false,
                               [name] { return Windows1252ToUtf8(name); });
            };
    }

    // Tells what the checks found and keeps the map when asked to. A finding
    // on a line whose problem was told already (a coordinate that could not
    // be read, stored as 0) is not told again; the map flags it all the same.
    void TellMap() {
        std::vector<ConversionMessage> found = gathering_.Messages();
        if (!found.empty()) {
            std::unordered_set<std::size_t> problemLines;
            for (const ConversionMessage& told : result_.messages)
                if (told.IsProblem() && told.line != 0) problemLines.insert(told.line);
            for (ConversionMessage& message : found)
                if (!problemLines.contains(message.line)) Tell(std::move(message));
        }
        if (job_.options.keepMap) result_.map = gathering_.Take();
    }

    // --- Writing ---------------------------------------------------------------

    // Asks before the output file is replaced; nothing after a No, else how
    // the output may replace what is at its place when it is committed.
    std::optional<Replacing> MayReplace() {
        if (ToStandardOutput()) return Replacing::Agreed;
        if (ports_.placeChanged) ports_.placeChanged(true);
        const std::optional<Replacing> replacing = AskToReplace(*job_.output, boxes_, ports_.files);
        if (ports_.placeChanged) ports_.placeChanged(false);
        if (replacing && job_.options.replaceAgreed) return Replacing::Agreed;
        return replacing;
    }

    // The database's name: the one given, else the input's file name up to
    // its first ".", else kDefaultDatabaseName.
    std::string DatabaseName() const {
        if (job_.options.databaseName) return *job_.options.databaseName;
        if (job_.input.empty()) return std::string(kDefaultDatabaseName);
        const std::string file = Utf8FromPath(PathFromUtf8(job_.input).filename());
        std::string stem = CutAfterFirstFullStop(file);
        if (stem.empty()) return file.empty() ? std::string(kDefaultDatabaseName) : file;
        stem.pop_back();  // the full stop
        return stem.empty() ? std::string(kDefaultDatabaseName) : stem;
    }

    // Writes the output file through `write`, which is given the output and
    // tells whether it was written; held for the caller when the options say so.
    template <typename Write>
    bool WriteFile(bool database, const Write& write) {
        if (!job_.options.holdOutput) {
            FileReplacement output;
            return write(output);
        }
        auto held = std::make_shared<HeldOutput>();
        held->destination = *job_.output;
        held->database = database;
        HoldingOutput output(held->file);
        if (!write(output)) return false;
        result_.heldOutput = std::move(held);
        return true;
    }

    bool WriteDatabase(Replacing replacing) {
        if (ToStandardOutput()) {
            StandardOutput output;
            return WriteNamedPdbThrough(DatabaseName(), job_.creatorCode, boxes_, output) ==
                   kPdbWritten;
        }
        return WriteFile(true, [&](FileOutput& output) {
            return WritePdbFileThrough(*job_.output, job_.creatorCode, boxes_, output, replacing) ==
                   kPdbWritten;
        });
    }

    // Text or GPX out of the database `database`, read whole; `seen` is told
    // of its records.
    bool Export(std::string_view database, Replacing replacing, const RecordSeen& seen = {}) {
        const RecordExport* format = OutputFormat().exportAs;
        if (ToStandardOutput()) {
            StandardOutput output;
            return ExportPdbBytes(database, {}, job_.creatorCode, boxes_, output,
                                  &result_.waypoints, format, job_.dialect, Replacing::Agreed,
                                  seen) == kReadOk;
        }
        return WriteFile(false, [&](FileOutput& output) {
            return ExportPdbBytes(database, *job_.output, job_.creatorCode, boxes_, output,
                                  &result_.waypoints, format, job_.dialect, replacing,
                                  seen) == kReadOk;
        });
    }

    // The waypoint list into text or GPX through the database's fields, so
    // that what is cut and replaced is what a database would hold.
    bool ExportWaypoints(Replacing replacing) {
        MemoryOutput database;
        if (WriteNamedPdbThrough(DatabaseName(), job_.creatorCode, boxes_, database) != kPdbWritten)
            return false;
        return Export(database.bytes, replacing);
    }

    bool WriteWaypoints(Replacing replacing) {
        if (result_.formats.output != FormatKind::Database) return ExportWaypoints(replacing);
        if (!WriteDatabase(replacing)) return false;
        result_.waypoints = waypoints::RecordCount();
        return true;
    }

    // Asks before replacing the output, then writes the waypoint list.
    bool AskAndWriteWaypoints() {
        const std::optional<Replacing> replacing = MayReplace();
        return replacing && WriteWaypoints(*replacing);
    }

    // --- The two ways through ----------------------------------------------------

    // Everything read whole first, every message told.
    bool ConvertTelling() {
        if (result_.formats.input == FormatKind::Database) {
            if (!LongEnoughForDatabase()) return false;
            const bool exported = Check() ? CheckDatabase() : ExportAfterAsking();
            if (exported) TellOfDatabase();
            return exported;
        }
        const bool read = ReadWaypointsTelling();
        if (read) GatherWaypointList();
        if (Check()) {
            result_.waypoints = waypoints::RecordCount();
            return read;
        }
        return read && AskAndWriteWaypoints();
    }

    // The window's way: the readers ask in boxes; waypoints read
    // incompletely are written only after a Yes, as is an old output replaced.
    bool ConvertAsking() {
        if (result_.formats.input == FormatKind::Database) return ConvertDatabaseAsking();
        if (!ReadWaypointsAsking()) return false;
        GatherWaypointList();
        return MayWriteIncomplete() && AskAndWriteWaypoints();
    }

    // The database's records, decoded and checked, and nothing written.
    bool CheckDatabase() {
        DiscardedOutput nowhere;
        return ExportPdbBytes(bytes_, {}, job_.creatorCode, boxes_, nowhere, &result_.waypoints,
                              nullptr, job_.dialect, Replacing::Agreed, SeenRecord()) == kReadOk;
    }

    // Asks before replacing the output, then exports the database read.
    bool ExportAfterAsking() {
        const std::optional<Replacing> replacing = MayReplace();
        return replacing && Export(bytes_, *replacing, SeenRecord());
    }

    // As the window always did: the input is looked for and the question
    // asked before the database is read.
    bool ConvertDatabaseAsking() {
        if (!ports_.files.NameOfFileAt(job_.input)) {
            boxes_.Show(InfoBox(ports_.files.NonFileAt(job_.input) ? NotAFileMessage(job_.input)
                                                                   : kNoDatabase));
            return false;
        }
        const std::optional<Replacing> replacing = MayReplace();
        if (!replacing || !ReadInputFileAsking() || !LongEnoughForDatabase()) return false;
        if (!Export(bytes_, *replacing, SeenRecord())) return false;
        TellOfDatabase();
        return true;
    }

    const ConversionJob& job_;
    const ConversionPorts& ports_;
    ConversionResult result_;
    RecordingBoxes boxes_;
    InputBytes bytes_;
    // A UTF-16 text input made UTF-8, read in place of bytes_.
    std::optional<std::string> utf8Text_;
    MapGathering gathering_{job_.options.keepMap};
};

}  // namespace

std::size_t ConversionResult::Problems() const {
    return static_cast<std::size_t>(std::ranges::count_if(
        messages, [](const ConversionMessage& message) { return message.IsProblem(); }));
}

std::size_t ConversionResult::Warnings() const {
    return static_cast<std::size_t>(
        std::ranges::count_if(messages, [](const ConversionMessage& message) {
            return !message.IsProblem() && !message.IsNote();
        }));
}

std::string HeldOutput::FailureMessage(std::error_code error) const {
    return database ? FailedPdbFileMessage(file, error, destination)
                    : FailedExportMessage(file, error, destination);
}

MessageKind KindOfWarning(std::string_view text) {
    if (IsReadAsWestWarning(text)) return MessageKind::ReadAsWest;
    if (text.ends_with("became \"?\"")) return MessageKind::LetterReplaced;
    if (text.find(" cut to ") != std::string_view::npos)
        return text.starts_with("notes") ? MessageKind::NotesCut : MessageKind::NameCut;
    if (text.find(" skipped") != std::string_view::npos) return MessageKind::Skipped;
    return MessageKind::Other;
}

ConversionResult RunConversion(const ConversionJob& job, const ConversionPorts& ports) {
    return Run(job, ports).Convert();
}

ConversionResult RunConversionForMap(ConversionJob job, const ConversionPorts& ports) {
    job.options.keepMap = true;
    ConversionResult result = RunConversion(job, ports);
    KeepAsLastConversionMap(result.map.value_or(ConversionMap{}));
    return result;
}

}  // namespace zentrip
