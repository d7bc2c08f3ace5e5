#include "PlatformTestEngine.h"
#include "platform/input/InputSystem.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace
{
// Writes every app notice it hears.
class Listener : public platform::Component
{
public:
    std::vector<std::string> m_heard;

protected:
    void OnAppPause(bool paused) override { m_heard.push_back(paused ? "pause" : "resume"); }
    void OnAppQuit() override { m_heard.push_back("quit"); }
};

void PushWindowEvent(Uint8 which)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// SDL's event queue without a window, as a real window would fill it.
struct EventQueue
{
    EventQueue() { SDL_InitSubSystem(SDL_INIT_EVENTS); }
    ~EventQueue() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
};
} // namespace

TEST(InputAppLifecycle, FocusLossAndMinimisingPauseRestoringResumesAndClosingQuits)
{
    EventQueue queue;
    PlatformTestEngine engine;
    auto* listener = engine->CreateObject("Listener")->AddComponent<Listener>();
    auto* inactive = engine->CreateObject("Asleep")->AddComponent<Listener>();
    inactive->GetObject().SetActive(false);
    engine.Frames(1);

    // Losing focus and then minimising is one pause; regaining and restoring is one resume.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    engine.Frames(1);
    EXPECT_EQ(listener->m_heard, std::vector<std::string>{"pause"});
    EXPECT_TRUE(engine->FindSystem<platform::input::InputSystem>()->IsPaused());
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    engine.Frames(1);
    EXPECT_EQ(listener->m_heard, (std::vector<std::string>{"pause", "resume"}));

    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    engine.Frames(1);
    // Going away pauses first, as going to the background does.
    EXPECT_EQ(listener->m_heard, (std::vector<std::string>{"pause", "resume", "pause", "quit"}));
    EXPECT_TRUE(engine->QuitRequested());
    EXPECT_TRUE(inactive->m_heard.empty()) << "an inactive object gets no calls";
}
