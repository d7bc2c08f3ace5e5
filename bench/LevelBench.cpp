// A whole frame of a shop level, logic and physics, headless (nothing is drawn): the multilevel shop
// with the side room, the largest crowd the game grows (51 pawns: the leader and 50 followers), played by the
// autoplay bot through the real pointer path, so the crowd runs, grabs, carries and delivers while
// the frames are measured. Each frame is timed on its own: the median and percentiles come beside the
// benchmark's mean, on the clock and in the thread's CPU time (`cpu_*`), which leaves out the time the
// thread waited while other programs ran, so its percentiles hold on a busy machine. The measured frame is
// one call of MeasuredFrame, so a profiler can collect those frames alone (`valgrind --tool=callgrind
// --toggle-collect='*MeasuredFrame*' build/LevelBench`).
//
// `--seed=N` (before the benchmark's own options; 1 by default) seeds the run. A run is chaotic: any
// change to the order of the physics' floating-point work sends the crowd another way, and a crowd
// led into a corner where it never delivers measures something else. Compare builds over several
// seeds, one process each (the game keeps class-wide state); a run whose crowd has delivered nothing
// by the end of its warm-up is reported as an error.
#include "app/ShopFrameTiming.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "game/flow/GameManager.h"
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
#include <ctime>
#include <vector>

namespace
{
// The largest crowd the game grows: fifty followers and the leader.
constexpr int PAWNS = GameManager::MAX_CROWD_SIZE + 1;
// Frames measured: thirty seconds of play, well inside the level's clock.
constexpr int MEASURED_FRAMES = 1800;

uint32_t s_seed = 1; // from the command line

// The frame whose time is measured; out of line so that a profiler can name it.
[[gnu::noinline]] void MeasuredFrame(platform::Engine& engine)
{
    engine.RunFrame();
}

double ThreadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// The frame time below which that share of the measured frames lies, in milliseconds.
double Percentile(const std::vector<double>& sorted, double share)
{
    const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(share * sorted.size()));
    return sorted[at];
}

void BM_ShopLevelFrame(benchmark::State& state)
{
    platform::Log::SetQuiet(true);
    app::ShopFrameRun run = app::StartShopFrames(s_seed);
    if (!run.m_error.empty())
    {
        state.SkipWithError(run.m_error.c_str());
        return;
    }
    if (run.m_flock->SizeOfFlock() != PAWNS)
    {
        state.SkipWithError("the crowd is not the game's largest");
        return;
    }
    platform::Engine& engine = *run.m_engine;
    const int deliveriesBefore = run.Deliveries();

    int carriedFrames = 0;
    std::vector<double> frameMs, frameCpuMs;
    frameMs.reserve(MEASURED_FRAMES);
    frameCpuMs.reserve(MEASURED_FRAMES);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadMilliseconds();
        MeasuredFrame(engine);
        const double cpuEnd = ThreadMilliseconds();
        const auto end = std::chrono::steady_clock::now();
        state.PauseTiming();
        frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        frameCpuMs.push_back(cpuEnd - cpuStart);
        carriedFrames += run.Carried();
        state.ResumeTiming();
    }
    if (!run.m_manager->GameIsPlaying())
        state.SkipWithError("the level ended while frames were measured");
    state.counters["pawns"] = static_cast<double>(run.m_flock->SizeOfFlock());
    state.counters["carrying_avg"] = static_cast<double>(carriedFrames) / MEASURED_FRAMES;
    // A crowd that carries nothing would measure running only.
    if (carriedFrames == 0)
        state.SkipWithError("nobody carried anything while frames were measured");
    state.counters["deliveries_before"] = deliveriesBefore;
    state.counters["deliveries_during"] = run.Deliveries() - deliveriesBefore;
    state.counters["warmup_frames"] = run.m_warmupFrames;
    state.counters["seed"] = s_seed;
    std::sort(frameMs.begin(), frameMs.end());
    state.counters["median_ms"] = Percentile(frameMs, 0.5);
    state.counters["p90_ms"] = Percentile(frameMs, 0.9);
    state.counters["p99_ms"] = Percentile(frameMs, 0.99);
    state.counters["max_ms"] = frameMs.back();
    std::sort(frameCpuMs.begin(), frameCpuMs.end());
    state.counters["cpu_median_ms"] = Percentile(frameCpuMs, 0.5);
    state.counters["cpu_p90_ms"] = Percentile(frameCpuMs, 0.9);
    state.counters["cpu_p99_ms"] = Percentile(frameCpuMs, 0.99);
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
