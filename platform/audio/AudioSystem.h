#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioMixerState.h"
#include "platform/core/EngineSystem.h"

#include <memory>
#include <vector>

namespace platform
{
class Engine;
}

namespace platform::audio
{

class AudioClip;
class AudioSource;
class AudioVoice;

// Sound's part in the frame: keeps the audio clock, the mixers' volumes, and brings every voice up
// to date in the animation phase. Sound runs on unscaled time, as a device plays it: the time scale
// slows the game, not its sound. The clock stands still while the app is paused.
class AudioSystem : public EngineSystem
{
public:
    // With device, the audio device is opened; when it cannot be, sound goes silent (one log line)
    // and keeps its time all the same.
    static std::unique_ptr<AudioSystem> Create(Engine& engine, bool device);
    AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    AudioBackend& Backend() { return *m_backend; }
    const AudioBackend& Backend() const { return *m_backend; }

    // Seconds of unscaled time that sound has run.
    double Clock() const;
    void SetAppPaused(bool paused);
    void AppPause(bool paused) override { SetAppPaused(paused); }
    bool IsAppPaused() const { return m_appPaused; }

    // The runtime volumes of a mixer, made on first use with the mixer's own volumes.
    AudioMixerState& Mixer(const std::shared_ptr<const AudioMixer>& mixer);
    // What a source playing through the group gets from the mixer (1 for no group).
    float EffectiveVolume(const AudioMixerGroupRef& group);
    float GroupVolume(const AudioMixerGroupRef& group);
    void SetGroupVolume(const AudioMixerGroupRef& group, float volume);
    void TransitionTo(const AudioMixerSnapshotRef& snapshot, float seconds);

    // Plays a clip once at volume on no source and through no group; it runs to its end.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume = 1.0f);

    void Animate(double deltaTime, double unscaledDeltaTime) override;

private:
    friend class AudioSource;
    void Add(AudioSource* source);
    void Remove(AudioSource* source);
    void UpdateVoices();

    struct Detached
    {
        std::unique_ptr<AudioVoice> m_voice;
        float m_volume;
    };

    Engine& m_engine;
    std::unique_ptr<AudioBackend> m_backend; // before the voices: they stop on it as they go
    std::vector<std::unique_ptr<AudioMixerState>> m_mixers;
    std::vector<AudioSource*> m_sources;
    std::vector<Detached> m_detached;
    bool m_appPaused = false;
    double m_pausedAt = 0.0;
    double m_pausedTotal = 0.0;
};

} // namespace platform::audio
