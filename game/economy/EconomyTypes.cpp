/*
 * Gathers the registration of the economy's types behind one call, passing the same registry to
 * each class, which supplies its own details. A new economy type needs its include and its
 * Register call added here to be covered by it.
 */
#include "game/GameTypes.h"

#include "game/economy/CoinWidget.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/ResourcesWidget.h"
#include "game/economy/SimpleBank.h"
#include "game/economy/UpgradeButton.h"
#include "game/economy/UpgradeCost.h"
#include "game/economy/UpgradeManager.h"
#include "game/economy/WhileYouWereAwayPopUp.h"

namespace economy
{

void RegisterTypes(platform::TypeRegistry& registry)
{
    ZendriGameplay::SimpleBank::Register(registry);
    ZendriGameplay::ResourcesManager::Register(registry);
    UpgradeCost::Register(registry);
    UpgradeManager::Register(registry);
    UpgradeButton::Register(registry);
    ZendriGameplay::CoinWidget::Register(registry);
    ZendriGameplay::ResourcesWidget::Register(registry);
    WhileYouWereAwayPopUp::Register(registry);
}

} // namespace economy
