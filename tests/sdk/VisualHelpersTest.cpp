/*
 * Checks small components that change how an object looks, moves or lives, plus the frame rate
 * average and the trigger that runs configured actions. Each test sets the fields of a component,
 * steps frames and compares the result with a value worked out independently. Unless a test sets
 * its own frame time, a frame is a sixtieth of a second, so 30 frames are half a second. Some
 * fields are read in the creation step and others only at the start step in the first frame, which
 * decides whether a test must keep the object inactive while setting them.
 */
#include "TestEngine.h"
#include "platform/data/FieldCodec.h"
#include "platform/data/Registration.h"
#include "platform/render/MeshRenderer.h"
#include "sdk/FrameRateMonitor.h"
#include "sdk/KillMePlease.h"
#include "sdk/Lifetimer.h"
#include "sdk/Oscillate.h"
#include "sdk/RandomiseColour.h"
#include "sdk/Rotate.h"

#include <fstream>
#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

using platform::Object;
using platform::render::Material;
using platform::render::MeshRenderer;

namespace
{
// Receives the actions of the trigger test by name. The list is static, so the test can read it
// without looking up the component in the loaded scene.
struct Recorder : platform::Component
{
    static inline std::vector<std::string> s_calls;
    void Record(const std::string& text) { s_calls.push_back(text); }
};

// The tests compare the pointers, so two materials are different even if their colours were equal.
std::shared_ptr<const Material> MakeMaterial(float red)
{
    return std::make_shared<Material>(glm::vec4(red, 0.0f, 0.0f, 1.0f));
}
} // namespace

TEST(RandomiseColour, NamesSharingAKeyTakeTheMaterialsInTurnInStartOrder)
{
    TestEngine e;
    auto a = MakeMaterial(0.1f), b = MakeMaterial(0.2f);
    // Sets the materials after the component was added, which is early enough because they are
    // used only at the start step in the next frame.
    auto add = [&](const std::string& name)
    {
        Object* o = e->CreateObject(name);
        o->AddComponent<MeshRenderer>();
        auto* r = o->AddComponent<ZendriCore::RandomiseColour>();
        r->m_materials = {a, b};
        return o->GetComponent<MeshRenderer>();
    };
    // "Crate" is five characters: its own key. The rest share "Crat", whatever their length.
    MeshRenderer* first = add("Crate1");
    MeshRenderer* second = add("Crate2");
    MeshRenderer* shortName = add("Crate");
    MeshRenderer* third = add("CrateLong");
    // One frame runs the start steps in the order of creation, and that order decides who gets
    // which material.
    e.Frames(1);
    EXPECT_EQ(first->GetMaterial(), a);
    EXPECT_EQ(second->GetMaterial(), b);
    EXPECT_EQ(shortName->GetMaterial(), a);
    // Third user of "Crat" after Crate1 and Crate2: turn 2 of two materials wraps around to the
    // first.
    EXPECT_EQ(third->GetMaterial(), a);
    // The counts outlive the objects: a later object continues the cycle.
    EXPECT_EQ(add("Crate9")->GetMaterial(), nullptr);
    // Until this frame the new renderer has no material. It is the fourth user of "Crat", and turn
    // 3 of two materials gives the second.
    e.Frames(1);
    EXPECT_EQ(e->FindObject("Crate9")->GetComponent<MeshRenderer>()->GetMaterial(), b);
}

TEST(RandomiseColour, WithChildrenSetsEveryActiveRendererBelow)
{
    TestEngine e;
    auto a = MakeMaterial(0.3f);
    Object* root = e->CreateObject("Shelf");
    Object* child = e->CreateObject("Child", &root->GetTransform());
    Object* hidden = e->CreateObject("Hidden", &root->GetTransform());
    for (Object* o : {root, child, hidden})
        o->AddComponent<MeshRenderer>();
    // Inactive before the component starts, so it is passed over and keeps no material.
    hidden->SetActive(false);
    auto* r = root->AddComponent<ZendriCore::RandomiseColour>();
    r->m_materials = {a};
    r->m_changeChildrenAsWell = true;
    e.Frames(1);
    EXPECT_EQ(root->GetComponent<MeshRenderer>()->GetMaterial(), a);
    EXPECT_EQ(child->GetComponent<MeshRenderer>()->GetMaterial(), a);
    EXPECT_EQ(hidden->GetComponent<MeshRenderer>()->GetMaterial(), nullptr);
}

