/*
 * Writes an output by first putting the whole text in a sibling file named after the target with
 * ".partial" added, then renaming that file onto the target. On either failure the partial file is
 * removed and a reason is set.
 */
#include "tools/sandbox/output_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace sandbox {

bool writeWhole(const std::string& path, const std::string& text, std::string& error)
{
    const std::filesystem::path target(path);
    std::filesystem::path partial = target;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // The stream is closed before it is checked, so a failure while flushing also counts.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            error = "cannot write " + path;
            return false;
        }
    }
    std::error_code failed;
    // Only a complete partial file reaches this rename.
    std::filesystem::rename(partial, target, failed);
    if (failed) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        error = "cannot write " + path + ": " + failed.message();
        return false;
    }
    return true;
}

}  // namespace sandbox
