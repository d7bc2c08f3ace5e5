/*
 * Ensures that a graphic's object has a rectangle, at creation and again at each access.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui
{

void Graphic::OnCreate()
{
    RequireRect(GetObject());
}

RectTransform& Graphic::GetRectTransform() const
{
    return RequireRect(GetObject());
}

} // namespace platform::ui
