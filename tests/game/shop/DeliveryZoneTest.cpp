/*
 * Builds the truck from its template in a test engine and checks how its delivery zone answers
 * people leaving, landings in the bin and the order to drive off; a separate test opens the front
 * doors on bare objects. Plain handler functions subscribed to the gameplay events append to one
 * shared log, so the order of different events can be compared as a single list. The log outlives
 * each fixture, so SetUp clears it before subscribing and TearDown removes the handlers again.
 * Tests move colliders or call the zone, run frames, then read the animator's states and the log.
 */
#include "game/shop/DeliveryZone.h"
#include "TestEngine.h"
#include "game/events/GameplayEvents.h"
#include "game/flow/GameManager.h"
#include "game/shop/FrontDoors.h"
#include "platform/animation/Animator.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/data/DataLoader.h"
#include "platform/data/LayerTable.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleBurst.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Kept at namespace scope because the handlers are plain functions with no fixture to write to.
// Entries stand in order of arrival.
std::vector<std::string> s_events;
// Zero means the end event has not come yet, so a wait can simply test for non-zero.
uint64_t s_endFrame = 0;
// Borrowed from the fixture's engine and set in SetUp before any handler is subscribed, because
// OnEnd reads the frame counter through it.
platform::Engine* s_engine = nullptr;
void OnText(const std::string& text)
{
    s_events.push_back("text:" + text);
}
void OnGoodJob()
{
    s_events.push_back("GoodJob");
}
void OnTimeOut()
{
    s_events.push_back("TimeOut");
}
void OnEnd()
{
    s_events.push_back("End");
    s_endFrame = s_engine->GetTime().FrameCount();
}

// The shipped truck, with a log of the hub events the zone sends.
class TruckFixture : public ::testing::Test
{
protected:
    TestEngine m_engine;
    DeliveryZone* m_zone = nullptr;
    platform::animation::Animator* m_animator = nullptr;

    void SetUp() override
    {
        s_events.clear();
        s_endFrame = 0;
        s_engine = &*m_engine;
        GameplayEvents::ShowFTUEText.Subscribe(&OnText);
        GameplayEvents::FTUEGoodJobMessage.Subscribe(&OnGoodJob);
        GameplayEvents::TimeOut.Subscribe(&OnTimeOut);
        GameplayEvents::EndOfGameSequence.Subscribe(&OnEnd);
        m_engine->Instantiate(*m_engine->Data().LoadTemplate("Shop/Truck"));
        m_engine.Frames(1);
        m_zone = m_engine->FindFirstComponent<DeliveryZone>();
        ASSERT_NE(m_zone, nullptr);
        m_animator = m_zone->m_binAnimator.Get();
        ASSERT_NE(m_animator, nullptr);
    }
    // Each handler added in SetUp is removed here, so that the next test does not start with
    // leftover ones writing to the log.
    void TearDown() override
    {
        GameplayEvents::ShowFTUEText.Unsubscribe(&OnText);
        GameplayEvents::FTUEGoodJobMessage.Unsubscribe(&OnGoodJob);
        GameplayEvents::TimeOut.Unsubscribe(&OnTimeOut);
        GameplayEvents::EndOfGameSequence.Unsubscribe(&OnEnd);
    }

    // A crowd member's reference collider, kept out of the zone until moved.
    platform::Object* Person(const char* layer = "CharacterReference")
    {
        platform::Object* person = m_engine->CreateObject("Person");
        person->SetLayer(m_engine->Layers().NameToLayer(layer));
        person->GetTransform().SetPosition({40, 1, 40});
        // Kinematic, so the person stays where Move puts it instead of falling or being pushed.
        person->AddComponent<platform::Rigidbody>()->SetIsKinematic(true);
        person->AddComponent<platform::SphereCollider>();
        return person;
    }
    // Teleports the person to the zone's own position or back to the far corner, then runs two
    // frames so that the overlap change has been handled before the caller reads the count.
    void Move(platform::Object* person, bool inside)
    {
        person->GetTransform().SetPosition(inside ? m_zone->GetTransform().Position() : glm::vec3(40, 1, 40));
        m_engine.Frames(2);
    }
    // Layer 0 of the animator carries the truck's driving states; layer 1, read by BinState,
    // carries the bin's pulses. The two run side by side, so each needs its own query.
    std::string BaseState() const { return std::string(m_animator->CurrentStateInfo(0).m_name); }
    std::string BinState() const { return std::string(m_animator->CurrentStateInfo(1).m_name); }
    // Counts the bursts in the whole engine, so tests compare with a count taken beforehand rather
    // than with a fixed number.
    size_t Bursts() const
    {
        return m_engine.m_engine.FindAllComponents<platform::render::ParticleBurst>().size();
    }
};
} // namespace

