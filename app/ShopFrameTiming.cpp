/*
 * Measures how long frames take in a level with a large, busy crowd, without a window.
 * StartShopFrames builds an engine on an in-memory store, lets the bot start the level and warms
 * it up; TimeShopFrames then times frames one by one and checks the conditions they were taken
 * under; ShopFrameTimesJson turns the result into text. A level that does not start or play as
 * needed is told through m_error, and the manager or flock pointer may then be null, so m_error
 * has to be checked before they are used.
 */
#include "app/ShopFrameTiming.h"

#include "app/Registration.h"
#include "app/RunReport.h"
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
#include "platform/store/KeyValueStore.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <numeric>
#include <vector>

namespace app
{

namespace
{
constexpr int LEVEL = 3; // "supermarket4 - multilevel, with side room"
constexpr double FRAME = 1.0 / 60.0;
// A long clock, so the level is still running after the warm-up and the measured frames.
constexpr int TIME_LEVEL = 40;

} // namespace

ShopFrameRun::ShopFrameRun() = default;
ShopFrameRun::ShopFrameRun(ShopFrameRun&&) noexcept = default;
ShopFrameRun::~ShopFrameRun() = default;

int ShopFrameRun::Deliveries() const
{
    const auto& levels = m_recorder->Ledger().Levels();
    // Only the last level's count; 0 while the books hold no level yet.
    return levels.empty() ? 0 : levels.back().m_deliveries;
}

int ShopFrameRun::Carried() const
{
    int carried = 0;
    for (const FlockAgentPawn* pawn : m_engine->FindAllComponents<FlockAgentPawn>())
        for (int hand = 0; hand < FlockAgentPawn::NUM_HANDS; ++hand)
            if (pawn->CarriedInHand(hand))
            {
                ++carried;
                // Counts pawns, not things: one with several hands full adds 1.
                break;
            }
    return carried;
}

ShopFrameRun StartShopFrames(uint32_t seed)
{
    ShopFrameRun run;
    run.m_engine =
        std::make_unique<platform::Engine>(platform::Engine::Config{AISLEMOB_DATA_DIR, true, FRAME, seed});
    platform::Engine& engine = *run.m_engine;
    RegisterAllTypes(engine.Types());
    engine.SetStore(platform::KeyValueStore::OpenInMemory());
    Options headless;
    headless.m_headless = true;
    AddEngineSystems(engine, headless);
    engine.SetDrawing(false);
    // These go into the store before the scene loads, so that the level starts with them. As in
    // Session::Start, KEY_FTUE at 1 keeps the tutorial pop-up away.
    engine.Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, LEVEL);
    engine.Store().SetInt(GameManager::KEY_FTUE, 1);
    engine.Store().SetInt(UpgradeManager::EXPLOSION, GameManager::MaxCrowdLevel());
    engine.Store().SetInt(UpgradeManager::CAR_UPGRADE, TIME_LEVEL);
    platform::Object* bot = engine.CreateObject("AutoPlayer");
    bot->AddComponent<AutoPlayer>();
    engine.KeepAcrossLoads(bot);
    // The run's books count the deliveries credited, as the report does.
    platform::Object* books = engine.CreateObject("RunRecorder");
    run.m_recorder = books->AddComponent<RunRecorder>();
    engine.KeepAcrossLoads(books);
    engine.LoadScene("Main", platform::LoadMode::SINGLE);

    // The bot taps play. (Asking for a manager before the scene has loaded would make a stand-in, so
    // only the running one is read.)
    engine.RunFrame();
    // At 1/60 s a frame this waits at most 1200 more frames, 20 s of game time. Existing() is
    // tested first because there may be no manager yet.
    for (int i = 0; i < 60 * 20 && !(GameManager::Existing() && GameManager::Existing()->GameIsPlaying());
         ++i)
        engine.RunFrame();
    run.m_manager = GameManager::Existing();
    run.m_flock = FlockManager::Existing();
    if (!run.m_manager || !run.m_manager->GameIsPlaying() || !run.m_flock)
    {
        run.m_error = "the level never started";
        return run;
    }
    // Ends once something has been delivered and at least 10 pawns carry at the same moment, or
    // after 3600 frames.
    for (; run.m_warmupFrames < 60 * 60 && (run.Deliveries() == 0 || run.Carried() < 10);
         ++run.m_warmupFrames)
        engine.RunFrame();
    // Fewer than 10 carriers after the full minute is accepted; only a run without deliveries is
    // an error.
    if (run.Deliveries() == 0)
        run.m_error = "the crowd delivered nothing in a minute of play";
    return run;
}

ShopFrameTimes TimeShopFrames(int frames)
{
    ShopFrameTimes times;
    platform::Log::SetQuiet(true);
    ShopFrameRun run = StartShopFrames(1);
    // Read before the error check, so that a failed start reports its crowd too; 0 without a
    // flock.
    times.m_pawns = run.m_flock ? run.m_flock->SizeOfFlock() : 0;
    if (!run.m_error.empty())
    {
        times.m_error = run.m_error;
        platform::Log::SetQuiet(false);
        return times;
    }
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(frames));
    long carried = 0;
    for (int i = 0; i < frames; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        run.m_engine->RunFrame();
        samples.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // Counted after the sample is taken, so that the search through the pawns does not add to
        // the frame time.
        carried += run.Carried();
    }
    times.m_frames = frames;
    times.m_medianMs = RunReport::Percentile(samples, 0.5);
    times.m_meanMs =
        samples.empty() ? 0.0 : std::accumulate(samples.begin(), samples.end(), 0.0) / samples.size();
    times.m_carryingAverage = frames > 0 ? static_cast<double>(carried) / frames : 0.0;
    // The times are already filled in and stay so: an error marks them as taken under the wrong
    // conditions. Only the first one that applies is kept.
    if (!run.m_manager->GameIsPlaying())
        times.m_error = "the level ended while frames were measured";
    else if (times.m_pawns != GameManager::MAX_CROWD_SIZE + 1)
        times.m_error = "the crowd is not the game's largest";
    else if (carried == 0)
        times.m_error = "nobody carried anything while frames were measured";
    platform::Log::SetQuiet(false);
    return times;
}

std::string ShopFrameTimesJson(const ShopFrameTimes& times)
{
    return nlohmann::json{
        {"frames", times.m_frames}, {"median_ms", times.m_medianMs},           {"mean_ms", times.m_meanMs},
        {"pawns", times.m_pawns},   {"carrying_avg", times.m_carryingAverage}, {"error", times.m_error}}
        .dump();
}

} // namespace app
