#pragma once

#include "platform/core/Component.h"

namespace platform
{
class TypeRegistry;
}

// Companion of the countdown widget: its operations are bound as timed actions to start and stop the
// widget's red warning animation.
class TimeActions : public platform::Component
{
public:
    static constexpr const char* ANIM_TIMEWIDGET = "Timewidget";
    static constexpr const char* ANIM_IDLE = "Idle";

    void PlayRedAnim();
    void StopRedAnim();

    static void Register(platform::TypeRegistry& registry);
};
