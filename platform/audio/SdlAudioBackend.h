#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/PeakLimiter.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace platform::audio
{

// The audio device through SDL_mixer: one mixer channel per voice. A clip is converted once to the
// device's rate and channels for each pitch it plays at (pitch is done by resampling), and kept
// while it is used. The voices are summed here rather than by SDL_mixer, whose sum clips where
// sounds overlap: each channel hands its samples over, and the sum goes out through a limiter. A
// voice's pan weighs its channel between the left and the right speaker: the far side fades, the near
// side keeps its level, so a sound in the middle is heard as before.
class SdlAudioBackend : public AudioBackend
{
public:
    // nullptr, with the reason in error, when no device opens.
    static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    std::string Name() const override;
    Handle Start(const std::shared_ptr<const AudioClip>& clip, double position, float gain, float pitch,
                 bool loop, float pan = 0.0f) override;
    void SetGain(Handle handle, float gain) override;
    void Pause(Handle handle) override;
    void Resume(Handle handle) override;
    void Stop(Handle handle) override;
    void Update() override;

    // The device is playing it now (started, not paused, not finished).
    bool IsSounding(Handle handle) const;
    int DeviceRate() const { return m_rate; }
    int DeviceChannels() const { return m_channels; }
    size_t CachedChunks() const { return m_chunks.size(); }

private:
    struct Converted
    {
        std::weak_ptr<const AudioClip> m_clip;
        const AudioClip* m_key = nullptr;
        int m_pitchStep = 0;
        float m_pitch = 1.0f;
        std::vector<uint8_t> m_pcm;
        Mix_Chunk* m_chunk = nullptr;
        uint64_t m_lastUse = 0;
    };
    struct Slot
    {
        Handle m_handle = 0;
        Converted* m_converted = nullptr;
        Mix_Chunk* m_partial = nullptr; // the rest of a clip started past its beginning
        bool m_loopAfterPartial = false;
    };

    // Channels the mix can follow; a voice past them is not played.
    static constexpr int MAX_VOICES = 256;

    SdlAudioBackend(int rate, uint16_t format, int channels);
    // On the audio thread: a channel's samples of this callback, at its volume, into the sum.
    static void CollectChannel(int channel, void* stream, int bytes, void* self);
    // On the audio thread, after every channel: the sum, limited, is what the device plays.
    static void MixDown(void* self, uint8_t* stream, int bytes);
    bool PlayOnChannel(int slot, Mix_Chunk* chunk, int loops);
    Converted* ConvertedFor(const std::shared_ptr<const AudioClip>& clip, float pitch);
    void Evict();
    int FreeSlot();
    int SlotOf(Handle handle) const;
    void Clear(int slot);

    int m_rate;
    uint16_t m_format;
    int m_channels;
    std::vector<std::unique_ptr<Converted>> m_chunks;
    std::vector<Slot> m_slots;
    Handle m_next = 1;
    uint64_t m_uses = 0;
    // Audio thread only.
    std::vector<float> m_sum;
    std::vector<size_t> m_cursor; // samples each channel has handed over in this callback
    // Each channel's gain on the left and the right speaker, set before it starts playing.
    std::array<std::atomic<float>, MAX_VOICES> m_leftGain;
    std::array<std::atomic<float>, MAX_VOICES> m_rightGain;
    PeakLimiter m_limiter;
};

} // namespace platform::audio
