/*
 * Follows an item from the first grab to the payment: holders attach to its joints, the joints
 * carry it, the truck's zone lets it wait its turn, and a flight into the bin credits its value
 * and ends with the item hidden. Items and truck come from templates, while pawns and hands are
 * bare objects, so tests make holds by calling AttachTo directly. A flight needs a pawn registered
 * with the flock, which is why the delivery tests create one. A separate test writes small scenes
 * into a copy of the data folder to check which item values are accepted at load.
 */
#include "game/shop/Pickupable.h"
#include "TestEngine.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "game/economy/ResourcesManager.h"
#include "game/events/GameplayEvents.h"
#include "game/flow/GameManager.h"
#include "game/shop/DeliverySounds.h"
#include "game/shop/DeliveryZone.h"
#include "kit/KitAudio.h"
#include "platform/animation/Animator.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/data/DataLoader.h"
#include "platform/data/LoadError.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using platform::ConfigurableJoint;

namespace
{
// Shared by the tests through OnText; SetUp empties it, so each test counts its hints from zero.
std::vector<std::string> s_texts;
void OnText(const std::string& text)
{
    s_texts.push_back(text);
}
// Filled only while a test has OnGrab subscribed. The pointers are kept to compare identity and
// are not followed.
std::vector<std::pair<platform::Object*, platform::Object*>> s_grabs;
void OnGrab(platform::Object& item, platform::Object& pawn)
{
    s_grabs.emplace_back(&item, &pawn);
}
// The landing counterpart of the grab log: the item and the value it was announced with.
std::vector<std::pair<platform::Object*, int>> s_landings;
void OnLanding(platform::Object& item, int value)
{
    s_landings.emplace_back(&item, value);
}

// The shipped truck and items on a floor, a flock registry, and bare pawns that only hold things.
class ItemFixture : public ::testing::Test
{
protected:
    TestEngine m_engine;
    FlockManager* m_flock = nullptr;
    DeliveryZone* m_zone = nullptr;

    void SetUp() override
    {
        s_texts.clear();
        GameplayEvents::ShowFTUEText.Subscribe(&OnText);
        platform::Object* floor = m_engine->CreateObject("Floor");
        // The block is one unit thick, so a centre at -0.5 puts the floor's surface at height
        // zero.
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<platform::BoxCollider>()->SetSize({60, 1, 60});
        m_flock = m_engine->CreateObject("Flock")->AddComponent<FlockManager>();
        ZendriGameplay::ResourcesManager::Instance(); // what deliveries are credited to
        m_engine->Instantiate(*m_engine->Data().LoadTemplate("Shop/Truck"));
        m_engine.Frames(1);
        m_zone = m_engine->FindFirstComponent<DeliveryZone>();
        ASSERT_NE(m_zone, nullptr);
    }
    void TearDown() override { GameplayEvents::ShowFTUEText.Unsubscribe(&OnText); }

    Pickupable* Item(const std::string& kind, const glm::vec3& at)
    {
        platform::Object* item = m_engine->Instantiate(*m_engine->Data().LoadTemplate("Items/" + kind));
        item->GetTransform().SetPosition(at);
        return item->GetComponent<Pickupable>();
    }
    FlockAgentPawn* Pawn()
    {
        // It registers with the flock when it starts.
        return m_engine->CreateObject("Pawn")->AddComponent<FlockAgentPawn>();
    }
    platform::Rigidbody* Hand(const glm::vec3& at)
    {
        platform::Object* hand = m_engine->CreateObject("Hand");
        hand->GetTransform().SetPosition(at);
        auto* body = hand->AddComponent<platform::Rigidbody>();
        body->SetIsKinematic(true);
        return body;
    }
    // What deliveries have paid so far, read from the same resource the zone credits.
    int64_t Bank() { return ZendriGameplay::ResourcesManager::Instance()->GetResource("game_bank"); }
};
} // namespace

