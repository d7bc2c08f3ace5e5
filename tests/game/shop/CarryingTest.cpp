#include "TestEngine.h"
#include "game/crowd/FlockAIController.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "game/economy/ResourcesManager.h"
#include "game/shop/DeliveryZone.h"
#include "game/shop/Pickupable.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/data/DataLoader.h"
#include "platform/data/LayerTable.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// A shipped follower steered by hand toward what it should run into, the truck and a floor.
class CarryFixture : public ::testing::Test
{
protected:
    TestEngine m_engine;
    DeliveryZone* m_zone = nullptr;

    void SetUp() override
    {
        Block("Floor", "Floor", {0, -0.5f, 0}, {80, 1, 80});
        m_engine->CreateObject("Flock")->AddComponent<FlockManager>();
        ZendriGameplay::ResourcesManager::Instance(); // what deliveries are credited to
        m_engine->Instantiate(*m_engine->Data().LoadTemplate("Shop/Truck"));
        m_engine.Frames(1);
        m_zone = m_engine->FindFirstComponent<DeliveryZone>();
        ASSERT_NE(m_zone, nullptr);
    }
    platform::Object* Block(const char* name, const char* layer, const glm::vec3& at, const glm::vec3& size)
    {
        platform::Object* block = m_engine->CreateObject(name);
        block->SetLayer(m_engine->Layers().NameToLayer(layer));
        block->GetTransform().SetPosition(at);
        block->AddComponent<platform::BoxCollider>()->SetSize(size);
        return block;
    }
    Pickupable* Item(const std::string& kind, const glm::vec3& at)
    {
        platform::Object* item = m_engine->Instantiate(*m_engine->Data().LoadTemplate("Items/" + kind));
        item->GetTransform().SetPosition(at);
        return item->GetComponent<Pickupable>();
    }
    FlockAgentPawn* Follower(const glm::vec3& at)
    {
        platform::Object* follower = m_engine->Instantiate(*m_engine->Data().LoadTemplate("Crowd/Follower"));
        follower->GetTransform().SetPosition(at);
        // Steered by the test rather than by the leader.
        follower->GetComponent<FlockAIController>()->SetEnabled(false);
        return follower->GetComponent<FlockAgentPawn>();
    }
    // Runs toward a point until the condition holds; false when it did not within the frames.
    bool RunTo(FlockAgentPawn* pawn, const glm::vec3& target, const std::function<bool()>& done,
               int frames = 600)
    {
        return m_engine.RunUntil(
            [&]
            {
                glm::vec3 d = target - pawn->GetPosition();
                d.y = 0.0f;
                const glm::vec3 v = glm::length(d) > 0.3f ? glm::normalize(d) * 3.0f : glm::vec3(0.0f);
                pawn->SetTargetVelocity(v);
                // The controller body at the target speed at once: locomotion's tuning is not under test.
                platform::Rigidbody* body = pawn->ControllerBody();
                body->SetVelocity({v.x, body->Velocity().y, v.z});
                return done();
            },
            frames);
    }
};
} // namespace

TEST_F(CarryFixture, AFollowerGrabsAnItemWithAHandCarriesItToTheTruckAndItIsCredited)
{
    FlockAgentPawn* pawn = Follower({0, 0, -8});
    Pickupable* item = Item("CerealBox", {0, 0.3f, -4});
    m_engine.Frames(30);
    ASSERT_TRUE(
        RunTo(pawn, item->GetTransform().Position(), [&] { return pawn->CarriedInHand(0) != nullptr; }));
    EXPECT_EQ(pawn->CarriedInHand(0), item);
    EXPECT_EQ(pawn->CarriedInHand(1), nullptr);
    ASSERT_NE(item->AttachPoints()[0]->ConnectedBody(), nullptr);
    EXPECT_EQ(item->AttachedPawn(0), pawn);

    // Carried, not pushed: the item keeps up with the pawn to the truck's zone.
    const glm::vec3 zone = m_zone->GetTransform().Position();
    ASSERT_TRUE(RunTo(
        pawn, zone, [&] { return item->MoveTimer() >= 0.0f; }, 900));
    EXPECT_EQ(pawn->CarriedInHand(0), nullptr) << "thrown into the bin";
    EXPECT_EQ(ZendriGameplay::ResourcesManager::Instance()->GetResource("game_bank"), item->Value());
    ASSERT_TRUE(m_engine.RunUntil([&] { return !item->GetObject().IsActiveSelf(); }, 120));
    EXPECT_EQ(m_zone->DeliveryCount(), 1);
}

// The same thin wall right in front of the item, its pickup trigger reaching through: scenery blocks the
// pawn's sight, a wall on a layer outside the scenery mask stops the pawn just the same but not its sight.
TEST_F(CarryFixture, OnlySceneryBetweenTheHipsAndTheItemStopsTheGrab)
{
    for (const char* layer : {"Default", "Floor", "Water"})
    {
        // Side by side, far enough apart not to meet.
        const float x = layer[0] == 'D' ? -10.0f : layer[0] == 'F' ? 0.0f : 10.0f;
        FlockAgentPawn* pawn = Follower({x, 0, -8});
        Block("Wall", layer, {x, 1.0f, -4.3f}, {3, 2, 0.1f});
        Pickupable* item = Item("CerealBox", {x, 0.3f, -4.0f});
        m_engine.Frames(30);
        const bool grabbed = RunTo(
            pawn, item->GetTransform().Position(), [&] { return pawn->CarriedInHand(0) != nullptr; }, 240);
        EXPECT_EQ(grabbed, std::string(layer) == "Water") << layer;
        EXPECT_LT(pawn->GetPosition().z, -4.3f) << layer << ": the wall holds the pawn back";
    }
}

// Told to run while holding an item caught fast: after ten seconds it lets go, and still standing in the
// item's trigger it does not take it again.
TEST_F(CarryFixture, APawnDropsAnItemThatWillNotMoveOnceHeldForTenSeconds)
{
    FlockAgentPawn* pawn = Follower({0, 0, -8});
    Pickupable* item = Item("CerealBox", {0, 0.3f, -6.5f});
    m_engine.Frames(30);
    ASSERT_TRUE(
        RunTo(pawn, item->GetTransform().Position(), [&] { return pawn->CarriedInHand(0) != nullptr; }));
    const float pickedUp = m_engine->GetTime().TimeSinceLevelLoad();
    item->GetObject().GetComponent<platform::Rigidbody>()->SetIsKinematic(true); // caught on a shelf
    ASSERT_TRUE(m_engine.RunUntil(
        [&]
        {
            pawn->SetTargetVelocity({0, 0, 5});
            return pawn->CarriedInHand(0) == nullptr;
        },
        60 * 15));
    const float heldFor = m_engine->GetTime().TimeSinceLevelLoad() - pickedUp;
    EXPECT_GT(heldFor, 10.0f);
    EXPECT_LT(heldFor, 11.0f);
    EXPECT_EQ(item->NumOfUtilizedAttachPoints(), 0);
    EXPECT_EQ(item->AttachPoints()[0]->ConnectedBody(), nullptr);
    EXPECT_TRUE(item->m_colliders[0]->IsEnabled());
    m_engine.Frames(10);
    EXPECT_EQ(pawn->CarriedInHand(0), nullptr);
    EXPECT_EQ(pawn->CarriedInHand(1), nullptr);
}
