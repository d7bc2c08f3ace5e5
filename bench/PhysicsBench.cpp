// One physics step of crowd scenes.
// BM_CrowdPhysicsStep: 150 loose boxes on a floor and 51 crowd members from the follower template, each
// controller body steered round a circle and its ragdoll puppet following; the engine's fixed step.
// BM_PilePhysicsStep: the standard dense pile. 16 piles on a 4 x 4 grid 4 m apart; ragdoll k lies in
// pile k mod 16 at level k div 16, its pelvis 0.6 (level + 1) m above the floor, turned 2 pi level / 10
// about the vertical. The puppets alone (no controller body, no animator; muscles on, pinning off), no
// body ever sleeps, 500 steps of 1/60 s after the first. Reports the cost per ragdoll and step and
// how high the highest body lies after a second, which shows the puppets stack.
// BM_SpokePilePhysicsStep: the former pile bench, kept for its history: each template's root (between
// the feet) at the pile point, so the puppets lie like spokes and hardly stack; 10 to a pile, filled
// in order; controller bodies and animators kept; the engine's fixed step.
#include "app/Registration.h"
#include "platform/core/Engine.h"
#include "platform/data/DataLoader.h"
#include "platform/data/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/puppet/RagdollPuppet.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <algorithm>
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
void BM_SpokePilePhysicsStep(benchmark::State& state)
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
BENCHMARK(BM_SpokePilePhysicsStep)->Arg(160)->Arg(51)->Iterations(PILE_STEPS)->Unit(benchmark::kMillisecond);

constexpr int PILE_COUNT = PILE_GRID * PILE_GRID;
constexpr float PILE_STEP = 1.0f / 60.0f;

// Every component of the member and below it off but for the physics and the puppet; the controller
// body and its collider gone, so the puppet's ragdoll is all there is.
void PuppetAlone(platform::Engine& engine, Object& member)
{
    std::vector<Object*> open{&member};
    while (!open.empty())
    {
        Object* o = open.back();
        open.pop_back();
        for (const auto& c : o->Components())
        {
            Component* component = c.get();
            if (!dynamic_cast<platform::Transform*>(component) && !dynamic_cast<Rigidbody*>(component) &&
                !dynamic_cast<platform::Collider*>(component) &&
                !dynamic_cast<platform::ConfigurableJoint*>(component) &&
                !dynamic_cast<platform::puppet::RagdollPuppet*>(component))
                component->SetEnabled(false);
        }
        for (platform::Transform* child : o->GetTransform().Children())
            open.push_back(&child->GetObject());
    }
    engine.DestroyImmediate(member.GetComponent<platform::Collider>());
    engine.DestroyImmediate(member.GetComponent<Rigidbody>());
}

float HighestBody(platform::Engine& engine)
{
    float top = -1e9f;
    for (const Rigidbody* body : engine.FindAllComponents<Rigidbody>())
        top = std::max(top, body->Position().y);
    return top;
}
} // namespace

// One step of the pile at its own step: the puppets' drive, then the world.
struct PileBenchAccess
{
    static void Step(const std::vector<platform::puppet::RagdollPuppet*>& puppets,
                     platform::PhysicsWorld& world, float step)
    {
        for (platform::puppet::RagdollPuppet* puppet : puppets)
            puppet->OnPhysicsStep(step);
        world.PhysicsStep(step);
    }
};

namespace
{
// The argument is the number of puppets.
void BM_PilePhysicsStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    FloorScene scene;
    platform::Engine& engine = scene.m_engine;
    auto follower = engine.Data().LoadTemplate("Crowd/Follower");
    const glm::quat lying = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0));
    const float offset = 0.5f * PILE_SPACING * (PILE_GRID - 1);
    for (int k = 0; k < count; ++k)
    {
        const int pile = k % PILE_COUNT, level = k / PILE_COUNT;
        const glm::vec3 pelvisAt(PILE_SPACING * (pile % PILE_GRID) - offset, 0.6f * (level + 1),
                                 PILE_SPACING * (pile / PILE_GRID) - offset);
        const glm::quat turn = glm::angleAxis(glm::two_pi<float>() * level / 10.0f, glm::vec3(0, 1, 0));
        Object* member = engine.Instantiate(*follower, glm::vec3(0.0f), turn * lying);
        platform::Transform* pelvis = member->GetTransform().Find("Ragdoll/Pelvis");
        if (!pelvis)
        {
            state.SkipWithError("the follower template has no Ragdoll/Pelvis");
            return;
        }
        member->GetTransform().SetPosition(pelvisAt - pelvis->Position());
        PuppetAlone(engine, *member);
        member->GetComponent<platform::puppet::RagdollPuppet>()->SetPinWeight(0.0f);
    }
    engine.RunFrame(); // the puppets start and the first step builds the bodies
    for (auto* body : engine.FindAllComponents<Rigidbody>())
        if (btRigidBody* native = body->NativeBody())
            native->forceActivationState(DISABLE_DEACTIVATION);
    const std::vector<platform::puppet::RagdollPuppet*> puppets =
        engine.FindAllComponents<platform::puppet::RagdollPuppet>();
    platform::PhysicsWorld& world = *engine.FindSystem<platform::PhysicsWorld>();

    int steps = 0;
    float topAfterASecond = 0.0f;
    for (auto _ : state)
    {
        PileBenchAccess::Step(puppets, world, PILE_STEP);
        if (++steps == 60)
        {
            state.PauseTiming();
            topAfterASecond = HighestBody(engine);
            state.ResumeTiming();
        }
    }

    // A pile that blew up or fell through the floor would measure something else.
    for (const auto* p : puppets)
    {
        const glm::vec3 hips = p->Hips()->Position();
        if (!(hips.y > -0.5f && hips.y < 7.0f) || !(std::abs(hips.x) < 20.0f && std::abs(hips.z) < 20.0f))
        {
            state.SkipWithError("a puppet left its pile");
            return;
        }
    }
    state.counters["puppets"] = count;
    state.counters["top_after_1s_m"] = topAfterASecond;
    // Seconds per ragdoll and step.
    state.counters["per_ragdoll_step"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PilePhysicsStep)->Arg(160)->Arg(51)->Iterations(PILE_STEPS)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