TEST_F(ItemFixture, HandsTakeTheNearestFreeGrabPointAndTheJointCarriesTheItem)
{
    Pickupable* item = Item("CardboardBox", {0, 0.3f, 0});
    m_engine.Frames(1);
    ASSERT_EQ(item->AttachPoints().size(), 2u);
    const auto renderer = item->GetObject().GetComponentInChildren<platform::render::MeshRenderer>(true);
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->ShowsWhenHidden()) << "on the floor it is scenery";
    platform::BoxCollider* solid = item->m_colliders.at(0).Get();
    ASSERT_NE(solid, nullptr);
    const glm::vec3 centre = item->GetTransform().Position();
    EXPECT_EQ(item->GetAttachPoint(centre), 0) << "equal distances: the lower index";
    // A quarter unit toward positive x is enough to make point 1 the nearer one.
    EXPECT_EQ(item->GetAttachPoint(centre + glm::vec3(0.25f, 0, 0)), 1);

    FlockAgentPawn* a = Pawn();
    FlockAgentPawn* b = Pawn();
    // Both hands start at the same spot next to point 1, so the second one ends at point 0 only
    // because point 1 is taken, not because of distance.
    platform::Rigidbody* handA = Hand(centre + glm::vec3(0.25f, 0, 0));
    platform::Rigidbody* handB = Hand(centre + glm::vec3(0.25f, 0, 0));
    item->AttachTo(handA, a, nullptr);
    ConfigurableJoint* right = item->AttachPoints()[1].Get();
    EXPECT_EQ(right->ConnectedBody(), handA);
    EXPECT_EQ(right->XMotion(), ConfigurableJoint::Motion::LOCKED);
    EXPECT_TRUE(solid->IsEnabled()) << "only the held point's collider goes off";
    EXPECT_TRUE(renderer->ShowsWhenHidden()) << "carried, it shows through walls with the crowd";
    item->AttachTo(handB, b, nullptr); // the nearer point is taken: the other one it is
    ConfigurableJoint* left = item->AttachPoints()[0].Get();
    EXPECT_EQ(left->ConnectedBody(), handB);
    // This collider belongs to point 0, which is why it stayed on during the first hold and goes
    // off with the second.
    EXPECT_FALSE(solid->IsEnabled());
    EXPECT_FALSE(item->CanBePickedUp());
    // Both points are taken, so this call must leave the item as it is: the count stays at two.
    item->AttachTo(Hand(centre), Pawn(), nullptr);
    EXPECT_EQ(item->NumOfUtilizedAttachPoints(), 2) << "a full item takes no more holders";
    EXPECT_EQ(s_texts, std::vector<std::string>{"GO TO THE EXIT"}) << "only the first grab since the start";

    // Carried: Bullet's joints drag the item along with the hands.
    for (int i = 0; i < 60; ++i)
    {
        // Both hands move by the same step, 0.01 up and 0.03 forward. Over 60 frames that makes
        // 0.6 and 1.8, the distances checked below, with 0.15 allowed for the joints' lag.
        for (platform::Rigidbody* hand : {handA, handB})
            hand->GetTransform().SetPosition(hand->GetTransform().Position() + glm::vec3(0, 0.01f, 0.03f));
        m_engine.Frames(1);
    }
    EXPECT_NEAR(item->GetTransform().Position().z, centre.z + 1.8f, 0.15f);
    EXPECT_NEAR(item->GetTransform().Position().y, centre.y + 0.6f, 0.15f);

    // This pawn held point 0, so that joint and its collider are released while the other pawn
    // keeps index 1; indices do not shift when a holder leaves.
    item->PawnLetsGo(b);
    EXPECT_TRUE(solid->IsEnabled());
    EXPECT_EQ(left->ConnectedBody(), nullptr);
    EXPECT_EQ(left->XMotion(), ConfigurableJoint::Motion::FREE);
    EXPECT_EQ(item->NumOfUtilizedAttachPoints(), 1);
    EXPECT_EQ(item->AttachedPawn(1), a);
    EXPECT_TRUE(item->CanBePickedUp());
    EXPECT_TRUE(renderer->ShowsWhenHidden());
    item->PawnLetsGo(a);
    EXPECT_FALSE(renderer->ShowsWhenHidden()) << "let go by all";

    // The start of a game resets the once-only hint. Both holders have let go by now, so the next
    // grab finds a free point.
    GameplayEvents::GameStarted.Send();
    item->AttachTo(handB, b, nullptr);
    EXPECT_EQ(s_texts.size(), 2u) << "a new game shows the hint again";
}

