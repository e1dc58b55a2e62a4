#pragma once

// The waypoint list read back as the user wrote it, for tests that compare
// what a reader stored with what they expect.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "waypoints/waypoint_list.h"

namespace zentrip::testing {

// A record with its name and notes without their padding.
struct ListedRecord {
    std::string name;
    double latitude;
    double longitude;
    std::string notes;
    friend bool operator==(const ListedRecord&, const ListedRecord&) = default;
    friend std::ostream& operator<<(std::ostream& out, const ListedRecord& r) {
        return out << "{\"" << r.name << "\", " << r.latitude << ", " << r.longitude << ", \""
                   << r.notes << "\"}";
    }
};

// A fixed-width field's text: what comes before its NUL.
inline std::string Unpadded(std::string_view field) {
    return std::string(field.substr(0, field.find('\0')));
}

// Every record of the waypoint list, in order.
inline std::vector<ListedRecord> ListedRecords() {
    std::vector<ListedRecord> records;
    for (std::size_t n = 1; n <= waypoints::RecordCount(); ++n)
        records.push_back({Unpadded(waypoints::Name(n)), waypoints::Latitude(n),
                           waypoints::Longitude(n), Unpadded(waypoints::Notes(n))});
    return records;
}

}  // namespace zentrip::testing
