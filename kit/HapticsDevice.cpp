/*
 * Turns feedback requests into browser vibration calls, or into log lines in other builds. The
 * build target picks one pair of Supported and Request, while the table of pulse lengths is common
 * to both.
 */
#include "kit/HapticsDevice.h"

#include "platform/core/Log.h"

#include <array>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace ZendriGameplay
{

int HapticsDevice::PulseMilliseconds(int generatorId)
{
    // By kind: selection, light, medium, heavy, notification, success, warning, fail, burst.
    static constexpr std::array<int, 9> PULSES{8, 12, 20, 35, 25, 18, 30, 45, 10};
    // The range test guards the table lookup; an unknown id gives 0, which Request takes as no
    // pulse.
    return generatorId >= 0 && generatorId < static_cast<int>(PULSES.size()) ? PULSES[generatorId] : 0;
}

#ifdef __EMSCRIPTEN__
bool HapticsDevice::Supported()
{
    return EM_ASM_INT(
        { return typeof navigator == 'object' && typeof navigator.vibrate == 'function' ? 1 : 0; });
}

// Only "trigger" vibrates; other operations do nothing here. Supported must have returned true
// beforehand, as navigator.vibrate is called without another test.
void HapticsDevice::Request(std::string_view operation, int generatorId)
{
    const int pulse = operation == "trigger" ? PulseMilliseconds(generatorId) : 0;
    if (pulse > 0)
        EM_ASM({ navigator.vibrate($0); }, pulse);
}
#else
bool HapticsDevice::Supported()
{
    return false;
}

void HapticsDevice::Request(std::string_view operation, int generatorId)
{
    platform::Log::Line("haptics: " + std::string(operation) + " generator " + std::to_string(generatorId) +
                        " (no device, nothing felt)");
}
#endif

} // namespace ZendriGameplay
