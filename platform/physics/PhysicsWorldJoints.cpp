#include "platform/physics/PhysicsWorldDetail.h"

#include "platform/core/Object.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/JointConstraint.h"

namespace platform
{

using namespace physics_detail;

void PhysicsWorld::DropConstraint(ConfigurableJoint& joint)
{
    if (!joint.m_constraint)
        return;
    m_world->removeConstraint(joint.m_constraint.get());
    joint.m_constraint->getRigidBodyA().activate(true);
    if (&joint.m_constraint->getRigidBodyB() != &btTypedConstraint::getFixedBody())
        joint.m_constraint->getRigidBodyB().activate(true);
    joint.m_constraint.reset();
}

void PhysicsWorld::Rebuild(ConfigurableJoint& j)
{
    DropConstraint(j);
    Rigidbody* own = j.GetObject().GetComponent<Rigidbody>();
    if (!own || !own->m_body)
        return;
    Rigidbody* other = j.m_connectedBody.Get();
    if (other && !other->m_body)
        other = nullptr;
    if ((j.m_hasConnectedBody && !other) || other == own)
        return; // the connected body is gone: the joint holds nothing until one is connected
    if (j.m_xMotion == ConfigurableJoint::Motion::FREE && j.m_yMotion == ConfigurableJoint::Motion::FREE &&
        j.m_zMotion == ConfigurableJoint::Motion::FREE)
        return;
    if (j.m_autoConfigureConnectedAnchor && !j.m_configured)
        j.ConfigureConnectedAnchor();

    const Pose ownPose = own->GetTransform().WorldPose();
    const btVector3 pivotA = own->m_centerOfMassInverse * ToBt(ownPose.m_scale * j.m_anchor);
    btVector3 pivotB = ToBt(j.m_connectedAnchor);
    if (other)
        pivotB = other->m_centerOfMassInverse *
                 ToBt(other->GetTransform().WorldPose().m_scale * j.m_connectedAnchor);

    glm::vec3 x = glm::normalize(j.m_axis);
    glm::vec3 z = glm::cross(x, j.m_secondaryAxis);
    if (glm::any(glm::isnan(x)) || glm::dot(z, z) < 1e-12f)
    {
        x = glm::vec3(1, 0, 0);
        z = glm::vec3(0, 0, 1);
    }
    z = glm::normalize(z);
    glm::vec3 y = glm::cross(z, x);
    btMatrix3x3 axes(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    axes = own->m_centerOfMass.getBasis().transpose() * axes;

    auto motion = [](ConfigurableJoint::Motion m) { return static_cast<JointConstraint::Motion>(m); };
    btRigidBody& bodyB = other ? *other->m_body : btTypedConstraint::getFixedBody();
    j.m_constraint = std::make_unique<JointConstraint>(
        *own->m_body, bodyB, pivotA, pivotB, axes,
        std::array<JointConstraint::Motion, 3>{motion(j.m_xMotion), motion(j.m_yMotion), motion(j.m_zMotion)},
        j.m_linearLimit.m_limit);
    // Bodies of one collision group never pair up anyway; telling the world to skip their contacts
    // would only make it check every other pair of theirs against their joints.
    const bool sameGroup =
        other && own->m_collisionGroup != 0 && own->m_collisionGroup == other->m_collisionGroup;
    m_world->addConstraint(j.m_constraint.get(), !j.m_enableCollision && !sameGroup);
    own->m_body->activate(true);
    if (other)
        other->m_body->activate(true);
}

} // namespace platform
