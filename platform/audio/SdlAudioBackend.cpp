/*
 * Plays voices on SDL_mixer channels, where slot i of m_slots always stands for channel i. Start
 * fetches or makes a converted clip, finds a free slot, sets volume and pan and plays; the handle
 * it returns leads the later calls back to the slot. In each device callback CollectChannel adds
 * every playing channel into m_sum and blanks SDL_mixer's copy, then MixDown limits the sum and
 * writes it out. A slot stays taken until Stop, even when its sound has finished, and its
 * conversion stays in the cache as long.
 */
#include "platform/audio/SdlAudioBackend.h"

#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::audio
{

namespace
{
constexpr int WANTED_RATE = 44100;
constexpr int BUFFER_FRAMES = 1024;
constexpr int FIRST_CHANNELS = 16;
constexpr double PITCH_STEP_CENTS = 5.0; // pitches closer than this share one conversion
constexpr size_t CACHE_BYTES = 64u << 20;

// Maps a pitch to a whole number of 5-cent steps from normal: 1.0 gives 0, 2.0 gives 240, and
// 1.001 (about 1.7 cents) rounds to 0 and shares the conversion of 1.0.
int PitchStep(float pitch)
{
    return static_cast<int>(std::lround(1200.0 * std::log2(pitch) / PITCH_STEP_CENTS));
}

// Gain 0.5 becomes 64 of SDL_mixer's 128; gains above 1 are cut to full volume.
int MixVolume(float gain)
{
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
} // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
    {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudioDevice(WANTED_RATE, AUDIO_S16SYS, 2, BUFFER_FRAMES, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) < 0)
    {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    // SampleAt and the writers below know just these two formats. Each failure path undoes what
    // was opened before it, in reverse order.
    if ((format != AUDIO_S16SYS && format != AUDIO_F32SYS) || channels < 1)
    {
        error = "the device offers no 16-bit or float format";
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(rate, format, channels));
}

SdlAudioBackend::SdlAudioBackend(int rate, uint16_t format, int channels)
    : m_rate(rate), m_format(format), m_channels(channels), m_cursor(MAX_VOICES, 0), m_limiter(rate)
{
    for (int i = 0; i < MAX_VOICES; ++i)
    {
        m_leftGain[static_cast<size_t>(i)] = 1.0f;
        m_rightGain[static_cast<size_t>(i)] = 1.0f;
    }
    // Room for four buffers, so the audio thread need not allocate in the usual case.
    m_sum.resize(static_cast<size_t>(BUFFER_FRAMES) * static_cast<size_t>(channels) * 4);
    m_slots.resize(static_cast<size_t>(Mix_AllocateChannels(FIRST_CHANNELS)));
    // Installed last: the audio thread may call MixDown from here on, and it needs the sum,
    // cursors and limiter ready.
    Mix_SetPostMix(&SdlAudioBackend::MixDown, this);
}

SdlAudioBackend::~SdlAudioBackend()
{
    // The callback goes first, as it uses this object. Channels are halted before their chunks are
    // freed, and the chunks are freed while the mixer is still open.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (size_t i = 0; i < m_slots.size(); ++i)
        Clear(static_cast<int>(i));
    for (auto& c : m_chunks)
        Mix_FreeChunk(c->m_chunk);
    m_chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioBackend::Name() const
{
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::string("device (") + (driver ? driver : "unknown") + ")";
}

SdlAudioBackend::Converted* SdlAudioBackend::ConvertedFor(const std::shared_ptr<const AudioClip>& clip,
                                                          float pitch)
{
    const int step = PitchStep(pitch);
    // The address is a quick test; locking the weak pointer makes sure it is still the same clip
    // and not a new one placed at the address of a dead one.
    for (auto& c : m_chunks)
        if (c->m_key == clip.get() && c->m_pitchStep == step && c->m_clip.lock() == clip)
        {
            c->m_lastUse = ++m_uses;
            return c.get();
        }
    auto c = std::make_unique<Converted>();
    c->m_clip = clip;
    c->m_key = clip.get();
    c->m_pitchStep = step;
    // The pitch of the step, not the one asked for, so the result suits every pitch that shares
    // it. Start reads it back to turn a position into frames.
    c->m_pitch = static_cast<float>(std::pow(2.0, step * PITCH_STEP_CENTS / 1200.0));
    const std::vector<float> samples = clip->Resampled(m_rate, std::min(m_channels, 2), c->m_pitch);
    if (samples.empty())
        return nullptr;
    // Devices with more than two channels get the sound on the first two.
    const size_t frames = samples.size() / static_cast<size_t>(std::min(m_channels, 2));
    const size_t sampleBytes = m_format == AUDIO_F32SYS ? sizeof(float) : sizeof(int16_t);
    // Filled with zeros, so speakers past the second stay silent.
    c->m_pcm.assign(frames * static_cast<size_t>(m_channels) * sampleBytes, 0);
    for (size_t f = 0; f < frames; ++f)
        for (int ch = 0; ch < std::min(m_channels, 2); ++ch)
        {
            const float s =
                std::clamp(samples[f * static_cast<size_t>(std::min(m_channels, 2)) + ch], -1.0f, 1.0f);
            uint8_t* at = &c->m_pcm[(f * static_cast<size_t>(m_channels) + ch) * sampleBytes];
            if (m_format == AUDIO_F32SYS)
                std::memcpy(at, &s, sizeof s);
            else
            {
                const auto v = static_cast<int16_t>(std::lround(s * 32767.0f));
                std::memcpy(at, &v, sizeof v);
            }
        }
    // The chunk points into m_pcm without copying, so m_pcm must not be resized or freed while the
    // chunk exists.
    c->m_chunk = Mix_QuickLoad_RAW(c->m_pcm.data(), static_cast<Uint32>(c->m_pcm.size()));
    if (!c->m_chunk)
        return nullptr;
    c->m_lastUse = ++m_uses;
    m_chunks.push_back(std::move(c));
    // The new entry survives although no slot refers to it yet: the caller holds its clip, and the
    // size pass skips the last entry.
    Evict();
    return m_chunks.back().get();
}

// Drops conversions of clips that are gone, then the least recently used ones no channel plays while
// the cache is over its size.
void SdlAudioBackend::Evict()
{
    // A slot counts as using its conversion until it is cleared, so paused and finished sounds
    // protect it too.
    auto inUse = [&](const Converted* c) {
        return std::any_of(m_slots.begin(), m_slots.end(), [&](const Slot& s) { return s.m_converted == c; });
    };
    std::erase_if(m_chunks,
                  [&](const auto& c)
                  {
                      const bool gone = c->m_clip.expired() && !inUse(c.get());
                      if (gone)
                          Mix_FreeChunk(c->m_chunk);
                      return gone;
                  });
    size_t bytes = 0;
    for (auto& c : m_chunks)
        bytes += c->m_pcm.size();
    // With 70 MiB cached, dropping an idle 10 MiB conversion brings it to 60 and ends the loop.
    while (bytes > CACHE_BYTES)
    {
        Converted* oldest = nullptr;
        for (auto& c : m_chunks)
            if (c.get() != m_chunks.back().get() && !inUse(c.get()) &&
                (!oldest || c->m_lastUse < oldest->m_lastUse))
                oldest = c.get();
        // Everything else is in use, so the cache stays over its size until a later conversion
        // runs this again.
        if (!oldest)
            return;
        bytes -= oldest->m_pcm.size();
        Mix_FreeChunk(oldest->m_chunk);
        std::erase_if(m_chunks, [&](const auto& c) { return c.get() == oldest; });
    }
}

namespace
{
// Reads one sample as a float, copying the bytes since the buffer is not typed. A 16-bit -32768
// becomes -1.0 and 16384 becomes 0.5.
float SampleAt(const uint8_t* bytes, size_t i, uint16_t format)
{
    if (format == AUDIO_F32SYS)
    {
        float f = 0.0f;
        std::memcpy(&f, bytes + i * sizeof f, sizeof f);
        return f;
    }
    int16_t v = 0;
    std::memcpy(&v, bytes + i * sizeof v, sizeof v);
    return static_cast<float>(v) / 32768.0f;
}
} // namespace

void SdlAudioBackend::CollectChannel(int channel, void* stream, int bytes, void* self)
{
    auto* backend = static_cast<SdlAudioBackend*>(self);
    if (channel < 0 || channel >= MAX_VOICES)
        return;
    const size_t sampleBytes = backend->m_format == AUDIO_F32SYS ? sizeof(float) : sizeof(int16_t);
    const size_t count = static_cast<size_t>(bytes) / sampleBytes;
    // A channel may hand over one callback's samples in several pieces, as when a short loop
    // wraps; the cursor puts each piece after the last instead of on top of it.
    size_t& cursor = backend->m_cursor[static_cast<size_t>(channel)];
    if (backend->m_sum.size() < cursor + count)
        backend->m_sum.resize(cursor + count, 0.0f);
    // Passing -1 only asks for the volume. It is applied here because effects get the samples
    // before SDL_mixer scales them.
    const float volume = static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
    // Samples come interleaved, the left speaker's first; a device with more speakers keeps the
    // others as they are.
    const size_t speakers = static_cast<size_t>(backend->m_channels);
    const float left = volume * backend->m_leftGain[static_cast<size_t>(channel)];
    const float right = speakers > 1 ? volume * backend->m_rightGain[static_cast<size_t>(channel)] : volume;
    const auto* in = static_cast<const uint8_t*>(stream);
    for (size_t i = 0; i < count; ++i)
    {
        // Counted from the start of the callback: in stereo, cursor 4 and i 1 give sample 5, the
        // right speaker.
        const size_t speaker = (cursor + i) % speakers;
        const float gain = speaker == 0 ? left : speaker == 1 ? right : volume;
        backend->m_sum[cursor + i] += SampleAt(in, i, backend->m_format) * gain;
    }
    cursor += count;
    // SDL_mixer adds silence for this channel now; the sum carries it.
    std::memset(stream, 0, static_cast<size_t>(bytes));
}

void SdlAudioBackend::MixDown(void* self, uint8_t* stream, int bytes)
{
    auto* backend = static_cast<SdlAudioBackend*>(self);
    const size_t sampleBytes = backend->m_format == AUDIO_F32SYS ? sizeof(float) : sizeof(int16_t);
    const size_t count = static_cast<size_t>(bytes) / sampleBytes;
    if (backend->m_sum.size() < count)
        backend->m_sum.resize(count, 0.0f);
    // What SDL_mixer mixed itself (a voice in the moment before it handed over) joins the sum.
    for (size_t i = 0; i < count; ++i)
        backend->m_sum[i] += SampleAt(stream, i, backend->m_format);
    const auto frames = count / static_cast<size_t>(backend->m_channels);
    // The limiter has to see the finished sum: two voices at 0.8 meet at 1.6, and the gain drops
    // to about 0.61 to bring them to 0.97.
    backend->m_limiter.Process(backend->m_sum.data(), frames, backend->m_channels);
    for (size_t i = 0; i < count; ++i)
    {
        const float s = std::clamp(backend->m_sum[i], -1.0f, 1.0f);
        if (backend->m_format == AUDIO_F32SYS)
            std::memcpy(stream + i * sizeof s, &s, sizeof s);
        else
        {
            const auto v = static_cast<int16_t>(std::lround(s * 32767.0f));
            std::memcpy(stream + i * sizeof v, &v, sizeof v);
        }
    }
    // The next callback adds into this buffer, so old samples would sound again and old cursors
    // would place new ones too late.
    std::fill(backend->m_sum.begin(), backend->m_sum.end(), 0.0f);
    std::fill(backend->m_cursor.begin(), backend->m_cursor.end(), 0);
}

bool SdlAudioBackend::PlayOnChannel(int slot, Mix_Chunk* chunk, int loops)
{
    // loops is SDL_mixer's count of repeats: 0 plays once, -1 repeats until halted.
    if (Mix_PlayChannel(slot, chunk, loops) < 0)
        return false;
    // A channel loses its effects each time it stops, so the hand-over is registered at every start.
    Mix_RegisterEffect(slot, &SdlAudioBackend::CollectChannel, nullptr, this);
    return true;
}

int SdlAudioBackend::FreeSlot()
{
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (!m_slots[i].m_handle)
            return static_cast<int>(i);
    // Channels grow by doubling, 16 to 32 and on up to MAX_VOICES, and the first new one is
    // returned. -1 means the limit is reached or the mixer gave no more.
    const int before = static_cast<int>(m_slots.size());
    if (before >= MAX_VOICES)
        return -1;
    m_slots.resize(static_cast<size_t>(
        Mix_AllocateChannels(std::min(MAX_VOICES, std::max(FIRST_CHANNELS, before * 2)))));
    return static_cast<int>(m_slots.size()) > before ? before : -1;
}

int SdlAudioBackend::SlotOf(Handle handle) const
{
    // Free slots hold handle 0, so looking for 0 would find one of them.
    if (!handle)
        return -1;
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].m_handle == handle)
            return static_cast<int>(i);
    return -1;
}

void SdlAudioBackend::Clear(int slot)
{
    Slot& s = m_slots[static_cast<size_t>(slot)];
    // The partial chunk belongs to the slot alone, so it is freed here, after the channel stops
    // reading it. The shared chunk stays with the cache.
    if (s.m_partial)
    {
        Mix_HaltChannel(slot);
        Mix_FreeChunk(s.m_partial);
    }
    s = Slot{};
}

AudioBackend::Handle SdlAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, double position,
                                            float gain, float pitch, bool loop, float pan)
{
    if (!clip)
        return 0;
    Converted* c = ConvertedFor(clip, pitch);
    const int slot = c ? FreeSlot() : -1;
    if (slot < 0)
        return 0;
    Mix_Chunk* play = c->m_chunk;
    Mix_Chunk* partial = nullptr;
    const size_t bytesPerFrame =
        static_cast<size_t>(m_channels) * (m_format == AUDIO_F32SYS ? sizeof(float) : sizeof(int16_t));
    // Position is in clip seconds, while the converted samples are already sped up: place 3.0 at
    // pitch 1.5 is 2 seconds of output, or 88200 frames at 44100.
    const auto offsetFrames = static_cast<size_t>(std::max(position, 0.0) / c->m_pitch * m_rate);
    if (offsetFrames > 0)
    {
        const size_t offset = offsetFrames * bytesPerFrame;
        if (offset >= c->m_pcm.size())
            return 0;
        // The rest of the clip, as a view into the same samples. The offset is whole frames, so
        // the left and right samples keep their order.
        partial = Mix_QuickLoad_RAW(c->m_pcm.data() + offset, static_cast<Uint32>(c->m_pcm.size() - offset));
        if (!partial)
            return 0;
        play = partial;
    }
    // Volume and pan are set before playing, since the audio thread may read them as soon as the
    // channel starts.
    Mix_Volume(slot, MixVolume(gain));
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Pan 0.5 gives left 0.5 and right 1; pan -1 gives left 1 and right 0; the middle leaves both
    // at 1.
    m_leftGain[static_cast<size_t>(slot)] = std::min(1.0f, 1.0f - p);
    m_rightGain[static_cast<size_t>(slot)] = std::min(1.0f, 1.0f + p);
    // A partial chunk must not repeat, or the loop would return to the starting place instead of
    // the clip's beginning; Update takes over when it ends.
    if (!PlayOnChannel(slot, play, loop && !partial ? -1 : 0))
    {
        if (partial)
            Mix_FreeChunk(partial);
        return 0;
    }
    const Handle handle = m_next++;
    // Recording the conversion here is what keeps Evict from freeing samples the channel still
    // reads.
    m_slots[static_cast<size_t>(slot)] = Slot{handle, c, partial, loop && partial};
    return handle;
}

