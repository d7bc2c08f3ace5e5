/*
 * Pins down when the engine calls component hooks and when objects appear and vanish. Many tests
 * attach a Probe, run frames by hand and compare its log, whose entries read hook:name@frame;
 * others use small local components that count calls or store their arguments. Frame 0 stands for
 * the time before the first frame has run, so calls made directly by a test at that point are
 * logged with @0. A test must call Start before it touches m_engine, and a scene file must be
 * written before the scene is loaded.
 */
#include "PlatformTestEngine.h"
#include "Probe.h"

#include <fstream>
#include <gtest/gtest.h>

using platform::Object;
using platform::Ref;

namespace
{
struct DataFolder
{
    TempDir m_dir;
    DataFolder()
    {
        std::filesystem::create_directories(m_dir.m_path / "scenes");
        std::filesystem::create_directories(m_dir.m_path / "templates");
    }
    void Write(const std::string& relative, const std::string& text)
    {
        std::filesystem::create_directories((m_dir.m_path / relative).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a load can read it.
        std::ofstream(m_dir.m_path / relative) << text;
    }
};

struct Lifecycle : ::testing::Test
{
    // Declared before the engine so that it is destroyed after it; the engine is built on this
    // folder.
    DataFolder m_data;
    std::unique_ptr<PlatformTestEngine> m_engine;
    // Builds the engine on the data folder and registers Probe, which a scene naming that type
    // needs before it loads. The log is static and outlives a test, so it is emptied here.
    void Start()
    {
        m_engine = std::make_unique<PlatformTestEngine>(m_data.m_dir.m_path);
        Probe::Register((*m_engine)->Types());
        Probe::Clear();
    }
};
} // namespace

TEST_F(Lifecycle, AdditiveLoadAppearsNextFrameAndStartsBeforeItsUpdates)
{
    m_data.Write("scenes/Level.json", R"({"objects": [
        {"name": "Parent", "components": [{"type": "Probe"}],
         "children": [{"name": "Child", "components": [{"type": "Probe"}]}]}]})");
    Start();
    PlatformTestEngine& e = *m_engine;
    e.Frames(3);
    e->LoadScene("Level", platform::LoadMode::ADDITIVE); // requested in frame 3
    // The load is only queued: nothing of the scene can be found until the next frame runs.
    EXPECT_EQ(e->FindObject("Parent"), nullptr);
    e.Frames(1);
    ASSERT_NE(e->FindObject("Parent"), nullptr);
    // Each object is created and enabled before the next one, parent first. The starts follow once
    // the whole tree is enabled, and the updates come after the last start, all within frame 4.
    std::vector<std::string> expected = {"create:Parent@4", "enable:Parent@4", "create:Child@4",
                                         "enable:Child@4",  "start:Parent@4",  "start:Child@4",
                                         "update:Parent@4", "update:Child@4"};
    EXPECT_EQ(Probe::s_log, expected);
}

TEST_F(Lifecycle, HooksSeeTheWholeTreeActive)
{
    // A parent's creation step already sees its children as active and their components present.
    struct Looker : platform::Component
    {
        bool m_sawChild = false;
        // Runs during the parent's creation, before the child's own creation hook, so it finds the
        // Probe only if the whole tree was built before the first hook was called.
        void OnCreate() override { m_sawChild = GetObject().GetComponentInChildren<Probe>() != nullptr; }
    };
    // Looker has to be registered as well before the load, since a scene that names an unknown
    // component type is refused.
    Start();
    (*m_engine)->Types().Component<Looker>("Looker");
    m_data.Write("scenes/S.json", R"({"objects": [{"name": "P", "components": [{"type": "Looker"}],
        "children": [{"name": "C", "components": [{"type": "Probe"}]}]}]})");
    (*m_engine)->LoadScene("S", platform::LoadMode::ADDITIVE);
    m_engine->Frames(1);
    EXPECT_TRUE((*m_engine)->FindObject("P")->GetComponent<Looker>()->m_sawChild);
}

TEST_F(Lifecycle, DestroyedObjectStaysForItsFrameAndIsAbsentFromTheNext)
{
    Start();
    PlatformTestEngine& e = *m_engine;
    Object* o = e->CreateObject("Doomed");
    o->AddComponent<Probe>();
    e.Frames(1);
    Ref<Object> ref(o);
    e->Destroy(o);
    EXPECT_TRUE(ref); // still there for the rest of the frame
    EXPECT_TRUE(Probe::With("destroy").empty());
    // Frame 2 gives the second update; the disable and destroy hooks come after it, at the end of
    // the same frame.
    e->RunFrame(); // this frame's updates still reach it, then it goes
    EXPECT_FALSE(ref);
    EXPECT_EQ(Probe::With("update:Doomed").size(), 2u);
    EXPECT_EQ(Probe::s_log.back(), "destroy:Doomed@2");
    EXPECT_EQ(Probe::s_log[Probe::s_log.size() - 2], "disable:Doomed@2");
    e.Frames(1);
    EXPECT_EQ(Probe::With("update:Doomed").size(), 2u);
}

