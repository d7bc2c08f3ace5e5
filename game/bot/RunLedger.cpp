/*
 * Turns the game's events and a per-frame poll into the books of a run, which AddTo writes as
 * JSON. Falls, deliveries and steering time go to the last entry of m_levels while that level is
 * playing, and money also goes to totals for the whole run. OnUpdate waits until the economy
 * exists, takes the opening wallet once, then finds purchases by comparing upgrade levels with
 * those it stored before. Close makes that comparison a last time and reads the final wallet, so
 * it belongs before AddTo when the end figure has to be current.
 */
#include "game/bot/RunLedger.h"

#include "game/crowd/FlockAgentPawn.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/SimpleBank.h"
#include "game/economy/UpgradeManager.h"
#include "game/economy/WhileYouWereAwayPopUp.h"
#include "game/events/GameplayEvents.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScenarioManager.h"
#include "platform/core/Engine.h"
#include "platform/data/Registration.h"

#include <cmath>

using ZendriGameplay::GameProgressManager;
using ZendriGameplay::ResourcesManager;
using ZendriGameplay::ScenarioManager;
using ZendriGameplay::SimpleBank;

namespace
{
// Seconds to the millisecond: a report that is compared run against run shows no float noise.
double Milliseconds(double seconds)
{
    // 1.23456 becomes 1235 / 1000 = 1.235.
    return std::round(seconds * 1000.0) / 1000.0;
}
} // namespace

// Opens an entry that later calls reach through m_levels.back(). Durations are differences of
// times, so now must come from the same clock as the one given to PlayEnded and AddTo.
void RunLedger::LevelStarted(int number, std::string scene, int64_t target, double now,
                             std::array<int, 3> upgrades)
{
    Level level;
    level.m_upgrades = upgrades;
    level.m_number = number;
    level.m_scene = std::move(scene);
    // The attempt starts at 1 and gains one for each earlier entry with the same number, so the
    // third play of level 4 is attempt 3. The new entry is not in the list yet and does not count
    // itself.
    for (const Level& earlier : m_levels)
        level.m_attempt += earlier.m_number == number ? 1 : 0;
    level.m_target = target;
    level.m_startedAt = now;
    level.m_playing = true;
    m_levels.push_back(std::move(level));
}

void RunLedger::Credited(int64_t value)
{
    // The run's total takes the value even when no level is playing, since AddsUp has to account
    // for all of it; only the level's share depends on play.
    m_delivered += value;
    if (!m_levels.empty() && m_levels.back().m_playing)
    {
        m_levels.back().m_delivered += value;
        ++m_levels.back().m_deliveries;
    }
}

void RunLedger::Fell(int falls)
{
    if (!m_levels.empty() && m_levels.back().m_playing)
        m_levels.back().m_falls += falls;
}

void RunLedger::SteeredStill(double seconds)
{
    if (!m_levels.empty() && m_levels.back().m_playing)
        m_levels.back().m_steeredStillSeconds += seconds;
}

// A call before any level, or a second one for the same level, changes nothing, so the first end
// time stands.
void RunLedger::PlayEnded(double now)
{
    if (m_levels.empty() || !m_levels.back().m_playing)
        return;
    m_levels.back().m_playing = false;
    m_levels.back().m_playSeconds = now - m_levels.back().m_startedAt;
}

// Does not ask whether the level is still playing, so a completion that arrives after PlayEnded is
// still noted.
void RunLedger::LevelCompleted()
{
    if (!m_levels.empty())
        m_levels.back().m_completed = true;
}

void RunLedger::WalletAtStart(int64_t owned)
{
    m_hasStart = true;
    // The end starts equal to the start, so a run in which no money moves adds up even before
    // WalletNow is called.
    m_start = m_end = owned;
}

