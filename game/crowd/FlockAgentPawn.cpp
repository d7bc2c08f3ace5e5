/*
 * Drives one crowd member's physics body towards its target velocity and runs its falls, jumps and
 * recoveries. SetTargetVelocity stores the target; MatchTargetVelocity turns it into force, called
 * from OnUpdate or, for the leader at low frame rates, from SetTargetVelocity itself. There the
 * lag of the ragdoll's hips behind the body may start a jump or a fall. Those run as sequences
 * over many frames and share two members: m_agentState, which makes the body brake while DEAD, and
 * m_canFallOver, which holds off the next fall until recovery ends.
 */
#include "game/crowd/FlockAgentPawn.h"

#include "game/crowd/Carryable.h"
#include "game/crowd/CrowdRules.h"
#include "game/crowd/FanCollider.h"
#include "game/crowd/FlockManager.h"
#include "game/crowd/JumpZone.h"
#include "game/crowd/RagDoll.h"
#include "game/crowd/SpeedRecorder.h"
#include "game/events/GameplayEvents.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/data/LayerTable.h"
#include "platform/data/Registration.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/puppet/RagdollPuppet.h"
#include "sdk/FrameRateMonitor.h"

#include <glm/gtc/quaternion.hpp>

// Totals shared by all pawns. A jump ends in the same GetUpSequence as a fall, so the get-up count
// covers both.
int FlockAgentPawn::s_fallCount = 0;
int FlockAgentPawn::s_getUpCount = 0;
int FlockAgentPawn::s_jumpCount = 0;

namespace
{
// SetPosition compares roots to find out whether the puppet's ragdoll still hangs below the pawn
// or stands on its own.
platform::Transform& RootOf(platform::Transform& t)
{
    platform::Transform* root = &t;
    while (root->Parent())
        root = root->Parent();
    return *root;
}
} // namespace

void FlockAgentPawn::OnCreate()
{
    // Paired with the removal in OnDestroy; a subscription left behind would call into a destroyed
    // pawn.
    GameplayEvents::OpenFrontDoors.Subscribe(this, &FlockAgentPawn::GameplayEvents_OpenFrontDoors);
}

void FlockAgentPawn::OnDestroy()
{
    GameplayEvents::OpenFrontDoors.Unsubscribe(this, &FlockAgentPawn::GameplayEvents_OpenFrontDoors);
}

void FlockAgentPawn::OnStart()
{
    platform::Engine& engine = GetObject().GetEngine();
    const platform::LayerTable& layers = engine.Layers();
    const int floor = layers.NameToLayer("Floor");
    const int defaultLayer = layers.NameToLayer("Default");
    // A negative index adds no bit, as shifting by it would be undefined. Floor on layer 8 and
    // Default on layer 0 would give 256 + 1 = 257.
    m_sceneryMask = (floor >= 0 ? 1 << floor : 0) + (defaultLayer >= 0 ? 1 << defaultLayer : 0);

    // Until the cooldown ends, hips lagging behind the body start neither a fall nor a jump.
    m_canFallOver = false;
    StartSequence(NoFallOverCoolDown());

    if (FlockManager* manager = FlockManager::Existing())
        manager->AddFlockAgentPawn(this);

    m_jumpZoneLayer = layers.NameToLayer("JumpZone");
    m_pickupableLayer = layers.NameToLayer("PickupableTriggerCollider");
    m_myRunningTransitionLabel = m_runningTransitionLabels[static_cast<size_t>(
        engine.GetRandom().Range(0, static_cast<int>(m_runningTransitionLabels.size())))];
    m_speedRecorder = GetObject().GetComponent<SpeedRecorder>();
    // References set in data win; the lookup only fills in one that is empty.
    if (!m_rigidbody)
        m_rigidbody = GetObject().GetComponent<platform::Rigidbody>();
    if (!m_puppet)
        m_puppet = GetObject().GetComponent<platform::puppet::RagdollPuppet>();
    // Gives the first OnUpdate a real position to measure from, so the pawn's distance from the
    // origin is not read as speed.
    m_lastPosition = GetTransform().Position();
}

