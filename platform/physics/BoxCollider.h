#pragma once

#include "platform/physics/Collider.h"

namespace platform
{

class BoxCollider : public Collider
{
public:
    // Edge lengths in the object's local space, before its scale.
    const glm::vec3& Size() const { return m_size; }
    void SetSize(const glm::vec3& size);

    static void Register(TypeRegistry& registry);

protected:
    std::unique_ptr<btConvexShape> CreateShape(const glm::vec3& scale) const override;
    float Volume(const glm::vec3& scale) const override;

private:
    glm::vec3 m_size{1.0f};
};

} // namespace platform
