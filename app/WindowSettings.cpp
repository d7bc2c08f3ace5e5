/*
 * Carries the window's geometry between runs through the key-value store. Load must run before the
 * window is created, and Save while it still exists.
 */
#include "app/WindowSettings.h"

#include "platform/store/KeyValueStore.h"

namespace app
{

platform::render::Window::Config WindowSettings::Load(const platform::KeyValueStore& store,
                                                      const Options& options)
{
    using platform::render::Window;
    Window::Config config;
    config.m_offscreen = options.m_headless;
    // Only the size gives way to --window; a saved position and fullscreen state still apply
    // below.
    if (options.m_window)
    {
        config.m_width = options.m_window->m_width;
        config.m_height = options.m_window->m_height;
    }
    else if (store.HasKey(KEY_WIDTH) && store.HasKey(KEY_HEIGHT))
    {
        const int w = store.GetInt(KEY_WIDTH), h = store.GetInt(KEY_HEIGHT);
        // Both sides must pass, else both keep the defaults: a good width is not paired with a
        // default height.
        if (w >= Window::MIN_SIZE && h >= Window::MIN_SIZE)
        {
            config.m_width = w;
            config.m_height = h;
        }
    }
    // An offscreen frame has no place on a desktop and is never fullscreen.
    if (!options.m_headless)
    {
        if (store.HasKey(KEY_X) && store.HasKey(KEY_Y))
            config.m_position = glm::ivec2(store.GetInt(KEY_X), store.GetInt(KEY_Y));
        config.m_fullscreen = store.GetInt(KEY_FULLSCREEN, 0) == 1;
    }
    return config;
}

void WindowSettings::Save(platform::KeyValueStore& store, const platform::render::Window& window)
{
    // Without this, a headless screenshot run would overwrite the place and size of the player's
    // real window.
    if (window.IsOffscreen())
        return;
    const platform::render::Window::Geometry g = window.WindowedGeometry();
    store.SetInt(KEY_X, g.m_position.x);
    store.SetInt(KEY_Y, g.m_position.y);
    store.SetInt(KEY_WIDTH, g.m_size.x);
    store.SetInt(KEY_HEIGHT, g.m_size.y);
    store.SetInt(KEY_FULLSCREEN, window.IsFullscreen() ? 1 : 0);
}

} // namespace app
