/*
 * Turns press state and interactability into a tint on the target graphic. Pointer events only set
 * m_pressed; OnUpdate picks the colour from the current state and fades towards it, while enabling
 * and disabling set the tint at once.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/Engine.h"
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

namespace platform::ui
{

bool Selectable::IsInteractable() const
{
    if (!m_interactable)
        return false;
    // Starts at this object, so a group on the control itself counts too. Disabled groups are
    // ignored.
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        for (const CanvasGroup* group : t->GetObject().GetComponents<CanvasGroup>())
            if (group->IsEnabled() && !group->Interactable())
                return false;
    return true;
}

Graphic* Selectable::TargetGraphic() const
{
    if (Graphic* g = m_targetGraphic.Get())
        return g;
    return GetObject().GetComponent<Graphic>();
}

glm::vec4 Selectable::StateColour() const
{
    if (!IsInteractable())
        return m_disabledColour;
    return m_pressed ? m_pressedColour : m_normalColour;
}

void Selectable::OnPointerPress(const PointerEventData&)
{
    m_pressed = IsInteractable();
}

void Selectable::OnPointerRelease(const PointerEventData&)
{
    m_pressed = false;
}

void Selectable::OnEnable()
{
    if (Graphic* g = TargetGraphic())
        g->SetTint(StateColour());
}

void Selectable::OnDisable()
{
    // No release may arrive while disabled, so the press is dropped here.
    m_pressed = false;
    if (Graphic* g = TargetGraphic())
        g->SetTint(m_normalColour);
}

void Selectable::OnUpdate(float /*deltaTime*/)
{
    Graphic* g = TargetGraphic();
    if (!g)
        return;
    glm::vec4 target = StateColour();
    float dt = Engine::Current().GetTime().UnscaledDeltaTime();
    // The step is a share of the remaining gap: 0.016 s of a 0.08 s fade closes 20% of it each
    // frame, so the tint eases in.
    float t = m_fadeDuration > 0.0f ? std::min(1.0f, dt / m_fadeDuration) : 1.0f;
    g->SetTint(glm::mix(g->Tint(), target, t));
}

} // namespace platform::ui
