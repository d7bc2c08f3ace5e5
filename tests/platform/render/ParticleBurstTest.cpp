/*
 * Fires a burst from a tilted object and follows its particles through launch, flight and expiry.
 * The velocities saved at launch are the reference for the flight, and a second burst halfway
 * through the first shows that bursts age separately.
 */
#include "platform/render/ParticleBurst.h"
#include "PlatformTestEngine.h"

#include <gtest/gtest.h>

using platform::render::ParticleBurst;

TEST(RenderParticleBurst, ThrowsItsCountInItsConeFallsUnderGravityAndEndsAfterItsLifetime)
{
    PlatformTestEngine e;
    platform::Object* o = e->CreateObject("Bin");
    o->GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    // Tilted: the cone is about the object's up axis, here world +x.
    o->GetTransform().SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1)));
    auto* burst = o->AddComponent<ParticleBurst>();
    burst->m_count = 50;
    burst->m_spread = 20.0f;
    burst->m_speed = 4.0f;
    burst->m_lifetime = 0.5f;
    burst->m_gravity = 10.0f;
    e.Frames(1);
    EXPECT_FALSE(burst->IsPlaying()) << "plays only when asked";

    burst->Play();
    ASSERT_EQ(burst->Particles().size(), 50u);
    std::vector<glm::vec3> velocities;
    for (const ParticleBurst::Particle& p : burst->Particles())
    {
        EXPECT_EQ(p.m_position, glm::vec3(1.0f, 2.0f, 3.0f));
        // The cone's axis is world +x, so the x of the unit direction is the cosine of the angle
        // to it. The spread is thus measured from the axis, not across the whole cone.
        EXPECT_LE(glm::degrees(std::acos(glm::normalize(p.m_velocity).x)), 20.0f + 1e-3f);
        EXPECT_LE(glm::length(p.m_velocity), 4.0f + 1e-4f);
        // No frame has run since Play, so the particles still have their full size.
        EXPECT_NEAR(burst->SizeOf(p), burst->m_size * p.m_size, 1e-6f);
        velocities.push_back(p.m_velocity);
    }
    e.Frames(15); // a quarter of a second
    // None has expired at half the lifetime, so the indices still match the saved velocities.
    for (size_t i = 0; i < velocities.size(); ++i)
    {
        const ParticleBurst::Particle& p = burst->Particles()[i];
        EXPECT_NEAR(p.m_velocity.y, velocities[i].y - 10.0f * 0.25f, 1e-3f);
        EXPECT_NEAR(p.m_velocity.x, velocities[i].x, 1e-5f);
        EXPECT_LT(burst->SizeOf(p), burst->m_size * p.m_size);
    }
    burst->Play(); // a second burst adds to the first
    EXPECT_EQ(burst->Particles().size(), 100u);
    // The first burst reaches 0.25 + 0.25 = 0.5 s, its lifetime, and the second is halfway.
    e.Frames(15);
    EXPECT_EQ(burst->Particles().size(), 50u) << "the first burst has ended";
    o->SetActive(false);
    // Fifty particles were still in flight, so it is the deactivation that ends the playing.
    EXPECT_FALSE(burst->IsPlaying());
}