void FlockAgentPawn::OnUpdate(float deltaTime)
{
    // With quicker control SetTargetVelocity has already done this; doing it here too would apply
    // the correction twice in a frame.
    if (!UseQuickerControlSystem())
        MatchTargetVelocity(deltaTime);
    // A fallen pawn keeps its heading, however its body is pushed about.
    if (m_agentState == AgentState::ACTIVE && m_rigidbody)
        RotateTowardsVelocity(m_rigidbody->Velocity());
    if (m_ragdoll && deltaTime > 0.0f)
        m_ragdoll->ApplyWindForce(m_windForce);
    if (m_speedRecorder)
    {
        m_speedRecorder->RecordSpeed(glm::length(m_targetVelocity), deltaTime);
        CheckAbandoningPickups();
    }
    const glm::vec3 position = GetTransform().Position();
    // At a zero step the last value stands, which avoids a division by zero. Moving 0.1 in 0.02
    // seconds gives 5.
    if (deltaTime > 0.0f)
        m_kinematicVelocity = (position - m_lastPosition) / deltaTime;
    m_lastPosition = position;
}

void FlockAgentPawn::SetTargetVelocity(const glm::vec3& velocity)
{
    // Stored on both paths, because OnUpdate reads it for matching and for the speed recorder.
    m_targetVelocity = velocity;
    // Only the leader steers this way, from its steering's frame hook: the step is that frame's.
    if (UseQuickerControlSystem())
        MatchTargetVelocity(GetObject().GetEngine().GetTime().DeltaTime());
}

glm::vec3 FlockAgentPawn::GetVelocity() const
{
    if (!m_rigidbody)
        return m_kinematicVelocity;
    // A kinematic body is moved by its position, so its speed is taken from the movement measured
    // in OnUpdate.
    return m_rigidbody->IsKinematic() ? m_kinematicVelocity : m_rigidbody->Velocity();
}

glm::vec3 FlockAgentPawn::GetPosition() const
{
    return m_rigidbody ? m_rigidbody->Position() : GetTransform().Position();
}

void FlockAgentPawn::SetPosition(const glm::vec3& position)
{
    platform::Transform& root = RootOf(GetTransform());
    // Must be read before the root moves: afterwards the difference would be zero and a ragdoll
    // standing on its own would stay behind.
    const glm::vec3 shift = position - root.Position();
    // The controller body is placed at once, so that it reads where it was put before the next step.
    if (m_rigidbody && &m_rigidbody->GetTransform() == &root)
        m_rigidbody->SetPosition(position);
    else
        root.SetPosition(position);
    // Once started the puppet's ragdoll stands on its own: it goes along, once.
    if (m_puppet && m_puppet->Ragdoll() && &RootOf(m_puppet->Ragdoll()->GetTransform()) != &root)
        m_puppet->Move(shift);
    // Without this the next OnUpdate would take the placement for travel: 10 units in a 0.02
    // second frame would read as a speed of 500.
    m_lastPosition = position;
    if (FlockManager* manager = FlockManager::Existing())
        manager->PositionsChanged();
}

void FlockAgentPawn::SetRotation(const glm::quat& rotation)
{
    RootOf(GetTransform()).SetRotation(rotation);
    m_bodyEulers.y = glm::degrees(glm::eulerAngles(rotation).y);
}

void FlockAgentPawn::Freeze(bool frozen)
{
    // Only the puppet's mode changes. Running sequences go on, so a fall begun before the freeze
    // still counts down and gets up.
    if (m_puppet)
        m_puppet->SetMode(frozen ? platform::puppet::RagdollPuppet::Mode::KINEMATIC
                                 : platform::puppet::RagdollPuppet::Mode::ACTIVE);
}

