/*
 * Runs one scenario from start to end. Run builds the world once, in its constructor, and hands
 * the Recorder the names of nodes, arrays, areas and placed units. runScenario then loops, one
 * update at a time: it plays the world events and script calls that are due, lets the recorder
 * observe, takes snapshots, checks the stop condition, shows the events so far to the
 * expectations, and ticks. The recorder's handling hook is set on the world only for the length of
 * the loop.
 */
#include "tools/sandbox/runner.h"

#include <algorithm>
#include <cstddef>
#include <map>

#include "tools/sandbox/expectations.h"

namespace sandbox {

namespace {

// Turns a name-to-id map around. If two names share an id, the name that sorts later wins, because
// each one overwrites the last.
std::map<int32_t, std::string> byId(const std::map<std::string, int32_t>& byName)
{
    std::map<int32_t, std::string> names;
    for (const auto& [name, id] : byName)
        names[id] = name;
    return names;
}

// The living members of a group, in the group's order.
std::vector<int32_t> livingUnits(const sim::World& world, int32_t group)
{
    // A unit counts only if it is alive and not inside a container (container < 0). A group id
    // that the world does not know gives an empty list.
    std::vector<int32_t> living;
    if (const sim::UnitSet* set = world.group(group))
        for (int32_t gid : set->units)
            if (const sim::Unit* unit = world.unit(gid); unit && unit->alive && unit->container < 0)
                living.push_back(gid);
    return living;
}

// Parameters as the scenario gave them: "name=value" each, texts quoted, references by what they name.
std::string argumentsText(const std::vector<Argument>& arguments)
{
    // Separates entries with one space and puts none before the first. For example, an Int a=1 and
    // a Str b of x give `a=1 b="x"`.
    std::string text;
    for (const Argument& argument : arguments) {
        text += (text.empty() ? "" : " ") + argument.name + "=";
        const Value& value = argument.value;
        switch (value.source) {
        // A literal is written according to its declared engine type. Every type other than Str
        // and Bool, such as Int or Group, prints its number.
        case Value::Source::Literal:
            if (argument.type == sim::VarType::Str)
                text += "\"" + value.text + "\"";
            else if (argument.type == sim::VarType::Bool)
                text += value.flag ? "true" : "false";
            else
                text += std::to_string(value.number);
            break;
        case Value::Source::Named:
            text += value.text;
            break;
        case Value::Source::Area:
            text += "{ area = " + value.text + " }";
            break;
        case Value::Source::Variable:
            text += "{ variable = " + value.text + " }";
            break;
        case Value::Source::Nothing:
            text += "{ nothing = true }";
            break;
        }
    }
    return text;
}

// The variables of a list, each as a field named after it.
std::vector<Field> listValues(const sim::World& world, int32_t list)
{
    // Variables that do not resolve are skipped. The key is the list variable's own name, which
    // replaces the "value" key that valueField gives.
    std::vector<Field> values;
    if (const sim::ParamList* found = world.list(list))
        for (const int32_t id : found->variables)
            if (const sim::Variable* reached = world.resolve(id)) {
                values.push_back(valueField(*reached));
                values.back().key = world.variable(id)->name;
            }
    return values;
}

// What a machine wrote into a message's parameters: "name=value" for each variable it added or changed.
std::string written(const std::vector<Field>& before, const std::vector<Field>& after)
{
    // Reports keys that are new in `after` or whose value differs from `before`. Keys that
    // disappear are not reported. For example, before a=1 and after a=1 b=2 give "b=2".
    std::string text;
    for (const Field& value : after) {
        const auto earlier = std::find_if(before.begin(), before.end(), [&](const Field& f) { return f.key == value.key; });
        if (earlier != before.end() && sameValue(*earlier, value))
            continue;
        text += (text.empty() ? "" : " ") + value.key + "=" +
                (value.isText ? "\"" + value.text + "\"" : std::to_string(value.number));
    }
    return text;
}

class Run {
public:
    // Initialising m_built runs buildWorld, so the world is complete before any naming, watching
    // or playing takes place.
    Run(const Scenario& scenario, sim::World& world, Recorder& recorder)
        : m_scenario(scenario), m_world(world), m_recorder(recorder), m_built(buildWorld(scenario, world))
    {
    }

