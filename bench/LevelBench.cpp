// A whole frame of a shop level, logic and physics, headless (nothing is drawn): the multilevel shop
// with the side room, the largest crowd the game grows (51 pawns: the leader and 50 followers), played by the
// autoplay bot through the real pointer path, so the crowd runs, grabs, carries and delivers while
// the frames are measured. Each frame is timed on its own: the median and percentiles come beside the
// benchmark's mean. The measured frame is one call of MeasuredFrame, so a profiler can collect those
// frames alone (`valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*' build/LevelBench`).
//
// `--seed=N` (before the benchmark's own options; 1 by default) seeds the run. A run is chaotic: any
// change to the order of the physics' floating-point work sends the crowd another way, and a crowd
// led into a corner where it never delivers measures something else. Compare builds over several
// seeds, one process each (the game keeps class-wide state); a run whose crowd has delivered nothing
// by the end of its warm-up is reported as an error.
#include "app/Registration.h"
#include "app/Systems.h"
#include "game/bot/AutoPlayer.h"
#include "game/bot/RunLedger.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScenarioManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataLoader.h"
#include "platform/store/KeyValueStore.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr int LEVEL = 3; // "supermarket4 - multilevel, with side room"
// The largest crowd the game grows: fifty followers and the leader.
constexpr int PAWNS = GameManager::MAX_CROWD_SIZE + 1;
constexpr double FRAME = 1.0 / 60.0;
// Frames measured: thirty seconds of play, well inside the level's clock.
constexpr int MEASURED_FRAMES = 1800;
// A long clock, so the level is still running after the warm-up and the measured frames.
constexpr int TIME_LEVEL = 40;

uint32_t s_seed = 1; // from the command line

// The frame whose time is measured; out of line so that a profiler can name it.
[[gnu::noinline]] void MeasuredFrame(platform::Engine& engine)
{
    engine.RunFrame();
}

// The frame time below which that share of the measured frames lies, in milliseconds.
double Percentile(const std::vector<double>& sorted, double share)
{
    const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(share * sorted.size()));
    return sorted[at];
}

int CarriedCount(platform::Engine& engine)
{
    int carried = 0;
    for (const FlockAgentPawn* pawn : engine.FindAllComponents<FlockAgentPawn>())
        for (int hand = 0; hand < FlockAgentPawn::NUM_HANDS; ++hand)
            if (pawn->CarriedInHand(hand))
            {
                ++carried;
                break;
            }
    return carried;
}

void BM_ShopLevelFrame(benchmark::State& state)
{
    platform::Log::SetQuiet(true);
    platform::Engine engine(platform::Engine::Config{AISLEMOB_DATA_DIR, true, FRAME, s_seed});
    app::RegisterAllTypes(engine.Types());
    engine.SetStore(platform::KeyValueStore::OpenInMemory());
    app::Options headless;
    headless.m_headless = true;
    app::AddEngineSystems(engine, headless);
    engine.SetDrawing(false);
    engine.Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, LEVEL);
    engine.Store().SetInt(GameManager::KEY_FTUE, 1);
    engine.Store().SetInt(UpgradeManager::EXPLOSION, GameManager::MaxCrowdLevel());
    engine.Store().SetInt(UpgradeManager::CAR_UPGRADE, TIME_LEVEL);
    platform::Object* bot = engine.CreateObject("AutoPlayer");
    bot->AddComponent<AutoPlayer>();
    engine.KeepAcrossLoads(bot);
    // The run's books count the deliveries credited, as the report does.
    platform::Object* books = engine.CreateObject("RunRecorder");
    RunRecorder* recorder = books->AddComponent<RunRecorder>();
    engine.KeepAcrossLoads(books);
    engine.LoadScene("Main", platform::LoadMode::SINGLE);

    // The bot taps play; the crowd stands behind the start. (Asking for a manager before the scene
    // has loaded would make a stand-in, so only the running one is read.)
    engine.RunFrame();
    for (int i = 0; i < 60 * 20 && !(GameManager::Existing() && GameManager::Existing()->GameIsPlaying());
         ++i)
        engine.RunFrame();
    GameManager* manager = GameManager::Existing();
    if (!manager || !manager->GameIsPlaying())
    {
        state.SkipWithError("the level never started");
        return;
    }
    FlockManager* flock = FlockManager::Existing();
    if (flock->SizeOfFlock() != PAWNS)
    {
        state.SkipWithError("the crowd is not the game's largest");
        return;
    }
    // Warm up until the crowd has delivered and is carrying more goods.
    auto deliveries = [recorder]
    {
        const auto& levels = recorder->Ledger().Levels();
        return levels.empty() ? 0 : levels.back().m_deliveries;
    };
    int warm = 0;
    for (; warm < 60 * 60 && (deliveries() == 0 || CarriedCount(engine) < 10); ++warm)
        engine.RunFrame();
    const int deliveriesBefore = deliveries();
    if (deliveriesBefore == 0)
    {
        state.SkipWithError("the crowd delivered nothing in a minute of play");
        return;
    }

    int carriedFrames = 0;
    std::vector<double> frameMs;
    frameMs.reserve(MEASURED_FRAMES);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        MeasuredFrame(engine);
        const auto end = std::chrono::steady_clock::now();
        state.PauseTiming();
        frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        carriedFrames += CarriedCount(engine);
        state.ResumeTiming();
    }
    if (!manager->GameIsPlaying())
        state.SkipWithError("the level ended while frames were measured");
    state.counters["pawns"] = static_cast<double>(flock->SizeOfFlock());
    state.counters["carrying_avg"] = static_cast<double>(carriedFrames) / MEASURED_FRAMES;
    // A crowd that carries nothing would measure running only.
    if (carriedFrames == 0)
        state.SkipWithError("nobody carried anything while frames were measured");
    state.counters["deliveries_before"] = deliveriesBefore;
    state.counters["deliveries_during"] = deliveries() - deliveriesBefore;
    state.counters["warmup_frames"] = warm;
    state.counters["seed"] = s_seed;
    std::sort(frameMs.begin(), frameMs.end());
    state.counters["median_ms"] = Percentile(frameMs, 0.5);
    state.counters["p90_ms"] = Percentile(frameMs, 0.9);
    state.counters["p99_ms"] = Percentile(frameMs, 0.99);
    state.counters["max_ms"] = frameMs.back();
}
BENCHMARK(BM_ShopLevelFrame)->Iterations(MEASURED_FRAMES)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strncmp(argv[1], "--seed=", 7) == 0)
    {
        char* end = nullptr;
        const unsigned long seed = std::strtoul(argv[1] + 7, &end, 10);
        if (end == argv[1] + 7 || *end != '\0' || seed > UINT32_MAX)
        {
            std::fprintf(stderr, "LevelBench: --seed takes a whole number, not '%s'\n", argv[1] + 7);
            return 2;
        }
        s_seed = static_cast<uint32_t>(seed);
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
