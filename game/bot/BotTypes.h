#pragma once

namespace platform
{
class TypeRegistry;
}

namespace bot
{
// Registers the bot that plays the game and its run recorder.
void RegisterTypes(platform::TypeRegistry& registry);
} // namespace bot
