#pragma once

#include "platform/core/EngineSystem.h"

#include <cstddef>
#include <vector>

namespace platform::animation
{

class Animator;

// Advances every enabled animator on an active object in the animation phase, in the order they were
// enabled, each in its own scaled or unscaled time.
class AnimationSystem : public EngineSystem
{
public:
    void Animate(double deltaTime, double unscaledDeltaTime) override;

    void Add(Animator* animator);
    void Remove(Animator* animator);
    size_t Count() const { return m_animators.size() - m_holes; }

private:
    std::vector<Animator*> m_animators; // nullptr holes are compacted after each phase
    size_t m_holes = 0;
};

} // namespace platform::animation
