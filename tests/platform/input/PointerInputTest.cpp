#include "PlatformTestEngine.h"
#include "platform/camera/Camera.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PointerScript.h"

#include <SDL2/SDL.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using platform::input::InputSystem;
using platform::input::PointerScript;
using platform::input::PointerState;

namespace
{
// Runs the script through the input system and keeps the pointer of every frame.
std::vector<PointerState> Record(PlatformTestEngine& engine, PointerScript script, int frames)
{
    auto* input = engine->FindSystem<InputSystem>();
    // The script goes in before the first step, so states[0] belongs to clock 0. A second Record
    // on the same engine starts a new script with its clock at 0 again, which the tap below relies
    // on.
    input->PlayScript(std::move(script));
    std::vector<PointerState> states;
    for (int i = 0; i < frames; ++i)
    {
        engine.Frames(1);
        // The pointer is read after each single step, since the pressed and released flags last
        // for one frame and would be missed if several were run at once.
        states.push_back(input->Pointer());
    }
    return states;
}

// The flag is a pointer to member, so one function counts presses and releases alike. A count of 1
// over the whole run shows that an edge did not repeat in a later frame.
int CountIf(const std::vector<PointerState>& states, bool PointerState::*flag)
{
    int n = 0;
    for (const auto& s : states)
        n += s.*flag ? 1 : 0;
    return n;
}
} // namespace

// Frames are 1/60 s; the script's clock is 0 in the first frame after it starts.
TEST(PointerInput, AScriptedPressIsPressedInOneFrameHeldUntilTheReleaseAndReleasedInOne)
{
    PlatformTestEngine engine;
    auto states = Record(engine, PointerScript().Press(0.1, {100, 200}).Release(0.5, {300, 400}), 60);
    EXPECT_EQ(CountIf(states, &PointerState::m_pressed), 1);
    EXPECT_EQ(CountIf(states, &PointerState::m_released), 1);
    // 0.1 s falls in the frame whose clock first reaches it: frame 7 (clock 6/60), same for 0.5 at 30.
    EXPECT_TRUE(states[6].m_pressed);
    EXPECT_TRUE(states[6].m_held);
    EXPECT_EQ(states[6].m_position, glm::vec2(100, 200));
    EXPECT_TRUE(states[20].m_held);
    EXPECT_FALSE(states[20].m_pressed);
    EXPECT_TRUE(states[30].m_released);
    EXPECT_FALSE(states[30].m_held);
    EXPECT_EQ(states[30].m_position, glm::vec2(300, 400));
    // The script has no move between the press and the release, so the whole jump from (100, 200)
    // to (300, 400) falls into the release frame.
    EXPECT_EQ(states[30].m_delta, glm::vec2(200, 200));

    // A press and a release inside one frame are both seen, and the pointer ends up not held.
    auto tap = Record(engine, PointerScript().Tap(0.02, {5, 5}, 0.01), 4);
    // The tap goes down at 0.02 s and up at 0.03 s. Both lie after clock 1/60 (0.0167) and before
    // 2/60 (0.0333), so both land in frame 2.
    EXPECT_TRUE(tap[2].m_pressed);
    EXPECT_TRUE(tap[2].m_released);
    EXPECT_FALSE(tap[2].m_held);
    EXPECT_EQ(CountIf(tap, &PointerState::m_pressed), 1);
}

TEST(PointerInput, ADragGlidesAtAnEvenSpeedThroughItsPoints)
{
    PointerScript drag;
    drag.Drag(1.0, {{0, 0}, {300, 0}, {300, 100}}, 2.0);
    // 400 pixels in 2 s: the corner, 300 pixels along, is reached at 2.5 s.
    EXPECT_EQ(drag.PositionAt(0.5), glm::vec2(0, 0));
    // 0.75 s into the drag at 200 pixels per second is 150 pixels along the first leg.
    EXPECT_NEAR(drag.PositionAt(1.75).x, 150.0f, 1e-3f);
    EXPECT_NEAR(drag.PositionAt(2.5).x, 300.0f, 1e-3f);
    EXPECT_NEAR(drag.PositionAt(2.5).y, 0.0f, 1e-3f);
    // 1.75 s in is 350 pixels along: 300 to the corner and 50 up the second leg.
    EXPECT_NEAR(drag.PositionAt(2.75).y, 50.0f, 1e-3f);
    EXPECT_EQ(drag.PositionAt(9.0), glm::vec2(300, 100));
    // The drag lets go at 1.0 + 2.0 = 3.0 s, exactly the end of the span played, so a span has to
    // include its end.
    PointerScript::Frame f = drag.Play(2.9, 3.0);
    EXPECT_TRUE(f.m_released);
    EXPECT_FALSE(f.m_held);

    // Through the input system the pointer moves every frame of the drag.
    PlatformTestEngine engine;
    auto states = Record(engine, PointerScript().Drag(0.0, {{0, 0}, {600, 0}}, 1.0), 70);
    EXPECT_TRUE(states[0].m_pressed);
    // 600 pixels in 1 s is 10 per frame, so frame 30, at clock 0.5, is at 300.
    EXPECT_NEAR(states[30].m_position.x, 300.0f, 1e-2f);
    EXPECT_NEAR(states[30].m_delta.x, 10.0f, 1e-2f);
    EXPECT_TRUE(states[60].m_released);
}

