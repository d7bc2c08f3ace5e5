// A whole frame of a shop level, logic and physics, headless (nothing is drawn): the multilevel shop
// with the side room, the largest crowd the game grows plus one more follower (51), played by the
// autoplay bot through the real pointer path, so the crowd runs, grabs, carries and delivers while
// the frames are measured.
#include "app/Registration.h"
#include "app/Systems.h"
#include "game/bot/AutoPlayer.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScenarioManager.h"
#include "game/shop/DeliveryZone.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataLoader.h"
#include "platform/store/KeyValueStore.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int LEVEL = 3; // "supermarket4 - multilevel, with side room"
constexpr int FOLLOWERS = 51;
constexpr double FRAME = 1.0 / 60.0;
// Frames measured: thirty seconds of play, well inside the level's clock.
constexpr int MEASURED_FRAMES = 1800;
// A long clock, so the level is still running after the warm-up and the measured frames.
constexpr int TIME_LEVEL = 40;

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
    platform::Engine engine(platform::Engine::Config{AISLEMOB_DATA_DIR, true, FRAME, 1});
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
    // One more follower than the game grows, at the leader.
    FlockManager* flock = FlockManager::Instance();
    if (auto follower = engine.Data().LoadTemplate("Crowd/Follower"); flock->SizeOfFlock() < FOLLOWERS + 1)
    {
        const glm::vec3 at =
            engine.FindAllComponents<FlockAgentPawn>().front()->GetObject().GetTransform().Position();
        engine.Instantiate(*follower)->GetTransform().SetPosition(at + glm::vec3(0.0f, 0.0f, -1.0f));
    }
    // Warm up until the crowd is carrying goods.
    DeliveryZone* zone = manager->GetDeliveryZone();
    if (!zone)
    {
        state.SkipWithError("the level has no truck zone");
        return;
    }
    int warm = 0;
    for (; warm < 60 * 30 && CarriedCount(engine) < 10; ++warm)
        engine.RunFrame();
    const int deliveriesBefore = zone->DeliveryCount();

    int carriedFrames = 0;
    for (auto _ : state)
    {
        engine.RunFrame();
        state.PauseTiming();
        carriedFrames += CarriedCount(engine);
        state.ResumeTiming();
    }
    if (!manager->GameIsPlaying())
        state.SkipWithError("the level ended while frames were measured");
    state.counters["pawns"] = static_cast<double>(flock->SizeOfFlock());
    state.counters["carrying_avg"] = static_cast<double>(carriedFrames) / MEASURED_FRAMES;
    // Without deliveries the frames would not show the truck's side of the work.
    const int deliveries = zone->DeliveryCount() - deliveriesBefore;
    if (deliveries == 0)
        state.SkipWithError("nothing was delivered while frames were measured");
    state.counters["deliveries"] = deliveries;
    state.counters["warmup_frames"] = warm;
}
BENCHMARK(BM_ShopLevelFrame)->Iterations(MEASURED_FRAMES)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
