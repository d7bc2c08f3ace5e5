/*
 * Checks how an Animator plays clips and controllers loaded from JSON: events, time scale,
 * transitions, fades, blends, layers and load errors. Typically a test writes its assets into a
 * temporary data folder, builds a rig on the controller, steps frames or calls Update, and
 * compares transforms, state info or the EventLog with values worked out by hand. Assets must be
 * written before the rig is built, since building it loads the controller. Rigs of one test share
 * an engine, so frame count, frame time and time scale carry over between cases.
 */
#include "platform/animation/Animator.h"
#include "PlatformTestEngine.h"
#include "platform/data/LoadError.h"
#include "platform/data/Registration.h"

#include <fstream>
#include <gtest/gtest.h>

using platform::Object;
using platform::animation::AnimatableProperties;
using platform::animation::AnimatableProperty;
using platform::animation::AnimatedValue;
using platform::animation::Animator;
using platform::animation::AnimatorController;

namespace
{
// Exact in binary: state times add up without rounding.
constexpr double FRAME = 1.0 / 64.0;

// Target of clip events and of a property registered by the test, as another module would.
class EventLog : public platform::Component
{
public:
    // Gives the class the name that clip JSON uses and makes Add bindable. It has to run before a
    // clip with such an event loads, because an event with an unregistered operation is refused.
    static void Register(platform::TypeRegistry& registry)
    {
        registry.Component<EventLog>("EventLog").Operation("Add", &EventLog::Add);
    }
    void Add(int amount)
    {
        m_sum += amount;
        m_frames.push_back(GetObject().GetEngine().GetTime().FrameCount());
    }
    int m_sum = 0;
    std::vector<uint64_t> m_frames;
    float m_level = 0.0f;
    glm::vec4 m_colour{0.0f};
};

// Members are destroyed in reverse order, so the engine goes before the folder it loads from;
// m_dir has to stay declared first.
struct Animation : ::testing::Test
{
    TempDir m_dir;
    std::unique_ptr<PlatformTestEngine> m_engine;
    // The engine's objects, not owned here. They are null until MakeRig runs, and each further
    // MakeRig replaces all three, so nothing taken from an earlier rig may be used after it.
    Object* m_rig = nullptr;
    Object* m_arm = nullptr;
    Object* m_hand = nullptr;

    void Write(const std::string& asset, const std::string& json)
    {
        const auto file = m_dir.m_path / "assets" / (asset + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is in the
        // file before anything loads it.
        std::ofstream(file) << json;
    }
    PlatformTestEngine& Engine()
    {
        if (!m_engine)
        {
            m_engine = std::make_unique<PlatformTestEngine>(m_dir.m_path);
            EventLog::Register((*m_engine)->Types());
            (*m_engine)->SetFrameTime(FRAME);
        }
        return *m_engine;
    }
    std::shared_ptr<const AnimatorController> Controller(const std::string& path)
    {
        return Engine()->Data().LoadAsset<AnimatorController>(path);
    }
    // "Rig" with the children "Arm/Hand", the animator on "Rig" and an event log on "Arm".
    Animator* MakeRig(const std::string& controller)
    {
        if (m_rig)
            Engine()->DestroyImmediate(m_rig);
        m_rig = Engine()->CreateObject("Rig");
        m_arm = Engine()->CreateObject("Arm", &m_rig->GetTransform());
        m_hand = Engine()->CreateObject("Hand", &m_arm->GetTransform());
        // Hierarchy and log are in place before the controller is set, so the clips' paths and
        // event targets have something to find. A new rig also means an empty log.
        m_arm->AddComponent<EventLog>();
        auto* animator = m_rig->AddComponent<Animator>();
        animator->SetController(Controller(controller));
        return animator;
    }
    float ArmX() const { return m_arm->GetTransform().LocalPosition().x; }
    EventLog& Log() const { return *m_arm->GetComponent<EventLog>(); }

    // A clip that holds the arm at x (and y) for length seconds.
    void WriteHold(const std::string& asset, float x, float length, const char* extra = "")
    {
        // A single key at time 0 holds its value, and m_length gives the duration that such a key
        // cannot. The text in extra lands after the first curve but still inside m_curves, so it
        // must begin with a comma and hold further curves.
        Write(asset, R"({"type": "AnimationClip", "m_length": )" + std::to_string(length) +
                         R"(, "m_curves": [{"path": "Arm", "property": "localPosition", "keys": [[0, [)" +
                         std::to_string(x) + R"(, 0, 0]]]})" + extra + "]}");
    }
    // A controller with one layer of one state playing clip.
    void WriteSingle(const std::string& asset, const std::string& clip, bool loop)
    {
        Write(asset, R"({"type": "AnimatorController", "m_layers": [{"states": [{"name": "S", "clip": ")" +
                         clip + R"(", "loop": )" + (loop ? "true" : "false") + "}]}]}");
    }
};
} // namespace