TEST_F(TruckFixture, TruckDrivesInOnceWhenTheLastCrowdMemberLeavesTheZone)
{
    platform::Object* a = Person();
    platform::Object* b = Person();
    platform::Object* c = Person();
    platform::Object* item = Person("Pickupable"); // other layers are not counted
    for (platform::Object* p : {a, b, c, item})
        Move(p, true);
    EXPECT_EQ(m_zone->NumberOfPeopleInTheDeliveryZone(), 3);
    Move(a, false);
    Move(b, false);
    // One person is still inside, so the truck must stay parked; only the step from one to zero
    // sends it in.
    EXPECT_EQ(m_zone->NumberOfPeopleInTheDeliveryZone(), 1);
    EXPECT_FALSE(m_zone->TruckHasDrivenIn());
    EXPECT_EQ(BaseState(), "parked");
    Move(c, false);
    EXPECT_EQ(m_zone->NumberOfPeopleInTheDeliveryZone(), 0);
    EXPECT_TRUE(m_zone->TruckHasDrivenIn());
    EXPECT_EQ(BaseState(), DeliveryZone::ANIM_DRIVE_IN);
    m_engine.Frames(30);
    // Taken half a second into the drive-in. A restart would throw the normalized time back toward
    // zero, so a larger value after the second emptying proves the state ran on.
    const float driven = m_animator->CurrentStateInfo(0).m_normalizedTime;
    // Later comings and goings change only the count: the drive-in does not start over.
    Move(a, true);
    EXPECT_EQ(m_zone->NumberOfPeopleInTheDeliveryZone(), 1);
    Move(a, false);
    EXPECT_EQ(BaseState(), DeliveryZone::ANIM_DRIVE_IN);
    EXPECT_GT(m_animator->CurrentStateInfo(0).m_normalizedTime, driven);
}

TEST_F(TruckFixture, SmallDeliveriesPulseOnceAndBigOnesPulseHarderWithAnExtraBurst)
{
    const size_t before = Bursts();
    // 999 and 1000 sit on either side of the limit: the big pulse starts at 1000 itself.
    m_zone->PulseBin(999);
    EXPECT_EQ(BinState(), DeliveryZone::ANIM_PULSE_SMALL);
    EXPECT_EQ(Bursts(), before + 1);
    m_zone->PulseBin(1000);
    EXPECT_EQ(BinState(), DeliveryZone::ANIM_PULSE_BIG);
    // One burst from the small pulse and two from the big one make three.
    EXPECT_EQ(Bursts(), before + 3);
    // The first landing asks for more; later ones say nothing.
    EXPECT_EQ(s_events, std::vector<std::string>{"text:COLLECT MORE!"});
    // Bursts clear themselves away.
    m_engine.Frames(120);
    EXPECT_EQ(Bursts(), before);
}

TEST_F(TruckFixture, FifteenthLandingEndsTheTutorialAndTheLevelEndsTwoSecondsLater)
{
    for (int i = 0; i < 14; ++i)
        m_zone->PulseBin(10);
    // Fourteen landings have logged just the first one's text.
    EXPECT_EQ(s_events.size(), 1u);
    m_zone->PulseBin(10);
    const uint64_t at = m_engine->GetTime().FrameCount();
    const std::vector<std::string> ending{"text:COLLECT MORE!", "text:", "GoodJob", "TimeOut"};
    // The fifteenth landing sends its events inside the PulseBin call, so the log is complete
    // without running a frame.
    EXPECT_EQ(s_events, ending);
    ASSERT_TRUE(m_engine.RunUntil([] { return s_endFrame != 0; }, 300));
    // Two seconds at 60 frames a second are 120 frames, give or take one for rounding.
    EXPECT_NEAR(static_cast<double>(s_endFrame - at), 120.0, 1.0);
    m_zone->PulseBin(10);
    m_engine.Frames(180);
    EXPECT_EQ(s_events.size(), ending.size() + 1) << "the sixteenth landing does nothing further";
}

TEST_F(TruckFixture, LandingsNeverEndALevelOnceTheTutorialIsDone)
{
    // Set after SetUp has created the truck, so the zone has to look at the flag later than its
    // creation.
    m_engine->Store().SetInt(GameManager::KEY_FTUE, 1);
    for (int i = 0; i < 20; ++i)
        m_zone->PulseBin(10);
    // Longer than the 120 frames the end would take, so a delayed end event would show up in the
    // log.
    m_engine.Frames(180);
    EXPECT_EQ(s_events, std::vector<std::string>{"text:COLLECT MORE!"});
}

