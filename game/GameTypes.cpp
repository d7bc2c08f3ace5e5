#include "game/GameTypes.h"

#include "game/bot/BotTypes.h"
#include "game/crowd/CrowdTypes.h"
#include "game/economy/EconomyTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/shop/ShopTypes.h"

namespace game
{

void RegisterTypes(platform::TypeRegistry& registry)
{
    flow::RegisterTypes(registry);
    economy::RegisterTypes(registry);
    crowd::RegisterTypes(registry);
    shop::RegisterTypes(registry);
    bot::RegisterTypes(registry);
}

} // namespace game
