#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app
{

struct Options
{
    struct WindowSize
    {
        int m_width = 0;
        int m_height = 0;
    };

    bool m_headless = false;
    std::optional<long> m_frames;
    std::optional<double> m_seconds;
    bool m_fixedDt = false;
    std::optional<uint32_t> m_seed;
    std::string m_savePath; // empty: the user's data folder
    bool m_resetSave = false;
    std::string m_dataDir; // empty: the data folder the game was built with
    std::string m_scene = "Main";
    std::string m_logFile;
    std::string m_screenshot;    // empty: none; else a PNG of the last frame is written there
    std::string m_inputFile;     // empty: none; else a pointer script played through the input path
    std::optional<long> m_level; // start at this level: written to the save as the current level
    bool m_autoplay = false;     // a bot plays through the pointer path
    bool m_casual = false;       // that bot has a person's eyes and hands ("--autoplay casual")
    // Window size in points; absent: the saved one, else 540 x 960. Headless runs are laid out for it.
    std::optional<WindowSize> m_window;
    std::string m_reportFile; // empty: none; else a JSON summary of the run is written there at exit
    std::string m_recordFile; // empty: none; else the run's input and seed are written there at exit
    bool m_help = false;
};

// Parses the arguments after the program name. Throws std::invalid_argument with a message that
// says what was wrong.
Options ParseCommandLine(const std::vector<std::string>& args);
const char* UsageText();

} // namespace app
