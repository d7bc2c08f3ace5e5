#include "sdk/SdkStartup.h"

#include "platform/core/Engine.h"
#include "platform/data/Registration.h"
#include "sdk/AudioInterface.h"
#include "sdk/AudioManager.h"
#include "sdk/Orbalt.h"

namespace ZendriCore
{

void SdkStartup::OnCreate()
{
    std::vector<SaveBucket> buckets;
    if (auto* saveData = GetObject().GetComponent<SaveDataInterface>())
        buckets = saveData->m_buckets;
    auto saveDataManager =
        std::make_shared<SaveDataManager>(GetObject().GetEngine().Store(), std::move(buckets));
    auto coreUI = std::make_shared<CoreUI>();
    coreUI->m_canvas = m_canvas;
    // This build has no device services of its own: the four device-side ones are local stand-ins.
    Orbalt::Instance().InitialiseCoreOrbalt(std::move(saveDataManager), nullptr, nullptr, nullptr,
                                            std::move(coreUI), nullptr);

    // After the core: the manager reads its switches from the save buckets.
    auto* audioInterface = GetObject().GetComponent<ZendriAudio::AudioInterface>();
    if (!audioInterface)
        audioInterface = GetObject().GetEngine().FindFirstComponent<ZendriAudio::AudioInterface>();
    auto audioManager = std::make_shared<ZendriAudio::AudioManager>();
    audioManager->Initialise(audioInterface);
    Orbalt::Instance().InitialiseAudioOrbalt(std::move(audioManager));
}

void SdkStartup::Register(platform::TypeRegistry& registry)
{
    registry.Component<SdkStartup>("ZendriCore.SdkStartup").Field("m_canvas", &SdkStartup::m_canvas);
}

} // namespace ZendriCore
