/*
 * Fits the reference shape into a frame and turns the play area's height into a scale for pointer
 * distances, falling back to 1 when the height is not positive.
 */
#include "platform/ui/PlayArea.h"

#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>

namespace platform::ui
{

glm::ivec4 PlayArea::Fit(glm::ivec2 frame)
{
    frame = glm::max(frame, glm::ivec2(1));
    // Integer cross-multiplication: the reference shape itself fits exactly, with no bar.
    glm::ivec2 size = frame;
    // A 1920x1080 frame is too wide: the height stays 1080, the width becomes 607.5 rounded to
    // 608, and the left bar is (1920 - 608) / 2 = 656.
    if (static_cast<long long>(frame.x) * REFERENCE.y > static_cast<long long>(frame.y) * REFERENCE.x)
        size.x = std::max(1, static_cast<int>(std::lround(double(frame.y) * REFERENCE.x / REFERENCE.y)));
    else
        size.y = std::max(1, static_cast<int>(std::lround(double(frame.x) * REFERENCE.y / REFERENCE.x)));
    size = glm::min(size, frame);
    return glm::ivec4((frame - size) / 2, size);
}

float PlayArea::PixelScaleFor(glm::vec2 playAreaSize)
{
    return playAreaSize.y > 0.0f ? playAreaSize.y / static_cast<float>(REFERENCE.y) : 1.0f;
}

float PlayArea::PixelScale()
{
    return PixelScaleFor(glm::vec2(camera::Camera::ScreenSize()));
}

} // namespace platform::ui