void FlockAgentPawn::Hide()
{
    // Walks a copy, so that an object reacting to being switched off cannot change the list under
    // the loop.
    std::vector<platform::Transform*> children = GetTransform().Children();
    for (platform::Transform* child : children)
        child->GetObject().SetActive(false);
    // The ragdoll may stand outside the pawn's hierarchy, where the loop over the children does
    // not reach it. The pawn's own object stays active.
    if (m_puppet && m_puppet->Ragdoll())
        m_puppet->Ragdoll()->SetActive(false);
}

bool FlockAgentPawn::UseQuickerControlSystem() const
{
    // Asked afresh on each call, so the leader can change paths as the frame rate crosses the
    // limit. Followers never take the quicker one.
    if (!IsPlayerPawn())
        return false;
    const ZendriCore::FrameRateMonitor* monitor = ZendriCore::FrameRateMonitor::Existing();
    return monitor && monitor->FrameRate() < QUICKER_CONTROL_BELOW_FPS;
}

void FlockAgentPawn::MatchTargetVelocity(float deltaTime)
{
    // While game time stands still no step applies the forces queued: saved up over a pause they
    // would all land in its first step and throw the crowd over.
    if (!m_rigidbody || deltaTime <= 0.0f)
        return;
    // A pawn that is not ACTIVE aims for standstill, so the forces below brake it instead of
    // following its steering.
    glm::vec3 t = m_agentState == AgentState::ACTIVE ? m_targetVelocity : glm::vec3(0.0f);
    if (platform::Transform* hips = m_puppetHips.Get())
    {
        const glm::vec3 body = GetTransform().Position();
        const glm::vec3 hipsPosition = hips->Position();
        const float lag = HipsLag(body, hipsPosition);
        // Tested before the leash, so a hard enough push inside a jump zone becomes a jump, not a
        // fall. The distance between body and hips serves as the measure of the push.
        if (lag >= m_jumpRequiredPush && m_canFallOver && m_jumpZoneCount >= 1)
        {
            Jump();
        }
        else if (HipsLeashVelocity(body, hipsPosition, HIPS_LEASH, HIPS_LEASH_MAX_SPEED, deltaTime, t))
        {
            // By now the leash has replaced t, so the body is drawn back to the hips even when the
            // pawn may not fall.
            if (m_canFallOver && !m_inNoFallingZone)
                StartFallOver();
        }
    }

    // In play the animation follows the speed asked for, so it reacts before the body has caught
    // up; otherwise it follows the body's real speed.
    const float a = m_inPlay ? glm::length(t) : glm::length(m_rigidbody->Velocity());
    if (platform::animation::Animator* animator = m_animator.Get())
    {
        if (!m_myRunningTransitionLabel.empty())
            animator->SetBool(m_myRunningTransitionLabel, a > 0.5f);
        animator->SetFloat("RunWalkBlend", RunWalkBlend(a));
    }

    const glm::vec3 dv = t - m_rigidbody->Velocity();
    if (UseQuickerControlSystem())
    {
        // Makes up the whole horizontal difference at once, whatever the mass, where the other
        // path builds it up by force. Height is left out, so falling is not cancelled.
        m_rigidbody->AddForce(glm::vec3(dv.x, 0.0f, dv.z), platform::Rigidbody::ForceMode::VELOCITY_CHANGE);
        return;
    }
    const FlockManager* manager = FlockManager::Existing();
    const float multiplier = manager ? manager->m_forceMultiplier : 1.0f;
    const float threshold = manager ? manager->m_forceThreshold : 0.1f;
    const glm::vec3 f = LocomotionForce(dv, multiplier, threshold);
    // LocomotionForce returns an exact zero for errors under the threshold, so an exact comparison
    // is enough.
    if (f != glm::vec3(0.0f))
        m_rigidbody->AddForce(f, platform::Rigidbody::ForceMode::FORCE);
}

