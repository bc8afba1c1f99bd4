#include "tools/sandbox/scenario_text.h"

#include <cstdio>

namespace sandbox {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Decoded {
    char32_t codePoint = 0;
    std::size_t length = 1;
    std::string fault;  // empty when the sequence is well formed
};

std::string codeName(char32_t codePoint)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

// Whether the bytes after a lead byte are its continuations, all present.
bool continued(std::string_view text, std::size_t at, std::size_t length)
{
    if (at + length > text.size())
        return false;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return false;
    return true;
}

std::string malformed(const char* what)
{
    return std::string("malformed UTF-8: ") + what;
}

// One code point, strictly: the shortest form only, no surrogates, nothing above U+10FFFF.
Decoded decode(std::string_view text, std::size_t at)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return {lead, 1, {}};
    if (lead < 0xC0)
        return {0, 1, malformed("a continuation byte without a lead byte")};
    if (lead >= 0xF8)
        return {0, 1, malformed("a byte that UTF-8 never uses")};
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (!continued(text, at, length))
        return {0, 1, malformed("a sequence cut short")};
    char32_t codePoint = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kShortest[length])
        return {0, 1, malformed("an overlong encoding")};
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        return {0, 1, malformed("a surrogate code point")};
    if (codePoint > 0x10FFFF)
        return {0, 1, malformed("a code point above U+10FFFF")};
    return {codePoint, length, {}};
}

// TOML allows a tab anywhere, and a line ends in LF or CR LF; every other C0 control and DEL is
// forbidden even in comments and strings.
std::string forbiddenControl(std::string_view text, std::size_t at, char32_t codePoint)
{
    if (codePoint == U'\t' || codePoint == U'\n')
        return {};
    if (codePoint == U'\r')
        return at + 1 < text.size() && text[at + 1] == '\n' ? "" : "a carriage return without a line feed";
    if (codePoint < 0x20 || codePoint == 0x7F)
        return "control character " + codeName(codePoint) + " is not allowed";
    return {};
}

}  // namespace

std::optional<TextFault> findTextFault(std::string_view text)
{
    TextFault place;
    std::size_t at = text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
    while (at < text.size()) {
        Decoded decoded = decode(text, at);
        if (decoded.fault.empty())
            decoded.fault = forbiddenControl(text, at, decoded.codePoint);
        if (!decoded.fault.empty()) {
            place.message = std::move(decoded.fault);
            return place;
        }
        if (decoded.codePoint == U'\n') {
            ++place.line;
            place.column = 1;
        } else {
            ++place.column;
        }
        at += decoded.length;
    }
    return std::nullopt;
}

}  // namespace sandbox
