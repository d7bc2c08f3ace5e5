#pragma once

#include "platform/audio/AudioBackend.h"

#include <memory>

namespace platform::audio
{

class AudioClip;

// One sound being played: it keeps its own time on the audio clock (a delay, then its place in the
// clip, advancing at its pitch and wrapping when it loops) and tells the backend to start, follow and
// stop it. Its time does not depend on the backend, so a silent run keeps the same time as a device.
class AudioVoice
{
public:
    // Float inputs (a delay of 0.1f) land within this of the frame they mean.
    static constexpr double EPSILON = 1e-6;

    // pan places it between the speakers: -1 left, 0 both alike, 1 right.
    AudioVoice(AudioBackend& backend, std::shared_ptr<const AudioClip> clip, double clock, double delay,
               float pitch, bool loop, float pan = 0.0f);
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    const std::shared_ptr<const AudioClip>& Clip() const { return m_clip; }
    // Seconds into the clip at clock (0 while the delay runs).
    double Position(double clock) const { return At(clock).m_position; }
    bool IsEnded(double clock) const { return At(clock).m_ended; }
    bool IsDelayed(double clock) const { return At(clock).m_delay > 0.0; }
    bool IsPaused() const { return m_paused; }

    void Pause(double clock);
    void Resume(double clock);
    void Seek(double position, double clock);
    void SetPitch(float pitch, double clock);
    void SetLoop(bool loop, double clock);

    // Brings the backend in line with the voice at clock; held keeps it silent without pausing its
    // owner (the app is paused). False once the voice has ended.
    bool Update(double clock, float gain, bool held);

private:
    struct State
    {
        double m_delay;
        double m_position;
        bool m_ended;
    };
    State At(double clock) const;
    void Sync(double clock);
    void Release();

    AudioBackend& m_backend;
    std::shared_ptr<const AudioClip> m_clip;
    double m_clock; // the moment the state below describes
    double m_delay; // seconds left before it sounds
    double m_position = 0.0;
    bool m_ended = false;
    bool m_paused = false;
    float m_pitch;
    bool m_loop;
    float m_pan;

    AudioBackend::Handle m_handle = 0;
    bool m_begun = false;   // the backend was asked to start it
    bool m_restart = false; // pitch, loop or position changed while the backend plays it
    bool m_backendPaused = false;
    float m_sentGain = 0.0f;
};

} // namespace platform::audio
