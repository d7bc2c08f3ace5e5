#pragma once

#include "platform/data/Binding.h"
#include "platform/ui/Selectable.h"

#include <functional>
#include <vector>

namespace platform::ui
{

// A control that runs its bindings (and listeners added in code) when clicked: pressed and released
// over it while interactable.
class Button : public Selectable, public PointerClickHandler
{
public:
    static void Register(TypeRegistry& registry);

    std::vector<Binding>& OnClickBindings() { return m_onClick; }
    void AddListener(std::function<void()> listener) { m_listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { m_listeners.clear(); }
    // What a click does; nothing while not interactable.
    void Click();

    void OnPointerClick(const PointerEventData& data) override;

private:
    std::vector<Binding> m_onClick;
    std::vector<std::function<void()>> m_listeners;
};

} // namespace platform::ui
