/*
 * Reads the keys of one TOML table through a Fields object that remembers every key asked for, so
 * that its destructor can report each remaining key as unknown. Every mistake goes into a shared
 * Problems list as "file:line:column: message". Names keeps each defined name with the position of
 * its first definition, which is used to report duplicates and references to undefined names. Each
 * typed read calls node() first, which marks the key as read even when it is missing or of the
 * wrong kind. It then checks the kind and range, and writes `out` only when both checks pass.
 */
#include "tools/sandbox/toml_fields.h"

namespace sandbox {

void Problems::add(const toml::source_position& where, const std::string& message)
{
    m_all.push_back(m_file + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) + ": " + message);
}

void Problems::add(const toml::source_region& where, const std::string& message)
{
    // A region is reported at its first character.
    add(where.begin, message);
}

bool Names::define(const std::string& name, const toml::source_region& where, Problems& problems)
{
    // emplace leaves an existing entry alone, so `found` points at the first definition and its
    // line is the one quoted; the later one is not recorded.
    const auto [found, added] = m_defined.emplace(name, where.begin);
    if (!added)
        problems.add(where, "duplicate " + m_kind + " name '" + name + "' (first defined at line " +
                                std::to_string(found->second.line) + ")");
    return added;
}

Fields::Fields(const toml::table& table, Problems& problems, std::string what)
    : m_table(table), m_problems(problems), m_what(std::move(what))
{
}

Fields::~Fields()
{
    // This runs when the Fields goes out of scope, so every read must come before that; keys
    // marked by node() or pass() are skipped, and each other key is reported at the key itself.
    for (const auto& [key, value] : m_table)
        if (m_read.count(std::string(key.str())) == 0)
            m_problems.add(key.source(), "unknown key '" + std::string(key.str()) + "' in " + m_what);
}

void Fields::fail(const char* key, const std::string& message)
{
    // The problem is placed at the value when the key exists, otherwise at the whole table.
    const toml::node* value = m_table.get(key);
    m_problems.add(value ? value->source() : m_table.source(), message);
}

const toml::node* Fields::node(const char* key, bool required)
{
    // The key is marked before the lookup, so a missing optional key or a value of the wrong kind
    // is never also reported as unknown.
    m_read.insert(key);
    const toml::node* value = m_table.get(key);
    if (!value && required)
        fail(key, m_what + " needs '" + key + "'");
    return value;
}

const toml::table* Fields::table(const char* key, bool required)
{
    const toml::node* value = node(key, required);
    if (value && !value->is_table())
        fail(key, "'" + std::string(key) + "' must be a table");
    // A value of the wrong kind still yields nullptr from as_table(), so callers get null both
    // when the key is missing and when it is mistyped.
    return value ? value->as_table() : nullptr;
}

const toml::array* Fields::array(const char* key, bool required)
{
    const toml::node* value = node(key, required);
    if (value && !value->is_array())
        fail(key, "'" + std::string(key) + "' must be an array");
    return value ? value->as_array() : nullptr;
}

bool integerIn(const toml::node& value, int32_t& out, int64_t low, int64_t high, const std::string& what,
               Problems& problems)
{
    // value_exact yields a number only for a TOML integer; a float such as 3.0 or a text gives
    // none.
    const std::optional<int64_t> number = value.value_exact<int64_t>();
    if (!number) {
        problems.add(value.source(), what + " must be an integer");
        return false;
    }
    // The range is inclusive and is checked in 64 bits before narrowing, so the cast below keeps
    // the value whenever low and high lie within int32.
    if (*number < low || *number > high) {
        problems.add(value.source(), what + " must be between " + std::to_string(low) + " and " +
                                         std::to_string(high) + ", not " + std::to_string(*number));
        return false;
    }
    out = static_cast<int32_t>(*number);
    return true;
}

bool knownName(const toml::node& value, std::string& out, const Names& names, Problems& problems)
{
    // Only a TOML string is accepted as a name.
    const std::optional<std::string> text = value.value_exact<std::string>();
    if (!text) {
        problems.add(value.source(), "a " + names.kind() + " is named by a text");
        return false;
    }
    if (!names.has(*text)) {
        problems.add(value.source(), "unknown " + names.kind() + " '" + *text + "'");
        return false;
    }
    out = *text;
    return true;
}

bool Fields::integer(const char* key, int32_t& out, int64_t low, int64_t high, bool required)
{
    const toml::node* value = node(key, required);
    // When the key is missing, the read returns false before any range check, and a problem was
    // already added only if the key is required.
    return value && integerIn(*value, out, low, high, "'" + std::string(key) + "'", m_problems);
}

bool Fields::flag(const char* key, bool& out, bool required)
{
    const toml::node* value = node(key, required);
    if (!value)
        return false;
    if (!value->is_boolean()) {
        fail(key, "'" + std::string(key) + "' must be true or false");
        return false;
    }
    // `out` is written only after the kind check has passed.
    out = value->as_boolean()->get();
    return true;
}

bool Fields::text(const char* key, std::string& out, bool required)
{
    const toml::node* value = node(key, required);
    if (!value)
        return false;
    if (!value->is_string()) {
        fail(key, "'" + std::string(key) + "' must be a text");
        return false;
    }
    out = value->as_string()->get();
    return true;
}

bool Fields::defines(Names& names, std::string& out)
{
    // Once text() succeeds, node("name") is non-null, and a duplicate is reported at the name's
    // value.
    return text("name", out, true) && names.define(out, node("name")->source(), m_problems);
}

bool Fields::name(const char* key, std::string& out, const Names& names, bool required)
{
    const toml::node* value = node(key, required);
    return value && knownName(*value, out, names, m_problems);
}

bool Fields::point(const char* key, Point& out, int32_t width, int32_t height, bool required)
{
    const toml::node* value = node(key, required);
    if (!value)
        return false;
    const toml::array* pair = value->as_array();
    // A non-array and an array that is not exactly two long share one message.
    if (!pair || pair->size() != 2) {
        fail(key, "'" + std::string(key) + "' must be a point [x, y]");
        return false;
    }
    Point read;
    // x must lie in 0..width and y in 0..height, both inclusive. The && skips y after a bad x, and
    // `read` is local, so `out` changes only when both values pass.
    const bool good = integerIn(*pair->get(0), read.x, 0, width, "x", m_problems) &&
                      integerIn(*pair->get(1), read.y, 0, height, "y", m_problems);
    if (good)
        out = read;
    return good;
}

}  // namespace sandbox
