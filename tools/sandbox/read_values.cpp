// Parameter values: by the plug-in's declared type word for script calls, by the value itself for the
// parameter lists of machines and messages.
#include <map>

#include "tools/sandbox/reader_state.h"

namespace sandbox {

namespace {

using sim::VarType;

// What a type word takes from a scenario: the variable it becomes, the names it refers to (none for
// values written out) and how to say what is wanted.
struct TypeWord {
    // The variable type an argument of this word gets.
    VarType type;
    // Which name table of ReaderState holds the words that can be given by name; null when only
    // written-out values or references are taken.
    Names ReaderState::*names;
    // The accepted forms, as given in messages.
    const char* wanted;
};

// Built once, on the first call. Keys are the plug-in's type words as spelled. INT and
// FurmationType take only values; UnitType is also an integer, but it can be given by a unit
// type's name.
const std::map<std::string, TypeWord>& typeWords()
{
    static const std::map<std::string, TypeWord> words = {
        {"INT", {VarType::Int, nullptr, "an integer, { area = NAME } or { variable = NAME }"}},
        {"FurmationType", {VarType::Int, nullptr, "an integer or { variable = NAME }"}},
        {"UnitType", {VarType::Int, &ReaderState::unitTypes, "a unit type's name or number"}},
        {"BOOL", {VarType::Bool, nullptr, "true, false or { variable = NAME }"}},
        {"STR", {VarType::Str, nullptr, "a text or { variable = NAME }"}},
        {"GROUP", {VarType::Group, &ReaderState::groups, "a group's name"}},
        {"NODE", {VarType::Node, &ReaderState::nodes, "a node's name"}},
        {"ARRAY", {VarType::Array, &ReaderState::arrays, "an array's name"}},
        {"UnitAbility", {VarType::Ability, &ReaderState::abilities, "an ability's name"}},
        {"CAMERA", {VarType::Camera, &ReaderState::cameras, "a camera's name"}},
        {"WeaponModificators", {VarType::WeaponMod, &ReaderState::weapons, "a weapon's name"}},
    };
    return words;
}

// Names a variable's type in messages: Bool and Str by their words, and any other type as INT.
const char* typeName(VarType type)
{
    switch (type) {
    case VarType::Bool:
        return "BOOL";
    case VarType::Str:
        return "STR";
    default:
        return "INT";
    }
}

// { nothing = true }: a parameter that names no object, as a handle the engine holds for nothing.
bool readNothing(const toml::table& table, Argument& out, ReaderState& state)
{
    // Only a boolean true is accepted, and anything else is reported. Only the source is set;
    // `out.type` stays as the caller gave it.
    const toml::node* nothing = table.get("nothing");
    if (!nothing || !nothing->is_boolean() || !nothing->as_boolean()->get()) {
        state.problems.add(table.source(), "a parameter that names nothing is written { nothing = true }");
        return false;
    }
    out.value.source = Value::Source::Nothing;
    return true;
}

// { area = NAME } or { variable = NAME }: the one key of a reference table.
bool readReference(const toml::table& table, Argument& out, ReaderState& state)
{
    // 'nothing' is recognised only as the sole key. Any table without exactly one key is refused.
    if (table.size() == 1 && table.contains("nothing"))
        return readNothing(table, out, state);
    if (table.size() != 1) {
        state.problems.add(table.source(), "a reference names one object: { group = }, { node = }, { array = }, "
                                           "{ area = } or { variable = }");
        return false;
    }
    const auto entry = *table.begin();  // a pair of references into the table
    const toml::key& key = entry.first;
    const toml::node& target = entry.second;
    const std::map<std::string, std::pair<Names ReaderState::*, VarType>> kinds = {
        {"group", {&ReaderState::groups, VarType::Group}}, {"node", {&ReaderState::nodes, VarType::Node}},
        {"array", {&ReaderState::arrays, VarType::Array}}, {"area", {&ReaderState::areas, VarType::Int}},
        {"variable", {&ReaderState::variables, VarType::Int}}};
    const auto kind = kinds.find(std::string(key.str()));
    if (kind == kinds.end()) {
        state.problems.add(key.source(), "unknown reference '" + std::string(key.str()) + "'");
        return false;
    }
    // knownName is handed state.problems; a false result returns here with no message added.
    if (!knownName(target, out.value.text, state.*(kind->second.first), state.problems))
        return false;
    // The type comes from the kind of reference: 'area' gives Int with the Area source. 'variable'
    // then takes the variable's own declared type, looked up only after knownName found the name.
    out.type = kind->second.second;
    out.value.source = Value::Source::Named;
    if (kind->first == "area")
        out.value.source = Value::Source::Area;
    if (kind->first == "variable") {
        out.value.source = Value::Source::Variable;
        out.type = state.variable(out.value.text)->type;
    }
    return true;
}

// Accepts a boolean, a text or an integer that fits in int32. Anything else, such as 3000000000 or
// an array, returns false with no message, and the caller reports it.
bool readLiteral(const toml::node& value, Argument& out)
{
    if (value.is_boolean()) {
        out.type = VarType::Bool;
        out.value.flag = value.as_boolean()->get();
    } else if (value.is_string()) {
        out.type = VarType::Str;
        out.value.text = value.as_string()->get();
    } else if (const std::optional<int64_t> number = value.value_exact<int64_t>();
               number && *number >= INT32_MIN && *number <= INT32_MAX) {
        out.type = VarType::Int;
        out.value.number = static_cast<int32_t>(*number);
    } else {
        return false;
    }
    return true;
}

}  // namespace

// With no declared type, a reference is accepted unless it names nothing, because there is no
// object type for the nothing handle to stand for. Anything else must be a literal.
bool readInferredValue(const toml::node& value, Argument& out, ReaderState& state)
{
    if (const toml::table* reference = value.as_table()) {
        if (!readReference(*reference, out, state))
            return false;
        if (out.value.source != Value::Source::Nothing)
            return true;
        state.problems.add(reference->source(), "'" + out.name + "' has no declared type to name nothing of");
        return false;
    }
    if (readLiteral(value, out))
        return true;
    state.problems.add(value.source(), "'" + out.name + "' must be an integer, true or false, a text or a reference");
    return false;
}

namespace {

// A reference where a type word is wanted: an area's id for an INT, or a live link to a variable of the
// same kind. Objects are named by their names alone, so { group = } and the like are refused.
bool readDeclaredReference(const toml::table& table, const TypeWord& wanted, const std::string& typeWord,
                           Argument& out, ReaderState& state, const std::string& what)
{
    // `read` starts with the wanted type, so a nothing reference carries the declared object type.
    // Value types Int, Bool and Str refuse nothing.
    Argument read{out.name, wanted.type, {}};
    if (!readReference(table, read, state))
        return false;
    if (read.value.source == Value::Source::Nothing) {
        if (wanted.type == VarType::Int || wanted.type == VarType::Bool || wanted.type == VarType::Str) {
            state.problems.add(table.source(), what + " is " + typeWord + ": a value, which cannot name nothing");
            return false;
        }
        out = read;
        return true;
    }
    const bool area = read.value.source == Value::Source::Area;
    // Named objects are always refused here. Areas are taken only by the word "INT" itself, so
    // FurmationType and UnitType refuse them even though both are Int.
    if (read.value.source == Value::Source::Named || (area && typeWord != "INT")) {
        state.problems.add(table.source(), what + " is " + typeWord + ": " + wanted.wanted);
        return false;
    }
    // A variable must have the exact type. An Int variable passes for UnitType; the same variable
    // fails for BOOL.
    if (read.type != wanted.type) {
        state.problems.add(table.source(), what + " is " + typeWord + ", but variable '" + read.value.text +
                                               "' is " + typeName(read.type));
        return false;
    }
    out = read;
    return true;
}

// An object by its name; a unit type's name stands for its number.
bool readDeclaredName(const toml::node& value, const TypeWord& wanted, Argument& out, ReaderState& state)
{
    // For an Int word with a name table (UnitType in typeWords), the name becomes the unit type's
    // number as a Literal. Other words keep the name with the Named source.
    Argument read{out.name, wanted.type, {}};
    if (!knownName(value, read.value.text, state.*wanted.names, state.problems))
        return false;
    read.value.source = Value::Source::Named;
    if (wanted.type == VarType::Int) {
        read.value.source = Value::Source::Literal;
        read.value.number = state.unitType(read.value.text)->type;
    }
    out = read;
    return true;
}

}  // namespace

bool readDeclaredValue(const toml::node& value, const std::string& typeWord, Argument& out, ReaderState& state,
                       const std::string& what)
{
    // An unknown type word is reported rather than guessed.
    const auto word = typeWords().find(typeWord);
    if (word == typeWords().end()) {
        state.problems.add(value.source(), what + " has the type '" + typeWord + "', which a scenario cannot give");
        return false;
    }
    const TypeWord& wanted = word->second;
    if (const toml::table* reference = value.as_table())
        return readDeclaredReference(*reference, wanted, typeWord, out, state, what);
    // Tables go to readDeclaredReference. Strings go to readDeclaredName only when the word has a
    // name table; otherwise a string falls through to the literal read.
    if (wanted.names && value.is_string())
        return readDeclaredName(value, wanted, out, state);
    Argument literal{out.name, wanted.type, {}};
    // A literal is allowed when the word has no name table, or when it is Int. So UnitType takes
    // 7, but GROUP refuses 5. BOOL given "yes" reads as Str, fails the type test and is reported.
    const bool written = wanted.names == nullptr || wanted.type == VarType::Int;
    if (written && readLiteral(value, literal) && literal.type == wanted.type) {
        out = literal;
        return true;
    }
    state.problems.add(value.source(), what + " is " + typeWord + ": " + wanted.wanted);
    return false;
}

}  // namespace sandbox
