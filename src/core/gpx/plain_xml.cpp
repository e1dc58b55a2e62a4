#include "gpx/plain_xml.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "text/utf8.h"

namespace zentrip::gpx {

namespace {

// What a byte of text is to the scan.
enum class Byte : unsigned char {
    Plain,      // taken as it is
    Markup,     // '<'
    LineFeed,   // ends a line
    Return,     // ends a line, and becomes a line feed
    Reference,  // '&'
    Bracket,    // ']', which may begin "]]>"
    Beyond,     // the first byte of a UTF-8 sequence, or not UTF-8
    Bad,        // a control character that XML does not allow
};

constexpr std::array<Byte, 256> kBytes = [] {
    std::array<Byte, 256> kinds{};
    for (int c = 0; c < 256; ++c) {
        Byte kind = Byte::Plain;
        if (c < 0x20) kind = Byte::Bad;
        if (c >= 0x80) kind = Byte::Beyond;
        kinds[static_cast<std::size_t>(c)] = kind;
    }
    kinds['\t'] = Byte::Plain;
    kinds['\n'] = Byte::LineFeed;
    kinds['\r'] = Byte::Return;
    kinds['<'] = Byte::Markup;
    kinds['&'] = Byte::Reference;
    kinds[']'] = Byte::Bracket;
    return kinds;
}();

Byte KindOf(char c) {
    return kBytes[static_cast<unsigned char>(c)];
}

bool IsXmlCharacter(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the UTF-8 sequence of an XML character at `at` (its first
// byte beyond ASCII); 0 for bytes that are not one: malformed, overlong, a
// surrogate, beyond U+10FFFF, or U+FFFE or U+FFFF.
std::size_t XmlCharacterLength(const char* at, const char* end) {
    char32_t c = 0;
    const std::size_t length = DecodeUtf8({at, static_cast<std::size_t>(end - at)}, c);
    return length != 0 && IsXmlCharacter(c) ? length : 0;
}

// The character of a character reference's digits ("65", "x41"); 0 when
// they are not digits or name no XML character.
char32_t ReferencedCharacter(std::string_view digits) {
    const bool hex = !digits.empty() && digits.front() == 'x';
    if (hex) digits.remove_prefix(1);
    constexpr std::size_t kMostDigits = 8;  // beyond U+10FFFF however written
    if (digits.empty() || digits.size() > kMostDigits) return 0;
    char32_t c = 0;
    for (const char digit : digits) {
        unsigned value = 16;
        if (digit >= '0' && digit <= '9') value = static_cast<unsigned>(digit - '0');
        if (hex && digit >= 'a' && digit <= 'f') value = static_cast<unsigned>(digit - 'a' + 10);
        if (hex && digit >= 'A' && digit <= 'F') value = static_cast<unsigned>(digit - 'A' + 10);
        if (value >= (hex ? 16u : 10u)) return 0;
        c = c * (hex ? 16 : 10) + value;
    }
    return IsXmlCharacter(c) ? c : 0;
}

bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameCharacter(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

class Scanner {
  public:
    Scanner(std::string_view content, std::size_t line, std::span<const NamespaceBinding> bindings,
            PlainXmlHandler& handler, const InputBytes* bytes)
        : at_(content.data()),
          end_(content.data() + content.size()),
          line_(line),
          bindings_(bindings),
          handler_(handler),
          pages_(bytes, content) {}

    bool Run(std::string_view root, bool closesRoot) {
        open_.push_back(root);
        while (at_ != end_) {
            if (*at_ != '<') {
                if (!(open_.empty() ? Blanks() : Text())) return false;
                continue;
            }
            // Markup after the root's end (a comment at most) is left to expat.
            if (open_.empty()) return false;
            if (!(end_ - at_ >= 2 && at_[1] == '/' ? EndTag() : StartTag())) return false;
            if (handler_.Stopped()) return false;
            pages_.Passed(at_);
        }
        pages_.PassedAll();
        return closesRoot ? open_.empty() : open_.size() == 1;
    }

  private:
    // Text up to the next markup, handed over in runs where it is wanted.
    bool Text() {
        const bool wanted = handler_.WantsText();
        const char* run = at_;
        const auto handRun = [&] {
            if (wanted && at_ != run) handler_.Text({run, static_cast<std::size_t>(at_ - run)});
        };
        while (at_ != end_) {
            switch (KindOf(*at_)) {
                case Byte::Plain:
                    ++at_;
                    break;
                case Byte::Markup:
                    handRun();
                    return true;
                case Byte::LineFeed:
                    ++line_;
                    ++at_;
                    break;
                case Byte::Return:
                    handRun();
                    ++line_;
                    ++at_;
                    run = at_;
                    // A CR LF is one line feed, the LF's; a lone CR becomes one.
                    if (at_ != end_ && *at_ == '\n') {
                        ++at_;
                    } else if (wanted) {
                        handler_.Text("\n");
                    }
                    break;
                case Byte::Reference:
                    handRun();
                    if (!Reference(wanted)) return false;
                    run = at_;
                    break;
                case Byte::Bracket:
                    if (end_ - at_ >= 3 && at_[1] == ']' && at_[2] == '>') return false;
                    ++at_;
                    break;
                case Byte::Beyond: {
                    const std::size_t length = XmlCharacterLength(at_, end_);
                    if (length == 0) return false;
                    at_ += length;
                    break;
                }
                case Byte::Bad:
                    return false;
            }
        }
        handRun();
        return true;
    }

    // A predefined entity or a character reference at '&'.
    bool Reference(bool wanted) {
        constexpr std::size_t kLongest = 12;  // "&#x0010FFFF;"
        const auto left = static_cast<std::size_t>(end_ - at_ - 1);
        const std::string_view rest(at_ + 1, std::min(kLongest, left));
        const std::size_t semicolon = rest.find(';');
        if (semicolon == std::string_view::npos) return false;
        const std::string_view name = rest.substr(0, semicolon);
        reference_.clear();
        if (name == "lt") reference_ = "<";
        if (name == "gt") reference_ = ">";
        if (name == "amp") reference_ = "&";
        if (name == "quot") reference_ = "\"";
        if (name == "apos") reference_ = "'";
        if (reference_.empty()) {
            if (name.empty() || name.front() != '#') return false;
            const char32_t c = ReferencedCharacter(name.substr(1));
            if (c == 0) return false;
            AppendUtf8(reference_, c);
        }
        if (wanted) handler_.Text(reference_);
        at_ += 1 + semicolon + 1;
        return true;
    }

    // Blanks (space, tab, line breaks), counting lines; whether there were any.
    bool Blanks() {
        const char* start = at_;
        for (; at_ != end_; ++at_) {
            const char c = *at_;
            if (c == '\n') {
                ++line_;
            } else if (c == '\r') {
                if (end_ - at_ < 2 || at_[1] != '\n') ++line_;
            } else if (c != ' ' && c != '\t') {
                break;
            }
        }
        return at_ != start;
    }

    // An ASCII name without a prefix; empty when there is none such.
    std::string_view Name() {
        const char* start = at_;
        if (at_ == end_ || !IsNameStart(*at_)) return {};
        while (at_ != end_ && IsNameCharacter(*at_)) ++at_;
        return {start, static_cast<std::size_t>(at_ - start)};
    }

    // An element's name: a name, or a prefix, a colon and a name.
    std::string_view ElementName() {
        const char* start = at_;
        if (Name().empty()) return {};
        if (at_ != end_ && *at_ == ':') {
            ++at_;
            if (Name().empty()) return {};
        }
        return {start, static_cast<std::size_t>(at_ - start)};
    }

    // The namespace of the element named `name` and its local name; false
    // where its prefix is not one the root declares.
    bool Resolve(std::string_view name, std::string_view& space, std::string_view& local) const {
        const std::size_t colon = name.find(':');
        const std::string_view prefix =
            colon == std::string_view::npos ? "" : name.substr(0, colon);
        local = colon == std::string_view::npos ? name : name.substr(colon + 1);
        space = {};
        for (const NamespaceBinding& binding : bindings_)
            if (binding.prefix == prefix) space = binding.uri;
        return prefix.empty() || !space.empty();
    }

    bool StartTag() {
        const std::size_t line = line_;
        ++at_;
        const std::string_view name = ElementName();
        std::string_view space, local;
        // Not a comment, CDATA, a PI, or a name of another kind.
        if (name.empty() || !Resolve(name, space, local)) return false;
        attributeText_.clear();
        attributeStarts_.clear();
        attributeNames_.clear();
        bool empty = false;
        for (;;) {
            const bool blank = Blanks();
            if (at_ == end_) return false;
            if (*at_ == '>') {
                ++at_;
                break;
            }
            if (*at_ == '/') {
                if (end_ - at_ < 2 || at_[1] != '>') return false;
                at_ += 2;
                empty = true;
                break;
            }
            if (!blank || !Attribute()) return false;
        }
        attributes_.clear();
        for (const std::size_t start : attributeStarts_)
            attributes_.push_back(attributeText_.data() + start);
        attributes_.push_back(nullptr);
        handler_.Start(space, local, attributes_.data(), line);
        if (empty) {
            handler_.End();
        } else {
            open_.push_back(name);
        }
        return true;
    }

    // name="value" or name='value', its value plain: no reference, no
    // markup, no tab or line break (which expat would make blanks).
    bool Attribute() {
        const std::string_view name = Name();
        if (name.empty() || name == "xmlns") return false;
        Blanks();
        if (at_ == end_ || *at_ != '=') return false;
        ++at_;
        Blanks();
        if (at_ == end_ || (*at_ != '"' && *at_ != '\'')) return false;
        const char quote = *at_++;
        const char* value = at_;
        while (at_ != end_ && *at_ != quote) {
            const Byte kind = KindOf(*at_);
            if ((kind == Byte::Plain && *at_ != '\t') || kind == Byte::Bracket) {
                ++at_;
            } else if (kind == Byte::Beyond) {
                const std::size_t length = XmlCharacterLength(at_, end_);
                if (length == 0) return false;
                at_ += length;
            } else {
                return false;
            }
        }
        if (at_ == end_) return false;
        const std::string_view text(value, static_cast<std::size_t>(at_ - value));
        ++at_;
        for (const std::string_view other : attributeNames_)
            if (other == name) return false;
        attributeNames_.push_back(name);
        for (const std::string_view part : {name, text}) {
            attributeStarts_.push_back(attributeText_.size());
            attributeText_.append(part);
            attributeText_.push_back('\0');
        }
        return true;
    }

    bool EndTag() {
        at_ += 2;
        const std::string_view name = ElementName();
        if (name.empty()) return false;
        Blanks();
        if (at_ == end_ || *at_ != '>') return false;
        ++at_;
        if (open_.empty() || open_.back() != name) return false;
        open_.pop_back();
        handler_.End();
        return true;
    }

    const char* at_;
    const char* const end_;
    std::size_t line_;
    const std::span<const NamespaceBinding> bindings_;
    PlainXmlHandler& handler_;
    PassedPages pages_;
    std::vector<std::string_view> open_;  // the elements open, the root first
    std::string reference_;               // the text of a reference
    // The attributes of a start tag, each name and value ended by a NUL.
    std::string attributeText_;
    std::vector<std::size_t> attributeStarts_;
    std::vector<std::string_view> attributeNames_;
    std::vector<const char*> attributes_;
};

}  // namespace

bool ScanPlainXml(std::string_view content, std::size_t line, std::string_view root,
                  std::span<const NamespaceBinding> bindings, bool closesRoot,
                  PlainXmlHandler& handler, const InputBytes* bytes) {
    Scanner scanner(content, line, bindings, handler, bytes);
    return scanner.Run(root, closesRoot);
}

}  // namespace zentrip::gpx
