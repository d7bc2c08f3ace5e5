// One fixed physics step of a crowd scene: 150 loose boxes on a floor and 51 crowd members from the
// follower template, each controller body steered round a circle and its ragdoll puppet following.
#include "app/Registration.h"
#include "platform/core/Engine.h"
#include "platform/data/DataLoader.h"
#include "platform/data/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/puppet/RagdollPuppet.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>

namespace
{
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

void BM_CrowdPhysicsStep(benchmark::State& state)
{
    platform::Engine engine(platform::Engine::Config{AISLEMOB_DATA_DIR, true, platform::Time::FIXED_STEP, 1});
    app::RegisterAllTypes(engine.Types());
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
    auto follower = engine.Data().LoadTemplate("Crowd/Follower");
    for (int i = 0; i < RAGDOLLS; ++i)
    {
        const glm::vec3 home(-24.0f + 8.0f * (i % 7), 0.0f, -24.0f + 8.0f * (i / 7));
        const float phase = 0.7f * i;
        Object* member =
            engine.Instantiate(*follower, home + 3.0f * glm::vec3(std::cos(phase), 0.0f, std::sin(phase)),
                               glm::quat(1, 0, 0, 0));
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

} // namespace

BENCHMARK_MAIN();
