/*
 * Carries an item from the shelf through the crowd's hands into the truck. A touching pawn is
 * joined to the nearest free attach point, and is let go singly by PawnLetsGo or with all the
 * others by Throw. Entering a delivery zone only queues the item; OnUpdate asks for a turn, which
 * items share through s_timeOfLastDelivery, and DoDelivery then frees the item, credits its value
 * and starts the flight that Land ends. Attach points, hip joints, colliders and attached pawns
 * are parallel lists, so one index means the same grab place in each.
 */
#include "game/shop/Pickupable.h"

#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "game/crowd/MovementRecorder.h"
#include "game/economy/EconomyRules.h"
#include "game/economy/ResourcesManager.h"
#include "game/events/GameplayEvents.h"
#include "game/shop/DeliveryZone.h"
#include "game/shop/ShopRules.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/data/Registration.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/KeyValueStore.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <span>

// Shared by all items: the hint to go to the exit is shown for the first grab of a game, whichever
// item it is.
bool Pickupable::s_firstPick = false;
// Shared by all items, so that one delivery holds back the next.
double Pickupable::s_timeOfLastDelivery = 0.0;

namespace
{
// Half extents of a built-in mesh in its own space (see Mesh: unit cube, capsule two tall, flat plane).
glm::vec3 MeshHalfExtents(platform::render::Mesh::Shape shape)
{
    switch (shape)
    {
    case platform::render::Mesh::Shape::CAPSULE:
        return {0.5f, 1.0f, 0.5f};
    case platform::render::Mesh::Shape::PLANE:
        return {0.5f, 0.0f, 0.5f};
    default:
        return {0.5f, 0.5f, 0.5f};
    }
}

ZendriGameplay::FloatCurve DefaultHeightCurve()
{
    // Up from about knee height to some nine units, and down to the height of the truck's bin.
    using Key = ZendriGameplay::FloatCurve::Key;
    return ZendriGameplay::FloatCurve({Key{0.0f, 0.04f}, Key{0.45f, 0.5f}, Key{1.0f, 0.15f}});
}
} // namespace

void Pickupable::OnCreate()
{
    GameplayEvents::GameStarted.Subscribe(this, &Pickupable::GameplayEvents_GameStarted);
    GameplayEvents::TimeOut.Subscribe(this, &Pickupable::GameplayEvents_TimeOut);
    if (m_yTrajectory.Keys().empty())
        m_yTrajectory = DefaultHeightCurve();
    // Must come before the hip joints are made: those are added to this same object, and would
    // otherwise be gathered here as grab points of their own.
    if (m_attachPoints.empty())
        for (platform::ConfigurableJoint* joint : GetObject().GetComponents<platform::ConfigurableJoint>())
            m_attachPoints.emplace_back(joint);
    m_numOfUtilizedAttachPoints = 0;
    // One slot per attach point, empty until a pawn takes hold there.
    m_attachedPawns.assign(m_attachPoints.size(), nullptr);
    m_rigidBody = GetObject().GetComponent<platform::Rigidbody>();
    // The flight scales from this value, and SetOriginalScaleBack returns to it.
    m_originalScale = GetTransform().LocalScale();
    MovementRecorder* recorder = GetObject().GetComponent<MovementRecorder>();
    // The recorder supplies the item's average speed, on which CarriedBy bases its decision to
    // drop, so one is added if the object has none.
    if (!recorder)
        recorder = GetObject().AddComponent<MovementRecorder>();
    m_movementRecorder = recorder;
    if (!m_renderer)
        m_renderer = GetObject().GetComponentInChildren<platform::render::MeshRenderer>(true);
    GameplayEvents::SendPickupableValueEvent(m_value);
    if (m_pelvisCarried)
        DuplicateAttachPointsForHip();
    else
        m_hipAttachPoints.clear();
}

void Pickupable::OnDestroy()
{
    GameplayEvents::GameStarted.Unsubscribe(this, &Pickupable::GameplayEvents_GameStarted);
    GameplayEvents::TimeOut.Unsubscribe(this, &Pickupable::GameplayEvents_TimeOut);
}

