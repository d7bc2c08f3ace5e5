/*
 * Holds a table index and a generation number instead of a pointer, and asks the active
 * HandleTable for the address at each use. Generation 0 is the empty reference, so a default, null
 * or Reset one yields nullptr without a look-up. Comparisons go through Get too: two references
 * whose targets are both gone compare equal.
 */
#pragma once

#include "platform/core/HandleTable.h"

#include <cstdint>
#include <type_traits>

namespace platform
{

class Object;
class Component;

// A non-owning reference to an engine object or component. It reads as absent once the target is
// destroyed; holding one never keeps anything alive.
template <class T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target)
    {
        if (target)
        {
            m_index = target->HandleIndex();
            m_generation = HandleTable::s_active ? HandleTable::s_active->Generation(m_index) : 0;
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get()))
    {
    }

    T* Get() const
    {
        if (m_generation == 0 || !HandleTable::s_active)
            return nullptr;
        void* p = HandleTable::s_active->Resolve(m_index, m_generation);
        if (!p)
            return nullptr;
        // The table returns a void pointer, so it is first read as Component or Object, whichever
        // T derives from, and only then cast down to T.
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(static_cast<Component*>(p));
        else
            return static_cast<T*>(static_cast<Object*>(p));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { m_generation = 0; }

private:
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};

} // namespace platform