// An event fires in the frame whose step reaches or passes its time. With steps of 0.125, an event
// at 0.3 first fires in frame 3, at 0.375. 24 steps make 3 seconds, so a looping clip of one
// second passes it at 0.3, 1.3 and 2.3.
TEST_F(Animation, ClipEventsFireOnceEachTimePlaybackPassesThemIncludingEveryLoop)
{
    struct Case
    {
        const char* m_name;
        bool m_loop;
        float m_eventTime;
        double m_frameTime;
        int m_frames;
        int m_calls;
        int m_firstFrame; // counted from 1
    };
    // In the third case 20 steps make 2.5 seconds, which gives calls at 0, 1 and 2. An event at
    // 1.0 fires in frame 8, as 8 × 0.125 = 1. The single frame of 2.5 seconds must make all three
    // calls by itself.
    const Case cases[] = {
        {"once, without a loop", false, 0.3f, 0.125, 24, 1, 3},
        {"once a loop", true, 0.3f, 0.125, 24, 3, 3},
        {"at the start and at every wrap", true, 0.0f, 0.125, 20, 3, 1},
        {"at the very end, without a loop", false, 1.0f, 0.125, 24, 1, 8},
        {"every loop that one long frame passes", true, 0.3f, 2.5, 1, 3, 1},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // Every case gets names of its own, because the engine lives on through the loop and
        // caches its assets: a file rewritten under an old name could go unread.
        const std::string clip = "animation/events" + std::to_string(n);
        const std::string controller = "animation/eventsController" + std::to_string(n++);
        Write(clip,
              R"({"type": "AnimationClip", "m_length": 1, "m_events": [{"time": )" +
                  std::to_string(c.m_eventTime) +
                  R"(, "target": "Arm", "component": "EventLog", "operation": "Add", "argument": 2}]})");
        WriteSingle(controller, clip, c.m_loop);
        MakeRig(controller);
        Engine()->SetFrameTime(c.m_frameTime);
        // The count runs on from case to case, so frames are measured from here; the first one
        // stepped is start + 1.
        const uint64_t start = Engine()->GetTime().FrameCount();
        Engine().Frames(c.m_frames);
        EXPECT_EQ(Log().m_sum, 2 * c.m_calls) << c.m_name;
        // Has to stop the test on a mismatch, because front() on an empty log would be undefined.
        ASSERT_EQ(Log().m_frames.size(), static_cast<size_t>(c.m_calls)) << c.m_name;
        EXPECT_EQ(Log().m_frames.front() - start, static_cast<uint64_t>(c.m_firstFrame)) << c.m_name;
    }
}

