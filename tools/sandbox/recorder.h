// Watches a running world and writes down what changed since the last look: smart objects made, gone
// and changing state, areas changing hands, units appearing, struck, dying or erased, the orders and messages of the
// plug-in (read from the call journal, which it empties), and what the engine showed on its behalf.
// It also keeps each unit's track, thinned to a point every few updates, and the nations it belonged
// to, for the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine_sim/world.h"
#include "tools/sandbox/event.h"
#include "tools/sandbox/scenario.h"

namespace sandbox {

// A place a unit stood at a time.
struct TrackPoint {
    int32_t time = 0;
    int32_t x = 0;
    int32_t y = 0;
};

inline bool samePlace(const TrackPoint& a, const TrackPoint& b) { return a.x == b.x && a.y == b.y; }

// A nation a unit belongs to from a time on.
struct NationFrom {
    int32_t time = 0;
    int32_t nation = 0;
};

// The groups a unit stands in from a time on, their names joined by ", " ("" for none).
struct GroupsFrom {
    int32_t time = 0;
    std::string groups;
};

struct Track {
    bool known = false;
    bool present = false;
    bool alive = true;
    int32_t nation = 0;  // now
    int32_t mask = 0;
    int32_t hp = 0;
    std::vector<TrackPoint> points;  // a point where the unit first stood, where it changed sides and where it ended
    std::vector<NationFrom> nations; // the first and every change
    std::vector<GroupsFrom> groups;  // at each change, from when the unit first stood in a group
    std::vector<int32_t> in;         // the groups it stands in now, by id
    TrackPoint seen;                 // where it stood when last looked at
};

class Recorder {
public:
    // `stride`: the least time between two points of a track.
    Recorder(sim::World& world, int32_t stride);

    void add(Event event) { m_events.push_back(std::move(event)); }
    // Names for the record: the scenario's nodes and arrays by id, and the group each placed unit stands in.
    void nameNodes(std::map<int32_t, std::string> names) { m_nodeNames = std::move(names); }
    void nameArrays(std::map<int32_t, std::string> names) { m_arrayNames = std::move(names); }
    void nameUnits(std::map<int32_t, std::string> groups) { m_unitGroups = std::move(groups); }
    void nameLines(std::map<int32_t, std::pair<std::string, int32_t>> lines) { m_lineNames = std::move(lines); }
    // Follows who holds an area: the nation with the most living units within its radius.
    void watchArea(int32_t id, const std::string& name);
    // Follows the script's own variables (of the list `script`): each change becomes an event, noted
    // as the plug-in makes it, with what it was handling.
    void followScript(int32_t script);
    // Follows the machine variables the scenario watches, in the same way.
    void watch(std::vector<WatchSpec> watches) { m_watches = std::move(watches); }
    // What the plug-in did so far was for `what` (see sim::World::onHandling).
    void handled(const std::string& what)
    {
        noteVariables(what);
        noteWatched(what);
    }
    // Notes what changed since the last look, at the world's time.
    void observe();
    // Ends every track at the unit's last place.
    void finish();

    const std::vector<Event>& events() const { return m_events; }
    const std::vector<Track>& tracks() const { return m_tracks; }

private:
    struct Machine {
        std::string kind;
        std::string group;
        std::string state;
        bool seen = false;
    };
    Machine& noteMachine(int32_t id, const std::string& kind, int32_t group, const std::string& state);
    void observeStates();
    void observeMachines();
    void observeUnits();
    void observeGroups();
    void noteGroups(int32_t gid);
    void observeJournal();
    void observeShown();
    void observeAreas();
    void observeResources();
    void observeNodes();
    void noteVariables(const std::string& cause, bool quietly = false);
    void noteWatched(const std::string& cause);
    void noteWatched(int32_t id, const sim::SmartObject& machine, const std::string& group, const std::string& name,
                     const std::string& cause);
    void noteMask(const std::string& group, int64_t mask);
    bool noteConversation(const std::string& entry);
    std::string arguments(const std::string& entry, std::size_t open) const;
    void noteUnit(int32_t gid, const sim::Unit& unit, std::map<int32_t, std::vector<Point>>& struck);
    void keepPoint(Track& track, const sim::Unit& unit, bool always);
    Event machineEvent(const char* kind, int32_t id, const Machine& machine) const;
    std::string groupName(int32_t group) const;

    sim::World& m_world;
    int32_t m_stride;
    std::vector<Event> m_events;
    std::vector<Track> m_tracks;  // by unit id
    std::map<int32_t, Machine> m_machines;
    struct WatchedArea {
        int32_t id;
        std::string name;
        int32_t holder;
    };
    std::vector<WatchedArea> m_areas;
    std::size_t m_changes = 0;
    std::map<int32_t, std::string> m_nodeNames;
    std::map<int32_t, std::string> m_arrayNames;
    std::map<int32_t, std::string> m_unitGroups;
    std::map<int32_t, std::pair<std::string, int32_t>> m_lineNames;
    std::map<std::pair<int32_t, int32_t>, int32_t> m_resources;
    std::map<std::string, int64_t> m_masks;  // by group
    struct Place {
        int32_t x, y, r;
    };
    std::map<int32_t, Place> m_nodes;  // by id, as last seen
    struct SeenGroup {
        std::vector<int32_t> units;
        uint64_t look = 0;  // the last look that found the group
    };
    std::map<int32_t, SeenGroup> m_groups;  // by id, as last seen
    uint64_t m_looks = 0;
    bool m_nodesSeen = false;
    int32_t m_script = -1;
    std::map<std::string, Field> m_variables;  // the script's, by name, as last noted
    std::vector<WatchSpec> m_watches;
    std::map<std::pair<int32_t, std::string>, Field> m_watched;  // by machine and name, as last noted
    std::size_t m_abilities = 0;
    std::size_t m_shots = 0;
    std::size_t m_hints = 0;
    std::size_t m_alerts = 0;
    std::size_t m_forces = 0;
    std::size_t m_unhandled = 0;
    std::size_t m_unexpected = 0;
    bool m_paused = false;
};

// A variable's value for the record, as a field "value": a number (1 or 0 for a flag, the id of an
// object), or a text.
Field valueField(const sim::Variable& variable);
bool sameValue(const Field& a, const Field& b);

// The centre of a group's living units, or nothing when none is left.
bool groupCentre(const sim::World& world, int32_t group, Point& centre);

}  // namespace sandbox
