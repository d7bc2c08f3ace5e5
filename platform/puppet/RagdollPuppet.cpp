/*
 * Pulls a set of simulated bodies toward an animated skeleton, pairing the two by object name.
 * Collect runs at start: it pairs bones with bodies, detaches the ragdoll, snaps it onto the
 * target and joints neighbouring bodies. After that OnPhysicsStep advances the fade and either
 * places the bodies on the target or lets Drive queue accelerations on them. Target velocity is
 * the difference from the pose remembered in each bone, so code that teleports the bodies has to
 * update that pose too.
 */
#include "platform/puppet/RagdollPuppet.h"

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/data/Registration.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace platform::puppet
{
namespace
{

// Depth-first in child order, leaving out root itself; among duplicate names the first one met
// wins.
Transform* FindByName(Transform& root, const std::string& name)
{
    for (Transform* child : root.Children())
    {
        if (child->GetObject().Name() == name)
            return child;
        if (Transform* found = FindByName(*child, name))
            return found;
    }
    return nullptr;
}

// The rotation a quaternion makes, as angle times axis, the short way round.
glm::vec3 RotationVector(glm::quat delta)
{
    // q and -q are the same rotation, and the one with w >= 0 turns by at most 180 degrees. A 270
    // degree turn has w = -0.707 and comes out as 90 degrees the other way.
    if (delta.w < 0.0f)
        delta = -delta;
    const glm::vec3 axis(delta.x, delta.y, delta.z);
    const float sinHalf2 = glm::dot(axis, axis);
    if (sinHalf2 < 1e-12f)
        return axis * 2.0f;
    // Below a half-angle of about 6 degrees (the turns of one step) a short series stands in for
    // the arc tangent: angle / sinHalf = 2 atan(t) / (t w) with t = sinHalf / w.
    if (sinHalf2 < 0.01f * delta.w * delta.w)
    {
        const float t2 = sinHalf2 / (delta.w * delta.w);
        const float series =
            1.0f + t2 * (-1.0f / 3.0f + t2 * (1.0f / 5.0f + t2 * (-1.0f / 7.0f + t2 / 9.0f)));
        return axis * (2.0f * series / delta.w);
    }
    const float sinHalf = std::sqrt(sinHalf2);
    const float angle = 2.0f * std::atan2(sinHalf, delta.w);
    return axis * (angle / sinHalf);
}

// The rotation from a to b as angle times axis, the short way round.
glm::vec3 RotationVector(const glm::quat& from, const glm::quat& to)
{
    // With two world rotations this order yields a world-space axis, the same axes AngularVelocity
    // uses, so Drive can combine the two.
    return RotationVector(to * glm::inverse(from));
}

constexpr float MAX_PULL_DISTANCE = 0.5f;

// Rigidbody adds queued forces into a running sum, so one NaN or infinity would spoil whatever
// else is queued in that mode.
bool Finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

void RagdollPuppet::SetPinWeight(float weight)
{
    m_pinWeight = std::clamp(weight, 0.0f, 1.0f);
}

void RagdollPuppet::SetMuscleWeight(float weight)
{
    m_muscleWeight = std::clamp(weight, 0.0f, 1.0f);
}

void RagdollPuppet::Kill()
{
    m_alive = false;
}

void RagdollPuppet::Resurrect()
{
    m_alive = true;
}

void RagdollPuppet::SetMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    for (Bone& bone : m_bones)
        if (Rigidbody* body = bone.m_body.Get())
            body->SetIsKinematic(mode == Mode::KINEMATIC);
}

void RagdollPuppet::Move(const glm::vec3& shift)
{
    for (Bone& bone : m_bones)
    {
        // Left unshifted, a jump of 2 units in a step of 0.02 s would read as a target velocity of
        // 100 units per second.
        bone.m_lastTarget += shift;
        if (Rigidbody* body = bone.m_body.Get())
            body->SetPosition(body->Position() + shift);
    }
}

Rigidbody* RagdollPuppet::Controller() const
{
    return GetObject().GetComponent<Rigidbody>();
}

Rigidbody* RagdollPuppet::Hips() const
{
    return m_bones.empty() ? nullptr : m_bones.front().m_body.Get();
}

void RagdollPuppet::OnStart()
{
    Collect();
}

void RagdollPuppet::OnEnable()
{
    // Before Collect there is nothing to snap, and Collect does its own. On later enables the
    // target may have moved on while the ragdoll was inactive.
    if (!m_collected)
        return;
    if (Object* ragdoll = m_ragdoll.Get())
        ragdoll->SetActive(true);
    Snap(true);
}

void RagdollPuppet::OnDisable()
{
    if (Object* ragdoll = m_ragdoll.Get())
        ragdoll->SetActive(false);
}

void RagdollPuppet::OnDestroy()
{
    // Collect took the ragdoll out of this object's hierarchy, so it has to be destroyed
    // explicitly.
    if (Object* ragdoll = m_ragdoll.Get())
        GetObject().GetEngine().Destroy(ragdoll);
}

void RagdollPuppet::Collect()
{
    // Set before the lookups: a puppet that lacks either root counts as collected too and simply
    // has no bones.
    m_collected = true;
    Transform* target = GetTransform().Find(m_targetRoot);
    Transform* ragdoll = GetTransform().Find(m_ragdollRoot);
    if (!target || !ragdoll)
        return;
    // Bones in the target's hierarchy order, so that a parent comes before its children.
    std::vector<Transform*> order;
    std::vector<Transform*> open{target};
    while (!open.empty())
    {
        Transform* t = open.back();
        open.pop_back();
        if (t != target)
            order.push_back(t);
        // Pushed in reverse so that they pop in child order: children A (with a child A1) and B
        // come out as A, A1, B.
        for (auto it = t->Children().rbegin(); it != t->Children().rend(); ++it)
            open.push_back(*it);
    }
    for (Transform* bone : order)
    {
        Transform* bodyTransform = FindByName(*ragdoll, bone->GetObject().Name());
        Rigidbody* body = bodyTransform ? bodyTransform->GetObject().GetComponent<Rigidbody>() : nullptr;
        if (!body)
            continue;
        Bone b;
        b.m_body = body;
        b.m_target = bone;
        // Climbs to the nearest ancestor with a body, since target bones without one were skipped.
        // That ancestor is already in m_bones, so a parent's index is lower than its child's.
        for (Transform* up = bone->Parent(); up && up != target && b.m_parent < 0; up = up->Parent())
            for (size_t i = 0; i < m_bones.size(); ++i)
                if (m_bones[i].m_target == up)
                    b.m_parent = static_cast<int>(i);
        // Set just for a direct parent: Drive derives the target pose from the parent's in a
        // single step, which would be wrong across a skipped bone.
        if (b.m_parent >= 0 && m_bones[b.m_parent].m_target == bone->Parent())
            b.m_targetParent = b.m_parent;
        m_bones.push_back(b);
    }
    m_ragdoll = &ragdoll->GetObject();
    ragdoll->SetParent(nullptr, true);
    // Snapping first makes the target's pose at start the rest pose for the relative rotations
    // below, whatever pose the ragdoll came in.
    Snap(true);
    for (Bone& bone : m_bones)
    {
        Rigidbody& body = *bone.m_body;
        body.SetIsKinematic(m_mode == Mode::KINEMATIC);
        // The puppet's address is non-zero and differs between live puppets, so bodies of one
        // ragdoll ignore each other but not those of another.
        body.SetCollisionGroup(reinterpret_cast<uintptr_t>(this));
        if (bone.m_parent < 0)
            continue;
        Rigidbody& parent = *m_bones[bone.m_parent].m_body;
        bone.m_restRelative = glm::inverse(parent.Rotation()) * body.Rotation();
        auto* joint = body.GetObject().AddComponent<ConfigurableJoint>();
        joint->SetAnchor(glm::vec3(0.0f));
        joint->SetLinearMotion(ConfigurableJoint::Motion::LOCKED);
        joint->SetConnectedBody(&parent);
    }
}

void RagdollPuppet::Snap(bool resetVelocity)
{
    Rigidbody* controller = Controller();
    const glm::vec3 velocity = controller ? controller->Velocity() : glm::vec3(0.0f);
    for (Bone& bone : m_bones)
    {
        Rigidbody* body = bone.m_body.Get();
        Transform* target = bone.m_target.Get();
        if (!body || !target)
            continue;
        const Transform::Pose pose = target->WorldPose();
        bone.m_lastTarget = pose.m_position;
        bone.m_lastTargetRotation = pose.m_rotation;
        body->SetPosition(bone.m_lastTarget);
        body->SetRotation(bone.m_lastTargetRotation);
        if (resetVelocity && !body->IsKinematic())
        {
            body->SetVelocity(velocity);
            body->SetAngularVelocity(glm::vec3(0.0f));
        }
    }
}

void RagdollPuppet::OnPhysicsStep(float step)
{
    if (m_bones.empty())
        return;
    // With a 0.02 s step and a 0.3 s fade-out the blend falls by 0.067 a step and reaches zero in
    // 15. The 1e-3 floor prevents a division by zero. This runs in kinematic mode as well, so a
    // switch to ACTIVE finds the blend up to date.
    const float fade =
        m_alive ? step / std::max(m_fadeInTime, 1e-3f) : -step / std::max(m_fadeOutTime, 1e-3f);
    m_aliveBlend = std::clamp(m_aliveBlend + fade, 0.0f, 1.0f);
    if (m_mode == Mode::KINEMATIC)
    {
        for (Bone& bone : m_bones)
            if (Rigidbody* body = bone.m_body.Get(); body && bone.m_target)
            {
                const Transform::Pose pose = bone.m_target->WorldPose();
                bone.m_lastTarget = pose.m_position;
                bone.m_lastTargetRotation = pose.m_rotation;
                // Moves the transform instead of calling SetPosition, since a kinematic body
                // follows its transform and pushes dynamic bodies on the way.
                body->GetTransform().SetPositionAndRotation(bone.m_lastTarget, bone.m_lastTargetRotation);
            }
        return;
    }
    Drive(step);
}

void RagdollPuppet::Drive(float step)
{
    const float pin = m_pinWeight * m_aliveBlend;
    const float muscle = m_muscleWeight * m_aliveBlend;
    const float limit = glm::radians(m_jointLimit);
    // Past the limit exactly when the half-angle's cosine is below this.
    const float cosHalfLimit = std::cos(0.5f * limit);
    m_read.resize(m_bones.size());
    for (size_t i = 0; i < m_bones.size(); ++i)
    {
        Bone& bone = m_bones[i];
        Read& read = m_read[i];
        // m_read keeps its entries between steps; without this reset a bone that lost its body or
        // target would pass old values to its children.
        read.m_target = nullptr;
        read.m_hasBody = false;
        Rigidbody* body = bone.m_body.Get();
        const Transform* targetBone = bone.m_target.Get();
        if (!body)
            continue;
        read.m_rotation = body->Rotation();
        read.m_angularVelocity = body->AngularVelocity();
        read.m_hasBody = true;
        if (!targetBone)
            continue;
        // Parents come first: a target right below the previous bones' one continues from its pose.
        const Transform* targetParent = targetBone->Parent();
        read.m_targetPose =
            bone.m_targetParent >= 0 && m_read[bone.m_targetParent].m_target == targetParent && targetParent
                ? targetBone->PoseIn(m_read[bone.m_targetParent].m_targetPose)
                : targetBone->WorldPose();
        read.m_target = targetBone;
        const glm::vec3 target = read.m_targetPose.m_position;
        const glm::quat targetRotation = read.m_targetPose.m_rotation;
        const glm::vec3 targetVelocity = (target - bone.m_lastTarget) / step;
        const glm::vec3 targetSpin = RotationVector(bone.m_lastTargetRotation, targetRotation) / step;
        bone.m_lastTarget = target;
        bone.m_lastTargetRotation = targetRotation;

        // Accelerations, not forces: the same response for every body whatever its mass and
        // inertia (inertia-scaled torque keeps the light hands and forearms stable).
        if (pin > 0.0f)
        {
            // A body held far back (by a wall) is not pulled harder than at MAX_PULL_DISTANCE, so
            // that it cannot be driven through what holds it.
            glm::vec3 error = target - body->Position();
            if (const float distance = glm::length(error); distance > MAX_PULL_DISTANCE)
                error *= MAX_PULL_DISTANCE / distance;
            // A damped spring. At the default settings an error of 0.1 and a velocity difference
            // of 0.5 give 25 + 15 = 40. Damping works on the velocity relative to the target, so a
            // body keeping pace is not braked.
            const glm::vec3 pull = error * m_pinStrength + (targetVelocity - body->Velocity()) * m_pinDamping;
            if (Finite(pull))
                body->AddForce(pull * pin, Rigidbody::ForceMode::ACCELERATION);
        }
        glm::vec3 turn(0.0f);
        if (muscle > 0.0f)
            turn += (RotationVector(read.m_rotation, targetRotation) * m_muscleStrength +
                     (targetSpin - read.m_angularVelocity) * m_muscleDamping) *
                    muscle;
        if (bone.m_parent >= 0 && m_read[bone.m_parent].m_hasBody)
        {
            // The joint's angular limit: a stiff spring past the cone around the rest pose.
            const Read& parent = m_read[bone.m_parent];
            // The world rotation that takes the body back to its rest orientation on the parent.
            glm::quat back = parent.m_rotation * bone.m_restRelative * glm::inverse(read.m_rotation);
            if (back.w < 0.0f)
                back = -back;
            // Comparing squared cosines spares bones within the limit the arc tangent, and
            // dot(back, back) cancels the quaternion's length. At 70 degrees the bound is 0.819^2
            // = 0.671: a 60 degree turn has w^2 = 0.75 and is within, 90 degrees has 0.5 and is
            // past.
            if (back.w * back.w < cosHalfLimit * cosHalfLimit * glm::dot(back, back))
            {
                const glm::vec3 vector = RotationVector(back);
                const float angle = glm::length(vector);
                // The spring acts on the excess alone: 80 degrees against a limit of 70 gives
                // 0.175 rad * 600 = 105. Neither term is scaled by muscle, so a limp ragdoll keeps
                // its joint limits.
                turn += vector * ((angle - limit) / angle * m_limitStrength) +
                        (parent.m_angularVelocity - read.m_angularVelocity) * 5.0f;
            }
        }
        if (Finite(turn) && turn != glm::vec3(0.0f))
            body->AddTorque(turn, Rigidbody::ForceMode::ACCELERATION);
    }
}

void RagdollPuppet::Register(TypeRegistry& registry)
{
    registry.Enum<Mode>({{"ACTIVE", Mode::ACTIVE}, {"KINEMATIC", Mode::KINEMATIC}});
    registry.Component<RagdollPuppet>("RagdollPuppet")
        .Field("m_targetRoot", &RagdollPuppet::m_targetRoot)
        .Field("m_ragdollRoot", &RagdollPuppet::m_ragdollRoot)
        .Field("m_pinWeight", &RagdollPuppet::m_pinWeight)
        .Field("m_muscleWeight", &RagdollPuppet::m_muscleWeight)
        .Field("m_pinStrength", &RagdollPuppet::m_pinStrength)
        .Field("m_pinDamping", &RagdollPuppet::m_pinDamping)
        .Field("m_muscleStrength", &RagdollPuppet::m_muscleStrength)
        .Field("m_muscleDamping", &RagdollPuppet::m_muscleDamping)
        .Field("m_jointLimit", &RagdollPuppet::m_jointLimit)
        .Field("m_limitStrength", &RagdollPuppet::m_limitStrength)
        .Field("m_fadeOutTime", &RagdollPuppet::m_fadeOutTime)
        .Field("m_fadeInTime", &RagdollPuppet::m_fadeInTime)
        .Field("m_mode", &RagdollPuppet::m_mode)
        .Operation("Kill", &RagdollPuppet::Kill)
        .Operation("Resurrect", &RagdollPuppet::Resurrect)
        .Operation("SetPinWeight", &RagdollPuppet::SetPinWeight);
}

} // namespace platform::puppet
