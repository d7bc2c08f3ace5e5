#pragma once

#include <glm/glm.hpp>

namespace platform::ui
{
class Canvas;
}
namespace platform::camera
{
class Camera;
}

namespace ZendriGameplay
{

// Conversions to canvas positions: positions relative to the canvas's centre in canvas units.
class CanvasPositioningExtensions
{
public:
    // (viewport - (0.5, 0.5, 0)) times the canvas size (width, height, 0).
    static glm::vec3 ViewportToCanvasPosition(const platform::ui::Canvas& canvas,
                                              const glm::vec3& viewportPosition);
    // The screen position in pixels as a part of the screen size, then as above.
    static glm::vec3 ScreenToCanvasPosition(const platform::ui::Canvas& canvas,
                                            const glm::vec3& screenPosition);
    // The camera's viewport point of the world position (the main camera when none is given), then as
    // above; the canvas centre when there is no camera at all.
    static glm::vec3 WorldToCanvasPosition(const platform::ui::Canvas& canvas, const glm::vec3& worldPosition,
                                           const platform::camera::Camera* camera = nullptr);
    // The main camera's world point of a random viewport position (u, v in [0, 1]) at distance zPos
    // in front of it; the origin when there is no main camera.
    static glm::vec3 GetRandomVisableWorldPoint(float zPos);
};

} // namespace ZendriGameplay
