/*
 * Instantiates the leader and follower crowd templates and checks their make-up: which components
 * they carry, how the leader's animator moves between states, and how the leader is told apart by
 * colour and marker. The animator test drives one leader through a table of steps, while the
 * colour test only compares data and runs no frames.
 */
#include "TestEngine.h"
#include "platform/animation/Animator.h"
#include "platform/data/DataLoader.h"
#include "platform/physics/Rigidbody.h"
#include "platform/puppet/RagdollPuppet.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "sdk/RandomiseColour.h"

#include <gtest/gtest.h>

using platform::Object;
using platform::Rigidbody;
using platform::puppet::RagdollPuppet;

namespace
{

TEST(CrowdTemplatesTest, LeaderHasNoRagdollAndTheAnimatorTakesEveryCrowdState)
{
    TestEngine e;
    Object* leader =
        e->Instantiate(*e->Data().LoadTemplate("Crowd/Leader"), {0, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(leader->GetComponentInChildren<RagdollPuppet>(), nullptr);
    ASSERT_NE(leader->GetComponent<Rigidbody>(), nullptr);
    auto* animator = leader->GetComponentInChildren<platform::animation::Animator>();
    ASSERT_NE(animator, nullptr);
    auto state = [&] { return std::string(animator->CurrentStateInfo().m_name); };
    e.Frames(2);
    EXPECT_EQ(state(), "Idle");

    struct Step
    {
        const char* m_bool;
        const char* m_trigger;
        int m_frames;
        const char* m_expected;
    };
    // Each row starts from the state the row before left. Running3 is not cleared again, so after
    // GetUp the animator returns to Locomotion3 without new input. GetUp is read after 10 frames,
    // about 0.17 s, while it still plays; the last row waits 120 frames, or 2 s, for it to finish.
    const Step steps[] = {
        {"Running3", nullptr, 30, "Locomotion3"},
        {nullptr, "FallOver", 30, "FallOver"},
        {nullptr, "GetUp", 10, "GetUp"},
        {nullptr, nullptr, 120, "Locomotion3"},
    };
    for (const Step& step : steps)
    {
        if (step.m_bool)
            animator->SetBool(step.m_bool, true);
        if (step.m_trigger)
            animator->SetTrigger(step.m_trigger);
        e.Frames(step.m_frames);
        EXPECT_EQ(state(), step.m_expected);
    }
    // The clips reach the bones by their paths.
    Object& leg = leader->GetTransform().Find("Target/Pelvis/UpperLegL")->GetObject();
    EXPECT_TRUE(leg.GetTransform().LocalRotation() != glm::quat(1, 0, 0, 0));
}

// The leader stands out of any crowd: its shirt is a colour no follower is given, and a marker floats
// above its head.
TEST(CrowdTemplatesTest, TheLeadersShirtIsAColourNoFollowerWears)
{
    TestEngine e;
    Object* leader =
        e->Instantiate(*e->Data().LoadTemplate("Crowd/Leader"), {0, 0, 0}, glm::quat(1, 0, 0, 0));
    Object* follower =
        e->Instantiate(*e->Data().LoadTemplate("Crowd/Follower"), {5, 0, 0}, glm::quat(1, 0, 0, 0));
    // A missing part is reported with EXPECT, since ASSERT can't be used in a function that
    // returns a value. The fallback of -1 then avoids following a null pointer.
    auto colourOf = [](Object& object, const char* path)
    {
        platform::Transform* part = object.GetTransform().Find(path);
        EXPECT_NE(part, nullptr) << path;
        auto* mesh = part ? part->GetObject().GetComponent<platform::render::MeshRenderer>() : nullptr;
        return mesh && mesh->GetMaterial() ? mesh->GetMaterial()->Colour() : glm::vec4(-1.0f);
    };
    const glm::vec4 shirt = colourOf(*leader, "Target/Pelvis/Spine/Mesh");
    auto* palette = follower->GetComponentInChildren<ZendriCore::RandomiseColour>();
    ASSERT_NE(palette, nullptr);
    // An empty palette would let the loop below pass without comparing anything.
    ASSERT_FALSE(palette->m_materials.empty());
    // Only red, green and blue are compared, so a colour that differs in alpha alone still counts
    // as the leader's.
    for (const auto& material : palette->m_materials)
        EXPECT_NE(glm::vec3(material->Colour()), glm::vec3(shirt))
            << "a follower may wear the leader's shirt";
    const platform::Transform* marker = leader->GetTransform().Find("LeaderMarker");
    ASSERT_NE(marker, nullptr);
    // The leader was placed at the origin, so the marker's world height is also its height above
    // the leader's position.
    EXPECT_GT(marker->Position().y, 2.0f) << "above every head";
}

} // namespace