void FlockAgentPawn::RotateTowardsVelocity(const glm::vec3& velocity)
{
    const float heading = HeadingTowards(m_bodyEulers.y, velocity, MIN_SPEED_TO_TURN);
    // HeadingTowards hands back the very same value for a velocity that is too slow or not finite,
    // so this skips a needless write to the transform.
    if (heading == m_bodyEulers.y)
        return;
    m_bodyEulers.y = heading;
    GetTransform().SetRotation(glm::quat(glm::radians(m_bodyEulers)));
}

void FlockAgentPawn::OnTriggerEnter(platform::Collider& other)
{
    const platform::Object& object = other.GetObject();
    // Layers are tested before components, so an object on the jump zone layer is not also looked
    // at as a fan or a no-falling zone.
    if (object.Layer() == m_jumpZoneLayer)
    {
        ++m_jumpZoneCount;
        if (const JumpZone* zone = object.GetComponent<JumpZone>())
        {
            // These values stay after the zone is left; m_jumpZoneCount tells whether they apply.
            // Where zones overlap, the one entered last sets them.
            m_jumpRequiredPush = zone->RequiredPush();
            m_jumpVerticalForce = zone->VerticalForce();
            m_jumpDurationOfHorizontalMotion = zone->DurationOfHorizontalMotion();
        }
    }
    else if (object.Layer() == m_pickupableLayer)
        PickupTriggerEntered(other);
    else if (object.GetComponent<NoFallingZone>())
        m_inNoFallingZone = true;
    else if (const FanCollider* fan = object.GetComponent<FanCollider>())
        m_windForce = fan->WindSpeed();
}

void FlockAgentPawn::OnTriggerExit(platform::Collider& other)
{
    const platform::Object& object = other.GetObject();
    // Jump zones must be recognised by the same test as on entering, or the count would drift and
    // pawns would jump outside a zone or not at all.
    if (object.Layer() == m_jumpZoneLayer)
        --m_jumpZoneCount;
    else if (object.GetComponent<NoFallingZone>())
        m_inNoFallingZone = false;
    else if (object.GetComponent<FanCollider>())
        m_windForce = glm::vec3(0.0f);
}

void FlockAgentPawn::Jump()
{
    platform::puppet::RagdollPuppet* puppet = m_puppet.Get();
    // Must be read before the weight is lowered below: JumpSequence puts this value back once the
    // puppet is limp.
    m_normalPinWeight = puppet ? puppet->PinWeight() : 0.0f;
    // Runs alongside JumpSequence, so the upward force ends after its own duration whatever stage
    // the jump has reached.
    StartSequence(ApplyForceOverDuration(glm::vec3(0.0f, m_jumpVerticalForce, 0.0f), JUMP_FORCE_DURATION));
    if (puppet)
        puppet->SetPinWeight(JUMP_PIN_WEIGHT);
    ++s_jumpCount;
    GameplayEvents::SendFollowerJumpedEvent(GetObject());
    StartSequence(JumpSequence());
}

void FlockAgentPawn::StartFallOver()
{
    ++s_fallCount;
    GameplayEvents::SendFollowerFellEvent(GetObject());
    StartSequence(FallOverSequence());
}

platform::Sequence FlockAgentPawn::NoFallOverCoolDown()
{
    m_canFallOver = false;
    co_await platform::WaitSeconds{FALL_COOLDOWN_AT_START};
    m_canFallOver = true;
}

// The force is taken by value because the sequence outlives the call: a reference to the caller's
// temporary would dangle after the first wait.
platform::Sequence FlockAgentPawn::ApplyForceOverDuration(glm::vec3 force, float duration)
{
    float elapsed = 0.0f;
    // Time is added after each frame's push, so the last one may overshoot: a duration of 0.1 with
    // frames of 0.03 pushes four times and ends at 0.12.
    while (elapsed < duration)
    {
        if (m_rigidbody)
            m_rigidbody->AddForce(force, platform::Rigidbody::ForceMode::FORCE);
        co_await platform::WaitFrame{};
        elapsed += GetObject().GetEngine().GetTime().DeltaTime();
    }
}

