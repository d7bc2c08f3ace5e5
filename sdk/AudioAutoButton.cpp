/*
 * Plays the shared button sound when the pointer goes down while a selectable object is selected,
 * unless that object carries the opt-out tag.
 */
#include "sdk/AudioAutoButton.h"

#include "platform/core/Object.h"
#include "platform/data/Registration.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "sdk/Orbalt.h"

namespace ZendriAudio
{

// A missing input system, audio access, sound list or event system ends the call silently.
void AudioAutoButton::OnLateUpdate(float /*deltaTime*/)
{
    // Runs every frame: the pointer press, which is rarely there, is looked at first.
    auto* input = platform::input::InputSystem::Find();
    if (!input || !input->Pointer().m_pressed)
        return;
    ZendriCore::Orbalt::AudioAccess* audio = ZendriCore::Orbalt::Instance().Audio();
    if (!audio || !audio->SFXEnabled())
        return;
    auto sounds = audio->AudioSoundList();
    if (!sounds)
        return;
    auto* events = platform::ui::EventSystem::Current();
    platform::Object* selected = events ? events->SelectedObject() : nullptr;
    // Goes by the event system's selection instead of doing its own hit test, so the selection
    // must be up to date before this runs.
    if (!selected || !selected->GetComponent<platform::ui::Selectable>() ||
        selected->CompareTag(DONT_TRIGGER_AUTO_SOUND_TAG))
        return;
    audio->PlayOneShotSFX(sounds->AutoButton, 1.0f, ZendriCore::Orbalt::AudioAccess::CHANNEL_SFX, 1.0f);
}

void AudioAutoButton::Register(platform::TypeRegistry& registry)
{
    registry.Component<AudioAutoButton>("ZendriAudio.AudioAutoButton");
}

} // namespace ZendriAudio
