/*
 * Works out each frame how far the in-game camera's aim must shift so that chosen points on the
 * truck and its zone show below the HUD. OnLateUpdate collects the points, gets the band's lower
 * edge from the HUD, searches for the smallest sufficient shift and eases towards it. The search
 * simulates the camera from its unshifted aim, so the shift already applied does not feed back
 * into the next result. Apply stores that original aim before its first change, and destruction
 * puts it back.
 */
#include "game/flow/HudClearFraming.h"

#include "game/crowd/CameraController.h"
#include "game/flow/GameManager.h"
#include "game/shop/DeliveryZone.h"
#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/data/Registration.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// Moves the point into the view's space, with z forward, then divides by the view's extent at that
// depth. With a 90 degree field of view half the height equals the depth, so a point 10 ahead and
// 5 up lands at y = 0.5 + 5 / 20 = 0.75.
glm::vec3 HudClearFraming::ViewportPoint(const View& view, const glm::vec3& world)
{
    const glm::vec3 d = glm::inverse(view.m_rotation) * (world - view.m_position);
    const float halfHeight = std::tan(glm::radians(view.m_fieldOfView) * 0.5f);
    // At or behind the camera plane the division would fail or mirror the point, so the centre is
    // returned and z tells the caller.
    if (d.z <= 1e-4f)
        return glm::vec3(0.5f, 0.5f, d.z);
    return glm::vec3(0.5f + d.x / (d.z * 2.0f * halfHeight * view.m_aspect),
                     0.5f + d.y / (d.z * 2.0f * halfHeight), d.z);
}

// A point exactly on bandBottom counts as clear. With bandBottom at 1 no point can qualify, which
// is how a missing HUD leads to no shift.
bool HudClearFraming::UnderBand(const View& view, std::span<const glm::vec3> points, float bandBottom)
{
    for (const glm::vec3& p : points)
    {
        const glm::vec3 v = ViewportPoint(view, p);
        if (v.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y > bandBottom && v.y <= 1.0f)
            return true;
    }
    return false;
}

float HudClearFraming::BandBottom() const
{
    // FLT_MAX marks that no active element has been found; hidden elements do not widen the band.
    float bottom = FLT_MAX, height = 0.0f;
    for (const auto& ref : m_hud)
    {
        const platform::ui::RectTransform* rect = ref.Get();
        if (!rect || !rect->GetObject().IsActiveInHierarchy())
            continue;
        if (const platform::ui::Canvas* canvas = rect->GetCanvas())
            height = canvas->Size().y;
        bottom = std::min(bottom, rect->GetPlacement().CanvasBounds().m_min.y);
    }
    if (bottom == FLT_MAX || height <= 0.0f)
        return 1.0f;
    // Turns canvas units into a share of the height: on a canvas 1920 high, a lowest edge at 1600
    // with a margin of 30 gives 1570 / 1920, about 0.82.
    return std::clamp((bottom - m_margin) / height, 0.0f, 1.0f);
}

