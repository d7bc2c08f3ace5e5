#pragma once

#include "platform/audio/AudioBackend.h"

#include <map>
#include <vector>

namespace platform::audio
{

// Plays nothing and remembers what it was told, for headless runs, machines without an audio device,
// and tests that check what a device would hear.
class NullAudioBackend : public AudioBackend
{
public:
    struct Channel
    {
        std::shared_ptr<const AudioClip> m_clip;
        double m_position = 0.0; // where it started
        float m_gain = 1.0f;
        float m_pitch = 1.0f;
        bool m_loop = false;
        bool m_paused = false;
        float m_pan = 0.0f;
    };

    std::string Name() const override { return "silent"; }
    Handle Start(const std::shared_ptr<const AudioClip>& clip, double position, float gain, float pitch,
                 bool loop, float pan = 0.0f) override;
    void SetGain(Handle handle, float gain) override;
    void Pause(Handle handle) override;
    void Resume(Handle handle) override;
    void Stop(Handle handle) override;

    // The sounds started and not stopped, by handle.
    const std::map<Handle, Channel>& Channels() const { return m_channels; }
    const Channel* Find(Handle handle) const;
    // Every sound started, in order, as it was started.
    const std::vector<Channel>& Started() const { return m_started; }

private:
    std::map<Handle, Channel> m_channels;
    std::vector<Channel> m_started;
    Handle m_next = 1;
};

} // namespace platform::audio
