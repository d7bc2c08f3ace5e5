/*
 * Finds the main camera and converts points between world, viewport and screen space. World and
 * viewport are linked by the camera's position, rotation and field of view; viewport and screen by
 * PixelRect, which depends on the screen size all cameras share. The screen conversions and the
 * rays are built by chaining these two steps.
 */
#include "platform/camera/Camera.h"

#include "platform/core/Engine.h"
#include "platform/data/Registration.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace platform::camera
{

namespace
{
constexpr float MIN_DEPTH = 1e-6f; // points on the camera's plane map as if just in front of it
}

// One pass keeps the earliest tagged and the earliest untagged camera. The reference to a pointer
// picks which of the two the current camera competes for, and the hierarchy comparison makes the
// result independent of the order in the engine's list.
Camera* Camera::Main()
{
    Engine* engine = Engine::CurrentOrNull();
    if (!engine)
        return nullptr;
    Camera* tagged = nullptr;
    Camera* untagged = nullptr;
    for (Component* c : engine->Listed<Camera>())
    {
        auto* camera = static_cast<Camera*>(c);
        Camera*& first = camera->GetObject().CompareTag(MAIN_CAMERA_TAG) ? tagged : untagged;
        if (!first || engine->InHierarchyOrder(camera->GetObject(), first->GetObject()))
            first = camera;
    }
    return tagged ? tagged : untagged;
}

void Camera::OnEnable()
{
    GetObject().GetEngine().List(*this);
}

void Camera::OnDisable()
{
    GetObject().GetEngine().Unlist(*this);
}

void Camera::SetScreenSize(const glm::ivec2& pixels)
{
    // At least 1 x 1, so a size of 0 cannot empty every camera's rectangle.
    s_screenSize = glm::max(pixels, glm::ivec2(1));
}

glm::vec4 Camera::PixelRect() const
{
    const glm::vec2 screen(s_screenSize);
    return glm::vec4(m_viewport.x * screen.x, m_viewport.y * screen.y, m_viewport.z * screen.x,
                     m_viewport.w * screen.y);
}

float Camera::Aspect() const
{
    const glm::vec4 rect = PixelRect();
    // An empty viewport gives 1, which keeps the projection and the divisions by the aspect
    // finite.
    return rect.z > 0.0f && rect.w > 0.0f ? rect.z / rect.w : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const
{
    const Transform& t = GetTransform();
    // Built from position and rotation alone, so the object's scale does not distort the view.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    // The flip applies after the inverse: a point 5 units ahead has z = 5 in camera space and -5
    // in view space.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const
{
    return glm::perspective(glm::radians(m_fieldOfView), Aspect(), m_nearClipPlane, m_farClipPlane);
}

// With a field of view of 90 degrees the half-angle tangent is 1, so a point 4 ahead and 2 up gets
// y = 0.5 + 0.5 * 2 / 4 = 0.75. Behind the camera the division by a negative depth mirrors x and
// y, so callers must look at the sign of z, which is returned unclamped.
glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const
{
    const Transform& t = GetTransform();
    const glm::vec3 local = glm::inverse(t.Rotation()) * (world - t.Position());
    const float tanHalf = std::tan(glm::radians(m_fieldOfView) * 0.5f);
    float depth = local.z;
    if (std::abs(depth) < MIN_DEPTH)
        depth = MIN_DEPTH;
    return glm::vec3(0.5f + 0.5f * local.x / (depth * tanHalf * Aspect()),
                     0.5f + 0.5f * local.y / (depth * tanHalf), local.z);
}

// Inverse of WorldToViewportPoint: y = 0.75 at distance 4 gives (1.5 - 1) * 4 = 2 up again. At z =
// 0 every viewport point falls on the camera's position.
glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const
{
    const Transform& t = GetTransform();
    const float tanHalf = std::tan(glm::radians(m_fieldOfView) * 0.5f);
    const float d = viewport.z;
    const glm::vec3 local((2.0f * viewport.x - 1.0f) * d * tanHalf * Aspect(),
                          (2.0f * viewport.y - 1.0f) * d * tanHalf, d);
    return t.Position() + t.Rotation() * local;
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const
{
    const glm::vec4 rect = PixelRect();
    return glm::vec3(rect.x + viewport.x * rect.z, rect.y + viewport.y * rect.w, viewport.z);
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const
{
    const glm::vec4 rect = PixelRect();
    return glm::vec3(rect.z > 0.0f ? (screen.x - rect.x) / rect.z : 0.0f,
                     rect.w > 0.0f ? (screen.y - rect.y) / rect.w : 0.0f, screen.z);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const
{
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const
{
    Ray ray;
    ray.m_origin = GetTransform().Position();
    // Any positive distance gives the same direction; 0 would leave a zero vector to normalize.
    ray.m_direction = glm::normalize(ViewportToWorldPoint(glm::vec3(viewport, 1.0f)) - ray.m_origin);
    return ray;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const
{
    return ViewportPointToRay(glm::vec2(ScreenToViewportPoint(glm::vec3(screen, 0.0f))));
}

void Camera::Register(TypeRegistry& registry)
{
    // The registered names are separate strings, so renaming a member does not change them.
    registry.Component<Camera>("Camera")
        .Field("m_fieldOfView", &Camera::m_fieldOfView)
        .Field("m_nearClipPlane", &Camera::m_nearClipPlane)
        .Field("m_farClipPlane", &Camera::m_farClipPlane)
        .Field("m_viewport", &Camera::m_viewport)
        .Field("m_backgroundColour", &Camera::m_backgroundColour)
        .Field("m_depth", &Camera::m_depth);
}

} // namespace platform::camera
