#include "platform/ui/Button.h"

#include "platform/data/Registration.h"

namespace platform::ui
{

void Button::Register(TypeRegistry& registry)
{
    auto builder = registry.Component<Button>("Button");
    builder.Base<Selectable>();
    builder.Field("m_onClick", &Button::m_onClick).Operation("Click", &Button::Click);
}

void Button::Click()
{
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    // Copies, so that a listener may change the lists or destroy this button.
    auto listeners = m_listeners;
    auto bindings = m_onClick;
    InvokeAll(bindings);
    for (auto& listener : listeners)
        listener();
}

void Button::OnPointerClick(const PointerEventData&)
{
    Click();
}

} // namespace platform::ui
