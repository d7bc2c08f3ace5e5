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

    j.m_constraint = j.BuildConstraint(*own, other);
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
