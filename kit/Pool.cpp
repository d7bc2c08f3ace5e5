/*
 * Keeps idle copies of a template in a queue, taken from the front and returned to the back, so
 * use rotates through them. An element handed out is no longer known to the pool until
 * ReturnElement brings it back.
 */
#include "kit/Pool.h"

#include "platform/core/Engine.h"

namespace ZendriGameplay
{

Pool::Pool(bool dynamicSize, platform::TemplateRef elementTemplate, int initialSize,
           platform::Transform* defaultParent)
    : m_template(std::move(elementTemplate)), m_dynamicSize(dynamicSize), m_defaultParent(defaultParent)
{
    // A copy that cannot be made is skipped, so the pool may start with fewer than initialSize
    // elements.
    for (int i = 0; i < initialSize; ++i)
    {
        platform::Component* element = MakeElement();
        if (!element)
            continue;
        element->GetObject().SetActive(false);
        m_elements.emplace_back(element);
    }
}

// Return an element once per taking: the queue does not look for duplicates.
void Pool::ReturnElement(platform::Component* component)
{
    if (!component)
        return;
    component->GetTransform().SetParent(m_defaultParent.Get(), true);
    m_elements.emplace_back(component);
    component->GetObject().SetActive(false);
}

// The template stays, so a pool allowed to grow can still supply elements afterwards.
void Pool::Clear()
{
    platform::Engine& engine = platform::Engine::Current();
    for (const auto& element : m_elements)
        if (platform::Component* c = element.Get())
            engine.Destroy(&c->GetObject());
    m_elements.clear();
}

platform::Component* Pool::TakeElement()
{
    // A newly made element goes straight to the caller without entering the queue.
    if (m_elements.empty())
        return m_dynamicSize ? MakeElement() : nullptr;
    platform::Component* element = m_elements.front().Get();
    m_elements.pop_front();
    return element;
}

platform::Component* Pool::MakeElement()
{
    if (!m_template)
        return nullptr;
    platform::Object* copy = platform::Engine::Current().Instantiate(*m_template, m_defaultParent.Get());
    if (!copy)
        return nullptr;
    copy->SetName(m_template->Root().m_name);
    // Components()[0] is the transform; the template's own components follow in data order.
    const auto& components = copy->Components();
    return components.size() > 1 ? components[1].get() : components[0].get();
}

} // namespace ZendriGameplay