void Pickupable::GameplayEvents_GameStarted()
{
    // Each item resets the shared flag on this event; doing it repeatedly is harmless as the value
    // is the same.
    s_firstPick = false;
    m_timeIsUp = false;
}

void Pickupable::GameplayEvents_TimeOut()
{
    // A flight under way finishes; one still waiting for its turn never starts.
    m_timeIsUp = true;
    m_waitingToBeDelivered = false;
}

void Pickupable::DuplicateAttachPointsForHip()
{
    m_hipAttachPoints.clear();
    for (const platform::Ref<platform::ConfigurableJoint>& point : m_attachPoints)
    {
        platform::ConfigurableJoint* source = point.Get();
        platform::ConfigurableJoint* hold = GetObject().AddComponent<platform::ConfigurableJoint>();
        if (source)
        {
            hold->SetAutoConfigureConnectedAnchor(false);
            hold->SetConnectedAnchor(source->ConnectedAnchor());
            hold->SetAnchor(source->Anchor());
            platform::ConfigurableJoint::LinearLimit limit = source->GetLinearLimit();
            // Leaves the second hold 0.2 of play, while the other limit settings follow the source
            // joint.
            limit.m_limit = 0.2f;
            hold->SetLinearLimit(limit);
        }
        // Added even when the source is empty, so that the index still matches m_attachPoints.
        m_hipAttachPoints.emplace_back(hold);
    }
}

bool Pickupable::CanBePickedUp() const
{
    return m_numOfUtilizedAttachPoints < static_cast<int>(m_attachPoints.size());
}

FlockAgentPawn* Pickupable::AttachedPawn(int i) const
{
    return i >= 0 && i < static_cast<int>(m_attachedPawns.size())
               ? m_attachedPawns[static_cast<size_t>(i)].Get()
               : nullptr;
}

int Pickupable::GetAttachPoint(const glm::vec3& handPos) const
{
    std::vector<ShopRules::GrabPoint> points;
    points.reserve(m_attachPoints.size());
    for (const platform::Ref<platform::ConfigurableJoint>& joint : m_attachPoints)
    {
        if (!joint)
        {
            // A missing joint is entered as taken. Leaving it out would shift the later points,
            // and the index returned would name the wrong joint.
            points.push_back({glm::vec3(0.0f), true});
            continue;
        }
        points.push_back({GetTransform().TransformPoint(joint->Anchor()), joint->ConnectedBody() != nullptr});
    }
    // A negative result means there is no point to take, which AttachTo checks for.
    return ShopRules::NearestFreeGrabPoint(points, handPos);
}

void Pickupable::SetCollider(int i, bool enabled)
{
    if (i < 0 || i >= static_cast<int>(m_colliders.size()))
        return;
    if (platform::BoxCollider* collider = m_colliders[static_cast<size_t>(i)].Get())
        collider->SetEnabled(enabled);
}

void Pickupable::AttachTo(platform::Rigidbody* hand, FlockAgentPawn* pawn, platform::Rigidbody* otherHand)
{
    if (!hand)
        return;
    // For an item carried at the pelvis, the body passed as hand is the pelvis and otherHand is
    // the real hand; the nearest point is therefore measured from the pelvis.
    const int i = GetAttachPoint(hand->GetTransform().Position());
    if (i < 0)
        return;
    const size_t at = static_cast<size_t>(i);
    // Null for an item carried by hand, as its hip list is empty; the second joint is then left
    // out below.
    platform::ConfigurableJoint* hold = at < m_hipAttachPoints.size() ? m_hipAttachPoints[at].Get() : nullptr;
    // The collider of a grab place is off while it is held and comes back on in PawnLetsGo.
    SetCollider(i, false);
    m_attachedPawns[at] = pawn;
    if (platform::ConfigurableJoint* joint = m_attachPoints[at].Get())
    {
        joint->SetConnectedBody(hand);
        // A hand holds the item rigidly; a pelvis gets the joint's limited play.
        joint->SetLinearMotion(m_pelvisCarried ? platform::ConfigurableJoint::Motion::LIMITED
                                               : platform::ConfigurableJoint::Motion::LOCKED);
    }
    ++m_numOfUtilizedAttachPoints;
    SeenThroughScenery(true);
    if (otherHand && hold)
    {
        hold->SetConnectedBody(otherHand);
        hold->SetLinearMotion(platform::ConfigurableJoint::Motion::LIMITED);
    }
    if (pawn)
        GameplayEvents::SendItemGrabbedEvent(GetObject(), pawn->GetObject());
    if (!s_firstPick)
    {
        s_firstPick = true;
        GameplayEvents::SendShowFTUETextEvent("GO TO THE EXIT");
    }
}

