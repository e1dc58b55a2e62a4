// The GPX reader: expat, fed the file in chunks, turns GPX 1.0 and 1.1 into
// the waypoint list. Only <wpt> (and with routes <rtept>) elements of the
// root's namespace count, with their <name>, <desc> and <cmt>; everything
// else, extensions included, is passed over.
//
// A large file in memory is parsed in pieces side by side, each piece cut
// where a line begins with <wpt and parsed as a document of its own: the
// file's start up to the root's start tag, the piece, and an end tag for
// the root. A piece cut anywhere but between the root's children (in a
// comment, a CDATA section, a tag, an element inside another) leaves such a
// document unclosed or its tags mismatched, which expat refuses; so when
// every piece is read without an error, the pieces together are the file
// read in one. Any error, and any file with a DOCTYPE (whose entities are
// counted over the whole file), reads the file again in one, which gives
// the messages of the file. The pieces of a plain file are scanned without
// expat where they can be (gpx/plain_xml.h).
#include <expat.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <memory>
#include <optional>
#include <string_view>

#include "gpx/gpx_reader.h"
#include "gpx/gpx_text.h"
#include "gpx/plain_xml.h"
#include "platform/parallel_work.h"
#include "shared_values.h"
#include "text/ascii.h"
#include "text/message_text.h"
#include "text/text_blocks.h"
#include "text/windows1252.h"
#include "waypoints/field_warnings.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {

namespace {

// Large reads, few calls into expat; the buffer is a small part of the
// memory a big file takes.
constexpr int kChunkSize = 1024 * 1024;
// Entity expansion beyond this many times the input, once past the
// threshold, is refused as an attack (billion laughs).
constexpr float kMaximumAmplification = 100.0f;
constexpr unsigned long long kAmplificationThreshold = 1024 * 1024;
// A field keeps at most this much text; far more than any field holds, so a
// longer one is still known to be cut.
constexpr std::size_t kMaxFieldText = 16 * 1024;
// Expat puts this between a namespace URI and the local name.
constexpr char kNamespaceSeparator = '\n';
// The least text a waypoint takes.
constexpr std::string_view kSmallestWaypoint = "<wpt lat=\"0\" lon=\"0\"/>";
// A file is parsed in pieces of about this size, at most this many, when
// it holds two at least (smaller ones where that gives each thread as many);
// each piece's chunks are small, as many pieces are parsed at once.
constexpr std::size_t kPieceBytes = 1024 * 1024;
constexpr std::size_t kMostPieces = 64;
constexpr std::size_t kPieceChunk = 64 * 1024;
// The root's start tag is looked for this far into a file parsed in pieces.
constexpr std::size_t kLongestPrologue = 1024 * 1024;

struct ExpatParserFree {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};
using ExpatParser = std::unique_ptr<XML_ParserStruct, ExpatParserFree>;

struct QualifiedName {
    std::string_view space;  // empty when the element has no namespace
    std::string_view local;
};

QualifiedName Split(const XML_Char* name) {
    const std::string_view full(name);
    const auto separator = full.rfind(kNamespaceSeparator);
    if (separator == std::string_view::npos) return {{}, full};
    return {full.substr(0, separator), full.substr(separator + 1)};
}

bool HasLineBreakOrTab(std::string_view text) {
    return text.find_first_of("\t\r\n") != std::string_view::npos;
}

// A plain decimal number as XML Schema writes one: an optional sign, digits
// with an optional fraction, no exponent; blanks around it are allowed.
std::optional<double> XmlSchemaDecimal(std::string_view text) {
    text = Trim(text, " \t\r\n");
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto isDigits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if (!isDigits(whole) || !isDigits(fraction)) return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

// A waypoint or route point as it is being read.
struct Point {
    std::size_t line = 0;
    bool valid = true;
    double latitude = 0;
    double longitude = 0;
    std::string name;
    std::string desc;
    std::string cmt;
};

// The records a piece of a file makes, kept until they go into the
// waypoint list in file order.
class PieceRecords {
  public:
    // Room for the records of `bytes` of GPX, made once: the texts of its
    // records are never longer than the piece, and room not filled takes no
    // memory. Memory that grew and was let go in each thread would be kept
    // there, out of the reach of the waypoint list.
    void Reserve(std::size_t bytes) {
        texts_.Reserve(bytes);
        records_.reserve(bytes / kSmallestWaypoint.size() + 1);
    }

    void Add(std::string_view name, double latitude, double longitude, std::string_view notes,
             std::size_t line) {
        records_.push_back({texts_.Keep(name), texts_.Keep(notes), latitude, longitude, line});
    }

    std::size_t Count() const { return records_.size(); }

    // Hands the texts of the records to the waypoint list, which keeps them
    // as they are, without copying them.
    void KeepTextsInList() { waypoints::KeepTexts(std::move(texts_)); }

    // Puts the records into the room of the waypoint list from record
    // `first` on (see waypoints::AddRoomForRecords), each line moved by
    // `lines`. Their room is let go of with the piece, once the threads that
    // put them have ended: a large block freed while they run makes each of
    // them stop for the system to forget its pages (5 ms more for 40 MB).
    void MoveIntoList(std::size_t first, std::size_t lines) {
        for (std::size_t i = 0; i < records_.size(); ++i) {
            const Record& record = records_[i];
            waypoints::PutPaddedRecordOfKeptTexts(first + i, record.name, record.latitude,
                                                  record.longitude, record.notes,
                                                  record.line + lines);
        }
        records_.clear();
    }

  private:
    struct Record {
        std::string_view name, notes;
        double latitude, longitude;
        std::size_t line;
    };
    TextBlocks texts_;
    std::vector<Record> records_;
};

// What the pieces of one file share while they are parsed side by side.
struct SharedByPieces {
    // <wpt> and <rtept> elements met in all pieces so far: beyond what a
    // database holds, the file is read in one, for its message. Each piece
    // adds its points a batch at a time: a count shared by every thread
    // and added to at each point made them wait for each other.
    static constexpr std::size_t kPointsAddedAtOnce = 512;
    std::atomic<std::size_t> points{0};
    // Set by a piece that was not read, so that the others stop.
    std::atomic<bool> failed{false};
};

// What a piece of a file gave: all of it in lines of its own document.
struct PieceResult {
    bool read = false;      // without an error of any kind
    std::size_t lines = 0;  // line breaks in the piece
    PieceRecords records;
    std::vector<Point> routePoints;
    std::vector<SourceMessage> warnings;
    std::size_t waypointCount = 0;
    std::size_t tracks = 0, firstTrackLine = 0;
    std::size_t routesSkipped = 0, firstRouteLine = 0;
};

// Line breaks as expat counts them: a CR LF, a lone CR and a lone LF each
// end a line.
std::size_t LineBreaks(std::string_view text) {
    std::size_t breaks = CountOf(text, '\n');
    for (std::size_t at = text.find('\r'); at != std::string_view::npos;
         at = text.find('\r', at + 1))
        breaks += at + 1 < text.size() && text[at + 1] == '\n' ? 0 : 1;
    return breaks;
}

// Where a piece may begin at `from` or after: a <wpt at the start of a line
// (after blanks and tabs alone); npos when there is no such place.
std::size_t NextPieceStart(std::string_view bytes, std::size_t from) {
    constexpr std::string_view kStart = "<wpt";
    for (std::size_t at = bytes.find(kStart, from); at != std::string_view::npos;
         at = bytes.find(kStart, at + 1)) {
        const std::size_t after = at + kStart.size();
        if (after >= bytes.size() ||
            std::string_view(" \t\r\n/>").find(bytes[after]) == std::string_view::npos)
            continue;
        std::size_t line = at;
        while (line > 0 && (bytes[line - 1] == ' ' || bytes[line - 1] == '\t')) --line;
        if (line > 0 && (bytes[line - 1] == '\n' || bytes[line - 1] == '\r')) return at;
    }
    return std::string_view::npos;
}

// A file cut into pieces: the prologue that each piece but the first is
// parsed after (the file up to the end of the root's start tag), the end
// tag that closes each piece but the last, and the pieces, which together
// are the whole file.
struct Pieces {
    std::string_view prologue;
    std::string rootEnd;
    std::vector<std::string_view> pieces;
};

// `bytes` cut into about `count` pieces after the prologue of `prologueSize`
// bytes, each cut at a <wpt that begins a line; fewer where there are no
// such places.
Pieces CutIntoPieces(std::string_view bytes, std::size_t prologueSize, std::size_t count) {
    Pieces cut;
    cut.prologue = bytes.substr(0, prologueSize);
    // The root's name as the file writes it, prefix and all.
    const std::string_view root = cut.prologue.substr(cut.prologue.rfind('<') + 1);
    cut.rootEnd = "</" + std::string(root.substr(0, root.find_first_of(" \t\r\n/>"))) + ">";
    std::size_t start = 0;
    for (std::size_t i = 1; i < count; ++i) {
        const std::size_t at =
            NextPieceStart(bytes, std::max({prologueSize, start + 1, i * bytes.size() / count}));
        if (at == std::string_view::npos) break;
        cut.pieces.push_back(bytes.substr(start, at - start));
        start = at;
    }
    cut.pieces.push_back(bytes.substr(start));
    return cut;
}

// Windows-1252 text of a field, with a warning for each change; a view
// into `utf8` or `buffers`.
std::string_view FieldText(std::string_view utf8, std::size_t width, std::string_view what,
                           const Point& point, const std::string& path,
                           std::vector<SourceMessage>& warnings, gpx::FieldBuffers& buffers) {
    const gpx::FieldText text = gpx::ConvertField(utf8, buffers);
    const auto quoted = [&] { return std::string(what) + " " + QuotedText(text.oneLine); };
    if (text.replaced)
        warnings.push_back({path, point.line, 0, waypoints::ReplacedCharactersWarning(quoted())});
    if (text.windows1252.size() >= width)
        warnings.push_back({path, point.line, 0, waypoints::CutWarning(quoted(), width - 1)});
    return text.windows1252;
}

// The bytes from the position of `in` to its end, or 0 when it cannot tell
// (a pipe).
std::size_t RemainingBytes(std::istream& in) {
    const std::istream::pos_type here = in.tellg();
    if (here == std::istream::pos_type(-1)) {
        in.clear();
        return 0;
    }
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    in.clear();
    in.seekg(here);
    if (end == std::istream::pos_type(-1) || end < here) return 0;
    return static_cast<std::size_t>(end - here);
}

class GpxParser {
  public:
    GpxParser(const std::string& path, bool routes, std::size_t pieceBytes = kPieceBytes)
        : path_(path), routes_(routes), pieceBytes_(std::max<std::size_t>(1, pieceBytes)) {}

    GpxReadReport Read(std::istream& in) {
        if (Begin(RemainingBytes(in)) && Feed(in)) Finish();
        return Report();
    }

    GpxReadReport Read(const InputBytes& bytes) {
        if (Begin(bytes.size()) && (ReadInPieces(bytes) || Feed(bytes))) Finish();
        return Report();
    }

  private:
    // Reads a large file in pieces side by side into the waypoint list, as
    // Feed would in one; false, with nothing read, when it is not large,
    // cannot be cut, or a piece was not read without an error.
    bool ReadInPieces(const InputBytes& bytes) {
        const std::size_t threads = ConversionThreads();
        const std::size_t most = std::min(kMostPieces, bytes.size() / pieceBytes_);
        if (threads < 2 || most < 2) return false;
        // As many pieces for each thread, so that none waits for another's
        // last one.
        const std::size_t count = std::min(kMostPieces, (most + threads - 1) / threads * threads);
        const std::optional<std::size_t> prologue = PrologueSize(bytes.view());
        if (!prologue) return false;
        const Pieces cut = CutIntoPieces(bytes.view(), *prologue, count);
        if (cut.pieces.size() < 2) return false;
        std::vector<PieceResult> results(cut.pieces.size());
        SharedByPieces shared;
        const bool plain = IsPlain(cut);
        // The records go into the waypoint list of this thread, side by
        // side, once every piece is read and their places are known.
        waypoints::WaypointLists* const list = waypoints::ListsInUse();
        PiecePlaces places;
        RunInParallelTwice(
            cut.pieces.size(), threads,
            [&](std::size_t i) {
                std::optional<PieceResult> scanned;
                if (plain) scanned = GpxParser(path_, routes_).ScanPiece(bytes, cut, i, shared);
                results[i] = scanned ? std::move(*scanned)
                                     : GpxParser(path_, routes_).ReadPiece(bytes, cut, i, shared);
            },
            [&] {
                if (shared.failed) return;
                const waypoints::ListsUsed used(list);
                places = PlacesOf(results, LineBreaks(cut.prologue));
            },
            [&](std::size_t i) {
                if (shared.failed) return;
                const waypoints::ListsUsed used(list);
                results[i].records.MoveIntoList(places.firstRecord + places.records[i],
                                                places.lines[i]);
            });
        if (shared.failed) return false;
        for (std::size_t i = 0; i < results.size(); ++i) {
            AddPiece(results[i], places.lines[i]);
            results[i] = {};
        }
        return true;
    }

    // Where the pieces' records go, as if this parser had read the pieces
    // one after the other.
    struct PiecePlaces {
        std::vector<std::size_t> lines;    // each piece's lines moved by
        std::vector<std::size_t> records;  // records before each piece
        std::size_t firstRecord = 0;       // where the room for them begins
    };

    // The places of the records that the pieces read, and room for them in
    // the waypoint list.
    static PiecePlaces PlacesOf(const std::vector<PieceResult>& results,
                                std::size_t prologueLines) {
        PiecePlaces places;
        places.lines.resize(results.size());
        places.records.resize(results.size());
        std::size_t linesBefore = 0, recordsBefore = 0;
        for (std::size_t i = 0; i < results.size(); ++i) {
            places.lines[i] = i == 0 ? 0 : linesBefore - prologueLines;
            linesBefore += results[i].lines;
            places.records[i] = recordsBefore;
            recordsBefore += results[i].records.Count();
        }
        places.firstRecord = waypoints::AddRoomForRecords(recordsBefore);
        return places;
    }

    // The bytes of the file up to the end of the root's start tag, when
    // it lies near the start, the file is in a code page whose ASCII bytes
    // are ASCII characters (not UTF-16), and it declares no DOCTYPE.
    static std::optional<std::size_t> PrologueSize(std::string_view bytes) {
        if (bytes.empty() || bytes[0] == '\0' || bytes[0] == '\xFE' || bytes[0] == '\xFF')
            return std::nullopt;
        struct Probe {
            XML_Parser parser;
            std::optional<std::size_t> end;
        };
        const ExpatParser parser(XML_ParserCreateNS(nullptr, kNamespaceSeparator));
        if (!parser) return std::nullopt;
        Probe probe{parser.get(), std::nullopt};
        XML_SetUserData(parser.get(), &probe);
        XML_SetUnknownEncodingHandler(parser.get(), &GpxParser::OnUnknownEncoding, nullptr);
        XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
        XML_SetStartElementHandler(parser.get(), [](void* data, const XML_Char*, const XML_Char**) {
            auto& found = *static_cast<Probe*>(data);
            found.end = static_cast<std::size_t>(XML_GetCurrentByteIndex(found.parser) +
                                                 XML_GetCurrentByteCount(found.parser));
            XML_StopParser(found.parser, XML_FALSE);
        });
        // Small chunks, as the pieces take them: a large buffer let go of here
        // would make the memory of the pieces be kept after them.
        const std::string_view start = bytes.substr(0, kLongestPrologue);
        for (std::size_t at = 0; at < start.size() && !probe.end; at += kPieceChunk) {
            const std::string_view chunk = start.substr(at, kPieceChunk);
            if (XML_Parse(parser.get(), chunk.data(), static_cast<int>(chunk.size()), XML_FALSE) !=
                XML_STATUS_OK)
                break;
        }
        if (!probe.end || *probe.end > bytes.size()) return std::nullopt;
        const std::string_view prologue = bytes.substr(0, *probe.end);
        if (prologue.find("<!DOCTYPE") != std::string_view::npos || prologue.size() < 2 ||
            prologue[prologue.size() - 2] == '/')
            return std::nullopt;
        return prologue.size();
    }

    // Whether the pieces of `cut` may be scanned by the fast path: the file
    // is UTF-8 and its root has no prefix. (The scan leaves every namespace
    // declaration after the root's to expat, so the root's hold throughout.)
    static bool IsPlain(const Pieces& cut) {
        if (RootName(cut).find(':') != std::string_view::npos) return false;
        std::string_view prologue = cut.prologue;
        if (prologue.starts_with(kUtf8ByteOrderMark))
            prologue.remove_prefix(kUtf8ByteOrderMark.size());
        if (!prologue.starts_with("<?xml")) return true;
        const std::string_view declaration = prologue.substr(0, prologue.find("?>"));
        const std::size_t named = declaration.find("encoding");
        if (named == std::string_view::npos) return true;
        const std::string_view value = Trim(declaration.substr(named + 8), " \t\r\n=");
        if (value.empty()) return false;
        return AsciiLowered(value.substr(1, value.find_first_of("\"'", 1) - 1)) == "utf-8";
    }

    static std::string_view RootName(const Pieces& cut) {
        return std::string_view(cut.rootEnd).substr(2, cut.rootEnd.size() - 3);
    }

    // Starts a parser for piece `i` of `cut`, its records kept apart.
    bool BeginPiece(PieceResult& result, const Pieces& cut, std::size_t i, SharedByPieces& shared) {
        result.lines = LineBreaks(cut.pieces[i]);
        result.records.Reserve(cut.pieces[i].size());
        shared_ = &shared;
        records_ = &result.records;
        parser_.reset(XML_ParserCreateNS(nullptr, kNamespaceSeparator));
        if (!parser_) return false;
        Configure();
        return true;
    }

    // Parses piece `i` of `cut` as a document of its own, its records kept
    // apart; gives its pages back as it goes.
    PieceResult ReadPiece(const InputBytes& bytes, const Pieces& cut, std::size_t i,
                          SharedByPieces& shared) {
        PieceResult result;
        if (!BeginPiece(result, cut, i, shared)) {
            shared.failed = true;
            return result;
        }
        const std::string_view piece = cut.pieces[i];
        const bool first = i == 0, last = i + 1 == cut.pieces.size();
        const std::string_view none;
        const bool parsed = FeedPiece(first ? none : cut.prologue, bytes, false) &&
                            FeedPiece(piece, bytes, true) &&
                            FeedPiece(last ? none : std::string_view(cut.rootEnd), bytes, false) &&
                            XML_Parse(parser_.get(), nullptr, 0, XML_TRUE) == XML_STATUS_OK;
        return Finished(std::move(result), parsed);
    }

    // Piece `i` of `cut` read as ReadPiece would, but its content after the
    // prologue, which expat parses, scanned by the fast path; nullopt, with
    // nothing counted, where the piece is left to expat.
    std::optional<PieceResult> ScanPiece(const InputBytes& bytes, const Pieces& cut, std::size_t i,
                                         SharedByPieces& shared) {
        PieceResult result;
        if (!BeginPiece(result, cut, i, shared)) return std::nullopt;
        XML_SetStartNamespaceDeclHandler(parser_.get(), &GpxParser::OnNamespace);
        if (!FeedPiece(cut.prologue, bytes, false) || !report_.errors.empty()) return std::nullopt;
        const bool first = i == 0, last = i + 1 == cut.pieces.size();
        const std::string_view content =
            first ? cut.pieces[i].substr(cut.prologue.size()) : cut.pieces[i];
        ScannedPiece handler(*this);
        if (!gpx::ScanPlainXml(content, 1 + LineBreaks(cut.prologue), RootName(cut), rootBindings_,
                               last, handler, &bytes)) {
            shared.points -= countedPoints_;
            return std::nullopt;
        }
        if (!last) End();  // the root, as its end tag would
        return Finished(std::move(result), true);
    }

    // What a piece read, or that it was not read (the others stop then).
    PieceResult Finished(PieceResult result, bool parsed) {
        result.read = parsed && CountPoints() && report_.errors.empty() && !shared_->failed;
        if (!result.read) {
            shared_->failed = true;
            return result;
        }
        result.routePoints = std::move(routePoints_);
        result.warnings = std::move(report_.warnings);
        result.waypointCount = waypointCount_;
        result.tracks = tracks_;
        result.firstTrackLine = firstTrackLine_;
        result.routesSkipped = routesSkipped_;
        result.firstRouteLine = firstRouteLine_;
        return result;
    }

    // The fast path's calls, made to this parser's handlers.
    class ScannedPiece final : public gpx::PlainXmlHandler {
      public:
        explicit ScannedPiece(GpxParser& parser) : parser_(parser) {}
        void Start(std::string_view space, std::string_view local, const char** attributes,
                   std::size_t line) override {
            parser_.scannedLine_ = line;
            parser_.Start({space, local}, attributes);
        }
        void End() override { parser_.End(); }
        bool WantsText() const override { return parser_.field_ != nullptr; }
        void Text(std::string_view text) override { parser_.Text(text); }
        bool Stopped() const override { return parser_.shared_->failed; }

      private:
        GpxParser& parser_;
    };

    // Feeds `text` to the piece's parser in small chunks, none final. When
    // they are the piece's own bytes (`ownBytes`), their pages are given
    // back as they are parsed.
    bool FeedPiece(std::string_view text, const InputBytes& bytes, bool ownBytes) {
        PassedPages pages(ownBytes ? &bytes : nullptr, text);
        for (std::size_t at = 0; at < text.size(); at += kPieceChunk) {
            if (shared_->failed) return false;
            const std::string_view chunk = text.substr(at, kPieceChunk);
            if (XML_Parse(parser_.get(), chunk.data(), static_cast<int>(chunk.size()), XML_FALSE) !=
                XML_STATUS_OK)
                return false;
            pages.Passed(chunk.data() + chunk.size());
        }
        pages.PassedAll();
        return true;
    }

    // Takes what a piece read besides the records put in place, its lines
    // moved by `lines`, as if this parser had read it.
    void AddPiece(PieceResult& piece, std::size_t lines) {
        piece.records.KeepTextsInList();
        for (SourceMessage& warning : piece.warnings) {
            warning.line += lines;
            report_.warnings.push_back(std::move(warning));
        }
        for (Point& point : piece.routePoints) {
            point.line += lines;
            routePoints_.push_back(std::move(point));
        }
        waypointCount_ += piece.waypointCount;
        if (tracks_ == 0 && piece.tracks > 0) firstTrackLine_ = piece.firstTrackLine + lines;
        tracks_ += piece.tracks;
        if (routesSkipped_ == 0 && piece.routesSkipped > 0)
            firstRouteLine_ = piece.firstRouteLine + lines;
        routesSkipped_ += piece.routesSkipped;
    }

    // Room in the waypoint list for as many waypoints as `bytes` of GPX can
    // hold, so that the list grows without copying itself; room that is not
    // filled costs no memory.
    static void ReserveFor(std::size_t bytes) {
        waypoints::Reserve(std::min(kMaxWaypoints, bytes / kSmallestWaypoint.size()));
    }

    // A new parser for a document of about `bytes`; false when there is none.
    bool Begin(std::size_t bytes) {
        waypoints::Clear();
        ReserveFor(bytes);
        parser_.reset(XML_ParserCreateNS(nullptr, kNamespaceSeparator));
        if (!parser_) {
            Error(0, 0, "out of memory");
            return false;
        }
        Configure();
        return true;
    }

    // What was found; the waypoints are dropped after errors.
    GpxReadReport Report() {
        if (!report_.errors.empty()) waypoints::Clear();
        return std::move(report_);
    }

    void Configure() {
        XML_Parser parser = parser_.get();
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &GpxParser::OnStart, &GpxParser::OnEnd);
        XML_SetUnknownEncodingHandler(parser, &GpxParser::OnUnknownEncoding, nullptr);
        // Nothing outside the file is ever read: no external DTD subset or
        // parameter entities, and external entities have no handler.
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
#ifdef ZENTRIP_EXPAT_AMPLIFICATION_LIMIT
        XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, kMaximumAmplification);
        XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, kAmplificationThreshold);
#else
        // Without expat's limits, no entity may be declared at all.
        XML_SetEntityDeclHandler(parser, &GpxParser::OnEntityDeclaration);
#endif
    }

    // Parses the file chunk by chunk; false after an XML error or a read failure.
    bool Feed(std::istream& in) {
        XML_Parser parser = parser_.get();
        for (;;) {
            void* buffer = XML_GetBuffer(parser, kChunkSize);
            if (!buffer) return XmlError();
            in.read(static_cast<char*>(buffer), kChunkSize);
            const auto got = static_cast<int>(in.gcount());
            if (in.bad()) {
                Error(0, 0, "the file could not be read");
                return false;
            }
            const bool last = got < kChunkSize;
            if (XML_ParseBuffer(parser, got, last) != XML_STATUS_OK) return XmlError();
            if (last) return true;
        }
    }

    // Parses bytes already in memory a chunk at a time, each chunk's pages
    // given back once expat has taken it, so that a large file is not held
    // whole beside the waypoints made of it.
    bool Feed(const InputBytes& bytes) {
        XML_Parser parser = parser_.get();
        for (std::size_t at = 0;;) {
            const std::size_t length = std::min<std::size_t>(kChunkSize, bytes.size() - at);
            const bool last = at + length == bytes.size();
            if (XML_Parse(parser, bytes.data() + at, static_cast<int>(length), last) !=
                XML_STATUS_OK)
                return XmlError();
            bytes.ReleasePages(at, at + length);
            at += length;
            if (last) return true;
        }
    }

    bool XmlError() {
        XML_Parser parser = parser_.get();
        const XML_Error code = XML_GetErrorCode(parser);
        if (code == XML_ERROR_ABORTED) return false;  // stopped with our own error
        std::string reason = XML_ErrorString(code) ? XML_ErrorString(code) : "XML error";
#ifdef ZENTRIP_EXPAT_AMPLIFICATION_LIMIT
        if (code == XML_ERROR_AMPLIFICATION_LIMIT_BREACH)
            reason =
                "its entities expand to far more text than the file holds; refused as an "
                "entity-expansion (billion laughs) attack";
#endif
        Error(XML_GetCurrentLineNumber(parser), XML_GetCurrentColumnNumber(parser) + 1,
              "XML error: " + reason);
        return false;
    }

    void Finish() {
        std::size_t total = waypointCount_ + routePoints_.size();
        if (total > kMaxWaypoints) {
            Error(0, 0,
                  "the file holds " + GroupedCount(total) + " waypoints, more than the " +
                      GroupedCount(kMaxWaypoints) + " that a PDB file can hold");
            return;
        }
        for (const Point& point : routePoints_) Add(point);
        if (tracks_ > 0)
            Warn(firstTrackLine_, GroupedCount(tracks_) + (tracks_ == 1 ? " track" : " tracks") +
                                      " skipped: a PDB file holds waypoints only");
        if (routesSkipped_ > 0)
            Warn(firstRouteLine_, GroupedCount(routesSkipped_) +
                                      (routesSkipped_ == 1 ? " route" : " routes") +
                                      " skipped (--routes adds their points)");
    }

    void Error(std::size_t line, std::size_t column, std::string reason) {
        report_.errors.push_back({path_, line, column, std::move(reason)});
    }
    void Warn(std::size_t line, std::string reason) {
        report_.warnings.push_back({path_, line, 0, std::move(reason)});
    }
    // The line of what is being read; of its start tag in a handler of one.
    std::size_t Line() const {
        return scannedLine_ != 0 ? scannedLine_ : XML_GetCurrentLineNumber(parser_.get());
    }

    void Start(QualifiedName element, const XML_Char** attributes) {
        ++depth_;
        if (depth_ == 1) {
            if (element.local != "gpx") {
                Error(Line(), 0,
                      "the root element is <" + std::string(element.local) + ">, not <gpx>");
                XML_StopParser(parser_.get(), XML_FALSE);
                return;
            }
            space_ = std::string(element.space);
            return;
        }
        if (element.space != space_) return;  // an extension
        if (depth_ == 2) return StartTopLevel(element.local, attributes);
        if (depth_ == 3 && inRoute_ && element.local == "rtept")
            return StartPoint(attributes, true);
        if (inPoint_ && depth_ == pointDepth_ + 1) StartField(element.local);
    }

    void StartTopLevel(std::string_view local, const XML_Char** attributes) {
        if (local == "wpt") {
            StartPoint(attributes, false);
        } else if (local == "rte") {
            if (routes_) {
                inRoute_ = true;
            } else if (routesSkipped_++ == 0) {
                firstRouteLine_ = Line();
            }
        } else if (local == "trk" && tracks_++ == 0) {
            firstTrackLine_ = Line();
        }
    }

    void StartPoint(const XML_Char** attributes, bool routePoint) {
        // One point's buffers serve every point: no allocation a waypoint.
        point_.line = Line();
        point_.name.clear();
        point_.desc.clear();
        point_.cmt.clear();
        inPoint_ = true;
        pointDepth_ = depth_;
        pointIsRoute_ = routePoint;
        const char* element = routePoint ? "<rtept>" : "<wpt>";
        const XML_Char* latitude = nullptr;
        const XML_Char* longitude = nullptr;
        for (const XML_Char** a = attributes; *a; a += 2) {
            const std::string_view attribute(a[0]);
            if (attribute == "lat") latitude = a[1];
            if (attribute == "lon") longitude = a[1];
        }
        const auto coordinate = [&](const XML_Char* text, const char* name, double limit,
                                    double& into) {
            if (!text) {
                Error(point_.line, 0, std::string(element) + " without a " + name + " attribute");
                return false;
            }
            const std::optional<double> value = XmlSchemaDecimal(text);
            if (!value) {
                Error(
                    point_.line, 0,
                    std::string(name) + " " + QuotedText(text) + " is not a plain decimal number");
                return false;
            }
            if (*value < -limit || *value > limit) {
                Error(point_.line, 0,
                      std::string(name) + " " + ShownText(text) + " is beyond \xC2\xB1" +
                          std::to_string(static_cast<int>(limit)));
                return false;
            }
            into = *value;
            return true;
        };
        const bool latitudeOk = coordinate(latitude, "lat", kMaxLatitude, point_.latitude);
        const bool longitudeOk = coordinate(longitude, "lon", kMaxCoordinate, point_.longitude);
        point_.valid = latitudeOk && longitudeOk;
    }

    void StartField(std::string_view local) {
        if (local == "name") field_ = &point_.name;
        if (local == "desc") field_ = &point_.desc;
        if (local == "cmt") field_ = &point_.cmt;
        if (field_) {
            field_->clear();
            fieldDepth_ = depth_;
            // Text between the elements is not wanted: expat hands text over
            // only inside a field.
            XML_SetCharacterDataHandler(parser_.get(), &GpxParser::OnText);
        }
    }

    void End() {
        if (field_ && depth_ == fieldDepth_) {
            field_ = nullptr;
            XML_SetCharacterDataHandler(parser_.get(), nullptr);
        }
        if (inPoint_ && depth_ == pointDepth_) EndPoint();
        if (inRoute_ && depth_ == 2) inRoute_ = false;
        --depth_;
    }

    void EndPoint() {
        inPoint_ = false;
        if (shared_ && ++uncountedPoints_ == SharedByPieces::kPointsAddedAtOnce && !CountPoints()) {
            XML_StopParser(parser_.get(), XML_FALSE);
            return;
        }
        if (pointIsRoute_) {
            // Kept apart, to follow all the waypoints; counted at the end.
            if (point_.valid && routePoints_.size() <= kMaxWaypoints)
                routePoints_.push_back(point_);
            else if (point_.valid)
                ++waypointCount_;
            return;
        }
        ++waypointCount_;
        if (point_.valid && report_.errors.empty() && waypointCount_ <= kMaxWaypoints) Add(point_);
    }

    // Adds the piece's points not yet counted to those of all pieces;
    // false, with the pieces stopped, once they are more than a database
    // holds.
    bool CountPoints() {
        const std::size_t points = shared_->points += uncountedPoints_;
        countedPoints_ += uncountedPoints_;
        uncountedPoints_ = 0;
        if (points <= kMaxWaypoints) return true;
        shared_->failed = true;
        return false;
    }

    void Add(const Point& point) {
        const std::string_view name = FieldText(point.name, G_NameLength, "name", point, path_,
                                                report_.warnings, nameBuffers_);
        // A <desc> of white space alone collapses to nothing unless it is all blanks.
        const std::string& desc = point.desc;
        const bool noDesc = desc.find_first_not_of(" \t\r\n") == std::string::npos &&
                            (desc.empty() || HasLineBreakOrTab(desc));
        const std::string_view notesSource =
            noDesc ? std::string_view(point.cmt) : std::string_view(point.desc);
        const std::string_view notes = FieldText(notesSource, G_NotesLength, "notes", point, path_,
                                                 report_.warnings, notesBuffers_);
        if (records_)
            return records_->Add(name, point.latitude, point.longitude, notes, point.line);
        waypoints::AddPaddedRecord(name, point.latitude, point.longitude, notes, point.line);
    }

    void Text(std::string_view text) {
        if (!field_ || depth_ != fieldDepth_) return;
        const std::size_t room = kMaxFieldText - std::min(kMaxFieldText, field_->size());
        field_->append(text.substr(0, room));
    }

    static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<GpxParser*>(self)->Start(Split(name), attributes);
    }
    // The namespaces that the root declares, for a scanned piece.
    static void XMLCALL OnNamespace(void* self, const XML_Char* prefix, const XML_Char* uri) {
        static_cast<GpxParser*>(self)->rootBindings_.push_back(
            {prefix ? prefix : "", uri ? uri : ""});
    }
    static void XMLCALL OnEnd(void* self, const XML_Char*) {
        static_cast<GpxParser*>(self)->End();
    }
    static void XMLCALL OnText(void* self, const XML_Char* text, int length) {
        static_cast<GpxParser*>(self)->Text({text, static_cast<std::size_t>(length)});
    }

