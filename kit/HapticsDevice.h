#pragma once

#include <string_view>

namespace ZendriGameplay
{

// The device side of haptics. Desktop builds have no vibration motor, so there this reports no
// support and only writes each request to the diagnostic log; in a browser that can vibrate, a
// triggered generator is one short pulse.
class HapticsDevice
{
public:
    HapticsDevice() = delete;

    static bool Supported();
    // One request to a native feedback generator: what was asked and of which generator.
    static void Request(std::string_view operation, int generatorId);
    // The pulse a generator gives in milliseconds: its id is the kind of feedback it stands for.
    static int PulseMilliseconds(int generatorId);
};

} // namespace ZendriGameplay
