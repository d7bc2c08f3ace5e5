/*
 * Turns the pointer callbacks of a UI element into one static event, so a listener hears presses
 * and releases from every touch area without holding one. The event carries only DOWN or UP, not
 * the position or the area it came from.
 */
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerHandlers.h"

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

// A screen-space element that reports pointer presses and releases over its rectangle.
class TouchArea : public platform::Component,
                  public platform::ui::PointerPressHandler,
                  public platform::ui::PointerReleaseHandler
{
public:
    enum class PressType
    {
        DOWN = 0,
        UP = 1,
    };

    static platform::Event<PressType> Input;

    void OnPointerPress(const platform::ui::PointerEventData&) override { Input.Send(PressType::DOWN); }
    void OnPointerRelease(const platform::ui::PointerEventData&) override { Input.Send(PressType::UP); }

    static void Register(platform::TypeRegistry& registry);
};

} // namespace ZendriGameplay