    void playDue();
    void watchAreas()
    {
        for (const auto& [name, id] : m_built.areas)
            m_recorder.watchArea(id, name);
    }
    // The record names the scenario's nodes, and the group of each unit placed.
    void nameForRecord()
    {
        m_recorder.nameNodes(byId(m_built.nodes));
        m_recorder.nameArrays(byId(m_built.arrays));
        std::map<int32_t, std::string> units;
        // Only units present in the groups at build time are named. emplace keeps the first group
        // if a unit id shows up twice.
        for (const GroupSpec& group : m_scenario.groups)
            if (const sim::UnitSet* set = m_world.group(m_built.groups.at(group.name)))
                for (const int32_t gid : set->units)
                    units.emplace(gid, group.name);
        m_recorder.nameUnits(units);
        m_recorder.nameLines(m_built.lines);
    }
    bool stopHolds() const;
    void snapshot();
    const Built& built() const { return m_built; }

private:
    bool variableSet(const std::string& name) const;
    void play(const WorldEventSpec& event);
    void move(const WorldEventSpec& event, const std::vector<int32_t>& units);
    int32_t receiver(const WorldEventSpec& event) const;
    void message(const WorldEventSpec& event, Event& played);
    void request(const WorldEventSpec& event, const std::vector<int32_t>& units);
    void attack(const WorldEventSpec& event, const std::vector<int32_t>& units);
    void make(const CallSpec& call);

