#pragma once

// The program's rules for path texts: where a path splits into folder and
// file name, how a folder and a name join, the cut of a name after its first
// full stop, and the suffix tests. Every front end and format uses these.

#include <string>
#include <string_view>

namespace zentrip {

// Folders are separated by the system's own rule: on Windows by "\" and by
// "/", which Windows takes as well; elsewhere by "/" only, and a "\" is an
// ordinary character of a name there.

// The separator put between a folder and a name: "\" on Windows, else "/".
#ifdef _WIN32
inline constexpr char kNativeSeparator = '\\';
#else
inline constexpr char kNativeSeparator = '/';
#endif

// True for a character that separates folders on this system (see above).
bool IsPathSeparator(char c);

// The text after the path's last separator; all of it when there is none,
// empty when the path ends in a separator.
std::string FileNameOfPath(std::string_view path);

// The text before the path's last separator, separators inside it as typed;
// empty when there is none.
std::string FolderOfPath(std::string_view path);

// True for a separator as the window reads a typed path: "\", the program's
// own system's, on Windows; "/" elsewhere, that system's own.
bool IsWindowPathSeparator(char c);

// The window's folder part of `path` up to and including its last separator
// (IsWindowPathSeparator); empty when the path holds no separator.
std::string FolderPrefixOfPath(std::string_view path);

// `name` in `folder`, with kNativeSeparator between them unless the folder
// ends in a separator (IsWindowPathSeparator); `name` alone for no folder.
std::string PathInFolder(std::string_view folder, std::string_view name);

// `name` up to and including its first "."; empty when it holds none. The
// window derives an output name from it, the database
// writer its database name.
std::string CutAfterFirstFullStop(std::string_view name);

// `name` without its last suffix (the last "." and what follows); a name
// without one, or whose only "." is its first character, stays whole. The
// command line's batch names keep all but the last suffix of an input.
std::string WithoutLastSuffix(std::string_view name);

// True when `path` ends in `suffix`, a lower-case ASCII text, in any letter case.
bool EndsWithInAnyCase(std::string_view path, std::string_view suffix);

// True when `path` ends in ".pdb" in any letter case: the window and the
// command line take such an input as a database to convert into text.
bool HasPdbSuffix(std::string_view path);

// True when ".pdb" in any letter case stands anywhere in `path`: the
// database writer's check of its destination, as lenient as users know it
// ("trip.pdb.bak" and a folder "maps.pdb" pass it).
bool ContainsPdbSuffix(std::string_view path);

// True when `path` ends in ".gpx" in any letter case.
bool HasGpxSuffix(std::string_view path);

// `text` with every `find` character replaced by `replacement`, which must not
// contain it.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement);

}  // namespace zentrip
