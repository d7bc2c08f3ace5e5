#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/TypeRegistry.h"

#include <glm/glm.hpp>
#include <memory>

namespace platform
{

class JointConstraint;
class PhysicsWorld;
class Rigidbody;

// Holds the body on its own object to a connected body, or to a point in the world when there is none.
// Linear motion of the anchor relative to the connected anchor is locked, limited or free per joint
// axis; rotation is free. A connected body that is disabled or destroyed leaves the joint holding
// nothing until it comes back or another one is connected.
class ConfigurableJoint : public Component
{
public:
    enum class Motion
    {
        LOCKED,
        LIMITED,
        FREE
    };
    // The limited axes together keep the anchors within m_limit of each other (a line, disc or ball).
    struct LinearLimit
    {
        float m_limit = 0.0f;
    };

    ConfigurableJoint();
    ~ConfigurableJoint() override;

    Rigidbody* ConnectedBody() const { return m_connectedBody.Get(); }
    // With automatic configuration on, the connected anchor becomes the point of the connected body
    // (or of the world) where the anchor is now.
    void SetConnectedBody(Rigidbody* body);
    // In the own object's local space.
    const glm::vec3& Anchor() const { return m_anchor; }
    void SetAnchor(const glm::vec3& anchor);
    // In the connected object's local space, or in the world without a connected body.
    const glm::vec3& ConnectedAnchor() const { return m_connectedAnchor; }
    void SetConnectedAnchor(const glm::vec3& anchor);
    bool AutoConfigureConnectedAnchor() const { return m_autoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool automatic);
    // Joint axes in the own object's local space: x is m_axis, y lies in the plane of both.
    const glm::vec3& Axis() const { return m_axis; }
    const glm::vec3& SecondaryAxis() const { return m_secondaryAxis; }
    void SetAxes(const glm::vec3& axis, const glm::vec3& secondaryAxis);
    Motion XMotion() const { return m_xMotion; }
    Motion YMotion() const { return m_yMotion; }
    Motion ZMotion() const { return m_zMotion; }
    void SetXMotion(Motion motion);
    void SetYMotion(Motion motion);
    void SetZMotion(Motion motion);
    void SetLinearMotion(Motion motion); // all three axes
    const LinearLimit& GetLinearLimit() const { return m_linearLimit; }
    void SetLinearLimit(const LinearLimit& limit);
    // Whether the two bodies still collide with each other.
    bool EnableCollision() const { return m_enableCollision; }
    void SetEnableCollision(bool enable);

    static void Register(TypeRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    void Changed();
    void ConfigureConnectedAnchor();
    // The solver's constraint between the two simulated bodies (other absent: the world).
    std::unique_ptr<JointConstraint> BuildConstraint(const Rigidbody& own, const Rigidbody* other) const;

    Ref<Rigidbody> m_connectedBody;
    glm::vec3 m_anchor{0.0f};
    glm::vec3 m_connectedAnchor{0.0f};
    bool m_autoConfigureConnectedAnchor = true;
    glm::vec3 m_axis{1.0f, 0.0f, 0.0f};
    glm::vec3 m_secondaryAxis{0.0f, 1.0f, 0.0f};
    Motion m_xMotion = Motion::FREE;
    Motion m_yMotion = Motion::FREE;
    Motion m_zMotion = Motion::FREE;
    LinearLimit m_linearLimit;
    bool m_enableCollision = false;

    // Kept by the world while the joint is in it.
    PhysicsWorld* m_world = nullptr;
    bool m_registered = false;
    size_t m_slot = 0;
    bool m_dirty = false;
    bool m_configured = false;       // the connected anchor was configured since the joint was enabled
    bool m_hasConnectedBody = false; // a body was connected (it may have gone since)
    std::unique_ptr<JointConstraint> m_constraint;
};

template <> struct Codec<ConfigurableJoint::LinearLimit>
{
    static void Read(const nlohmann::json& j, ConfigurableJoint::LinearLimit& out, LoadContext& ctx);
};

} // namespace platform
