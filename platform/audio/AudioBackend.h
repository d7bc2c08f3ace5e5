#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform::audio
{

class AudioClip;

// Where voices are heard. It keeps no time of its own: AudioVoice decides when a sound starts, ends,
// pauses and loops, and tells the backend; so every backend behaves alike in time.
class AudioBackend
{
public:
    using Handle = uint64_t; // 0 is none

    virtual ~AudioBackend() = default;
    virtual std::string Name() const = 0;

    // Starts the clip from position seconds at gain and pitch, placed between the speakers by pan
    // (-1 left, 0 both alike, 1 right); 0 when it cannot be played.
    virtual Handle Start(const std::shared_ptr<const AudioClip>& clip, double position, float gain,
                         float pitch, bool loop, float pan = 0.0f) = 0;
    virtual void SetGain(Handle handle, float gain) = 0;
    virtual void Pause(Handle handle) = 0;
    virtual void Resume(Handle handle) = 0;
    virtual void Stop(Handle handle) = 0;
    // Once a frame, after the voices.
    virtual void Update() {}
};

} // namespace platform::audio
