#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/input/InputRecording.h"
#include "platform/input/PointerScript.h"
#include "platform/input/PointerState.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <optional>

namespace platform
{
class Engine;
}

namespace platform::input
{

// Owns the program's one event loop: the mouse and the first touch become the primary pointer (in
// pixels of the play area, see ui::PlayArea), window focus and minimising become the app's pause and
// resume notices, closing the window or Esc becomes the quit, F11 and Alt+Enter toggle fullscreen.
// A pointer script, when one plays, feeds the pointer through the same path.
class InputSystem : public EngineSystem
{
public:
    explicit InputSystem(Engine& engine);

    // The input system of the running engine, or nullptr.
    static InputSystem* Find();

    const PointerState& Pointer() const { return m_pointer; }

    // The screen size in pixels the cameras use too: the window's play area when there is a window,
    // else what was set (portrait 1080 x 1920 until then).
    glm::vec2 ScreenSize() const;
    void SetScreenSize(glm::vec2 pixels);

    // Replaces any script playing; its clock starts at 0 in the next input phase.
    void PlayScript(PointerScript script);
    void StopScript() { m_script.reset(); }

    // Records what every input phase leaves from now on.
    void StartRecording(uint32_t seed, double frameTime);
    const InputRecording* Recording() const { return m_recording ? &*m_recording : nullptr; }
    // Replays a recording from the next input phase: the pointer and steering are the recorded ones.
    void PlayRecording(InputRecording recording);
    bool IsScriptPlaying() const { return m_script.has_value(); }
    // True once every step of the script has been played.
    bool ScriptFinished() const;

    // The device path: events in pixels from the bottom-left, applied to this frame's pointer. A press
    // that follows a release of the same frame, and the moves after it, go to the next frame.
    void FeedPress(glm::vec2 position);
    void FeedMove(glm::vec2 position);
    void FeedRelease(glm::vec2 position);

    // Steering from the keyboard (arrows, WASD) and a game controller's left stick: x to the right, y
    // up the screen, each component in [-1, 1]; zero when neither is used.
    glm::vec2 SteeringAxis() const;
    void FeedKey(int keycode, bool down);
    void FeedStick(glm::vec2 axis) { m_stick = axis; }

    // One SDL event; the event loop calls this for each event it takes from the queue.
    void HandleEvent(const SDL_Event& event);

    bool IsPaused() const { return m_paused; }
    bool QuitSent() const { return m_quitSent; }
    // The app's quit, as the close button asks for it: the pause notice (unless paused already), the
    // quit notice once, and the engine asked to stop after this frame.
    void Quit();

    void PollInput() override;
    // The app going to the background (true) and coming back: the pause notices, each change once.
    // Window focus and minimising call it; so does the page when it is hidden and shown.
    void SetPaused(bool paused);

private:
    void HandleKey(const SDL_KeyboardEvent& key);
    void RefreshScreenSize();
    glm::vec2 FromWindow(uint32_t windowId, float x, float y, bool normalized) const;

    Engine& m_engine;
    PointerState m_pointer;
    glm::vec2 m_lastPosition{0.0f};
    // A press held back for the next frame, with where the pointer went after it.
    struct Deferred
    {
        bool m_press = false;
        bool m_release = false;
        glm::vec2 m_pressPosition{0.0f};
        glm::vec2 m_position{0.0f};
    };
    Deferred m_deferred;
    std::optional<PointerScript> m_script;
    std::optional<InputRecording> m_recording;
    std::optional<InputRecording> m_replay;
    long m_inputFrames = 0; // input phases run
    glm::vec2 m_replaySteering{0.0f};
    double m_scriptStart = 0.0;
    double m_scriptClock = -1.0; // clock reached in the previous input phase; below 0 before the first
    bool m_touchDown = false;
    SDL_FingerID m_primaryFinger = 0;
    bool m_paused = false;
    bool m_quitSent = false;
    // Steering keys held: right, left, up, down.
    bool m_keyRight = false;
    bool m_keyLeft = false;
    bool m_keyUp = false;
    bool m_keyDown = false;
    glm::vec2 m_stick{0.0f};
    SDL_GameController* m_controller = nullptr;
    bool m_controllersOpened = false;
};

} // namespace platform::input