TEST_F(ItemFixture, PelvisItemsHoldThePelvisLooselyAndTakeTheOtherHandAsASecondHold)
{
    Pickupable* tv = Item("Television", {0, 0.6f, 0});
    m_engine.Frames(1);
    ASSERT_TRUE(tv->PelvisCarried());
    ASSERT_EQ(tv->HipAttachPoints().size(), tv->AttachPoints().size());
    // The world position of grab point 1. Placing the pelvis exactly there makes it the nearest
    // point, so the checks below can rely on index 1.
    const glm::vec3 end = tv->GetTransform().TransformPoint(tv->AttachPoints()[1]->Anchor());
    platform::Rigidbody* pelvis = Hand(end);
    platform::Rigidbody* hand = Hand(end + glm::vec3(0, 0.3f, 0));
    // The third argument is the second hold. It goes to the hip joint with the same index as the
    // point the pelvis took.
    tv->AttachTo(pelvis, Pawn(), hand);
    ConfigurableJoint* hold = tv->AttachPoints()[1].Get();
    ConfigurableJoint* second = tv->HipAttachPoints()[1].Get();
    EXPECT_EQ(hold->ConnectedBody(), pelvis);
    // Limited rather than locked as for an item held by hand, so the item keeps some play against
    // the pelvis.
    EXPECT_EQ(hold->YMotion(), ConfigurableJoint::Motion::LIMITED);
    EXPECT_EQ(second->ConnectedBody(), hand);
    EXPECT_EQ(second->ZMotion(), ConfigurableJoint::Motion::LIMITED);
    EXPECT_FLOAT_EQ(second->GetLinearLimit().m_limit, 0.2f);
    EXPECT_EQ(second->Anchor(), hold->Anchor());
    // The hip joint of the other point stays free, which shows that the two lists are paired by
    // index.
    EXPECT_EQ(tv->HipAttachPoints()[0]->ConnectedBody(), nullptr);
}

TEST_F(ItemFixture, DeliveriesAreSpacedByCrowdSizeOneFlightPerFrameAtMost)
{
    for (int i = 0; i < 8; ++i)
        Pawn();
    m_engine.Frames(1);
    ASSERT_EQ(m_flock->SizeOfFlock(), 8);
    std::vector<Pickupable*> items;
    const glm::vec3 zone = m_zone->GetTransform().Position();
    // Ten apples in a row, 0.45 apart, from 2 units left of the zone's centre to about 2 units
    // right of it, so they all wait at the same time.
    for (int i = 0; i < 10; ++i)
        items.push_back(Item("Apple", {zone.x - 2.0f + 0.45f * i, 0.2f, zone.z}));
    std::vector<double> starts;
    std::vector<bool> started(items.size(), false);
    ASSERT_TRUE(m_engine.RunUntil(
        [&]
        {
            // The move timer is negative until a flight begins, so an item's first non-negative
            // reading marks its start. Counting these within one frame catches two items leaving
            // together.
            int thisFrame = 0;
            for (size_t i = 0; i < items.size(); ++i)
                if (!started[i] && items[i]->MoveTimer() >= 0.0f)
                {
                    started[i] = true;
                    starts.push_back(m_engine->GetTime().Now());
                    ++thisFrame;
                }
            EXPECT_LE(thisFrame, 1);
            return starts.size() == items.size();
        },
        600));
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_GT(starts[i] - starts[i - 1], 0.06) << i;
    // The wait ended as the last flight began, so all ten apples at 40 each are paid before the
    // last has landed.
    EXPECT_EQ(Bank(), 10 * 40) << "credited as each flight begins";
}

