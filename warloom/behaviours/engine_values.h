// Values that several behaviours pass to the engine, the same wherever they are passed; what they mean
// to it is the engine's business.
#pragma once

#include <cstdint>

namespace warloom {

// The kind of order that sends one unit of a moving group to a node (SendID).
constexpr int32_t kSendKind = 13;
// The attack order (AttackUseIDS) of a group that fights with everything it has.
constexpr int32_t kFullAttack = 15;
// How long a group marks time at a node.
constexpr int32_t kMarkTimeLength = 20;
// The radius of a post or watch point, and the guard's extra radius, when the script gives none.
constexpr int32_t kDefaultRadius = 500;

}  // namespace warloom
