/*
 * Checks how stored keys and command-line options combine into the config for the next window, and
 * that saving an offscreen window stores no width. The first test is one sequence over a single
 * in-memory store, so each step builds on the keys set before it.
 */
#include "app/WindowSettings.h"
#include "platform/store/KeyValueStore.h"

#include <gtest/gtest.h>

using app::WindowSettings;

TEST(WindowSettings, TheSavedPlaceSizeAndFullscreenOpenTheNextWindowAndTheCommandLineSizeWins)
{
    auto store = platform::KeyValueStore::OpenInMemory();
    app::Options options;
    platform::render::Window::Config fresh = WindowSettings::Load(*store, options);
    EXPECT_EQ(fresh.m_width, 540);
    EXPECT_EQ(fresh.m_height, 960);
    EXPECT_FALSE(fresh.m_position) << "a first run is centred";
    EXPECT_FALSE(fresh.m_fullscreen);

    store->SetInt(WindowSettings::KEY_X, -1200);
    store->SetInt(WindowSettings::KEY_Y, 40);
    store->SetInt(WindowSettings::KEY_WIDTH, 1000);
    store->SetInt(WindowSettings::KEY_HEIGHT, 700);
    store->SetInt(WindowSettings::KEY_FULLSCREEN, 1);
    platform::render::Window::Config saved = WindowSettings::Load(*store, options);
    EXPECT_EQ(saved.m_width, 1000);
    EXPECT_EQ(saved.m_height, 700);
    ASSERT_TRUE(saved.m_position);
    EXPECT_EQ(*saved.m_position, glm::ivec2(-1200, 40)) << "a display left of the first one is fine";
    EXPECT_TRUE(saved.m_fullscreen);

    // The store still holds 1000 by 700, so getting 800 by 800 shows that the option outranks the
    // saved size.
    options.m_window = app::Options::WindowSize{800, 800};
    platform::render::Window::Config asked = WindowSettings::Load(*store, options);
    EXPECT_EQ(asked.m_width, 800);
    EXPECT_EQ(asked.m_height, 800);

    // Clears the 800 by 800 request. The saved position and fullscreen flag remain stored, so
    // their absence below comes from the headless option.
    options = {};
    options.m_headless = true;
    platform::render::Window::Config headless = WindowSettings::Load(*store, options);
    EXPECT_TRUE(headless.m_offscreen);
    EXPECT_FALSE(headless.m_position);
    EXPECT_FALSE(headless.m_fullscreen) << "an offscreen frame is never fullscreen";

    // A width of 3 gives the default 540, not the nearest allowed size.
    store->SetInt(WindowSettings::KEY_WIDTH, 3);
    EXPECT_EQ(WindowSettings::Load(*store, {}).m_width, 540) << "a size no window can have is ignored";
}

TEST(WindowSettings, AnOffscreenFrameLeavesTheSavedPlaceAlone)
{
    auto store = platform::KeyValueStore::OpenInMemory();
    platform::render::Window window(
        platform::render::Window::Config{.m_width = 320, .m_height = 480, .m_offscreen = true});
    WindowSettings::Save(*store, window);
    // The store began empty, so a width key could only have come from Save.
    EXPECT_FALSE(store->HasKey(WindowSettings::KEY_WIDTH));
}
