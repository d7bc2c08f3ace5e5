#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace platform
{

// Placement of an object in its parent's space, and its place among its siblings (the sibling order
// is also the drawing order of UI elements). Every object has exactly one, created with it.
class Transform : public Component
{
public:
    // A world placement, read in one walk up the parents.
    struct Pose
    {
        glm::vec3 m_position{0.0f};
        glm::quat m_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 m_scale{1.0f};
        int m_depth = 0; // number of parents
    };

    const glm::vec3& LocalPosition() const { return m_localPosition; }
    const glm::quat& LocalRotation() const { return m_localRotation; }
    const glm::vec3& LocalScale() const { return m_localScale; }
    void SetLocalPosition(const glm::vec3& p) { m_localPosition = p; }
    void SetLocalRotation(const glm::quat& r) { m_localRotation = r; }
    void SetLocalScale(const glm::vec3& s) { m_localScale = s; }

    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;
    Pose WorldPose() const;
    // The world pose given the parent's (one step of the walk WorldPose makes).
    Pose PoseIn(const Pose& parent) const;
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    void SetPositionAndRotation(const glm::vec3& world, const glm::quat& rotation);

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

    Transform* Parent() const { return m_parent; }
    // Moves this transform under parent (nullptr: to the root of its scene), as the last sibling.
    // With worldPositionStays the world placement is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return m_children; }
    size_t ChildCount() const { return m_children.size(); }
    Transform* Child(size_t index) const { return m_children[index]; }
    // Nullptr when no descendant has that path ("A/B/C", by names).
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(-1); }

private:
    friend class Engine;
    friend class Object;

    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
};

} // namespace platform
