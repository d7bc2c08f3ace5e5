#include "app/Systems.h"

#include "platform/PlatformSystems.h"
#include "platform/core/Files.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PointerScript.h"
#include "platform/ui/PlayArea.h"

#include <fstream>

namespace app
{

std::optional<platform::input::InputRecording> ReadRecording(const std::string& file)
{
    if (const std::string what = platform::NotAFile(file); !what.empty())
        throw std::runtime_error("pointer script " + file + ": is " + what + ", not a file");
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (!platform::input::InputRecording::IsRecording(json))
        return std::nullopt;
    return platform::input::InputRecording::FromJson(json, file);
}

void AddEngineSystems(platform::Engine& engine, const Options& options,
                      std::optional<platform::render::Window::Config> windowConfig, bool drawHeadless)
{
    // Headless runs get a window only for a screenshot, through the offscreen driver.
    const bool configured = windowConfig.has_value();
    if (!windowConfig)
    {
        windowConfig.emplace();
        windowConfig->m_offscreen = options.m_headless;
        if (options.m_window)
        {
            windowConfig->m_width = options.m_window->m_width;
            windowConfig->m_height = options.m_window->m_height;
        }
    }
    const glm::ivec2 windowSize(windowConfig->m_width, windowConfig->m_height);
    if (options.m_headless && options.m_screenshot.empty() && !drawHeadless)
        windowConfig.reset();
    const platform::PlatformSystems systems = platform::AddSystems(engine, windowConfig, !options.m_headless);
    platform::input::InputSystem* input = systems.m_input;
    // Without a window, the screen is the play area of the window that would open (the size from
    // --window, else the saved one, else the default): a headless run is laid out as the same run
    // with a screenshot or a window, so it plays the same. Without a configuration or a --window
    // size the screen keeps its own default.
    if (!systems.m_window && (configured || options.m_window))
    {
        const glm::ivec4 area = platform::ui::PlayArea::Fit(windowSize);
        input->SetScreenSize(glm::vec2(area.z, area.w));
    }
    if (!options.m_inputFile.empty())
    {
        if (auto recording = ReadRecording(options.m_inputFile))
            input->PlayRecording(std::move(*recording));
        else
            input->PlayScript(platform::input::PointerScript::Load(options.m_inputFile));
    }
}

} // namespace app
