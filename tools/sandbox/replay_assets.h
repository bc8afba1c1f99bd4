// The replay page's own parts, from tools/sandbox/replay/: its style sheet, the markup of its body and
// its script.
#pragma once

namespace sandbox {

extern const char* const kReplayStyle;
extern const char* const kReplayBody;
extern const char* const kReplayScript;

}  // namespace sandbox
