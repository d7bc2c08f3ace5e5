/*
 * Builds a puppet from its template on a flat floor and checks, through the positions of its
 * bodies, how the ragdoll follows a controller that the tests drive about. VelocityDriver sets the
 * speed in the physics step, the puppet has to bring its bones along, and Lag, Lying and Standing
 * turn the outcome into something to compare. SetUp runs 30 frames first, so that a test begins
 * with a settled puppet. A frame is a sixtieth of a second: 90 of them make the 1.5 s named in the
 * messages.
 */
#include "platform/puppet/RagdollPuppet.h"
#include "PlatformTestEngine.h"
#include "platform/data/DataLoader.h"
#include "platform/data/LayerTable.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

using platform::Object;
using platform::Rigidbody;
using platform::puppet::RagdollPuppet;

namespace
{

// Sets the controller's velocity every physics step, as steering does.
class VelocityDriver : public platform::Component
{
public:
    glm::vec3 m_velocity{0.0f};

protected:
    void OnPhysicsStep(float /*step*/) override
    {
        auto* body = GetObject().GetComponent<Rigidbody>();
        // The body's own vertical speed is kept, so falling goes on undisturbed and the y of
        // m_velocity has no effect.
        const float fall = body->Velocity().y;
        body->SetVelocity({m_velocity.x, fall, m_velocity.z});
    }
};

struct PuppetFixture : ::testing::Test
{
    PlatformTestEngine m_engine{AISLEMOB_PLATFORM_FIXTURES};
    RagdollPuppet* m_puppet = nullptr;
    VelocityDriver* m_driver = nullptr;

    Object* Static(const char* name, const char* layer, const glm::vec3& position, const glm::vec3& size)
    {
        Object* o = m_engine->CreateObject(name);
        o->SetLayer(m_engine->Layers().NameToLayer(layer));
        o->GetTransform().SetPosition(position);
        o->AddComponent<platform::BoxCollider>()->SetSize(size);
        return o;
    }

    void SetUp() override
    {
        // The box is 1 thick and centred at -0.5, which puts its top at y = 0, the height at which
        // the puppet is placed.
        Static("Floor", "Floor", {0, -0.5f, 0}, {200, 1, 200});
        auto follower = m_engine->Data().LoadTemplate("Puppet");
        Object* o = m_engine->Instantiate(*follower, {0, 0, 0}, glm::quat(1, 0, 0, 0));
        m_puppet = o->GetComponent<RagdollPuppet>();
        m_driver = o->AddComponent<VelocityDriver>();
        m_engine.Frames(30); // settle
    }

