#pragma once

#include "platform/core/Component.h"

namespace platform
{
class TypeRegistry;
}

namespace platform::ui
{

// Fades, locks or lets the pointer through a whole UI subtree at once.
class CanvasGroup : public Component
{
public:
    static void Register(TypeRegistry& registry);

    float Alpha() const { return m_alpha; }
    void SetAlpha(float alpha) { m_alpha = alpha; }
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { m_blocksRaycasts = blocks; }

private:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
};

} // namespace platform::ui