void HudClearFraming::CollectPoints(const DeliveryZone& zone)
{
    m_points.clear();
    // The body is what drives in and away: the truck's drawn box is measured once in its space.
    platform::Transform* body = zone.m_binAnimator ? &zone.m_binAnimator->GetTransform() : nullptr;
    // Measured again only when the body changes. Its movement needs no new measurement, because
    // the stored box is carried into world space below on each call.
    if (body && body != m_body.Get())
    {
        m_body = body;
        // The box starts inside out, so the first corner sets both ends. If no mesh is found it
        // stays that way, and the min/max test below leaves the truck's corners out.
        m_bodyMin = glm::vec3(FLT_MAX);
        m_bodyMax = glm::vec3(-FLT_MAX);
        const glm::mat4 toBody = glm::inverse(body->WorldMatrix());
        for (const platform::render::MeshRenderer* mesh :
             body->GetObject().GetComponentsInChildren<platform::render::MeshRenderer>())
        {
            const glm::mat4 toLocal = toBody * mesh->GetTransform().WorldMatrix();
            for (int c = 0; c < 8; ++c)
            {
                // Each mesh is taken as a unit cube around its own origin, scaled by its
                // transform. The three bits of c choose the sides: c = 5 is +x, -y, +z.
                const glm::vec3 corner((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f,
                                       (c & 4) ? 0.5f : -0.5f);
                const glm::vec3 p = glm::vec3(toLocal * glm::vec4(corner, 1.0f));
                m_bodyMin = glm::min(m_bodyMin, p);
                m_bodyMax = glm::max(m_bodyMax, p);
            }
        }
    }
    if (platform::Transform* truck = m_body.Get(); truck && m_bodyMin.x <= m_bodyMax.x)
        for (int c = 0; c < 8; ++c)
            m_points.push_back(truck->TransformPoint(glm::vec3((c & 1) ? m_bodyMax.x : m_bodyMin.x,
                                                               (c & 2) ? m_bodyMax.y : m_bodyMin.y,
                                                               (c & 4) ? m_bodyMax.z : m_bodyMin.z)));
    // The zone's floor: the bottom face of its trigger box.
    if (const auto* box = zone.GetObject().GetComponent<platform::BoxCollider>())
    {
        // The box's size and centre are in the zone's own space, so the corners go through its
        // transform, which brings in its rotation and scale.
        const glm::vec3 half = box->Size() * 0.5f;
        for (int c = 0; c < 4; ++c)
            m_points.push_back(zone.GetTransform().TransformPoint(
                box->Center() + glm::vec3((c & 1) ? half.x : -half.x, -half.y, (c & 2) ? half.z : -half.z)));
    }
}

// Tests trial aims against the collected points without touching the real camera. It needs
// m_baseLookAtOffset to be set and CollectPoints to have run; without a camera, a look-at target
// or points, no shift is wanted.
float HudClearFraming::NeededLookAhead(float bandBottom) const
{
    CameraController* controller = CameraController::Existing();
    platform::camera::VirtualCamera* inGame = controller ? controller->InGameCamera() : nullptr;
    platform::camera::Camera* camera = controller ? controller->GetCamera() : nullptr;
    const platform::Transform* lookAt = inGame ? inGame->LookAt() : nullptr;
    if (!inGame || !camera || !lookAt || m_points.empty() || !inGame->GetObject().IsActiveInHierarchy())
        return 0.0f;
    const platform::Transform* parent = inGame->GetTransform().Parent();
    // The look-at offset is turned by the parent's rotation, so "ahead" means the parent's
    // forward; without a parent the identity leaves it in world axes.
    const glm::quat space = parent ? parent->Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    View view;
    view.m_position = inGame->DesiredPosition();
    view.m_fieldOfView = inGame->FieldOfView() > 0.0f ? inGame->FieldOfView() : camera->FieldOfView();
    view.m_aspect = camera->Aspect();
    auto viewWith = [&](float lookAhead)
    {
        View v = view;
        const glm::vec3 aim =
            lookAt->Position() + space * (m_baseLookAtOffset + glm::vec3(0.0f, 0.0f, lookAhead));
        const glm::vec3 forward = aim - view.m_position;
        // A direction of almost no length cannot be normalised, so the view then keeps its default
        // rotation.
        if (glm::dot(forward, forward) > 1e-8f)
            v.m_rotation = glm::quatLookAtLH(glm::normalize(forward), glm::vec3(0.0f, 1.0f, 0.0f));
        return v;
    };
    // Off the screen (or already below the band) as the camera is set: nothing to move for.
    if (!UnderBand(viewWith(0.0f), m_points, bandBottom))
        return 0.0f;
    // Unlike UnderBand, this also rejects points above the top of the view: a shift that leaves a
    // point up there has not brought it below the band.
    auto clear = [&](float lookAhead)
    {
        const View v = viewWith(lookAhead);
        for (const glm::vec3& p : m_points)
        {
            const glm::vec3 s = ViewportPoint(v, p);
            if (s.z > 0.0f && s.x >= 0.0f && s.x <= 1.0f && s.y > bandBottom)
                return false;
        }
        return true;
    };
    // If even the full shift is not enough, the full shift is still used.
    if (!clear(m_maxLookAhead))
        return m_maxLookAhead;
    // Looking further ahead moves everything down the screen: the least look-ahead that clears it.
    float low = 0.0f, high = m_maxLookAhead;
    // Holds that high clears the points and low does not, which the checks above establish for
    // both ends. Fourteen halvings narrow a range of 9 to about 0.0005, and returning high gives a
    // value that was tested as clear.
    for (int i = 0; i < 14; ++i)
    {
        const float mid = 0.5f * (low + high);
        (clear(mid) ? high : low) = mid;
    }
    return high;
}

// The shift is added to the stored base, not to the current offset, so repeated calls do not build
// up.
void HudClearFraming::Apply(float lookAhead)
{
    CameraController* controller = CameraController::Existing();
    platform::camera::VirtualCamera* inGame = controller ? controller->InGameCamera() : nullptr;
    if (!inGame)
        return;
    if (!m_hasBase)
    {
        m_baseLookAtOffset = inGame->LookAtOffset();
        m_hasBase = true;
    }
    inGame->SetLookAtOffset(m_baseLookAtOffset + glm::vec3(0.0f, 0.0f, lookAhead));
}

void HudClearFraming::OnLateUpdate(float deltaTime)
{
    // The game's truck; a scene without the game's manager (a framing check) has its own, found once.
    const GameManager* manager = GameManager::Existing();
    if (DeliveryZone* managed = manager ? manager->GetDeliveryZone() : nullptr)
        m_zone = managed;
    else if (!m_zone)
        m_zone = GetObject().GetEngine().FindFirstComponent<DeliveryZone>();
    const DeliveryZone* zone = m_zone.Get();
    // Captures the base before the search below reads it. While there is no in-game camera
    // m_hasBase stays false, and this is tried again next frame.
    if (!m_hasBase)
        Apply(0.0f);
    // Without a zone the target stays 0, so an earlier shift eases back.
    float needed = 0.0f;
    if (zone)
    {
        CollectPoints(*zone);
        needed = NeededLookAhead(BandBottom());
    }
    // The exponential makes the easing independent of frame rate for a steady target: a step as
    // long as m_smoothTime covers about 63% of the gap, however it is split into frames. A smooth
    // time of 0 jumps straight there and avoids the division.
    const float ease = m_smoothTime > 0.0f ? 1.0f - std::exp(-deltaTime / m_smoothTime) : 1.0f;
    m_lookAhead += (needed - m_lookAhead) * ease;
    Apply(m_lookAhead);
}

// Gives the camera its own aim back; without a stored base nothing was changed.
void HudClearFraming::OnDestroy()
{
    if (m_hasBase)
        Apply(0.0f);
}

void HudClearFraming::Register(platform::TypeRegistry& registry)
{
    registry.Component<HudClearFraming>("HudClearFraming")
        .Field("m_hud", &HudClearFraming::m_hud)
        .Field("m_margin", &HudClearFraming::m_margin)
        .Field("m_maxLookAhead", &HudClearFraming::m_maxLookAhead)
        .Field("m_smoothTime", &HudClearFraming::m_smoothTime);
}
