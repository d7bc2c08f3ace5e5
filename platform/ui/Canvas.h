#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Placement.h"

namespace platform
{
class TypeRegistry;
}

namespace platform::ui
{

class RectTransform;

// The root of a UI tree, drawn over the 3D view. A root canvas covers the screen; its size in canvas
// units is the screen size divided by the scale factor of the canvas scaler beside it (1 without one).
// Canvases with a higher sorting order are drawn later, over the others. A canvas inside another one
// is an ordinary element of it.
class Canvas : public Component
{
public:
    static void Register(TypeRegistry& registry);

    bool IsRootCanvas() const;
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }

    float ScaleFactor() const;
    // Size of the canvas's rectangle in canvas units.
    glm::vec2 Size() const;
    glm::vec2 ScreenSize() const;
    glm::vec2 ScreenToCanvas(glm::vec2 pixels) const { return pixels / ScaleFactor(); }
    glm::vec2 CanvasToScreen(glm::vec2 canvas) const { return canvas * ScaleFactor(); }
    Placement RootPlacement() const { return Placement{Rect{glm::vec2(0.0f), Size()}, glm::mat3(1.0f)}; }
    RectTransform& GetRectTransform() const;

protected:
    void OnCreate() override;
    // The engine knows the enabled canvases: the UI finds its roots without walking the scene.
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_sortingOrder = 0;
};

} // namespace platform::ui