TEST_F(ItemFixture, WithoutARegisteredPawnWaitingItemsNeverFly)
{
    const glm::vec3 zone = m_zone->GetTransform().Position();
    Pickupable* item = Item("Apple", {zone.x, 0.2f, zone.z});
    // Two seconds, far longer than the wait between deliveries for a single pawn, so the missing
    // pawn is what holds the item back.
    m_engine.Frames(120);
    EXPECT_TRUE(item->IsWaitingToBeDelivered());
    EXPECT_LT(item->MoveTimer(), 0.0f);
    EXPECT_EQ(Bank(), 0);
    // A pawn arriving lets it go.
    Pawn();
    m_engine.Frames(2);
    EXPECT_TRUE(item->IsFlying());
}

// The time-out empties the flock, and the end of the level then registers the crowd it puts on the
// truck: an item still waiting, or one that comes into the zone later, must not fly and be paid then,
// after the tally has been taken. A flight under way finishes; the next start plays as usual.
TEST_F(ItemFixture, NoFlightStartsOnceTheTimeIsUpUntilTheNextStart)
{
    const glm::vec3 zone = m_zone->GetTransform().Position();
    Pawn();
    Pickupable* flying = Item("Apple", {zone.x, 0.2f, zone.z});
    Pickupable* waiting = Item("Apple", {zone.x + 1.0f, 0.2f, zone.z}); // its turn comes 0.48 s later
    Pickupable* late = Item("Apple", {zone.x + 20.0f, 0.2f, zone.z});
    ASSERT_TRUE(m_engine.RunUntil([&] { return flying->IsFlying(); }, 60));
    // Still well inside the 0.48 s spacing, so the second apple is in the queue when the time runs
    // out.
    m_engine.Frames(2);
    ASSERT_TRUE(waiting->IsWaitingToBeDelivered());
    GameplayEvents::SendTimeOutEvent();
    m_engine.Frames(30);
    Pawn(); // the end crowd
    // Brought in only after the time-out, to cover an item that was never in the queue before.
    late->GetTransform().SetPosition({zone.x - 1.0f, 0.2f, zone.z});
    // Together with the 30 frames above this makes two seconds, more than a flight takes and
    // several turns of the queue.
    m_engine.Frames(90);
    EXPECT_FALSE(flying->GetObject().IsActiveSelf()) << "the flight under way lands";
    for (Pickupable* item : {waiting, late})
    {
        EXPECT_LT(item->MoveTimer(), 0.0f);
        // The waiting item has been taken off the queue and the late one was never put on it.
        EXPECT_FALSE(item->IsWaitingToBeDelivered());
    }
    EXPECT_EQ(Bank(), 40) << "only the flight begun before the time-out is paid";

    GameplayEvents::GameStarted.Send();
    // The apple was already inside the zone when the game started again, so it is taken out and
    // brought back to make it enter anew.
    late->GetTransform().SetPosition({zone.x + 20.0f, 0.2f, zone.z});
    m_engine.Frames(2);
    late->GetTransform().SetPosition({zone.x - 1.0f, 0.2f, zone.z});
    EXPECT_TRUE(m_engine.RunUntil([&] { return late->IsFlying(); }, 60)) << "the next start plays as usual";
}

