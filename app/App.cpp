#include "app/App.h"

#include "app/Registration.h"
#include "app/RunReport.h"
#include "app/Systems.h"
#include "game/bot/AutoPlayer.h"
#include "game/bot/RunLedger.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScenarioManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/UserData.h"
#include "platform/data/LoadError.h"
#include "platform/input/Application.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Window.h"
#include "platform/store/KeyValueStore.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

namespace app
{

namespace
{
// Set from the signal handler: a stop asked for with Ctrl-C or by the system ends the run cleanly.
volatile std::sig_atomic_t s_stopRequested = 0;

void OnStopSignal(int)
{
    s_stopRequested = 1;
}

bool WriteScreenshot(platform::Engine& engine, const std::string& file)
{
    auto* window = engine.FindSystem<platform::render::Window>();
    if (!window)
        platform::Log::Line("screenshot: there is no window to capture");
    return window && window->WriteScreenshot(file);
}
} // namespace

int Run(const Options& options)
{
    if (!options.m_logFile.empty() && !platform::Log::OpenFile(options.m_logFile))
        return 1;
    Options effective = options;
    if (!effective.m_headless && !platform::render::Window::DisplayAvailable())
    {
        platform::Log::Line("Aisle Mob: no display found, so no window can open; running headless.");
        effective.m_headless = true;
    }

    platform::Engine::Config config;
    config.m_dataDir = options.m_dataDir.empty() ? std::filesystem::path(AISLEMOB_DATA_DIR)
                                                 : std::filesystem::path(options.m_dataDir);
    config.m_fixedFrameTime = options.m_fixedDt;
    config.m_seed = options.m_seed.value_or(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFFFFu));
    // A replayed run takes the seed and frame time it was recorded with.
    try
    {
        if (auto recording = options.m_inputFile.empty() ? std::nullopt : ReadRecording(options.m_inputFile))
        {
            if (!options.m_seed)
                config.m_seed = recording->m_seed;
            config.m_frameTime = recording->m_frameTime;
            if (!options.m_fixedDt)
                platform::Log::Line("replay: without --fixed-dt the run will not repeat the recorded one");
        }
    }
    catch (const std::runtime_error& e)
    {
        platform::Log::Line(std::string("error: ") + e.what());
        return 1;
    }
    if (!std::filesystem::is_directory(config.m_dataDir))
    {
        platform::Log::Line("data folder not found: " + config.m_dataDir.string());
        return 1;
    }

    try
    {
        platform::Engine engine(config);
        RegisterAllTypes(engine.Types());
        AddEngineSystems(engine, effective);
        auto* input = engine.FindSystem<platform::input::InputSystem>();
        if (!options.m_recordFile.empty())
            input->StartRecording(config.m_seed, config.m_frameTime);

        std::filesystem::path savePath = options.m_savePath.empty()
                                             ? platform::DefaultSavePath()
                                             : std::filesystem::path(options.m_savePath);
        if (savePath.empty())
        {
            platform::Log::Line("no user data folder; progress is kept in memory for this run only");
        }
        else
        {
            engine.SetStore(platform::KeyValueStore::OpenFile(savePath));
            platform::Log::Line("save: " + savePath.string());
        }
        if (options.m_resetSave)
            engine.Store().DeleteAll();
        if (options.m_level)
        {
            const int level = static_cast<int>(*options.m_level);
            engine.Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, level);
            // A level past the tutorial is played as one: with its clock, without the tutorial pop-up.
            if (level > 0)
                engine.Store().SetInt(GameManager::KEY_FTUE, 1);
        }
        if (options.m_autoplay)
        {
            platform::Object* bot = engine.CreateObject("AutoPlayer");
            bot->AddComponent<AutoPlayer>();
            engine.KeepAcrossLoads(bot);
        }
        RunRecorder* recorder = nullptr;
        if (!options.m_reportFile.empty())
        {
            platform::Object* books = engine.CreateObject("RunRecorder");
            recorder = books->AddComponent<RunRecorder>();
            engine.KeepAcrossLoads(books);
        }
        // Headless, nobody sees a frame: only the one a screenshot takes is drawn.
        engine.SetDrawing(!effective.m_headless);

        engine.LoadScene(options.m_scene, platform::LoadMode::SINGLE);

        std::signal(SIGINT, OnStopSignal);
        std::signal(SIGTERM, OnStopSignal);
        const bool paced = !options.m_fixedDt;
        long frames = 0;
        RunReport report;
        while (!s_stopRequested && !engine.QuitRequested())
        {
            if (options.m_frames && frames >= *options.m_frames)
                break;
            if (options.m_seconds && engine.GetTime().UnscaledNow() >= *options.m_seconds)
                break;
            auto start = std::chrono::steady_clock::now();
            engine.RunFrame();
            ++frames;
            if (!options.m_reportFile.empty())
                report.AddFrame(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count());
            if (paced)
                std::this_thread::sleep_until(
                    start +
                    std::chrono::duration<double>(1.0 / platform::input::Application::TargetFrameRate()));
        }
        if (!options.m_screenshot.empty() && !engine.IsDrawing())
            engine.DrawNow();
        const bool shot = options.m_screenshot.empty() || WriteScreenshot(engine, options.m_screenshot);
        // Closing the window has already sent the quit notice.
        if (!input || !input->QuitSent())
            engine.SendAppQuit();
        engine.Store().Save();
        if (recorder)
            report.SetLedger(&recorder->Close());
        const bool reported = options.m_reportFile.empty() || report.Write(engine, options.m_reportFile);
        const bool recorded = options.m_recordFile.empty() || input->Recording()->Write(options.m_recordFile);
        platform::Log::Line("ran " + std::to_string(frames) + " frames");
        return shot && reported && recorded ? 0 : 1;
    }
    catch (const platform::LoadError& e)
    {
        platform::Log::Line(std::string("data error: ") + e.what());
        return 1;
    }
    catch (const std::runtime_error& e)
    {
        platform::Log::Line(std::string("error: ") + e.what());
        return 1;
    }
}

} // namespace app
