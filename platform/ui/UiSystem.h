#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiMesh.h"

#include <memory>
#include <vector>

namespace platform
{
class Engine;
}

namespace platform::ui
{

class Canvas;
class UiRenderer;

// Lays out the canvases, sends the pointer to them in the input phase and, when an OpenGL context is
// current, draws them over the 3D view in the rendering phase.
class UiSystem : public EngineSystem
{
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    static UiSystem* Find();
    // The screen size in pixels, shared with the cameras.
    static glm::vec2 CurrentScreenSize();

    EventSystem& Events() { return m_events; }
    // Root canvases in drawing order: by sorting order, then in hierarchy order.
    std::vector<Canvas*> RootCanvases() const;
    // Every graphic that would be drawn now, in drawing order.
    std::vector<DrawItem> CollectDrawItems() const;
    // The batch of everything drawn now, in screen pixels.
    UiMesh BuildMesh() const;
    // Draws into the current context over a viewport of this size (at origin in the frame); false
    // without a usable context.
    bool Draw(glm::ivec2 viewport, glm::ivec2 origin = glm::ivec2(0));
    int LastDrawCalls() const;

    void PollInput() override;
    void Render() override;

private:
    Engine& m_engine;
    EventSystem m_events;
    std::unique_ptr<UiRenderer> m_renderer;
    void* m_rendererContext = nullptr; // the context the renderer's objects belong to
};

} // namespace platform::ui
