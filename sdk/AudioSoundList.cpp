/*
 * Reads clip references from JSON and binds the named sounds of the list asset to their data keys.
 * The registered fields are all clip references, so the Codec specialisation stands ahead of
 * Register: C++ needs it declared before the first use that would instantiate it.
 */
#include "sdk/AudioSoundList.h"

#include "platform/audio/AudioClip.h"
#include "platform/data/Registration.h"

namespace platform
{
template <> struct Codec<ZendriAudio::AudioClipReference>
{
    static void Read(const nlohmann::json& j, ZendriAudio::AudioClipReference& out, LoadContext& ctx)
    {
        if (j.is_null())
        {
            // A null reference means no clip and a volume of 1, whatever out held before.
            out = {};
            return;
        }
        if (!j.is_object())
            ctx.Fail("a clip reference is {\"audioClip\": ..., \"volume\": ...} or null");
        // Unknown keys are reported, so a misspelt "volum" does not quietly leave the volume at 1.
        for (const auto& [key, value] : j.items())
            if (key != "audioClip" && key != "volume")
                ctx.Fail("a clip reference has no \"" + key + "\"");
        // Starting from the defaults keeps old values out: an object with only "audioClip" gets a
        // volume of 1.
        out = {};
        if (j.contains("audioClip"))
            Codec<std::shared_ptr<const audio::AudioClip>>::Read(j["audioClip"], out.audioClip, ctx);
        if (j.contains("volume"))
            Codec<float>::Read(j["volume"], out.volume, ctx);
    }
};
} // namespace platform

namespace ZendriAudio
{

void AudioSoundList::Register(platform::TypeRegistry& registry)
{
    registry.AssetType<AudioSoundList>("ZendriAudio.AudioSoundList")
        .Field("Example", &AudioSoundList::Example)
        .Field("ButtonPositive", &AudioSoundList::ButtonPositive)
        .Field("ButtonNegative", &AudioSoundList::ButtonNegative)
        .Field("AutoButton", &AudioSoundList::AutoButton)
        .Field("Talk", &AudioSoundList::Talk)
        .Field("NewRecord", &AudioSoundList::NewRecord)
        .Field("MusicMain", &AudioSoundList::MusicMain)
        .Field("MusicMenu", &AudioSoundList::MusicMenu);
}

} // namespace ZendriAudio