void Pickupable::TouchedBy(FlockAgentPawn& pawn)
{
    if (!CanBePickedUp() || !pawn.MayPickUp())
        return;
    const int hands = pawn.HandCount();
    std::array<int, FlockAgentPawn::NUM_HANDS> heldIds{};
    std::array<bool, FlockAgentPawn::NUM_HANDS> heldPelvis{};
    for (int i = 0; i < hands; ++i)
    {
        const Carryable* held = pawn.CarriedInHand(i);
        // Identities only need to tell items apart; 0 is an empty hand.
        heldIds[static_cast<size_t>(i)] = held ? (held == this ? 1 : 2) : 0;
        heldPelvis[static_cast<size_t>(i)] = held && held->PelvisCarried();
    }
    const size_t count = static_cast<size_t>(hands);
    const int hand =
        ShopRules::HandForItem(std::span<const int>(heldIds.data(), count),
                               std::span<const bool>(heldPelvis.data(), count), 1, m_pelvisCarried);
    // Sight is checked last, once a hand is known to be available.
    if (hand < 0 || !pawn.CanSee(GetTransform().Position()))
        return;
    // The pelvis takes the main joint and the chosen hand the hip joint; otherwise the hand takes
    // the main joint alone.
    if (m_pelvisCarried)
        AttachTo(pawn.PelvisNode(), &pawn, pawn.Hand(hand));
    else
        AttachTo(pawn.Hand(hand), &pawn, nullptr);
    pawn.TakeInHand(hand, *this);
}

void Pickupable::CarriedBy(FlockAgentPawn& pawn, float heldSeconds)
{
    // Both speeds are averaged over the same time span, so how fast the pawn wants to go can be
    // weighed against how fast the item really moves.
    if (!ShopRules::ShouldAbandon(heldSeconds,
                                  pawn.AverageTargetSpeed(ShopRules::ABANDON_PICKUP_AVERAGING_TIME),
                                  AverageSpeedOverLastNSeconds(ShopRules::ABANDON_PICKUP_AVERAGING_TIME)))
        return;
    pawn.StartPickupCooldown();
    PawnLetsGo(&pawn);
    platform::Log::Line("DROP!!!");
}

void Pickupable::PawnLetsGo(FlockAgentPawn* pawn)
{
    if (!pawn)
        return;
    // Goes through all slots without stopping at the first match, so a pawn holding on at several
    // points is freed from each and the count falls by one for each.
    for (size_t i = 0; i < m_attachedPawns.size(); ++i)
    {
        if (m_attachedPawns[i].Get() != pawn)
            continue;
        SetCollider(static_cast<int>(i), true);
        if (platform::ConfigurableJoint* joint = m_attachPoints[i].Get())
        {
            joint->SetConnectedBody(nullptr);
            joint->SetLinearMotion(platform::ConfigurableJoint::Motion::FREE);
        }
        if (i < m_hipAttachPoints.size())
            if (platform::ConfigurableJoint* hold = m_hipAttachPoints[i].Get())
            {
                hold->SetConnectedBody(nullptr);
                hold->SetLinearMotion(platform::ConfigurableJoint::Motion::FREE);
            }
        pawn->ReleaseItem(*this);
        m_attachedPawns[i] = nullptr;
        --m_numOfUtilizedAttachPoints;
    }
    // Other pawns may still be carrying it, in which case it goes on showing through walls.
    SeenThroughScenery(m_numOfUtilizedAttachPoints > 0);
}

void Pickupable::SeenThroughScenery(bool seen)
{
    // While carried it belongs to the crowd, which shows through walls; lying on a shelf it does not.
    for (platform::render::MeshRenderer* renderer :
         GetObject().GetComponentsInChildren<platform::render::MeshRenderer>(true))
        renderer->SetShowWhenHidden(seen);
}

