#include "game/shop/ShopTypes.h"

#include "game/shop/LevelBar.h"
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
}

} // namespace shop
