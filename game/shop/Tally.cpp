/*
 * Shows collected items one after another at the end corner and announces their values. Items are
 * added first; TallyObjects then starts a sequence that gives each an equal time slot, sends an
 * event for it, destroys it and finally reports the end. TallyText is a separate label that plays
 * its animation once and removes itself.
 */
#include "game/shop/Tally.h"

#include "game/events/GameplayEvents.h"
#include "platform/core/Engine.h"
#include "platform/data/Registration.h"
#include "platform/data/TypeRegistry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "sdk/UIAnimator.h"

#include <algorithm>

void TallyCorner::OnCreate()
{
    m_animator = GetObject().GetComponentInChildren<ZendriCore::UIAnimator>(true);
}

void TallyCorner::AddObjectToTallyLIst(platform::Object& item, int value, const glm::vec3& originalScale)
{
    m_objectsToTally.push_back({&item, value, originalScale});
}

// The slot shrinks once there are many items, so that showing them all takes no longer than
// MAX_TALLY_TIME.
float TallyCorner::TimePerObject(size_t n)
{
    // With nothing to show the corner still pauses one slot before it finishes.
    return n == 0 ? MAX_OBJECT_TIME : std::min(MAX_OBJECT_TIME, MAX_TALLY_TIME / static_cast<float>(n));
}

void TallyCorner::TallyObjects()
{
    StartSequence(CountOut());
}

platform::Sequence TallyCorner::CountOut()
{
    const int n = static_cast<int>(m_objectsToTally.size());
    const float t = TimePerObject(m_objectsToTally.size());
    // Matches the animation's pace to the slot: 0.5 s per item plays at speed 2.
    if (ZendriCore::UIAnimator* animator = m_animator.Get())
        animator->SetAnimatorSpeed(1.0f / t);
    platform::Engine& engine = GetObject().GetEngine();
    // A copy: items landing during the count-out wait for the next one rather than break this loop.
    std::vector<TalliedItem> items = m_objectsToTally;
    for (const TalliedItem& entry : items)
    {
        platform::Object* item = entry.m_object.Get();
        if (item)
        {
            // Parent first: the local position and scale set next are relative to the container.
            item->GetTransform().SetParent(m_container.Get(), true);
            item->GetTransform().SetLocalPosition(glm::vec3(0.0f));
            item->GetTransform().SetLocalScale(entry.m_originalScale);
            item->SetActive(true);
            // A kinematic body is not moved by gravity or collisions, so the item stays in the
            // container.
            if (auto* body = item->GetComponent<platform::Rigidbody>())
                body->SetIsKinematic(true);
        }
        if (ZendriCore::UIAnimator* animator = m_animator.Get())
            animator->PlayAnimation(ANIM_CORNETITEMTALLY);
        // Sent even when the object is already gone, so its value is still announced.
        GameplayEvents::SendTallyElementShowedEvent(entry.m_value, n);
        co_await platform::WaitSeconds{t};
        // Looked up again because the object may have been destroyed during the wait.
        if (platform::Object* shown = entry.m_object.Get())
        {
            shown->SetActive(false);
            engine.Destroy(shown);
        }
    }
    m_objectsToTally.clear();
    // One extra slot follows the last item, so three items take four slots before the finish
    // event.
    co_await platform::WaitSeconds{t};
    GameplayEvents::SendTallyFinishedEvent();
}

void TallyCorner::Register(platform::TypeRegistry& registry)
{
    registry.Component<TallyCorner>("TallyCorner").Field("m_container", &TallyCorner::m_container);
}

void TallyText::SetText(const std::string& text)
{
    if (platform::ui::Text* label = m_tallytext.Get())
        label->SetText(text);
    ZendriCore::UIAnimator* animator = m_animator.Get();
    // The callback may run after this object is gone, so it holds a Ref it can check rather than
    // `this`.
    platform::Ref<platform::Object> self = &GetObject();
    auto removeSelf = [self]
    {
        if (platform::Object* object = self.Get())
            object->GetEngine().Destroy(object);
    };
    // Without its animation the label would stay forever; it goes at once instead.
    if (animator && animator->HasAnimationStateWithName(ANIM_TALLYTEXT))
        animator->PlayAnimation(ANIM_TALLYTEXT, removeSelf);
    else
        removeSelf();
}

void TallyText::Register(platform::TypeRegistry& registry)
{
    registry.Component<TallyText>("TallyText")
        .Field("m_tallytext", &TallyText::m_tallytext)
        .Field("m_animator", &TallyText::m_animator)
        .Operation("SetText", &TallyText::SetText);
}
