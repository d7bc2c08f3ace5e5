/*
 * Converts between WAV files and float samples in memory. Reading leaves the parsing to SDL and
 * then has SDL convert the samples to floats at the file's own rate; writing builds the header and
 * 16-bit data by hand, byte by byte. Both report failure by throwing.
 */
#include "platform/audio/WavFile.h"

#include "platform/core/Files.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace platform::audio
{

AudioClip::Samples ReadWav(const std::filesystem::path& file)
{
    if (const std::string what = NotAFile(file); !what.empty())
        throw std::runtime_error("cannot open " + file.string() + ": it is " + what + ", not a file");
    SDL_RWops* in = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!in)
        throw std::runtime_error("cannot open " + file.string());
    SDL_AudioSpec wavFormat;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the stream, on failure too, so it must not be closed again here.
    if (!SDL_LoadWAV_RW(in, 1, &wavFormat, &buffer, &length))
        throw std::runtime_error("not a readable WAV file: " + file.string() + " (" + SDL_GetError() + ")");
    const int channels = std::min<int>(wavFormat.channels, 2);
    SDL_AudioCVT cvt;
    // Source and target rate are the same, so only the sample format and the channel count change.
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, channels, wavFormat.freq) < 0)
    {
        SDL_FreeWAV(buffer);
        throw std::runtime_error("unsupported WAV format: " + file.string() + " (" + SDL_GetError() + ")");
    }
    // SDL converts in place and the data may grow on the way, so the buffer needs len_mult times
    // the input: 16-bit samples double in size as floats.
    std::vector<Uint8> work(static_cast<size_t>(length) * std::max(cvt.len_mult, 1));
    std::memcpy(work.data(), buffer, length);
    // Copied and freed before the conversion, so the throw below leaks nothing.
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
        throw std::runtime_error("cannot convert WAV file: " + file.string() + " (" + SDL_GetError() + ")");
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    AudioClip::Samples out;
    out.m_channels = channels;
    out.m_sampleRate = wavFormat.freq;
    // Rounds down to whole frames: 20 bytes of stereo hold 5 floats, of which 4 are kept.
    out.m_data.resize(bytes / sizeof(float) / channels * channels);
    std::memcpy(out.m_data.data(), work.data(), out.m_data.size() * sizeof(float));
    return out;
}

namespace
{
// Shifting out the lowest byte first gives the order WAV needs on any host: 0x1234 in two bytes
// becomes 0x34, 0x12.
void PutLittleEndian(std::ofstream& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}
} // namespace

void WriteWav(const std::filesystem::path& file, const AudioClip& clip)
{
    std::ofstream out(file, std::ios::binary);
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    const uint32_t channels = static_cast<uint32_t>(clip.Channels());
    const uint32_t rate = static_cast<uint32_t>(clip.SampleRate());
    const uint32_t dataBytes = static_cast<uint32_t>(clip.Data().size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header less 8 is 36, so 100
    // samples give 236.
    PutLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2); // integer PCM
    PutLittleEndian(out, channels, 2);
    PutLittleEndian(out, rate, 4);
    PutLittleEndian(out, rate * channels * 2, 4);
    PutLittleEndian(out, channels * 2, 2);
    PutLittleEndian(out, 16, 2);
    out.write("data", 4);
    PutLittleEndian(out, dataBytes, 4);
    for (float s : clip.Data())
    {
        // Clamping comes first because a value beyond 16 bits would not survive the cast. Full
        // scale maps to 32767 and -32767.
        const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        PutLittleEndian(out, static_cast<uint16_t>(v), 2);
    }
    // A stream keeps its failed state, so one test here covers errors reported by any of the
    // writes above.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace platform::audio
