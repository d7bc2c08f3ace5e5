#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/puppet/RagdollPuppet.h"

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace platform
{
class Collider;
class Rigidbody;
class Transform;
class TypeRegistry;
namespace animation
{
class Animator;
}
namespace puppet
{
class RagdollPuppet;
}
} // namespace platform

class Carryable;
class RagDoll;
class SpeedRecorder;

// One crowd member: a controller body that steering drives through a target velocity, and (except on
// the leader) a puppet ragdoll whose hips may lag behind it. Lagging too far makes it fall; lagging
// inside a jump zone makes it jump.
class FlockAgentPawn : public platform::Component
{
public:
    // DEAD is a passing state: it stops steering and turning during a fall or after a jump, and
    // GetUpSequence sets ACTIVE again.
    enum class AgentState
    {
        ACTIVE = 0,
        DEAD = 1,
    };

    // A plain enum, so that its values can serve directly as array indices and NUM_HANDS as the
    // array size.
    enum Hands
    {
        LEFT_HAND = 0,
        RIGHT_HAND = 1,
        NUM_HANDS = 2,
    };

    // Applies from the start of a jump until the puppet goes limp, when the earlier weight
    // returns.
    static constexpr float JUMP_PIN_WEIGHT = 0.8f;

    // Locomotion constants.
    static constexpr float HIPS_LEASH = 0.4f;
    // Fastest horizontal catch-up the leash asks for: twice the crowd's top running speed.
    static constexpr float HIPS_LEASH_MAX_SPEED = 20.0f;
    static constexpr float MIN_SPEED_TO_TURN = 0.5f;
    static constexpr float QUICKER_CONTROL_BELOW_FPS = 30.0f;
    static constexpr float FALL_COOLDOWN_AT_START = 0.5f;
    static constexpr float FALL_TO_LIMP_TIME = 0.3f;
    static constexpr float LIMP_SETTLE_TIME = 0.3f;
    static constexpr float GETUP_TO_ACTIVE_TIME = 0.3f;
    // Counts from the moment the pawn is ACTIVE again, not from the start of getting up.
    static constexpr float GETUP_FALL_COOLDOWN = 2.0f;
    static constexpr float JUMP_FORCE_DURATION = 0.4f;
    // Measured from the start of the jump and including its horizontal motion; the random get-up
    // time comes on top.
    static constexpr float JUMP_LIMP_TOTAL_TIME = 0.6f;

    // Stores the target for the next update, except under quicker control, where it also acts on
    // the body at once.
    void SetTargetVelocity(const glm::vec3& velocity);
    glm::vec3 GetVelocity() const;
    glm::vec3 GetPosition() const;
    // Move and turn the root of the crowd member's object tree.
    void SetPosition(const glm::vec3& position);
    void SetRotation(const glm::quat& rotation);
    void Freeze(bool frozen);
    void Hide();

    // Hands and carrying: what the pawn holds, kept for the things it holds, which decide the rest.
    void ReleaseItem(Carryable& item);
    void PlayThrowAnim();
    platform::Rigidbody* PelvisNode() const;
    int HandCount() const;
    platform::Rigidbody* Hand(int hand) const;
    // Not for the two frames after it let something go.
    bool MayPickUp() const { return !m_dontPickAnythingUp; }
    // From the hips, nothing of the scenery in the way.
    bool CanSee(const glm::vec3& point) const;
    void TakeInHand(int hand, Carryable& item);
    void StartPickupCooldown();
    // The speed it was steered at, on average over the last seconds; 0 without a recorder.
    float AverageTargetSpeed(float seconds) const;
    // In play the animation shows the speed it is steered at; before, the speed its body really has.
    // Play starts with the doors opening, for the rest of the pawn's life (a crowd lives for one
    // play); a pawn made during play is put in it by whoever makes it.
    void SetInPlay(bool inPlay) { m_inPlay = inPlay; }