    const Scenario& m_scenario;
    sim::World& m_world;
    Recorder& m_recorder;
    Built m_built;
    std::size_t m_nextEvent = 0;
    std::size_t m_nextCall = 0;
};

// World events first, then script calls, each in the order of the file.
void Run::playDue()
{
    // Each cursor stops at the first entry that is not yet due, so an entry with an earlier time
    // that comes later in the file waits behind it. Entries whose time falls between two updates
    // run at the next update.
    for (; m_nextEvent < m_scenario.events.size() && m_scenario.events[m_nextEvent].at <= m_world.now(); ++m_nextEvent)
        play(m_scenario.events[m_nextEvent]);
    for (; m_nextCall < m_scenario.calls.size() && m_scenario.calls[m_nextCall].at <= m_world.now(); ++m_nextCall)
        make(m_scenario.calls[m_nextCall]);
}

void Run::make(const CallSpec& call)
{
    // The parameter list is filled from the call's arguments, the plug-in function is called, and
    // its result is recorded. The "group" field comes from the first argument that is a named
    // group.
    pParamList list = m_world.newList();
    fillList(m_world, m_built, list, call.args);
    const int32_t result = m_world.call(call.function, &list);
    Event made(m_world.now(), "call");
    made.with("function", call.function);
    const auto group = std::find_if(call.args.begin(), call.args.end(),
                                    [](const Argument& argument) {
                                        return argument.type == sim::VarType::Group &&
                                               argument.value.source == Value::Source::Named;
                                    });
    if (group != call.args.end())
        made.with("group", group->value.text);
    m_recorder.add(made.with("params", argumentsText(call.args)).with("result", result));
}

// Each unit walks to its own place in a row around the point, so that they do not end on one spot.
void Run::move(const WorldEventSpec& event, const std::vector<int32_t>& units)
{
    GroupSpec row;
    row.count = static_cast<int32_t>(units.size());
    // A named node target overrides the event's point. The GroupSpec is used only to lay out the
    // formation around that spot.
    row.at = event.target.empty() ? event.point : Point{};
    if (const sim::Node* node = event.target.empty() ? nullptr : m_world.node(m_built.nodes.at(event.target)))
        row.at = {node->x, node->y};
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Point at = placeInFormation(row, static_cast<int32_t>(i), m_scenario.width, m_scenario.height);
        // Clearing the orders first makes the move replace whatever the unit was doing, instead of
        // being queued after it.
        m_world.unit(units[i])->orders.clear();
        m_world.giveOrder(units[i], {sim::kOrderMove, at.x, at.y, -1});
    }
}

// The attackers share the target's living units out in turn.
void Run::attack(const WorldEventSpec& event, const std::vector<int32_t>& units)
{
    const std::vector<int32_t> targets = livingUnits(m_world, m_built.groups.at(event.target));
    if (targets.empty())
        return;
    for (std::size_t i = 0; i < units.size(); ++i) {
        // Targets are handed out in turn. With three attackers and two targets, attackers 0 and 2
        // go for target 0 and attacker 1 goes for target 1. With no targets left, the attackers
        // keep their orders.
        const int32_t target = targets[i % targets.size()];
        const sim::Unit* victim = m_world.unit(target);
        m_world.unit(units[i])->orders.clear();
        m_world.giveOrder(units[i], {sim::kOrderAttack, victim->x, victim->y, target});
    }
}

void Run::play(const WorldEventSpec& event)
{
    const auto group = m_built.groups.find(event.subject);
    const std::vector<int32_t> units = group == m_built.groups.end() ? std::vector<int32_t>{}
                                                                      : livingUnits(m_world, group->second);
    // Indexed by the action's enum value, so this list must keep WorldAction's order.
    const char* const names[] = {"move", "attack", "kill", "produce", "message",
                                 "set",  "select", "skip", "centre",  "ability"};
    Event played(m_world.now(), "world");
    played.with("action", names[static_cast<int>(event.action)]).with("subject", event.subject);
    switch (event.action) {
    case WorldAction::Move:
        move(event, units);
        break;
    case WorldAction::Attack:
        attack(event, units);
        break;
    case WorldAction::Kill: {
        // A count of 0 means every living unit. A count larger than the number living kills them
        // all, taking units in the group's order.
        const std::size_t count = event.count == 0 ? units.size() : static_cast<std::size_t>(event.count);
        for (std::size_t i = 0; i < units.size() && i < count; ++i)
            m_world.killUnit(units[i], event.killer);
        break;
    }
    case WorldAction::Produce:
        pGroup(group->second).Produce(event.type, event.count);
        break;
    case WorldAction::Message:
        message(event, played);
        break;
    // Set, Select, Skip, Centre and Ability go through request.
    default:
        request(event, units);
        break;
    }
    // Recorded after the action, so any fields that message added are included.
    m_recorder.add(played);
}

// The smart object a message goes to: a machine placed by the scenario, or the first attached to a group.
int32_t Run::receiver(const WorldEventSpec& event) const
{
    // With no target, the subject names a machine the scenario placed. Otherwise the first smart
    // object in forEach order that is attached to the target group is used, and -1 if there is
    // none.
    if (event.target.empty())
        return m_built.machines.at(event.subject);
    const int32_t group = m_built.groups.at(event.target);
    int32_t found = -1;
    m_world.smartObjects().forEach([&](int32_t id, const sim::SmartObject& machine) {
        if (found < 0 && machine.group == group)
            found = id;
    });
    return found;
}

void Run::message(const WorldEventSpec& event, Event& played)
{
    pParamList params = m_world.newList();
    fillList(m_world, m_built, params, event.params);
    // The list is read before and after the send, so "wrote" shows whatever changed between the
    // two reads.
    const std::vector<Field> before = listValues(m_world, params.id());
    played.with("message", event.message);
    played.with("answer", m_world.send(receiver(event), event.message, params.id()));
    played.with("wrote", written(before, listValues(m_world, params.id())));
}

// What a player or the engine does besides units acting: a script variable set, units selected, a
// conversation's line skipped or centred on, an ability set off.
void Run::request(const WorldEventSpec& event, const std::vector<int32_t>& units)
{
    switch (event.action) {
    case WorldAction::Set: {
        // The variable is looked up by name in the script's list. An unknown name is ignored. All
        // three fields are set from the event's first parameter, whatever the variable's type.
        pParamList script = m_built.script;
        const int32_t id = m_world.findVariable(script.id(), event.subject.c_str());
        if (sim::Variable* variable = id < 0 ? nullptr : m_world.resolve(id)) {
            const Value& value = event.params.front().value;
            variable->number = value.number;
            variable->flag = value.flag;
            variable->text = value.text.c_str();
        }
        break;
    }
    case WorldAction::Select:
        // The selection's units are replaced outright by the subject's living units.
        if (sim::UnitSet* selection = m_world.unitList(m_world.selection(event.nation, event.second)))
            selection->units = units;
        break;
    case WorldAction::Skip:
        // Skip and Centre only raise request flags on the conversation state. The world acts on
        // them itself.
        m_world.clouds.cancelRequested = true;
        break;
    case WorldAction::Centre:
        m_world.clouds.centreRequested = true;
        break;
    case WorldAction::Ability: {
        const std::vector<int32_t> activators = livingUnits(m_world, m_built.groups.at(event.activator));
        // Uses the first living unit of the subject and of the activator group, or -1 for a side
        // that has none.
        m_world.setProcessedAbility(units.empty() ? -1 : units.front(), activators.empty() ? -1 : activators.front());
        break;
    }
    default:
        break;
    }
}

// Every `snapshotEvery` updates, each group of the scenario: its living units, their hit points and
// their centre.
void Run::snapshot()
{
    // Converts updates into world time. Snapshots fall on times that are multiples of this value,
    // and a value of 0 turns them off.
    const int32_t every = m_scenario.snapshotEvery * sim::kTickLength;
    if (every == 0 || m_world.now() % every != 0)
        return;
    for (const GroupSpec& each : m_scenario.groups) {
        // Hit points are summed in 64 bits.
        int64_t hp = 0;
        const std::vector<int32_t> living = livingUnits(m_world, m_built.groups.at(each.name));
        for (const int32_t gid : living)
            hp += m_world.unit(gid)->hp;
        Event taken(m_world.now(), "snapshot");
        taken.with("group", each.name).with("living", static_cast<int64_t>(living.size())).with("hp", hp);
        if (Point centre; groupCentre(m_world, m_built.groups.at(each.name), centre))
            taken.with("x", centre.x).with("y", centre.y);
        m_recorder.add(taken);
    }
}

// True, a number other than 0, or a text that is not empty.
bool Run::variableSet(const std::string& name) const
{
    // Looks up the variable's type in the scenario's declarations. A name that is not declared
    // never counts as set.
    pParamList script = m_built.script;
    for (const VariableSpec& variable : m_scenario.variables)
        if (variable.name == name) {
            if (variable.type == sim::VarType::Bool)
                return script.getBOOL(name.c_str());
            if (variable.type == sim::VarType::Str)
                return script.getSTR(name.c_str()).Length() > 0;
            return script.getINT(name.c_str()) != 0;
        }
    return false;
}

bool Run::stopHolds() const
{
    const StopCondition& stop = m_scenario.stop;
    switch (stop.kind) {
    case StopCondition::Kind::Never:
        return false;
    case StopCondition::Kind::GroupDestroyed:
        return livingUnits(m_world, m_built.groups.at(stop.subject)).empty();
    case StopCondition::Kind::VariableSet:
        return variableSet(stop.subject);
    case StopCondition::Kind::MachineState: {
        const int32_t group = m_built.groups.at(stop.subject);
        bool reached = false;
        // Holds as soon as any smart object attached to the group is in the wanted state.
        m_world.smartObjects().forEach([&](int32_t, const sim::SmartObject& machine) {
            reached = reached || (machine.group == group && machine.state == stop.state);
        });
        return reached;
    }
    }
    // Reached only for a kind outside the enum.
    return false;
}

}  // namespace

