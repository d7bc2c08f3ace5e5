#include "game/crowd/FlockAgentPawn.h"
#include "TestEngine.h"
#include "game/crowd/FlockAIController.h"
#include "game/crowd/FlockManager.h"
#include "game/events/GameplayEvents.h"
#include "platform/animation/Animator.h"
#include "platform/data/DataLoader.h"
#include "platform/data/LayerTable.h"
#include "platform/physics/BoxCollider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using platform::Object;

namespace
{
// A wait resumes in the first frame at or after its time: each wait in a chain may add one frame.
constexpr double FRAME_SLACK = 5.0 / 60.0;

// A pawn without gravity whose hips are a plain child placed by hand, so the lag is exact; zones to
// step into: two overlapping jump zones, a stricter one, a bare one, two overlapping fans.
class PawnFixture : public ::testing::Test
{
protected:
    // The files have to exist before the engine is created on the folder. The layer list is copied
    // because the zones name the layer JumpZone, and the flock manager is added before any pawn is
    // made.
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.m_path / "templates");
        std::filesystem::create_directories(m_dir.m_path / "physics");
        std::filesystem::copy_file(std::filesystem::path(AISLEMOB_DATA_DIR) / "physics/layers.json",
                                   m_dir.m_path / "physics/layers.json");
        // Minimum and maximum get-up time are both 1.2, which turns the drawn wait into a fixed
        // one that the timing tests can add up.
        std::ofstream(m_dir.m_path / "templates/Pawn.json") << R"({"name": "Pawn", "components": [
            {"type": "Rigidbody", "m_mass": 1, "m_useGravity": false},
            {"type": "SphereCollider", "m_radius": 0.2},
            {"type": "RagdollPuppet"},
            {"type": "FlockAgentPawn", "m_puppetHips": "Hips", "m_minGetupTime": 1.2, "m_maxGetupTime": 1.2}],
            "children": [{"name": "Hips"}]})";
        // The extra text lands inside the components array, so it brings its own leading comma;
        // empty text leaves a bare trigger box. A box of size 2 reaches 1 to each side of its
        // position.
        auto zone = [](const char* name, float x, const char* extra)
        {
            return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) +
                   R"(, 0, 0], "layer": "JumpZone", "components": [{"type": "BoxCollider", "m_size": [2, 2, 2],
                   "m_isTrigger": true})" +
                   extra + "]}";
        };
        auto fan = [](const char* name, float x, const char* wind)
        {
            return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) +
                   R"(, 0, 0], "components": [{"type": "BoxCollider", "m_size": [2, 2, 2], "m_isTrigger": true},
                   {"type": "FanCollider", "m_windSpeed": )" +
                   wind + "}]}";
        };
        // Along x, JumpA covers 9 to 11 and JumpB 10 to 12, so they overlap from 10 to 11. FanA
        // covers 39 to 41 and FanB 40 to 42, overlapping from 40 to 41.
        std::ofstream(m_dir.m_path / "templates/Zones.json")
            << R"({"name": "Zones", "children": [)" << zone("JumpA", 10, R"(, {"type": "JumpZone"})") << ","
            << zone("JumpB", 11,
                    R"(, {"type": "JumpZone", "m_requiredPush": 0.3, "m_durationOfHorizontalMotion": 0.3})")
            << "," << zone("Strict", 20, R"(, {"type": "JumpZone", "m_requiredPush": 0.6})") << ","
            << zone("Bare", 30, "") << "," << fan("FanA", 40, "[1, 0, 0]") << ","
            << fan("FanB", 41, "[0, 0, 2]") << "]}";
        m_engine = std::make_unique<TestEngine>(m_dir.m_path);
        Object* managers = (*m_engine)->CreateObject("Flock");
        m_flock = managers->AddComponent<FlockManager>();
        (*m_engine)->Instantiate(*(*m_engine)->Data().LoadTemplate("Zones"));
    }

    // The pawn is moved before a frame runs, so it starts at the given place and not at the
    // template's.
    FlockAgentPawn* MakePawn(glm::vec3 at)
    {
        Object* o = (*m_engine)->Instantiate(*(*m_engine)->Data().LoadTemplate("Pawn"));
        o->GetTransform().SetPosition(at);
        return o->GetComponent<FlockAgentPawn>();
    }
    // Moves the hips straight back along the pawn's own z axis, so their distance from the pawn is
    // exactly the lag.
    static void SetLag(FlockAgentPawn& pawn, float lag) { pawn.PuppetHips()->SetLocalPosition({0, 0, -lag}); }
    // Puts the pawn somewhere and lets the triggers notice, past the start-up fall cooldown.
    void Settle(FlockAgentPawn& pawn, glm::vec3 at)
    {
        pawn.SetPosition(at);
        m_engine->Frames(40);
    }
    double Now() { return (*m_engine)->GetTime().Now(); }
    // Seconds until the pawn's state becomes the given one.
    double TimeUntil(FlockAgentPawn& pawn, FlockAgentPawn::AgentState state)
    {
        const double from = Now();
        m_engine->RunUntil([&] { return pawn.GetAgentState() == state; }, 600);
        return Now() - from;
    }

    // Members are destroyed in reverse order, so the engine is gone before its folder is. The
    // flock pointer owns nothing: the component belongs to an object in the engine.
    TempDir m_dir;
    std::unique_ptr<TestEngine> m_engine;
    FlockManager* m_flock = nullptr;
};
} // namespace

