/*
 * Plays named animator states for a UI element, calls back when one ends and can shift the clip's
 * position relative to where the element stood. PlayAnimation records a request as the incoming
 * state; OnUpdate makes it active once the animator reports it, then watches for its end.
 * OnLateUpdate corrects the position using the start position and flags taken at the request.
 * States are held by index into m_animStates, so entries must not be removed or reordered while
 * one is incoming or active.
 */
#include "sdk/UIAnimator.h"

#include "platform/core/Object.h"
#include "platform/data/Registration.h"

#include <cfloat>

namespace platform
{
template <> struct Codec<ZendriCore::UIAnimState>
{
    static void Read(const nlohmann::json& j, ZendriCore::UIAnimState& out, LoadContext& ctx)
    {
        if (!j.is_object() || !j.contains("animationName"))
            ctx.Fail("an animation state is {\"animationName\": ..., \"isPositionRelative\": ..., "
                     "\"overrideFirstPosition\": ...}");
        // Just animationName is required; a flag left out keeps the value already in out, and an
        // unknown key is reported.
        for (auto& [key, value] : j.items())
        {
            if (key == "animationName")
                Codec<std::string>::Read(value, out.animationName, ctx);
            else if (key == "isPositionRelative")
                Codec<bool>::Read(value, out.isPositionRelative, ctx);
            else if (key == "overrideFirstPosition")
                Codec<bool>::Read(value, out.overrideFirstPosition, ctx);
            else
                ctx.Fail("unknown key \"" + key + "\" in an animation state");
        }
    }
};
} // namespace platform

