/*
 * Passes one registry to the Register function of each UI component in turn, so a further
 * component with a Register of its own joins the others through one more line in this list.
 */
#include "platform/PlatformTypes.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace platform::ui
{

void RegisterTypes(platform::TypeRegistry& registry)
{
    RectTransform::Register(registry);
    Canvas::Register(registry);
    CanvasScaler::Register(registry);
    CanvasGroup::Register(registry);
    Image::Register(registry);
    Text::Register(registry);
    Button::Register(registry);
    Slider::Register(registry);
    Dropdown::Register(registry);
}

} // namespace platform::ui
