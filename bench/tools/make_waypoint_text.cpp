// Writes a waypoint text file of N lines for the whole-process benchmarks:
//   make_waypoint_text N OUTPUT
// The lines mix the three coordinate forms, and the notes carry commas.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

namespace {

std::string Line(long n) {
    const std::string number = std::to_string(n);
    const std::string minutes = std::to_string(n % 60);
    switch (n % 3) {
        case 0:
            return "Waypoint " + number + ",37." + number + ",-122.68,Trailhead, parking\r\n";
        case 1:
            return "Cairo " + number + ",30 " + minutes + " N,31 15 W,Market " + number + "\r\n";
        default:
            return "Peak" + number + ",S 12 " + minutes + " 56.15,W 3 4 5,Summit\r\n";
    }
}

bool ParseCount(std::string_view text, long& count) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size() && count >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    long count = 0;
    if (argc != 3 || !ParseCount(argv[1], count)) {
        std::fprintf(stderr, "usage: make_waypoint_text N OUTPUT\n");
        return 2;
    }
    std::string text;
    for (long n = 1; n <= count; ++n) text += Line(n);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_waypoint_text: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
