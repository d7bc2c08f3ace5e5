#include "app/Registration.h"

#include "game/GameTypes.h"
#include "kit/KitTypes.h"
#include "platform/PlatformTypes.h"
#include "sdk/SdkTypes.h"

namespace app
{

// Lower layers first: a type may build on the registration of a base from a layer below.
void RegisterAllTypes(platform::TypeRegistry& registry)
{
    platform::RegisterTypes(registry);
    sdk::RegisterTypes(registry);
    kit::RegisterTypes(registry);
    game::RegisterTypes(registry);
}

} // namespace app
