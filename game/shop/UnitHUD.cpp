#include "game/shop/UnitHUD.h"

#include "game/crowd/CameraController.h"
#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/data/Registration.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

void UnitHUD::Init(platform::Transform* target, const std::string& name, bool isEnabled)
{
    m_name = name;
    m_target = target;
    if (platform::ui::Text* text = m_nameText.Get())
        text->SetText(name);
    GetObject().SetActive(isEnabled);
}

void UnitHUD::OnStart()
{
    m_canvas = GetObject().GetComponentInParent<platform::ui::Canvas>();
}

void UnitHUD::OnLateUpdate(float deltaTime)
{
    platform::Transform* target = m_target.Get();
    platform::ui::Canvas* canvas = m_canvas.Get();
    if (!target || !canvas)
        return;
    // The game's camera; the main camera where no camera controller runs (a bare test scene).
    platform::camera::Camera* camera = nullptr;
    if (CameraController* controller = CameraController::Existing())
        camera = controller->GetCamera();
    else
        camera = platform::camera::Camera::Main();
    if (!camera)
        return;
    const glm::vec3 v = camera->WorldToViewportPoint(target->Position());
    const glm::vec2 size = canvas->Size();
    m_stackOffset += (static_cast<float>(m_stackRow) * STACK_SPACING - m_stackOffset) *
                     std::min(1.0f, deltaTime * STACK_EASE_RATE);
    glm::vec2 pos = m_offscreenPos;
    platform::Transform& self = GetTransform();
    if (v.z > 0.0f)
    {
        pos = glm::vec2(v.x * size.x - size.x * 0.5f, v.y * size.y - size.y * 0.5f);
        glm::vec2 half(0.0f);
        if (const auto* rect = GetObject().GetComponent<platform::ui::RectTransform>())
            half = rect->GetPlacement().m_rect.Size() * 0.5f;
        // The room the parent gives, about the canvas centre; the whole canvas without a parent rect.
        platform::ui::Rect room{-size * 0.5f, size * 0.5f};
        glm::vec2 origin(0.0f); // the parent's centre, about the canvas centre
        if (const platform::Transform* parent = self.Parent())
            if (const auto* parentRect = parent->GetObject().GetComponent<platform::ui::RectTransform>())
            {
                const platform::ui::Rect bounds = parentRect->GetPlacement().CanvasBounds();
                room = {bounds.m_min - size * 0.5f, bounds.m_max - size * 0.5f};
                origin = bounds.Center() - size * 0.5f;
            }
        // A truck at the edge of the view would cut its labels in half: they stay in the room, and a
        // point near its top shows its label lower, so that its rise ends under the top.
        pos.x =
            std::clamp(pos.x, std::min(room.m_min.x + half.x, 0.0f), std::max(room.m_max.x - half.x, 0.0f));
        pos.y = std::min(pos.y, room.m_max.y - half.y - m_riseAbove);
        pos.y += m_stackOffset;
        if (m_stackRow > 0 && pos.y + half.y + m_riseAbove > room.m_max.y)
        {
            DeleteSelf();
            return;
        }
        pos -= origin;
    }
    self.SetLocalPosition(glm::vec3(pos, self.LocalPosition().z));
}

void UnitHUD::FadeOut()
{
    if (auto* animator = GetObject().GetComponent<platform::animation::Animator>())
        animator->Play(ANIM_DISAPPEAR);
}

void UnitHUD::DeleteSelf()
{
    GetTransform().SetParent(nullptr);
    GetObject().GetEngine().Destroy(&GetObject());
}

void UnitHUD::PushUpStack(platform::Transform& root, const platform::Transform* target)
{
    // Children keep their creation order: the oldest label comes first.
    std::vector<UnitHUD*> stack;
    for (size_t i = 0; i < root.ChildCount(); ++i)
    {
        UnitHUD* hud = root.Child(i)->GetObject().GetComponent<UnitHUD>();
        if (hud && !hud->GetObject().IsDestroyed() && hud->m_target.Get() == target)
            stack.push_back(hud);
    }
    const size_t keep = MAX_STACKED - 1;
    const size_t drop = stack.size() > keep ? stack.size() - keep : 0;
    for (size_t i = 0; i < stack.size(); ++i)
    {
        if (i < drop)
            stack[i]->DeleteSelf();
        else
            ++stack[i]->m_stackRow;
    }
}

void UnitHUD::Register(platform::TypeRegistry& registry)
{
    registry.Component<UnitHUD>("UnitHUD")
        .Field("m_target", &UnitHUD::m_target)
        .Field("m_nameText", &UnitHUD::m_nameText)
        .Field("m_name", &UnitHUD::m_name)
        .Field("m_offscreenPos", &UnitHUD::m_offscreenPos)
        .Field("m_riseAbove", &UnitHUD::m_riseAbove)
        .Operation("FadeOut", &UnitHUD::FadeOut)
        .Operation("DeleteSelf", &UnitHUD::DeleteSelf);
}
