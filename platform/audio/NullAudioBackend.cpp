/*
 * Keeps a table of live channels that the calls change as they would a device's, next to a log of
 * starts that is not altered afterwards.
 */
#include "platform/audio/NullAudioBackend.h"

namespace platform::audio
{

AudioBackend::Handle NullAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, double position,
                                             float gain, float pitch, bool loop, float pan)
{
    // 0 is the handle of no sound, which is why m_next begins at 1.
    if (!clip)
        return 0;
    const Handle handle = m_next++;
    m_channels[handle] = Channel{clip, position, gain, pitch, loop, false, pan};
    // A copy, so later gain or pause changes reach only the live channel.
    m_started.push_back(m_channels[handle]);
    return handle;
}

void NullAudioBackend::SetGain(Handle handle, float gain)
{
    if (auto it = m_channels.find(handle); it != m_channels.end())
        it->second.m_gain = gain;
}

void NullAudioBackend::Pause(Handle handle)
{
    if (auto it = m_channels.find(handle); it != m_channels.end())
        it->second.m_paused = true;
}

void NullAudioBackend::Resume(Handle handle)
{
    if (auto it = m_channels.find(handle); it != m_channels.end())
        it->second.m_paused = false;
}

void NullAudioBackend::Stop(Handle handle)
{
    m_channels.erase(handle);
}

const NullAudioBackend::Channel* NullAudioBackend::Find(Handle handle) const
{
    // The pointer holds until that handle is stopped, as map entries do not move.
    auto it = m_channels.find(handle);
    return it == m_channels.end() ? nullptr : &it->second;
}

} // namespace platform::audio
