#pragma once

#include "game/economy/UpgradeCost.h"
#include "sdk/SceneSingleton.h"

#include <memory>

namespace platform
{
class TypeRegistry;
}

// The three upgrade levels bought with money, their prices and their persistence.
class UpgradeManager : public ZendriCore::SceneSingleton<UpgradeManager>
{
public:
    enum class Type
    {
        CROWD = 0,
        TIME = 1,
        EARNINGS = 2,
    };

    // Persistent keys of the CROWD, TIME and EARNINGS levels.
    static constexpr const char* EXPLOSION = "explosion";
    static constexpr const char* CAR_UPGRADE = "car_upgrade";
    static constexpr const char* EARNINGS = "earnings";
    // Epoch seconds, cut to 32 bits, of the last pause or quit.
    static constexpr const char* OFFLINE_TIMESTAMP = "offearn_timestamp";
    static constexpr const char* OFFLINE_POPUP = "UI/WhileYouWereAwayPopUp";
    // Shorter absences pay nothing; longer ones are paid as if this long.
    static constexpr int MIN_OFFLINE_SECONDS = 61;
    // The highest time or earnings level a save may hold: far past any price a curve reaches, and
    // low enough that the clock, the earnings and the price loop stay well inside 32 bits.
    static constexpr int MAX_LEVEL = 1000000;
    static constexpr int MAX_OFFLINE_SECONDS = 7200;

    void Init() override;

    // 0 for a value outside the enumeration.
    int GetLevel(Type type) const;
    // Price of the next level when the type stands at level.
    int GetCost(int level, Type type) const;
    int GetEarningsPerMinute() const;
    // Raises the level by one; the price is taken by the caller.
    void Upgrade(Type type);
    // False once buying would not raise the level (the largest crowd), or for a value outside the
    // enumeration.
    bool CanUpgrade(Type type) const;

    void CreateTimeStamp();
    // Offers the earnings for the time since the stamp in a pop-up.
    void CheckOfflineEarnings();

    static void Register(platform::TypeRegistry& registry);

    std::shared_ptr<const UpgradeCost> m_crowdCost;
    std::shared_ptr<const UpgradeCost> m_timeCost;
    std::shared_ptr<const UpgradeCost> m_offlineCost;

protected:
    // A fresh start counts as a return: time away since the last quit is paid too.
    void OnStart() override { CheckOfflineEarnings(); }
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;

private:
    const UpgradeCost* CostOf(Type type) const;

    int m_crowdUpgradeLevel = 1;
    int m_timeUpgradeLevel = 1;
    int m_earningsLevel = 1;
};
