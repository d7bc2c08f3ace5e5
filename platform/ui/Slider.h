#pragma once

#include "platform/data/Binding.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

#include <functional>
#include <vector>

namespace platform::ui
{

// A value between a minimum and a maximum, set by pressing or dragging along the slider's rectangle.
// The fill rectangle grows with the value and the handle rides at its end.
class Slider : public Selectable, public PointerDragHandler
{
public:
    enum class Direction
    {
        LEFT_TO_RIGHT,
        RIGHT_TO_LEFT,
        BOTTOM_TO_TOP,
        TOP_TO_BOTTOM,
    };

    static void Register(TypeRegistry& registry);

    float Value() const { return m_value; }
    // Clamped (and rounded with whole numbers); a change runs the bindings and listeners.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    void SetRange(float min, float max);
    void SetWholeNumbers(bool whole) { m_wholeNumbers = whole; }
    void SetDirection(Direction direction) { m_direction = direction; }
    void SetFillRect(RectTransform* rect) { m_fillRect = rect; }
    void SetHandleRect(RectTransform* rect) { m_handleRect = rect; }
    void AddListener(std::function<void(float)> listener) { m_listeners.push_back(std::move(listener)); }

    void OnPointerPress(const PointerEventData& data) override;
    void OnPointerDrag(const PointerEventData& data) override;

protected:
    void OnStart() override;
    void OnLateUpdate(float deltaTime) override;

private:
    float Constrain(float value) const;
    void SetFromPointer(glm::vec2 screenPosition);
    void UpdateVisuals();

    float m_minValue = 0.0f;
    float m_maxValue = 1.0f;
    float m_value = 0.0f;
    bool m_wholeNumbers = false;
    Direction m_direction = Direction::LEFT_TO_RIGHT;
    Ref<RectTransform> m_fillRect;
    Ref<RectTransform> m_handleRect;
    std::vector<Binding> m_onValueChanged;
    std::vector<std::function<void(float)>> m_listeners;
};

} // namespace platform::ui
