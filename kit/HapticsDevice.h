#pragma once

#include <string_view>

namespace ZendriGameplay
{

// The device side of haptics. Desktop builds have no vibration motor, so this stand-in reports no
// support and only writes each request to the diagnostic log.
class HapticsDevice
{
public:
    HapticsDevice() = delete;

    static bool Supported() { return false; }
    // One request to a native feedback generator: what was asked and of which generator.
    static void Request(std::string_view operation, int generatorId);
};

} // namespace ZendriGameplay
