// One fixed physics step of a crowd scene: 150 loose boxes on a floor and 51 stand-in ragdolls of 11
// capsules joined by joints, every body pulled toward a moving target each step. The ragdoll puppets
// of the game replace the stand-ins later.
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>

namespace
{
using platform::CapsuleCollider;
using platform::Object;
using platform::Rigidbody;
using Direction = CapsuleCollider::Direction;

struct Part
{
    const char* m_name;
    glm::vec3 m_position; // standing, relative to the ragdoll's root
    Direction m_direction;
    float m_radius, m_height, m_mass;
    int m_parent;      // index of the part it hangs from, -1 for the pelvis
    glm::vec3 m_joint; // where it hangs from its parent, relative to the root
};

const Part PARTS[] = {
    {"Pelvis", {0, 1.0f, 0}, Direction::X_AXIS, 0.12f, 0.34f, 10.0f, -1, {}},
    {"Spine", {0, 1.3f, 0}, Direction::Y_AXIS, 0.12f, 0.36f, 10.0f, 0, {0, 1.12f, 0}},
    {"Head", {0, 1.62f, 0}, Direction::Y_AXIS, 0.1f, 0.26f, 5.0f, 1, {0, 1.5f, 0}},
    {"UpperArmL", {-0.32f, 1.42f, 0}, Direction::X_AXIS, 0.05f, 0.3f, 2.0f, 1, {-0.17f, 1.42f, 0}},
    {"LowerArmL", {-0.62f, 1.42f, 0}, Direction::X_AXIS, 0.045f, 0.3f, 1.5f, 3, {-0.47f, 1.42f, 0}},
    {"UpperArmR", {0.32f, 1.42f, 0}, Direction::X_AXIS, 0.05f, 0.3f, 2.0f, 1, {0.17f, 1.42f, 0}},
    {"LowerArmR", {0.62f, 1.42f, 0}, Direction::X_AXIS, 0.045f, 0.3f, 1.5f, 5, {0.47f, 1.42f, 0}},
    {"UpperLegL", {-0.1f, 0.72f, 0}, Direction::Y_AXIS, 0.07f, 0.44f, 7.0f, 0, {-0.1f, 0.94f, 0}},
    {"LowerLegL", {-0.1f, 0.3f, 0}, Direction::Y_AXIS, 0.06f, 0.42f, 4.0f, 7, {-0.1f, 0.51f, 0}},
    {"UpperLegR", {0.1f, 0.72f, 0}, Direction::Y_AXIS, 0.07f, 0.44f, 7.0f, 0, {0.1f, 0.94f, 0}},
    {"LowerLegR", {0.1f, 0.3f, 0}, Direction::Y_AXIS, 0.06f, 0.42f, 4.0f, 9, {0.1f, 0.51f, 0}},
};
constexpr int PART_COUNT = sizeof(PARTS) / sizeof(PARTS[0]);
constexpr int RAGDOLLS = 51;
constexpr int BOXES = 150;

// Pulls each body of a ragdoll toward its place around a root that walks a circle, and turns it
// upright; accelerations, so the pull does not depend on the body's mass or inertia.
class Puppeteer : public platform::Component
{
public:
    glm::vec3 m_home{0.0f};
    float m_phase = 0.0f;
    Rigidbody* m_bodies[PART_COUNT] = {};

protected:
    void OnPhysicsStep() override
    {
        m_phase += 0.5f * platform::Time::FIXED_STEP; // 1.5 units per second on a circle of 3
        const glm::vec3 root = m_home + 3.0f * glm::vec3(std::cos(m_phase), 0.0f, std::sin(m_phase));
        for (int i = 0; i < PART_COUNT; ++i)
        {
            Rigidbody* b = m_bodies[i];
            glm::vec3 error = root + PARTS[i].m_position - b->Position();
            b->AddForce(100.0f * error - 20.0f * b->Velocity(), Rigidbody::ForceMode::ACCELERATION);
            glm::quat q = glm::inverse(b->Rotation());
            if (q.w < 0.0f)
                q = -q;
            glm::vec3 turn = 2.0f * glm::vec3(q.x, q.y, q.z);
            b->AddTorque(200.0f * turn - 28.0f * b->AngularVelocity(), Rigidbody::ForceMode::ACCELERATION);
        }
    }
};

void BuildRagdoll(platform::Engine& engine, const glm::vec3& home, float phase)
{
    Object* root = engine.CreateObject("Ragdoll");
    auto* puppeteer = root->AddComponent<Puppeteer>();
    puppeteer->m_home = home;
    puppeteer->m_phase = phase;
    const glm::vec3 start = home + 3.0f * glm::vec3(std::cos(phase), 0.0f, std::sin(phase));
    for (int i = 0; i < PART_COUNT; ++i)
    {
        const Part& p = PARTS[i];
        Object* o = engine.CreateObject(p.m_name, &root->GetTransform());
        o->GetTransform().SetPosition(start + p.m_position);
        auto* body = o->AddComponent<Rigidbody>();
        body->SetMass(p.m_mass);
        auto* capsule = o->AddComponent<CapsuleCollider>();
        capsule->SetDirection(p.m_direction);
        capsule->SetRadius(p.m_radius);
        capsule->SetHeight(p.m_height);
        puppeteer->m_bodies[i] = body;
        if (p.m_parent >= 0)
        {
            auto* joint = o->AddComponent<platform::ConfigurableJoint>();
            joint->SetAnchor(p.m_joint - p.m_position);
            joint->SetConnectedBody(puppeteer->m_bodies[p.m_parent]);
            joint->SetLinearMotion(platform::ConfigurableJoint::Motion::LOCKED);
        }
    }
}

void BM_CrowdPhysicsStep(benchmark::State& state)
{
    platform::Engine engine(platform::Engine::Config{{}, true, platform::Time::FIXED_STEP, 1});
    engine.AddSystem(std::make_unique<platform::PhysicsWorld>(engine));
    Object* floor = engine.CreateObject("Floor");
    floor->GetTransform().SetPosition(glm::vec3(0, -0.5f, 0));
    floor->AddComponent<platform::BoxCollider>()->SetSize(glm::vec3(200, 1, 200));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-25.0f, 25.0f);
    for (int i = 0; i < BOXES; ++i)
    {
        Object* box = engine.CreateObject("Box");
        box->GetTransform().SetPosition(glm::vec3(across(random), 0.3f + 0.7f * (i % 3), across(random)));
        box->AddComponent<Rigidbody>()->SetMass(2.0f);
        box->AddComponent<platform::BoxCollider>()->SetSize(glm::vec3(0.5f));
    }
    for (int i = 0; i < RAGDOLLS; ++i)
        BuildRagdoll(engine, glm::vec3(-24.0f + 8.0f * (i % 7), 0.0f, -24.0f + 8.0f * (i / 7)), 0.7f * i);
    for (int i = 0; i < 100; ++i) // settle
        engine.RunFrame();
    // A stand-in that fell over or blew up would measure something else.
    for (const Puppeteer* p : engine.FindAllComponents<Puppeteer>())
        if (!(std::abs(p->m_bodies[0]->Position().y - 1.0f) < 0.3f))
        {
            state.SkipWithError("a stand-in ragdoll is not upright");
            return;
        }

    for (auto _ : state)
        engine.RunFrame(); // one fixed step: the pulls, then the world's step
    state.counters["bodies"] = BOXES + RAGDOLLS * PART_COUNT;
}
BENCHMARK(BM_CrowdPhysicsStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