void RunLedger::AddTo(nlohmann::json& report, double now) const
{
    nlohmann::json levels = nlohmann::json::array();
    for (const Level& level : m_levels)
        levels.push_back(
            {{"number", level.m_number},
             {"scene", level.m_scene},
             {"attempt", level.m_attempt},
             {"target", level.m_target},
             {"delivered", level.m_delivered},
             {"deliveries", level.m_deliveries},
             {"completed", level.m_completed},
             {"play_seconds", Milliseconds(level.m_playing ? now - level.m_startedAt : level.m_playSeconds)},
             {"falls", level.m_falls},
             {"steered_still_seconds", Milliseconds(level.m_steeredStillSeconds)},
             {"upgrades",
              {{"crowd", level.m_upgrades[0]},
               {"time", level.m_upgrades[1]},
               {"earnings", level.m_upgrades[2]}}}});
    report["levels"] = std::move(levels);
    report["wallet"] = {{"start", m_start},     {"end", m_end},     {"delivered", m_delivered},
                        {"offline", m_offline}, {"spent", m_spent}, {"adds_up", AddsUp()}};
}

// Each subscription here has its counterpart in OnDestroy with the same handler; a new event needs
// both.
void RunRecorder::OnCreate()
{
    GameplayEvents::GameStarted.Subscribe(this, &RunRecorder::GameplayEvents_GameStarted);
    GameplayEvents::TimeOut.Subscribe(this, &RunRecorder::GameplayEvents_TimeOut);
    GameplayEvents::LevelComplete.Subscribe(this, &RunRecorder::GameplayEvents_LevelComplete);
    GameplayEvents::FollowerFell.Subscribe(this, &RunRecorder::GameplayEvents_FollowerFell);
    ResourcesManager::ResourceValueChanged.Subscribe(this,
                                                     &RunRecorder::ResourcesManager_ResourceValueChanged);
    WhileYouWereAwayPopUp::EarningsCollected.Subscribe(this,
                                                       &RunRecorder::WhileYouWereAwayPopUp_EarningsCollected);
}

void RunRecorder::OnDestroy()
{
    GameplayEvents::GameStarted.Unsubscribe(this, &RunRecorder::GameplayEvents_GameStarted);
    GameplayEvents::TimeOut.Unsubscribe(this, &RunRecorder::GameplayEvents_TimeOut);
    GameplayEvents::LevelComplete.Unsubscribe(this, &RunRecorder::GameplayEvents_LevelComplete);
    GameplayEvents::FollowerFell.Unsubscribe(this, &RunRecorder::GameplayEvents_FollowerFell);
    ResourcesManager::ResourceValueChanged.Unsubscribe(this,
                                                       &RunRecorder::ResourcesManager_ResourceValueChanged);
    WhileYouWereAwayPopUp::EarningsCollected.Unsubscribe(
        this, &RunRecorder::WhileYouWereAwayPopUp_EarningsCollected);
}

// All three are needed: Owned uses the first two without a check, and OnUpdate takes levels and
// prices from the third.
bool RunRecorder::EconomyPresent() const
{
    return SimpleBank::Existing() && ResourcesManager::Existing() && UpgradeManager::Existing();
}

int64_t RunRecorder::Owned() const
{
    // Only once the economy is present.
    return SimpleBank::Existing()->Money() +
           ResourcesManager::Existing()->GetResource(GameManager::RESOURCE_CURRENT_SHOPPING);
}

