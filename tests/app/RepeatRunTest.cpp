#include "GameRun.h"
#include "TestEngine.h"
#include "app/WindowSettings.h"
#include "platform/store/KeyValueStore.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// A repeatable run (fixed frame time, a seed) plays the same whether or not a frame is captured at
// its end: a screenshot brings an offscreen window, which must not change the layout the run sees.

TEST(RepeatRun, ABotRunPlaysTheSameWithAndWithoutAScreenshot)
{
    struct Case
    {
        const char* m_name;
        glm::ivec2 m_savedWindow; // 0: a save that never had a window
        const char* m_window;     // a --window size, or ""
    };
    const Case cases[] = {
        {"a fresh save", {0, 0}, ""},
        {"a save left by a landscape window", {1000, 700}, ""},
        {"a size from the command line over a saved one", {1000, 700}, "540x960"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        TempDir dir;
        nlohmann::json reports[2];
        for (int shot = 0; shot < 2; ++shot)
        {
            const auto save = dir.m_path / ("run" + std::to_string(shot) + ".db");
            if (c.m_savedWindow.x > 0)
            {
                auto store = platform::KeyValueStore::OpenFile(save);
                store->SetInt(app::WindowSettings::KEY_WIDTH, c.m_savedWindow.x);
                store->SetInt(app::WindowSettings::KEY_HEIGHT, c.m_savedWindow.y);
                store->Save();
            }
            const auto report = dir.m_path / ("run" + std::to_string(shot) + ".json");
            std::vector<std::string> arguments = {
                "--headless", "--fixed-dt", "--autoplay", "--level",     "1",        "--seed",       "3",
                "--frames",   "600",        "--save",     save.string(), "--report", report.string()};
            if (*c.m_window)
                arguments.insert(arguments.end(), {"--window", c.m_window});
            if (shot)
                arguments.insert(arguments.end(), {"--screenshot", (dir.m_path / "last.png").string()});
            const GameRun run = RunGame(arguments);
            ASSERT_EQ(run.m_status, 0) << run.m_output;
            reports[shot] = ReportWithoutFrameTimes(report);
            ASSERT_TRUE(reports[shot].is_object());
        }
        EXPECT_TRUE(std::filesystem::exists(dir.m_path / "last.png"));
        // The bot delivered goods, so a different layout would have shown in what and where.
        EXPECT_GT(reports[0]["levels"][0]["deliveries"].get<int>(), 0);
        EXPECT_EQ(reports[0].dump(1), reports[1].dump(1));
    }
}
