#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform
{

// Generation-checked slots behind every Ref: an index plus a revision, so a handle to something that
// was destroyed reads as absent instead of dangling, and a reused slot never aliases the old target.
class HandleTable
{
public:
    struct Slot
    {
        void* m_target = nullptr;
        uint32_t m_generation = 1;
    };

    uint32_t Acquire(void* target);
    void Release(uint32_t index);

    void* Resolve(uint32_t index, uint32_t generation) const
    {
        if (index >= m_slots.size())
            return nullptr;
        const Slot& slot = m_slots[index];
        return slot.m_generation == generation ? slot.m_target : nullptr;
    }
    uint32_t Generation(uint32_t index) const { return m_slots[index].m_generation; }
    size_t LiveCount() const { return m_slots.size() - m_free.size(); }

    // The table of the running engine; set and cleared by the engine itself.
    static HandleTable* s_active;

private:
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
};

} // namespace platform
