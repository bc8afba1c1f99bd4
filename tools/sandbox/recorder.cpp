#include "tools/sandbox/recorder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>

#include "common/int_range.h"

namespace sandbox {

namespace {

// The journal's orders worth an event, as they follow the group's name (or stand alone).
const char* const kOrders[] = {".Send(",          ".SendID(",          ".AttackUseNearest(", ".AttackUseIDS(",
                               ".Attack(",        ".MarkTime(",        ".Produce(",          ".SendSmartly(",
                               ".ClearOrders(",   "AddTomahawksAttackers("};
// What the record reads from the journal besides the orders.
const char* const kAlsoRead[] = {"setNMASK", "SendMSG", "dl_ShowCloudDialog", "dl_HideCloudDialog", "ogg_Play",
                                 "ScrollToPositionOnMap"};

// The operations the journal needs to take for the record: the orders above by their names, and the rest.
std::set<std::string, std::less<>> journalOperations()
{
    std::set<std::string, std::less<>> operations(std::begin(kAlsoRead), std::end(kAlsoRead));
    for (const std::string order : kOrders)
        operations.insert(order.substr(order[0] == '.' ? 1 : 0, order.find('(') - (order[0] == '.' ? 1 : 0)));
    return operations;
}

// The first quoted text of a journal entry: the message of "SendMSG("MSG_ENTER", ...)".
std::string firstQuoted(const std::string& entry)
{
    const std::size_t open = entry.find('"');
    const std::size_t close = open == std::string::npos ? open : entry.find('"', open + 1);
    return close == std::string::npos ? std::string() : entry.substr(open + 1, close - open - 1);
}

// The whole number at `at` in a journal entry's list of arguments; `at` moves past it and its comma.
int64_t nextNumber(const char*& at)
{
    char* end = nullptr;
    const int64_t number = std::strtoll(at, &end, 10);
    at = *end == ',' ? end + 1 : end;
    return number;
}

// The view moved to a point of the map: the journal's "ScrollToPositionOnMap(x, y, speed)".
Event scrollEvent(int32_t time, const std::string& entry)
{
    const char* at = entry.c_str() + entry.find('(') + 1;
    const int64_t x = nextNumber(at);
    const int64_t y = nextNumber(at);
    return Event(time, "scroll").with("x", x).with("y", y).with("speed", nextNumber(at));
}

// The name of a named object of the script world, "" for none.
template <class Named>
std::string nameOf(const Named* object)
{
    return object ? object->name : std::string();
}

}  // namespace

bool groupCentre(const sim::World& world, int32_t group, Point& centre)
{
    const sim::UnitSet* set = world.group(group);
    int64_t x = 0;
    int64_t y = 0;
    int64_t count = 0;
    if (set)
        for (int32_t gid : set->units)
            if (const sim::Unit* unit = world.unit(gid); unit && unit->alive) {
                x += unit->x;
                y += unit->y;
                ++count;
            }
    if (count == 0)
        return false;
    centre = {static_cast<int32_t>(x / count), static_cast<int32_t>(y / count)};
    return true;
}

Recorder::Recorder(sim::World& world, int32_t stride) : m_world(world), m_stride(stride)
{
    m_world.journal.setEnabled(true);
    m_world.journal.takeOnly(journalOperations());
}

Field valueField(const sim::Variable& variable)
{
    Field value{"value", variable.type == sim::VarType::Str, 0, {}};
    if (variable.type == sim::VarType::Str)
        value.text = variable.text.pchar();
    else
        value.number = variable.type == sim::VarType::Bool ? (variable.flag ? 1 : 0) : variable.number;
    return value;
}

bool sameValue(const Field& a, const Field& b)
{
    return a.isText == b.isText && a.number == b.number && a.text == b.text;
}

void Recorder::followScript(int32_t script)
{
    m_script = script;
    m_variables.clear();
    noteVariables("", true);  // the values it starts with are the scenario's, not changes
}

void Recorder::noteVariables(const std::string& cause, bool quietly)
{
    const sim::ParamList* list = m_world.list(m_script);
    if (!list)
        return;
    for (const int32_t id : list->variables) {
        const sim::Variable* own = m_world.variable(id);
        const sim::Variable* reached = m_world.resolve(id);
        if (!own || !reached)
            continue;
        const Field value = valueField(*reached);
        const auto [known, fresh] = m_variables.try_emplace(own->name, value);
        if (!fresh && sameValue(known->second, value))
            continue;
        known->second = value;
        if (quietly)
            continue;
        Event changed(m_world.now(), "variable");
        changed.with("name", own->name);
        changed.fields.push_back(value);
        add(changed.with("cause", cause));
    }
}

// The watched variables of every machine the watches look at; a variable appears in the record when
// the machine first holds it and again whenever its value changes.
void Recorder::noteWatched(const std::string& cause)
{
    if (m_watches.empty())
        return;
    m_world.smartObjects().forEach([&](int32_t id, const sim::SmartObject& machine) {
        const std::string group = groupName(machine.group);
        for (const WatchSpec& watch : m_watches)
            if (watch.kind.empty() ? watch.group == group : watch.kind == machine.kind)
                for (const std::string& name : watch.variables)
                    noteWatched(id, machine, group, name, cause);
    });
}

void Recorder::noteWatched(int32_t id, const sim::SmartObject& machine, const std::string& group,
                           const std::string& name, const std::string& cause)
{
    const sim::Variable* variable = m_world.resolve(m_world.findVariable(machine.params, name.c_str()));
    if (!variable)
        return;
    const Field value = valueField(*variable);
    const auto [known, fresh] = m_watched.try_emplace({id, name}, value);
    if (!fresh && sameValue(known->second, value))
        return;
    known->second = value;
    Event changed(m_world.now(), "machine_variable");
    changed.with("machine", id).with("kind", machine.kind).with("group", group).with("name", name);
    changed.fields.push_back(value);
    add(changed.with("cause", cause));
}

void Recorder::observe()
{
    noteVariables("");
    noteWatched("");
    observeMachines();
    observeUnits();
    observeGroups();
    observeJournal();
    observeShown();
    observeAreas();
}

std::string Recorder::groupName(int32_t group) const
{
    const sim::UnitSet* set = m_world.group(group);
    return set ? set->name : std::string();
}

Event Recorder::machineEvent(const char* kind, int32_t id, const Machine& machine) const
{
    Event event(m_world.now(), kind);
    event.with("machine", id).with("kind", machine.kind).with("group", machine.group);
    return event;
}

// A machine made since the last look, with the state it starts in.
Recorder::Machine& Recorder::noteMachine(int32_t id, const std::string& kind, int32_t group, const std::string& state)
{
    auto [known, made] = m_machines.try_emplace(id, Machine{kind, groupName(group), state, false});
    if (made)
        add(machineEvent("machine", id, known->second).with("state", state));
    return known->second;
}

// Each change of state as the engine made it, even several in one update, with what caused it. A
// machine's first state, set when it is made, is where it starts rather than a change.
void Recorder::observeStates()
{
    const std::vector<sim::StateChange>& changes = m_world.stateChanges;
    for (; m_changes < changes.size(); ++m_changes) {
        const sim::StateChange& change = changes[m_changes];
        const bool fresh = m_machines.count(change.smartObject) == 0;
        Machine& machine = noteMachine(change.smartObject, change.kind, change.group, fresh ? change.to : change.from);
        if (fresh && change.from.empty())
            continue;
        machine.group = groupName(change.group);
        Event event = machineEvent("state", change.smartObject, machine);
        event.with("from", change.from).with("to", change.to).with("cause", change.cause);
        if (Point centre; groupCentre(m_world, change.group, centre))
            event.with("x", centre.x).with("y", centre.y);
        add(event);
        machine.state = change.to;
    }
}

void Recorder::observeMachines()
{
    observeStates();
    for (auto& [id, machine] : m_machines)
        machine.seen = false;
    m_world.smartObjects().forEach([&](int32_t id, const sim::SmartObject& so) {
        Machine& machine = noteMachine(id, so.kind, so.group, so.state);
        machine.seen = true;
        machine.group = groupName(so.group);
    });
    for (auto known = m_machines.begin(); known != m_machines.end();) {
        if (known->second.seen) {
            ++known;
            continue;
        }
        add(machineEvent("machine_gone", known->first, known->second));
        known = m_machines.erase(known);
    }
}

void Recorder::keepPoint(Track& track, const sim::Unit& unit, bool always)
{
    const TrackPoint now{m_world.now(), unit.x, unit.y};
    // A unit setting off after standing still keeps where it stood up to the last look before: a replay
    // would otherwise glide it all the way from its last point.
    if (!track.points.empty() && !samePlace(track.seen, now) && samePlace(track.seen, track.points.back()) &&
        track.seen.time > track.points.back().time)
        track.points.push_back(track.seen);
    const bool moved = track.points.empty() || !samePlace(track.points.back(), now);
    if (moved && (always || track.points.empty() || now.time - track.points.back().time >= m_stride))
        track.points.push_back(now);
    track.seen = now;
}

void Recorder::noteUnit(int32_t gid, const sim::Unit& unit, std::map<int32_t, std::vector<Point>>& struck)
{
    if (static_cast<std::size_t>(gid) >= m_tracks.size())
        m_tracks.resize(static_cast<std::size_t>(gid) + 1);
    Track& track = m_tracks[static_cast<std::size_t>(gid)];
    if (!track.known) {
        track = Track{true, true, unit.alive, unit.nation, unit.nationMask, unit.hp, {}, {{m_world.now(), unit.nation}}, {}, {}, {}};
        Event made(m_world.now(), "unit");
        made.with("unit", gid);
        if (const auto placed = m_unitGroups.find(gid); placed != m_unitGroups.end())
            made.with("group", placed->second);
        add(made.with("nation", unit.nation).with("type", unit.type).with("x", unit.x).with("y", unit.y));
    }
    track.present = true;
    const bool changedSides = unit.nation != track.nation;
    if (changedSides) {
        add(Event(m_world.now(), "nation").with("unit", gid).with("from", track.nation).with("to", unit.nation));
        track.nation = unit.nation;
        track.nations.push_back({m_world.now(), unit.nation});
    }
    if (unit.nationMask != track.mask) {
        add(Event(m_world.now(), "mask").with("unit", gid).with("mask", unit.nationMask));
        track.mask = unit.nationMask;
    }
    if (unit.container >= 0 || !track.alive)
        return;
    if (unit.hp < track.hp)
        struck[unit.nation].push_back({unit.x, unit.y});
    track.hp = unit.hp;
    keepPoint(track, unit, !unit.alive || changedSides);
    if (!unit.alive) {
        track.alive = false;
        add(Event(m_world.now(), "death").with("unit", gid).with("nation", unit.nation).with("type", unit.type)
                .with("x", unit.x).with("y", unit.y));
    }
}

// Units joining and leaving groups: each group's units are compared with the last look's, which costs
// little while they stay the same.
void Recorder::observeGroups()
{
    ++m_looks;
    std::set<int32_t> changed;
    auto move = [&](int32_t group, const std::vector<int32_t>& from, const std::vector<int32_t>& to) {
        for (const int32_t gid : from)
            if (static_cast<std::size_t>(gid) < m_tracks.size()) {
                std::vector<int32_t>& in = m_tracks[static_cast<std::size_t>(gid)].in;
                in.erase(std::remove(in.begin(), in.end(), group), in.end());
                changed.insert(gid);
            }
        for (const int32_t gid : to)
            if (static_cast<std::size_t>(gid) < m_tracks.size()) {
                std::vector<int32_t>& in = m_tracks[static_cast<std::size_t>(gid)].in;
                if (std::find(in.begin(), in.end(), group) == in.end())
                    in.insert(std::upper_bound(in.begin(), in.end(), group), group);
                changed.insert(gid);
            }
    };
    m_world.forEachUnitSet([&](int32_t id, const sim::UnitSet& set) {
        if (!set.group)
            return;
        SeenGroup& seen = m_groups[id];
        seen.look = m_looks;
        if (seen.units != set.units) {
            move(id, seen.units, set.units);
            seen.units = set.units;
        }
    });
    for (auto group = m_groups.begin(); group != m_groups.end();)
        if (group->second.look != m_looks) {
            move(group->first, group->second.units, {});
            group = m_groups.erase(group);
        } else {
            ++group;
        }
    for (const int32_t gid : changed)
        noteGroups(gid);
}

void Recorder::noteGroups(int32_t gid)
{
    Track& track = m_tracks[static_cast<std::size_t>(gid)];
    std::string names;
    for (const int32_t group : track.in)
        names += (names.empty() ? "" : ", ") + groupName(group);
    if (track.groups.empty() ? !names.empty() : track.groups.back().groups != names)
        track.groups.push_back({m_world.now(), names});
}

// Blows are summed per nation struck: how many, and where on average.
void Recorder::observeUnits()
{
    for (Track& track : m_tracks)
        track.present = false;
    std::map<int32_t, std::vector<Point>> struck;
    m_world.units().forEach([&](int32_t gid, const sim::Unit& unit) { noteUnit(gid, unit, struck); });
    for (std::size_t gid = 0; gid < m_tracks.size(); ++gid)
        if (Track& track = m_tracks[gid]; track.known && !track.present && track.alive) {
            track.alive = false;
            add(Event(m_world.now(), "erased").with("unit", static_cast<int64_t>(gid)).with("nation", track.nation));
        }
    for (const auto& [nation, places] : struck) {
        int64_t x = 0;
        int64_t y = 0;
        for (const Point& place : places) {
            x += place.x;
            y += place.y;
        }
        const auto count = static_cast<int64_t>(places.size());
        add(Event(m_world.now(), "fight").with("nation", nation).with("blows", count).with("x", x / count)
                .with("y", y / count));
    }
}

// A journal entry's arguments, with the nodes the scenario named by their names.
namespace {

// Each "kind 12" in the text whose number has a name, given by that name ("node Gate").
void nameNumbered(std::string& text, const std::string& kind, const std::map<int32_t, std::string>& names)
{
    for (std::size_t at = text.find(kind); at != std::string::npos; at = text.find(kind, at + kind.size())) {
        const std::size_t digits = at + kind.size();
        std::size_t end = digits;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9' && end - digits < 9)
            ++end;
        const auto named = end > digits ? names.find(std::stoi(text.substr(digits, end - digits))) : names.end();
        if (named != names.end())
            text.replace(digits, end - digits, named->second);
    }
}

}  // namespace

std::string Recorder::arguments(const std::string& entry, std::size_t open) const
{
    const std::size_t close = entry.rfind(')');
    std::string args = close == std::string::npos || close < open ? std::string() : entry.substr(open, close - open);
    nameNumbered(args, "node ", m_nodeNames);
    nameNumbered(args, "array ", m_arrayNames);
    return args;
}

void Recorder::noteMask(const std::string& group, int64_t mask)
{
    const auto [known, fresh] = m_masks.try_emplace(group, mask);
    if (!fresh && known->second == mask)
        return;
    known->second = mask;
    add(Event(m_world.now(), "group_mask").with("group", group).with("mask", mask));
}

// A line of a conversation shown, with its speakers and speech; the clouds hidden; a speech played; the
// view moved to the speakers.
bool Recorder::noteConversation(const std::string& entry)
{
    constexpr char kShow[] = "dl_ShowCloudDialog(line ";
    if (entry.rfind(kShow, 0) == 0) {
        const int32_t id = std::atoi(entry.c_str() + sizeof kShow - 1);
        const sim::DialogLine* line = m_world.dialogLine(id);
        const auto named = m_lineNames.find(id);
        Event shown(m_world.now(), "line");
        shown.with("conversation", named == m_lineNames.end() ? std::string() : named->second.first)
            .with("number", named == m_lineNames.end() ? 0 : named->second.second)
            .with("speakers", line ? groupName(line->group) : std::string())
            .with("speech", line ? line->speech : std::string());
        add(shown);
        return true;
    }
    if (entry.rfind("dl_HideCloudDialog(", 0) == 0) {
        add(Event(m_world.now(), "clouds_hidden"));
        return true;
    }
    if (entry.rfind("ogg_Play(", 0) == 0) {
        add(Event(m_world.now(), "speech").with("file", firstQuoted(entry)));
        return true;
    }
    if (entry.rfind("ScrollToPositionOnMap(", 0) == 0) {
        add(scrollEvent(m_world.now(), entry));
        return true;
    }
    return false;
}

// The orders of this look, each with its arguments as the plug-in gave them, changes of a group's
// nation mask, and the messages sent, one event per message name.
void Recorder::observeJournal()
{
    std::map<std::string, int64_t> messages;
    for (const std::string& entry : m_world.journal.entries()) {
        if (entry.rfind("unexpected: ", 0) == 0)
            continue;  // a refusal, recorded from the world's own list
        if (entry.rfind("SendMSG(", 0) == 0)
            ++messages[firstQuoted(entry)];
        if (noteConversation(entry))
            continue;
        if (const std::size_t at = entry.find(".setNMASK("); at != std::string::npos)
            noteMask(entry.substr(0, at), std::strtol(arguments(entry, at + 10).c_str(), nullptr, 10));
        for (const char* order : kOrders)
            if (const std::size_t at = entry.find(order); at != std::string::npos) {
                const std::size_t dot = order[0] == '.' ? 1 : 0;
                const std::size_t length = std::strlen(order);
                add(Event(m_world.now(), "order").with("group", entry.substr(0, at))
                        .with("order", std::string(order + dot, length - dot - 1))
                        .with("args", arguments(entry, at + length)));
                break;
            }
    }
    m_world.journal.clear();
    for (const auto& [name, count] : messages)
        add(Event(m_world.now(), "message").with("name", name).with("count", count));
}

void Recorder::observeShown()
{
    for (; m_hints < m_world.hints.size(); ++m_hints)
        add(Event(m_world.now(), "hint").with("text", m_world.hints[m_hints].text).with("for", m_world.hints[m_hints].time));
    for (; m_alerts < m_world.alerts.size(); ++m_alerts) {
        const sim::Alert& alert = m_world.alerts[m_alerts];
        add(Event(m_world.now(), "alert").with("nation", alert.nation).with("x", alert.x).with("y", alert.y)
                .with("for", alert.duration));
    }
    for (; m_abilities < m_world.abilityUses.size(); ++m_abilities) {
        const sim::AbilityUse& use = m_world.abilityUses[m_abilities];
        add(Event(m_world.now(), "ability").with("ability", nameOf(m_world.ability(use.ability)))
                .with("group", groupName(use.caster)).with("target", groupName(use.target)).with("x", use.x)
                .with("y", use.y));
    }
    for (; m_shots < m_world.shots.size(); ++m_shots) {
        const sim::WeaponShot& shot = m_world.shots[m_shots];
        add(Event(m_world.now(), "shot").with("weapon", nameOf(m_world.weaponMod(shot.weapon))).with("from", shot.sourceGid)
                .with("from_x", shot.sourceX).with("from_y", shot.sourceY).with("to", shot.destinationGid)
                .with("to_x", shot.destinationX).with("to_y", shot.destinationY));
    }
    observeResources();
    observeNodes();
    for (; m_forces < m_world.attackForces.size(); ++m_forces) {
        const sim::AttackForce& force = m_world.attackForces[m_forces];
        add(Event(m_world.now(), "attack_force").with("nation", force.nation)
                .with("units", static_cast<int64_t>(force.units.size())));
    }
    for (; m_unhandled < m_world.unhandled.size(); ++m_unhandled)
        add(Event(m_world.now(), "unhandled").with("delivery", m_world.unhandled[m_unhandled]));
    for (; m_unexpected < m_world.unexpected.size(); ++m_unexpected)
        add(Event(m_world.now(), "unexpected").with("call", m_world.unexpected[m_unexpected]));
    // While the game is paused units, fights and production stand still.
    if (m_world.gamePaused != m_paused) {
        m_paused = m_world.gamePaused;
        add(Event(m_world.now(), m_paused ? "pause" : "resume"));
    }
}

// A node moved or resized (by SET_NODE, or following a group), or made by the plug-in; those of the
// scenario where they start are not news.
void Recorder::observeNodes()
{
    m_world.nodes().forEach([&](int32_t id, const sim::Node& node) {
        const Place place{node.x, node.y, node.r};
        const auto [known, fresh] = m_nodes.try_emplace(id, place);
        if (!fresh && known->second.x == place.x && known->second.y == place.y && known->second.r == place.r)
            return;
        known->second = place;
        if (!m_nodesSeen)
            return;
        const auto named = m_nodeNames.find(id);
        add(Event(m_world.now(), "node").with("node", named == m_nodeNames.end() ? "node " + std::to_string(id) : named->second)
                .with("x", place.x).with("y", place.y).with("r", place.r));
    });
    m_nodesSeen = true;
}

// A nation's stock of a resource whenever it differs from the last look, the first look included.
void Recorder::observeResources()
{
    for (const auto& [key, amount] : m_world.resources) {
        const auto [known, fresh] = m_resources.try_emplace(key, amount);
        if (!fresh && known->second == amount)
            continue;
        known->second = amount;
        add(Event(m_world.now(), "resource").with("nation", key.first).with("kind", key.second).with("amount", amount));
    }
}

void Recorder::watchArea(int32_t id, const std::string& name)
{
    m_areas.push_back({id, name, -2});  // -2: not looked at yet, so the first holder is noted
}

namespace {

// The nation with the most living units in the area; on a tie the area's own nation, else the lowest
// number; -1 for an empty area.
int32_t holderOf(sim::World& world, const sim::Area& area)
{
    constexpr int32_t kCell = 64;
    const int32_t cx = int_range::widen(int64_t{area.cellX} * kCell, kCell / 2);
    const int32_t cy = int_range::widen(int64_t{area.cellY} * kCell, kCell / 2);
    int32_t counts[sim::kNations] = {};
    for (int32_t gid : world.unitsNear(cx, cy, area.radius))
        if (const sim::Unit* unit = world.unit(gid); unit && unit->alive && unit->container < 0 &&
                                                     int_range::withinDistance(unit->x, unit->y, cx, cy, area.radius))
            ++counts[unit->nation % sim::kNations];
    int32_t holder = -1;
    for (int32_t nation = 0; nation < sim::kNations; ++nation)
        if (counts[nation] > 0 && (holder < 0 || counts[nation] > counts[holder] ||
                                   (counts[nation] == counts[holder] && nation == area.nation)))
            holder = nation;
    return holder;
}

}  // namespace

void Recorder::observeAreas()
{
    for (WatchedArea& watched : m_areas) {
        const sim::Area* area = m_world.area(watched.id);
        const int32_t holder = area ? holderOf(m_world, *area) : -1;
        if (holder == watched.holder)
            continue;
        watched.holder = holder;
        add(Event(m_world.now(), "area").with("area", watched.name).with("holder", holder));
    }
}

void Recorder::finish()
{
    m_world.units().forEach([&](int32_t gid, const sim::Unit& unit) {
        if (static_cast<std::size_t>(gid) < m_tracks.size() && m_tracks[static_cast<std::size_t>(gid)].alive &&
            unit.container < 0)
            keepPoint(m_tracks[static_cast<std::size_t>(gid)], unit, true);
    });
}

}  // namespace sandbox
