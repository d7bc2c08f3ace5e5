/*
 * Adds the bot player and the run recorder to the engine's type registry.
 */
#include "game/GameTypes.h"

#include "game/bot/AutoPlayer.h"
#include "game/bot/RunLedger.h"

namespace bot
{

void RegisterTypes(platform::TypeRegistry& registry)
{
    AutoPlayer::Register(registry);
    RunRecorder::Register(registry);
}

} // namespace bot
