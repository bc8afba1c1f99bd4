// Writing an output file whole or not at all.
#pragma once

#include <string>

namespace sandbox {

// Writes the text (bytes as they are) to a temporary file beside `path` and renames it over `path`, so
// that the path never holds half an output. False, with the reason, when that fails.
bool writeWhole(const std::string& path, const std::string& text, std::string& error);

}  // namespace sandbox
