/*
 * Turns the engine's API handles into the short text that journal entries use, and checks an index
 * a caller chose into a unit set. Most handles become a kind and an id, such as "unit 7", through
 * numbered. Groups and smart objects are looked up in the current world and show their name, or an
 * "invalid" text when there is no world or no such object. memberChosen reports an out-of-range
 * index through the world's refuse before returning -1.
 */
#include "engine_sim/api_support.h"

namespace sim {

namespace {
std::string numbered(const char* kind, int32_t id)
{
    return std::string(kind) + " " + std::to_string(id);
}
}  // namespace

std::string describe(const pGroup& group)
{
    World* world = World::current();
    const UnitSet* set = world ? world->group(group.id()) : nullptr;
    return set ? set->name : "invalid group";
}

std::string describe(const Numbered& object) { return numbered(object.kind, object.id); }
int32_t memberChosen(const UnitSet* set, int32_t index, const char* operation)
{
    // A null set returns -1 with no refusal; only a real set with a bad index is reported.
    if (!set)
        return -1;
    // Negative indices and those at or past the size are both refused: in a set of 3 units, index
    // 3 fails and index 2 returns the third id.
    if (index < 0 || static_cast<std::size_t>(index) >= set->units.size()) {
        // Groups go by their own name, other sets by "list <id>", giving e.g. "list
        // 4.operator[](5): outside its 2 units".
        const std::string owner = set->group ? set->name : numbered("list", set->id);
        world()->refuse(owner + "." + operation + "(" + std::to_string(index) + "): outside its " +
                        std::to_string(set->units.size()) + " units");
        return -1;
    }
    return set->units[static_cast<std::size_t>(index)];
}

std::string describe(const Circle& circle)
{
    return "RoundZone(" + std::to_string(circle.x) + ", " + std::to_string(circle.y) + ", " + std::to_string(circle.r) +
           ")";
}

std::string describe(const pUnitsList& list) { return numbered("list", list.id()); }
std::string describe(const pUnit& unit) { return numbered("unit", unit.id()); }
std::string describe(const iNode& node) { return numbered("node", node.id()); }
std::string describe(const pARRAY& array) { return numbered("array", array.id()); }
// A unit type is numbered by the value GetType returns, not by an id.
std::string describe(const pUnitType& type) { return numbered("type", type.GetType()); }
std::string describe(const pABILITY& ability) { return numbered("ability", ability.id()); }
std::string describe(const pCAMERA& camera) { return numbered("camera", camera.id()); }
std::string describe(const pWEAPONMOD& weapon) { return numbered("weapon", weapon.id()); }
std::string describe(const pSTR_DIALOG& line) { return numbered("line", line.id()); }
// The text goes through describe(const char*), like any other string argument.
std::string describe(const _str& text) { return describe(text.pchar()); }

std::string describe(const pSMARTOBJECT& smartObject)
{
    World* world = World::current();
    const SmartObject* found = world ? world->smartObject(smartObject.id()) : nullptr;
    return found ? found->name : "invalid smart object";
}

std::string describe(const iVector2D& vector)
{
    return "(" + std::to_string(vector.x) + ", " + std::to_string(vector.y) + ")";
}

}  // namespace sim
