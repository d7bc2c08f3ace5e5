/*
 * Builds the same crowded scene in a new engine for each run, steps it and hashes the raw bytes of
 * the body poses, so that a difference of a single bit between runs shows. The test runs 150 steps
 * twice and expects equal hashes, then 149 steps and expects another.
 */
#include "PhysicsTestSupport.h"
#include "platform/data/DataLoader.h"
#include "platform/puppet/RagdollPuppet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <glm/gtc/constants.hpp>

using namespace physics_test;

namespace
{

// A fixed-step run of a collapsing pile of puppets among loose boxes; the hash of every body's
// final pose, bit for bit.
uint64_t FinalPoseHash(int steps)
{
    StepEngine e(AISLEMOB_PLATFORM_FIXTURES);
    AddBox(Make(e, "Floor", {0, -0.5f, 0}), {40, 1, 40});
    for (int i = 0; i < 6; ++i)
    {
        Object* box = Make(e, "Box", {0.3f * i - 0.8f, 0.4f + 0.6f * i, 0.5f});
        AddBox(box, glm::vec3(0.5f));
        AddBody(box, 2.0f);
    }
    auto follower = e->Data().LoadTemplate("Puppet");
    const glm::quat lying = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0));
    for (int k = 0; k < 4; ++k)
    {
        const glm::quat turn = glm::angleAxis(glm::two_pi<float>() * k / 4, glm::vec3(0, 1, 0));
        Object* member = e->Instantiate(*follower, {0, 0.6f * (k + 1), 0}, turn * lying);
        member->GetComponent<platform::puppet::RagdollPuppet>()->SetPinWeight(0.0f);
    }
    e.Frames(steps);

    uint64_t hash = 1469598103934665603ull;
    auto add = [&hash](const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    // Each byte is mixed into the running hash, so the order in which the bodies are found counts
    // too: equal poses listed in another order would give another hash.
    for (const Rigidbody* body : e->FindAllComponents<Rigidbody>())
    {
        const glm::vec3 p = body->Position();
        const glm::quat q = body->Rotation();
        add(&p, sizeof p);
        add(&q, sizeof q);
    }
    return hash;
}

TEST(PhysicsDeterminismTest, AFixedStepRunEndsInTheSamePosesEveryTime)
{
    const uint64_t first = FinalPoseHash(150);
    EXPECT_EQ(FinalPoseHash(150), first);
    EXPECT_NE(FinalPoseHash(149), first) << "the hash follows the poses";
}

} // namespace
