#pragma once

#include "platform/audio/AudioClip.h"

#include <filesystem>

namespace platform::audio
{

// Reads what SDL reads (integer PCM, float, ADPCM, …) into float samples; more than two channels are
// mixed down to stereo. Throws std::runtime_error saying what went wrong.
AudioClip::Samples ReadWav(const std::filesystem::path& file);
// Writes 16-bit PCM. Throws std::runtime_error when the file cannot be written.
void WriteWav(const std::filesystem::path& file, const AudioClip& clip);

} // namespace platform::audio