// The arm moves from 0 to 1 in one second, so normalized time and arm x are the same number and
// one expected value covers both. 32 frames of 1/64 make half a second; at half time scale that
// leaves 0.25.
TEST_F(Animation, UnscaledAnimatorsRunWhileTimeStandsStillAndScaledOnesFollowTheTimeScale)
{
    Write("animation/move", R"({"type": "AnimationClip", "m_curves": [
        {"path": "Arm", "property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [1, 0, 0]]]}]})");
    WriteSingle("animation/moveController", "animation/move", false);
    struct Case
    {
        const char* m_name;
        Animator::UpdateMode m_mode;
        float m_timeScale;
        bool m_enabled;
        bool m_active;
        float m_expected; // normalized time and arm x after half a second
    };
    const Case cases[] = {
        {"scaled", Animator::UpdateMode::SCALED, 1.0f, true, true, 0.5f},
        {"scaled, time stopped", Animator::UpdateMode::SCALED, 0.0f, true, true, 0.0f},
        {"unscaled, time stopped", Animator::UpdateMode::UNSCALED, 0.0f, true, true, 0.5f},
        {"scaled, half speed", Animator::UpdateMode::SCALED, 0.5f, true, true, 0.25f},
        {"disabled", Animator::UpdateMode::UNSCALED, 1.0f, false, true, 0.0f},
        {"on an inactive object", Animator::UpdateMode::UNSCALED, 1.0f, true, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        Animator* animator = MakeRig("animation/moveController");
        animator->SetUpdateMode(c.m_mode);
        animator->SetEnabled(c.m_enabled);
        m_rig->SetActive(c.m_active);
        // The time scale belongs to the engine and outlives the rig. Unless each case sets it, the
        // stopped time of one would leak into the next.
        Engine()->GetTime().SetTimeScale(c.m_timeScale);
        Engine().Frames(32);
        EXPECT_FLOAT_EQ(animator->CurrentStateInfo().m_normalizedTime, c.m_expected) << c.m_name;
        EXPECT_FLOAT_EQ(ArmX(), c.m_expected) << c.m_name;
    }
}

TEST_F(Animation, TransitionsFollowTriggersBoolsFloatsAndExitTime)
{
    Write("animation/second", R"({"type": "AnimationClip", "m_length": 1})");
    Write("animation/half", R"({"type": "AnimationClip", "m_length": 0.5})");
    // Idle is the default although Jump is listed first. Speed starts at 1, above the threshold of
    // 0.5, so Running alone decides whether Idle goes to Run. Jump leaves without a condition once
    // its normalized time reaches 1.
    Write("animation/machine", R"({"type": "AnimatorController",
        "m_parameters": [{"name": "Go", "type": "TRIGGER"}, {"name": "Running", "type": "BOOL"},
                         {"name": "Speed", "type": "FLOAT", "default": 1}],
        "m_layers": [{"defaultState": "Idle", "states": [
            {"name": "Jump", "clip": "animation/half", "transitions": [{"to": "Idle", "exitTime": 1}]},
            {"name": "Idle", "clip": "animation/second", "loop": true, "transitions": [
                {"to": "Jump", "conditions": [{"parameter": "Go", "mode": "IF"}]},
                {"to": "Run", "conditions": [{"parameter": "Running", "mode": "IF"},
                                             {"parameter": "Speed", "mode": "GREATER", "threshold": 0.5}]}]},
            {"name": "Run", "clip": "animation/second", "loop": true, "transitions": [
                {"to": "Idle", "conditions": [{"parameter": "Speed", "mode": "LESS", "threshold": 0.5}]}]}]}]})");
    Animator* animator = MakeRig("animation/machine");
    auto state = [&] { return std::string(animator->CurrentStateInfo().m_name); };

    Engine().Frames(4);
    EXPECT_EQ(state(), "Idle");
    animator->SetTrigger("Go");
    Engine().Frames(1);
    EXPECT_EQ(state(), "Jump");
    EXPECT_EQ(animator->CurrentStateInfo().m_normalizedTime, 0.0f) << "starts in the frame it is taken";

    int frames = 0;
    // Jump stands at 0 in the frame it is taken, and its 0.5 seconds then need 32 frames of 1/64.
    // The limit of 100 ends the loop if the exit never comes.
    while (state() == "Jump" && frames < 100)
    {
        Engine().Frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 32) << "half a second of jump, then the exit time takes it back";
    Engine().Frames(64);
    EXPECT_EQ(state(), "Idle") << "the trigger was used up by the jump";

    animator->SetBool("Running", true);
    Engine().Frames(1);
    EXPECT_EQ(state(), "Run");
    animator->SetTrigger("Go");
    Engine().Frames(10);
    EXPECT_EQ(state(), "Run") << "no transition of Run uses the trigger";
    // A speed of 0.2 meets LESS 0.5 and takes Run back to Idle. It also fails GREATER 0.5, so Idle
    // does not return to Run although Running is still true, which leaves the next frame to the
    // waiting trigger.
    animator->SetFloat("Speed", 0.2f);
    Engine().Frames(1);
    EXPECT_EQ(state(), "Idle");
    // Idle shows for one frame although Go was already set: the layer takes one transition per
    // frame.
    Engine().Frames(1);
    EXPECT_EQ(state(), "Jump") << "a trigger stays set until a transition uses it";
}

// The fade begins with B at weight 0, so the arm still stands at 0. After 16 more frames half of
// it has passed and x is 0 × 0.5 + 10 × 0.5 = 5; another 16 complete it and make B the current
// state.
TEST_F(Animation, ACrossFadeBlendsTheTwoStatesOverItsDuration)
{
    WriteHold("animation/zero", 0.0f, 1.0f);
    Write("animation/ten", R"({"type": "AnimationClip", "m_length": 1, "m_curves": [
        {"path": "Arm", "property": "localPosition", "keys": [[0, [10, 0, 0]]]},
        {"path": "Arm/Hand", "property": "localScale", "keys": [[0, [4, 4, 4]]]}]})");
    Write("animation/fade",
          R"({"type": "AnimatorController", "m_parameters": [{"name": "Go", "type": "TRIGGER"}],
        "m_layers": [{"states": [
            {"name": "A", "clip": "animation/zero", "loop": true,
             "transitions": [{"to": "B", "duration": 0.5, "conditions": [{"parameter": "Go", "mode": "IF"}]}]},
            {"name": "B", "clip": "animation/ten", "loop": true}]}]})");
    Animator* animator = MakeRig("animation/fade");
    // A reference into the transform, so the later checks read the live scale. A copy would stay
    // at the value from before the fade.
    const auto& handScale = m_hand->GetTransform().LocalScale();
    Engine().Frames(2);
    animator->SetTrigger("Go");
    Engine().Frames(1);
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_FLOAT_EQ(ArmX(), 0.0f);

    Engine().Frames(16);
    EXPECT_TRUE(animator->CurrentStateInfo().IsName("A"));
    EXPECT_TRUE(animator->NextStateInfo().IsName("B"));
    EXPECT_FLOAT_EQ(ArmX(), 5.0f) << "half way through the fade";
    EXPECT_GT(handScale.x, 1.0f) << "only B animates the hand: it blends from where it is";
    EXPECT_LT(handScale.x, 4.0f);

    Engine().Frames(16);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_TRUE(animator->CurrentStateInfo().IsName("B"));
    EXPECT_FLOAT_EQ(ArmX(), 10.0f);
    EXPECT_FLOAT_EQ(handScale.x, 4.0f);
}

