/*
 * Puts a lasting copy of a delivered item's look on one of the piles in the truck's bin. A landing
 * for the zone on this same object starts the work: the item's visible parts are measured in the
 * bin's scale, the lowest pile is picked, and new objects with only a mesh and a material are
 * built under the bin. m_heights and m_loaded carry over from one landing to the next and change
 * only when a copy was placed.
 */
#include "game/shop/BinLoad.h"

#include "game/events/GameplayEvents.h"
#include "game/shop/DeliveryZone.h"
#include "game/shop/Pickupable.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/data/Registration.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cfloat>
#include <glm/gtc/quaternion.hpp>
#include <string>

void BinLoad::OnCreate()
{
    GameplayEvents::DeliveryLanded.Subscribe(this, &BinLoad::GameplayEvents_DeliveryLanded);
}

void BinLoad::OnDestroy()
{
    GameplayEvents::DeliveryLanded.Unsubscribe(this, &BinLoad::GameplayEvents_DeliveryLanded);
}

void BinLoad::GameplayEvents_DeliveryLanded(platform::Object& item, int /*value*/)
{
    const Pickupable* pickupable = item.GetComponent<Pickupable>();
    const DeliveryZone* zone = GetObject().GetComponent<DeliveryZone>();
    platform::Transform* bin = m_bin.Get();
    // The landing event is shared, so the item's zone is compared with the one on this object; a
    // landing at another truck is ignored.
    if (!pickupable || !zone || pickupable->MoveDeliveryZone() != zone || !bin || m_piles.empty())
        return;
    // Keeps one height per pile, by the same index. Heights already built up stay; only added
    // entries start at zero.
    m_heights.resize(m_piles.size(), 0.0f);

    // The item's look, at the size it landed at: its drawn parts and the box they fill.
    struct Part
    {
        const platform::render::MeshRenderer* m_renderer;
        const platform::Transform* m_transform;
    };
    std::vector<Part> parts;
    // The copy becomes a child of the bin, so the bin's own scale is divided out. An item of world
    // scale 0.5 in a bin of scale 2 gets 0.25, which the bin turns back into 0.5.
    const glm::vec3 scale = item.GetTransform().LossyScale() / bin->LossyScale();
    float bottom = FLT_MAX, top = -FLT_MAX;
    for (const platform::Transform* child : item.GetTransform().Children())
    {
        const auto* renderer = child->GetObject().GetComponent<platform::render::MeshRenderer>();
        if (!renderer || !child->GetObject().IsActiveSelf())
            continue;
        parts.push_back({renderer, child});
        const float half = 0.5f * std::abs(child->LocalScale().y) * scale.y;
        bottom = std::min(bottom, child->LocalPosition().y * scale.y - half);
        top = std::max(top, child->LocalPosition().y * scale.y + half);
    }
    if (parts.empty())
        return;
    // The lowest pile takes it, the first of equals: the load rises evenly.
    const size_t pile =
        static_cast<size_t>(std::min_element(m_heights.begin(), m_heights.end()) - m_heights.begin());
    // With a limit of 0.8, a pile at 0.6 refuses an item 0.3 tall. As this is the lowest pile, no
    // other could take it either, though a flatter item may still fit later.
    if (m_heights[pile] + (top - bottom) > m_maxHeight)
        return;

    platform::Engine& engine = GetObject().GetEngine();
    platform::Object* copy = engine.CreateObject("Load " + std::to_string(m_loaded), bin);
    platform::Transform& t = copy->GetTransform();
    // bottom is measured from the item's origin, so subtracting it rests the lowest part on the
    // pile: at height 0.3 and bottom -0.2 the origin sits 0.5 above the pile's point.
    t.SetLocalPosition(m_piles[pile] + glm::vec3(0.0f, m_heights[pile] - bottom, 0.0f));
    // Each turned its own way, as goods thrown in lie.
    t.SetLocalRotation(
        glm::angleAxis(glm::radians(37.0f * static_cast<float>(m_loaded)), glm::vec3(0, 1, 0)));
    t.SetLocalScale(scale);
    for (const Part& part : parts)
    {
        platform::Object* piece = engine.CreateObject(part.m_transform->GetObject().Name(), &t);
        piece->GetTransform().SetLocalPosition(part.m_transform->LocalPosition());
        piece->GetTransform().SetLocalRotation(part.m_transform->LocalRotation());
        piece->GetTransform().SetLocalScale(part.m_transform->LocalScale());
        auto* renderer = piece->AddComponent<platform::render::MeshRenderer>();
        renderer->SetMesh(part.m_renderer->GetMesh());
        renderer->SetMaterial(part.m_renderer->GetMaterial());
    }
    m_heights[pile] += top - bottom;
    // Names and turns the next copy, at 0, 37, 74 degrees and so on.
    ++m_loaded;
}

void BinLoad::Register(platform::TypeRegistry& registry)
{
    registry.Component<BinLoad>("BinLoad")
        .Field("m_bin", &BinLoad::m_bin)
        .Field("m_piles", &BinLoad::m_piles)
        .Field("m_maxHeight", &BinLoad::m_maxHeight);
}
