#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace platform
{
class TypeRegistry;
}

namespace platform::camera
{

struct Ray
{
    glm::vec3 m_origin{0.0f};
    glm::vec3 m_direction{0.0f, 0.0f, 1.0f}; // unit length
};

// A perspective camera at its object's world placement, looking along the object's forward (+z) with
// +x to the right and +y up on screen. Viewport positions run 0..1 over the camera's viewport
// rectangle; screen positions are pixels from the bottom left of the screen; the z of both is the
// distance in front of the camera along its forward.
//
// For the renderer: ViewMatrix maps to the usual view space (x right, y up, looking down -z), so it
// holds a mirror of z: triangles change their winding between world and screen. ProjectionMatrix is
// the OpenGL one (depth -1..1) for the aspect of PixelRect; draw into PixelRect.
class Camera : public Component
{
public:
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    // The first enabled camera on an active object tagged "MainCamera", else the first enabled camera on
    // an active object, in hierarchy order; nullptr when there is none. A camera is known to the engine
    // from its enable hook to its disable hook, so no scene is walked.
    static Camera* Main();

    // The size of the screen in pixels, set by the window (portrait 1080 x 1920 until then).
    static void SetScreenSize(const glm::ivec2& pixels);
    static glm::ivec2 ScreenSize() { return s_screenSize; }

    static void Register(TypeRegistry& registry);

    float FieldOfView() const { return m_fieldOfView; } // vertical, degrees
    void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }
    float NearClipPlane() const { return m_nearClipPlane; }
    void SetNearClipPlane(float distance) { m_nearClipPlane = distance; }
    float FarClipPlane() const { return m_farClipPlane; }
    void SetFarClipPlane(float distance) { m_farClipPlane = distance; }
    // (x, y, width, height) as parts of the screen, from the bottom left.
    const glm::vec4& Viewport() const { return m_viewport; }
    void SetViewport(const glm::vec4& rect) { m_viewport = rect; }
    const glm::vec4& BackgroundColour() const { return m_backgroundColour; }
    void SetBackgroundColour(const glm::vec4& colour) { m_backgroundColour = colour; }
    int Depth() const { return m_depth; } // cameras draw in ascending depth
    void SetDepth(int depth) { m_depth = depth; }

    // The viewport in pixels (x, y, width, height).
    glm::vec4 PixelRect() const;
    float Aspect() const;
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    // From the camera's position through the point.
    Ray ViewportPointToRay(const glm::vec2& viewport) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline glm::ivec2 s_screenSize{1080, 1920};

    float m_fieldOfView = 60.0f;
    float m_nearClipPlane = 0.3f;
    float m_farClipPlane = 1000.0f;
    glm::vec4 m_viewport{0.0f, 0.0f, 1.0f, 1.0f};
    glm::vec4 m_backgroundColour{0.19f, 0.30f, 0.47f, 1.0f};
    int m_depth = 0;
};

} // namespace platform::camera
