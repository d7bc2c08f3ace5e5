/*
 * Fits the camera on this object to the largest centred part of the screen that has the reference
 * aspect, using the screen size found at start.
 */
#include "game/crowd/CameraAutoFit.h"

#include "platform/camera/Camera.h"
#include "platform/data/Registration.h"

namespace ZendriGameplay
{

glm::vec4 CameraAutoFit::FitViewport(const glm::vec2& screenSize)
{
    // A square screen gives a = 1.783, so the view is 0.561 of the width and starts at x = 0.22.
    const float a = (screenSize.x / screenSize.y) / REFERENCE_ASPECT;
    if (a < 1.0f)
        return glm::vec4(0.0f, (1.0f - a) / 2.0f, 1.0f, a);           // narrower: bars above and below
    return glm::vec4((1.0f - 1.0f / a) / 2.0f, 0.0f, 1.0f / a, 1.0f); // bars left and right
}

void CameraAutoFit::OnStart()
{
    if (auto* camera = GetObject().GetComponent<platform::camera::Camera>())
        camera->SetViewport(FitViewport(glm::vec2(platform::camera::Camera::ScreenSize())));
}

void CameraAutoFit::Register(platform::TypeRegistry& registry)
{
    registry.Component<CameraAutoFit>("ZendriGameplay.CameraAutoFit");
}

} // namespace ZendriGameplay