// A jump needs a zone and a lag that reaches the push asked for; a fall needs a lag beyond 0.4. At
// x = 9.3 the sphere ends at 9.5, short of JumpB, so only JumpA's values count.
TEST_F(PawnFixture, HipsLagBeyondTheLeashFallsAndAJumpZoneJumpsFirst)
{
    const struct
    {
        glm::vec3 at;
        float lag;
        bool falls;
        bool jumps;
    } cases[] = {
        {{0, 0, 0}, 0.4f, false, false},   // exactly the leash: nothing
        {{0, 0, 0}, 0.41f, true, false},   // just over: leashed and falls
        {{9.3f, 0, 0}, 0.4f, false, true}, // zone push 0.4: the jump takes precedence
        {{20, 0, 0}, 0.5f, true, false},   // a zone asking more than the leash: falls instead
        {{30, 0, 0}, 0.0f, false, true},   // a zone without values: the pawn's own push of 0
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.at.x << " lag " << c.lag);
        const int falls = FlockAgentPawn::s_fallCount;
        const int jumps = FlockAgentPawn::s_jumpCount;
        FlockAgentPawn* pawn = MakePawn(c.at);
        SetLag(*pawn, c.lag);
        // Nothing happens during the first half second; then the rule acts.
        m_engine->Frames(25);
        EXPECT_EQ(FlockAgentPawn::s_fallCount + FlockAgentPawn::s_jumpCount, falls + jumps);
        m_engine->Frames(15);
        ASSERT_EQ(pawn->JumpZoneCount(), c.at.x > 0 ? 1 : 0);
        EXPECT_EQ(FlockAgentPawn::s_fallCount - falls, c.falls ? 1 : 0);
        EXPECT_EQ(FlockAgentPawn::s_jumpCount - jumps, c.jumps ? 1 : 0);
        // A jumping pawn is still ACTIVE: its jump began about 0.17 s ago, less than the shortest
        // upright time of 0.3 s.
        EXPECT_EQ(pawn->GetAgentState(),
                  c.falls ? FlockAgentPawn::AgentState::DEAD : FlockAgentPawn::AgentState::ACTIVE);
        if (c.jumps)
            EXPECT_FLOAT_EQ(pawn->Puppet()->PinWeight(), FlockAgentPawn::JUMP_PIN_WEIGHT);
        EXPECT_EQ(pawn->CanFallOver(), !c.falls && !c.jumps);
        (*m_engine)->Destroy(&pawn->GetObject());
        m_engine->Frames(1);
    }
}

