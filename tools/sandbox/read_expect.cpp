// The expectations of a scenario (what must hold of its run, and when) and the machine variables its
// record watches.
#include <algorithm>
#include <optional>

#include "engine_sim/loader.h"
#include "tools/sandbox/event.h"
#include "tools/sandbox/machine_kinds.h"
#include "tools/sandbox/reader_state.h"

namespace sandbox {

namespace {

using What = ExpectSpec::What;
using When = ExpectSpec::When;

// The keys that say what an expectation looks at; an expectation has one of them.
const std::pair<const char*, What> kWhatKeys[] = {
    {"state", What::State},       {"passed", What::Passed}, {"living", What::Living},
    {"nation", What::Nation},     {"inside", What::Inside}, {"variable", What::Variable},
    {"call", What::Call},         {"events", What::Events},
};

// The list shown in the message when an expectation names none, or several, of kWhatKeys; it must
// be kept in step with that table.
const char* const kWhatList = "state, passed, living, nation, inside, variable, call or events";

// A number, or a range { at_least = , at_most = } (either bound may be left out); a mistake is a problem.
void readWanted(const toml::node& value, Wanted& out, const std::string& what, Problems& problems)
{
    // These bounds keep every number read within int32 range.
    constexpr int64_t kLow = INT32_MIN;
    constexpr int64_t kHigh = INT32_MAX;
    const toml::table* range = value.as_table();
    // A plain value is an exact count: 3 becomes {3, 3}. When it cannot be read, `out` keeps
    // whatever the caller set.
    if (!range) {
        int32_t exact = 0;
        if (integerIn(value, exact, kLow, kHigh, what, problems))
            out = {exact, exact};
        return;
    }
    Fields fields(*range, problems, what);
    // A bound that is left out stays at the int32 extreme, so { at_least = 2 } gives {2,
    // INT32_MAX}.
    int32_t low = INT32_MIN;
    int32_t high = INT32_MAX;
    // A table with neither key is refused rather than read as a range with no bounds.
    const bool bounded = fields.node("at_least") || fields.node("at_most");
    if (!bounded) {
        problems.add(range->source(), what + " must be a number or a range { at_least = , at_most = }");
        return;
    }
    // If a given bound cannot be read, the function returns without setting `out`.
    if ((fields.node("at_least") && !fields.integer("at_least", low, kLow, kHigh)) ||
        (fields.node("at_most") && !fields.integer("at_most", high, kLow, kHigh)))
        return;
    // For example, { at_least = 5, at_most = 2 } is reported as an empty range.
    if (low > high) {
        problems.add(range->source(), what + " is an empty range: at least " + std::to_string(low) + " and at most " +
                                          std::to_string(high));
        return;
    }
    out = {low, high};
}

// When `required` is false and the key is absent, `out` keeps the caller's default, such as {1,
// INT32_MAX} for 'count'.
void readWantedKey(Fields& fields, const char* key, Wanted& out, bool required)
{
    if (const toml::node* value = fields.node(key, required))
        readWanted(*value, out, "'" + std::string(key) + "'", fields.problems());
}

// At, by or from a time, never, or (when none is given) at the end of the run.
void readWhen(Fields& fields, ExpectSpec& expect, const ReaderState& state)
{
    // Each time key that is present sets `when` and reads its time. If several are present, the
    // last in this order ends up in expect.when, and the check at the end reports the clash.
    const std::pair<const char*, When> times[] = {{"at", When::At}, {"by", When::By}, {"from", When::From}};
    int given = 0;
    for (const auto& [key, when] : times)
        if (fields.node(key)) {
            ++given;
            expect.when = when;
            readRunTime(fields, key, expect.time, state);
        }
    bool never = false;
    // never = false counts as not given.
    if (fields.flag("never", never) && never) {
        ++given;
        expect.when = When::Never;
    }
    if (given > 1)
        fields.fail("never", "an expectation holds at, by or from one time, or never; not several of them");
}

// The group or the kind of smart object looked at: `need` says whether one must be given.
void readSubject(Fields& fields, ExpectSpec& expect, const ReaderState& state, bool need)
{
    // The kind is checked with statesOf, which knows the same kinds as variablesOf.
    const bool group = fields.name("group", expect.group, state.groups);
    if (fields.text("kind", expect.kind) && !statesOf(expect.kind))
        fields.fail("kind", "unknown machine kind '" + expect.kind + "'");
    if (group && !expect.kind.empty())
        fields.fail("kind", "an expectation looks at a group or a kind of machine, not both");
    // State and passed expectations need a subject. A variable expectation does not, because
    // without one it names a script variable.
    if (need && !fields.node("group") && !fields.node("kind"))
        fields.fail("group", fields.what() + " needs 'group' or 'kind'");
}

// The kind of machine a scenario places on the group, "" when none (a call may still make one).
std::string placedKind(const std::string& group, const ReaderState& state)
{
    // The first machine placed on the group decides the kind.
    for (const MachineSpec& machine : state.scenario.machines)
        if (machine.group == group)
            return machine.kind;
    return {};
}

// A state the machines looked at (of the kind given, or of the group's placed kind, or any) can be in.
void readState(Fields& fields, const char* key, ExpectSpec& expect, const ReaderState& state)
{
    readSubject(fields, expect, state, true);
    if (!fields.text(key, expect.name))
        return;
    // The kind to check against is the one given, else the kind placed on the group. With neither,
    // any kind's state is accepted. For example, a group carrying FSM_PATROL with state "ST_BACK"
    // fails as "no machine of kind FSM_PATROL has the state 'ST_BACK'".
    const std::string kind = expect.kind.empty() ? placedKind(expect.group, state) : expect.kind;
    const std::vector<std::string>* states = kind.empty() ? nullptr : statesOf(kind);
    const bool known = states ? std::count(states->begin(), states->end(), expect.name) != 0 : anyMachineHas(expect.name);
    if (!known)
        fields.fail(key, "no machine" + (kind.empty() ? std::string() : " of kind " + kind) + " has the state '" +
                             expect.name + "'");
}

// A variable the machines looked at (of `kind`, or of the group's placed kind, or any) can hold.
bool machineCanHold(const std::string& variable, const std::string& group, std::string kind,
                    const ReaderState& state, std::string& mistake)
{
    // `kind` is taken by value so that the placed kind can replace an empty one here.
    if (kind.empty() && !group.empty())
        kind = placedKind(group, state);
    const std::vector<std::string>* names = kind.empty() ? nullptr : variablesOf(kind);
    if (names ? std::count(names->begin(), names->end(), variable) != 0 : anyMachineHolds(variable))
        return true;
    mistake = "no machine" + (kind.empty() ? std::string() : " of kind " + kind) + " holds a variable '" +
              variable + "'";
    return false;
}

// A variable's value: of the script's variable, the type it was given; of a machine's, the value's own.
void readVariable(Fields& fields, ExpectSpec& expect, const ReaderState& state)
{
    readSubject(fields, expect, state, false);
    // The variable is a machine's when either key is present, even if reading that key failed.
    const bool machine = fields.node("group") || fields.node("kind");
    // 'value' is required, and it is asked for before the return below so that it is checked even
    // when the variable name is not read.
    const toml::node* value = fields.node("value", true);
    if (machine ? !fields.text("variable", expect.name) : !fields.name("variable", expect.name, state.variables))
        return;
    std::string mistake;
    if (machine && !machineCanHold(expect.name, expect.group, expect.kind, state, mistake))
        fields.fail("variable", mistake);
    if (!value)
        return;
    const VariableSpec* script = machine ? nullptr : state.variable(expect.name);
    // A script variable is an integer unless its type is Bool or Str. A machine variable is an
    // integer when the value is an integer or a range table. So a script Str variable given 3
    // falls through to the error below.
    const bool integer = script ? script->type != sim::VarType::Bool && script->type != sim::VarType::Str
                                : value->is_integer() || value->is_table();
    if (integer) {
        expect.type = sim::VarType::Int;
        readWanted(*value, expect.count, "'value'", fields.problems());
    } else if (value->is_boolean() && (!script || script->type == sim::VarType::Bool)) {
        expect.type = sim::VarType::Bool;
        expect.value.flag = value->as_boolean()->get();
    } else if (value->is_string() && (!script || script->type == sim::VarType::Str)) {
        expect.type = sim::VarType::Str;
        expect.value.text = value->as_string()->get();
    } else {
        fields.fail("value", "'value' must be an integer or a range, true or false, or a text" +
                                 std::string(script ? ", as variable '" + expect.name + "' holds" : ""));
    }
}

void readCall(Fields& fields, ExpectSpec& expect, ReaderState& state)
{
    // The group is optional for a call expectation; the result is required and may be a number or
    // a range.
    fields.name("group", expect.group, state.groups);
    if (fields.text("call", expect.name) && state.functions.count(expect.name) == 0)
        fields.fail("call", "the plug-in declares no function '" + expect.name + "'");
    readWantedKey(fields, "result", expect.count, true);
}

// Events of a kind, with the fields given; at least one unless a count is given.
void readEvents(Fields& fields, ExpectSpec& expect, ReaderState& state)
{
    const std::vector<std::string>* known = nullptr;
    // For an unknown kind, `known` stays null, so the keys of 'where' are not checked against
    // fields; only their values are checked.
    if (fields.text("events", expect.name) && !(known = eventFields(expect.name)))
        fields.fail("events", "no run records events of the kind '" + expect.name + "'");
    if (fields.node("since"))
        readRunTime(fields, "since", expect.since, state);
    // The default is at least one event; count = 0 expects none.
    expect.count = {1, INT32_MAX};
    readWantedKey(fields, "count", expect.count, false);
    const toml::table* where = fields.table("where");
    if (!where)
        return;
    for (const auto& [key, value] : *where) {
        Argument field;
        field.name = std::string(key.str());
        // An unknown field is reported, and its value is not read.
        if (known && std::find(known->begin(), known->end(), field.name) == known->end())
            state.problems.add(key.source(), "'" + expect.name + "' events have no field '" + field.name + "'");
        else if (value.is_table() || !readInferredValue(value, field, state))
            state.problems.add(value.source(), "a field of 'where' must be an integer, true or false, or a text");
        else
            expect.fields.push_back(field);
    }
}

void readWhat(Fields& fields, ExpectSpec& expect, ReaderState& state)
{
    // Each kind of expectation reads the keys it looks at into the shared ExpectSpec fields, such
    // as group, name and count.
    switch (expect.what) {
    case What::State:
    case What::Passed:
        readState(fields, expect.what == What::State ? "state" : "passed", expect, state);
        break;
    case What::Living:
        fields.name("group", expect.group, state.groups, true);
        readWantedKey(fields, "living", expect.count, true);
        break;
    case What::Nation:
        fields.name("group", expect.group, state.groups, true);
        readWantedKey(fields, "nation", expect.count, true);
        break;
    case What::Inside:
        fields.name("group", expect.group, state.groups, true);
        fields.name("inside", expect.name, state.nodes);
        // Inside defaults to at least one unit of the group at the node.
        expect.count = {1, INT32_MAX};
        readWantedKey(fields, "count", expect.count, false);
        break;
    case What::Variable:
        readVariable(fields, expect, state);
        break;
    case What::Call:
        readCall(fields, expect, state);
        break;
    case What::Events:
        readEvents(fields, expect, state);
        break;
    }
}

// The names of a watch: a non-empty list of texts, each a variable the machines watched can hold.
void readWatchedNames(Fields& fields, WatchSpec& watch, const ReaderState& state)
{
    // A required list. When it is absent, the watch is still added, but with no names.
    const toml::array* names = fields.array("variables", true);
    if (!names)
        return;
    // An empty list is reported; the loop below then adds nothing.
    if (names->empty())
        fields.fail("variables", "'variables' names no variable");
    for (const toml::node& element : *names) {
        // value<std::string>() gives nothing for an element that is not a text.
        const std::optional<std::string> name = element.value<std::string>();
        std::string mistake;
        if (!name)
            fields.problems().add(element.source(), "each of 'variables' must be a text");
        else if (!machineCanHold(*name, watch.group, watch.kind, state, mistake))
            fields.problems().add(element.source(), mistake);
        else
            watch.variables.push_back(*name);
    }
}

}  // namespace

void readWatches(Fields& top, ReaderState& state)
{
    // Each table in the 'watch' array becomes one WatchSpec.
    forEachTable(top.array("watch"), state.problems, "watch", [&](Fields& fields) {
        WatchSpec watch;
        fields.name("group", watch.group, state.groups);
        if (fields.text("kind", watch.kind) && !statesOf(watch.kind))
            fields.fail("kind", "unknown machine kind '" + watch.kind + "'");
        // Exactly one of group or kind must be given; both or neither is reported.
        if ((fields.node("group") != nullptr) == (fields.node("kind") != nullptr))
            fields.fail("group", "a watch looks at the machine of a group or at the machines of a kind: one of them");
        readWatchedNames(fields, watch, state);
        // The watch is kept even when problems were found; any problem stops the scenario from
        // being run.
        state.scenario.watches.push_back(watch);
    });
}

void readExpectations(Fields& top, ReaderState& state)
{
    forEachTable(top.array("expect"), state.problems, "expectation", [&](Fields& fields) {
        ExpectSpec expect;
        // The table's starting line and column, which begin each failure message for this
        // expectation.
        expect.line = static_cast<int32_t>(fields.source().source().begin.line);
        expect.column = static_cast<int32_t>(fields.source().source().begin.column);
        readWhen(fields, expect, state);
        int found = 0;
        const char* another = "at";  // where to report a mistake: the second key of what is looked at
        // The first key found sets `what`, and the second key found becomes the place to report.
        // For example, with state and call both given, what is State and the mistake is reported
        // at "call". With none found, the report goes at "at".
        for (const auto& [key, what] : kWhatKeys)
            if (fields.node(key) && found++ == 0)
                expect.what = what;
            else if (fields.node(key) && found == 2)
                another = key;
        if (found != 1) {
            fields.fail(another,
                        std::string("an expectation looks at one of ") + kWhatList + (found == 0 ? "" : ", not several"));
            // These keys are passed over so that only the one mistake above is reported for this
            // table.
            fields.pass({"group", "kind", "value", "count", "result", "where", "since"});  // the mistake is above
            return;
        }
        // The expectation is added even when reading it found problems, because those problems
        // already stop the run.
        readWhat(fields, expect, state);
        state.scenario.expectations.push_back(expect);
    });
}

}  // namespace sandbox
