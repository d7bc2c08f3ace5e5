// The end crowd's looks and the truck's leaving: how the end of a level is shown.
#include "game/flow/GameManager.h"

#include "game/crowd/CrowdRules.h"
#include "game/crowd/FlockAIController.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/shop/DeliveryZone.h"
#include "game/shop/Tally.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/puppet/RagdollPuppet.h"
#include "platform/render/MeshRenderer.h"
#include "sdk/RandomiseColour.h"

#include <glm/gtc/quaternion.hpp>

namespace
{
// The renderer a follower's colour is given to: the one beside its colour picker.
platform::render::MeshRenderer* ShirtOf(const platform::Object& follower,
                                        ZendriCore::RandomiseColour** picker)
{
    // A started puppet's ragdoll stands on its own, out of the follower's hierarchy.
    auto* colour = follower.GetComponentInChildren<ZendriCore::RandomiseColour>(true);
    if (!colour)
        if (const auto* puppet = follower.GetComponentInChildren<platform::puppet::RagdollPuppet>(true))
            if (const platform::Object* ragdoll = puppet->Ragdoll())
                colour = ragdoll->GetComponentInChildren<ZendriCore::RandomiseColour>(true);
    if (picker)
        *picker = colour;
    return colour ? colour->GetObject().GetComponent<platform::render::MeshRenderer>() : nullptr;
}

// Standing in the bin, a rider's legs are behind its walls, not lost behind scenery: no see-through
// tint for them.
void SeenOnlyInTheOpen(platform::Object& rider)
{
    for (platform::render::MeshRenderer* mesh :
         rider.GetComponentsInChildren<platform::render::MeshRenderer>(true))
        mesh->SetShowWhenHidden(false);
}

// Turned about the vertical to face from `from` toward `to`.
glm::quat Facing(const glm::vec3& from, const glm::vec3& to)
{
    glm::vec3 d = to - from;
    d.y = 0.0f;
    if (glm::dot(d, d) < 1e-6f)
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::quatLookAtLH(glm::normalize(d), glm::vec3(0.0f, 1.0f, 0.0f));
}
} // namespace

std::vector<std::shared_ptr<const platform::render::Material>> GameManager::PlayCrowdShirts() const
{
    std::vector<std::shared_ptr<const platform::render::Material>> shirts;
    for (const platform::Ref<platform::Object>& ragdoll : m_ragdolls)
    {
        const platform::Object* follower = ragdoll.Get();
        const platform::render::MeshRenderer* shirt = follower ? ShirtOf(*follower, nullptr) : nullptr;
        shirts.push_back(shirt ? shirt->GetMaterial() : nullptr);
    }
    return shirts;
}

void GameManager::WearShirt(platform::Object& follower,
                            std::shared_ptr<const platform::render::Material> shirt)
{
    ZendriCore::RandomiseColour* picker = nullptr;
    platform::render::MeshRenderer* renderer = ShirtOf(follower, &picker);
    if (!shirt || !renderer)
        return;
    // Its picker would hand out the next colour of the cycle when it starts.
    if (picker)
        picker->SetEnabled(false);
    renderer->SetMaterial(std::move(shirt));
}

void GameManager::ShowLeaderOnTruck(platform::Object& leader)
{
    // The animated body in its gold shirt stays; the ring at its feet, the marker over its head and
    // the drag cursor were for steering.
    for (platform::Transform* child : leader.GetTransform().Children())
        child->GetObject().SetActive(child->GetObject().GetComponent<platform::animation::Animator>() !=
                                     nullptr);
    SeenOnlyInTheOpen(leader);
}

void GameManager::RideOnTruck(platform::Object& follower, platform::Transform& point)
{
    // Fixed to its place on the truck and posed by its animation alone, the rider goes where the
    // truck goes, through no side and off no edge.
    follower.GetTransform().SetParent(&point, false);
    follower.GetTransform().SetLocalPosition(glm::vec3(0.0f));
    follower.GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (auto* body = follower.GetComponent<platform::Rigidbody>())
        body->SetIsKinematic(true);
    if (auto* puppet = follower.GetComponentInChildren<platform::puppet::RagdollPuppet>(true))
        puppet->SetMode(platform::puppet::RagdollPuppet::Mode::KINEMATIC);
    if (auto* steering = follower.GetComponentInChildren<FlockAIController>())
        steering->SetCanMove(false);
    SeenOnlyInTheOpen(follower);
}

void GameManager::StandInTruckZone(platform::Object& follower, int place)
{
    const DeliveryZone* zone = m_deliveryZone.Get();
    auto* pawn = follower.GetComponent<FlockAgentPawn>();
    if (!zone || !pawn)
        return;
    // Rings about a point of the zone a little toward the shop, so that the outer ring keeps clear of
    // the truck's tail; everyone faces the truck.
    const platform::Transform& t = zone->GetTransform();
    glm::vec3 centre = t.Position();
    if (const auto* box = zone->GetObject().GetComponent<platform::BoxCollider>())
        centre =
            t.TransformPoint(box->Center() + glm::vec3(TRUCK_ZONE_CROWD_SHIFT, -box->Size().y * 0.5f, 0.0f));
    const glm::vec3 at = centre + CalculateOffset(place);
    pawn->SetPosition(at);
    pawn->SetRotation(Facing(at, zone->BinPosition()));
    // They stay to see it off: running after it, they would run off the ground.
    if (auto* steering = follower.GetComponentInChildren<FlockAIController>())
        steering->SetCanMove(false);
}

platform::Sequence GameManager::ShowTruckLeaving()
{
    // The truck leaves once the goods are counted and it stands in place; continue comes once it has
    // been seen driving off.
    platform::Ref<TallyCorner> corner = m_tallyCorner;
    platform::Ref<DeliveryZone> zone = m_deliveryZone;
    while (corner && corner->IsCountingOut())
        co_await platform::WaitFrame{};
    while (zone && !zone->TruckInPlace())
        co_await platform::WaitFrame{};
    AnimateTruckDrivingOff();
    if (zone && zone->TruckIsDrivingOff())
        co_await platform::WaitSeconds{DRIVE_OFF_SHOWN};
    m_endSequenceShown = true;
}
