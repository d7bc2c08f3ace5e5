/*
 * Keeps the enabled animators in a list and updates each active one once per phase. Each animator
 * remembers its slot, so removal only blanks that entry, and Animate closes the gaps after its
 * loop. Updates may therefore enable or disable animators without shifting entries under the loop.
 */
#include "platform/animation/AnimationSystem.h"

#include "platform/animation/Animator.h"

namespace platform::animation
{

void AnimationSystem::Add(Animator* animator)
{
    if (animator->m_system)
        return;
    animator->m_system = this;
    animator->m_systemSlot = m_animators.size();
    m_animators.push_back(animator);
}

void AnimationSystem::Remove(Animator* animator)
{
    if (animator->m_system != this)
        return;
    m_animators[animator->m_systemSlot] = nullptr;
    animator->m_system = nullptr;
    ++m_holes;
}

void AnimationSystem::Animate(double deltaTime, double unscaledDeltaTime)
{
    // Animators enabled during this phase start in the next one.
    const size_t count = m_animators.size();
    // Goes by index because an Add during an update may reallocate the vector.
    for (size_t i = 0; i < count; ++i)
    {
        Animator* a = m_animators[i];
        if (a && a->IsActiveAndEnabled())
            a->Update(static_cast<float>(
                a->GetUpdateMode() == Animator::UpdateMode::UNSCALED ? unscaledDeltaTime : deltaTime));
    }
    if (m_holes == 0)
        return;
    size_t w = 0;
    for (Animator* a : m_animators)
        if (a)
        {
            // Remove writes through this slot, so it must follow the move.
            a->m_systemSlot = w;
            m_animators[w++] = a;
        }
    m_animators.resize(w);
    m_holes = 0;
}

} // namespace platform::animation
