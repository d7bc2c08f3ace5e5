// The crowd's costs: its per-frame steering, locomotion and flock queries alone, and whole frames of
// logic and physics (no drawing) of the crowd lab with the leader running, at and past the game's cap.
#include "app/Registration.h"
#include "app/Systems.h"
#include "game/crowd/CrowdRules.h"
#include "game/crowd/FlockAIController.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "game/crowd/FlockPlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataLoader.h"
#include "platform/input/InputSystem.h"

#include <SDL2/SDL_keycode.h>
#include <benchmark/benchmark.h>

struct CrowdBenchAccess
{
    static void Update(platform::Component& c, float dt)
    {
        if (auto* ai = dynamic_cast<FlockAIController*>(&c))
            ai->OnUpdate(dt);
        else if (auto* player = dynamic_cast<FlockPlayerController*>(&c))
            player->OnUpdate(dt);
        else if (auto* pawn = dynamic_cast<FlockAgentPawn*>(&c))
            pawn->OnUpdate(dt);
    }
};

namespace
{
struct CrowdLab
{
    explicit CrowdLab(int followers)
        : m_engine(platform::Engine::Config{AISLEMOB_DATA_DIR, true, 1.0 / 60.0, 1})
    {
        app::RegisterAllTypes(m_engine.Types());
        app::Options headless;
        headless.m_headless = true;
        app::AddEngineSystems(m_engine, headless);
        m_engine.LoadScene("crowd-lab", platform::LoadMode::SINGLE);
        m_engine.RunFrame();
        // The lab brings twenty; the rest stand on the next ring positions behind the start.
        auto follower = m_engine.Data().LoadTemplate("Crowd/Follower");
        for (int i = 20; i < followers; ++i)
        {
            platform::Object* o = m_engine.Instantiate(*follower);
            o->GetTransform().SetPosition(CalculateOffset(i) * 0.8f + glm::vec3(0, 0, -8));
        }
        m_engine.RunFrame();
        m_engine.FindSystem<platform::input::InputSystem>()->FeedKey(SDLK_UP, true);
        for (int i = 0; i < 30; ++i)
            m_engine.RunFrame();
    }
    platform::Engine m_engine;
};

// Steering, locomotion and the flock queries of one frame, in the order the engine runs them:
// every controller, then every pawn. Physics, animation and drawing are left out.
void BM_CrowdLogicFrame(benchmark::State& state)
{
    platform::Log::SetQuiet(true);
    CrowdLab lab(static_cast<int>(state.range(0)));
    std::vector<platform::Component*> order;
    for (auto* c : lab.m_engine.FindAllComponents<FlockPlayerController>())
        order.push_back(c);
    for (auto* c : lab.m_engine.FindAllComponents<FlockAIController>())
        order.push_back(c);
    for (auto* c : lab.m_engine.FindAllComponents<FlockAgentPawn>())
        order.push_back(c);
    const float dt = 1.0f / 60.0f;
    for (auto _ : state)
    {
        // A new frame for the flock manager's once-a-frame position read.
        FlockManager::Existing()->PositionsChanged();
        for (platform::Component* c : order)
            CrowdBenchAccess::Update(*c, dt);
    }
    state.counters["pawns"] = static_cast<double>(FlockManager::Existing()->SizeOfFlock());
}
BENCHMARK(BM_CrowdLogicFrame)->Arg(51)->Arg(150)->Arg(500)->Unit(benchmark::kMicrosecond);

// A whole frame of the lab, logic and physics, headless: nothing is drawn.
void BM_CrowdLabFrame(benchmark::State& state)
{
    platform::Log::SetQuiet(true);
    CrowdLab lab(static_cast<int>(state.range(0)));
    for (auto _ : state)
        lab.m_engine.RunFrame();
    state.counters["pawns"] = static_cast<double>(FlockManager::Existing()->SizeOfFlock());
}
BENCHMARK(BM_CrowdLabFrame)->Arg(51)->Arg(150)->Arg(500)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
