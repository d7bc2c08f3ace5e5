#pragma once

#include "platform/animation/Animator.h"
#include "sdk/BaseBehaviour.h"

#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform
{
class TypeRegistry;
}

namespace ZendriCore
{

// One animation a UIAnimator may be asked to play by name.
struct UIAnimState
{
    std::string animationName;
    bool isPositionRelative = false;
    bool overrideFirstPosition = false;
    int animationNameHash = -1;
};

// Plays a named animation on a UI element's animator and calls back once when it has finished.
class UIAnimator : public BaseBehaviour
{
public:
    using Callback = std::function<void()>;

    void PlayAnimation(const std::string& animationName, Callback onFinished = {}, float startTime = 0.0f,
                       bool checkIsPlayingFirst = false);
    platform::animation::Animator* GetAnimator() const { return m_animator.Get(); }
    void SetAnimator(platform::animation::Animator* animator) { m_animator = animator; }
    const std::vector<UIAnimState>& GetAnimationList() const { return m_animStates; }
    std::string GetCurrentAnim() const;
    bool HasAnimationStateWithName(const std::string& stateName) const;
    void AddState(const std::string& name);
    void ChangeAnimaState(int index, const std::string& animationName);
    void SetAnimatorSpeed(float speed);
    void StopAnimator();
    // For an event placed in a clip: calls the pending finished callback now.
    void AnimationFinished();

    static void Register(platform::TypeRegistry& registry);

    std::vector<UIAnimState> m_animStates;
    platform::Ref<platform::animation::Animator> m_animator;
    bool m_useFirstFrameHack = false;
    bool m_continueAnimationOnEnable = false;
    bool m_turnOnAnimatorOnEnable = true;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate(float deltaTime) override;
    void OnLateUpdate(float deltaTime) override;
    void OnDisable() override;

private:
    int HashOf(UIAnimState& state);
    UIAnimState* FindByHash(int hash);
    void MakeActive(int index);
    void TakeCallbackAndCall();

    glm::vec3 m_startPosition{0.0f};
    bool m_animStarted = false;
    Callback m_animFinishedCallback;
    std::optional<int> m_activeUIAnimState; // indices into m_animStates
    std::optional<int> m_incomingUIAnimState;
    bool m_activeAnimHasFinished = false;
    float m_currentClipTime = 0.0f;
    bool m_isOverrideFirstPosition = false;
    bool m_isRelativePosition = false;
    std::optional<glm::vec3> m_lastWritten; // the position this component set last
};

} // namespace ZendriCore
