#pragma once

#include "kit/HapticFeedback.h"
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

#include <map>

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

// Haptic feedback that shared code may ask for without knowing the platform: a persisted player
// switch, a device test and a trigger per kind of feedback. Without a device every request is
// silently ignored.
class SimpleHaptics
{
public:
    enum class Type
    {
        SELECTION = 0,
        LIGHT = 1,
        MEDIUM = 2,
        HEAVU = 3,
        NOTIFICATION = 4,
        SUCCESS = 5,
        WARNING = 6,
        FAIL = 7,
        BURST = 8,
    };

    static constexpr const char* HAPTICS_KEY = "HAPTICS";

    SimpleHaptics() = delete;

    // On only when the device supports haptics and the player's switch is on. The first read loads
    // the switch and runs the device test.
    static bool Enabled();
    // Stored at once, so a later run starts with the same switch.
    static void Enabled(bool value);
    static void SupportCheck();
    static bool DeviceSupportsHaptic();
    static void Trigger(Type type, int hapticBurstAmount = 15, float timeBetweenHapticsBurst = 0.1f);
    // The timing of a burst: each pulse follows the previous one after a random part of the gap.
    static platform::Sequence PlayFireworksHaptics(int hapticBurstAmount, float timeBetweenHaptics);

    static void Register(platform::TypeRegistry& registry);

    static std::map<Type, HapticFeedback> s_haptics;
    static bool s_supported;
    static bool s_enabled;
    static bool s_supportCheckDone;
    static bool s_loadedEnabled;
};

// Marks an object for haptics; it has no behaviour of its own.
class AutoHaptic : public platform::Component
{
};

} // namespace ZendriGameplay
