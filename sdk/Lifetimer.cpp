/*
 * Destroys the owning object after a timed wait, begun by OnStart or by a StartTimer call from
 * outside.
 */
#include "sdk/Lifetimer.h"

#include "platform/core/Engine.h"
#include "platform/data/Registration.h"

namespace ZendriCore
{

void Lifetimer::Register(platform::TypeRegistry& registry)
{
    registry.Component<Lifetimer>("ZendriCore.Lifetimer")
        .Field("_lifeTime", &Lifetimer::_lifeTime)
        .Field("_startOnSpawn", &Lifetimer::_startOnSpawn)
        .Operation("StartTimer", &Lifetimer::StartTimer);
}

void Lifetimer::OnStart()
{
    if (_startOnSpawn)
        StartTimer(_lifeTime);
}

void Lifetimer::StartTimer(float time)
{
    // An earlier timer is not stopped: after calls for 5 s and 2 s at the same moment, the object
    // goes at 2 s.
    StartSequence(DestroyAfter(time));
}

platform::Sequence Lifetimer::DestroyAfter(float seconds)
{
    co_await platform::WaitSeconds{seconds};
    GetObject().GetEngine().Destroy(&GetObject());
}

} // namespace ZendriCore