TEST_F(Animation, PlayStartsAStateByNameFromANormalizedTimeOnTheLayerThatHoldsIt)
{
    // Without m_length the last key sets the length, 2 seconds. The arguments tell the events
    // apart in the sum: 11 would mean that the first fired too, 20 that the second fired twice.
    Write("animation/slide", R"({"type": "AnimationClip", "m_curves": [
            {"path": "Arm", "property": "localPosition", "keys": [[0, [0, 0, 0]], [2, [2, 0, 0]]]}],
        "m_events": [{"time": 0.5, "target": "Arm", "component": "EventLog", "operation": "Add", "argument": 1},
                     {"time": 1.5, "target": "Arm", "component": "EventLog", "operation": "Add", "argument": 10}]})");
    Write("animation/player", R"({"type": "AnimatorController", "m_layers": [
        {"states": [{"name": "Still"}, {"name": "Move", "clip": "animation/slide"}]},
        {"name": "Upper", "states": [{"name": "Rest"}, {"name": "Wave"}]}]})");
    Animator* animator = MakeRig("animation/player");

    // Layer -1 searches the layers for the state. Normalized time 0.5 of 2 seconds starts the clip
    // at 1 second, past the first event. No frame runs before the checks, so Play has to take
    // effect at once.
    animator->Play("Move", -1, 0.5f);
    const Animator::StateInfo info = animator->CurrentStateInfo();
    EXPECT_EQ(info.m_nameHash, Animator::StringToHash("Move"));
    EXPECT_FLOAT_EQ(info.m_normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(info.m_length, 2.0f);

    Engine().Frames(1);
    EXPECT_FLOAT_EQ(ArmX(), 1.0f + static_cast<float>(FRAME));
    Engine().Frames(64);
    EXPECT_GE(animator->CurrentStateInfo().m_normalizedTime, 1.0f);
    EXPECT_EQ(Log().m_sum, 10) << "the event before the start time never fires, the one after once";

    // A name that no layer holds changes nothing, and neither does a real name on the wrong layer.
    // When no layer is given, Wave is found on layer 1 while layer 0 keeps Move.
    animator->Play("Nowhere");
    EXPECT_TRUE(animator->CurrentStateInfo().IsName("Move"));
    animator->Play("Wave", 0);
    EXPECT_TRUE(animator->CurrentStateInfo(1).IsName("Rest")) << "layer 0 holds no Wave";
    animator->Play("Wave");
    EXPECT_TRUE(animator->CurrentStateInfo(1).IsName("Wave"));
    EXPECT_TRUE(animator->CurrentStateInfo(0).IsName("Move"));
}

