/*
 * Implements the shared fuzz helpers: reading script integers and texts from an input, writing
 * seed values in the same form, writing inputs to files, silencing reports and aborting on a
 * broken rule. The first WriteInputFile call creates one temporary directory for the process, and
 * atexit removes it when the process exits.
 */
#include "fuzz/support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/report.h"

namespace fuzz {

namespace {

// Where the inputs are written, made on first use.
std::string s_directory;

void RemoveDirectory()
{
    std::error_code error;
    std::filesystem::remove_all(s_directory, error);
}

const std::string& Directory()
{
    // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable string. A failure
    // aborts, because no input could be written without the directory.
    if (s_directory.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "warloom-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        s_directory = pattern;
        std::atexit(RemoveDirectory);
    }
    return s_directory;
}

constexpr uint8_t kWholeTag = 0x80;
constexpr int32_t kSmallBias = 0x40;

} // namespace

int32_t InputReader::Integer()
{
    const uint8_t tag = Byte();
    // A tag below 0x80 is the whole value minus the bias: tag 0x45 (69) gives 5.
    if (tag < kWholeTag)
        return static_cast<int32_t>(tag) - kSmallBias;
    uint32_t value = 0;
    // The four bytes are little-endian, and memcpy reads the unsigned bits as a signed value
    // without overflow.
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(Byte()) << (8 * i);
    int32_t whole = 0;
    std::memcpy(&whole, &value, sizeof whole);
    return whole;
}

std::string InputReader::Text(std::size_t longest)
{
    // The length byte is reduced modulo longest + 1, so it never exceeds longest. An input that
    // ends early gives a shorter text, and zero bytes become spaces.
    const std::size_t length = Byte() % (longest + 1);
    std::string text;
    for (std::size_t i = 0; i < length && !Empty(); ++i) {
        const uint8_t byte = Byte();
        text.push_back(static_cast<char>(byte ? byte : ' '));
    }
    return text;
}

void AppendInteger(std::string& out, int32_t value)
{
    // Values from -64 to 63 take one byte (5 is written as 69). Any other value is tag 0x80
    // followed by four bytes, low byte first.
    if (value >= -kSmallBias && value < kWholeTag - kSmallBias) {
        out.push_back(static_cast<char>(value + kSmallBias));
        return;
    }
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    out.push_back(static_cast<char>(kWholeTag));
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

void AppendText(std::string& out, const std::string& text)
{
    out.push_back(static_cast<char>(text.size()));
    out += text;
}

std::string WriteInputFile(const std::string& name, const uint8_t* data, std::size_t size)
{
    const std::string path = Directory() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // The check comes after close so that a failure while flushing is also caught.
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
    return path;
}

void QuietReports()
{
    platform::SetReportSink([](const platform::Report&) {});
}

void Fail(const char* rule)
{
    std::fprintf(stderr, "\n*** broken rule: %s\n", rule);
    std::abort();
}

} // namespace fuzz
