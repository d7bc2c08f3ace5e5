#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/data/Template.h"

#include <deque>

namespace ZendriGameplay
{

// Reuses copies of a template instead of creating and destroying them. An element is the component the
// template's root lists first (its transform when it lists none); idle elements wait deactivated under
// the default parent.
class Pool
{
public:
    Pool(bool dynamicSize, platform::TemplateRef elementTemplate, int initialSize,
         platform::Transform* defaultParent);

    template <class T> T* GetElement() { return GetElement<T>(m_defaultParent.Get(), true); }
    // The oldest idle element, moved under newParent (the default parent when absent) and activated.
    // Absent when the pool is empty and may not grow, or when that element is not a T (it is taken out
    // all the same).
    template <class T> T* GetElement(platform::Transform* newParent, bool worldPositionStays)
    {
        platform::Component* element = TakeElement();
        if (!element)
            return nullptr;
        T* typed = dynamic_cast<T*>(element);
        if (!typed)
            return nullptr;
        typed->GetTransform().SetParent(newParent ? newParent : m_defaultParent.Get(), worldPositionStays);
        typed->GetObject().SetActive(true);
        return typed;
    }
    void ReturnElement(platform::Component* component);
    // Destroys the idle elements; those taken out stay.
    void Clear();

    size_t IdleCount() const { return m_elements.size(); }

private:
    platform::Component* TakeElement();
    platform::Component* MakeElement();

    std::deque<platform::Ref<platform::Component>> m_elements;
    platform::TemplateRef m_template;
    bool m_dynamicSize;
    platform::Ref<platform::Transform> m_defaultParent;
};

} // namespace ZendriGameplay
