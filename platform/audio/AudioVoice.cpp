/*
 * Works out where one sound is in its clip from the audio clock, and makes the backend calls that
 * match. At computes the state for a moment without changing anything; Sync stores that state and
 * moves the reference clock to it. Each change of pause, pitch, loop or position syncs first, so
 * time already passed counts under the old settings. Update then carries out the pending restart,
 * gain and pause changes.
 */
#include "platform/audio/AudioVoice.h"

#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace platform::audio
{

AudioVoice::AudioVoice(AudioBackend& backend, std::shared_ptr<const AudioClip> clip, double clock,
                       double delay, float pitch, bool loop, float pan)
    : m_backend(backend), m_clip(std::move(clip)), m_clock(clock), m_delay(std::max(delay, 0.0)),
      m_pitch(pitch), m_loop(loop), m_pan(std::clamp(pan, -1.0f, 1.0f))
{
}

AudioVoice::~AudioVoice()
{
    Release();
}

AudioVoice::State AudioVoice::At(double clock) const
{
    State s{m_delay, m_position, m_ended};
    if (m_ended || m_paused)
        return s;
    double elapsed = std::max(clock - m_clock, 0.0);
    // With a delay of 0.5, pitch 2 and a looping clip of 2.5 seconds, 2 elapsed seconds leave 1.5
    // to play, which gives place 3.0 and wraps to 0.5.
    if (s.m_delay > 0.0)
    {
        if (elapsed + EPSILON < s.m_delay)
        {
            s.m_delay -= elapsed;
            return s;
        }
        elapsed = std::max(elapsed - s.m_delay, 0.0);
        s.m_delay = 0.0;
    }
    const double length = m_clip->Length();
    s.m_position += elapsed * m_pitch;
    if (s.m_position + EPSILON >= length)
    {
        if (m_loop && length > 0.0)
        {
            // fmod can leave a place within EPSILON of the end, which counts as the beginning.
            s.m_position = std::fmod(s.m_position, length);
            if (s.m_position + EPSILON >= length)
                s.m_position = 0.0;
        }
        else
        {
            s.m_position = length;
            s.m_ended = true;
        }
    }
    return s;
}

void AudioVoice::Sync(double clock)
{
    const State s = At(clock);
    m_delay = s.m_delay;
    m_position = s.m_position;
    m_ended = s.m_ended;
    m_clock = clock;
}

void AudioVoice::Pause(double clock)
{
    Sync(clock);
    m_paused = true;
}

void AudioVoice::Resume(double clock)
{
    // Still paused here, so the sync moves only the clock and the paused span is never played.
    Sync(clock);
    m_paused = false;
}

void AudioVoice::Seek(double position, double clock)
{
    Sync(clock);
    if (m_ended)
        return;
    m_position = std::clamp(position, 0.0, m_clip->Length());
    // A voice the backend was not yet asked to start needs no restart; it will start from the new
    // place anyway.
    m_restart = m_begun;
}

void AudioVoice::SetPitch(float pitch, double clock)
{
    Sync(clock);
    if (pitch == m_pitch)
        return;
    m_pitch = pitch;
    m_restart = m_begun;
}

void AudioVoice::SetLoop(bool loop, double clock)
{
    Sync(clock);
    if (loop == m_loop)
        return;
    m_loop = loop;
    m_restart = m_begun;
}

void AudioVoice::Release()
{
    if (m_handle)
        m_backend.Stop(m_handle);
    m_handle = 0;
}

bool AudioVoice::Update(double clock, float gain, bool held)
{
    Sync(clock);
    if (m_ended)
    {
        Release();
        return false;
    }
    if (m_delay > 0.0)
        return true;
    const bool silent = m_paused || held;
    if (m_restart)
    {
        Release();
        m_begun = false;
        m_restart = false;
    }
    if (!m_begun)
    {
        // After a restart while silent nothing is started; the first Update that is not silent
        // starts at the place reached by then.
        if (silent)
            return true;
        m_begun = true;
        m_handle = m_backend.Start(m_clip, m_position, gain, m_pitch, m_loop, m_pan);
        m_sentGain = gain;
        m_backendPaused = false;
        return true;
    }
    if (!m_handle)
        return true; // the backend could not play it; the voice still keeps its time
    if (gain != m_sentGain)
    {
        m_backend.SetGain(m_handle, gain);
        m_sentGain = gain;
    }
    if (silent != m_backendPaused)
    {
        if (silent)
            m_backend.Pause(m_handle);
        else
            m_backend.Resume(m_handle);
        m_backendPaused = silent;
    }
    return true;
}

} // namespace platform::audio
