/*
 * Hands out slot indices for Refs and takes them back: the index released last is reused first,
 * under a new generation.
 */
#include "platform/core/HandleTable.h"

namespace platform
{

HandleTable* HandleTable::s_active = nullptr;

uint32_t HandleTable::Acquire(void* target)
{
    uint32_t index;
    if (!m_free.empty())
    {
        index = m_free.back();
        m_free.pop_back();
    }
    else
    {
        index = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    m_slots[index].m_target = target;
    return index;
}

void HandleTable::Release(uint32_t index)
{
    Slot& slot = m_slots[index];
    slot.m_target = nullptr;
    // Raised at release, so a handle holding generation 1 fails Resolve even after the slot is
    // reused.
    ++slot.m_generation;
    if (slot.m_generation == 0)
        slot.m_generation = 1; // 0 is never a live generation, so a default Ref stays absent
    m_free.push_back(index);
}

} // namespace platform
