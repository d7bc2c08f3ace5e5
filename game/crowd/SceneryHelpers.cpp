/*
 * Registers the scenery and rig marker components, which have no fields here, and runs the idle
 * pose blending. KeepChangingIdleAnim picks a new m_target at intervals, while OnUpdate moves
 * m_interpolator towards it every frame and hands it to the animator; the two meet only in
 * m_target.
 */
#include "game/crowd/SceneryHelpers.h"

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/data/Registration.h"

#include <cmath>

void SpawnPoint::Register(platform::TypeRegistry& registry)
{
    registry.Component<SpawnPoint>("SpawnPoint");
}

void InvisibleWalls::Register(platform::TypeRegistry& registry)
{
    registry.Component<InvisibleWalls>("InvisibleWalls");
}

void MorphController::Register(platform::TypeRegistry& registry)
{
    registry.Component<MorphController>("MorphController");
}

void BipedController::Register(platform::TypeRegistry& registry)
{
    registry.Component<BipedController>("BipedController");
}

// Spreads the poses evenly over 0 to 1: of six poses, pose 2 gives 2/5 = 0.4 and pose 5 gives 1. A
// single pose gives 0, which avoids dividing by zero.
float PlayRandomIdleAnims::PoseBlend(int pose, int numPoses)
{
    return numPoses > 1 ? static_cast<float>(pose) / static_cast<float>(numPoses - 1) : 0.0f;
}

float PlayRandomIdleAnims::Slide(float value, float target, float step)
{
    // Landing exactly on a target closer than one step prevents overshooting and jittering around
    // it: with step 0.25 and target 1, 0.2 becomes 0.45 but 0.9 becomes 1.
    if (std::abs(target - value) < step)
        return target;
    return value + (target > value ? step : -step);
}

void PlayRandomIdleAnims::OnStart()
{
    m_animator = GetObject().GetComponent<platform::animation::Animator>();
    // The sequence indexes the list and takes a remainder by its size, so it must not start on an
    // empty one.
    if (!m_idleSequence.empty())
        StartSequence(KeepChangingIdleAnim());
}

void PlayRandomIdleAnims::OnUpdate(float deltaTime)
{
    // Scaled by frame time, so the pace does not depend on frame rate: at speed 0.5 the full range
    // from 0 to 1 takes two seconds.
    m_interpolator = Slide(m_interpolator, m_target, m_lerpSpeed * deltaTime);
    if (m_animator)
        m_animator->SetFloat("IdleBlend", m_interpolator);
}

platform::Sequence PlayRandomIdleAnims::KeepChangingIdleAnim()
{
    platform::Random& random = GetObject().GetEngine().GetRandom();
    size_t i = static_cast<size_t>(random.Range(0, static_cast<int>(m_idleSequence.size())));
    // Only the first wait is random. With the random starting index it keeps characters that share
    // a list from changing pose in step.
    double wait = random.Range(0.0f, idleAnimDuration);
    for (;;)
    {
        m_target = PoseBlend(m_idleSequence[i], m_numIdleAnims);
        i = (i + 1) % m_idleSequence.size();
        co_await platform::WaitSeconds{wait};
        wait = idleAnimDuration;
    }
}

void PlayRandomIdleAnims::Register(platform::TypeRegistry& registry)
{
    registry.Component<PlayRandomIdleAnims>("PlayRandomIdleAnims")
        .Field("m_numIdleAnims", &PlayRandomIdleAnims::m_numIdleAnims)
        .Field("idleAnimDuration", &PlayRandomIdleAnims::idleAnimDuration)
        .Field("m_idleSequence", &PlayRandomIdleAnims::m_idleSequence)
        .Field("m_lerpSpeed", &PlayRandomIdleAnims::m_lerpSpeed);
}