    bool IsPlayerPawn() const { return !m_puppetHips; }
    bool UseQuickerControlSystem() const;
    AgentState GetAgentState() const { return m_agentState; }
    const glm::vec3& TargetVelocity() const { return m_targetVelocity; }
    float Heading() const { return m_bodyEulers.y; }
    bool CanFallOver() const { return m_canFallOver; }
    bool InNoFallingZone() const { return m_inNoFallingZone; }
    int JumpZoneCount() const { return m_jumpZoneCount; }
    float JumpRequiredPush() const { return m_jumpRequiredPush; }
    float JumpVerticalForce() const { return m_jumpVerticalForce; }
    float JumpDurationOfHorizontalMotion() const { return m_jumpDurationOfHorizontalMotion; }
    const glm::vec3& WindForce() const { return m_windForce; }
    const std::string& RunningTransitionLabel() const { return m_myRunningTransitionLabel; }
    platform::Transform* PuppetHips() const { return m_puppetHips.Get(); }
    platform::Rigidbody* ControllerBody() const { return m_rigidbody.Get(); }
    platform::puppet::RagdollPuppet* Puppet() const { return m_puppet.Get(); }
    Carryable* CarriedInHand(int hand) const;

    // How many falls, get-ups and jumps began in this process, for the run report.
    static int s_fallCount;
    static int s_getUpCount;
    static int s_jumpCount;

    static void Register(platform::TypeRegistry& registry);

protected:
    friend struct CrowdBenchAccess; // bench/ times the crowd's per-frame work without the engine around it

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnUpdate(float deltaTime) override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

private:
    // Play begins as the doors open: a frame before the crowd may move, or the whole of the tutorial's
    // pop-up, which holds the game's time.
    void GameplayEvents_OpenFrontDoors() { m_inPlay = true; }
    void MatchTargetVelocity(float deltaTime);
    void RotateTowardsVelocity(const glm::vec3& velocity);
    void Jump();
    void StartFallOver();
    platform::Sequence NoFallOverCoolDown();
    platform::Sequence ApplyForceOverDuration(glm::vec3 force, float duration);
    platform::Sequence FallOverSequence();
    platform::Sequence GetUpSequence();
    platform::Sequence JumpSequence();

    // Hands and carrying (FlockAgentPawnHands.cpp).
    void PickupTriggerEntered(platform::Collider& trigger);
    void CheckAbandoningPickups();
    platform::Sequence PickupCooldown();

    // From the object template.
    platform::Ref<platform::Rigidbody> m_rigidbody;
    platform::Ref<platform::Transform> m_puppetHips;
    platform::Ref<platform::animation::Animator> m_animator;
    platform::Ref<platform::puppet::RagdollPuppet> m_puppet;
    // Shares its index with m_pickupCarriedInHand. Data sets its length, so it can be shorter than
    // NUM_HANDS and code has to check before indexing.
    std::vector<platform::Ref<platform::Rigidbody>> m_hands;
    platform::Ref<platform::Rigidbody> m_pelvis;
    platform::Ref<RagDoll> m_ragdoll;
    float m_minGetupTime = 1.1f;
    float m_maxGetupTime = 1.6f;

    // Run-time state.
    glm::vec3 m_targetVelocity{0.0f};
    glm::vec3 m_bodyEulers{0.0f};
    glm::vec3 m_lastPosition{0.0f};
    bool m_canFallOver = true;
    bool m_inNoFallingZone = false;
    int m_jumpZoneLayer = 0;
    int m_jumpZoneCount = 0;
    int m_pickupableLayer = 0;
    std::array<platform::Ref<Carryable>, NUM_HANDS> m_pickupCarriedInHand{};
    std::array<float, NUM_HANDS> m_timePickedUp{};
    std::array<std::string, 4> m_runningTransitionLabels{"Running", "Running2", "Running3", "Running4"};
    std::string m_myRunningTransitionLabel;
    float m_jumpRequiredPush = 0.0f;
    float m_jumpVerticalForce = 20.0f;
    float m_jumpDurationOfHorizontalMotion = 0.3f;
    int m_sceneryMask = 0;
    platform::Ref<SpeedRecorder> m_speedRecorder;
    bool m_dontPickAnythingUp = false;
    glm::vec3 m_kinematicVelocity{0.0f};
    glm::vec3 m_windForce{0.0f};
    AgentState m_agentState = AgentState::ACTIVE;
    float m_normalPinWeight = 0.0f;
    bool m_inPlay = false;
};