namespace ZendriCore
{

using platform::animation::Animator;

void UIAnimator::OnCreate()
{
    // An animator set in data takes precedence over the one on this object.
    if (!m_animator)
        m_animator = GetObject().GetComponent<Animator>();
}

// The hash is computed on first use and cached, with -1 meaning not yet computed. Code that
// changes animationName must set it back to -1, as ChangeAnimaState does.
int UIAnimator::HashOf(UIAnimState& state)
{
    if (state.animationNameHash == -1)
        state.animationNameHash = Animator::StringToHash(state.animationName);
    return state.animationNameHash;
}

UIAnimState* UIAnimator::FindByHash(int hash)
{
    for (UIAnimState& s : m_animStates)
        if (HashOf(s) == hash)
            return &s;
    return nullptr;
}

// A request that returns early, because the animator is off, the state is already playing or the
// name is not listed, drops onFinished without calling it. An accepted request replaces a callback
// still waiting, which is then never called.
void UIAnimator::PlayAnimation(const std::string& animationName, Callback onFinished, float startTime,
                               bool checkIsPlayingFirst)
{
    Animator* animator = m_animator.Get();
    if (!animator || !animator->IsEnabled() || !GetObject().IsActiveInHierarchy())
        return;
    if (checkIsPlayingFirst && animator->CurrentStateInfo(0).IsName(animationName))
        return;
    int index = -1;
    for (size_t i = 0; i < m_animStates.size(); ++i)
        if (m_animStates[i].animationName == animationName)
        {
            index = static_cast<int>(i);
            break;
        }
    if (index < 0)
        return;
    UIAnimState& state = m_animStates[index];
    m_incomingUIAnimState = index;
    m_animFinishedCallback = std::move(onFinished);
    // Taken before Play, while the position is still the element's own and not the new clip's.
    m_startPosition = GetTransform().LocalPosition();
    m_isRelativePosition = state.isPositionRelative;
    m_isOverrideFirstPosition = state.overrideFirstPosition;
    animator->Play(state.animationName, 0, startTime);
    // Forgets the last written position, so the first late update of the new clip is not skipped
    // as unchanged.
    m_lastWritten.reset();
    m_currentClipTime = 0.0f;
    m_animStarted = false;
}

void UIAnimator::MakeActive(int index)
{
    m_activeUIAnimState = index;
    m_isRelativePosition = m_animStates[index].isPositionRelative;
    m_isOverrideFirstPosition = m_animStates[index].overrideFirstPosition;
    m_activeAnimHasFinished = false;
    m_animStarted = true;
}

void UIAnimator::TakeCallbackAndCall()
{
    // Moved out and cleared before the call, so it runs at most once, and a callback that calls
    // PlayAnimation can store a new one without it being wiped afterwards.
    Callback callback = std::move(m_animFinishedCallback);
    m_animFinishedCallback = nullptr;
    if (callback)
        callback();
}

void UIAnimator::OnUpdate(float /*deltaTime*/)
{
    Animator* animator = m_animator.Get();
    if (!animator)
        return;
    Animator::StateInfo current = animator->CurrentStateInfo(0);
    m_currentClipTime = current.m_normalizedTime;
    if (m_incomingUIAnimState)
    {
        if (current.m_nameHash == HashOf(m_animStates[*m_incomingUIAnimState]))
        {
            MakeActive(*m_incomingUIAnimState);
            m_incomingUIAnimState.reset();
        }
        // Skips the end test while a request is waiting; otherwise the old state's end would fire
        // the new request's callback.
        return;
    }
    int activeHash = m_activeUIAnimState ? HashOf(m_animStates[*m_activeUIAnimState]) : -1;
    // A state ends when its length is practically zero, when its normalized time reaches 1, or
    // when the animator has moved to another state. The flag keeps this to once per activation.
    if (!m_activeAnimHasFinished &&
        (current.m_length <= FLT_MIN || current.m_normalizedTime >= 1.0f || current.m_nameHash != activeHash))
    {
        m_activeAnimHasFinished = true;
        TakeCallbackAndCall();
    }
    // Follows changes the animator makes by itself: a listed state becomes active, an unlisted one
    // is ignored.
    if (current.m_nameHash != activeHash)
        if (UIAnimState* registered = FindByHash(current.m_nameHash))
            MakeActive(static_cast<int>(registered - m_animStates.data()));
}

void UIAnimator::OnLateUpdate(float /*deltaTime*/)
{
    if (!m_animator)
        return;
    platform::Transform& t = GetTransform();
    glm::vec3 animated = t.LocalPosition();
    // A clip without position curves leaves what was written last frame: adding the start position to
    // that again would walk the element away.
    if (m_lastWritten && *m_lastWritten == animated)
        return;
    // From a start of x = 100, a clip value of 20 puts the element at 120.
    if (m_isRelativePosition)
        t.SetLocalPosition(m_startPosition + animated);
    else if (m_isOverrideFirstPosition)
    {
        float progress = m_animStarted ? m_currentClipTime : 0.0f;
        // Fades from the start position to the clip's own. With start x = 100, clip x = 40 and
        // progress 0.25, this gives 40 + 60 * 0.75 = 85; at progress 1 it gives 40.
        t.SetLocalPosition(animated + glm::mix(m_startPosition - animated, glm::vec3(0.0f), progress));
    }
    else
        return;
    // Read back from the transform so that next frame's exact comparison uses the value as it is
    // held there.
    m_lastWritten = t.LocalPosition();
}

void UIAnimator::OnEnable()
{
    Animator* animator = m_animator.Get();
    if (!animator)
        return;
    animator->SetEnabled(m_turnOnAnimatorOnEnable);
    // Resumes the active state at the normalized time last seen by OnUpdate, not from its
    // beginning.
    if (m_activeUIAnimState && m_continueAnimationOnEnable)
        animator->Play(m_animStates[*m_activeUIAnimState].animationName, 0, m_currentClipTime);
}

void UIAnimator::OnDisable()
{
    if (Animator* animator = m_animator.Get())
        animator->SetEnabled(false);
}

void UIAnimator::OnStart()
{
    if (m_useFirstFrameHack)
        if (Animator* animator = m_animator.Get())
            animator->Update(0.02f);
}

std::string UIAnimator::GetCurrentAnim() const
{
    return m_activeUIAnimState ? m_animStates[*m_activeUIAnimState].animationName : std::string();
}

bool UIAnimator::HasAnimationStateWithName(const std::string& stateName) const
{
    for (const UIAnimState& s : m_animStates)
        if (s.animationName == stateName)
            return true;
    return false;
}

void UIAnimator::AddState(const std::string& name)
{
    // A repeated name is ignored. A new state uses the clip's positions as they are, and its hash
    // is filled in on first use.
    if (!HasAnimationStateWithName(name))
        m_animStates.push_back(UIAnimState{name, false, false, -1});
}

void UIAnimator::ChangeAnimaState(int index, const std::string& animationName)
{
    if (index < 0 || index >= static_cast<int>(m_animStates.size()))
        return;
    m_animStates[index].animationName = animationName;
    // Without this, HashOf would keep returning the old name's hash and the renamed state would
    // not be recognised.
    m_animStates[index].animationNameHash = -1;
}

void UIAnimator::SetAnimatorSpeed(float speed)
{
    if (Animator* animator = m_animator.Get())
        animator->SetSpeed(speed);
}

void UIAnimator::StopAnimator()
{
    if (Animator* animator = m_animator.Get())
        animator->SetEnabled(false);
}

void UIAnimator::AnimationFinished()
{
    // Data can call this by name to finish early; the end that OnUpdate detects later then finds
    // no callback.
    TakeCallbackAndCall();
}

void UIAnimator::Register(platform::TypeRegistry& registry)
{
    registry.Component<UIAnimator>("ZendriCore.UIAnimator")
        .Field("m_animStates", &UIAnimator::m_animStates)
        .Field("m_animator", &UIAnimator::m_animator)
        .Field("m_useFirstFrameHack", &UIAnimator::m_useFirstFrameHack)
        .Field("m_continueAnimationOnEnable", &UIAnimator::m_continueAnimationOnEnable)
        .Field("m_turnOnAnimatorOnEnable", &UIAnimator::m_turnOnAnimatorOnEnable)
        .Operation("AnimationFinished", &UIAnimator::AnimationFinished);
}

} // namespace ZendriCore