std::vector<std::string> runScenario(const Scenario& scenario, sim::World& world, Recorder& recorder,
                                     const Progress& progress)
{
    // Naming, watching and following the script all happen before the loop, so the first observe,
    // made before any tick, already sees the state at the start.
    Run run(scenario, world, recorder);
    run.watchAreas();
    run.nameForRecord();
    recorder.followScript(run.built().script.id());
    recorder.watch(scenario.watches);
    // The hook captures the recorder by reference. It is cleared after the loop so that the world
    // does not keep calling it after this function returns.
    world.onHandling = [&recorder](const std::string& what) { recorder.handled(what); };
    Expectations expectations(scenario, world, run.built());
    for (;;) {
        run.playDue();
        recorder.observe();
        run.snapshot();
        const bool stopped = run.stopHolds();
        // Both checks come before the tick, so the last update is observed, snapshotted and given
        // an "end" event, with reason "condition" taking precedence over "time".
        const bool ended = stopped || world.now() >= scenario.until;
        if (ended)
            recorder.add(Event(world.now(), "end").with("reason", stopped ? "condition" : "time"));
        expectations.look(recorder.events());  // the end too is an event an expectation may count
        if (ended)
            break;
        // The tick comes after every check of the current update. Progress is reported with the
        // time newly reached.
        world.Tick();
        if (progress)
            progress(world.now(), scenario.until);
    }
    world.onHandling = nullptr;
    // The recorder closes its tracks before the expectations make their final judgement and their
    // failures are returned.
    recorder.finish();
    expectations.finish();
    return expectations.failures();
}

}  // namespace sandbox
