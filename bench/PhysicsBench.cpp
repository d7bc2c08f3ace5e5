// One fixed physics step of crowd scenes.
// BM_CrowdPhysicsStep: 150 loose boxes on a floor and 51 crowd members from the follower template, each
// controller body steered round a circle and its ragdoll puppet following.
// BM_PilePhysicsStep: dense contact, puppets lying in piles of 10 on a 4 x 4 grid 4 m apart, muscles
// on, pinning off, no body ever sleeps; 500 steps after the first, at the engine's fixed step.
#include "app/Registration.h"
#include "platform/core/Engine.h"
#include "platform/data/DataLoader.h"
#include "platform/data/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/puppet/RagdollPuppet.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <random>

namespace
{
using platform::Component;
using platform::Object;
using platform::Rigidbody;

constexpr int RAGDOLLS = 51;
constexpr int BOXES = 150;

// Steers the controller body round a circle of 3 at 1.5 units per second, as steering sets velocities.
class Steering : public platform::Component
{
public:
    float m_phase = 0.0f;

protected:
    void OnPhysicsStep(float step) override
    {
        m_phase += 0.5f * step;
        auto* body = GetObject().GetComponent<Rigidbody>();
        const glm::vec3 v = 1.5f * glm::vec3(-std::sin(m_phase), 0.0f, std::cos(m_phase));
        body->SetVelocity({v.x, body->Velocity().y, v.z});
    }
};

// Only the physics of a crowd member: game components that the template may carry beside the
// puppet (steering, pawn logic) stay off, so the bench measures the same work on every build.
void PhysicsOnly(Object& member)
{
    for (const auto& c : member.Components())
    {
        Component* component = c.get();
        if (!dynamic_cast<platform::Transform*>(component) && !dynamic_cast<Rigidbody*>(component) &&
            !dynamic_cast<platform::Collider*>(component) &&
            !dynamic_cast<platform::puppet::RagdollPuppet*>(component))
            component->SetEnabled(false);
    }
}

// Every type, the physics world and a 200 m floor box: the ground both benches stand on.
struct FloorScene
{
    FloorScene() : m_engine(platform::Engine::Config{AISLEMOB_DATA_DIR, true, platform::Time::FIXED_STEP, 1})
    {
        app::RegisterAllTypes(m_engine.Types());
        m_engine.AddSystem(std::make_unique<platform::PhysicsWorld>(m_engine));
        Object* floor = m_engine.CreateObject("Floor");
        floor->GetTransform().SetPosition(glm::vec3(0, -0.5f, 0));
        floor->AddComponent<platform::BoxCollider>()->SetSize(glm::vec3(200, 1, 200));
    }
    platform::Engine m_engine;
};

void BM_CrowdPhysicsStep(benchmark::State& state)
{
    FloorScene scene;
    platform::Engine& engine = scene.m_engine;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-25.0f, 25.0f);
    for (int i = 0; i < BOXES; ++i)
    {
        Object* box = engine.CreateObject("Box");
        box->GetTransform().SetPosition(glm::vec3(across(random), 0.3f + 0.7f * (i % 3), across(random)));
        box->AddComponent<Rigidbody>()->SetMass(2.0f);
        box->AddComponent<platform::BoxCollider>()->SetSize(glm::vec3(0.5f));
    }
    auto follower = engine.Data().LoadTemplate("Crowd/Follower");
    for (int i = 0; i < RAGDOLLS; ++i)
    {
        const glm::vec3 home(-24.0f + 8.0f * (i % 7), 0.0f, -24.0f + 8.0f * (i / 7));
        const float phase = 0.7f * i;
        Object* member =
            engine.Instantiate(*follower, home + 3.0f * glm::vec3(std::cos(phase), 0.0f, std::sin(phase)),
                               glm::quat(1, 0, 0, 0));
        PhysicsOnly(*member);
        member->AddComponent<Steering>()->m_phase = phase;
    }
    for (int i = 0; i < 100; ++i) // settle
        engine.RunFrame();
    // A puppet that fell over or blew up would measure something else.
    for (const auto* p : engine.FindAllComponents<platform::puppet::RagdollPuppet>())
        if (!(std::abs(p->Hips()->Position().y - 1.0f) < 0.3f))
        {
            state.SkipWithError("a puppet is not upright");
            return;
        }

    for (auto _ : state)
        engine.RunFrame();                            // one fixed step: the pulls, then the world's step
    state.counters["bodies"] = BOXES + RAGDOLLS * 14; // controller and 13 ragdoll bodies
}
BENCHMARK(BM_CrowdPhysicsStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

constexpr int PILE_SIZE = 10;
constexpr int PILE_GRID = 4;
constexpr float PILE_SPACING = 4.0f;
constexpr int PILE_STEPS = 500;

// The argument is the number of puppets; they fill the piles in order.
void BM_PilePhysicsStep(benchmark::State& state)
{
    const int puppets = static_cast<int>(state.range(0));
    FloorScene scene;
    platform::Engine& engine = scene.m_engine;
    auto follower = engine.Data().LoadTemplate("Crowd/Follower");
    const glm::quat lying = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0));
    for (int i = 0; i < puppets; ++i)
    {
        const int pile = i / PILE_SIZE, k = i % PILE_SIZE;
        const float offset = 0.5f * PILE_SPACING * (PILE_GRID - 1);
        const glm::vec3 root(PILE_SPACING * (pile % PILE_GRID) - offset, 0.6f * (k + 1),
                             PILE_SPACING * (pile / PILE_GRID) - offset);
        const glm::quat turn = glm::angleAxis(glm::two_pi<float>() * k / PILE_SIZE, glm::vec3(0, 1, 0));
        Object* member = engine.Instantiate(*follower, root, turn * lying);
        PhysicsOnly(*member);
        member->GetComponent<platform::puppet::RagdollPuppet>()->SetPinWeight(0.0f);
    }
    engine.RunFrame(); // the first step builds the bodies
    for (auto* body : engine.FindAllComponents<Rigidbody>())
        if (btRigidBody* native = body->NativeBody())
            native->forceActivationState(DISABLE_DEACTIVATION);

    for (auto _ : state)
        engine.RunFrame();

    // A pile that blew up or fell through the floor would measure something else.
    for (const auto* p : engine.FindAllComponents<platform::puppet::RagdollPuppet>())
    {
        const glm::vec3 hips = p->Hips()->Position();
        if (!(hips.y > -0.5f && hips.y < 7.0f) || !(std::abs(hips.x) < 20.0f && std::abs(hips.z) < 20.0f))
        {
            state.SkipWithError("a puppet left its pile");
            return;
        }
    }
    state.counters["puppets"] = puppets;
    // Seconds per ragdoll and step.
    state.counters["per_ragdoll_step"] = benchmark::Counter(
        puppets, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PilePhysicsStep)->Arg(160)->Arg(51)->Iterations(PILE_STEPS)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
