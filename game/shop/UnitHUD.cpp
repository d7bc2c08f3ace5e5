/*
 * Keeps a screen label over a world point by projecting that point through the camera every late
 * frame and writing the result as a local position on the parent canvas. Labels sharing a target
 * form a stack: PushUpStack raises their row numbers, and each label's own late update then eases
 * it up to its row. Init supplies the target and OnStart the canvas; until both are there the
 * label isn't moved.
 */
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
    // Eases by a share of the remaining distance: at 60 frames per second the share is 0.5, so a
    // push from row 0 to row 1 goes 60, 90, 105 toward 120. The cap at 1 keeps a frame longer than
    // 1/30 s from overshooting.
    m_stackOffset += (static_cast<float>(m_stackRow) * STACK_SPACING - m_stackOffset) *
                     std::min(1.0f, deltaTime * STACK_EASE_RATE);
    glm::vec2 pos = m_offscreenPos;
    if (v.z > 0.0f)
    {
        // Viewport coordinates start at a corner and canvas ones at the centre: x 0.75 on a canvas
        // 1000 wide gives 250. Points behind the camera (z not positive) keep m_offscreenPos
        // instead.
        pos = glm::vec2(v.x * size.x - size.x * 0.5f, v.y * size.y - size.y * 0.5f + m_stackOffset);
        // A truck at the edge of the view would cut its labels in half: they stay on the canvas.
        float halfWidth = 0.0f;
        if (const auto* rect = GetObject().GetComponent<platform::ui::RectTransform>())
            halfWidth = rect->GetPlacement().m_rect.Size().x * 0.5f;
        // Never negative, since std::clamp needs ordered bounds; a label wider than the canvas is
        // centred.
        const float room = std::max(0.0f, size.x * 0.5f - halfWidth);
        pos.x = std::clamp(pos.x, -room, room);
    }
    platform::Transform& self = GetTransform();
    self.SetLocalPosition(glm::vec3(pos, self.LocalPosition().z));
}

void UnitHUD::FadeOut()
{
    if (auto* animator = GetObject().GetComponent<platform::animation::Animator>())
        animator->Play(ANIM_DISAPPEAR);
}

void UnitHUD::DeleteSelf()
{
    // Leaves the parent first, so a later PushUpStack no longer meets this label among root's
    // children.
    GetTransform().SetParent(nullptr);
    GetObject().GetEngine().Destroy(&GetObject());
}

// Call it before the new label is under root with its target set, or that label is counted and
// pushed up too. Matches are collected before any is deleted, because DeleteSelf changes the child
// list being indexed.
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
    // One place is left for the newcomer: with three labels present the oldest goes and the other
    // two move up.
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
        .Operation("FadeOut", &UnitHUD::FadeOut)
        .Operation("DeleteSelf", &UnitHUD::DeleteSelf);
}