TEST_F(ItemFixture, FlightShrinksLargeItemsAndLandsInTheFrameItsTimeIsUpWithoutAFinalPlacement)
{
    Pawn();
    // At this step a flight of one second is 30 frames, which lets the test count them exactly.
    m_engine->SetFrameTime(1.0 / 30.0);
    m_engine.Frames(1);
    ASSERT_EQ(m_flock->SizeOfFlock(), 1);
    const glm::vec3 zone = m_zone->GetTransform().Position();
    // The two items lie on opposite sides of the zone's centre, 4 units apart, so that they do not
    // touch while waiting.
    Pickupable* box = Item("CardboardBox", {zone.x, 0.3f, zone.z - 2.0f});
    Pickupable* tv = Item("Television", {zone.x, 0.6f, zone.z + 2.0f});
    const glm::vec3 tvScale = tv->GetTransform().LocalScale();
    // With one pawn the starts are 0.48 s apart and a flight lasts a second, so the two flights
    // overlap. The wait ends in the frame the later one begins, and the frame count below relies
    // on that being the television.
    ASSERT_TRUE(m_engine.RunUntil([&] { return box->IsFlying() && tv->IsFlying(); }, 60));
    EXPECT_FLOAT_EQ(box->BinMoveTargetScale(), 1.0f) << "diagonal " << box->Size();
    ASSERT_GT(tv->Size(), 0.9f);
    // Items larger than 0.9 shrink until their size is 0.9: one of size 1.8 would get a scale of
    // 0.5. Smaller ones, like the box, keep a scale of 1.
    EXPECT_NEAR(tv->BinMoveTargetScale(), 0.9f / tv->Size(), 1e-5f);
    // Neither item has landed yet; both were paid when their flights began.
    EXPECT_EQ(Bank(), box->Value() + tv->Value());

    // Frame by frame to the landing: 30 frames of 1/30 s, the start frame included.
    int frames = 1;
    glm::vec3 last = tv->GetTransform().Position();
    // The limit of 40 frames ends the loop even if the item never lands.
    while (tv->GetObject().IsActiveSelf() && frames < 40)
    {
        // Noted before each frame, so after the loop it holds the position from just before the
        // landing frame.
        last = tv->GetTransform().Position();
        m_engine.Frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(tv->GetTransform().Position(), last) << "hidden where the previous frame left it";
    // The landing frame applies no last step, so the scale is only close to its target; hence the
    // tolerance.
    EXPECT_NEAR(tv->GetTransform().LocalScale().x, tvScale.x * tv->BinMoveTargetScale(), 0.02f);
    EXPECT_EQ(std::string(m_zone->m_binAnimator->CurrentStateInfo(1).m_name), DeliveryZone::ANIM_PULSE_BIG);
    // The flight leaves the item shrunk. The scale from before it is remembered and comes back
    // exactly, not by dividing the factor out.
    tv->SetOriginalScaleBack();
    EXPECT_EQ(tv->GetTransform().LocalScale(), tvScale);
}

// Each hold is announced with its item and holder; a landing with its item and value, and the truck
// it landed in sounds it.
TEST_F(ItemFixture, GrabsAndLandingsAreAnnouncedAndTheTruckSoundsItsLandings)
{
    KitAudio audio(m_engine);
    // SetUp clears only the hint texts, so these two logs are emptied here.
    s_grabs.clear();
    s_landings.clear();
    GameplayEvents::ItemGrabbed.Subscribe(&OnGrab);
    GameplayEvents::DeliveryLanded.Subscribe(&OnLanding);
    Pickupable* box = Item("CardboardBox", {0, 0.3f, 0});
    m_engine.Frames(1);
    const glm::vec3 centre = box->GetTransform().Position();
    FlockAgentPawn* a = Pawn();
    FlockAgentPawn* b = Pawn();
    // At equal distances the first holder gets point 0 and the second point 1, which leaves
    // nothing for the third.
    box->AttachTo(Hand(centre), a, nullptr);
    box->AttachTo(Hand(centre), b, nullptr);
    box->AttachTo(Hand(centre), Pawn(), nullptr); // full: no hold
    using Grab = std::pair<platform::Object*, platform::Object*>;
    // Two entries for three calls: a refused hold is not announced.
    EXPECT_EQ(s_grabs, (std::vector<Grab>{{&box->GetObject(), &a->GetObject()},
                                          {&box->GetObject(), &b->GetObject()}}));

    const DeliverySounds* sounds = m_zone->GetObject().GetComponent<DeliverySounds>();
    ASSERT_NE(sounds, nullptr);
    // The cast to a reference throws if the engine runs on another backend, so the test stops here
    // instead of counting on the wrong one.
    auto& backend = dynamic_cast<platform::audio::NullAudioBackend&>(
        m_engine->FindSystem<platform::audio::AudioSystem>()->Backend());
    // Compares the shared pointers, so a channel counts only if it plays this very clip object.
    auto plays = [&](const std::shared_ptr<const platform::audio::AudioClip>& clip)
    {
        int n = 0;
        for (const auto& entry : backend.Channels())
            n += entry.second.m_clip == clip ? 1 : 0;
        return n;
    };
    const glm::vec3 zone = m_zone->GetTransform().Position();
    Pickupable* apple = Item("Apple", {zone.x, 0.2f, zone.z});
    // The pawns created for the holds above also form the crowd without which this apple would
    // never fly.
    ASSERT_TRUE(m_engine.RunUntil([&] { return !apple->GetObject().IsActiveSelf(); }, 120));
    EXPECT_EQ(s_landings,
              (std::vector<std::pair<platform::Object*, int>>{{&apple->GetObject(), apple->Value()}}));
    EXPECT_EQ(plays(sounds->m_deliverySound), 1);
    EXPECT_EQ(plays(sounds->m_pulseSound), 1);
    // TearDown removes only the hint handler, so these two have to go here.
    GameplayEvents::ItemGrabbed.Unsubscribe(&OnGrab);
    GameplayEvents::DeliveryLanded.Unsubscribe(&OnLanding);
}

// An item's value is money the level pays: a negative one is a data mistake refused at load, with the
// file, the object and the field, and nothing of the scene is made.
TEST(PickupableData, ANegativeValueIsRefusedAtLoad)
{
    // A copy, so that scenes can be added without touching the real data. It is declared before
    // the engine and therefore destroyed after it, when nothing uses the folder any more.
    TempDir dir;
    std::filesystem::copy(AISLEMOB_DATA_DIR, dir.m_path, std::filesystem::copy_options::recursive);
    TestEngine e(dir.m_path);
    // The cases sit around the limit: -1 is the first value refused and 0 the last one accepted.
    const struct
    {
        int m_value;
        bool m_loads;
    } cases[] = {{-100, false}, {-1, false}, {0, true}, {250, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_value);
        const std::string scene = "goods " + std::to_string(c.m_value);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before the scene is loaded.
        std::ofstream(dir.m_path / "scenes" / (scene + ".json"))
            << R"({"objects": [{"name": "Goods", "children": [{"name": "Melon", "template": "Items/Watermelon",
               "overrides": {"": {"components": {"Pickupable": {"m_value": )"
            << c.m_value << "}}}}}]}]}";
        // Taken anew for each case, because additive loading keeps the objects of the cases that
        // loaded.
        const size_t before = e->ObjectCount();
        try
        {
            e->LoadScene(scene, platform::LoadMode::ADDITIVE);
            // Reached only when nothing was thrown, so a negative value that slips through fails
            // here; a good value that is refused fails in the handler below.
            EXPECT_TRUE(c.m_loads);
        }
        catch (const platform::LoadError& error)
        {
            EXPECT_FALSE(c.m_loads) << error.what();
            // For -100 the message has to contain scenes/goods -100.json, the path of the object
            // inside its parent, the field's name and the lowest value allowed.
            for (const std::string piece : {"scenes/" + scene + ".json", std::string("\"Goods/Melon\""),
                                            std::string("\"m_value\""), std::string("at least 0")})
                EXPECT_NE(std::string(error.what()).find(piece), std::string::npos) << error.what();
            e.Frames(1);
            EXPECT_EQ(e->ObjectCount(), before);
        }
    }
}