void Pickupable::Throw()
{
    auto loosen = [](const platform::Ref<platform::ConfigurableJoint>& ref)
    {
        if (platform::ConfigurableJoint* joint = ref.Get())
        {
            joint->SetConnectedBody(nullptr);
            joint->SetLinearMotion(platform::ConfigurableJoint::Motion::FREE);
        }
    };
    // Frees all the joints in one go, whether held or not. The grab colliders are not switched
    // back on here, unlike in PawnLetsGo; DoDelivery turns the item's box colliders off straight
    // after.
    for (const auto& joint : m_attachPoints)
        loosen(joint);
    for (const auto& joint : m_hipAttachPoints)
        loosen(joint);
    for (platform::Ref<FlockAgentPawn>& holder : m_attachedPawns)
    {
        if (FlockAgentPawn* pawn = holder.Get())
        {
            // The pawn is told before its slot is cleared, as the slot is what leads to it.
            pawn->ReleaseItem(*this);
            pawn->PlayThrowAnim();
        }
        holder = nullptr;
    }
    // Set to zero outright, to agree with the slots that were just emptied.
    m_numOfUtilizedAttachPoints = 0;
    SeenThroughScenery(false);
}

float Pickupable::AverageSpeedOverLastNSeconds(float numSeconds) const
{
    const MovementRecorder* recorder = m_movementRecorder.Get();
    return recorder ? recorder->AverageSpeedOverTime(numSeconds) : 0.0f;
}

void Pickupable::SetOriginalScaleBack()
{
    GetTransform().SetLocalScale(m_originalScale);
}

float Pickupable::Size() const
{
    const platform::render::MeshRenderer* renderer = m_renderer.Get();
    if (!renderer)
        return 0.0f;
    // World bounds of the mesh's box: each world axis gathers the absolute reach of the three local ones.
    const glm::mat4 world = renderer->GetTransform().WorldMatrix();
    const glm::vec3 half = MeshHalfExtents(renderer->GetMesh());
    glm::vec3 extent(0.0f);
    // Takes the matrix's three axis columns and leaves out its position. A unit cube stretched to
    // 2, 1, 1 has half reaches 1, 0.5, 0.5; doubled, their diagonal is the root of 6, about 2.45.
    for (int axis = 0; axis < 3; ++axis)
        extent += glm::abs(glm::vec3(world[axis])) * half[axis];
    return glm::length(extent * 2.0f);
}

void Pickupable::OnTriggerEnter(platform::Collider& other)
{
    platform::Object& object = other.GetObject();
    DeliveryZone* zone = object.GetComponent<DeliveryZone>();
    // A truck zone on the touched object comes first; the extended one is looked for only when
    // there is none.
    if (!zone)
        if (ExtendedDeliveryZone* extended = object.GetComponent<ExtendedDeliveryZone>())
        {
            // It forwards to its own truck zone once enough of the crowd stands there.
            DeliveryZone* forwardTo = extended->GetDeliveryZone();
            if (forwardTo && ShopRules::ExtendedZoneForwards(forwardTo->NumberOfPeopleInTheDeliveryZone()))
                zone = forwardTo;
        }
    // A timer of zero or more means the flight has begun. Land does not reset it, so an item that
    // has landed cannot be queued again.
    if (!zone || m_moveTimer >= 0.0f || m_timeIsUp)
        return;
    // While the item still waits, touching another zone replaces this one, so the last zone
    // touched receives it.
    m_moveDeliveryZone = zone;
    m_moveDuration = DELIVERY_FLIGHT_DURATION;
    m_waitingToBeDelivered = true;
}

void Pickupable::OnUpdate(float deltaTime)
{
    // Asked again on each update until a turn is granted or the time runs out.
    if (m_waitingToBeDelivered)
        TryToDeliver();
    if (IsFlying())
        UpdateMovementToBin(deltaTime);
}

