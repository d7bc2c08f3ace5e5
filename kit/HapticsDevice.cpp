/*
 * Builds one log line per request and copies the operation text into it, so the caller's view need
 * only last for the call.
 */
#include "kit/HapticsDevice.h"

#include "platform/core/Log.h"

#include <string>

namespace ZendriGameplay
{

void HapticsDevice::Request(std::string_view operation, int generatorId)
{
    platform::Log::Line("haptics: " + std::string(operation) + " generator " + std::to_string(generatorId) +
                        " (no device, nothing felt)");
}

} // namespace ZendriGameplay
