/*
 * Loads physics components from scene text and checks that what was written arrives in the running
 * objects. The small tests write a data folder with one scene, build an engine on it and load that
 * scene by name; the last test loads a fixture scene and simulates it. Malformed data makes
 * LoadScene throw at once, while the objects come in with the next frame, so a test runs a frame
 * before it looks one up.
 */
#include "PhysicsTestSupport.h"
#include "platform/data/LoadError.h"

#include <fstream>
#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

using namespace physics_test;
using Motion = ConfigurableJoint::Motion;

namespace
{
// Takes the comma-separated JSON objects without their enclosing brackets. The engine is built on
// the folder, so callers declare the TempDir first and it is destroyed last.
std::unique_ptr<PlatformTestEngine> EngineWithScene(TempDir& dir, const std::string& objects)
{
    std::filesystem::create_directories(dir.m_path / "scenes");
    // The stream is a temporary: it flushes and closes at the end of this statement, so the file
    // is complete before the engine is built.
    std::ofstream(dir.m_path / "scenes" / "Lab.json") << R"({"objects": [)" << objects << "]}";
    return std::make_unique<PlatformTestEngine>(dir.m_path);
}

// Moves its object back and forth along z around where it started, as the lab's holder is moved.
class Swing : public platform::Component
{
protected:
    void OnStart() override { m_start = GetTransform().Position(); }
    void OnUpdate(float deltaTime) override
    {
        // A quarter turn per second: one full swing takes 4 seconds and reaches 1.5 to either side
        // of the start.
        m_angle += 0.25f * glm::two_pi<float>() * deltaTime;
        GetTransform().SetPosition(m_start + glm::vec3(0.0f, 0.0f, 1.5f * std::sin(m_angle)));
    }

private:
    glm::vec3 m_start{0.0f};
    float m_angle = 0.0f;
};
} // namespace

TEST(PhysicsData, ComponentsLoadEveryField)
{
    TempDir dir;
    // m_zMotion is the number 2 where the other motions are names, and FREE is expected below, so
    // both spellings must load. m_freezeRotationY is left out and must come back false.
    auto e = EngineWithScene(dir, R"(
        {"name": "Holder", "components": [{"type": "Rigidbody", "m_isKinematic": true}]},
        {"name": "Thing", "components": [
            {"type": "Rigidbody", "m_mass": 3.5, "m_drag": 0.5, "m_angularDrag": 1, "m_useGravity": false,
             "m_isKinematic": false, "m_freezeRotationX": true, "m_freezeRotationZ": true,
             "m_velocity": [1, 2, 3], "m_angularVelocity": [0, 1, 0]},
            {"type": "BoxCollider", "m_center": [0, 1, 0], "m_size": [2, 3, 4], "m_isTrigger": true},
            {"type": "SphereCollider", "m_radius": 0.75},
            {"type": "CapsuleCollider", "m_radius": 0.2, "m_height": 1.5, "m_direction": "Z_AXIS"},
            {"type": "ConfigurableJoint", "m_connectedBody": "Holder", "m_anchor": [0, 0.5, 0],
             "m_connectedAnchor": [1, 0, 0], "m_autoConfigureConnectedAnchor": false,
             "m_axis": [0, 0, 1], "m_secondaryAxis": [1, 0, 0],
             "m_xMotion": "LOCKED", "m_yMotion": "LIMITED", "m_zMotion": 2,
             "m_linearLimit": {"m_limit": 0.25}, "m_enableCollision": true}
        ]})");
    (*e)->LoadScene("Lab", platform::LoadMode::SINGLE);
    e->Frames(2);
    Object* thing = (*e)->FindObject("Thing");
    ASSERT_TRUE(thing);
    auto* body = thing->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(body->Mass(), 3.5f);
    EXPECT_FLOAT_EQ(body->Drag(), 0.5f);
    EXPECT_FLOAT_EQ(body->AngularDrag(), 1.0f);
    EXPECT_FALSE(body->UseGravity());
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_EQ(body->FreezeRotation(), glm::bvec3(true, false, true));
    // Its initial velocity, drag aside, except along the joint's x axis (world z here), which is locked.
    EXPECT_GT(body->Velocity().y, 1.9f);
    // The joint's first two axes lie along world z and world x, so its third, the free one, is
    // world y: the loaded 2 along y survives while the 3 along z is cancelled.
    EXPECT_NEAR(body->Velocity().z, 0.0f, 0.05f);
    auto* box = thing->GetComponent<BoxCollider>();
    EXPECT_EQ(box->Center(), glm::vec3(0, 1, 0));
    EXPECT_EQ(box->Size(), glm::vec3(2, 3, 4));
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_EQ(box->AttachedRigidbody(), body);
    EXPECT_FLOAT_EQ(thing->GetComponent<SphereCollider>()->Radius(), 0.75f);
    auto* capsule = thing->GetComponent<CapsuleCollider>();
    EXPECT_FLOAT_EQ(capsule->Radius(), 0.2f);
    EXPECT_FLOAT_EQ(capsule->Height(), 1.5f);
    EXPECT_EQ(capsule->GetDirection(), CapsuleCollider::Direction::Z_AXIS);
    auto* joint = thing->GetComponent<ConfigurableJoint>();
    EXPECT_EQ(joint->ConnectedBody(), (*e)->FindObject("Holder")->GetComponent<Rigidbody>());
    EXPECT_EQ(joint->Anchor(), glm::vec3(0, 0.5f, 0));
    EXPECT_EQ(joint->ConnectedAnchor(), glm::vec3(1, 0, 0)); // not configured automatically
    EXPECT_EQ(joint->Axis(), glm::vec3(0, 0, 1));
    EXPECT_EQ(joint->SecondaryAxis(), glm::vec3(1, 0, 0));
    EXPECT_EQ(joint->XMotion(), Motion::LOCKED);
    EXPECT_EQ(joint->YMotion(), Motion::LIMITED);
    EXPECT_EQ(joint->ZMotion(), Motion::FREE);
    EXPECT_FLOAT_EQ(joint->GetLinearLimit().m_limit, 0.25f);
    EXPECT_TRUE(joint->EnableCollision());
}

