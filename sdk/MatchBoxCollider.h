#pragma once

#include "platform/core/Component.h"

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

// A marker of the gameplay kit that scenes carry; it does nothing.
class MatchBoxCollider : public platform::Component
{
public:
    static void Register(platform::TypeRegistry& registry);
};

} // namespace ZendriGameplay
