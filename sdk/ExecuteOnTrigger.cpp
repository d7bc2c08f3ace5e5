/*
 * Hands the action list loaded from data to InvokeAll on each trigger entry, with no once-only
 * guard, so a second entry fires it again.
 */
#include "sdk/ExecuteOnTrigger.h"

#include "platform/data/Registration.h"

namespace ZendriCore
{

void ExecuteOnTrigger::Register(platform::TypeRegistry& registry)
{
    registry.Component<ExecuteOnTrigger>("ZendriCore.ExecuteOnTrigger")
        .Field("m_events", &ExecuteOnTrigger::m_events);
}

void ExecuteOnTrigger::OnTriggerEnter(platform::Collider&)
{
    platform::InvokeAll(m_events);
}

} // namespace ZendriCore
