// The timeline of a run as text, one line per event, and as JSON Lines, one object per event.
#pragma once

#include <string>
#include <vector>

#include "tools/sandbox/event.h"

namespace sandbox {

std::string timelineText(const std::vector<Event>& events);
std::string jsonLines(const std::vector<Event>& events);
// A text as a JSON string, quotes included.
std::string jsonString(const std::string& text);

}  // namespace sandbox
