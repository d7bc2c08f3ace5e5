/*
 * Keeps a value within a range and mirrors it in the anchors of the fill and handle rectangles. A
 * press or drag is mapped from the screen into the slider's rectangle, becomes a fraction from 0
 * to 1, and passes through SetNormalizedValue to SetValue, which notifies on a change.
 * SetValueWithoutNotify is the shared silent path, also used at start and when the range changes.
 */
#include "platform/ui/Slider.h"

#include "platform/data/Registration.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace platform::ui
{

void Slider::Register(TypeRegistry& registry)
{
    registry.Enum<Direction>({{"LEFT_TO_RIGHT", Direction::LEFT_TO_RIGHT},
                              {"RIGHT_TO_LEFT", Direction::RIGHT_TO_LEFT},
                              {"BOTTOM_TO_TOP", Direction::BOTTOM_TO_TOP},
                              {"TOP_TO_BOTTOM", Direction::TOP_TO_BOTTOM}});
    auto builder = registry.Component<Slider>("Slider");
    builder.Base<Selectable>();
    builder.Field("m_minValue", &Slider::m_minValue)
        .Field("m_maxValue", &Slider::m_maxValue)
        .Field("m_value", &Slider::m_value)
        .Field("m_wholeNumbers", &Slider::m_wholeNumbers)
        .Field("m_direction", &Slider::m_direction)
        .Field("m_fillRect", &Slider::m_fillRect)
        .Field("m_handleRect", &Slider::m_handleRect)
        .Field("m_onValueChanged", &Slider::m_onValueChanged)
        .Operation("SetValue", &Slider::SetValue);
}

float Slider::Constrain(float value) const
{
    // std::clamp needs its bounds in order, and the minimum may be set above the maximum.
    float lo = std::min(m_minValue, m_maxValue), hi = std::max(m_minValue, m_maxValue);
    value = std::clamp(value, lo, hi);
    return m_wholeNumbers ? std::round(value) : value;
}

void Slider::SetValueWithoutNotify(float value)
{
    m_value = Constrain(value);
    UpdateVisuals();
}

void Slider::SetValue(float value)
{
    float before = m_value;
    SetValueWithoutNotify(value);
    // The comparison is made after constraining, so dragging within one whole number, or beyond an
    // end already reached, notifies nobody.
    if (m_value == before)
        return;
    // Both lists are copied so that a callback can add listeners without upsetting this loop;
    // those added are first called at the next change. The value is read afresh for each listener,
    // so if one of them sets it again, the later ones receive the newer value.
    auto bindings = m_onValueChanged;
    auto listeners = m_listeners;
    InvokeAll(bindings);
    for (auto& listener : listeners)
        listener(m_value);
}

float Slider::NormalizedValue() const
{
    if (m_maxValue == m_minValue)
        return 0.0f;
    // This also holds for a reversed range: with minimum 10, maximum 0 and value 7 it gives -3 /
    // -10 = 0.3. Equal bounds were caught above to avoid dividing by zero.
    return std::clamp((m_value - m_minValue) / (m_maxValue - m_minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t)
{
    SetValue(m_minValue + (m_maxValue - m_minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::SetRange(float min, float max)
{
    m_minValue = min;
    m_maxValue = max;
    SetValueWithoutNotify(m_value);
}

void Slider::OnPointerPress(const PointerEventData& data)
{
    // The base call records the press for the tint; this override would otherwise hide it.
    Selectable::OnPointerPress(data);
    if (IsInteractable())
        SetFromPointer(data.m_position);
}

void Slider::OnPointerDrag(const PointerEventData& data)
{
    if (IsInteractable())
        SetFromPointer(data.m_position);
}

void Slider::SetFromPointer(glm::vec2 screenPosition)
{
    const RectTransform& rect = RequireRect(GetObject());
    const Canvas* canvas = rect.GetCanvas();
    if (!canvas)
        return;
    Placement p = rect.GetPlacement();
    if (glm::determinant(p.m_toCanvas) == 0.0f)
        return;
    glm::vec2 local = p.FromCanvas(canvas->ScreenToCanvas(screenPosition));
    glm::vec2 size = p.m_rect.Size();
    bool horizontal = m_direction == Direction::LEFT_TO_RIGHT || m_direction == Direction::RIGHT_TO_LEFT;
    float extent = horizontal ? size.x : size.y;
    if (extent <= 0.0f)
        return;
    // Local coordinates start at the pivot, hence the subtraction of m_min. With width 200 and
    // pivot 0.5, local x 50 gives (50 + 100) / 200 = 0.75, which right to left turns into 0.25.
    // Points outside the rectangle are clamped later by SetNormalizedValue.
    float t = horizontal ? (local.x - p.m_rect.m_min.x) / extent : (local.y - p.m_rect.m_min.y) / extent;
    if (m_direction == Direction::RIGHT_TO_LEFT || m_direction == Direction::TOP_TO_BOTTOM)
        t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::UpdateVisuals()
{
    float t = NormalizedValue();
    int axis = m_direction == Direction::LEFT_TO_RIGHT || m_direction == Direction::RIGHT_TO_LEFT ? 0 : 1;
    bool reversed = m_direction == Direction::RIGHT_TO_LEFT || m_direction == Direction::TOP_TO_BOTTOM;
    if (RectTransform* fill = m_fillRect.Get())
    {
        glm::vec2 min = fill->AnchorMin(), max = fill->AnchorMax();
        // Only the anchors along the sliding axis change. At t = 0.25 a reversed fill spans 0.75
        // to 1 and the handle sits at 0.75, the fill's moving end.
        min[axis] = reversed ? 1.0f - t : 0.0f;
        max[axis] = reversed ? 1.0f : t;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = m_handleRect.Get())
    {
        glm::vec2 min = handle->AnchorMin(), max = handle->AnchorMax();
        min[axis] = max[axis] = reversed ? 1.0f - t : t;
        handle->SetAnchors(min, max);
    }
}

void Slider::OnStart()
{
    SetValueWithoutNotify(m_value);
}

void Slider::OnLateUpdate(float /*deltaTime*/)
{
    // SetDirection, SetFillRect and SetHandleRect only store their argument, so this pass is what
    // makes such changes show.
    UpdateVisuals();
}

} // namespace platform::ui
