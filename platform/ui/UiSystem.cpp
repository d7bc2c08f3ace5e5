/*
 * Walks the active object tree under each root canvas into a flat list of draw items, which serves
 * both drawing and pointer events. Each frame's input goes to the event system with a freshly
 * collected list. Rendering emits the same kind of list into one mesh and hands it to a renderer
 * created on first use. That renderer is tied to the GL context it was made in and is replaced
 * when another context becomes current.
 */
#include "platform/ui/UiSystem.h"

#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRenderer.h"

#include <SDL2/SDL.h>
#include <algorithm>

namespace platform::ui
{

namespace
{
// Passed down the tree by value, so a group's effect reaches its own object and descendants but
// not its siblings.
struct Inherited
{
    float m_alpha = 1.0f;
    bool m_blocksRaycasts = true;
};

// Visits parents before children and children in order, so later items lie over earlier ones. An
// inactive object drops its whole subtree, while a disabled graphic drops just itself.
void Collect(Object& object, const Placement& parent, Inherited inherited, float scale,
             std::vector<DrawItem>& items, bool isRoot)
{
    if (!object.IsActiveInHierarchy())
        return;
    // An object without a RectTransform passes its parent's placement on to its children
    // unchanged.
    Placement placement = parent;
    if (isRoot)
        placement = object.GetComponent<Canvas>()->RootPlacement();
    else if (const RectTransform* rect = object.GetComponent<RectTransform>())
        placement = rect->PlaceIn(parent);
    for (const CanvasGroup* group : object.GetComponents<CanvasGroup>())
        if (group->IsEnabled())
        {
            // Alphas multiply, so 0.5 inside 0.5 gives 0.25. Once one enabled group stops blocking
            // raycasts, no group below can turn it on again.
            inherited.m_alpha *= group->Alpha();
            inherited.m_blocksRaycasts = inherited.m_blocksRaycasts && group->BlocksRaycasts();
        }
    for (Graphic* graphic : object.GetComponents<Graphic>())
    {
        if (!graphic->IsActiveAndEnabled())
            continue;
        DrawItem item;
        item.m_graphic = graphic;
        item.m_context.m_placement = placement;
        // Scaling is applied after the placement's own transform: at scale 2 the canvas point
        // (100, 50) lands on pixel (200, 100).
        item.m_context.m_toScreen =
            glm::mat3(glm::vec3(scale, 0, 0), glm::vec3(0, scale, 0), glm::vec3(0, 0, 1)) *
            placement.m_toCanvas;
        item.m_context.m_alpha = inherited.m_alpha;
        item.m_context.m_pixelsPerUnit = scale;
        item.m_scaleFactor = scale;
        item.m_blocksRaycasts = inherited.m_blocksRaycasts;
        items.push_back(item);
    }
    for (Transform* child : object.GetTransform().Children())
        Collect(child->GetObject(), placement, inherited, scale, items, false);
}
} // namespace

UiSystem::UiSystem(Engine& engine) : m_engine(engine) {}

// The member renderer is destroyed after this body, so abandoning it here turns its GL deletes
// into no-ops.
UiSystem::~UiSystem()
{
    // GL objects are only released while their context is still the current one.
    if (m_renderer && SDL_GL_GetCurrentContext() != m_rendererContext)
        m_renderer->Abandon();
}

UiSystem* UiSystem::Find()
{
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->FindSystem<UiSystem>() : nullptr;
}

glm::vec2 UiSystem::CurrentScreenSize()
{
    return glm::vec2(camera::Camera::ScreenSize());
}

std::vector<Canvas*> UiSystem::RootCanvases() const
{
    std::vector<Canvas*> roots;
    for (Component* c : m_engine.Listed<Canvas>())
        if (static_cast<Canvas*>(c)->IsRootCanvas())
            roots.push_back(static_cast<Canvas*>(c));
    // By sorting order, then in hierarchy order.
    std::sort(roots.begin(), roots.end(),
              [this](const Canvas* a, const Canvas* b)
              {
                  // std::sort does not keep equal elements in order, so ties need the hierarchy
                  // comparison for a steady result.
                  if (a->SortingOrder() != b->SortingOrder())
                      return a->SortingOrder() < b->SortingOrder();
                  return m_engine.InHierarchyOrder(a->GetObject(), b->GetObject());
              });
    return roots;
}

std::vector<DrawItem> UiSystem::CollectDrawItems() const
{
    std::vector<DrawItem> items;
    for (Canvas* canvas : RootCanvases())
        Collect(canvas->GetObject(), Placement{}, Inherited{}, canvas->ScaleFactor(), items, true);
    return items;
}

UiMesh UiSystem::BuildMesh() const
{
    UiMesh mesh;
    for (const DrawItem& item : CollectDrawItems())
        item.m_graphic->Emit(mesh, item.m_context);
    return mesh;
}

void UiSystem::PollInput()
{
    if (input::InputSystem* input = input::InputSystem::Find())
        m_events.Process(input->Pointer(), CollectDrawItems());
}

// A renderer whose shader failed is kept, so compilation is not retried every frame, only once a
// different context is current. An empty mesh still returns true.
bool UiSystem::Draw(glm::ivec2 viewport, glm::ivec2 origin)
{
    void* context = SDL_GL_GetCurrentContext();
    if (!context)
        return false;
    if (m_renderer && m_rendererContext != context)
    {
        m_renderer->Abandon(); // its objects went with the old context
        m_renderer.reset();
    }
    if (!m_renderer)
    {
        m_renderer = std::make_unique<UiRenderer>();
        m_rendererContext = context;
    }
    if (!m_renderer->IsReady())
        return false;
    // The mesh is built before the renderer checks the atlas version, so atlas changes made while
    // emitting are uploaded in this same draw.
    m_renderer->Draw(BuildMesh(), viewport, origin);
    return true;
}

int UiSystem::LastDrawCalls() const
{
    return m_renderer ? m_renderer->DrawCalls() : 0;
}

void UiSystem::Render()
{
    // Into the window's frame target, bound by the window before the 3D renderer drew, over the
    // play area.
    if (auto* window = m_engine.FindSystem<render::Window>())
    {
        // The area holds x and y of the corner, then width and height: (0, 100, 720, 1280) draws
        // 720x1280 pixels starting at (0, 100).
        const glm::ivec4 area = window->PlayArea();
        Draw(glm::ivec2(area.z, area.w), glm::ivec2(area.x, area.y));
    }
}

} // namespace platform::ui