TEST_F(TruckFixture, EndSequenceSpawnPointsWrapAround)
{
    const int n = m_zone->EndSequenceSpawnPointCount();
    ASSERT_GT(n, 1);
    // With four points, for example, index 5 gives point 1. Comparing with point 1 rather than 0
    // tells wrapping from a fallback to the first point, which is why more than one point is
    // required.
    EXPECT_EQ(m_zone->GetEndSequenceSpawnPoint(n + 1), m_zone->GetEndSequenceSpawnPoint(1));
    EXPECT_NE(m_zone->GetEndSequenceSpawnPoint(1), m_zone->GetEndSequenceSpawnPoint(0));
    EXPECT_NE(m_zone->GetEndSequenceSpawnPoint(0), nullptr);
}

TEST_F(TruckFixture, DriveOffNeedsTheDriveInThenGoesStraightAtFourAndAHalfUnitsASecond)
{
    platform::Transform& root = m_animator->GetTransform();
    const glm::vec3 parked = root.LocalPosition();
    m_zone->AnimateTruckDrivingOff();
    m_engine.Frames(10);
    EXPECT_EQ(root.LocalPosition(), parked) << "a truck that never drove in stays put";

    platform::Object* person = Person();
    Move(person, true);
    Move(person, false);
    m_engine.Frames(150); // the drive-in is over
    ASSERT_EQ(BaseState(), "in place");
    const glm::vec3 inPlace = root.LocalPosition();
    m_engine->SetFrameTime(0.1);
    // One frame passes at the new length first, because the drive-off takes its first step inside
    // the call and uses the current frame's time: 4.5 units a second times 0.1 s is 0.45.
    m_engine.Frames(1);
    m_zone->AnimateTruckDrivingOff();
    EXPECT_NEAR(root.LocalPosition().x, inPlace.x - 0.45f, 1e-4f)
        << "the first frame of the drive-off runs at once";
    m_engine.Frames(1);
    EXPECT_NEAR(root.LocalPosition().x, inPlace.x - 0.9f, 1e-4f);
    EXPECT_FLOAT_EQ(root.LocalPosition().z, inPlace.z);
    // The animator is gone from the root by now, so m_animator, BaseState and BinState must not be
    // used after this point.
    EXPECT_EQ(root.GetObject().GetComponent<platform::animation::Animator>(), nullptr);
}

TEST(FrontDoors, OpenAlongTheCurveEachToItsOwnSideAndStop)
{
    TestEngine e;
    platform::Object* root = e->CreateObject("Doors");
    platform::Object* left = e->CreateObject("L", &root->GetTransform());
    platform::Object* right = e->CreateObject("R", &root->GetTransform());
    left->GetTransform().SetLocalPosition({-1, 0, 0});
    right->GetTransform().SetLocalPosition({1, 0, 0});
    // Fields are in place before the creation step, as when loaded from data.
    root->SetActive(false);
    auto* doors = root->AddComponent<FrontDoors>();
    doors->m_doors = {&left->GetTransform(), &right->GetTransform()};
    doors->m_openingDistance = 2.0f;
    doors->m_openingDuration = 0.5f;
    doors->m_openingCurve = ZendriGameplay::FloatCurve::Linear();
    root->SetActive(true);
    e.Frames(5);
    EXPECT_EQ(left->GetTransform().LocalPosition(), glm::vec3(-1, 0, 0)) << "shut until the event";

    // Each frame is a quarter of the 0.5 s opening. Two frames are half of it, and half of the
    // distance 2 moves the doors from -1 and 1 to -2 and 2.
    e->SetFrameTime(0.125);
    e.Frames(1);
    GameplayEvents::SendOpenFrontDoorsEvent();
    e.Frames(2);
    EXPECT_NEAR(left->GetTransform().LocalPosition().x, -2.0f, 1e-5f);
    EXPECT_NEAR(right->GetTransform().LocalPosition().x, 2.0f, 1e-5f);
    e.Frames(4);
    EXPECT_NEAR(left->GetTransform().LocalPosition().x, -3.0f, 1e-5f);
    EXPECT_NEAR(right->GetTransform().LocalPosition().x, 3.0f, 1e-5f);
    // Six frames make 0.75 s, one and a half times the duration, yet the timer stops at 1 and the
    // doors at the full distance.
    EXPECT_FLOAT_EQ(doors->Timer(), 1.0f);

    // Opening again starts over from where they stood at first; one long frame opens them fully.
    GameplayEvents::SendOpenFrontDoorsEvent();
    // Four times the opening duration in one step. Had the second opening started from the open
    // position, the left door would end at -5 instead of -3.
    e->SetFrameTime(2.0);
    e.Frames(1);
    EXPECT_NEAR(left->GetTransform().LocalPosition().x, -3.0f, 1e-5f);
}
