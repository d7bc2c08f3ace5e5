/*
 * Carries activation, attachment and enabling from an object and its components to the engine. The
 * new state is stored first and the engine or a hook called after it, so code run by that call
 * already sees the change. Since OnCreate may alter the same flags, they are tested again before
 * Enable.
 */
#include "platform/core/Object.h"

#include "platform/core/Engine.h"
#include "platform/data/TypeRegistry.h"

namespace platform
{

Object::Object(Engine& engine, std::string name) : m_engine(&engine), m_name(std::move(name)) {}

Object::~Object() = default;

void Object::SetActive(bool active)
{
    if (m_activeSelf == active || m_destroyed)
        return;
    m_activeSelf = active;
    m_engine->RefreshActivation(*this);
}

Component* Object::AddComponent(const TypeInfo& type)
{
    return Attach(type.Create());
}

Component* Object::Attach(std::unique_ptr<Component> component)
{
    Component* c = component.get();
    c->m_object = this;
    m_components.push_back(std::move(component));
    m_engine->RegisterComponent(c);
    if (m_activeInHierarchy && !m_building)
    {
        // Set before the call: if OnCreate switches its component off and on again, SetEnabled
        // finds it created and does not run OnCreate twice.
        c->m_created = true;
        c->OnCreate();
        if (!c->m_destroyed && !m_destroyed && c->m_enabled && m_activeInHierarchy)
            m_engine->Enable(*c);
    }
    return c;
}

Transform& Component::GetTransform() const
{
    return m_object->GetTransform();
}

const std::string& Component::GetName() const
{
    return m_object->Name();
}

bool Component::IsActiveAndEnabled() const
{
    return m_live;
}

void Component::SetEnabled(bool enabled)
{
    if (m_enabled == enabled || m_destroyed)
        return;
    m_enabled = enabled;
    Engine& engine = m_object->GetEngine();
    // In this state only the flag is kept, just as Attach runs no hooks then.
    if (!m_object->IsActiveInHierarchy() || m_object->m_building)
        return;
    if (enabled)
    {
        if (!m_created)
        {
            m_created = true;
            OnCreate();
        }
        if (!m_destroyed && m_enabled)
            engine.Enable(*this);
    }
    else if (m_live)
    {
        engine.Disable(*this);
    }
}

SequenceId Component::StartSequence(Sequence sequence)
{
    return m_object->GetEngine().Sequences().Start(std::move(sequence), this);
}

void Component::StopSequence(SequenceId id)
{
    m_object->GetEngine().Sequences().Stop(id);
}

void Component::StopAllSequences()
{
    // Matches by owner, the pointer that StartSequence handed over.
    m_object->GetEngine().Sequences().StopAllOwnedBy(this);
}

} // namespace platform
