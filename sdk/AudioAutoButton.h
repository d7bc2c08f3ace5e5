#pragma once

#include "platform/core/Component.h"

namespace platform
{
class TypeRegistry;
}

namespace ZendriAudio
{

// Sounds every UI control as it is pressed, unless the control is tagged DONT_TRIGGER_AUTO_SOUND_TAG.
// It looks once a frame, after the frame's other work, at the control the press selected.
class AudioAutoButton : public platform::Component
{
public:
    static constexpr const char* DONT_TRIGGER_AUTO_SOUND_TAG = "DontTriggerAutoButtonSound";

    static void Register(platform::TypeRegistry& registry);

protected:
    void OnLateUpdate(float deltaTime) override;
};

} // namespace ZendriAudio
