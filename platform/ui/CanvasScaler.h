#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace platform
{
class TypeRegistry;
}

namespace platform::ui
{

// Sets the scale factor of the canvas beside it: a constant one, or one that fits the reference
// resolution to the screen, matching its width (0), its height (1) or a blend of the two.
class CanvasScaler : public Component
{
public:
    enum class ScaleMode
    {
        CONSTANT_PIXEL_SIZE,
        SCALE_WITH_SCREEN_SIZE,
    };

    static void Register(TypeRegistry& registry);

    float ScaleFactorFor(glm::vec2 screenSize) const;
    glm::vec2 ReferenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(glm::vec2 r) { m_referenceResolution = r; }
    float MatchWidthOrHeight() const { return m_matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match) { m_matchWidthOrHeight = match; }
    void SetScaleMode(ScaleMode mode) { m_uiScaleMode = mode; }
    void SetScaleFactor(float factor) { m_scaleFactor = factor; }

private:
    ScaleMode m_uiScaleMode = ScaleMode::SCALE_WITH_SCREEN_SIZE;
    glm::vec2 m_referenceResolution{1080.0f, 1920.0f};
    float m_matchWidthOrHeight = 0.0f;
    float m_scaleFactor = 1.0f; // for CONSTANT_PIXEL_SIZE
};

} // namespace platform::ui
