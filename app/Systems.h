#pragma once

#include "app/CommandLine.h"

namespace platform
{
class Engine;
}

namespace app
{
// Gives the engine the systems that take part in its frame (physics, input, animation, camera rig,
// rendering, UI, audio): headless runs get the null forms of window, rendering and sound.
void AddEngineSystems(platform::Engine& engine, const Options& options);
} // namespace app