TEST_F(Animation, ABlendTreeWeighsTheTwoMotionsAroundItsParameter)
{
    WriteHold("animation/x0", 0.0f, 1.0f);
    WriteHold("animation/x10", 10.0f, 1.0f);
    WriteHold("animation/x30", 30.0f, 3.0f);
    // The motions stand out of threshold order (0.5, 0, 1), so the neighbours of a value cannot be
    // picked by their place in the list.
    Write("animation/blend",
          R"({"type": "AnimatorController", "m_parameters": [{"name": "Blend", "type": "FLOAT"}],
        "m_layers": [{"states": [{"name": "B", "loop": true, "blend": {"parameter": "Blend", "motions": [
            {"clip": "animation/x10", "threshold": 0.5}, {"clip": "animation/x0", "threshold": 0},
            {"clip": "animation/x30", "threshold": 1}]}}]}]})");
    Animator* animator = MakeRig("animation/blend");
    // With speed 0 and updates of 0 seconds no time passes, yet each update still poses the arm
    // with the new weights.
    animator->SetSpeed(0.0f);
    struct Case
    {
        float m_parameter;
        float m_x;
        float m_length;
    };
    // 0.75 is half way between the thresholds 0.5 and 1, so x is (10 + 30) / 2 = 20 and the length
    // (1 + 3) / 2 = 2. Values outside 0 to 1 take the outermost motion alone instead of
    // extrapolating.
    const Case cases[] = {{-1.0f, 0.0f, 1.0f},  {0.0f, 0.0f, 1.0f},  {0.25f, 5.0f, 1.0f}, {0.5f, 10.0f, 1.0f},
                          {0.75f, 20.0f, 2.0f}, {1.0f, 30.0f, 3.0f}, {3.0f, 30.0f, 3.0f}};
    for (const Case& c : cases)
    {
        animator->SetFloat("Blend", c.m_parameter);
        animator->Update(0.0f);
        EXPECT_FLOAT_EQ(ArmX(), c.m_x) << "at " << c.m_parameter;
        EXPECT_FLOAT_EQ(animator->CurrentStateInfo().m_length, c.m_length) << "at " << c.m_parameter;
    }
}

