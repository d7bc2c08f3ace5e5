#include "app/App.h"

#include "app/Registration.h"
#include "app/RunReport.h"
#include "app/Systems.h"
#include "app/WindowSettings.h"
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

#include <SDL2/SDL_hints.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <thread>

namespace app
{

namespace
{
// The signal that asked the run to stop (Ctrl+C, kill, a logout), 0 while none did. Set only by the
// handler; the frame loop reads it and quits the way the close button does.
volatile std::sig_atomic_t s_stopSignal = 0;

extern "C" void OnStopSignal(int signal)
{
    if (s_stopSignal != 0)
    {
        // A second one while quitting: the default action, which ends the process at once.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    s_stopSignal = signal;
}
} // namespace

void CatchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

namespace
{

const char* SignalName(int signal)
{
    switch (signal)
    {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

// Test hook: a quit that takes this many seconds, so that a signal can arrive while it runs.
double SlowQuitSeconds()
{
    const char* text = std::getenv("AISLEMOB_TEST_SLOW_QUIT");
    if (!text)
        return 0.0;
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    return end != text && seconds > 0.0 && seconds < 600.0 ? seconds : 0.0;
}

bool WriteScreenshot(platform::Engine& engine, const std::string& file)
{
    auto* window = engine.FindSystem<platform::render::Window>();
    if (!window)
        platform::Log::Line("screenshot: there is no window to capture");
    return window && window->WriteScreenshot(file);
}
} // namespace

struct Session::State
{
    Options m_options;
    bool m_headless = false;
    std::unique_ptr<platform::Engine> m_engine;
    RunRecorder* m_recorder = nullptr;
    platform::input::InputSystem* m_recordingInput = nullptr;
    RunReport m_report;
    std::string m_player; // who plays, as the report and a recording name them
    long m_frames = 0;
    int m_failure = 0; // the exit status of a run that stopped on an error, 0 while none did
};

Session::Session(std::unique_ptr<State> state) : m_state(std::move(state)) {}
Session::~Session() = default;

platform::Engine& Session::GetEngine()
{
    return *m_state->m_engine;
}

std::unique_ptr<Session> Session::Start(const Options& options, int& status)
{
    status = 0;
    if (!options.m_logFile.empty() && !platform::Log::OpenFile(options.m_logFile))
    {
        status = 1;
        return nullptr;
    }
    // SDL would install its own handlers for two of these when video starts; ours cover all three,
    // headless runs too.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    CatchStopSignals();
    auto state = std::make_unique<State>();
    state->m_options = options;
    state->m_headless = options.m_headless;
    if (!state->m_headless && !platform::render::Window::DisplayAvailable())
    {
        platform::Log::Line("Aisle Mob: no display found, so no window can open; running headless.");
        state->m_headless = true;
    }
    Options effective = options;
    effective.m_headless = state->m_headless;

    platform::Engine::Config config;
    config.m_dataDir = options.m_dataDir.empty() ? std::filesystem::path(AISLEMOB_DATA_DIR)
                                                 : std::filesystem::path(options.m_dataDir);
    config.m_fixedFrameTime = options.m_fixedDt;
    config.m_seed = options.m_seed.value_or(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFFFFu));
    // Who plays, as the report names them: a bot, the player of a replayed run, or whoever holds the
    // pointer (a person, or a pointer script).
    std::string player = options.m_autoplay            ? (options.m_casual ? "casual" : "perfect")
                         : options.m_inputFile.empty() ? "person"
                                                       : "script";
    // A replayed run takes the seed and frame time it was recorded with.
    try
    {
        if (auto recording = options.m_inputFile.empty() ? std::nullopt : ReadRecording(options.m_inputFile))
        {
            if (!options.m_autoplay && !recording->m_player.empty())
                player = recording->m_player;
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
        status = 1;
        return nullptr;
    }
    if (!std::filesystem::is_directory(config.m_dataDir))
    {
        platform::Log::Line("data folder not found: " + config.m_dataDir.string());
        status = 1;
        return nullptr;
    }

    try
    {
        state->m_engine = std::make_unique<platform::Engine>(config);
        platform::Engine& engine = *state->m_engine;
        RegisterAllTypes(engine.Types());

        std::filesystem::path savePath = options.m_savePath.empty()
                                             ? platform::DefaultSavePath()
                                             : std::filesystem::path(options.m_savePath);
        if (savePath.empty())
        {
            platform::Log::Line("no user data folder; progress is kept in memory for this run only");
        }
        else
        {
            try
            {
                engine.SetStore(platform::KeyValueStore::OpenFile(savePath));
                platform::Log::Line("save: " + savePath.string());
            }
            catch (const platform::KeyValueStore::NotWritable& e)
            {
                // A full disk: play on, from what the save holds when it can be read, and leave the
                // file as it is.
                bool copied = false;
                engine.SetStore(platform::KeyValueStore::OpenCopyInMemory(savePath, copied));
                platform::Log::Line(std::string("save: ") + e.what() + "; playing on a store in memory" +
                                    (copied ? " that starts as a copy of it" : " that starts empty") +
                                    ", and nothing of this run will be saved");
            }
        }
        if (options.m_resetSave)
            engine.Store().DeleteAll();
        // The window opens where it was left; so the store comes before the systems.
        AddEngineSystems(engine, effective, WindowSettings::Load(engine.Store(), effective));
        state->m_recordingInput = engine.FindSystem<platform::input::InputSystem>();
        if (!options.m_recordFile.empty())
            state->m_recordingInput->StartRecording(config.m_seed, config.m_frameTime);
        if (options.m_level)
        {
            const int level = static_cast<int>(*options.m_level);
            platform::KeyValueStore::Transaction transaction(engine.Store());
            engine.Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, level);
            // A level past the tutorial is played as one: with its clock, without the tutorial pop-up.
            if (level > 0)
                engine.Store().SetInt(GameManager::KEY_FTUE, 1);
        }
        if (options.m_autoplay)
        {
            platform::Object* bot = engine.CreateObject("AutoPlayer");
            AutoPlayer* autoPlayer = bot->AddComponent<AutoPlayer>();
            if (options.m_casual)
                autoPlayer->PlayCasually(config.m_seed);
            engine.KeepAcrossLoads(bot);
        }
        if (!options.m_reportFile.empty())
        {
            platform::Object* books = engine.CreateObject("RunRecorder");
            state->m_recorder = books->AddComponent<RunRecorder>();
            engine.KeepAcrossLoads(books);
        }
        // Headless, nobody sees a frame: only the one a screenshot takes is drawn.
        engine.SetDrawing(!state->m_headless);

        engine.LoadScene(options.m_scene, platform::LoadMode::SINGLE);
        state->m_player = player;
        state->m_report.SetPlayer(player);
    }
    catch (const platform::LoadError& e)
    {
        platform::Log::Line(std::string("data error: ") + e.what());
        status = 1;
        return nullptr;
    }
    catch (const std::runtime_error& e)
    {
        platform::Log::Line(std::string("error: ") + e.what());
        status = 1;
        return nullptr;
    }
    return std::unique_ptr<Session>(new Session(std::move(state)));
}

bool Session::Frame()
{
    State& s = *m_state;
    platform::Engine& engine = *s.m_engine;
    if (s.m_failure || s_stopSignal || engine.QuitRequested())
        return false;
    if (s.m_options.m_frames && s.m_frames >= *s.m_options.m_frames)
        return false;
    if (s.m_options.m_seconds && engine.GetTime().UnscaledNow() >= *s.m_options.m_seconds)
        return false;
    try
    {
        const auto start = std::chrono::steady_clock::now();
        engine.RunFrame();
        ++s.m_frames;
        if (!s.m_options.m_reportFile.empty())
            s.m_report.AddFrame(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    catch (const platform::LoadError& e)
    {
        platform::Log::Line(std::string("data error: ") + e.what());
        s.m_failure = 1;
        return false;
    }
    catch (const std::runtime_error& e)
    {
        platform::Log::Line(std::string("error: ") + e.what());
        s.m_failure = 1;
        return false;
    }
    return !s_stopSignal;
}

int Session::Finish()
{
    State& s = *m_state;
    if (s.m_failure)
        return s.m_failure;
    platform::Engine& engine = *s.m_engine;
    try
    {
        // One quit path, however the run ends: the last frame has finished.
        if (s_stopSignal)
            platform::Log::Line(std::string("quit: ") + SignalName(s_stopSignal));
        if (!s.m_options.m_screenshot.empty() && !engine.IsDrawing())
            engine.DrawNow();
        const bool shot =
            s.m_options.m_screenshot.empty() || WriteScreenshot(engine, s.m_options.m_screenshot);
        // The pause and quit notices, once (closing the window or Esc has sent them already).
        if (auto* input = engine.FindSystem<platform::input::InputSystem>())
            input->Quit();
        else
        {
            engine.SendAppPause(true);
            engine.SendAppQuit();
        }
        if (const double slow = SlowQuitSeconds(); slow > 0.0)
        {
            platform::Log::Line("quit: slowed down for a test");
            std::this_thread::sleep_for(std::chrono::duration<double>(slow));
        }
        if (auto* window = engine.FindSystem<platform::render::Window>())
            WindowSettings::Save(engine.Store(), *window);
        // Changes a failed write kept get one more try; what still cannot be written is lost, and
        // the run says so rather than ending as if all were saved.
        const bool saved = engine.Store().WritePending();
        if (!saved)
            platform::Log::Line("error: save " + engine.Store().Path().string() +
                                ": the latest changes could not be written and are lost");
        engine.Store().Save();
        if (s.m_recorder)
            s.m_report.SetLedger(&s.m_recorder->Close());
        const bool reported =
            s.m_options.m_reportFile.empty() || s.m_report.Write(engine, s.m_options.m_reportFile);
        bool recorded = true;
        if (!s.m_options.m_recordFile.empty())
        {
            platform::input::InputRecording recording = *s.m_recordingInput->Recording();
            recording.m_player = s.m_player;
            recorded = recording.Write(s.m_options.m_recordFile);
        }
        platform::Log::Line("ran " + std::to_string(s.m_frames) + " frames");
        return shot && reported && recorded && saved && !platform::Log::FileFailed() ? 0 : 1;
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

int Run(const Options& options)
{
    int status = 0;
    std::unique_ptr<Session> session = Session::Start(options, status);
    if (!session)
        return status;
#ifdef __EMSCRIPTEN__
    // The browser calls each frame; this returns at once.
    return RunInBrowser(std::move(session), !options.m_fixedDt);
#else
    // A recorded sound is played by a device in real time: the run keeps to it, fixed steps too.
    const bool paced = !options.m_fixedDt || !options.m_soundFile.empty();
    for (;;)
    {
        const auto start = std::chrono::steady_clock::now();
        if (!session->Frame())
            break;
        if (paced && !s_stopSignal)
            std::this_thread::sleep_until(
                start + std::chrono::duration<double>(1.0 / platform::input::Application::TargetFrameRate()));
    }
    return session->Finish();
#endif
}

} // namespace app
