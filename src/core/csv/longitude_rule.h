#pragma once

// The side of a longitude that waypoint text writes without E or W: the
// rule the text reader applies to each longitude it reads and the writer
// follows, and the note it keeps of the longitudes the rule moved west.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zentrip {

// How a longitude without E or W is read. West: a bare positive one counts
// as west, as this program has always read them; Signed: positive is east
// and negative west, as maps and GPS give them. A hemisphere letter or a
// sign decides under either.
enum class LongitudeRule { West, Signed };

// Program-wide; set by the main window from the settings store, and read
// where a conversion starts (CurrentTextDialect). zentrip-convert takes
// --longitudes instead.
extern thread_local LongitudeRule G_Longitudes;

// Whether `rule` moves the number `longitude`, read from `text`, west:
// under West, a positive one whose text does not name east ("E 31 15",
// "+31.25", "31 15 E").
bool MovesWest(double longitude, std::string_view text, LongitudeRule rule);

// The longitude of the number `longitude` read from `text` under `rule`.
inline double RuledLongitude(double longitude, std::string_view text, LongitudeRule rule) {
    return MovesWest(longitude, text, rule) ? -longitude : longitude;
}

// A waypoint whose longitude the West rule negated: its record number in
// the waypoint list (from 1) and its physical line in the file.
struct WestReading {
    std::size_t waypoint = 0;
    std::size_t line = 0;

    friend bool operator==(const WestReading&, const WestReading&) = default;
};

// A longitude read as west, as the warning shows it: the waypoint's name
// and the longitude's text, both UTF-8 and as the file has them.
struct WestExample {
    std::string name;
    std::string text;
};

// The rule applied to the longitudes of one file, and what it did.
class LongitudeReadings {
  public:
    explicit LongitudeReadings(LongitudeRule rule) : rule_(rule) {}

    // The longitude of the record about to be added to the waypoint list,
    // read as `longitude` from `text` in physical line `line`, under the
    // rule; one that the rule moves west is noted, the first few with the
    // example that `shown()` gives.
    template <typename Shown>
    double Rule(double longitude, std::string_view text, std::size_t line, Shown shown) {
        if (MovesWest(longitude, text, rule_)) {
            Note(line);
            if (examples_.size() < kExamples) examples_.push_back(shown());
            return -longitude;
        }
        if (longitude < 0 && !minusSigned_) minusSigned_ = IsMinusSigned(text);
        return longitude;
    }

    // What the rule makes of the longitude `longitude` read from `text`,
    // found apart from the file's other longitudes: a reading that any
    // thread may make, to be taken in the order of the records by Take.
    struct Reading {
        bool west = false;         // the rule moves it west
        bool minusSigned = false;  // not moved, and written with a minus sign
    };
    Reading Read(double longitude, std::string_view text) const {
        if (MovesWest(longitude, text, rule_)) return {true, false};
        return {false, longitude < 0 && IsMinusSigned(text)};
    }

    // Whether the next longitude moved west would be shown by an example.
    bool WantsExample() const { return examples_.size() < kExamples; }

    // Rule(longitude, text, line, shown) of a longitude read before as
    // `reading`: the same longitude, note and example.
    template <typename Shown>
    double Take(double longitude, Reading reading, std::size_t line, Shown shown) {
        if (reading.west) {
            Note(line);
            if (examples_.size() < kExamples) examples_.push_back(shown());
            return -longitude;
        }
        if (reading.minusSigned) minusSigned_ = true;
        return longitude;
    }

    // The waypoints the rule moved west, in the order read.
    const std::vector<WestReading>& ReadAsWest() const { return west_; }

    // The warning of the longitudes the rule moved west, on one line
    // (`2 longitudes without E or W were read as west: line 3 "Zürich HB":
    // 8.540192; line 4 "Sydney": 151.2153. Write E after ...`); empty when
    // it moved none.
    std::string Warning() const;

    // How many examples the warning shows.
    static constexpr std::size_t kExamples = 3;

  private:
    void Note(std::size_t line);
    // A longitude with a minus sign and no hemisphere letter.
    static bool IsMinusSigned(std::string_view text);

    LongitudeRule rule_;
    std::vector<WestReading> west_;
    std::vector<WestExample> examples_;
    bool minusSigned_ = false;
};

// Whether a reader's warning is the one of LongitudeReadings::Warning.
bool IsReadAsWestWarning(std::string_view text);

}  // namespace zentrip
