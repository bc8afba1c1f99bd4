// Helpers shared by script functions and state machines: routes of nodes, unit counts in zones,
// the free answer of a smart object, pair sums and the choice of a weak enemy area.
#pragma once

#include <cstdint>

#include "engine_api/engine.h"

namespace warloom {

// Movement orders along a route: the flags, and the modes of the first and of each following order.
constexpr int32_t kSendFlags = 512;
constexpr int32_t kFirstOrder = 0;
constexpr int32_t kQueuedOrder = 2;

// The vector from one point to another. The engine's vectors hold int32 components, so a difference
// beyond them (points a script moved to the far ends of the map) halves both components: the direction,
// all that a dot-product test looks at, stays.
iVector2D span(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);

// The sign (-1, 0 or 1) of the product a * b * c, without forming it.
int32_t productSign(int32_t a, int32_t b, int32_t c);

// Sends a group along a route from the nearest node ahead of it, or to the last node when none lies
// ahead. 1 when sent; 0 when the group is invalid or empty, the route has no node, or a node on the way
// is invalid (orders already given stand).
int32_t SendGroupByRoute(pGroup& group, pARRAY& route);

// True when the smart object's group is gone or empty; an empty group is released from its smart
// objects and the smart object's list is cleared.
bool SOGroupLost(pSMARTOBJECT& smartObject);

// The engine's collect options (which units a zone gathers); their meaning is the engine's.
namespace collect {
constexpr int32_t kAllUnits = 1;
constexpr int32_t kFighters = 2;
}  // namespace collect

// Living units not of the nations in `nationMask` in a circle widened by `extraRadius`, collected
// with the engine's collect option.
int32_t CountUnitsInCircle(int32_t nationMask, int32_t x, int32_t y, int32_t r, int32_t extraRadius, int32_t option);
int32_t CountUnitsInNode(int32_t nationMask, iNode& node, int32_t extraRadius, int32_t option);

// 1 when every unit of the group stands in one of the nodes (an empty group included), else 0.
int32_t GroupInsideNodes(pGroup& group, pARRAY& nodes);

// Answers "MSG_IS_FREE" with `value` through the message's "bFREE"; true when it did.
bool AnswerIsFree(pMSG& message, bool value);

// Sum of the counts of an array of (type, count) pairs; an unpaired last entry is ignored.
int32_t SumPairCounts(pARRAY& pairs);

// The node at an index of a route, wrapping below 0 to the last and past the end to the first. With
// an invalid array, the node the previous call gave.
iNode GetNodeWrapped(pARRAY& array, int32_t index);

// The index of the route node that a point is heading for, or -1 for an invalid route or one without nodes.
int32_t FindRouteIndex(pARRAY& route, int32_t x, int32_t y, bool cyclic);

// Moves `out` onto one of the two route legs that meet at `pivot`, where the group's centre projects.
// 1 when done, 0 when a handle is invalid.
int32_t ProjectOnRoute(iNode& out, pGroup& group, iNode& previous, iNode& pivot, iNode& next);

// Chooses the weakest enemy area for the smart object's group when its INT variable `variable` is -1.
bool PickTargetArea(pSMARTOBJECT& smartObject, const char* variable);
int32_t FindWeakestEnemyArea(pGroup& group, int32_t mode);
int32_t FindWeakestAreaInTotal(wl_CTotalALPD& total, int32_t threshold);

}  // namespace warloom
