#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

#include <vector>

namespace platform
{
class TypeRegistry;
namespace animation
{
class Animator;
}
} // namespace platform

// Where the level's crowd starts; the game manager finds it in the loaded level.
class SpawnPoint : public platform::Component
{
public:
    static void Register(platform::TypeRegistry& registry);
};

// The level's invisible boundary, found in the loaded level and removed for the end-of-level crowd.
class InvisibleWalls : public platform::Component
{
public:
    static void Register(platform::TypeRegistry& registry);
};

// Markers of the character rigs; they carry no behaviour.
class MorphController : public platform::Component
{
public:
    static void Register(platform::TypeRegistry& registry);
};

class BipedController : public platform::Component
{
public:
    static void Register(platform::TypeRegistry& registry);
};

// Cycles a character through idle poses by sliding the animator float "IdleBlend" at constant speed.
class PlayRandomIdleAnims : public platform::Component
{
public:
    // Blend value of pose p of n poses.
    static float PoseBlend(int pose, int numPoses);
    // One frame of the slide towards target.
    static float Slide(float value, float target, float step);

    float Target() const { return m_target; }
    float Blend() const { return m_interpolator; }

    static void Register(platform::TypeRegistry& registry);

protected:
    void OnStart() override;
    void OnUpdate(float deltaTime) override;

private:
    platform::Sequence KeepChangingIdleAnim();

    int m_numIdleAnims = 6;
    float idleAnimDuration = 2.0f;
    std::vector<int> m_idleSequence;
    float m_lerpSpeed = 0.5f;
    platform::Ref<platform::animation::Animator> m_animator;
    float m_interpolator = 0.0f;
    float m_target = 0.0f;
};