TEST(PhysicsData, BadValuesNameTheField)
{
    struct Case
    {
        const char* m_component;
        const char* m_field;
    };
    // An unknown enum name, a misspelt key in a nested object, a number for an object, text for a
    // number, and two values for a vector of three. For the misspelt key, the outer field is the
    // one the error must name.
    const Case cases[] = {
        {R"({"type": "ConfigurableJoint", "m_xMotion": "SIDEWAYS"})", "m_xMotion"},
        {R"({"type": "ConfigurableJoint", "m_linearLimit": {"m_limt": 1}})", "m_linearLimit"},
        {R"({"type": "ConfigurableJoint", "m_linearLimit": 0.5})", "m_linearLimit"},
        {R"({"type": "CapsuleCollider", "m_direction": "UP"})", "m_direction"},
        {R"({"type": "Rigidbody", "m_mass": "heavy"})", "m_mass"},
        {R"({"type": "BoxCollider", "m_size": [1, 2]})", "m_size"},
    };
    for (const Case& c : cases)
    {
        TempDir dir;
        auto e = EngineWithScene(dir, std::string(R"({"name": "A", "components": [)") + c.m_component + "]}");
        // No frame runs here: the load call itself has to throw. An exception of another type is
        // not caught and fails the test.
        try
        {
            (*e)->LoadScene("Lab", platform::LoadMode::SINGLE);
            ADD_FAILURE() << "loaded " << c.m_component;
        }
        catch (const platform::LoadError& error)
        {
            EXPECT_NE(std::string(error.what()).find(c.m_field), std::string::npos) << error.what();
        }
    }
}

TEST(PhysicsData, LabSceneHoldsItsBoxAndSettlesTheFallingBodies)
{
    PlatformTestEngine e(AISLEMOB_PLATFORM_FIXTURES);
    e->LoadScene("physics-lab", platform::LoadMode::SINGLE);
    e.Frames(1); // the scene comes in with the frame
    Object* holder = e->FindObject("HolderA");
    ASSERT_TRUE(holder);
    holder->AddComponent<Swing>();
    e.Frames(599);
    Object* box = e->FindObject("HeldBox");
    ASSERT_TRUE(box);
    const auto joints = box->GetComponents<ConfigurableJoint>();
    // Stops on a mismatch, since slack below has two entries and is indexed by joint.
    ASSERT_EQ(joints.size(), 2u);
    const float slack[] = {0.05f, 0.3f + 0.05f}; // locked to one holder, limited to the other
    for (size_t i = 0; i < joints.size(); ++i)
    {
        const platform::Transform& holder = joints[i]->ConnectedBody()->GetTransform();
        // Each anchor is local to its own object; in world space their distance is how far the
        // joint is pulled open. The limited joint may reach 0.3 plus a tolerance of 0.05.
        EXPECT_LT(glm::distance(box->GetTransform().TransformPoint(joints[i]->Anchor()),
                                holder.TransformPoint(joints[i]->ConnectedAnchor())),
                  slack[i]);
    }
    EXPECT_GT(box->GetTransform().Position().y, 2.5f);
    // The heights bracket bodies that have landed without dropping out of the scene, and the speed
    // bound shows they have settled.
    for (const char* name : {"Crate", "BigCrate", "Ball", "Can", "Dumbbell"})
    {
        Object* o = e->FindObject(name);
        ASSERT_TRUE(o) << name;
        EXPECT_GT(o->GetTransform().Position().y, 0.05f) << name;
        EXPECT_LT(o->GetTransform().Position().y, 2.0f) << name;
        EXPECT_LT(glm::length(o->GetComponent<Rigidbody>()->Velocity()), 0.1f) << name;
    }
}