TEST_F(Animation, CurvesPoseTheObjectAtTheirPathBetweenKeys)
{
    // The position keys come in reverse order and must still be read by time. Rotation keys are
    // angles in degrees. Arm/Missing names no object of the rig, and its curve must not disturb
    // the others.
    Write("animation/pose", R"({"type": "AnimationClip", "m_curves": [
        {"path": "Arm/Hand", "property": "localPosition", "keys": [[1, [2, 4, 0]], [0, [0, 0, 0]]]},
        {"path": "Arm/Hand", "property": "localRotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]},
        {"path": "Arm/Hand", "property": "localScale", "keys": [[0, [1, 1, 1]], [1, [3, 3, 3]]]},
        {"path": "Arm/Hand", "property": "active", "keys": [[0, true], [0.5, false]]},
        {"path": "Arm/Missing", "property": "localPosition", "keys": [[0, [9, 9, 9]]]}]})");
    WriteSingle("animation/poser", "animation/pose", false);
    Animator* animator = MakeRig("animation/poser");
    // Keeps the frame run for each case from moving on from the time that Play sets.
    animator->SetSpeed(0.0f);
    struct Case
    {
        float m_time;
        glm::vec3 m_position;
        float m_yaw;
        float m_scale;
        bool m_active;
    };
    // The clip lasts one second, so at 0.25 the position is a quarter of (2, 4, 0) and the yaw a
    // quarter of 90 degrees. The active flag does not blend but switches at its key, 0.5. Going
    // back to 0.25 shows that a hand switched off is still animated and returns; 1.5 holds the
    // last keys.
    const Case cases[] = {{0.0f, {0, 0, 0}, 0.0f, 1.0f, true},      {0.25f, {0.5f, 1, 0}, 22.5f, 1.5f, true},
                          {0.5f, {1, 2, 0}, 45.0f, 2.0f, false},    {1.0f, {2, 4, 0}, 90.0f, 3.0f, false},
                          {0.25f, {0.5f, 1, 0}, 22.5f, 1.5f, true}, {1.5f, {2, 4, 0}, 90.0f, 3.0f, false}};
    const platform::Transform& hand = m_hand->GetTransform();
    for (const Case& c : cases)
    {
        animator->Play("S", -1, c.m_time);
        Engine().Frames(1);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(hand.LocalPosition()[i], c.m_position[i], 1e-5f) << "at " << c.m_time;
        const glm::quat expected = glm::angleAxis(glm::radians(c.m_yaw), glm::vec3(0, 1, 0));
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
        EXPECT_NEAR(std::abs(glm::dot(hand.LocalRotation(), expected)), 1.0f, 1e-6f) << "at " << c.m_time;
        EXPECT_NEAR(hand.LocalScale().y, c.m_scale, 1e-5f) << "at " << c.m_time;
        EXPECT_EQ(m_hand->IsActiveSelf(), c.m_active) << "at " << c.m_time;
    }
}

TEST_F(Animation, ClipsAnimatePropertiesThatAnotherModuleRegisters)
{
    // Registration comes before the clip loads, as a clip with an unknown property is refused. A
    // float arrives in v.x. The colour also passes a function that reads the current value; the
    // level does without one.
    AnimatableProperties::Add<EventLog>("EventLog.m_level", AnimatableProperty::Kind::FLOAT,
                                        [](EventLog& log, const AnimatedValue& v) { log.m_level = v.x; });
    AnimatableProperties::Add<EventLog>(
        "EventLog.m_colour", AnimatableProperty::Kind::VECTOR4,
        [](EventLog& log, const AnimatedValue& v) { log.m_colour = v; },
        [](const EventLog& log) { return log.m_colour; });
    // The hand has no EventLog, so the last curve must do nothing, least of all reach the arm's
    // log. Six hex digits give a colour alpha 1.
    Write("animation/custom", R"({"type": "AnimationClip", "m_curves": [
        {"path": "Arm", "property": "EventLog.m_level", "keys": [[0, 0], [1, 8]]},
        {"path": "Arm", "property": "EventLog.m_colour", "keys": [[0, "#000000"], [1, "#FF0000"]]},
        {"path": "Arm/Hand", "property": "EventLog.m_level", "keys": [[0, 5]]}]})");
    WriteSingle("animation/customController", "animation/custom", false);
    Animator* animator = MakeRig("animation/customController");
    animator->Play("S", -1, 0.25f);
    animator->Update(0.0f);
    EXPECT_FLOAT_EQ(Log().m_level, 2.0f);
    EXPECT_FLOAT_EQ(Log().m_colour.r, 0.25f);
    EXPECT_FLOAT_EQ(Log().m_colour.a, 1.0f);
}

TEST_F(Animation, AHigherLayerOverridesTheOnesBelowByItsWeight)
{
    WriteHold("animation/x0", 0.0f, 1.0f);
    WriteHold("animation/x10", 10.0f, 1.0f);
    Write("animation/layers", R"({"type": "AnimatorController", "m_layers": [
        {"states": [{"name": "Base", "clip": "animation/x0", "loop": true}]},
        {"name": "Over", "weight": 0, "states": [{"name": "Top", "clip": "animation/x10", "loop": true}]}]})");
    Animator* animator = MakeRig("animation/layers");
    // The last step lowers the weight from 1 to 0.25. It yields 2.5 only if each update blends
    // from the base layer's 0; starting from the 10 left by the step before, the arm would stay at
    // 10.
    for (auto [weight, x] : {std::pair{0.0f, 0.0f}, {0.5f, 5.0f}, {1.0f, 10.0f}, {0.25f, 2.5f}})
    {
        animator->SetLayerWeight(1, weight);
        animator->Update(0.0f);
        EXPECT_FLOAT_EQ(ArmX(), x) << "weight " << weight;
    }
}

