/*
 * Turns a run's events into text, either as an aligned timeline or as JSON Lines. Both forms write
 * an event's fields in the order they were added, numbers bare and texts quoted by jsonString.
 */
#include "tools/sandbox/event_writers.h"

#include <cstdio>

namespace sandbox {

std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string timelineText(const std::vector<Event>& events)
{
    std::string text;
    for (const Event& event : events) {
        char head[64];
        // The time is right-aligned in 9 columns and the kind left-aligned in 16. A longer kind
        // widens its line instead of being padded.
        std::snprintf(head, sizeof head, "%9d  %-16s", static_cast<int>(event.time), event.kind.c_str());
        text += head;
        for (const Field& field : event.fields)
            text += " " + field.key + "=" + (field.isText ? jsonString(field.text) : std::to_string(field.number));
        text += "\n";
    }
    return text;
}

std::string jsonLines(const std::vector<Event>& events)
{
    std::string text;
    for (const Event& event : events) {
        text += "{\"t\":" + std::to_string(event.time) + ",\"event\":" + jsonString(event.kind);
        for (const Field& field : event.fields)
            text += "," + jsonString(field.key) + ":" + (field.isText ? jsonString(field.text) : std::to_string(field.number));
        text += "}\n";
    }
    return text;
}

}  // namespace sandbox
