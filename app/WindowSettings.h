#pragma once

#include "app/CommandLine.h"
#include "platform/render/Window.h"

namespace platform
{
class KeyValueStore;
}

namespace app
{

// The window's size, place and fullscreen state, kept in the save from one run to the next.
class WindowSettings
{
public:
    static constexpr const char* KEY_X = "window_x";
    static constexpr const char* KEY_Y = "window_y";
    static constexpr const char* KEY_WIDTH = "window_width";
    static constexpr const char* KEY_HEIGHT = "window_height";
    static constexpr const char* KEY_FULLSCREEN = "window_fullscreen";

    // The window to open: the saved geometry, with the size from --window when it is given. Sizes
    // below the window's minimum are ignored; the window itself moves a saved place that lies on no
    // display onto one.
    static platform::render::Window::Config Load(const platform::KeyValueStore& store,
                                                 const Options& options);
    static void Save(platform::KeyValueStore& store, const platform::render::Window& window);
};

} // namespace app
