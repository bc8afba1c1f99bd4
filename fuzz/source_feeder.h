// One input played through a sound file source as the stream player uses it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// The input's first byte is the loop schedule, the rest the file (named "input" + extension). The source
// is opened; a file of neither pool format ends there, as the player refuses it before reading. Otherwise
// one second is read at a time, the first read without the loop flag (the player reads before a loop
// command can arrive) and bit n - 1 of the schedule giving the flag before read n. Broken rules abort:
// a read never counts more sound than was asked, the rest of a read is silence, and after the end of
// the data every read is silence until the loop flag is set.
void FeedSource(const char* extension, const uint8_t* data, std::size_t size);

// The reads made of one input.
constexpr int kSourceReads = 5;

} // namespace fuzz
