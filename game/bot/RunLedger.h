#pragma once

#include "platform/core/Component.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform
{
class TypeRegistry;
}

// The books of a run: every level played and where the money came from and went. Money owned is
// the wallet plus the trip's earnings not yet banked, so banking moves money without changing it;
// the books add up when owned at the start + delivered + offline earnings - spent = owned at the end.
class RunLedger
{
public:
    struct Level
    {
        int m_number = 0;
        std::string m_scene;
        int m_attempt = 1;
        int64_t m_target = 0;
        int64_t m_delivered = 0;
        int m_deliveries = 0;
        bool m_completed = false;
        double m_playSeconds = 0.0;
        double m_startedAt = 0.0;
        bool m_playing = false;
        int m_falls = 0;
        double m_steeredStillSeconds = 0.0;
        // Upgrade levels (crowd, time, earnings) when its play started.
        std::array<int, 3> m_upgrades{1, 1, 1};
    };

    void LevelStarted(int number, std::string scene, int64_t target, double now,
                      std::array<int, 3> upgrades = {1, 1, 1});
    // A delivery credited its value (while a level is being played).
    void Credited(int64_t value);
    // Crowd members fell, and seconds the leader stood still although steered to move (while a level
    // is being played).
    void Fell(int falls);
    void SteeredStill(double seconds);
    void PlayEnded(double now);
    void LevelCompleted();
    void OfflineEarnings(int64_t amount) { m_offline += amount; }
    void Spent(int64_t amount) { m_spent += amount; }
    void WalletAtStart(int64_t owned);
    void WalletNow(int64_t owned) { m_end = owned; }

    bool HasWalletStart() const { return m_hasStart; }
    bool AddsUp() const { return m_start + m_delivered + m_offline - m_spent == m_end; }
    const std::vector<Level>& Levels() const { return m_levels; }
    // Adds "levels" and "wallet" to a run report; now: the time, for a level still being played.
    void AddTo(nlohmann::json& report, double now) const;

private:
    std::vector<Level> m_levels;
    bool m_hasStart = false;
    int64_t m_start = 0;
    int64_t m_end = 0;
    int64_t m_delivered = 0;
    int64_t m_offline = 0;
    int64_t m_spent = 0;
};

// Keeps a RunLedger from the game's own events: the start, end and completion of play, the value
// each delivery credits, offline earnings paid and the price of every upgrade level bought; and, while
// a level is played, the crowd's falls and the time the leader stands still although steered. Kept
// across loads; added by the app for --report.
class RunRecorder : public platform::Component
{
public:
    // The leader counts as steered when its target velocity is at least this (units a second), and as
    // standing still while its own velocity is below STILL_SPEED: pushed against something.
    static constexpr float STEERED_SPEED = 1.0f;
    static constexpr float STILL_SPEED = 0.5f;

    const RunLedger& Ledger() const { return m_ledger; }
    // Takes the wallet as it is now and returns the books.
    const RunLedger& Close();

    static void Register(platform::TypeRegistry& registry);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate(float deltaTime) override;

private:
    void GameplayEvents_GameStarted();
    void GameplayEvents_TimeOut();
    void GameplayEvents_LevelComplete();
    void GameplayEvents_FollowerFell(platform::Object& /*pawn*/) { m_ledger.Fell(1); }
    void ResourcesManager_ResourceValueChanged(const std::string& resource, int64_t newValue);
    void WhileYouWereAwayPopUp_EarningsCollected(int amount);
    // Whether the wallet, the resources and the upgrades exist yet (scenes without them have none).
    bool EconomyPresent() const;
    int64_t Owned() const;

    RunLedger m_ledger;
    int64_t m_lastTrip = 0;
    bool m_tripKnown = false;
    std::array<int, 3> m_upgradeLevels{};
    bool m_upgradesKnown = false;
};
