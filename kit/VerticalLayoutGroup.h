#pragma once

#include "platform/core/Component.h"

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

// Stacks the active child rectangles from the top of this one down, in sibling order; each keeps its
// own height and horizontal placement.
class VerticalLayoutGroup : public platform::Component
{
public:
    void Arrange();

    static void Register(platform::TypeRegistry& registry);

    float m_paddingTop = 0.0f;
    float m_spacing = 0.0f;

protected:
    void OnLateUpdate(float /*deltaTime*/) override { Arrange(); }
};

} // namespace ZendriGameplay