void RunRecorder::OnUpdate(float deltaTime)
{
    // Only during play: the game manager is there then (looked up otherwise it would be made).
    const bool playing = !m_ledger.Levels().empty() && m_ledger.Levels().back().m_playing;
    if (platform::Object* player = playing ? GameManager::Instance()->Player() : nullptr)
        if (const auto* leader = player->GetComponent<FlockAgentPawn>())
        {
            // Height is left out, so falling does not pass for walking: wanted (3, 0, 0) against
            // moving (0.2, -4, 0) compares 3 with 0.2 and counts the frame as standing still.
            glm::vec3 wanted = leader->TargetVelocity(), moving = leader->GetVelocity();
            wanted.y = moving.y = 0.0f;
            if (glm::length(wanted) >= STEERED_SPEED && glm::length(moving) < STILL_SPEED)
                m_ledger.SteeredStill(deltaTime);
        }
    // Once the economy is there: the wallet at the start, then every upgrade level bought.
    if (!m_upgradesKnown)
    {
        // m_upgradesKnown stays false here, so the next frame tries again.
        if (!EconomyPresent())
            return;
        m_ledger.WalletAtStart(Owned());
        // Earnings already in the trip are part of the starting wallet, so they become the
        // baseline; crediting them as well would count them twice.
        m_lastTrip = ResourcesManager::Existing()->GetResource(GameManager::RESOURCE_CURRENT_SHOPPING);
        m_tripKnown = true;
    }
    const UpgradeManager* upgrades = UpgradeManager::Existing();
    if (!upgrades)
        return;
    // On the first pass the levels are only stored, because upgrades owned beforehand were not
    // paid for in this run. Later, a rise from 2 to 4 between two updates spends GetCost(2) plus
    // GetCost(3).
    for (int type = 0; type < 3; ++type)
    {
        const auto kind = static_cast<UpgradeManager::Type>(type);
        const int level = upgrades->GetLevel(kind);
        // A level bought cost the price of the level it was bought at.
        for (int from = m_upgradeLevels[static_cast<size_t>(type)]; m_upgradesKnown && from < level; ++from)
            m_ledger.Spent(upgrades->GetCost(from, kind));
        m_upgradeLevels[static_cast<size_t>(type)] = level;
    }
    // Set after the loop, which reads it to tell the first pass from the later ones.
    m_upgradesKnown = true;
}

const RunLedger& RunRecorder::Close()
{
    // Books upgrades bought since the last update before the wallet is read; otherwise the money
    // would be gone with no spending to match. The zero time adds nothing to the seconds stood
    // still.
    OnUpdate(0.0f);
    if (m_upgradesKnown)
        m_ledger.WalletNow(Owned());
    return m_ledger;
}

void RunRecorder::GameplayEvents_GameStarted()
{
    const GameManager* manager = GameManager::Existing();
    const ScenarioManager* scenarios = ScenarioManager::Existing();
    if (!manager || !scenarios)
        return;
    std::string scene;
    // Chunks A and B give "A, B".
    for (const std::string& name : scenarios->LoadedChunkNames(manager->LastLevelLoaded()))
        scene += (scene.empty() ? "" : ", ") + name;
    std::array<int, 3> upgrades{1, 1, 1};
    if (UpgradeManager* upgrade = UpgradeManager::Instance())
        for (int type = 0; type < 3; ++type)
            upgrades[static_cast<size_t>(type)] = upgrade->GetLevel(static_cast<UpgradeManager::Type>(type));
    m_ledger.LevelStarted(GameProgressManager::Level(), scene, manager->LevelTargetValue(),
                          GetObject().GetEngine().GetTime().Now(), upgrades);
}

void RunRecorder::GameplayEvents_TimeOut()
{
    m_ledger.PlayEnded(GetObject().GetEngine().GetTime().Now());
}

void RunRecorder::GameplayEvents_LevelComplete()
{
    m_ledger.LevelCompleted();
}

// Works on differences: a trip going from 50 to 80 credits 30. Before the baseline is known
// nothing is credited, as that money is counted in the starting wallet.
void RunRecorder::ResourcesManager_ResourceValueChanged(const std::string& resource, int64_t newValue)
{
    if (resource != GameManager::RESOURCE_CURRENT_SHOPPING)
        return;
    // Only deliveries raise the trip's earnings; banking them empties it.
    if (m_tripKnown && newValue > m_lastTrip)
        m_ledger.Credited(newValue - m_lastTrip);
    // Stored after a drop too: once banking takes 80 to 0, a delivery that makes it 20 credits the
    // full 20.
    m_lastTrip = newValue;
}

void RunRecorder::WhileYouWereAwayPopUp_EarningsCollected(int amount)
{
    m_ledger.OfflineEarnings(amount);
}

void RunRecorder::Register(platform::TypeRegistry& registry)
{
    registry.Component<RunRecorder>("RunRecorder");
}
