// What a scenario may name of each kind of smart object the plug-in drives: the states it can be in and
// the variables its list can hold, so that a scenario naming either is checked when it is read.
#pragma once

#include <string>
#include <vector>

namespace sandbox {

// The states of a machine kind (of sim::machineKinds()), or nullptr for a kind the plug-in has not.
const std::vector<std::string>* statesOf(const std::string& kind);
// True when some machine kind has the state.
bool anyMachineHas(const std::string& state);

// The variables a machine of the kind can hold in its list, or nullptr for a kind the plug-in has not.
const std::vector<std::string>* variablesOf(const std::string& kind);
// True when some machine kind can hold the variable.
bool anyMachineHolds(const std::string& variable);

}  // namespace sandbox
