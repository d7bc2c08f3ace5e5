/*
 * Stores only the local position, rotation and scale, and works out world values by walking up the
 * parents at each call, so nothing needs refreshing when an ancestor moves. World setters convert
 * their input into the parent's space before storing it. Reparenting and reordering edit the
 * parent's child list or the scene's root list, with the engine handling scene membership and
 * activation.
 */
#include "platform/core/Transform.h"

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

namespace platform
{

glm::mat4 Transform::LocalMatrix() const
{
    // Points are scaled first, then rotated, then moved, because the rightmost matrix acts first.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), m_localPosition);
    m *= glm::mat4_cast(m_localRotation);
    return glm::scale(m, m_localScale);
}

glm::mat4 Transform::WorldMatrix() const
{
    glm::mat4 m = LocalMatrix();
    for (const Transform* p = m_parent; p; p = p->m_parent)
        m = p->LocalMatrix() * m;
    return m;
}

Transform::Pose Transform::WorldPose() const
{
    Pose p{m_localPosition, m_localRotation, m_localScale, 0};
    for (const Transform* t = m_parent; t; t = t->m_parent)
    {
        // Scale, rotation and offset of the parent apply in that order, as in PoseIn: local x 1
        // under an unrotated parent at x 10 with scale 2 gives 10 + 2 * 1 = 12.
        p.m_position = t->m_localPosition + t->m_localRotation * (t->m_localScale * p.m_position);
        p.m_rotation = t->m_localRotation * p.m_rotation;
        // Multiplied per axis without regard to rotation, so under a rotated, unevenly scaled
        // parent the pose carries no shear, whereas WorldMatrix does.
        p.m_scale *= t->m_localScale;
        ++p.m_depth;
    }
    return p;
}

Transform::Pose Transform::PoseIn(const Pose& parent) const
{
    return Pose{parent.m_position + parent.m_rotation * (parent.m_scale * m_localPosition),
                parent.m_rotation * m_localRotation, parent.m_scale * m_localScale, parent.m_depth + 1};
}

glm::vec3 Transform::Position() const
{
    return WorldPose().m_position;
}

glm::quat Transform::Rotation() const
{
    return WorldPose().m_rotation;
}

glm::vec3 Transform::LossyScale() const
{
    return WorldPose().m_scale;
}

void Transform::SetPosition(const glm::vec3& world)
{
    // Goes through the inverse of the parent's world matrix, which exists only while no scale
    // above is 0.
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(const glm::quat& world)
{
    // Normalizing keeps rounding in the inverse and product from drifting the stored quaternion
    // off unit length.
    m_localRotation = m_parent ? glm::normalize(glm::inverse(m_parent->Rotation()) * world) : world;
}

void Transform::SetPositionAndRotation(const glm::vec3& world, const glm::quat& rotation)
{
    SetPosition(world);
    SetRotation(rotation);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const
{
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const
{
    return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    if (parent == this || (parent && parent->IsChildOf(*this)))
        return; // a cycle would detach the subtree from every scene
    Object& self = GetObject();
    // Must be read before the parent changes, as it is computed from the current chain.
    glm::mat4 world = WorldMatrix();
    Engine& engine = self.GetEngine();
    engine.DetachFromParentOrScene(self);
    m_parent = parent;
    if (parent)
    {
        parent->m_children.push_back(this);
        engine.SetSceneOfTree(self, parent->GetObject().GetScene());
    }
    else
    {
        // A tree that belongs to no scene yet becomes a root of the active one.
        Scene* scene = self.GetScene() ? self.GetScene() : engine.ActiveScene();
        engine.SetSceneOfTree(self, scene);
        scene->m_roots.push_back(&self);
    }
    if (worldPositionStays)
    {
        // World equals parent times local, so local is the parent's inverse times world: world x
        // 12 under a plain parent at x 10 becomes local 2. Skew and perspective are dropped, since
        // a transform cannot store them.
        glm::mat4 local = parent ? glm::inverse(parent->WorldMatrix()) * world : world;
        glm::vec3 skew;
        glm::vec4 perspective;
        glm::decompose(local, m_localScale, m_localRotation, m_localPosition, skew, perspective);
    }
    // While the object is still being built, its activation is left alone.
    if (!self.m_building)
        engine.RefreshActivation(self);
}

Transform* Transform::Find(std::string_view path) const
{
    const Transform* current = this;
    while (!path.empty())
    {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        // Among siblings of the same name the first wins. An empty path returns this transform
        // itself.
        for (const Transform* child : current->m_children)
            if (child->GetObject().Name() == name)
            {
                next = child;
                break;
            }
        if (!next)
            return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// A transform counts as a child of itself here.
bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &ancestor)
            return true;
    return false;
}

int Transform::SiblingIndex() const
{
    const std::vector<Transform*>* siblings = nullptr;
    if (m_parent)
        siblings = &m_parent->m_children;
    if (!siblings)
    {
        Scene* scene = GetObject().GetScene();
        if (!scene)
            return 0;
        auto it = std::find(scene->Roots().begin(), scene->Roots().end(), &GetObject());
        return static_cast<int>(it - scene->Roots().begin());
    }
    return static_cast<int>(std::find(siblings->begin(), siblings->end(), this) - siblings->begin());
}

void Transform::SetSiblingIndex(int index)
{
    auto move = [index](auto& list, auto* item)
    {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end())
            return;
        list.erase(it);
        // The index applies to the list after removal. With four siblings, moving the first to 2
        // leaves three and inserts before the last, so it ends at index 2. A negative or too large
        // index means the end, which SetAsLastSibling relies on.
        int clamped =
            index < 0 || index > static_cast<int>(list.size()) ? static_cast<int>(list.size()) : index;
        list.insert(list.begin() + clamped, item);
    };
    if (m_parent)
        move(m_parent->m_children, this);
    else if (Scene* scene = GetObject().GetScene())
        move(scene->m_roots, &GetObject());
}

} // namespace platform
