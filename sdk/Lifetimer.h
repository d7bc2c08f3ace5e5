#pragma once

#include "platform/core/Sequence.h"
#include "sdk/BaseBehaviour.h"

namespace platform
{
class TypeRegistry;
}

namespace ZendriCore
{

// Destroys its object a while after it starts (when _startOnSpawn is set) or after StartTimer.
class Lifetimer : public BaseBehaviour
{
public:
    static void Register(platform::TypeRegistry& registry);

    // Destroys the object `time` seconds of game time from now.
    void StartTimer(float time);

    float _lifeTime = 0.0f;
    bool _startOnSpawn = false;

protected:
    void OnStart() override;

private:
    platform::Sequence DestroyAfter(float seconds);
};

} // namespace ZendriCore
