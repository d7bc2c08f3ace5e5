#pragma once

#include "platform/physics/Collider.h"

namespace platform
{

// A capsule along one local axis. The height (caps included) scales with the object's scale on that
// axis, the radius with the larger of the other two.
class CapsuleCollider : public Collider
{
public:
    enum class Direction
    {
        X_AXIS,
        Y_AXIS,
        Z_AXIS
    };

    float Radius() const { return m_radius; }
    void SetRadius(float radius);
    float Height() const { return m_height; }
    void SetHeight(float height);
    Direction GetDirection() const { return m_direction; }
    void SetDirection(Direction direction);

    static void Register(TypeRegistry& registry);

protected:
    std::unique_ptr<btConvexShape> CreateShape(const glm::vec3& scale) const override;
    float Volume(const glm::vec3& scale) const override;

private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
    Direction m_direction = Direction::Y_AXIS;
};

} // namespace platform
