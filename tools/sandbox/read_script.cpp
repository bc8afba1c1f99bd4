// The script part of a scenario: when the run ends, the machines placed from the start, the script
// calls and the world events at their times.
#include <algorithm>

#include "engine_sim/loader.h"
#include "tools/sandbox/machine_kinds.h"
#include "tools/sandbox/reader_state.h"

namespace sandbox {

std::string timeText(int32_t time)
{
    return std::to_string(time);
}

// Reads the integer at `key` and checks it against four rules in order: not negative, not before
// `previous`, a whole multiple of sim::kTickLength, and not after state.scenario.until. The first
// rule broken is the one reported. `out` is written only when every check passes, so on failure
// the caller keeps whatever value it had.
bool readRunTime(Fields& fields, const char* key, int32_t& out, const ReaderState& state, int32_t previous)
{
    const toml::node* at = fields.node(key, true);
    int32_t time = 0;
    // A missing or non-integer value returns false here with no message of this function's own.
    if (!at || !integerIn(*at, time, INT32_MIN, INT32_MAX, "'" + std::string(key) + "'", fields.problems()))
        return false;
    std::string mistake;
    // The negative test comes before the `previous` test. While `previous` is still 0, a negative
    // time would fail both tests, and this message names the real limit. For example, -5 gets "the
    // run starts at 0" rather than a comparison with 0.
    if (time < 0)
        mistake = "time " + timeText(time) + " is in the past: the run starts at 0";
    else if (time < previous)
        mistake = "time " + timeText(time) + " is in the past: the " + fields.what() + " above is at " + timeText(previous);
    else if (time % sim::kTickLength != 0)
        mistake = "time " + timeText(time) + " is not a whole number of updates (of " + timeText(sim::kTickLength) + ")";
    else if (time > state.scenario.until)
        mistake = "time " + timeText(time) + " is after the end of the run (" + timeText(state.scenario.until) + ")";
    if (!mistake.empty()) {
        fields.fail(key, mistake);
        return false;
    }
    out = time;
    return true;
}

namespace {

// The time of a call or world event, not before the entry above it (`previous`, which moves on to it).
void readTime(Fields& fields, int32_t& out, int32_t& previous, const ReaderState& state)
{
    // `previous` moves on only after a good time. With entries at 100, -5 and 200, the 200 is
    // compared with 100, not with the rejected -5.
    if (readRunTime(fields, "at", out, state, previous))
        previous = out;
}

// Tries 'destroyed', then 'variable', then 'group', and the first key that reads as a known name
// sets the kind. 'group' is passed as required only when neither of the other two keys is present.
// So an empty stop table is reported against 'group'.
void readStop(const toml::table& table, ReaderState& state)
{
    Fields fields(table, state.problems, "the stop condition");
    StopCondition& stop = state.scenario.stop;
    if (fields.name("destroyed", stop.subject, state.groups)) {
        stop.kind = StopCondition::Kind::GroupDestroyed;
    } else if (fields.name("variable", stop.subject, state.variables)) {
        stop.kind = StopCondition::Kind::VariableSet;
    } else if (fields.name("group", stop.subject, state.groups, !fields.node("destroyed") && !fields.node("variable"))) {
        stop.kind = StopCondition::Kind::MachineState;
        // The state is checked with anyMachineHas alone, not against the machines of the group
        // named.
        if (fields.text("state", stop.state, true) && !anyMachineHas(stop.state))
            fields.fail("state", "no machine has the state '" + stop.state + "'");
    }
}

// Parameters by their names: by the declared types when `declared` is given, else by their values.
std::vector<Argument> readArguments(const toml::table* table, const sim::DeclaredFunction* declared, ReaderState& state)
{
    std::vector<Argument> arguments;
    if (!table)
        return arguments;
    for (const auto& [key, value] : *table) {
        Argument argument;
        argument.name = std::string(key.str());
        if (!declared) {
            if (readInferredValue(value, argument, state))
                arguments.push_back(argument);
            continue;
        }
        const auto param = std::find_if(declared->params.begin(), declared->params.end(),
                                        [&](const sim::DeclaredParam& p) { return p.name == argument.name; });
        // A key that matches no declared parameter name is reported at the key's own place in the
        // source.
        if (param == declared->params.end())
            state.problems.add(key.source(), declared->name + " has no parameter '" + argument.name + "'");
        else if (readDeclaredValue(value, param->type, argument, state,
                                   "parameter '" + argument.name + "' of " + declared->name))
            arguments.push_back(argument);
    }
    return arguments;
}

// Each machine defines its name in state.machines, which world events later look up through 'to'.
// The kind must be a key of sim::machineKinds(). The state is checked only when statesOf gives a
// list for the kind. The machine is pushed even when some of its keys were reported.
void readMachines(Fields& top, ReaderState& state)
{
    forEachTable(top.array("machines"), state.problems, "machine", [&](Fields& fields) {
        MachineSpec machine;
        fields.defines(state.machines, machine.name);
        if (fields.text("kind", machine.kind, true)) {
            const auto& kinds = sim::machineKinds();
            if (std::none_of(kinds.begin(), kinds.end(), [&](const auto& kind) { return kind.first == machine.kind; }))
                fields.fail("kind", "unknown machine kind '" + machine.kind + "'");
        }
        fields.name("group", machine.group, state.groups, true);
        const std::vector<std::string>* states = statesOf(machine.kind);
        if (fields.text("state", machine.state, true) && states &&
            std::count(states->begin(), states->end(), machine.state) == 0)
            fields.fail("state", "a machine of kind " + machine.kind + " has no state '" + machine.state + "'");
        // Machines have no declared parameter types, so each value's type comes from the value
        // itself.
        machine.params = readArguments(fields.table("params"), nullptr, state);
        state.scenario.machines.push_back(machine);
    });
}

// `previous` belongs to this lambda's run alone: calls must be in non-decreasing time order among
// themselves, apart from the world events.
void readCalls(Fields& top, ReaderState& state)
{
    int32_t previous = 0;
    forEachTable(top.array("calls"), state.problems, "call", [&](Fields& fields) {
        CallSpec call;
        readTime(fields, call.at, previous, state);
        const sim::DeclaredFunction* declared = nullptr;
        // The function must be one the plug-in declares in state.functions; its declaration then
        // gives the type word of each parameter.
        if (fields.text("function", call.function, true)) {
            const auto found = state.functions.find(call.function);
            if (found == state.functions.end())
                fields.fail("function", "the plug-in declares no function '" + call.function + "'");
            else
                declared = found->second;
        }
        // 'params' is taken from the table even when the function is unknown. Its arguments are
        // read only against a declaration, so in that case call.args stays empty.
        const toml::table* params = fields.table("params");
        if (declared)
            call.args = readArguments(params, declared, state);
        state.scenario.calls.push_back(call);
    });
}

// The same names, in the same order, as the `actions` table in readAction; it is used only in
// messages.
const char* const kActions = "move, attack, kill, produce, message, set, select, skip, centre or ability";
// The keys that say more of an action: what it moves to, how many, which nation, ...
const char* const kActionDetails[] = {"to", "target", "count", "by", "unit", "params", "value", "nation", "second", "activator"};

// The player's request to skip or centre a conversation: `skip = true`.
void readRequest(Fields& fields, const char* key)
{
    // The key is required and must hold true. A false value is reported, since the key exists only
    // to ask for the request.
    bool asked = false;
    if (fields.flag(key, asked, true) && !asked)
        fields.fail(key, "'" + std::string(key) + "' is a request: write " + key + " = true");
}

// A script variable's new value, of the variable's own type.
void readSetValue(Fields& fields, WorldEventSpec& event, ReaderState& state)
{
    // Needs both a 'value' and a known variable in event.subject, which readAction set from the
    // 'set' key. If either is missing, the function returns with no message of its own.
    const toml::node* value = fields.node("value", true);
    const VariableSpec* variable = state.variable(event.subject);
    if (!value || !variable)
        return;
    Argument argument;
    argument.name = event.subject;
    // Tables are refused before inference, so a reference such as { variable = NAME } is never
    // assigned, even one of the right type. The type must match exactly: a variable declared as
    // true (Bool) refuses value = 3 (Int).
    if (value->is_table() || !readInferredValue(*value, argument, state) || argument.type != variable->type)
        fields.fail("value", "'value' must be of the type of variable '" + event.subject + "'");
    else
        event.params.push_back(argument);
}

// The one action key of a world event and the group or machine it names.
bool readAction(Fields& fields, WorldEventSpec& event, ReaderState& state)
{
    // Checks each action key in the order of this table and counts the ones present. A second
    // present key is reported on that key, and the function returns at once; event.action then
    // keeps the first key's action.
    const std::pair<const char*, WorldAction> actions[] = {
        {"move", WorldAction::Move},     {"attack", WorldAction::Attack}, {"kill", WorldAction::Kill},
        {"produce", WorldAction::Produce}, {"message", WorldAction::Message}, {"set", WorldAction::Set},
        {"select", WorldAction::Select}, {"skip", WorldAction::Skip},     {"centre", WorldAction::Centre},
        {"ability", WorldAction::Ability}};
    int found = 0;
    for (const auto& [key, action] : actions) {
        if (!fields.node(key))
            continue;
        if (++found > 1) {
            fields.fail(key, std::string("a world event does one thing: ") + kActions);
            return false;
        }
        event.action = action;
        // Each action reads its own key differently: a message takes text, 'set' names a variable,
        // 'skip' and 'centre' are requests, and every other action names a group.
        if (action == WorldAction::Message)
            fields.text(key, event.message);
        else if (action == WorldAction::Set)
            fields.name(key, event.subject, state.variables);
        else if (action == WorldAction::Skip || action == WorldAction::Centre)
            readRequest(fields, key);
        else
            fields.name(key, event.subject, state.groups);
    }
    // Reported on 'at' because no action key exists to report on.
    if (found == 0)
        fields.fail("at", std::string("a world event needs one of ") + kActions);
    // Since a second key returns early, `found` is 0 or 1 here.
    return found == 1;
}

// A message goes to a machine placed by the scenario, or to the smart object a group is attached to.
void readReceiver(Fields& fields, WorldEventSpec& event, ReaderState& state)
{
    // The 'to' name is looked up among machines first, then groups, so a name that is both is
    // taken as a machine. A value that is not a string gets the general message.
    const toml::node* to = fields.node("to", true);
    if (!to)
        return;
    const std::optional<std::string> name = to->value_exact<std::string>();
    if (name && state.machines.has(*name)) {
        event.subject = *name;
    } else if (name && state.groups.has(*name)) {
        event.subject = *name;
        event.target = *name;  // found by its group when the message is sent
    } else {
        fields.fail("to", name ? "no machine or group '" + *name + "'" : "'to' names a machine or a group");
    }
}

// Reads the keys that say more of the action chosen by readAction, and each action reads only its
// own keys.
void readActionDetails(Fields& fields, WorldEventSpec& event, ReaderState& state)
{
    std::string typeName;
    switch (event.action) {
    case WorldAction::Move:
        // For 'move', a string 'to' names a node into event.target. Any other value is read as a
        // point bounded by the map's width and height.
        if (const toml::node* to = fields.node("to", true); to && to->is_string())
            fields.name("to", event.target, state.nodes);
        else if (to)
            fields.point("to", event.point, state.scenario.width, state.scenario.height);
        break;
    case WorldAction::Attack:
        fields.name("target", event.target, state.groups, true);
        break;
    case WorldAction::Kill:
        fields.integer("count", event.count, 0, kMaxGroupUnits);
        // 'by' is a nation index, from 0 to sim::kNations - 1.
        fields.integer("by", event.killer, 0, sim::kNations - 1);
        break;
    case WorldAction::Produce:
        // unitType is dereferenced only after the name was found in state.unitTypes.
        if (fields.name("unit", typeName, state.unitTypes, true))
            event.type = state.unitType(typeName)->type;
        // Defaults to one unit before the optional 'count' read, which then allows 1 to
        // kMaxGroupUnits.
        event.count = 1;
        fields.integer("count", event.count, 1, kMaxGroupUnits);
        break;
    case WorldAction::Message:
        readReceiver(fields, event, state);
        event.params = readArguments(fields.table("params"), nullptr, state);
        break;
    case WorldAction::Set:
        readSetValue(fields, event, state);
        break;
    case WorldAction::Select:
        fields.integer("nation", event.nation, 0, sim::kNations - 1, true);
        fields.flag("second", event.second);
        break;
    case WorldAction::Ability:
        // The activator defaults to the group named by 'ability', and an optional 'activator' key
        // replaces it.
        event.activator = event.subject;
        fields.name("activator", event.activator, state.groups);
        break;
    case WorldAction::Skip:
    case WorldAction::Centre:
        break;
    }
}

// World events keep their own `previous`, separate from the calls' own, so the two lists are each
// in time order on their own. Each event is pushed even when its action failed.
void readEvents(Fields& top, ReaderState& state)
{
    int32_t previous = 0;
    forEachTable(top.array("events"), state.problems, "event", [&](Fields& fields) {
        WorldEventSpec event;
        readTime(fields, event.at, previous, state);
        if (readAction(fields, event, state))
            readActionDetails(fields, event, state);
        else  // the mistake is the action, not the keys that would say more of it
            fields.pass(kActionDetails);
        state.scenario.events.push_back(event);
    });
}

}  // namespace

// The 'run' table is required. 'until' must be from sim::kTickLength to kMaxRunTime and a whole
// multiple of the tick. 'snapshot_every' is at most kMaxRunTime / sim::kTickLength. 'stop_when' is
// optional.
void readRun(Fields& top, ReaderState& state)
{
    const toml::table* run = top.table("run", true);
    if (!run)
        return;
    Fields fields(*run, state.problems, "the run");
    // The multiple check runs only when 'until' read as an integer in range.
    if (fields.integer("until", state.scenario.until, sim::kTickLength, kMaxRunTime, true) &&
        state.scenario.until % sim::kTickLength != 0)
        fields.fail("until", "'until' must be a whole number of updates (of " + timeText(sim::kTickLength) + ")");
    fields.integer("snapshot_every", state.scenario.snapshotEvery, 1, kMaxRunTime / sim::kTickLength);
    if (const toml::table* stop = fields.table("stop_when"))
        readStop(*stop, state);
    // 'known_failure' is optional, but when it is present it cannot be an empty text.
    if (fields.text("known_failure", state.scenario.knownFailure) && state.scenario.knownFailure.empty())
        fields.fail("known_failure", "'known_failure' says why the expectations are known not to hold: it cannot be empty");
}

// Machines are read first, so state.machines holds their names when world events look up a 'to'
// receiver.
void readScript(Fields& top, ReaderState& state)
{
    readMachines(top, state);
    readCalls(top, state);
    readEvents(top, state);
}

}  // namespace sandbox
