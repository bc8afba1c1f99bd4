// A table of engine objects addressed by id.
//
// `add` files an object in a fresh slot at the end, so the objects added that way are walked in the order
// they were made. `addReusing` takes a freed slot first: it serves the short-lived objects made by the
// hundred at every update (unit lists, messages, parameter lists and their variables), whose place in a
// walk does not matter, so that a long mission does not pile up dead slots that every walk then visits.
//
// An id is a slot and, in the bits above the `SlotBits` low ones, that slot's generation, which goes up
// each time the slot is freed: a handle kept on an object that is gone finds nothing, not the newer
// object in its place. A slot whose generations are used up is retired instead of reused. Only when no
// fresh slot can be addressed any more does a retired slot start over, which takes 2^31 objects made
// in one table. With the default of 31 slot bits a slot is never reused and an id is its slot.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace sim {

template <class T, int SlotBits = 31>
class Table {
    static_assert(SlotBits > 0 && SlotBits <= 31, "ids are non-negative int32_t");

public:
    static constexpr uint32_t kSlotMask = static_cast<uint32_t>((uint64_t{1} << SlotBits) - 1);
    static constexpr uint32_t kLastGeneration = (uint32_t{1} << (31 - SlotBits)) - 1;

    int32_t add(std::unique_ptr<T> object)
    {
        if (m_slots.size() <= kSlotMask) {
            m_slots.push_back(Slot{std::move(object), 0});
            return static_cast<int32_t>(m_slots.size() - 1);
        }
        if (m_retired.empty())
            throw std::length_error("engine table full");
        const uint32_t index = m_retired.back();
        m_retired.pop_back();
        m_slots[index].generation = 0;
        return fill(index, std::move(object));
    }
    int32_t addReusing(std::unique_ptr<T> object)
    {
        if (m_free.empty())
            return add(std::move(object));
        const uint32_t index = m_free.back();
        m_free.pop_back();
        return fill(index, std::move(object));
    }
    T* get(int32_t id) const
    {
        const Slot* slot = slotOf(id);
        return slot ? slot->object.get() : nullptr;
    }
    void remove(int32_t id)
    {
        if (!get(id))
            return;
        const uint32_t index = static_cast<uint32_t>(id) & kSlotMask;
        Slot& slot = m_slots[index];
        slot.object.reset();
        if (slot.generation < kLastGeneration) {
            ++slot.generation;
            m_free.push_back(index);
        } else if (kLastGeneration > 0) {
            m_retired.push_back(index);
        }
    }
    // Visits every live object with its id, by slot.
    template <class F>
    void forEach(F&& visit) const
    {
        for (std::size_t i = 0; i < m_slots.size(); ++i)
            if (m_slots[i].object)
                visit(idOf(static_cast<uint32_t>(i)), *m_slots[i].object);
    }
    // One past the last slot: in a table filled by `add` alone, one past the last id.
    int32_t end() const { return static_cast<int32_t>(m_slots.size()); }

private:
    struct Slot {
        std::unique_ptr<T> object;
        uint32_t generation = 0;
    };
    int32_t fill(uint32_t index, std::unique_ptr<T> object)
    {
        m_slots[index].object = std::move(object);
        return idOf(index);
    }
    int32_t idOf(uint32_t index) const
    {
        return static_cast<int32_t>(index | (m_slots[index].generation << SlotBits));
    }
    const Slot* slotOf(int32_t id) const
    {
        if (id < 0)
            return nullptr;
        const uint32_t index = static_cast<uint32_t>(id) & kSlotMask;
        if (index >= m_slots.size() || idOf(index) != id)
            return nullptr;
        return &m_slots[index];
    }

    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
    std::vector<uint32_t> m_retired;
};

}  // namespace sim
