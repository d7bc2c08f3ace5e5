/*
 * Registers the four numbers of a price curve under their field names, so that each curve can be
 * filled in as asset data.
 */
#include "game/economy/UpgradeCost.h"

#include "platform/data/Registration.h"

void UpgradeCost::Register(platform::TypeRegistry& registry)
{
    registry.AssetType<UpgradeCost>("UpgradeCost")
        .Field("startValue", &UpgradeCost::startValue)
        .Field("startIncrement", &UpgradeCost::startIncrement)
        .Field("startLevelExp", &UpgradeCost::startLevelExp)
        .Field("expRate", &UpgradeCost::expRate);
}
