/*
 * Passes one type registry to the static Register function of each shop component listed, so a
 * single call makes them all known for data. The registry stays the caller's, and each class
 * describes itself there, as TallyCorner does with its container field.
 */
#include "game/GameTypes.h"

#include "game/shop/DeliverySounds.h"
#include "game/shop/DeliveryZone.h"
#include "game/shop/FrontDoors.h"
#include "game/shop/LevelBar.h"
#include "game/shop/Pickupable.h"
#include "game/shop/SupermarketTimerWidget.h"
#include "game/shop/Tally.h"
#include "game/shop/TimeActions.h"
#include "game/shop/UnitHUD.h"

namespace shop
{

void RegisterTypes(platform::TypeRegistry& registry)
{
    TallyCorner::Register(registry);
    TallyText::Register(registry);
    SupermarketTimerWidget::Register(registry);
    TimeActions::Register(registry);
    UnitHUD::Register(registry);
    LevelBar::Register(registry);
    Pickupable::Register(registry);
    DeliveryZone::Register(registry);
    DeliverySounds::Register(registry);
    ExtendedDeliveryZone::Register(registry);
    EndSequenceSpawnPoint::Register(registry);
    FrontDoors::Register(registry);
}

} // namespace shop