TEST(Oscillate, FollowsASineOnItsWorldAxisFromThePhase)
{
    using Axis = ZendriCore::Oscillate::Axis;
    // The value 7 names no axis; the object must then stay exactly where it was.
    for (int axis : {0, 1, 2, 7})
    {
        TestEngine e;
        const glm::vec3 start(1.0f, 2.0f, 3.0f);
        Object* o = e->CreateObject("Swing");
        o->GetTransform().SetPosition(start);
        auto* osc = o->AddComponent<ZendriCore::Oscillate>();
        osc->m_oscillationAxis = static_cast<Axis>(axis);
        osc->m_magnitude = 2.0f;
        // In degrees: 90 puts the sine at its peak, so the swing begins near +2 and not at the
        // start position.
        osc->m_phase = 90.0f;
        for (int frame = 1; frame <= 90; ++frame)
        {
            e.Frames(1);
            glm::vec3 expected = start;
            // The frequency is left at its default, a quarter of a cycle per second. At frame 60
            // the angle is 90 + 90 = 180 degrees, which brings the object back to its start.
            if (axis <= 2)
                expected[axis] +=
                    2.0f * std::sin(glm::half_pi<float>() + 0.25f * glm::two_pi<float>() * frame / 60.0f);
            const glm::vec3 p = o->GetTransform().Position();
            // Stops at the first frame that is off, instead of reporting the same error for every
            // later one.
            ASSERT_NEAR(glm::distance(p, expected), 0.0f, 1e-3f) << "axis " << axis << " frame " << frame;
        }
    }
}

TEST(Rotate, TurnsItsAxisAtItsSpeedFromTheStartRotation)
{
    using Axis = ZendriCore::Rotate::Axis;
    // The value 5 names no axis and must leave the rotation unchanged.
    for (int axis : {0, 1, 2, 5})
    {
        TestEngine e;
        const glm::vec3 start(10.0f, 20.0f, 30.0f);
        Object* parent = e->CreateObject("Parent");
        // A turned parent makes local and world rotation differ, so mixing up the two would show
        // in the result.
        parent->GetTransform().SetLocalRotation(platform::detail::EulerDegrees({0.0f, 15.0f, 0.0f}));
        Object* o = e->CreateObject("Spinner", &parent->GetTransform());
        o->GetTransform().SetRotation(platform::detail::EulerDegrees(start));
        auto* rotate = o->AddComponent<ZendriCore::Rotate>();
        rotate->m_rotationAxis = static_cast<Axis>(axis);
        rotate->m_speed = 45.0f;
        e.Frames(60);
        // 60 frames at 45 degrees a second add 45 to the one angle; for axis 0, 10 becomes 55
        // while 20 and 30 stay.
        glm::vec3 expected = start;
        if (axis <= 2)
            expected[axis] += 45.0f;
        // A quaternion and its negative are the same rotation, so the absolute value of the dot
        // product is compared with 1.
        const float d =
            std::abs(glm::dot(o->GetTransform().Rotation(), platform::detail::EulerDegrees(expected)));
        EXPECT_NEAR(d, 1.0f, 1e-4f) << "axis " << axis;
    }
}

TEST(DelayedDestruction, RemovesTheObjectAfterItsTimeOfGameTime)
{
    struct Case
    {
        const char* m_name;
        // Called while the object is inactive, so it can add the component and then set its fields
        // before the creation step.
        std::function<void(Object&)> m_setUp;
        int m_frames; // frames after which the object must be gone; 0: never
    };
    const Case cases[] = {
        {"KillMePlease", [](Object& o) { o.AddComponent<ZendriCore::KillMePlease>()->m_killTime = 0.5f; },
         30},
        {"Lifetimer on spawn",
         [](Object& o)
         {
             auto* t = o.AddComponent<ZendriCore::Lifetimer>();
             t->_lifeTime = 0.5f;
             t->_startOnSpawn = true;
         },
         30},
        {"Lifetimer waiting", [](Object& o) { o.AddComponent<ZendriCore::Lifetimer>()->_lifeTime = 0.5f; },
         0},
    };
    for (const Case& c : cases)
    {
        TestEngine e;
        // Turns false when the object is destroyed, which is what ends the loop below.
        platform::Ref<Object> o = e->CreateObject("Doomed");
        // Fields are set before the creation step, as a load does.
        o->SetActive(false);
        c.m_setUp(*o);
        o->SetActive(true);
        int frames = 0;
        // The limit of 120 frames is two seconds, four times the longest lifetime used, so an
        // object still there counts as never removed.
        while (o && frames < 120)
        {
            e.Frames(1);
            ++frames;
        }
        // An object that survived gives 0, which matches the case of a timer that nobody started.
        EXPECT_EQ(o ? 0 : frames, c.m_frames) << c.m_name;
    }
    // StartTimer counts from the call.
    TestEngine e;
    platform::Ref<Object> o = e->CreateObject("Doomed");
    auto* timer = o->AddComponent<ZendriCore::Lifetimer>();
    // These frames pass with the timer not running and must not count towards its time.
    e.Frames(10);
    timer->StartTimer(0.25f);
    // 0.25 seconds are 15 frames: after 14 the object must still exist and after 16 it must be
    // gone, which leaves one frame for rounding on each side.
    e.Frames(14);
    EXPECT_TRUE(o);
    e.Frames(2);
    EXPECT_FALSE(o);
}

