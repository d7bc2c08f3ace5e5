#include "platform/ui/EventSystem.h"

#include "platform/core/Engine.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace platform::ui
{

namespace
{
template <class Handler> bool Handles(const Object& object)
{
    for (const auto& c : object.Components())
        if (!c->IsDestroyed() && c->IsActiveAndEnabled() && dynamic_cast<Handler*>(c.get()))
            return true;
    return false;
}

// The object itself or the first parent that has an enabled handler of one of the kinds.
template <class... Handlers> Object* FindTarget(Object* object)
{
    for (Object* o = object; o;
         o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->GetObject() : nullptr)
        if ((Handles<Handlers>(*o) || ...))
            return o;
    return nullptr;
}

template <class Handler, class Call> void Send(Object* object, Call call)
{
    if (!object)
        return;
    std::vector<Ref<Component>> targets;
    for (const auto& c : object->Components())
        if (dynamic_cast<Handler*>(c.get()))
            targets.emplace_back(c.get());
    // A handler may destroy its neighbours; each is checked as it comes.
    for (const Ref<Component>& ref : targets)
        if (Component* c = ref.Get(); c && c->IsActiveAndEnabled())
            call(*dynamic_cast<Handler*>(c));
}
} // namespace

EventSystem* EventSystem::Current()
{
    Engine* engine = Engine::CurrentOrNull();
    UiSystem* ui = engine ? engine->FindSystem<UiSystem>() : nullptr;
    return ui ? &ui->Events() : nullptr;
}

Graphic* EventSystem::Raycast(const std::vector<DrawItem>& items, glm::vec2 screenPoint)
{
    for (auto it = items.rbegin(); it != items.rend(); ++it)
    {
        // Handlers earlier in the frame may have destroyed what was collected.
        if (!it->m_blocksRaycasts || it->m_graphic->IsDestroyed() || !it->m_graphic->IsActiveAndEnabled() ||
            !it->m_graphic->RaycastTarget())
            continue;
        if (it->m_context.m_placement.ContainsCanvasPoint(screenPoint / it->m_scaleFactor))
            return it->m_graphic;
    }
    return nullptr;
}

void EventSystem::Process(const input::PointerState& pointer, const std::vector<DrawItem>& items)
{
    PointerEventData data;
    if (pointer.m_pressed)
    {
        // The press lands where it went down, even when the pointer moved on in the same frame.
        m_pressPosition = pointer.m_pressPosition;
        data.m_position = m_pressPosition;
        data.m_pressPosition = m_pressPosition;
        Graphic* hit = Raycast(items, m_pressPosition);
        Object* hitObject = hit ? &hit->GetObject() : nullptr;
        Object* target = FindTarget<PointerPressHandler, PointerClickHandler>(hitObject);
        Object* selectable = FindTarget<Selectable>(hitObject);
        m_selected = selectable;
        m_pressTarget = target;
        m_dragTarget = FindTarget<PointerDragHandler>(hitObject);
        Send<PointerPressHandler>(target, [&](PointerPressHandler& h) { h.OnPointerPress(data); });
    }
    data.m_position = pointer.m_position;
    data.m_delta = pointer.m_pressed ? pointer.m_position - m_pressPosition : pointer.m_delta;
    data.m_pressPosition = m_pressPosition;
    // Moves after the press in its frame, and in the frame of the release, still count, so a drag
    // starts where the pointer went down and ends where it let go.
    if (data.m_delta != glm::vec2(0.0f))
        Send<PointerDragHandler>(m_dragTarget.Get(), [&](PointerDragHandler& h) { h.OnPointerDrag(data); });
    if (pointer.m_released)
    {
        Object* pressed = m_pressTarget.Get();
        m_pressTarget.Reset();
        m_dragTarget.Reset();
        Send<PointerReleaseHandler>(pressed, [&](PointerReleaseHandler& h) { h.OnPointerRelease(data); });
        Graphic* hit = Raycast(items, pointer.m_position);
        Object* over =
            FindTarget<PointerPressHandler, PointerClickHandler>(hit ? &hit->GetObject() : nullptr);
        if (pressed && over == pressed)
            Send<PointerClickHandler>(pressed, [&](PointerClickHandler& h) { h.OnPointerClick(data); });
    }
}

} // namespace platform::ui
