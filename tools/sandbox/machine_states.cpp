/*
 * Maps each machine kind name to the states it can be in, and answers two questions: the state
 * list of one kind, and whether any kind has a given state. The table is a function-local static,
 * so the pointer that statesOf returns stays valid for the program's lifetime.
 */
#include "tools/sandbox/machine_states.h"

#include <algorithm>
#include <map>

namespace sandbox {

namespace {

const std::map<std::string, std::vector<std::string>>& kindStates()
{
    static const std::vector<std::string> zone = {"ST_GLOBAL", "ST_IDLE", "ST_BACK", "ST_ATTACK"};
    static const std::vector<std::string> production = {"ST_GLOBAL", "ST_IDLE", "ST_BEGIN_PR", "ST_PRODUCE",
                                                        "ST_END_PR"};
    // Keyed by exact kind name; kinds sharing zone or production get their own copies.
    static const std::map<std::string, std::vector<std::string>> states = {
        {"FSM_AttackZone00", {"ST_GLOBAL", "ST_ATTACK"}},
        {"FSM_CloudDialog", {"ST_GLOBAL", "ST_NEW_MSG", "ST_END"}},
        {"FSM_GUARD", zone},
        {"FSM_Ambush", zone},
        {"FSM_AmbushMultyZone", {"ST_GLOBAL", "ST_IDLE", "ST_ATTACK"}},
        {"FSM_PATROL", {"ST_GLOBAL", "ST_IDLE", "ST_ATTACK"}},
        {"FSM_PRODUCE_00", production},
        {"FSM_PRODUCE_01", production},
        {"FSM_PRODUCE_02", production},
        {"FSM_SABOTEUR", {"ST_GLOBAL", "ST_MOVE", "ST_NEWSTEP", "ST_ATTACK", "ST_TERMINATE"}},
    };
    return states;
}

}  // namespace

const std::vector<std::string>* statesOf(const std::string& kind)
{
    // kindStates() is called twice, but both calls return the same static map, so comparing the
    // iterator with end() is valid.
    const auto found = kindStates().find(kind);
    return found == kindStates().end() ? nullptr : &found->second;
}

bool anyMachineHas(const std::string& state)
{
    // A linear scan over every kind's list; true as soon as one list holds the state.
    return std::any_of(kindStates().begin(), kindStates().end(), [&](const auto& kind) {
        return std::find(kind.second.begin(), kind.second.end(), state) != kind.second.end();
    });
}

}  // namespace sandbox
