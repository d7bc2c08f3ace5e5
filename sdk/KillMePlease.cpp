/*
 * Starts a timed wait at creation and destroys the owning object when it ends.
 */
#include "sdk/KillMePlease.h"

#include "platform/core/Engine.h"
#include "platform/data/Registration.h"

namespace ZendriCore
{

void KillMePlease::Register(platform::TypeRegistry& registry)
{
    registry.Component<KillMePlease>("ZendriCore.KillMePlease")
        .Field("m_killTime", &KillMePlease::m_killTime);
}

void KillMePlease::OnCreate()
{
    // The time is copied into the sequence here, so changing m_killTime afterwards does not move
    // the end.
    StartSequence(DestroyAfter(m_killTime));
}

platform::Sequence KillMePlease::DestroyAfter(float seconds)
{
    co_await platform::WaitSeconds{seconds};
    GetObject().GetEngine().Destroy(&GetObject());
}

} // namespace ZendriCore