#ifndef ZENTRIP_EXPAT_AMPLIFICATION_LIMIT
    static void XMLCALL OnEntityDeclaration(void* self, const XML_Char*, int, const XML_Char*, int,
                                            const XML_Char*, const XML_Char*, const XML_Char*,
                                            const XML_Char*) {
        auto& parser = *static_cast<GpxParser*>(self);
        parser.Error(parser.Line(), 0,
                     "the file declares entities, which this build refuses (its expat has no "
                     "entity-expansion limit)");
        XML_StopParser(parser.parser_.get(), XML_FALSE);
    }
#endif

    // Older Windows programs declare encoding="windows-1252"; expat knows
    // only UTF-8, UTF-16, ISO-8859-1 and US-ASCII itself.
    static int XMLCALL OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
        const std::string lower = AsciiLowered(name);
        if (lower != "windows-1252" && lower != "cp1252") return XML_STATUS_ERROR;
        for (int byte = 0; byte < 256; ++byte) info->map[byte] = Windows1252CodePoint(byte);
        info->data = nullptr;
        info->convert = nullptr;
        info->release = nullptr;
        return XML_STATUS_OK;
    }

    static int Windows1252CodePoint(int byte) {
        const char c = static_cast<char>(byte);
        const std::string utf8 = Windows1252ToUtf8(std::string_view(&c, 1));
        const auto unit = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
        if (utf8.size() == 1) return unit(0);
        if (utf8.size() == 2) return ((unit(0) & 0x1F) << 6) | (unit(1) & 0x3F);
        return ((unit(0) & 0x0F) << 12) | ((unit(1) & 0x3F) << 6) | (unit(2) & 0x3F);
    }

    const std::string& path_;
    const bool routes_;
    const std::size_t pieceBytes_;
    ExpatParser parser_;
    GpxReadReport report_;
    std::size_t depth_ = 0;
    std::string space_;  // the root's namespace; GPX elements share it
    Point point_;
    bool inPoint_ = false;
    gpx::FieldBuffers nameBuffers_, notesBuffers_;
    std::size_t pointDepth_ = 0;
    bool pointIsRoute_ = false;
    std::string* field_ = nullptr;
    std::size_t fieldDepth_ = 0;
    bool inRoute_ = false;
    std::size_t waypointCount_ = 0;  // <wpt> elements, and route points beyond the limit
    std::vector<Point> routePoints_;
    std::size_t tracks_ = 0, firstTrackLine_ = 0;
    std::size_t routesSkipped_ = 0, firstRouteLine_ = 0;
    // A piece of a file read side by side with others: its records are
    // kept there rather than in the waypoint list.
    SharedByPieces* shared_ = nullptr;
    std::size_t uncountedPoints_ = 0, countedPoints_ = 0;
    std::size_t scannedLine_ = 0;  // of the tag being handled, in a scanned piece
    std::vector<gpx::NamespaceBinding> rootBindings_;
    PieceRecords* records_ = nullptr;
};

}  // namespace

bool CanReadGpx() {
    return true;
}

std::string GpxReadingNote() {
    const XML_Expat_Version version = XML_ExpatVersionInfo();
    return "GPX reading: expat " + std::to_string(version.major) + "." +
           std::to_string(version.minor) + "." + std::to_string(version.micro) +
           "; GPX writing: yes";
}

GpxReadReport ReadGpxWaypoints(std::istream& in, const std::string& path, bool routes) {
    return GpxParser(path, routes).Read(in);
}

GpxReadReport ReadGpxWaypoints(const InputBytes& bytes, const std::string& path, bool routes) {
    return GpxParser(path, routes).Read(bytes);
}

GpxReadReport ReadGpxWaypointsInPieces(const InputBytes& bytes, const std::string& path,
                                       bool routes, std::size_t pieceBytes) {
    return GpxParser(path, routes, pieceBytes).Read(bytes);
}

}  // namespace zentrip
