#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/TypeRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"

namespace platform::ui
{

// Base of the controls the pointer works (button, slider, drop-down): an interactable state, shared
// with the canvas groups above, and a colour tint of the target graphic for normal, pressed and
// disabled, faded in unscaled time so that it works while the game is paused.
class Selectable : public Component, public PointerPressHandler, public PointerReleaseHandler
{
public:
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    // Its own state and that of every canvas group above.
    bool IsInteractable() const;
    bool IsPressed() const { return m_pressed; }
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { m_targetGraphic = graphic; }

    void OnPointerPress(const PointerEventData& data) override;
    void OnPointerRelease(const PointerEventData& data) override;

    // What every selectable control has in data.
    template <class T> static void AddFields(TypeBuilder<T>& builder)
    {
        builder.Field("m_interactable", &Selectable::m_interactable)
            .Field("m_targetGraphic", &Selectable::m_targetGraphic)
            .Field("m_normalColour", &Selectable::m_normalColour)
            .Field("m_pressedColour", &Selectable::m_pressedColour)
            .Field("m_disabledColour", &Selectable::m_disabledColour)
            .Field("m_fadeDuration", &Selectable::m_fadeDuration)
            .Operation("SetInteractable", &T::SetInteractable);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate(float deltaTime) override;

private:
    glm::vec4 StateColour() const;

    bool m_interactable = true;
    Ref<Graphic> m_targetGraphic; // absent: the graphic on this object
    glm::vec4 m_normalColour{1.0f};
    glm::vec4 m_pressedColour{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 m_disabledColour{0.65f, 0.65f, 0.65f, 0.6f};
    float m_fadeDuration = 0.08f;
    bool m_pressed = false;
};

} // namespace platform::ui
