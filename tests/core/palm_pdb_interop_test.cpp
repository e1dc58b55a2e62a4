// The database as a standard Palm database tool sees it: Debian's Palm::PDB
// (Perl) loads a written file and prints what it found.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "pdb/pdb_writer.h"
#include "shared_values.h"
#include "support/scripted_message_boxes.h"
#include "support/temp_folder.h"
#include "waypoints/waypoint_list.h"

namespace zentrip {
namespace {

using testing::ScriptedMessageBoxes;
using testing::TempFolder;

#ifndef _WIN32
// Prints the header fields, then one line a record: unique id, category,
// attributes and data in hex. Attribute names are lower-cased once each,
// as the module offers some under two spellings.
constexpr const char* kDumpScript = R"perl(
use strict;
use Palm::PDB;
use Palm::Raw;
sub flags { my %seen; join ',', grep { !$seen{$_}++ } sort map { lc } grep { $_[0]{$_} } keys %{$_[0]} }
my $pdb = Palm::PDB->new;
$pdb->Load($ARGV[0]);
print "name=$pdb->{name}\n";
print "type=$pdb->{type}\n";
print "creator=$pdb->{creator}\n";
print "attributes=", flags($pdb->{attributes}), "\n";
print "records=", scalar @{$pdb->{records}}, "\n";
for my $r (@{$pdb->{records}}) {
    printf "%06X %d %s %s\n", $r->{id}, $r->{category}, flags($r->{attributes}),
        uc unpack('H*', $r->{data});
}
)perl";

std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

std::string BigEndian(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::string bytes;
    for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>(bits >> shift);
    return bytes;
}

// The standard output of `command`, or nothing when it did not exit with 0.
std::optional<std::string> OutputOf(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string output;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    if (::pclose(pipe) != 0) return std::nullopt;
    return output;
}
#endif

TEST(PalmPdbInterop, StandardToolReadsTheWrittenDatabase) {
#ifndef _WIN32
    if (!OutputOf("perl -MPalm::PDB -MPalm::Raw -e 1 2>/dev/null"))
        GTEST_SKIP() << "perl with Palm::PDB (libpalm-perl) is not installed";

    // More than 255 records, so that unique ids and offsets pass their old limits.
    const std::size_t count = 300;
    waypoints::Clear();
    std::string expectedRecords;
    for (std::size_t k = 1; k <= count; ++k) {
        const std::string name = PadField("Peak " + std::to_string(k), G_NameLength);
        const std::string notes = PadField(k % 2 ? "climb, then rest" : "", G_NotesLength);
        const double latitude = 46.0 + k / 1000.0;
        const double longitude = -(7.0 + k / 100.0);
        waypoints::AddRecord(name, latitude, longitude, notes);
        char id[8];
        std::snprintf(id, sizeof id, "%06X", static_cast<unsigned>(0x8D7000 + k));
        expectedRecords += std::string(id) + " 0 dirty " +
                           Hex(name + BigEndian(latitude) + BigEndian(longitude) + notes) + "\n";
    }
    TempFolder temp;
    ScriptedMessageBoxes boxes;
    ASSERT_EQ(WritePdbFile(temp.File("Alpine Huts.pdb"), "zTrp", boxes), kPdbWritten);
    const std::string script = temp.Write("dump.pl", kDumpScript);

    const auto output = OutputOf("perl '" + script + "' '" + temp.File("Alpine Huts.pdb") + "'");
    ASSERT_TRUE(output) << "Palm::PDB could not load the database";
    EXPECT_EQ(*output,
              "name=Alpine Huts\ntype=DATA\ncreator=zTrp\nattributes=backup\nrecords=300\n" +
                  expectedRecords);
#else
    GTEST_SKIP() << "runs perl through a POSIX shell";
#endif
}

}  // namespace
}  // namespace zentrip
