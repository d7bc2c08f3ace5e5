/*
 * Flips music and effects with one press and shows one of two looks to match. The audio service
 * holds the state and this widget keeps no copy, so the looks are read back from the service after
 * each press and at the start.
 */
#include "kit/SoundToggleWidget.h"

#include "platform/core/Object.h"
#include "platform/data/Registration.h"
#include "sdk/Orbalt.h"

namespace ZendriGameplay
{

void SoundToggleWidget::OnStart()
{
    UpdateLooks();
}

void SoundToggleWidget::OnMusicTooglePressed()
{
    if (auto* audio = ZendriCore::Orbalt::Instance().Audio())
    {
        // Both follow the music switch, so they end up equal whatever they were.
        const bool on = !audio->MusicEnabled();
        audio->MusicEnabled(on);
        audio->SFXEnabled(on);
    }
    UpdateLooks();
}

void SoundToggleWidget::UpdateLooks()
{
    auto* audio = ZendriCore::Orbalt::Instance().Audio();
    // Without an audio service the "on" look is shown and a press changes nothing.
    const bool on = audio ? audio->MusicEnabled() : true;
    if (platform::Object* look = m_on.Get())
        look->SetActive(on);
    if (platform::Object* look = m_off.Get())
        look->SetActive(!on);
}

void SoundToggleWidget::Register(platform::TypeRegistry& registry)
{
    registry.Component<SoundToggleWidget>("ZendriGameplay.SoundToggleWidget")
        .Field("m_on", &SoundToggleWidget::m_on)
        .Field("m_off", &SoundToggleWidget::m_off)
        .Operation("OnMusicTooglePressed", &SoundToggleWidget::OnMusicTooglePressed);
}

} // namespace ZendriGameplay