    // Horizontal distance between the controller and the hips, the lag the crowd member reacts to.
    float Lag() const
    {
        glm::vec3 d = m_puppet->Hips()->Position() - m_puppet->Controller()->Position();
        d.y = 0.0f;
        return glm::length(d);
    }
    float Height(const char* bone) const
    {
        for (const auto& b : m_puppet->Bones())
            if (b.m_body->GetObject().Name() == bone)
                return b.m_body->Position().y;
        // This failure does not stop the test, and the 0 returned would count as low in Lying, so
        // look for this message first when a bone has been renamed.
        ADD_FAILURE() << "no bone " << bone;
        return 0.0f;
    }
    // Lying and Standing leave a gap between them: a pelvis at 0.6 is neither, so the one is not
    // the negation of the other.
    bool Lying() const { return Height("Pelvis") < 0.45f && Height("Head") < 0.75f; }
    bool Standing() const { return Height("Pelvis") > 0.85f && Height("Head") > 1.5f; }
};

TEST_F(PuppetFixture, TemplateBuildsAFullRagdollThatStandsOnItsTarget)
{
    ASSERT_NE(m_puppet->Hips(), nullptr);
    EXPECT_EQ(m_puppet->Bones().size(), 13u);
    EXPECT_EQ(m_puppet->Ragdoll()->GetTransform().Parent(), nullptr) << "the ragdoll leaves the controller";
    EXPECT_TRUE(Standing());
    EXPECT_LT(Lag(), 0.05f);
}

TEST_F(PuppetFixture, HipsKeepUpWithTheControllerOnOpenFloor)
{
    // Each run starts from a standstill: the jump in speed is the hardest part for the pull.
    for (float speed : {2.0f, 5.0f, 10.0f})
    {
        m_driver->m_velocity = glm::vec3(0.0f);
        m_engine.Frames(60);
        m_driver->m_velocity = {0, 0, speed};
        // The peak is kept because the lag may be largest just after the start and gone by the
        // last frame. The three runs cover about 34 units along z, well within the 100 of floor on
        // that side.
        float worst = 0.0f;
        for (int frame = 0; frame < 120; ++frame)
        {
            m_engine.Frames(1);
            worst = std::max(worst, Lag());
        }
        EXPECT_LT(worst, 0.3f) << "at " << speed << " units per second";
        EXPECT_TRUE(Standing()) << "at " << speed << " units per second";
    }
}

TEST_F(PuppetFixture, AWallHoldsTheRagdollBackWhileTheControllerRunsOn)
{
    // The near face is at z = 2 - 0.25 = 1.75, while one second at 5 units per second would take
    // an unhindered controller to z = 5. The hips are checked against the wall's centre plane, not
    // its face.
    Static("Wall", "Wall", {0, 1.5f, 2.0f}, {10, 3, 0.5f});
    m_driver->m_velocity = {0, 0, 5};
    float worst = 0.0f;
    for (int frame = 0; frame < 60; ++frame)
    {
        m_engine.Frames(1);
        worst = std::max(worst, Lag());
    }
    EXPECT_GT(worst, 0.4f);
    EXPECT_LT(m_puppet->Hips()->Position().z, 2.0f) << "the hips stay on the near side";
}

TEST_F(PuppetFixture, KilledPuppetLiesDownAndResurrectedOneStandsAgain)
{
    m_puppet->Kill();
    EXPECT_TRUE(m_engine.RunUntil([&] { return Lying(); }, 90)) << "lying within 1.5 s";
    EXPECT_FALSE(m_puppet->IsAlive());
    m_engine.Frames(120);
    EXPECT_TRUE(Lying()) << "stays down while dead";
    EXPECT_EQ(m_puppet->AliveBlend(), 0.0f);

    m_puppet->Resurrect();
    EXPECT_TRUE(m_engine.RunUntil([&] { return Standing(); }, 90)) << "standing within 1.5 s";
    m_engine.Frames(60);
    EXPECT_TRUE(Standing());
    // The controller stayed upright elsewhere from the bones, so standing alone is not enough: the
    // hips must also have come back over it.
    EXPECT_LT(Lag(), 0.1f);
}

TEST_F(PuppetFixture, PinWeightZeroLetsTheRagdollFall)
{
    m_puppet->SetPinWeight(0.0f);
    // The puppet has not been killed here; losing the pin is enough to bring it down. The limit of
    // 0.6 is looser than the one in Lying, as a slump will do.
    EXPECT_TRUE(m_engine.RunUntil([&] { return Height("Pelvis") < 0.6f; }, 120));
    m_puppet->SetPinWeight(1.0f);
    EXPECT_TRUE(m_engine.RunUntil([&] { return Standing(); }, 90));
}

TEST_F(PuppetFixture, KinematicModePlacesEveryBodyOnItsTarget)
{
    m_puppet->SetMode(RagdollPuppet::Mode::KINEMATIC);
    m_driver->m_velocity = {3, 0, 4};
    m_engine.Frames(30);
    for (const auto& bone : m_puppet->Bones())
    {
        // At speed 5 the targets move about 0.083 in a frame, so the tolerance allows a little
        // over two frames of travel.
        EXPECT_LT(glm::distance(bone.m_body->Position(), bone.m_target->Position()), 0.2f)
            << bone.m_body->GetObject().Name();
        EXPECT_TRUE(bone.m_body->IsKinematic());
    }
    // The driver's velocity is still set, so the ragdoll has to take up the pull again while
    // moving.
    m_puppet->SetMode(RagdollPuppet::Mode::ACTIVE);
    m_engine.Frames(30);
    EXPECT_TRUE(Standing());
    EXPECT_FALSE(m_puppet->Hips()->IsKinematic());
}

TEST_F(PuppetFixture, DestroyingTheControllerTakesTheRagdollWithIt)
{
    // The ragdoll is not a child of the controller, so it would not go with the hierarchy. The Ref
    // reads as false once the object is gone, where a plain pointer would dangle.
    platform::Ref<Object> ragdoll(m_puppet->Ragdoll());
    m_engine->Destroy(&m_puppet->GetObject());
    m_engine.Frames(1);
    EXPECT_FALSE(ragdoll);
}

} // namespace