TEST(FrameRateMonitor, AveragesTheLastTwentyFrames)
{
    TestEngine e;
    e->SetFrameTime(0.05);
    ZendriCore::FrameRateMonitor* monitor = ZendriCore::FrameRateMonitor::Instance();
    e.Frames(1);
    // With one frame recorded, the average covers that frame alone: 1 / 0.05 = 20. Empty places in
    // the window must not pull it down.
    EXPECT_NEAR(monitor->FrameRate(), 20.0f, 1e-3f);
    // More than twenty frames, so the window is full of 0.05 before the slow frame arrives.
    e.Frames(30);
    e->SetFrameTime(0.25);
    e.Frames(1);
    e->SetFrameTime(0.05);
    // The window now holds 19 frames of 0.05 and one of 0.25, together 1.2 seconds, so the rate is
    // 20 / 1.2, about 16.7. It stays there while 19 more frames push out only old ones of 0.05.
    for (int i = 0; i < 19; ++i)
    {
        EXPECT_NEAR(monitor->FrameRate(), 20.0f / 1.2f, 1e-3f) << i;
        e.Frames(1);
    }
    EXPECT_NEAR(monitor->FrameRate(), 20.0f / 1.2f, 1e-3f);
    // The twentieth frame after the slow one pushes it out of the window, and the rate returns to
    // 20 at once.
    e.Frames(1);
    EXPECT_NEAR(monitor->FrameRate(), 20.0f, 1e-3f);
}

TEST(ExecuteOnTrigger, FiresItsActionsInOrderEachTimeAnythingEntersItsVolume)
{
    TempDir dir;
    std::filesystem::create_directories(dir.m_path / "scenes");
    // Two balls fly through a trigger box, one after the other.
    std::ofstream(dir.m_path / "scenes" / "Zone.json") << R"({"objects": [
        {"name": "Log", "components": [{"type": "Recorder"}]},
        {"name": "Zone", "components": [
            {"type": "BoxCollider", "m_size": [2, 2, 2], "m_isTrigger": true},
            {"type": "ZendriGameplay.MatchBoxCollider"},
            {"type": "ZendriCore.ExecuteOnTrigger", "m_events": [
                {"target": "Log", "component": "Recorder", "operation": "Record", "argument": "first"},
                {"target": "Log", "component": "Recorder", "operation": "Record", "argument": "second"}]}]},
        {"name": "Ball", "position": [-3, 0, 0], "components": [
            {"type": "Rigidbody", "m_useGravity": false, "m_velocity": [5, 0, 0]},
            {"type": "SphereCollider", "m_radius": 0.25}]},
        {"name": "Late", "position": [-9, 0, 0], "components": [
            {"type": "Rigidbody", "m_useGravity": false, "m_velocity": [5, 0, 0]},
            {"type": "SphereCollider", "m_radius": 0.25}]}]})";
    TestEngine e(dir.m_path);
    // Registered before the scene is loaded, because the scene file names both the type and the
    // operation.
    e->Types().Component<Recorder>("Recorder").Operation("Record", &Recorder::Record);
    // One frame then equals one fixed physics step, so the frame counts below are also counts of
    // steps.
    e->SetFrameTime(platform::Time::FIXED_STEP);
    e->LoadScene("Zone", platform::LoadMode::SINGLE);
    // Both balls fly at 5 units a second and Late starts 6 units further back, so it arrives 1.2
    // seconds after the first.
    e.Frames(60); // the first ball has gone through, the second not yet
    EXPECT_EQ(Recorder::s_calls, (std::vector<std::string>{"first", "second"}));
    e.Frames(90);
    // The list is not cleared in between, so the second ball adds one more pair; staying inside or
    // leaving the volume adds nothing.
    EXPECT_EQ(Recorder::s_calls, (std::vector<std::string>{"first", "second", "first", "second"}));
}
