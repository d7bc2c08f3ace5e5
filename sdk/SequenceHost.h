#pragma once

#include "platform/core/Sequence.h"
#include "sdk/SceneSingleton.h"

namespace ZendriCore
{

// Runs timed sequences that belong to no scene object, so they go on whatever object asked for them.
class SequenceHost : public SceneSingleton<SequenceHost>
{
public:
    platform::SequenceId Run(platform::Sequence sequence);
    void Stop(platform::SequenceId id);
    void Init() override {}

    static void Register(platform::TypeRegistry& registry);
};

} // namespace ZendriCore
