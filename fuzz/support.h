// What the harnesses and the seed maker share: the input read front to back (and seeds written so), the input written as a file that a library
// opens by name, quiet message boxes, and a broken rule turned into a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Reads an input front to back; past its end every read gives zeros.
class InputReader {
public:
    InputReader(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool Empty() const { return m_used >= m_size; }
    uint8_t Byte() { return Empty() ? 0 : m_data[m_used++]; }
    // A script integer: a tag byte below 0x80 is a small value from -64 to 63, any other is followed by
    // four bytes of a whole 32-bit value, so that both ordinary values and the extremes are near.
    int32_t Integer();
    // At most `longest` bytes after a length byte; a zero byte ends a script text, so none is inside.
    std::string Text(std::size_t longest);

private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_used = 0;
};

// The writers of a seed's values, as InputReader reads them back.
void AppendInteger(std::string& out, int32_t value);
void AppendText(std::string& out, const std::string& text);

// Writes the bytes to a file of that name in a directory of this process, removed when it exits, and
// gives its path.
std::string WriteInputFile(const std::string& name, const uint8_t* data, std::size_t size);

// Message boxes go nowhere: a corrupt file makes the libraries report, as they should, and the fuzzer
// would otherwise print every report.
void QuietReports();

// A broken rule of the library under test: says which, then aborts so that the fuzzer keeps the input.
[[noreturn]] void Fail(const char* rule);

} // namespace fuzz
