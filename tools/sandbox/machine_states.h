// The states each kind of smart object the plug-in drives can be in, so that a scenario naming a state
// is checked when it is read.
#pragma once

#include <string>
#include <vector>

namespace sandbox {

// The states of a machine kind (of sim::machineKinds()), or nullptr for a kind the plug-in has not.
const std::vector<std::string>* statesOf(const std::string& kind);
// True when some machine kind has the state.
bool anyMachineHas(const std::string& state);

}  // namespace sandbox
