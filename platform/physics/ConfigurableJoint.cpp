/*
 * Describes a joint between two bodies and turns that description into a solver constraint.
 * Enabling hands the joint to the physics world, and disabling or destruction takes it out.
 * Setters store their value and mark a registered joint dirty without touching a constraint
 * themselves. BuildConstraint reads the stored anchors, axes and motions and expresses them in the
 * bodies' centre-of-mass frames. With automatic configuration on, changing the anchor or the
 * connected body also recomputes the connected anchor, before the joint is marked.
 */
#include "platform/physics/ConfigurableJoint.h"

#include "platform/core/Engine.h"
#include "platform/data/Registration.h"
#include "platform/physics/JointConstraint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldDetail.h"
#include "platform/physics/Rigidbody.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <glm/gtc/quaternion.hpp>

namespace platform
{

using physics_detail::ToBt;

// BuildConstraint casts one enum to the other by value, so reordering either must fail to compile.
static_assert(int(ConfigurableJoint::Motion::LOCKED) == int(JointConstraint::Motion::LOCKED) &&
              int(ConfigurableJoint::Motion::LIMITED) == int(JointConstraint::Motion::LIMITED) &&
              int(ConfigurableJoint::Motion::FREE) == int(JointConstraint::Motion::FREE));

// Out of line: the members hold types only this file sees whole.
ConfigurableJoint::ConfigurableJoint() = default;

ConfigurableJoint::~ConfigurableJoint()
{
    if (m_registered)
        m_world->Remove(*this);
}

void ConfigurableJoint::OnEnable()
{
    // A body named in data counts as connected; one that has gone since still leaves the joint idle.
    m_hasConnectedBody = m_hasConnectedBody || m_connectedBody.Get() != nullptr;
    m_configured = false;
    if (auto* world = GetObject().GetEngine().FindSystem<PhysicsWorld>())
        world->Add(*this);
}

void ConfigurableJoint::OnDisable()
{
    if (m_registered)
        m_world->Remove(*this);
}

void ConfigurableJoint::Changed()
{
    // A joint that is not registered needs no mark: its fields simply hold the new values.
    if (m_registered)
        m_world->MarkDirty(*this);
}

void ConfigurableJoint::ConfigureConnectedAnchor()
{
    // Goes through world space: an anchor now at world (3,1,0) becomes (1,1,0) for an unrotated,
    // unscaled body at (2,0,0), and stays (3,1,0) without one.
    glm::vec3 world = GetTransform().TransformPoint(m_anchor);
    Rigidbody* other = m_connectedBody.Get();
    m_connectedAnchor = other ? other->GetTransform().InverseTransformPoint(world) : world;
    m_configured = true;
}

std::unique_ptr<JointConstraint> ConfigurableJoint::BuildConstraint(const Rigidbody& own,
                                                                    const Rigidbody* other) const
{
    const Transform::Pose ownPose = own.GetTransform().WorldPose();
    // The centre-of-mass frame carries no scale, so the object's scale is applied to the anchor
    // first. With scale 2, anchor (0,1,0) and an unrotated centre of mass at (0,0.5,0), the pivot
    // is (0,1.5,0).
    const btVector3 pivotA = own.CenterOfMassFrame().inverse() * ToBt(ownPose.m_scale * m_anchor);
    // Without another body this stays a world point, which suits Bullet's fixed body at the world
    // origin.
    btVector3 pivotB = ToBt(m_connectedAnchor);
    if (other)
        pivotB = other->CenterOfMassFrame().inverse() *
                 ToBt(other->GetTransform().WorldPose().m_scale * m_connectedAnchor);

    glm::vec3 x = glm::normalize(m_axis);
    glm::vec3 z = glm::cross(x, m_secondaryAxis);
    // A zero m_axis normalizes to NaN, which the length test alone would let through since
    // comparisons with NaN are false. Parallel axes give a zero cross product. Both fall back to
    // the object's own axes.
    if (glm::any(glm::isnan(x)) || glm::dot(z, z) < 1e-12f)
    {
        x = glm::vec3(1, 0, 0);
        z = glm::vec3(0, 0, 1);
    }
    z = glm::normalize(z);
    // Makes the secondary axis perpendicular: x (1,0,0) with secondary (1,1,0) gives z (0,0,1) and
    // y (0,1,0).
    glm::vec3 y = glm::cross(z, x);
    // Bullet takes the elements row by row, so x, y and z become the columns.
    btMatrix3x3 axes(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    // The transpose inverts a rotation, bringing the axes into the same frame as pivotA.
    axes = own.CenterOfMassFrame().getBasis().transpose() * axes;

    auto motion = [](ConfigurableJoint::Motion m) { return static_cast<JointConstraint::Motion>(m); };
    btRigidBody& bodyB = other ? *other->NativeBody() : btTypedConstraint::getFixedBody();
    return std::make_unique<JointConstraint>(
        *own.NativeBody(), bodyB, pivotA, pivotB, axes,
        std::array<JointConstraint::Motion, 3>{motion(m_xMotion), motion(m_yMotion), motion(m_zMotion)},
        m_linearLimit.m_limit);
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* body)
{
    m_connectedBody = body;
    // Remembered apart from the reference, so a body that has gone is not mistaken for a joint to
    // the world.
    m_hasConnectedBody = body != nullptr;
    // Must follow the assignment above, as the connected anchor is computed from the new body.
    if (m_autoConfigureConnectedAnchor)
        ConfigureConnectedAnchor();
    Changed();
}

void ConfigurableJoint::SetAnchor(const glm::vec3& anchor)
{
    m_anchor = anchor;
    if (m_autoConfigureConnectedAnchor)
        ConfigureConnectedAnchor();
    Changed();
}

void ConfigurableJoint::SetConnectedAnchor(const glm::vec3& anchor)
{
    // With automatic configuration on, this value lasts only until the anchor or the connected
    // body is next set.
    m_connectedAnchor = anchor;
    Changed();
}

void ConfigurableJoint::SetAutoConfigureConnectedAnchor(bool automatic)
{
    m_autoConfigureConnectedAnchor = automatic;
    // Switching it off keeps the connected anchor last computed.
    if (automatic)
        ConfigureConnectedAnchor();
    Changed();
}

void ConfigurableJoint::SetAxes(const glm::vec3& axis, const glm::vec3& secondaryAxis)
{
    m_axis = axis;
    m_secondaryAxis = secondaryAxis;
    Changed();
}

void ConfigurableJoint::SetXMotion(Motion motion)
{
    m_xMotion = motion;
    Changed();
}

void ConfigurableJoint::SetYMotion(Motion motion)
{
    m_yMotion = motion;
    Changed();
}

void ConfigurableJoint::SetZMotion(Motion motion)
{
    m_zMotion = motion;
    Changed();
}

void ConfigurableJoint::SetLinearMotion(Motion motion)
{
    m_xMotion = m_yMotion = m_zMotion = motion;
    Changed();
}

void ConfigurableJoint::SetLinearLimit(const LinearLimit& limit)
{
    m_linearLimit = limit;
    Changed();
}

void ConfigurableJoint::SetEnableCollision(bool enable)
{
    m_enableCollision = enable;
    Changed();
}

void Codec<ConfigurableJoint::LinearLimit>::Read(const nlohmann::json& j, ConfigurableJoint::LinearLimit& out,
                                                 LoadContext& ctx)
{
    if (!j.is_object())
        ctx.Fail("expected an object {\"m_limit\": distance}");
    // An empty object leaves the limit as it was.
    for (const auto& [key, value] : j.items())
    {
        if (key != "m_limit")
            ctx.Fail("unknown field \"" + key + "\" of a linear limit");
        Codec<float>::Read(value, out.m_limit, ctx);
    }
}

void ConfigurableJoint::Register(TypeRegistry& registry)
{
    registry.Enum<Motion>({{"LOCKED", Motion::LOCKED}, {"LIMITED", Motion::LIMITED}, {"FREE", Motion::FREE}});
    // m_hasConnectedBody is not among the fields, so OnEnable derives it from the loaded
    // reference.
    registry.Component<ConfigurableJoint>("ConfigurableJoint")
        .Field("m_connectedBody", &ConfigurableJoint::m_connectedBody)
        .Field("m_anchor", &ConfigurableJoint::m_anchor)
        .Field("m_connectedAnchor", &ConfigurableJoint::m_connectedAnchor)
        .Field("m_autoConfigureConnectedAnchor", &ConfigurableJoint::m_autoConfigureConnectedAnchor)
        .Field("m_axis", &ConfigurableJoint::m_axis)
        .Field("m_secondaryAxis", &ConfigurableJoint::m_secondaryAxis)
        .Field("m_xMotion", &ConfigurableJoint::m_xMotion)
        .Field("m_yMotion", &ConfigurableJoint::m_yMotion)
        .Field("m_zMotion", &ConfigurableJoint::m_zMotion)
        .Field("m_linearLimit", &ConfigurableJoint::m_linearLimit)
        .Field("m_enableCollision", &ConfigurableJoint::m_enableCollision);
}

} // namespace platform
