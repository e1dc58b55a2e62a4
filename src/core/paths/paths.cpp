/*
 * Splits, joins and tests path texts by their characters alone, without asking the file system.
 * Two separator rules stand side by side: FileNameOfPath and FolderOfPath split at any of
 * kSeparators, while FolderPrefixOfPath and PathInFolder know only kNativeSeparator. On Windows a
 * "/" therefore counts for the first two but not for the others. The suffix tests ignore the case
 * of ASCII letters only.
 */
#include "paths/paths.h"

#include <algorithm>

#include "text/ascii.h"

namespace zentrip {

namespace {

#ifdef _WIN32
constexpr std::string_view kSeparators = "\\/";
#else
constexpr std::string_view kSeparators = "/";
#endif
constexpr std::string_view kPdbSuffix = ".pdb";
constexpr std::string_view kGpxSuffix = ".gpx";

}  // namespace

bool IsPathSeparator(char c) {
    return kSeparators.find(c) != std::string_view::npos;
}

std::string FileNameOfPath(std::string_view path) {
    const std::size_t last = path.find_last_of(kSeparators);
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string FolderOfPath(std::string_view path) {
    const std::size_t last = path.find_last_of(kSeparators);
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last));
}

bool IsWindowPathSeparator(char c) {
    return c == kNativeSeparator;
}

std::string FolderPrefixOfPath(std::string_view path) {
    // i is one past the character tested, so the unsigned count can stop at 0 without wrapping,
    // and substr(0, i) includes the separator.
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsWindowPathSeparator(path[i - 1])) return std::string(path.substr(0, i));
    }
    return {};
}

std::string PathInFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && !IsWindowPathSeparator(path.back())) path += kNativeSeparator;
    path += name;
    return path;
}

// "trip.v2.txt" gives "trip.".
std::string CutAfterFirstFullStop(std::string_view name) {
    const std::size_t stop = name.find('.');
    if (stop == std::string_view::npos) return {};
    return std::string(name.substr(0, stop + 1));
}

bool EndsWithInAnyCase(std::string_view path, std::string_view suffix) {
    // Without this test the subtraction below would wrap for a short path, and substr would throw.
    if (path.size() < suffix.size()) return false;
    const std::string_view end = path.substr(path.size() - suffix.size());
    // Only the path's letters are lowered, so a capital in the suffix would never match.
    return std::equal(end.begin(), end.end(), suffix.begin(),
                      [](char a, char b) { return AsciiLower(a) == b; });
}

bool HasPdbSuffix(std::string_view path) {
    return EndsWithInAnyCase(path, kPdbSuffix);
}

bool ContainsPdbSuffix(std::string_view path) {
    return AsciiLowered(path).find(kPdbSuffix) != std::string::npos;
}

bool HasGpxSuffix(std::string_view path) {
    return EndsWithInAnyCase(path, kGpxSuffix);
}

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement) {
    // One pass gives the same text as searching again from the start after
    // each replacement, because the replacement never holds the character.
    if (find.size() != 1) return std::string(text);
    // From here `find` holds exactly one character, so front() is valid; an empty or longer one
    // has returned the text unchanged.
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c == find.front())
            result += replacement;
        else
            result += c;
    }
    return result;
}

std::string WithoutLastSuffix(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // "trip.v2.txt" gives "trip.v2", while ".txt" stays whole instead of becoming empty.
    if (dot == std::string_view::npos || dot == 0) return std::string(name);
    return std::string(name.substr(0, dot));
}

}  // namespace zentrip
