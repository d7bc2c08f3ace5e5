#pragma once

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <vector>

namespace platform
{
class TypeRegistry;
}

namespace platform::render
{

// Bursts of small tumbling pieces thrown from the object's position, in a cone around its up axis.
// Each piece flies for m_lifetime seconds of game time under gravity and shrinks away. Pieces move in
// world space: moving the object later does not drag the pieces already thrown.
class ParticleBurst : public Component
{
public:
    struct Particle
    {
        glm::vec3 m_position;
        glm::vec3 m_velocity;
        glm::quat m_rotation;
        glm::vec3 m_spin; // radians per second about each axis
        float m_age = 0.0f;
        float m_size = 1.0f;
    };

    static void Register(TypeRegistry& registry);

    // Throws m_count pieces now; bursts add to the pieces still flying.
    void Play();
    void Emit(int count);
    void Clear() { m_particles.clear(); }
    bool IsPlaying() const { return !m_particles.empty(); }
    const std::vector<Particle>& Particles() const { return m_particles; }
    // Drawn size of a piece: full at birth, shrinking to nothing at the end of its life.
    float SizeOf(const Particle& particle) const;

    int m_count = 20;
    float m_lifetime = 0.8f;
    float m_speed = 5.0f;
    // Half-angle in degrees of the cone the pieces leave in: 0 straight up, 180 every way.
    float m_spread = 30.0f;
    glm::vec4 m_colour{1.0f, 0.85f, 0.2f, 1.0f};
    float m_size = 0.2f;
    // Downward acceleration in world units per second squared.
    float m_gravity = 9.81f;
    Mesh::Shape m_mesh = Mesh::Shape::BOX;
    bool m_playOnStart = false;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate(float deltaTime) override;
    void OnDisable() override { Clear(); }

private:
    float Uniform(float min, float max) { return std::uniform_real_distribution<float>(min, max)(m_random); }

    std::vector<Particle> m_particles;
    // Its own generator: effects never shift the game's seeded random sequence.
    std::minstd_rand m_random;
};

} // namespace platform::render