TEST_F(Animation, DeactivationStartsStatesAndParametersOverUnlessTheyAreKept)
{
    // Move is listed first but Idle is the default, so a reset that simply took the first state
    // would be noticed.
    Write("animation/states",
          R"({"type": "AnimatorController", "m_parameters": [{"name": "Running", "type": "BOOL"}],
        "m_layers": [{"defaultState": "Idle", "states": [{"name": "Move"}, {"name": "Idle"}]}]})");
    for (bool keep : {false, true})
    {
        Animator* animator = MakeRig("animation/states");
        animator->SetKeepStateOnDisable(keep);
        animator->Play("Move");
        animator->SetBool("Running", true);
        m_rig->SetActive(false);
        m_rig->SetActive(true);
        EXPECT_EQ(animator->CurrentStateInfo().IsName("Move"), keep) << "keep " << keep;
        EXPECT_EQ(animator->GetBool("Running"), keep) << "keep " << keep;
    }
}

TEST_F(Animation, ABrokenAssetNamesItsFileAndWhatIsWrong)
{
    // A clip that loads, so that the BOOL parameter is the only error in the blend case.
    Write("animation/fine", R"({"type": "AnimationClip", "m_length": 1})");
    struct Case
    {
        const char* m_json;
        const char* m_expected;
    };
    // Each asset has one fault, paired with words its message must contain. Positions count from
    // 0: keys[1] is the second key, which gives one number where localScale needs three.
    const Case cases[] = {
        {R"({"type": "AnimationClip", "m_curves": [{"path": "A", "property": "glow", "keys": [[0, 1]]}]})",
         "unknown animatable property \"glow\""},
        {R"({"type": "AnimationClip", "m_curves": [{"property": "localScale", "keys": [[0, [1, 1, 1]], [1, 2]]}]})",
         "keys[1]: expected an array of 3 numbers"},
        {R"({"type": "AnimationClip", "m_events": [{"time": 0, "component": "EventLog", "operation": "Explode"}]})",
         "EventLog has no bindable operation \"Explode\""},
        {R"({"type": "AnimationClip", "m_length": 1, "m_events": [{"time": 2, "component": "EventLog",
            "operation": "Add", "argument": 1}]})",
         "lies after the end of the clip"},
        {R"({"type": "AnimatorController", "m_layers": [{"states": [{"name": "A",
            "transitions": [{"to": "Nowhere"}]}]}]})",
         "state \"A\": transitions[0]: no state \"Nowhere\""},
        {R"({"type": "AnimatorController", "m_layers": [{"states": [{"name": "A",
            "transitions": [{"to": "A", "conditions": [{"parameter": "Missing", "mode": "IF"}]}]}]}]})",
         "unknown parameter \"Missing\""},
        {R"({"type": "AnimatorController", "m_parameters": [{"name": "On", "type": "BOOL"}], "m_layers": [{"states": [
            {"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "On", "mode": "GREATER"}]}]}]}]})",
         "parameter \"On\" cannot be tested that way"},
        {R"({"type": "AnimatorController", "m_parameters": [{"name": "On", "type": "BOOL"}], "m_layers": [{"states": [
            {"name": "A", "blend": {"parameter": "On", "motions": [{"clip": "animation/fine", "threshold": 0}]}}]}]})",
         "the blend needs a float parameter"},
        {R"({"type": "AnimatorController", "m_layers": [{"states": [{"name": "A", "clip": "animation/none"}]}]})",
         "states[0]: clip: asset does not load"},
        {R"({"type": "AnimatorController", "m_layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})",
         "state \"A\" is declared twice"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        const std::string path = "animation/broken" + std::to_string(n++);
        Write(path, c.m_json);
        try
        {
            Engine()->Data().LoadAsset(path);
            // Records the failure without leaving the test, so the remaining cases are still
            // checked.
            ADD_FAILURE() << "loaded: " << c.m_json;
        }
        catch (const platform::LoadError& e)
        {
            const std::string message = e.what();
            EXPECT_NE(message.find("assets/" + path + ".json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.m_expected), std::string::npos)
                << message << "\nmissing: " << c.m_expected;
        }
    }
}
