// Reading the keys of one TOML table with every mistake reported where it is, as "file:line:column:
// message": a missing or unknown key, a value of the wrong kind, a number out of its range, a name used
// twice or never defined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <toml++/toml.h>

#include "tools/sandbox/scenario.h"

namespace sandbox {

class Problems {
public:
    explicit Problems(std::string file) : m_file(std::move(file)) {}
    void add(const toml::source_region& where, const std::string& message);
    void add(const toml::source_position& where, const std::string& message);
    const std::vector<std::string>& all() const { return m_all; }
    bool empty() const { return m_all.empty(); }

private:
    std::string m_file;
    std::vector<std::string> m_all;
};

// The names of one kind of object ("node", "group", ...), each with where it was defined.
class Names {
public:
    explicit Names(std::string kind) : m_kind(std::move(kind)) {}
    // False (and a problem) when the name is taken.
    bool define(const std::string& name, const toml::source_region& where, Problems& problems);
    bool has(const std::string& name) const { return m_defined.count(name) != 0; }
    const std::string& kind() const { return m_kind; }

private:
    std::string m_kind;
    std::map<std::string, toml::source_position> m_defined;
};

// Limits on what a scenario may ask for, so that a slip of the keyboard cannot ask for a world the
// machine cannot hold.
constexpr int64_t kMaxMapSide = 200000;
constexpr int64_t kMaxGroupUnits = 20000;
constexpr int64_t kMaxUnits = 100000;
constexpr int64_t kMaxElements = 10000;
constexpr int64_t kMaxRunTime = 36000000;  // ten hours of game time
constexpr int64_t kMaxHitPoints = 1000000;

class Fields {
public:
    Fields(const toml::table& table, Problems& problems, std::string what);
    // Reports every key that no read asked for.
    ~Fields();
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    // Each read leaves `out` alone when the key is missing (a problem only when `required`) or wrong.
    bool integer(const char* key, int32_t& out, int64_t low, int64_t high, bool required = false);
    bool flag(const char* key, bool& out, bool required = false);
    bool text(const char* key, std::string& out, bool required = false);
    // The object's own "name", defined among `names` (a problem when it is taken).
    bool defines(Names& names, std::string& out);
    // A name that must already be defined among `names`.
    bool name(const char* key, std::string& out, const Names& names, bool required = false);
    // A point [x, y] inside the map.
    bool point(const char* key, Point& out, int32_t width, int32_t height, bool required = false);
    const toml::node* node(const char* key, bool required = false);
    // Keys of a table refused for another mistake: known, so not reported, though not read.
    template <std::size_t N>
    void pass(const char* const (&keys)[N])
    {
        m_read.insert(keys, keys + N);
    }
    const toml::table* table(const char* key, bool required = false);
    const toml::array* array(const char* key, bool required = false);

    const toml::table& source() const { return m_table; }
    Problems& problems() { return m_problems; }
    const std::string& what() const { return m_what; }
    // A problem at the key's value, or at the table when the key is missing.
    void fail(const char* key, const std::string& message);

private:
    const toml::table& m_table;
    Problems& m_problems;
    std::string m_what;
    std::set<std::string> m_read;
};

// A number checked against its range, reported at `where`.
bool integerIn(const toml::node& value, int32_t& out, int64_t low, int64_t high, const std::string& what,
               Problems& problems);
// A name checked against those defined.
bool knownName(const toml::node& value, std::string& out, const Names& names, Problems& problems);
// Each element of an array of tables, with its Fields; a problem for any element that is not a table.
template <class Read>
void forEachTable(const toml::array* tables, Problems& problems, const std::string& what, Read read)
{
    if (!tables)
        return;
    for (const toml::node& element : *tables) {
        if (const toml::table* entry = element.as_table()) {
            Fields fields(*entry, problems, what);
            read(fields);
        } else {
            problems.add(element.source(), "each " + what + " must be a table");
        }
    }
}

}  // namespace sandbox