TEST_F(Lifecycle, DestroyImmediateIsAbsentAtOnceAndChildrenGoWithTheParent)
{
    Start();
    PlatformTestEngine& e = *m_engine;
    Object* parent = e->CreateObject("P");
    Object* child = e->CreateObject("C", &parent->GetTransform());
    Probe* probe = child->AddComponent<Probe>();
    Ref<Probe> probeRef(probe);
    Ref<Object> childRef(child);
    // The parent carries no Probe, so the logged entries show that the child was torn down with
    // it, disable before destroy.
    e->DestroyImmediate(parent);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(Probe::s_log,
              (std::vector<std::string>{"create:C@0", "enable:C@0", "disable:C@0", "destroy:C@0"}));
    e.Frames(2);
    // Still the four entries from before: the probe was destroyed before any frame ran, so it
    // never gets a start or an update.
    EXPECT_EQ(Probe::s_log.size(), 4u);
    // A new object may reuse the slot; the old handle must not alias it.
    Object* fresh = e->CreateObject("Fresh");
    EXPECT_FALSE(childRef);
    EXPECT_NE(childRef.Get(), fresh);
}

TEST_F(Lifecycle, InactiveObjectsGetNoCallsAndCreateOnFirstActivation)
{
    Start();
    PlatformTestEngine& e = *m_engine;
    Object* o = e->CreateObject("Sleeper");
    o->SetActive(false);
    // Adding a component to an inactive object runs no hook. Creation is put off until the object
    // first becomes active.
    o->AddComponent<Probe>();
    e.Frames(2);
    EXPECT_TRUE(Probe::s_log.empty());
    o->SetActive(true);
    // Create and enable run inside SetActive, so they carry frame 2, the last frame that ran. The
    // start waits for the next frame.
    EXPECT_EQ(Probe::s_log, (std::vector<std::string>{"create:Sleeper@2", "enable:Sleeper@2"}));
    e.Frames(1);
    EXPECT_EQ(Probe::With("start").size(), 1u);
    // Switching off and on again adds one disable and one enable, which makes two enables in total
    // but still a single create.
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(Probe::With("create").size(), 1u); // creation happens once
    EXPECT_EQ(Probe::With("enable").size(), 2u);
    EXPECT_EQ(Probe::With("disable").size(), 1u);
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrameBeforeItsFirstUpdate)
{
    struct Spawner : platform::Component
    {
        void OnUpdate(float /*deltaTime*/) override
        {
            // Spawns once only, so the log holds a single object's hooks. Spawner itself writes
            // nothing to the log.
            if (!m_done)
                GetObject().GetEngine().CreateObject("Late")->AddComponent<Probe>();
            m_done = true;
        }
        bool m_done = false;
    };
    Start();
    PlatformTestEngine& e = *m_engine;
    e->CreateObject("S")->AddComponent<Spawner>();
    e.Frames(2);
    EXPECT_EQ(Probe::s_log,
              (std::vector<std::string>{"create:Late@1", "enable:Late@1", "start:Late@2", "update:Late@2"}));
}