TEST_F(PawnFixture, FallLiesDownGetsUpAndWaitsBeforeTheNextFall)
{
    FlockAgentPawn* pawn = MakePawn({0, 0, 0});
    m_engine->Frames(40);
    // The lag is there for one frame only, enough to start the fall, and is then removed so that
    // it can't cause another one later.
    SetLag(*pawn, 0.5f);
    m_engine->Frames(1);
    SetLag(*pawn, 0.0f);
    ASSERT_EQ(pawn->GetAgentState(), FlockAgentPawn::AgentState::DEAD);
    const double fellAt = Now();
    // The state turns DEAD at once, but the puppet stays alive for another 0.3 s.
    m_engine->RunUntil([&] { return !pawn->Puppet()->IsAlive(); }, 60);
    EXPECT_NEAR(Now() - fellAt, 0.3, 1.5 / 60);
    // 0.3 + 0.3 + the drawn 1.2 + 0.3 on the ground.
    TimeUntil(*pawn, FlockAgentPawn::AgentState::ACTIVE);
    EXPECT_NEAR(Now() - fellAt, 2.1, FRAME_SLACK);
    EXPECT_TRUE(pawn->Puppet()->IsAlive());
    EXPECT_FALSE(pawn->CanFallOver());
    const double upAt = Now();
    // Back on its feet, the pawn can't fall for a further 2 s.
    m_engine->RunUntil([&] { return pawn->CanFallOver(); }, 300);
    EXPECT_NEAR(Now() - upAt, 2.0, 1.5 / 60);
}

// Both rows end 2.1 s after the jump: upright time and extra wait add up to 0.6 either way,
// followed by 1.2 and 0.3.
TEST_F(PawnFixture, JumpGoesLimpAfterItsUprightTimeAndRestoresThePinWeight)
{
    const struct
    {
        glm::vec3 at;
        double upright;
        double active;
    } cases[] = {
        {{9.3f, 0, 0}, 0.6, 0.6 + 0.0 + 1.2 + 0.3}, // the zone's 0.6: no extra wait
        {{30, 0, 0}, 0.3, 0.3 + 0.3 + 1.2 + 0.3},   // the pawn's own 0.3: 0.3 more lying down
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.at.x);
        const int jumps = FlockAgentPawn::s_jumpCount;
        FlockAgentPawn* pawn = MakePawn(c.at);
        // Set to a chosen value so that the check after the jump shows the earlier weight coming
        // back.
        pawn->GetObject().GetComponent<platform::puppet::RagdollPuppet>()->SetPinWeight(0.65f);
        SetLag(*pawn, 0.4f);
        ASSERT_TRUE(m_engine->RunUntil([&] { return FlockAgentPawn::s_jumpCount > jumps; }, 60));
        SetLag(*pawn, 0.0f);
        const double jumpedAt = Now();
        ASSERT_FLOAT_EQ(pawn->Puppet()->PinWeight(), FlockAgentPawn::JUMP_PIN_WEIGHT);
        // Unlike after a fall, the puppet is already dead in the frame that turns the state DEAD.
        EXPECT_NEAR(TimeUntil(*pawn, FlockAgentPawn::AgentState::DEAD), c.upright, 1.5 / 60);
        EXPECT_FLOAT_EQ(pawn->Puppet()->PinWeight(), 0.65f);
        EXPECT_FALSE(pawn->Puppet()->IsAlive());
        // The returned time is dropped because the total is measured from the jump, not from going
        // limp.
        TimeUntil(*pawn, FlockAgentPawn::AgentState::ACTIVE);
        EXPECT_NEAR(Now() - jumpedAt, c.active, FRAME_SLACK);
        (*m_engine)->Destroy(&pawn->GetObject());
        m_engine->Frames(1);
    }
}

