// The bytes of a scenario file before the TOML parser sees them: UTF-8, and none of the control
// characters TOML forbids. The parser's own handling of such bytes is not to be trusted with a user's
// file, so they are refused here, at the place a reader of the file would point to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

struct TextFault {
    // As the parser counts them: from 1, a column per code point, a byte order mark not counted.
    uint32_t line = 1;
    uint32_t column = 1;
    std::string message;
};

// The first place where `text` is not UTF-8 or holds a character TOML forbids, or nothing.
std::optional<TextFault> findTextFault(std::string_view text);

}  // namespace sandbox
