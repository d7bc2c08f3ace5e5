#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform
{
class Object;
class TypeRegistry;
} // namespace platform

namespace ZendriGameplay
{

// The on-screen sound switch: one press turns music and effects on or off together, and the switch
// shows its "on" look exactly while music is on.
class SoundToggleWidget : public platform::Component
{
public:
    void OnMusicTooglePressed();

    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::Object> m_on;
    platform::Ref<platform::Object> m_off;

protected:
    void OnStart() override;

private:
    void UpdateLooks();
};

} // namespace ZendriGameplay
