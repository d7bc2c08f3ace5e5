#pragma once

#include "platform/core/Sequence.h"
#include "sdk/BaseBehaviour.h"

namespace platform
{
class TypeRegistry;
}

namespace ZendriCore
{

// Destroys its object m_killTime seconds of game time after its creation step.
class KillMePlease : public BaseBehaviour
{
public:
    static void Register(platform::TypeRegistry& registry);

    float m_killTime = 0.0f;

protected:
    void OnCreate() override;

private:
    platform::Sequence DestroyAfter(float seconds);
};

} // namespace ZendriCore
