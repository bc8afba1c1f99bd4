// One thing that happened in a run, at a time of the engine's clock: a kind and named fields, each an
// integer or a text, in a fixed order so that every writer gives the same output on every build.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sandbox {

struct Field {
    std::string key;
    bool isText = false;
    int64_t number = 0;
    std::string text;
};

struct Event {
    Event(int32_t at, std::string what) : time(at), kind(std::move(what)) {}

    Event& with(const std::string& key, int64_t number)
    {
        fields.push_back({key, false, number, {}});
        return *this;
    }
    Event& with(const std::string& key, const std::string& text)
    {
        fields.push_back({key, true, 0, text});
        return *this;
    }
    const Field* find(const std::string& key) const
    {
        for (const Field& field : fields)
            if (field.key == key)
                return &field;
        return nullptr;
    }
    int64_t number(const std::string& key) const
    {
        const Field* field = find(key);
        return field ? field->number : 0;
    }
    std::string text(const std::string& key) const
    {
        const Field* field = find(key);
        return field ? field->text : std::string();
    }

    int32_t time;
    std::string kind;
    std::vector<Field> fields;
};

// The fields an event of `kind` may have, or nullptr for a kind no run records.
const std::vector<std::string>* eventFields(const std::string& kind);

}  // namespace sandbox