TEST_F(PawnFixture, ZonesAreCountedAndFansAreSingleValues)
{
    FlockAgentPawn* pawn = MakePawn({10.5f, 0, 0}); // inside both jump zones from the start
    m_engine->Frames(2);
    EXPECT_EQ(pawn->JumpZoneCount(), 2);
    SetLag(*pawn, 0.3f);
    m_engine->Frames(3);
    EXPECT_EQ(FlockAgentPawn::s_jumpCount, 0) << "no jump in the first half second";
    SetLag(*pawn, 0.0f);

    // The sphere now spans 11.6 to 12, clear of JumpA's edge at 11.
    pawn->SetPosition({11.8f, 0, 0}); // out of JumpA only
    m_engine->Frames(40);
    EXPECT_EQ(pawn->JumpZoneCount(), 1);
    // 0.35 reaches JumpB's push of 0.3 but stays under the leash of 0.4, so a fall is ruled out.
    SetLag(*pawn, 0.35f);
    m_engine->Frames(1);
    EXPECT_EQ(FlockAgentPawn::s_jumpCount, 1) << "one zone left is still a jump zone";
    SetLag(*pawn, 0.0f);

    // Jump zones are counted, but wind is one stored value: entering a fan overwrites it and
    // leaving a fan clears it, even with the pawn still inside another.
    pawn->SetPosition({39.5f, 0, 0});
    m_engine->Frames(2);
    EXPECT_EQ(pawn->JumpZoneCount(), 0);
    EXPECT_EQ(pawn->WindForce(), glm::vec3(1, 0, 0));
    pawn->SetPosition({40.5f, 0, 0}); // into the second fan as well: the last one entered blows
    m_engine->Frames(2);
    EXPECT_EQ(pawn->WindForce(), glm::vec3(0, 0, 2));
    pawn->SetPosition({41.5f, 0, 0}); // out of the first fan: no wind at all
    m_engine->Frames(2);
    EXPECT_EQ(pawn->WindForce(), glm::vec3(0.0f));
}

TEST_F(PawnFixture, RegistryAnswersNeighbourQueriesAndEmptiesOnTimeOut)
{
    FlockAgentPawn* a = MakePawn({0, 0, 0});
    m_engine->Frames(1);
    EXPECT_EQ(m_flock->SizeOfFlock(), 1);
    // A pawn is not its own neighbour: alone in the flock it gets null and no push.
    EXPECT_EQ(m_flock->GetClosestPawn(*a), nullptr);
    EXPECT_EQ(m_flock->CumulativeRepulsiveForce(*a), glm::vec3(0.0f));

    FlockAgentPawn* b = MakePawn({2, 0, 0});
    FlockAgentPawn* c = MakePawn({-2, 3, 0});
    m_engine->Frames(1);
    EXPECT_EQ(m_flock->SizeOfFlock(), 3);
    // On the ground, b and c are both 2 away from a; the 3 units of height of c do not count.
    EXPECT_EQ(m_flock->GetClosestPawn(*a), b) << "a tie keeps the pawn registered first";
    const glm::vec3 push = m_flock->CumulativeRepulsiveForce(*b);
    // a pushes b from 2 away with 1 / 2 and c from 4 away with 1 / 4, both towards plus x.
    EXPECT_NEAR(push.x, 0.5f + 0.25f, 1e-4f);
    EXPECT_EQ(push.y, 0.0f);
    (void)c;

    m_flock->SetPlayerFlockAgentPawn(a);
    // Clearing empties the list but leaves the player pawn set.
    m_flock->ClearAgentList();
    EXPECT_EQ(m_flock->SizeOfFlock(), 0);
    EXPECT_EQ(m_flock->GetPlayerPawn(), a);
    // Registered again by hand, so the time-out has something to remove. No frame runs after the
    // event: the list has to be empty as soon as it is sent.
    m_flock->AddFlockAgentPawn(a);
    m_flock->AddFlockAgentPawn(b);
    GameplayEvents::SendTimeOutEvent();
    EXPECT_EQ(m_flock->SizeOfFlock(), 0);
}

namespace
{
std::vector<std::pair<std::string, platform::Object*>> s_notices;
void OnFell(platform::Object& pawn)
{
    s_notices.emplace_back("fell", &pawn);
}
void OnJumped(platform::Object& pawn)
{
    s_notices.emplace_back("jumped", &pawn);
}
void OnGotUp(platform::Object& pawn)
{
    s_notices.emplace_back("got up", &pawn);
}
} // namespace

