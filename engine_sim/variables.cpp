// Variables of parameter lists: lookup, live links, creation and clearing.
#include <cstring>

#include "engine_sim/world.h"

namespace sim {

namespace {
// A chain of live links longer than this is taken for a loop and ends where it stands.
constexpr int kMaxLinkDepth = 16;
}  // namespace

// Returns the first variable of the list whose name matches, in the list's order; -1 for an
// unknown list or a null name.
int32_t World::findVariable(int32_t list, const char* name) const
{
    const ParamList* found = this->list(list);
    if (!found || !name)
        return -1;
    for (int32_t id : found->variables)
        if (variable(id)->name == name)
            return id;
    return -1;
}

// Follows links only while each next variable exists and has the same type, for at most
// kMaxLinkDepth steps; with a to b (both Int) and b to c (Text), it returns b. An unlinked
// variable resolves to itself.
Variable* World::resolve(int32_t id) const
{
    Variable* reached = variable(id);
    for (int depth = 0; reached && reached->link >= 0 && depth < kMaxLinkDepth; ++depth) {
        Variable* next = variable(reached->link);
        if (!next || next->type != reached->type)
            break;
        reached = next;
    }
    return reached;
}

int32_t World::addVariable(int32_t list, const char* name, VarType type)
{
    ParamList* target = this->list(list);
    if (!target || !name)
        return -1;
    // Adding a name the list already holds starts that variable afresh, in its place.
    const int32_t existing = findVariable(list, name);
    // The id and slot stay the same, so links to this variable still reach it.
    if (existing >= 0) {
        Variable& renewed = *variable(existing);
        renewed.type = type;
        renewed.number = type == VarType::Int ? 0 : -1;
        renewed.flag = false;
        renewed.text.Clear();
        renewed.link = -1;
        return existing;
    }
    auto created = std::make_unique<Variable>();
    created->name = name;
    created->type = type;
    created->number = type == VarType::Int ? 0 : -1;
    const Variable* address = created.get();
    // addReusing may hand back a freed slot under a newer generation, so an old id of that slot
    // finds nothing.
    const int32_t id = m_variables.addReusing(std::move(created));
    m_variableAddresses[address] = id;
    target->variables.push_back(id);
    return id;
}

int32_t World::variableAt(const void* address) const
{
    auto found = m_variableAddresses.find(address);
    return found == m_variableAddresses.end() ? -1 : found->second;
}

void World::clearList(int32_t list)
{
    ParamList* target = this->list(list);
    if (!target)
        return;
    for (int32_t id : target->variables) {
        // The address must be erased while the variable still exists, because after removal
        // variable(id) finds nothing.
        m_variableAddresses.erase(variable(id));
        m_variables.remove(id);
    }
    target->variables.clear();
}

int32_t& World::scratchInt()
{
    // One shared value, reset at each call: a later call clears what an earlier caller holds.
    m_scratchInt = 0;
    return m_scratchInt;
}

bool& World::scratchBool()
{
    m_scratchBool = false;
    return m_scratchBool;
}

_str& World::scratchStr()
{
    m_scratchStr.Clear();
    return m_scratchStr;
}

}  // namespace sim
