#pragma once

// A fast path beside expat for the pieces of a large GPX file: XML of the
// plain kind that GPX writers make is scanned here, calling the same
// handlers, in about half the time that expat takes over a whole piece. Anything beyond that kind,
// and anything that is not well-formed, is not scanned but left to expat,
// which reads the piece again from its start and words any error. The tests
// hold the two equal on every such file they read.
//
// Plain XML here is UTF-8 content within a root that the caller has opened:
// names of ASCII, an element's with no prefix or one that the root
// declares (as GPS programs write their extensions), an attribute's with
// none; no namespace declarations; attribute values without references or
// line breaks, and text whose references are the five predefined entities
// and character references; no comments, CDATA sections, processing
// instructions or declarations.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "input_bytes.h"

namespace zentrip::gpx {

// A prefix that the root declares ("" for the default namespace), and the
// namespace it stands for.
struct NamespaceBinding {
    std::string prefix;
    std::string uri;
};

// What a scan calls, in document order, as expat calls its handlers.
class PlainXmlHandler {
  public:
    virtual ~PlainXmlHandler() = default;
    // An element's start tag at `line`: its namespace (empty for none) and
    // local name, and its attributes as expat gives them (name, value, ...
    // nullptr; each text ended by a NUL).
    virtual void Start(std::string_view space, std::string_view local, const char** attributes,
                       std::size_t line) = 0;
    virtual void End() = 0;
    // Whether text is wanted now; if not, it is only checked.
    virtual bool WantsText() const = 0;
    // Text as expat hands it over: references replaced, line breaks as LF.
    virtual void Text(std::string_view text) = 0;
    // True once the handler has had enough (the scan stops, unfinished).
    virtual bool Stopped() const = 0;
};

// Scans `content`, which follows the start tag of the root element `root`
// (that declares `bindings`) from line `line` on, calling `handler`. With `closesRoot` the content
// ends with the root's end tag and blanks at most; otherwise every element
// it opens is closed in it. Its pages are given back as they are passed.
// False when it is not plain, is not well-formed or the handler stopped:
// what was called then is to be thrown away.
bool ScanPlainXml(std::string_view content, std::size_t line, std::string_view root,
                  std::span<const NamespaceBinding> bindings, bool closesRoot,
                  PlainXmlHandler& handler, const InputBytes* bytes);

}  // namespace zentrip::gpx
