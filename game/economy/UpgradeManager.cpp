/*
 * Holds the three upgrade levels in memory next to their saved copies: Init loads them, and
 * Upgrade raises one and writes it back at once. Prices come from one curve per type, with the
 * arithmetic left to the economy rules. The same manager tracks time away. A pause or quit saves a
 * time stamp, and a resume or fresh start compares it with the clock and may open the pop-up that
 * pays. Until Init has run each level reads as 1, whatever the save holds.
 */
#include "game/economy/UpgradeManager.h"

#include "game/economy/EconomyRules.h"
#include "game/economy/KeyValueStoreExtension.h"
#include "game/economy/WhileYouWereAwayPopUp.h"
#include "game/events/GameplayEvents.h"
#include "platform/core/Log.h"
#include "platform/data/Registration.h"
#include "platform/store/KeyValueStore.h"
#include "sdk/TimeUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
// Asked of the current engine on every call, so no reference to a store is kept here across a
// change of engine.
platform::KeyValueStore& Store()
{
    return platform::Engine::Current().Store();
}
} // namespace

void UpgradeManager::Init()
{
    using ZendriGameplay::KeyValueStoreExtension;
    // The crowd is bounded by the economy rules, not by MAX_LEVEL; Upgrade and CanUpgrade test
    // against the same bound.
    m_crowdUpgradeLevel = KeyValueStoreExtension::GetIntInRange(EXPLOSION, 1, 1, economy::MaxCrowdLevel());
    m_timeUpgradeLevel = KeyValueStoreExtension::GetIntInRange(CAR_UPGRADE, 1, 1, MAX_LEVEL);
    m_earningsLevel = KeyValueStoreExtension::GetIntInRange(EARNINGS, 1, 1, MAX_LEVEL);
}

int UpgradeManager::GetLevel(Type type) const
{
    switch (type)
    {
    case Type::CROWD:
        return m_crowdUpgradeLevel;
    case Type::TIME:
        return m_timeUpgradeLevel;
    case Type::EARNINGS:
        return m_earningsLevel;
    }
    return 0;
}

int UpgradeManager::GetCost(int level, Type type) const
{
    const UpgradeCost* curve = CostOf(type);
    if (!curve)
    {
        // Unaffordable rather than free, so a data fault never gives upgrades away.
        platform::Log::Line("UpgradeManager: no cost curve for upgrade type " +
                            std::to_string(static_cast<int>(type)));
        return std::numeric_limits<int>::max();
    }
    // The level is the caller's, not the member's, so a price can be asked for any level without
    // changing state.
    return economy::UpgradePrice(*curve, level);
}

int UpgradeManager::GetEarningsPerMinute() const
{
    return static_cast<int>(economy::OfflineEarningsPerMinute(m_earningsLevel));
}

void UpgradeManager::Upgrade(Type type)
{
    switch (type)
    {
    case Type::EARNINGS:
        // The increment comes first, so the new level is what gets saved: at level 3 this stores
        // 4.
        Store().SetInt(EARNINGS, ++m_earningsLevel);
        break;
    case Type::TIME:
        Store().SetInt(CAR_UPGRADE, ++m_timeUpgradeLevel);
        break;
    case Type::CROWD:
        // Checked here as well as in CanUpgrade, so a call at the largest crowd writes nothing and
        // sends no event.
        if (m_crowdUpgradeLevel < economy::MaxCrowdLevel())
        {
            Store().SetInt(EXPLOSION, ++m_crowdUpgradeLevel);
            // Sent after the member and the store have changed. The event carries no level, so a
            // listener has to ask GetLevel, which by now returns the new one.
            GameplayEvents::SendCrowdUpgradedEvent();
        }
        break;
    }
}

bool UpgradeManager::CanUpgrade(Type type) const
{
    switch (type)
    {
    case Type::EARNINGS:
    case Type::TIME:
        return true;
    case Type::CROWD:
        return m_crowdUpgradeLevel < economy::MaxCrowdLevel();
    }
    return false;
}

namespace
{
int32_t NowSeconds32()
{
    // Cut to 32 bits; differences stay right across the wrap because they are taken modulo 2^32.
    return static_cast<int32_t>(ZendriCore::TimeUtils::GetEpochTimeSeconds());
}
} // namespace

void UpgradeManager::CreateTimeStamp()
{
    Store().SetInt(OFFLINE_TIMESTAMP, NowSeconds32());
}

void UpgradeManager::CheckOfflineEarnings()
{
    // Level 1 is the starting level, so nothing is offered until the earnings upgrade has been
    // bought once.
    if (m_earningsLevel < 2)
        return;
    const int32_t now = NowSeconds32();
    // With no stamp saved yet, now stands in for it and the time away is 0, too short to pay. The
    // range spans all 32-bit values because a stamp past the wrap is negative.
    const int32_t stamp = ZendriGameplay::KeyValueStoreExtension::GetIntInRange(
        OFFLINE_TIMESTAMP, now, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    // Subtracting as unsigned avoids signed overflow: a stamp of 2147483600 and a now of
    // -2147483596 give 100 seconds.
    const auto away = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(stamp));
    // A clock set back gives a negative time away, which pays nothing.
    if (away < MIN_OFFLINE_SECONDS)
        return;
    // 60 seconds away opens nothing, 61 are passed on as they are, and 10000 are cut to 7200.
    // Nothing is paid here; the pop-up pays when its button is pressed.
    if (auto* popUp = ZendriCore::PopUpBase::ShowPopup<WhileYouWereAwayPopUp>(OFFLINE_POPUP))
        popUp->Configure(std::min(away, MAX_OFFLINE_SECONDS));
}

void UpgradeManager::OnAppPause(bool paused)
{
    if (paused)
        CreateTimeStamp();
    else
        CheckOfflineEarnings();
}

void UpgradeManager::OnAppQuit()
{
    CreateTimeStamp();
    SceneSingleton::OnAppQuit();
}

// The pointer is borrowed: the shared pointer member owns the curve. It is null when that member
// is empty, which GetCost handles.
const UpgradeCost* UpgradeManager::CostOf(Type type) const
{
    switch (type)
    {
    case Type::EARNINGS:
        return m_offlineCost.get();
    case Type::TIME:
        return m_timeCost.get();
    case Type::CROWD:
        return m_crowdCost.get();
    }
    return nullptr;
}

void UpgradeManager::Register(platform::TypeRegistry& registry)
{
    registry.Enum<Type>({{"CROWD", Type::CROWD}, {"TIME", Type::TIME}, {"EARNINGS", Type::EARNINGS}});
    registry.Component<UpgradeManager>("UpgradeManager")
        .Field("m_crowdCost", &UpgradeManager::m_crowdCost)
        .Field("m_timeCost", &UpgradeManager::m_timeCost)
        .Field("m_offlineCost", &UpgradeManager::m_offlineCost);
}
