#pragma once

#include "platform/core/Component.h"
#include "platform/data/TypeRegistry.h"

#include <LinearMath/btTransform.h>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

class btCollisionObject;
class btConvexShape;

namespace platform
{

class PhysicsWorld;
class Rigidbody;

// A collision volume. Colliders on a body's object, and on its descendants that have no body of their
// own, form the body's shape; a collider without a body is static. The object's scale applies.
class Collider : public Component
{
public:
    Collider();
    ~Collider() override;

    // In the object's local space, before its scale.
    const glm::vec3& Center() const { return m_center; }
    void SetCenter(const glm::vec3& center);
    bool IsTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);
    // The body this collider belongs to while it is in the world; nullptr when static or not yet in.
    Rigidbody* AttachedRigidbody() const { return m_body; }

    // What every collider has in data.
    template <class T> static void AddFields(TypeBuilder<T>& type)
    {
        type.Field("m_center", &Collider::m_center).Field("m_isTrigger", &Collider::m_isTrigger);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

    // The shape at a world scale, centred on the origin and aligned with the object's axes.
    virtual std::unique_ptr<btConvexShape> CreateShape(const glm::vec3& scale) const = 0;
    virtual float Volume(const glm::vec3& scale) const = 0;
    // Setters of the derived shapes call this so the change reaches the world at its next step.
    void ShapeChanged();

private:
    friend class PhysicsWorld;

    glm::vec3 m_center{0.0f};
    bool m_isTrigger = false;

    // Kept by the world while the collider is in it.
    PhysicsWorld* m_world = nullptr;
    uint32_t m_id = 0; // 0: not in the world
    size_t m_slot = 0; // index in the world's list
    bool m_dirty = false;
    int m_layer = 0;
    Rigidbody* m_body = nullptr;
    int m_childIndex = -1; // in the body's compound shape; -1 when the shape is the body's own
    std::unique_ptr<btConvexShape> m_shape;
    std::unique_ptr<btCollisionObject> m_object; // static colliders and triggers have their own
    glm::vec3 m_builtScale{1.0f};
    btTransform m_inBodyObject = btTransform::getIdentity(); // collider frame in the body object's frame
    btTransform m_inBody = btTransform::getIdentity();       // collider frame in the body's frame
    // Its frame at the trigger pass that last looked at it, and whether that pass found it where the
    // pass before it had; a new shape clears it.
    btTransform m_triggerWorld = btTransform::getIdentity();
    uint64_t m_triggerPass = 0;
    bool m_triggerStill = false;
};

} // namespace platform
