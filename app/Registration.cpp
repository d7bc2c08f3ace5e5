#include "app/Registration.h"

#include "game/crowd/MovementRecorder.h"
#include "game/crowd/SpeedRecorder.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/SimpleBank.h"
#include "game/economy/UpgradeCost.h"
#include "game/economy/UpgradeManager.h"
#include "game/flow/Chunk.h"
#include "game/flow/ScenarioDifficulty.h"
#include "game/flow/ScenarioManager.h"
#include "kit/SimplePaletteManager.h"
#include "platform/data/Registration.h"

namespace app
{

void RegisterAllTypes(platform::TypeRegistry& registry)
{
    ZendriGameplay::ScenarioDifficulty::Register(registry);
    ZendriGameplay::ScenarioManager::Register(registry);
    ZendriGameplay::GameProgressManager::Register(registry);
    ZendriGameplay::Chunk::Register(registry);
    ZendriGameplay::SimpleBank::Register(registry);
    ZendriGameplay::ResourcesManager::Register(registry);
    UpgradeCost::Register(registry);
    UpgradeManager::Register(registry);
    ZendriGameplay::SimplePaletteScriptable::Register(registry);
    ZendriGameplay::SimplePaletteManager::Register(registry);
    MovementRecorder::Register(registry);
    SpeedRecorder::Register(registry);
}

} // namespace app
