/*
 * Holds a fixed table for each machine kind: the states it can be in and the variables its list
 * can hold. The scenario reader uses these lookups to check the names a scenario gives. Both
 * tables are function-local statics, built on first use and returned by reference, so every
 * pointer that statesOf and variablesOf hand out stays valid for the rest of the program. A kind
 * is found only by its exact name. A state or variable counts for anyMachineHas or anyMachineHolds
 * when it is in the list of any kind.
 */
#include "tools/sandbox/machine_kinds.h"

#include <algorithm>
#include <map>

namespace sandbox {

namespace {

const std::map<std::string, std::vector<std::string>>& kindStates()
{
    // These lists are shared by several kinds; each map entry below holds its own copy of the
    // vector it is given.
    static const std::vector<std::string> zone = {"ST_GLOBAL", "ST_IDLE", "ST_BACK", "ST_ATTACK"};
    static const std::vector<std::string> production = {"ST_GLOBAL", "ST_IDLE", "ST_BEGIN_PR", "ST_PRODUCE",
                                                        "ST_END_PR"};
    // Keyed by kind name. The ten kinds here are the same ten as in kindVariables, so a kind that
    // statesOf accepts also has a variable list.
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

// Same pattern as kindStates. The variable names are matched exactly, case included; for example
// "R" and "iR" are different names.
const std::map<std::string, std::vector<std::string>>& kindVariables()
{
    static const std::vector<std::string> guard = {"GuardNode", "R",        "iAddR",     "bGuardZone", "MarkDelay",
                                                   "SecuredGroup", "bNewPos", "arrGrpPos", "EnemyGroup"};
    static const std::vector<std::string> production = {"gGroup",     "nRallyPoint",     "gTrader",  "iVillageOwner",
                                                        "iUnitType",  "iUnitNUM",        "iNewNation", "iNewOwnerNation",
                                                        "iResType",   "iPrice",          "iWaitTime"};
    static const std::map<std::string, std::vector<std::string>> variables = {
        {"FSM_AttackZone00", {"wait", "destNode", "arryNode", "iDestDelta", "bCiclik", "tick", "wayType", "maxD"}},
        {"FSM_CloudDialog", {"DialogArr", "bDone", "curID", "delay", "time", "oggPresent", "Pause"}},
        {"FSM_GUARD", guard},
        {"FSM_Ambush", guard},
        {"FSM_AmbushMultyZone", {"R", "iAddR", "arrNode", "Object", "bGuardZone", "soName", "GuardNode", "bNewPos"}},
        {"FSM_PATROL", {"arrNode", "iR", "iAddR", "nNode", "iNID", "EnemyGroup"}},
        {"FSM_PRODUCE_00", production},
        {"FSM_PRODUCE_01", production},
        {"FSM_PRODUCE_02",
         {"iOwnerNat", "iMyStartNat", "nRallyPoint", "iWaitTime", "arrTN", "g_bActive", "iCommandID", "g_gDestGroup",
          "g_bGuardZone", "gGuardGroup", "arrTN_GG", "gGroup", "strPRODUCE_TYPE", "GG_Tick", "strSTATE",
          "bStartBStatus", "arrTN_SGG"}},
        {"FSM_SABOTEUR",
         {"AREAID", "FREE_HUNT", "HUNT_WAIT", "l_itick", "l_x", "l_y", "l_R", "l_LocalDestNode", "l_ticker",
          "EnemyGroup", "curAREAID"}},
    };
    return variables;
}

// Returns a pointer into the static map, which is never changed after it is built, so the
// element's address is stable. Returns nullptr when the kind is not a key.
const std::vector<std::string>* listed(const std::map<std::string, std::vector<std::string>>& table,
                                       const std::string& kind)
{
    const auto found = table.find(kind);
    return found == table.end() ? nullptr : &found->second;
}

// Searches every kind's list in turn. For example "ST_BACK" is found through FSM_GUARD, so the
// result is true. A name listed under several kinds makes no difference.
bool anyHas(const std::map<std::string, std::vector<std::string>>& table, const std::string& name)
{
    return std::any_of(table.begin(), table.end(), [&](const auto& kind) {
        return std::find(kind.second.begin(), kind.second.end(), name) != kind.second.end();
    });
}

}  // namespace

// The reader checks a scenario's 'kind' against this lookup.
const std::vector<std::string>* statesOf(const std::string& kind)
{
    return listed(kindStates(), kind);
}

// Used when no kind is known for the machines looked at, so any kind's state is accepted.
bool anyMachineHas(const std::string& state)
{
    return anyHas(kindStates(), state);
}

// Same lookup as statesOf, but over the variable table.
const std::vector<std::string>* variablesOf(const std::string& kind)
{
    return listed(kindVariables(), kind);
}

// Used when the watched or expected machines have no kind given or placed.
bool anyMachineHolds(const std::string& variable)
{
    return anyHas(kindVariables(), variable);
}

}  // namespace sandbox