void SdlAudioBackend::SetGain(Handle handle, float gain)
{
    if (const int slot = SlotOf(handle); slot >= 0)
        Mix_Volume(slot, MixVolume(gain));
}

void SdlAudioBackend::Pause(Handle handle)
{
    if (const int slot = SlotOf(handle); slot >= 0)
        Mix_Pause(slot);
}

void SdlAudioBackend::Resume(Handle handle)
{
    if (const int slot = SlotOf(handle); slot >= 0)
        Mix_Resume(slot);
}

void SdlAudioBackend::Stop(Handle handle)
{
    if (const int slot = SlotOf(handle); slot >= 0)
    {
        // Halted here because Clear halts only a slot with a partial chunk. Handles that match no
        // slot are ignored.
        Mix_HaltChannel(slot);
        Clear(slot);
    }
}

void SdlAudioBackend::Update()
{
    // A looping clip started past its beginning plays its rest once, then loops whole.
    for (size_t i = 0; i < m_slots.size(); ++i)
    {
        Slot& s = m_slots[i];
        const int channel = static_cast<int>(i);
        // SDL_mixer counts a paused channel as playing, so a pause during the rest does not set
        // off the loop. Handle, volume and pan stay with the slot and carry over.
        if (s.m_loopAfterPartial && !Mix_Playing(channel))
        {
            Mix_FreeChunk(s.m_partial);
            s.m_partial = nullptr;
            s.m_loopAfterPartial = false;
            PlayOnChannel(channel, s.m_converted->m_chunk, -1);
        }
    }
}

bool SdlAudioBackend::IsSounding(Handle handle) const
{
    const int slot = SlotOf(handle);
    // Both tests are needed, as Mix_Playing alone is also true for a paused channel.
    return slot >= 0 && Mix_Playing(slot) && !Mix_Paused(slot);
}

} // namespace platform::audio
