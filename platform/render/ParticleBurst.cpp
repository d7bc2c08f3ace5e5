/*
 * Adds pieces to one list, moves and ages them on each update, and drops them at the end of their
 * life. Play and Emit append to m_particles, OnUpdate is what removes old pieces, and SizeOf
 * derives a drawn size from a piece's age without storing it. The random draws come from the
 * component's own generator, seeded in OnCreate.
 */
#include "platform/render/ParticleBurst.h"

#include "platform/core/Engine.h"
#include "platform/data/Registration.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>

namespace platform::render
{

void ParticleBurst::Register(TypeRegistry& registry)
{
    registry.Component<ParticleBurst>("ParticleBurst")
        .Field("m_count", &ParticleBurst::m_count)
        .Field("m_lifetime", &ParticleBurst::m_lifetime)
        .Field("m_speed", &ParticleBurst::m_speed)
        .Field("m_spread", &ParticleBurst::m_spread)
        .Field("m_colour", &ParticleBurst::m_colour)
        .Field("m_size", &ParticleBurst::m_size)
        .Field("m_gravity", &ParticleBurst::m_gravity)
        .Field("m_mesh", &ParticleBurst::m_mesh)
        .Field("m_playOnStart", &ParticleBurst::m_playOnStart)
        .Operation("Play", &ParticleBurst::Play)
        .Operation("Emit", &ParticleBurst::Emit);
}

void ParticleBurst::OnCreate()
{
    // Different handle indices give different seeds, and the same index repeats the same sequence.
    m_random.seed(12345u + HandleIndex());
}

void ParticleBurst::OnStart()
{
    if (m_playOnStart)
        Play();
}

void ParticleBurst::Play()
{
    Emit(m_count);
}

void ParticleBurst::Emit(int count)
{
    if (!IsActiveAndEnabled())
        return;
    const Transform& t = GetTransform();
    const glm::vec3 origin = t.Position();
    const glm::quat rotation = t.Rotation();
    const float maxAngle = glm::radians(std::clamp(m_spread, 0.0f, 180.0f));
    for (int i = 0; i < count; ++i)
    {
        // Uniform over the spherical cap of the cone.
        float cosAngle = Uniform(std::cos(maxAngle), 1.0f);
        // Rounding can push the difference just below zero, which would make the root NaN.
        float sinAngle = std::sqrt(std::max(0.0f, 1.0f - cosAngle * cosAngle));
        float around = Uniform(0.0f, glm::two_pi<float>());
        glm::vec3 local(sinAngle * std::cos(around), cosAngle, sinAngle * std::sin(around));
        Particle p;
        p.m_position = origin;
        // With m_speed 5, pieces leave at 3 to 5 units per second.
        p.m_velocity = rotation * local * (m_speed * Uniform(0.6f, 1.0f));
        p.m_rotation = glm::quat(glm::vec3(Uniform(0.0f, 6.3f), Uniform(0.0f, 6.3f), Uniform(0.0f, 6.3f)));
        p.m_spin = glm::vec3(Uniform(-8.0f, 8.0f), Uniform(-8.0f, 8.0f), Uniform(-8.0f, 8.0f));
        p.m_size = Uniform(0.7f, 1.0f);
        m_particles.push_back(p);
    }
}

float ParticleBurst::SizeOf(const Particle& particle) const
{
    // A lifetime of zero counts as fully aged, which also avoids the division.
    float t = m_lifetime > 0.0f ? std::clamp(particle.m_age / m_lifetime, 0.0f, 1.0f) : 1.0f;
    // The cube keeps a piece large for long: at half its life it still has 0.875 of its size.
    return m_size * particle.m_size * (1.0f - t * t * t);
}

void ParticleBurst::OnUpdate(float dt)
{
    for (Particle& p : m_particles)
    {
        p.m_age += dt;
        p.m_velocity.y -= m_gravity * dt;
        p.m_position += p.m_velocity * dt;
        // Renormalised because repeated products drift from unit length.
        p.m_rotation = glm::normalize(glm::quat(p.m_spin * dt) * p.m_rotation);
    }
    std::erase_if(m_particles, [this](const Particle& p) { return p.m_age >= m_lifetime; });
}

} // namespace platform::render
