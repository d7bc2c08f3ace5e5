// Engine core costs: per-component update dispatch and scene instantiation.
#include "app/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registration.h"

#include <array>
#include <benchmark/benchmark.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>
#include <utility>

namespace
{
struct Counter : platform::Component
{
    int m_ticks = 0;
    float m_speed = 1.0f;
    void OnUpdate(float /*deltaTime*/) override { ++m_ticks; }
};

platform::Engine::Config BenchConfig(std::filesystem::path dataDir)
{
    return platform::Engine::Config{std::move(dataDir), true, 1.0 / 60.0, 1};
}

// One frame over 10,000 objects with one updating component each; the figure per call is the
// frame's time divided by the number of components.
void BM_UpdateDispatch(benchmark::State& state)
{
    platform::Engine engine(BenchConfig({}));
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        engine.CreateObject("o")->AddComponent<Counter>();
    engine.RunFrame(); // starts them
    for (auto _ : state)
        engine.RunFrame();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_update"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A realistic mix: 110 component types of which 15 have a per-frame update, 30 components of each
// type spread over objects of three components. The figure per component is the frame's time
// divided by every component, updating or not.
constexpr int MIX_TYPES = 110;
constexpr int MIX_UPDATING = 15;
constexpr int MIX_PER_TYPE = 30;

template <int N> struct Idle : platform::Component
{
    int m_value = N;
};
template <int N> struct Ticking : platform::Component
{
    int m_ticks = 0;
    void OnUpdate(float /*deltaTime*/) override { ++m_ticks; }
};

template <int N> platform::Component* AddMixComponent(platform::Object& object)
{
    if constexpr (N < MIX_UPDATING)
        return object.AddComponent<Ticking<N>>();
    else
        return object.AddComponent<Idle<N>>();
}

template <int... N> auto MixAdders(std::integer_sequence<int, N...>)
{
    return std::array<platform::Component* (*)(platform::Object&), sizeof...(N)>{&AddMixComponent<N>...};
}

void BM_UpdateDispatchMix(benchmark::State& state)
{
    platform::Engine engine(BenchConfig({}));
    const auto adders = MixAdders(std::make_integer_sequence<int, MIX_TYPES>{});
    platform::Object* object = nullptr;
    int total = 0;
    for (int round = 0; round < MIX_PER_TYPE; ++round)
        for (int type = 0; type < MIX_TYPES; ++type, ++total)
        {
            if (total % 3 == 0)
                object = engine.CreateObject("o");
            adders[static_cast<size_t>(type)](*object);
        }
    engine.RunFrame(); // starts them
    for (auto _ : state)
        engine.RunFrame();
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * total,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_UpdateDispatchMix)->Unit(benchmark::kMicrosecond);

// Loading a scene of 2,000 objects (a tree of 200 groups of 10, each object with a component and
// three fields) up to the end of the frame that instantiates it.
void BM_InstantiateScene(benchmark::State& state)
{
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("aislemob-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "scenes");
    nlohmann::json objects = nlohmann::json::array();
    for (int g = 0; g < 200; ++g)
    {
        nlohmann::json group = {{"name", "Group" + std::to_string(g)}, {"position", {g, 0, 0}}};
        for (int c = 0; c < 9; ++c)
            group["children"].push_back(
                {{"name", "Item" + std::to_string(c)},
                 {"position", {0, c, 0}},
                 {"components", {{{"type", "Counter"}, {"m_ticks", c}, {"m_speed", 2.5}}}}});
        group["components"] = {{{"type", "Counter"}, {"m_speed", 1.0}}};
        objects.push_back(group);
    }
    std::ofstream(dir / "scenes" / "Big.json") << nlohmann::json{{"objects", objects}}.dump();

    platform::Engine engine(BenchConfig(dir));
    engine.Types()
        .Component<Counter>("Counter")
        .Field("m_ticks", &Counter::m_ticks)
        .Field("m_speed", &Counter::m_speed);
    for (auto _ : state)
    {
        engine.LoadScene("Big", platform::LoadMode::SINGLE);
        engine.RunFrame();
        benchmark::DoNotOptimize(engine.ObjectCount());
    }
    state.counters["objects_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 2000, benchmark::Counter::kIsRate);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_InstantiateScene)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