TEST_F(Lifecycle, PhysicsStepsFollowScaledTime)
{
    struct Stepper : platform::Component
    {
        int m_steps = 0;
        void OnPhysicsStep(float /*step*/) override { ++m_steps; }
    };
    Start();
    PlatformTestEngine& e = *m_engine;
    auto* s = e->CreateObject("S")->AddComponent<Stepper>();
    e.Frames(1); // start
    int before = s->m_steps;
    e.Frames(60);
    // The first frame leaves 1/60 s unspent, so 61/60 s have gone by here: 1.0167 / 0.02 is 50.8,
    // which makes 50 whole steps and leaves a remainder.
    EXPECT_EQ(s->m_steps - before, 50); // one second of 0.02 s steps
    // At scale zero no game time is added, so no further steps fall due, while the unscaled delta
    // keeps its 1/60 s.
    e->GetTime().SetTimeScale(0.0f);
    e.Frames(60);
    EXPECT_EQ(s->m_steps - before, 50);
    EXPECT_FLOAT_EQ(e->GetTime().DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(e->GetTime().UnscaledDeltaTime(), 1.0f / 60.0f);
}

TEST_F(Lifecycle, HooksAreGivenTheFrameTimeAndTheFixedStep)
{
    struct Timed : platform::Component
    {
        std::vector<float> m_updates, m_lateUpdates, m_steps;
        void OnUpdate(float deltaTime) override { m_updates.push_back(deltaTime); }
        void OnLateUpdate(float deltaTime) override { m_lateUpdates.push_back(deltaTime); }
        void OnPhysicsStep(float step) override { m_steps.push_back(step); }
    };
    Start();
    PlatformTestEngine& e = *m_engine;
    auto* t = e->CreateObject("T")->AddComponent<Timed>();
    e.Frames(1);
    // One frame is about 0.0167 s, less than the 0.02 s step, so no step is due yet and the time
    // is carried over.
    EXPECT_TRUE(t->m_steps.empty());
    t->m_updates.clear();
    t->m_lateUpdates.clear();
    e->GetTime().SetTimeScale(3.0f);
    e.Frames(1);
    EXPECT_EQ(t->m_updates, std::vector<float>{3.0f / 60.0f});
    EXPECT_EQ(t->m_lateUpdates, std::vector<float>{3.0f / 60.0f});
    // 1/60 s left from the first frame plus 3/60 s: three whole steps.
    EXPECT_EQ(t->m_steps, std::vector<float>(3, 0.02f));
}

namespace
{
struct Plain : platform::Component
{
};
struct Updates : platform::Component
{
protected:
    void OnUpdate(float) override {}
};
// Overrides nothing itself; the hook inherited from its base must still be reported.
struct InheritsUpdate : Updates
{
};
// A private override counts too, although code outside the class cannot name it.
struct PrivateLateUpdate : platform::Component
{
private:
    void OnLateUpdate(float) override {}
};
// A final type cannot be derived from. HooksOf answers HOOK_ALL for it instead of just the one
// hook it overrides, so no overridden hook is left out.
struct Steps final : platform::Component
{
    void OnPhysicsStep(float) override {}
};
struct PausesAndQuits : platform::Component
{
    void OnAppPause(bool) override {}
    void OnAppQuit() override {}
};
} // namespace

TEST(HooksOf, NamesTheHooksATypeOverridesAndAssumesAllWhereItCannotTell)
{
    using namespace platform;
    EXPECT_EQ(HooksOf<Plain>(), 0);
    EXPECT_EQ(HooksOf<Updates>(), HOOK_UPDATE);
    EXPECT_EQ(HooksOf<InheritsUpdate>(), HOOK_UPDATE);
    EXPECT_EQ(HooksOf<PrivateLateUpdate>(), HOOK_LATE_UPDATE);
    EXPECT_EQ(HooksOf<Steps>(), HOOK_ALL);
    EXPECT_EQ(HooksOf<PausesAndQuits>(), HOOK_APP_PAUSE | HOOK_APP_QUIT);
}

TEST_F(Lifecycle, SingleLoadReplacesScenesButKeepsObjectsMarkedToSurvive)
{
    m_data.Write("scenes/A.json", R"({"objects": [{"name": "FromA"}, {"name": "Keeper"}]})");
    m_data.Write("scenes/B.json", R"({"objects": [{"name": "FromB"}]})");
    Start();
    PlatformTestEngine& e = *m_engine;
    e->LoadScene("A", platform::LoadMode::SINGLE);
    e.Frames(1);
    // Marking must come before the next single load. The object then outlives its scene: Keeper is
    // still found although scene A is gone.
    e->KeepAcrossLoads(e->FindObject("Keeper"));
    e->LoadScene("B", platform::LoadMode::SINGLE);
    e.Frames(1);
    EXPECT_EQ(e->FindObject("FromA"), nullptr);
    EXPECT_NE(e->FindObject("FromB"), nullptr);
    EXPECT_NE(e->FindObject("Keeper"), nullptr);
    EXPECT_EQ(e->FindScene("A"), nullptr);

    // True means the unload was accepted. The objects go in the next frame, and a second request
    // before then returns false.
    EXPECT_TRUE(e->UnloadScene("B"));
    EXPECT_FALSE(e->UnloadScene("B")); // already on its way out
    e.Frames(1);
    EXPECT_EQ(e->FindObject("FromB"), nullptr);
    EXPECT_FALSE(e->UnloadScene("Nope"));
}

TEST_F(Lifecycle, SiblingOrderAndReparenting)
{
    Start();
    PlatformTestEngine& e = *m_engine;
    Object* p = e->CreateObject("P");
    p->GetTransform().SetLocalPosition({10, 0, 0});
    Object* a = e->CreateObject("A", &p->GetTransform());
    Object* b = e->CreateObject("B", &p->GetTransform());
    b->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(p->GetTransform().Child(0), &b->GetTransform());
    EXPECT_EQ(a->GetTransform().SiblingIndex(), 1);
    a->GetTransform().SetLocalPosition({1, 0, 0});
    // Passing true keeps the world position: 10 from the parent plus 1 local becomes a local x of
    // 11 with no parent.
    a->GetTransform().SetParent(nullptr, true);
    EXPECT_NEAR(a->GetTransform().LocalPosition().x, 11.0f, 1e-5f);
    // Passing false keeps the local position, so the world x becomes 10 + 11 = 21.
    a->GetTransform().SetParent(&p->GetTransform(), false);
    EXPECT_NEAR(a->GetTransform().Position().x, 21.0f, 1e-5f);
    // An inactive parent deactivates what moves under it.
    Probe* probe = b->AddComponent<Probe>();
    Object* off = e->CreateObject("Off");
    off->SetActive(false);
    // The disable hook runs inside SetParent, with no frame needed, hence the @0 below.
    b->GetTransform().SetParent(&off->GetTransform());
    EXPECT_FALSE(probe->IsActiveAndEnabled());
    EXPECT_EQ(Probe::s_log.back(), "disable:B@0");
}