platform::Sequence FlockAgentPawn::FallOverSequence()
{
    m_canFallOver = false;
    if (m_animator)
        m_animator->SetTrigger("FallOver");
    // From here the body brakes and stops turning, while the puppet goes limp only after the wait,
    // leaving the animation time to start the fall.
    m_agentState = AgentState::DEAD;
    co_await platform::WaitSeconds{FALL_TO_LIMP_TIME};
    if (m_puppet)
        m_puppet->Kill();
    co_await platform::WaitSeconds{LIMP_SETTLE_TIME};
    // A random wait keeps pawns that went down together from all rising at once.
    co_await platform::WaitSeconds{GetObject().GetEngine().GetRandom().Range(m_minGetupTime, m_maxGetupTime)};
    // Awaited rather than started on its own, so the fall counts as finished only when the pawn
    // can fall again.
    co_await GetUpSequence();
}

platform::Sequence FlockAgentPawn::GetUpSequence()
{
    ++s_getUpCount;
    GameplayEvents::SendFollowerGotUpEvent(GetObject());
    if (m_puppet)
        m_puppet->Resurrect();
    if (m_animator)
        m_animator->SetTrigger("GetUp");
    // Recovery has two stages: after this wait the pawn follows its steering again, and only after
    // the second can it be knocked over or jump.
    co_await platform::WaitSeconds{GETUP_TO_ACTIVE_TIME};
    m_agentState = AgentState::ACTIVE;
    co_await platform::WaitSeconds{GETUP_FALL_COOLDOWN};
    m_canFallOver = true;
}

platform::Sequence FlockAgentPawn::JumpSequence()
{
    m_canFallOver = false;
    if (m_animator)
        m_animator->SetTrigger("FallOver");
    // The pawn is still ACTIVE during this wait, so it goes on steering through the air; DEAD
    // afterwards ends that.
    co_await platform::WaitSeconds{m_jumpDurationOfHorizontalMotion};
    m_agentState = AgentState::DEAD;
    if (m_puppet)
    {
        m_puppet->Kill();
        // Restores the weight saved in Jump; left low, it would carry over into the pawn's
        // recovery and be saved as normal by its next jump.
        m_puppet->SetPinWeight(m_normalPinWeight);
    }
    // The total runs from the start of the jump, so the time already spent is taken off; a motion
    // longer than the total gives zero, not a negative wait.
    co_await platform::WaitSeconds{std::max(0.0f, JUMP_LIMP_TOTAL_TIME - m_jumpDurationOfHorizontalMotion)};
    co_await platform::WaitSeconds{GetObject().GetEngine().GetRandom().Range(m_minGetupTime, m_maxGetupTime)};
    co_await GetUpSequence();
}

void FlockAgentPawn::Register(platform::TypeRegistry& registry)
{
    // The two jump values set from data are only starting values: entering a zone that has a
    // JumpZone component overwrites them.
    registry.Component<FlockAgentPawn>("FlockAgentPawn")
        .Field("m_rigidbody", &FlockAgentPawn::m_rigidbody)
        .Field("m_puppetHips", &FlockAgentPawn::m_puppetHips)
        .Field("m_animator", &FlockAgentPawn::m_animator)
        .Field("m_puppet", &FlockAgentPawn::m_puppet)
        .Field("m_hands", &FlockAgentPawn::m_hands)
        .Field("m_pelvis", &FlockAgentPawn::m_pelvis)
        .Field("m_ragdoll", &FlockAgentPawn::m_ragdoll)
        .Field("m_minGetupTime", &FlockAgentPawn::m_minGetupTime)
        .Field("m_maxGetupTime", &FlockAgentPawn::m_maxGetupTime)
        .Field("m_runningTransitionLabels", &FlockAgentPawn::m_runningTransitionLabels)
        .Field("m_jumpVerticalForce", &FlockAgentPawn::m_jumpVerticalForce)
        .Field("m_jumpDurationOfHorizontalMotion", &FlockAgentPawn::m_jumpDurationOfHorizontalMotion);
}
