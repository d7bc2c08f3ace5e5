#pragma once

#include <glm/glm.hpp>

namespace platform::ui
{

// The game is laid out for a portrait screen. Whatever the window's shape, it is drawn in the
// largest portrait rectangle of the reference shape that fits, centred, with bars beside it (wide
// windows) or above and below it (tall ones). The 3D view, the UI, the pointer and the labels pinned
// to the world all count pixels from that rectangle's bottom-left corner; the "screen size" the
// cameras and canvases see is its size.
class PlayArea
{
public:
    // The reference shape and the height the pointer thresholds (joypad radii, drag distances) are
    // given for.
    static constexpr glm::ivec2 REFERENCE{540, 960};

    // The play area (x, y, width, height) in a frame of that size in pixels, origin bottom-left.
    static glm::ivec4 Fit(glm::ivec2 frame);

    // How many pixels of the current play area a pixel figure given at the 960-pixel reference height
    // is worth: play-area height / 960. Scale every pointer distance threshold with it, so that a drag
    // feels the same in every window size and on high-density displays.
    static float PixelScale();
    static float PixelScaleFor(glm::vec2 playAreaSize);
};

} // namespace platform::ui
