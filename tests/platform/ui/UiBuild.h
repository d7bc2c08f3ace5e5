/*
 * Builds canvases and positioned elements for UI tests, and swaps the global screen size for the
 * length of a scope. A test usually sets the screen, makes a canvas and hangs elements below it.
 */
#pragma once

#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

// Small builders for UI trees made in code.
namespace uibuild
{

// The caller gets a plain pointer to an object made through the engine and has nothing to delete.
inline platform::Object* Canvas(platform::Engine& engine, glm::vec2 reference = {1080.0f, 1920.0f},
                                float match = 0.0f)
{
    platform::Object* o = engine.CreateObject("Canvas");
    o->AddComponent<platform::ui::Canvas>();
    auto* scaler = o->AddComponent<platform::ui::CanvasScaler>();
    scaler->SetReferenceResolution(reference);
    scaler->SetMatchWidthOrHeight(match);
    return o;
}

inline platform::Object* Element(platform::Engine& engine, platform::Object* parent, const std::string& name,
                                 glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                                 glm::vec2 position, glm::vec2 sizeDelta)
{
    platform::Object* o = engine.CreateObject(name, &parent->GetTransform());
    // The returned rect is a reference, so the setters below change the element itself and not a
    // copy.
    auto& rect = platform::ui::RequireRect(*o);
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(sizeDelta);
    return o;
}

// Sets the screen size for a test and puts the one before back afterwards.
struct Screen
{
    // The initialiser runs before the constructor body, so it still reads the old size. Nested
    // instances undo their changes in reverse order.
    glm::ivec2 m_before = platform::camera::Camera::ScreenSize();
    explicit Screen(glm::vec2 size) { platform::camera::Camera::SetScreenSize(glm::ivec2(size)); }
    ~Screen() { platform::camera::Camera::SetScreenSize(m_before); }
};

} // namespace uibuild