// A fall and a jump are announced as they begin, and the getting up after either, with the pawn.
TEST_F(PawnFixture, FallsJumpsAndGettingUpAreAnnouncedWithThePawn)
{
    GameplayEvents::FollowerFell.Subscribe(&OnFell);
    GameplayEvents::FollowerJumped.Subscribe(&OnJumped);
    GameplayEvents::FollowerGotUp.Subscribe(&OnGotUp);
    for (const auto& [at, first] :
         {std::pair{glm::vec3(0, 0, 0), "fell"}, std::pair{glm::vec3(30, 0, 0), "jumped"}})
    {
        SCOPED_TRACE(first);
        s_notices.clear();
        FlockAgentPawn* pawn = MakePawn(at);
        m_engine->Frames(40);
        SetLag(*pawn, 0.5f);
        m_engine->Frames(1);
        SetLag(*pawn, 0.0f);
        Object* self = &pawn->GetObject();
        EXPECT_EQ(s_notices, (std::vector<std::pair<std::string, Object*>>{{first, self}}));
        ASSERT_TRUE(m_engine->RunUntil([&] { return s_notices.size() == 2; }, 300));
        EXPECT_EQ(s_notices.back(), (std::pair<std::string, Object*>{"got up", self}));
        EXPECT_TRUE(pawn->Puppet()->IsAlive());
        (*m_engine)->Destroy(self);
        m_engine->Frames(1);
    }
    GameplayEvents::FollowerFell.Unsubscribe(&OnFell);
    GameplayEvents::FollowerJumped.Unsubscribe(&OnJumped);
    GameplayEvents::FollowerGotUp.Unsubscribe(&OnGotUp);
}

// Until play begins with the doors opening, a pawn's animation follows its body's real speed; from then
// on the speed it is steered at, so one pushed while told to stand shows standing. A pawn made during
// play is put in play by its maker.
TEST(PawnAnimation, FollowsTheBodyBeforePlayAndTheSteeredSpeedInPlay)
{
    TestEngine e;
    auto follower = [&]
    {
        Object* o = e->Instantiate(*e->Data().LoadTemplate("Crowd/Follower"));
        o->GetComponentInChildren<FlockAIController>()->SetEnabled(false);
        return o->GetComponent<FlockAgentPawn>();
    };
    FlockAgentPawn* early = follower();
    e.Frames(2);
    platform::animation::Animator* animator =
        early->GetObject().GetComponentInChildren<platform::animation::Animator>();
    ASSERT_NE(animator, nullptr);
    auto pushed = [&](FlockAgentPawn* pawn)
    {
        pawn->SetTargetVelocity(glm::vec3(0.0f));
        pawn->ControllerBody()->SetVelocity({4, 0, 0});
        e.Frames(1);
        return pawn->GetObject().GetComponentInChildren<platform::animation::Animator>()->GetFloat(
            "RunWalkBlend");
    };
    EXPECT_LT(pushed(early), 0.5f) << "before play: the body's speed";
    GameplayEvents::SendOpenFrontDoorsEvent();
    EXPECT_FLOAT_EQ(pushed(early), 1.0f) << "in play: the steered speed, none";
    FlockAgentPawn* late = follower();
    e.Frames(2);
    EXPECT_LT(pushed(late), 0.5f) << "made after the doors opened, not yet put in play";
    late->SetInPlay(true);
    EXPECT_FLOAT_EQ(pushed(late), 1.0f);
}

// The shipped follower, started and standing on a floor under the levels' force gain, is moved by
// hand: body and ragdoll arrive once and stay, rather than the leash chasing hips left behind.
TEST(FlockAgentPawnMove, AStartedFollowerMovedBySetPositionStaysThereWithItsHips)
{
    TestEngine e;
    Object* floor = e->CreateObject("Floor");
    floor->SetLayer(e->Layers().NameToLayer("Floor"));
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<platform::BoxCollider>()->SetSize({40, 1, 40});
    e->CreateObject("Flock")->AddComponent<FlockManager>()->m_forceMultiplier = 480.0f;
    Object* follower = e->Instantiate(*e->Data().LoadTemplate("Crowd/Follower"));
    follower->GetComponent<FlockAIController>()->SetEnabled(false);
    auto* pawn = follower->GetComponent<FlockAgentPawn>();
    e.Frames(60);

    const glm::vec3 to(4, 0, 2);
    pawn->SetPosition(to);
    for (int frame = 0; frame < 60; ++frame)
    {
        e.Frames(1);
        ASSERT_LT(glm::length(pawn->GetPosition() - to), 0.5f) << "frame " << frame;
    }
    glm::vec3 lag = pawn->GetPosition() - pawn->PuppetHips()->Position();
    lag.y = 0.0f;
    EXPECT_LT(glm::length(lag), FlockAgentPawn::HIPS_LEASH);
}
