/*
 * Exposes starting and stopping sequences to outside callers; the id that Run returns is the one
 * Stop takes.
 */
#include "sdk/SequenceHost.h"

#include "platform/data/Registration.h"

namespace ZendriCore
{

platform::SequenceId SequenceHost::Run(platform::Sequence sequence)
{
    return StartSequence(std::move(sequence));
}

void SequenceHost::Stop(platform::SequenceId id)
{
    StopSequence(id);
}

void SequenceHost::Register(platform::TypeRegistry& registry)
{
    // SceneSingleton::Instance names the object it creates after this registered type name.
    registry.Component<SequenceHost>("ZendriCore.SequenceHost");
}

} // namespace ZendriCore
