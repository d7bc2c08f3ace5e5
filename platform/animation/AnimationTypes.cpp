/*
 * Passes the registry to the clip, the controller and the animator, each of which registers its
 * own type.
 */
#include "platform/PlatformTypes.h"

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"

namespace platform::animation
{

void RegisterTypes(TypeRegistry& registry)
{
    AnimationClip::Register(registry);
    AnimatorController::Register(registry);
    Animator::Register(registry);
}

} // namespace platform::animation