TEST(PointerInput, ScriptFilesReadPixelsOrViewportUnitsAndFaultsNameTheStep)
{
    PlatformTestEngine engine;
    // The screen size is static on the camera class and outlives this engine, so it is kept here
    // and put back once the script has run.
    const glm::ivec2 before = platform::camera::Camera::ScreenSize();
    engine->FindSystem<InputSystem>()->SetScreenSize({1000, 2000});
    TempDir dir;
    const auto file = dir.m_path / "taps.json";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before Load reads it.
    std::ofstream(file) << R"({"units": "viewport", "steps": [
        {"at": 0, "tap": [0.5, 0.25], "hold": 0.1},
        {"at": 0.5, "drag": [[0.1, 0.1], [0.9, 0.1]], "duration": 0.5, "keepDown": true},
        {"at": 1.5, "release": null}
    ]})";
    PointerScript script = PointerScript::Load(file);
    EXPECT_TRUE(script.ViewportUnits());
    auto states = Record(engine, script, 100);
    EXPECT_EQ(states[0].m_position, glm::vec2(500, 500));
    // The tap and the drag each press. The releases are the tap's own and the explicit one at 1.5
    // s, because keepDown leaves the drag without one.
    EXPECT_EQ(CountIf(states, &PointerState::m_pressed), 2);
    EXPECT_EQ(CountIf(states, &PointerState::m_released), 2);
    // Frame 80 is at 1.33 s, between the drag's end at 1.0 s and the release at 1.5 s.
    EXPECT_TRUE(states[80].m_held) << "kept down after the drag";
    EXPECT_EQ(states[95].m_position, glm::vec2(900, 200)) << "released where the drag ended";
    platform::camera::Camera::SetScreenSize(before);

    struct Case
    {
        const char* m_json;
        const char* m_message;
    };
    const Case cases[] = {
        {R"([1, 2])", "expected an object with a \"steps\" array"},
        {R"({"steps": [{"tap": [1, 2]}]})", "step 1: needs \"at\""},
        {R"({"steps": [{"at": 0, "tap": [1, 2]}, {"at": -1, "tap": [1, 2]}]})",
         "step 2: \"at\" wants a number"},
        {R"({"steps": [{"at": 0, "poke": [1, 2]}]})", "step 1: unknown key \"poke\""},
        {R"({"steps": [{"at": 0, "press": [1, 2], "release": [1, 2]}]})", "one action per step"},
        {R"({"steps": [{"at": 0, "press": [1]}]})", "expected a point [x, y]"},
        {R"({"steps": [{"at": 0, "drag": [[1, 2]]}]})", "at least two points"},
        {R"({"units": "inches", "steps": []})", "\"units\" is"},
    };
    for (const Case& c : cases)
    {
        try
        {
            // Reaching the line after this one means that nothing was thrown. The name passed in
            // has to turn up in the message, so that a fault can be traced to its script.
            PointerScript::FromJson(nlohmann::json::parse(c.m_json), "bad.json");
            ADD_FAILURE() << c.m_json << " was accepted";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.m_message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(PointerScript::Load(dir.m_path / "missing.json"), std::runtime_error);
}

// A quick flick goes down and moves on within one frame: the press keeps where it went down, the
// pointer is where the moves left it, and a recording of it replays both.
TEST(PointerInput, APressThatMovesInItsOwnFrameKeepsWhereItWentDown)
{
    struct Case
    {
        const char* m_name;
        PointerScript m_script;
        glm::vec2 m_end; // where the pointer is at the end of the press's frame
    };
    // Both events of each script, at 0.002 s and 0.01 s, come after clock 0 and before 1/60, so
    // they share frame 1.
    const glm::vec2 down(200, 300);
    const Case cases[] = {
        {"a jump", PointerScript().Press(0.002, down).Move(0.01, {200, 500}), {200, 500}},
        {"a glide", PointerScript().Press(0.002, down).Glide(0.01, {400, 300}), {400, 300}},
        {"a tap that slid", PointerScript().Press(0.002, down).Release(0.01, {260, 300}), {260, 300}},
    };
    for (const Case& c : cases)
    {
        std::vector<PointerState> states;
        nlohmann::json recording;
        {
            PlatformTestEngine engine;
            auto* input = engine->FindSystem<InputSystem>();
            // Recording starts before the script is played, so that frame 0 is part of it.
            input->StartRecording(1, 1.0 / 60.0);
            states = Record(engine, c.m_script, 3);
            // Going through text and back makes the replay depend only on what the JSON holds, and
            // keeps it after this engine is gone.
            recording = nlohmann::json::parse(input->Recording()->ToJson().dump());
        }
        EXPECT_TRUE(states[1].m_pressed) << c.m_name;
        EXPECT_EQ(states[1].m_pressPosition, down) << c.m_name;
        EXPECT_EQ(states[1].m_position, c.m_end) << c.m_name;
        EXPECT_EQ(states[2].m_pressPosition, down) << c.m_name << ": it stays until the next press";

        platform::input::InputRecording replay =
            platform::input::InputRecording::FromJson(recording, "run.json");
        PlatformTestEngine again;
        auto* replaying = again->FindSystem<InputSystem>();
        replaying->PlayRecording(std::move(replay));
        for (int frame = 0; frame < 3; ++frame)
        {
            again.Frames(1);
            EXPECT_EQ(replaying->Pointer().m_pressPosition, states[frame].m_pressPosition)
                << c.m_name << ", replayed frame " << frame;
            EXPECT_EQ(replaying->Pointer().m_position, states[frame].m_position)
                << c.m_name << ", replayed frame " << frame;
        }
    }
}

// A quick re-grip lets go and goes down again within one frame. Read as one frame it would be a tap
// and the hold that follows would be lost: the release is seen in its frame, the press in the next,
// and the pointer is held from there on. A tap inside one frame stays a tap.
TEST(PointerInput, APressInTheFrameOfTheLastReleaseGoesDownInTheNextFrame)
{
    SDL_InitSubSystem(SDL_INIT_EVENTS); // the device's events come through SDL's queue
    const glm::vec2 first(100, 100), second(400, 500), moved(400, 700);
    // Mouse events with no window: points from the top-left of the screen the cameras use.
    auto push = [](Uint32 type, glm::vec2 at)
    {
        const glm::vec2 screen = glm::vec2(platform::camera::Camera::ScreenSize());
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            e.motion.x = static_cast<Sint32>(at.x);
            e.motion.y = static_cast<Sint32>(screen.y - at.y);
        }
        else
        {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<Sint32>(at.x);
            e.button.y = static_cast<Sint32>(screen.y - at.y);
        }
        SDL_PushEvent(&e);
    };
    struct Case
    {
        const char* m_name;
        // Called before each frame; frame 30 (clock 0.4833 to 0.5) holds what differs.
        std::function<void(InputSystem&, int frame)> m_feed;
        bool m_regrip;
    };
    const Case cases[] = {
        {"a scripted re-grip",
         [&](InputSystem& input, int frame)
         {
             if (frame == 0)
                 input.PlayScript(PointerScript()
                                      .Press(0.0, first)
                                      .Release(0.485, first)
                                      .Press(0.49, second)
                                      .Move(0.495, moved)
                                      .Release(2.0));
         },
         true},
        {"a re-grip on the device",
         [&](InputSystem&, int frame)
         {
             if (frame == 0)
                 push(SDL_MOUSEBUTTONDOWN, first);
             if (frame == 30)
             {
                 push(SDL_MOUSEBUTTONUP, first);
                 push(SDL_MOUSEBUTTONDOWN, second);
                 push(SDL_MOUSEMOTION, moved);
             }
         },
         true},
        {"a tap after a release",
         [&](InputSystem& input, int frame)
         {
             if (frame == 0)
                 input.PlayScript(PointerScript()
                                      .Press(0.0, first)
                                      .Release(0.485, first)
                                      .Tap(0.49, second, 0.002)
                                      .Move(0.495, moved));
         },
         false},
    };
    for (const Case& c : cases)
    {
        PlatformTestEngine engine;
        auto* input = engine->FindSystem<InputSystem>();
        std::vector<PointerState> states;
        for (int frame = 0; frame < 40; ++frame)
        {
            c.m_feed(*input, frame);
            engine.Frames(1);
            states.push_back(input->Pointer());
        }
        EXPECT_TRUE(states[0].m_pressed && states[10].m_held) << c.m_name;
        EXPECT_TRUE(states[30].m_released) << c.m_name;
        EXPECT_FALSE(states[30].m_pressed) << c.m_name;
        EXPECT_FALSE(states[30].m_held) << c.m_name;
        // Device points convert to pixels with a rounding error.
        auto near = [](glm::vec2 a, glm::vec2 b) { return glm::distance(a, b) < 0.01f; };
        EXPECT_TRUE(near(states[30].m_position, first))
            << c.m_name << ": the release frame ends where it let go";
        EXPECT_TRUE(states[31].m_pressed) << c.m_name;
        EXPECT_TRUE(near(states[31].m_pressPosition, second)) << c.m_name;
        EXPECT_TRUE(near(states[31].m_position, moved)) << c.m_name;
        if (c.m_regrip)
        {
            EXPECT_FALSE(states[31].m_released) << c.m_name;
            EXPECT_TRUE(states[39].m_held) << c.m_name << ": the new hold lasts";
        }
        else
        {
            EXPECT_TRUE(states[31].m_released) << c.m_name;
            EXPECT_FALSE(states[31].m_held) << c.m_name;
        }
        EXPECT_EQ(CountIf(states, &PointerState::m_pressed), 2) << c.m_name;
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
