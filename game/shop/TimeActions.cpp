/*
 * Switches the UIAnimator on its own object between the warning and the idle animation. The
 * animator is looked up at each call, and without one the call does nothing; both operations are
 * registered by name for binding in data.
 */
#include "game/shop/TimeActions.h"

#include "platform/core/Object.h"
#include "platform/data/Registration.h"
#include "sdk/UIAnimator.h"

void TimeActions::PlayRedAnim()
{
    if (auto* animator = GetObject().GetComponent<ZendriCore::UIAnimator>())
        animator->PlayAnimation(ANIM_TIMEWIDGET);
}

void TimeActions::StopRedAnim()
{
    if (auto* animator = GetObject().GetComponent<ZendriCore::UIAnimator>())
        animator->PlayAnimation(ANIM_IDLE);
}

void TimeActions::Register(platform::TypeRegistry& registry)
{
    registry.Component<TimeActions>("TimeActions")
        .Operation("PlayRedAnim", &TimeActions::PlayRedAnim)
        .Operation("StopRedAnim", &TimeActions::StopRedAnim);
}
