// Smart objects and messages.
#include "engine_sim/api_support.h"

using sim::on;
using sim::record;
using sim::world;

namespace {

// Wraps smart-object and message ids as handles: each call looks the id up in the current world
// through these two helpers, so a handle never holds a pointer of its own. When there is no world
// or no such object, reads return an empty string or a handle of -1. Most writes are first
// recorded, then applied only when the object is found.
sim::SmartObject* smartObjectOf(int32_t id)
{
    return world() ? world()->smartObject(id) : nullptr;
}

sim::Message* messageOf(int32_t id)
{
    return world() ? world()->message(id) : nullptr;
}

}  // namespace

bool pSMARTOBJECT::Valid() const { return smartObjectOf(m_id) != nullptr; }

// Through a handle that names no smart object the engine has nothing to read: refused.
pParamList pSMARTOBJECT::getPARAMS() const
{
    const sim::SmartObject* found = smartObjectOf(m_id);
    // Without a world there is nowhere to refuse, so the read just yields a list handle of -1.
    if (!found && world())
        world()->refuse("smart object " + std::to_string(m_id) + ".getPARAMS(): none such");
    return pParamList(found ? found->params : -1);
}

pGroup pSMARTOBJECT::getOBJ_GROUP() const
{
    const sim::SmartObject* found = smartObjectOf(m_id);
    // The stored group id is checked against the world too, so a group that has since gone gives a
    // handle of -1.
    return pGroup(found && world()->group(found->group) ? found->group : -1);
}

bool pSMARTOBJECT::setOBJ(const char* groupName)
{
    record(on(*this, "setOBJ"), groupName);
    sim::SmartObject* found = smartObjectOf(m_id);
    const int32_t group = found && groupName ? world()->groupByName(groupName) : -1;
    // A group of -1 covers a missing object, a null name and an unknown group name alike, so
    // `found` is non-null past this test.
    if (group < 0 || world()->attachFails)
        return false;
    world()->attach(*found, group);
    return true;
}

const char* pSMARTOBJECT::getSTATE() const
{
    const sim::SmartObject* found = smartObjectOf(m_id);
    return found ? found->state.c_str() : "";
}

void pSMARTOBJECT::setSTATE(const char* state)
{
    record(on(*this, "setSTATE"), state);
    if (smartObjectOf(m_id))
        world()->setState(m_id, state);
}

void pSMARTOBJECT::next_STATE(const char* state)
{
    record(on(*this, "next_STATE"), state);
    // The id is passed on as it is, with no lookup here, unlike setSTATE; the same holds for FSC
    // below.
    if (world())
        world()->requestState(m_id, state);
}

void pSMARTOBJECT::FSC(bool confirm)
{
    record(on(*this, "FSC"), confirm);
    if (world())
        world()->confirmState(m_id, confirm);
}

const char* pSMARTOBJECT::getName() const
{
    const sim::SmartObject* found = smartObjectOf(m_id);
    return found ? found->name.c_str() : "";
}

void pSMARTOBJECT::setName(const char* name)
{
    record(on(*this, "setName"), name);
    if (sim::SmartObject* found = smartObjectOf(m_id))
        found->name = name ? name : "";
}

bool pMSG::Valid() const { return messageOf(m_id) != nullptr; }

const char* pMSG::str() const
{
    const sim::Message* found = messageOf(m_id);
    return found ? found->name.c_str() : "";
}

pParamList pMSG::getPARAMS() const
{
    const sim::Message* found = messageOf(m_id);
    return pParamList(found ? found->params : -1);
}

pSMARTOBJECT pMSG::getSender() const
{
    const sim::Message* found = messageOf(m_id);
    return pSMARTOBJECT(found ? found->sender : -1);
}
