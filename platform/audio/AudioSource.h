#pragma once

#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"

#include <memory>
#include <vector>

namespace platform
{
class TypeRegistry;
}

namespace platform::audio
{

class AudioClip;
class AudioSystem;
class AudioVoice;

// Plays clips on its object: one clip at a time (Play, PlayDelayed), any number of one-shots over it
// (PlayOneShot), all heard at the source's volume times its output group's volume. Without an
// AudioSystem, or while the source is not active and enabled, every operation does nothing. Disabling
// the source stops it.
class AudioSource : public Component
{
public:
    static constexpr float MIN_PITCH = 0.05f;
    static constexpr float MAX_PITCH = 16.0f;

    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& Clip() const { return m_clip; }
    // Another clip stops the one playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    float Volume() const { return m_volume; }
    void SetVolume(float volume);
    float Pitch() const { return m_pitch; }
    // Speed and pitch together (2 is an octave up and twice as fast); kept in [MIN_PITCH, MAX_PITCH].
    void SetPitch(float pitch);
    bool IsLooping() const { return m_loop; }
    void SetLoop(bool loop);
    bool PlaysOnEnable() const { return m_playOnEnable; }
    void SetPlayOnEnable(bool play) { m_playOnEnable = play; }
    const AudioMixerGroupRef& Output() const { return m_output; }
    void SetOutput(AudioMixerGroupRef group);

    // Starts the clip from its beginning, replacing the one playing (one-shots go on).
    void Play();
    void PlayDelayed(float seconds);
    // The clip once, over whatever plays, at the source's volume times volumeScale and its pitch times
    // pitchScale, placed between the speakers by pan (-1 left, 0 both alike, 1 right); never loops.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f, float pan = 0.0f,
                     float pitchScale = 1.0f);
    // Pause and Resume hold everything the source plays, keeping each sound's place.
    void Pause();
    void Resume();
    void Stop();

    // Something plays or waits for its delay, and the source is not paused.
    bool IsPlaying() const;
    bool IsPaused() const { return m_paused; }
    // Seconds into the clip (not the one-shots); 0 when nothing plays.
    float Time() const;
    void SetTime(float seconds);
    // The volume the source's clip is heard at: its own times its group's.
    float OutputVolume() const;

    static void Register(TypeRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    struct OneShot
    {
        std::unique_ptr<AudioVoice> m_voice;
        float m_scale;
        float m_pitchScale = 1.0f;
    };

    // Brings its voices up to date; drops those that ended.
    void Advance();
    void Detach();
    void StartClip(double delay);
    float EffectivePitch() const;

    std::shared_ptr<const AudioClip> m_clip;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_loop = false;
    bool m_playOnEnable = false;
    AudioMixerGroupRef m_output;

    AudioSystem* m_system = nullptr; // while enabled
    std::unique_ptr<AudioVoice> m_voice;
    std::vector<OneShot> m_oneShots;
    bool m_paused = false;
};

} // namespace platform::audio
