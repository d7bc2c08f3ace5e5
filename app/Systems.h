#pragma once

#include "app/CommandLine.h"
#include "platform/input/InputRecording.h"

#include <optional>
#include <string>

namespace platform
{
class Engine;
}

namespace app
{
// Gives the engine the systems that take part in its frame (physics, input, animation, camera rig,
// rendering, UI, audio): headless runs get the null forms of window, rendering and sound.
void AddEngineSystems(platform::Engine& engine, const Options& options);
// The recording in file, or nothing when the file holds something else (a pointer script). Throws
// std::runtime_error for a recording that is wrong.
std::optional<platform::input::InputRecording> ReadRecording(const std::string& file);
} // namespace app
