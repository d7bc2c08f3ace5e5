/*
 * Runs crowd components in a test engine and checks the values they read from template data and
 * the velocities they give to bodies. The first test writes its own template, while the ragdoll
 * tests build a tree in code or load the follower template. Gravity is off for the bodies whose
 * velocity is checked, so the expected speed follows from force, mass and step time alone. A frame
 * has to run before a ragdoll is queried, since it gathers its bodies at start.
 */
#include "TestEngine.h"
#include "game/crowd/ApplyConstantForce.h"
#include "game/crowd/FanCollider.h"
#include "game/crowd/JumpZone.h"
#include "game/crowd/RagDoll.h"
#include "platform/data/DataLoader.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using platform::Object;
using platform::Rigidbody;

namespace
{

Rigidbody* FloatingBody(TestEngine& e, const char* name, platform::Transform* parent, float mass)
{
    Object* o = e->CreateObject(name, parent);
    o->AddComponent<platform::SphereCollider>()->SetRadius(0.2f);
    auto* body = o->AddComponent<Rigidbody>();
    body->SetMass(mass);
    body->SetUseGravity(false);
    return body;
}

TEST(CrowdComponentsTest, ZonesAndConstantForceReadTheirDataAndTheForceActsEveryStep)
{
    TempDir dir;
    std::filesystem::create_directories(dir.m_path / "templates");
    std::ofstream(dir.m_path / "templates/Zones.json") << R"({"name": "Zones", "children": [
        {"name": "Jump", "components": [{"type": "JumpZone", "m_requiredPush": 0.25, "m_verticalForce": 12,
                                         "m_durationOfHorizontalMotion": 0.3}]},
        {"name": "DefaultJump", "components": [{"type": "JumpZone"}]},
        {"name": "Fan", "components": [{"type": "FanCollider", "m_windSpeed": [1, 0, -2]}]},
        {"name": "Pushed", "position": [0, 5, 0], "components": [
            {"type": "Rigidbody", "m_mass": 2, "m_useGravity": false}, {"type": "SphereCollider"},
            {"type": "ApplyConstantForce", "m_force": [4, 0, 0]}]}]})";
    TestEngine e(dir.m_path);
    Object* root = e->Instantiate(*e->Data().LoadTemplate("Zones"));
    auto* jump = root->GetTransform().Find("Jump")->GetObject().GetComponent<JumpZone>();
    EXPECT_EQ(jump->RequiredPush(), 0.25f);
    EXPECT_EQ(jump->VerticalForce(), 12.0f);
    EXPECT_EQ(jump->DurationOfHorizontalMotion(), 0.3f);
    // A zone that gives no values falls back to 0.4, 20 and 0.6.
    auto* defaults = root->GetTransform().Find("DefaultJump")->GetObject().GetComponent<JumpZone>();
    EXPECT_EQ(defaults->RequiredPush(), 0.4f);
    EXPECT_EQ(defaults->VerticalForce(), 20.0f);
    EXPECT_EQ(defaults->DurationOfHorizontalMotion(), 0.6f);
    EXPECT_EQ(root->GetTransform().Find("Fan")->GetObject().GetComponent<FanCollider>()->WindSpeed(),
              glm::vec3(1, 0, -2));

    // 4 N on 2 kg for one second: 2 units per second, along x only.
    e.Frames(60);
    const glm::vec3 v =
        root->GetTransform().Find("Pushed")->GetObject().GetComponent<Rigidbody>()->Velocity();
    // One step of 0.02 s adds 4 / 2 × 0.02 = 0.04, so the tolerance of 0.05 leaves room for one
    // step more or less.
    EXPECT_NEAR(v.x, 2.0f, 0.05f);
    EXPECT_NEAR(v.y, 0.0f, 1e-4f);
}

TEST(CrowdComponentsTest, RagDollCollectsItsTreeAtStartForWindAndLayers)
{
    TestEngine e;
    Object* root = e->CreateObject("Ragdoll");
    auto* ragdoll = root->AddComponent<RagDoll>();
    Rigidbody* light = FloatingBody(e, "Light", &root->GetTransform(), 1.0f);
    // Heavy hangs below Light and not directly below the root, so a count of 2 shows that the
    // search goes deeper than direct children.
    Rigidbody* heavy = FloatingBody(e, "Heavy", &light->GetTransform(), 3.0f);
    // Two units apart, the spheres of radius 0.2 can't touch and push each other.
    heavy->GetTransform().SetLocalPosition({2, 0, 0});
    e.Frames(1);
    ASSERT_EQ(ragdoll->RigidBodies().size(), 2u);

    ragdoll->ApplyWindForce(glm::vec3(0.0f));
    e.Frames(2);
    EXPECT_EQ(light->Velocity(), glm::vec3(0.0f)) << "no wind, no force";

    // One step of 30 × wind as a force: dv = 30 / m × 0.02.
    ragdoll->ApplyWindForce({1, 0, 0});
    // Two frames of 1/60 s hold at least one step of 0.02 s. A push that lasted for a second step
    // would double both speeds.
    e.Frames(2);
    EXPECT_NEAR(light->Velocity().x, 0.6f, 1e-3f);
    EXPECT_NEAR(heavy->Velocity().x, 0.2f, 1e-3f);

    ragdoll->SetLayer(13);
    EXPECT_EQ(light->GetObject().Layer(), 13);
    EXPECT_EQ(heavy->GetObject().Layer(), 13);
    EXPECT_EQ(root->Layer(), 0) << "only the bodies' objects move";
}

TEST(CrowdComponentsTest, FollowerTemplateRagdollHasEveryBody)
{
    TestEngine e;
    e->Instantiate(*e->Data().LoadTemplate("Crowd/Follower"));
    // The body list is still to be filled until the ragdoll has started, hence the frame before
    // counting.
    e.Frames(1);
    auto* ragdoll = e->FindFirstComponent<RagDoll>();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_EQ(ragdoll->RigidBodies().size(), 13u);
}

} // namespace
