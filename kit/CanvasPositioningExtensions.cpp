/*
 * Turns viewport, screen and world points into canvas positions, and picks random world points in
 * the main camera's view. The screen and world conversions first reduce their input to a viewport
 * point and then share ViewportToCanvasPosition; no state is kept between calls.
 */
#include "kit/CanvasPositioningExtensions.h"

#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"

namespace ZendriGameplay
{

glm::vec3 CanvasPositioningExtensions::ViewportToCanvasPosition(const platform::ui::Canvas& canvas,
                                                                const glm::vec3& viewportPosition)
{
    const glm::vec2 size = canvas.Size();
    // On an 800 by 600 canvas, (0.75, 0.5) gives (200, 0). The third factor is 0, so the result is
    // flat whatever depth came in.
    return (viewportPosition - glm::vec3(0.5f, 0.5f, 0.0f)) * glm::vec3(size, 0.0f);
}

glm::vec3 CanvasPositioningExtensions::ScreenToCanvasPosition(const platform::ui::Canvas& canvas,
                                                              const glm::vec3& screenPosition)
{
    // The screen size is a divisor and must not be zero. At a width of 1920, pixel 480 becomes
    // 0.25, a quarter of the canvas width left of the centre.
    const glm::vec2 screen = glm::vec2(platform::camera::Camera::ScreenSize());
    return ViewportToCanvasPosition(
        canvas, glm::vec3(screenPosition.x / screen.x, screenPosition.y / screen.y, 0.0f));
}

glm::vec3 CanvasPositioningExtensions::WorldToCanvasPosition(const platform::ui::Canvas& canvas,
                                                             const glm::vec3& worldPosition,
                                                             const platform::camera::Camera* camera)
{
    if (!camera)
        camera = platform::camera::Camera::Main();
    if (!camera)
        return glm::vec3(0.0f);
    // The depth is lost here, so a caller that must know whether the point lies behind the camera
    // has to ask the camera itself.
    return ViewportToCanvasPosition(canvas, camera->WorldToViewportPoint(worldPosition));
}

glm::vec3 CanvasPositioningExtensions::GetRandomVisableWorldPoint(float zPos)
{
    const platform::camera::Camera* camera = platform::camera::Camera::Main();
    if (!camera)
        return glm::vec3(0.0f);
    platform::Random& random = platform::Engine::Current().GetRandom();
    // Drawn in separate statements because C++ leaves the evaluation order of function arguments
    // open; this way u always takes the first random value.
    const float u = random.Value();
    const float v = random.Value();
    return camera->ViewportToWorldPoint(glm::vec3(u, v, zPos));
}

} // namespace ZendriGameplay
