/*
 * Works out how large a root canvas is in its own units and registers the canvas, its scaler and
 * the group with the type registry. Sizes are computed on demand: the current screen size goes to
 * the scaler on the same object, the factor comes back, and the canvas divides by it. Nothing is
 * cached, so a changed resolution or scaler setting shows on the next call. Enabling and disabling
 * a canvas adds it to and removes it from the engine's list.
 */
#include "platform/ui/Canvas.h"

#include "platform/animation/AnimatableProperty.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/data/Registration.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace platform::ui
{

void Canvas::Register(TypeRegistry& registry)
{
    registry.Component<Canvas>("Canvas").Field("m_sortingOrder", &Canvas::m_sortingOrder);
}

void Canvas::OnCreate()
{
    RequireRect(GetObject());
}

void Canvas::OnEnable()
{
    GetObject().GetEngine().List(*this);
}

void Canvas::OnDisable()
{
    GetObject().GetEngine().Unlist(*this);
}

bool Canvas::IsRootCanvas() const
{
    // The walk starts at the parent, so the canvas does not count itself; one canvas at any height
    // above makes it nested.
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (t->GetObject().GetComponent<Canvas>())
            return false;
    return true;
}

glm::vec2 Canvas::ScreenSize() const
{
    return UiSystem::CurrentScreenSize();
}

float Canvas::ScaleFactor() const
{
    const CanvasScaler* scaler = GetObject().GetComponent<CanvasScaler>();
    return scaler ? scaler->ScaleFactorFor(ScreenSize()) : 1.0f;
}

glm::vec2 Canvas::Size() const
{
    // ScaleFactorFor answers 1 for a zero or negative setting, which keeps this divisor above
    // zero.
    return ScreenSize() / ScaleFactor();
}

RectTransform& Canvas::GetRectTransform() const
{
    return RequireRect(GetObject());
}

void CanvasScaler::Register(TypeRegistry& registry)
{
    registry.Enum<ScaleMode>({{"CONSTANT_PIXEL_SIZE", ScaleMode::CONSTANT_PIXEL_SIZE},
                              {"SCALE_WITH_SCREEN_SIZE", ScaleMode::SCALE_WITH_SCREEN_SIZE}});
    registry.Component<CanvasScaler>("CanvasScaler")
        .Field("m_uiScaleMode", &CanvasScaler::m_uiScaleMode)
        .Field("m_referenceResolution", &CanvasScaler::m_referenceResolution)
        .Field("m_matchWidthOrHeight", &CanvasScaler::m_matchWidthOrHeight)
        .Field("m_scaleFactor", &CanvasScaler::m_scaleFactor);
}

float CanvasScaler::ScaleFactorFor(glm::vec2 screenSize) const
{
    if (m_uiScaleMode == ScaleMode::CONSTANT_PIXEL_SIZE)
        return m_scaleFactor > 0.0f ? m_scaleFactor : 1.0f;
    // The logarithms below need positive ratios; a zero size would otherwise turn into an infinite
    // or NaN factor.
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f || m_referenceResolution.x <= 0.0f ||
        m_referenceResolution.y <= 0.0f)
        return 1.0f;
    // Blended in log space, so that halving the width and doubling the height cancel out at 0.5.
    float match = std::clamp(m_matchWidthOrHeight, 0.0f, 1.0f);
    float logWidth = std::log2(screenSize.x / m_referenceResolution.x);
    float logHeight = std::log2(screenSize.y / m_referenceResolution.y);
    // With a 1080x1920 reference, a 2160x1920 screen gives logs 1 and 0: match 0 yields 2, match 1
    // yields 1, and 0.5 yields about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void CanvasGroup::Register(TypeRegistry& registry)
{
    registry.Component<CanvasGroup>("CanvasGroup")
        .Field("m_alpha", &CanvasGroup::m_alpha)
        .Field("m_interactable", &CanvasGroup::m_interactable)
        .Field("m_blocksRaycasts", &CanvasGroup::m_blocksRaycasts)
        .Operation("SetAlpha", &CanvasGroup::SetAlpha)
        .Operation("SetInteractable", &CanvasGroup::SetInteractable);
    using animation::AnimatableProperty;
    // Alpha is a single float, so it travels in x and the other three components are zero.
    animation::AnimatableProperties::Add<CanvasGroup>(
        "CanvasGroup.alpha", AnimatableProperty::Kind::FLOAT,
        [](CanvasGroup& group, const animation::AnimatedValue& v) { group.SetAlpha(v.x); },
        [](const CanvasGroup& group) { return animation::AnimatedValue(group.Alpha(), 0.0f, 0.0f, 0.0f); });
}

} // namespace platform::ui