void Pickupable::TryToDeliver()
{
    const double now = GetObject().GetEngine().GetTime().Now();
    const FlockManager* flock = FlockManager::Existing();
    // Without a flock manager the crowd counts as zero.
    const int n = flock ? flock->SizeOfFlock() : 0;
    if (!ShopRules::DeliveryMayStart(now, s_timeOfLastDelivery, n))
        return;
    m_waitingToBeDelivered = false;
    // Stamped at once, so an item that asks later in the same frame already sees this delivery.
    s_timeOfLastDelivery = now;
    DoDelivery();
}

void Pickupable::DoDelivery()
{
    // The joints must let go first, or the hands would pull at the item during its flight.
    Throw();
    m_moveTimer = 0.0f;
    DeliveryZone* zone = m_moveDeliveryZone.Get();
    // Fixed for the whole flight, so a bin that moves meanwhile is not followed. If the zone is
    // gone, the item's own position serves as the destination.
    m_moveDestination = zone ? zone->BinPosition() : GetTransform().Position();
    m_moveOrigin = GetTransform().Position();
    for (platform::BoxCollider* collider : GetObject().GetComponentsInChildren<platform::BoxCollider>())
        collider->SetEnabled(false);
    if (platform::Rigidbody* body = m_rigidBody.Get())
    {
        body->SetUseGravity(false);
        // The flight places the item every frame; what it carried from the crowd would only jitter.
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
    }
    // Measured now, at the size the item has before the flight starts to shrink it.
    m_binMoveTargetScale = ShopRules::BinTargetScale(Size());
    // The level's progress and the trip's money are credited together, with whatever completing the
    // level stores.
    platform::KeyValueStore::Transaction transaction(GetObject().GetEngine().Store());
    if (ZendriGameplay::ResourcesManager* resources = ZendriGameplay::ResourcesManager::Existing())
    {
        resources->Add(economy::RESOURCE_SHOP_PROGRESS, m_value);
        resources->Add(economy::RESOURCE_CURRENT_SHOPPING, m_value);
    }
}

void Pickupable::UpdateMovementToBin(float deltaTime)
{
    m_moveTimer += deltaTime;
    const float t = m_moveTimer / m_moveDuration;
    // The update that completes the flight goes straight to Land and does not place the item
    // again, so it keeps the position and scale of the update before.
    if (t >= 1.0f)
    {
        Land();
        return;
    }
    GetTransform().SetPosition(ShopRules::FlightPosition(m_moveOrigin, m_moveDestination,
                                                         m_xzTrajectory.Evaluate(t),
                                                         m_yTrajectory.Evaluate(t), m_trajectoryHeight));
    // Worked out from the original scale each time; multiplying the current scale would compound
    // the shrinking from frame to frame.
    GetTransform().SetLocalScale(m_originalScale * ShopRules::FlightScaleFactor(t, m_shrinkStartTime,
                                                                                m_shrinkEndTime,
                                                                                m_binMoveTargetScale));
}

void Pickupable::Land()
{
    // Sent before the item is switched off. Listeners such as BinLoad read its parts and its
    // shrunken scale from the object itself.
    GameplayEvents::SendDeliveryLandedEvent(GetObject(), m_value);
    GetObject().SetActive(false);
    // The zone may have gone during the flight; the item has then still landed, but no bin pulses
    // and no delivery is counted.
    if (DeliveryZone* zone = m_moveDeliveryZone.Get())
        zone->PulseBin(m_value);
}

void Pickupable::Register(platform::TypeRegistry& registry)
{
    registry.Component<Pickupable>("Pickupable")
        .Field("m_attachPoints", &Pickupable::m_attachPoints)
        .Field("m_colliders", &Pickupable::m_colliders)
        .Field("m_pelvisCarried", &Pickupable::m_pelvisCarried)
        .Field("m_trajectoryHeight", &Pickupable::m_trajectoryHeight)
        .Field("m_yTrajectory", &Pickupable::m_yTrajectory)
        .Field("m_xzTrajectory", &Pickupable::m_xzTrajectory)
        .Field("m_shrinkStartTime", &Pickupable::m_shrinkStartTime)
        .Field("m_shrinkEndTime", &Pickupable::m_shrinkEndTime)
        .Field("m_renderer", &Pickupable::m_renderer)
        .Field("m_value", &Pickupable::m_value)
        .Range(0);
}
