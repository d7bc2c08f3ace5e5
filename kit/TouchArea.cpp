/*
 * Holds the single event that touch areas share and registers the component, which has no data
 * fields.
 */
#include "kit/TouchArea.h"

#include "platform/data/Registration.h"

namespace ZendriGameplay
{

platform::Event<TouchArea::PressType> TouchArea::Input;

void TouchArea::Register(platform::TypeRegistry& registry)
{
    registry.Component<TouchArea>("ZendriGameplay.TouchArea");
}

} // namespace ZendriGameplay
