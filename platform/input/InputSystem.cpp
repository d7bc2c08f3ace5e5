/*
 * Turns SDL events, a pointer script or a recorded run into one pointer state and one steering
 * axis per frame, and passes pause and quit on to the engine. PollInput works in a fixed order: it
 * clears the one-frame flags, applies a press held back from the frame before, refreshes the
 * screen size that window coordinates are converted with, drains SDL's queue, plays the script,
 * lets a replay overwrite the result, and then records it. Events and script steps share the Feed
 * methods, so both follow the same rule for a press after a release.
 */
#include "platform/input/InputSystem.h"

#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>

namespace platform::input
{

InputSystem::InputSystem(Engine& engine) : m_engine(engine) {}

InputSystem* InputSystem::Find()
{
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->FindSystem<InputSystem>() : nullptr;
}

glm::vec2 InputSystem::ScreenSize() const
{
    return glm::vec2(camera::Camera::ScreenSize());
}

void InputSystem::SetScreenSize(glm::vec2 pixels)
{
    camera::Camera::SetScreenSize(glm::ivec2(glm::round(pixels)));
}

void InputSystem::PlayScript(PointerScript script)
{
    m_script = std::move(script);
    // Below 0 means not started. PollInput then takes the current time as the start, so the first
    // clock is 0 however late the script was set.
    m_scriptClock = -1.0;
}

bool InputSystem::ScriptFinished() const
{
    return m_script && m_scriptClock >= m_script->Duration();
}

void InputSystem::FeedPress(glm::vec2 position)
{
    // A press after a release in the same frame would read as one tap; it goes down in the next
    // frame instead, so every reader sees the hold that follows the quick re-grip.
    if (m_pointer.m_released || m_deferred.m_press)
    {
        // Overwrites a press that is already waiting, so at most one goes to the next frame, the
        // latest.
        m_deferred = {true, false, position, position};
        return;
    }
    m_pointer.m_position = position;
    m_pointer.m_pressPosition = position;
    m_pointer.m_pressed = true;
    m_pointer.m_held = true;
}

void InputSystem::FeedMove(glm::vec2 position)
{
    if (m_deferred.m_press)
    {
        m_deferred.m_position = position;
        return;
    }
    m_pointer.m_position = position;
}

void InputSystem::FeedRelease(glm::vec2 position)
{
    if (m_deferred.m_press)
    {
        // The waiting press ends before its frame has come, so both are applied together: a press
        // at (5, 5) and a release at (8, 5) give a next frame with pressed and released set, held
        // clear and the press position still (5, 5).
        m_deferred.m_release = true;
        m_deferred.m_position = position;
        return;
    }
    m_pointer.m_position = position;
    m_pointer.m_released = true;
    m_pointer.m_held = false;
}

void InputSystem::PollInput()
{
    // Pressed and released last one frame. They are cleared before the held-back press is fed, or
    // FeedPress would see the last frame's release and hold it back again.
    m_pointer.m_pressed = false;
    m_pointer.m_released = false;
    if (m_deferred.m_press)
    {
        // Copied and cleared first, because the Feed calls below would otherwise write into
        // m_deferred instead of the pointer.
        const Deferred deferred = m_deferred;
        m_deferred = {};
        FeedPress(deferred.m_pressPosition);
        FeedMove(deferred.m_position);
        if (deferred.m_release)
            FeedRelease(deferred.m_position);
    }
    RefreshScreenSize();
    // Controllers are looked for once there is a window to play in.
    if (!m_controllersOpened && SDL_WasInit(SDL_INIT_VIDEO))
    {
        // Set before the attempt, so a failed start is not tried again every frame. On success SDL
        // reports controllers already attached as added events, and HandleEvent opens the first.
        m_controllersOpened = true;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
            SDL_GameControllerEventState(SDL_ENABLE);
    }
    if (SDL_WasInit(SDL_INIT_EVENTS))
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            HandleEvent(event);
    }
    if (m_script)
    {
        double now = m_engine.GetTime().UnscaledNow();
        if (m_scriptClock < 0.0)
            m_scriptStart = now;
        double clock = now - m_scriptStart;
        PointerScript::Frame frame = m_script->Play(m_scriptClock, clock);
        m_scriptClock = clock;
        if (frame.m_hasPosition)
        {
            // Viewport units are fractions of the screen: (0.5, 0.5) on 1080 x 1920 becomes (540,
            // 960).
            const glm::vec2 unit = m_script->ViewportUnits() ? ScreenSize() : glm::vec2(1.0f);
            const glm::vec2 position = frame.m_position * unit;
            // Presses and releases go in their order, each where it happened; then the pointer is
            // where the moves after them left it.
            const std::vector<PointerScript::Step>& steps = m_script->Steps();
            for (size_t i = frame.m_firstStep; i < frame.m_endStep; ++i)
            {
                const PointerScript::Step& step = steps[i];
                const glm::vec2 at = step.m_hasPosition ? step.m_position : m_script->PositionAt(step.m_time);
                if (step.m_action == PointerScript::Action::PRESS)
                    FeedPress(at * unit);
                else if (step.m_action == PointerScript::Action::RELEASE)
                    FeedRelease(at * unit);
            }
            FeedMove(position);
        }
    }
    if (m_replay)
    {
        // The frame number is m_inputFrames, which neither StartRecording nor PlayRecording
        // resets, so a recording lines up when both runs are at the same count. Before the first
        // sample the live pointer stays; after the last one its state holds.
        if (auto sample = m_replay->At(m_inputFrames))
        {
            m_pointer.m_position = sample->m_position;
            m_pointer.m_pressPosition = sample->m_pressPosition;
            m_pointer.m_pressed = sample->m_pressed;
            m_pointer.m_released = sample->m_released;
            m_pointer.m_held = sample->m_held;
            m_replaySteering = sample->m_steering;
        }
    }
    if (m_recording)
        m_recording->Add({m_inputFrames, m_pointer.m_position, m_pointer.m_pressed, m_pointer.m_released,
                          m_pointer.m_held, SteeringAxis(), m_pointer.m_pressPosition});
    ++m_inputFrames;
    m_pointer.m_delta = m_pointer.m_position - m_lastPosition;
    m_lastPosition = m_pointer.m_position;
}

void InputSystem::StartRecording(uint32_t seed, double frameTime)
{
    m_recording.emplace();
    m_recording->m_seed = seed;
    m_recording->m_frameTime = frameTime;
}

void InputSystem::PlayRecording(InputRecording recording)
{
    m_replay = std::move(recording);
    m_replaySteering = glm::vec2(0.0f);
}

void InputSystem::RefreshScreenSize()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    if (auto* owner = m_engine.FindSystem<render::Window>())
    {
        owner->RefreshPlayArea();
        return;
    }
    // Without a window system the size comes from the window of the current GL context, in pixels
    // rather than window points. A zero size is ignored and the last one stays.
    if (SDL_Window* window = SDL_GL_GetCurrentWindow())
    {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        if (w > 0 && h > 0)
            SetScreenSize(glm::vec2(w, h));
    }
}

glm::vec2 InputSystem::FromWindow(uint32_t windowId, float x, float y, bool normalized) const
{
    // SDL counts from the top-left in window points (or 0..1 for touches); the pointer counts pixels
    // of the play area from its bottom-left.
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    auto* owner = m_engine.FindSystem<render::Window>();
    if (owner && owner->Handle() == window)
    {
        glm::vec2 points(x, y);
        if (normalized)
        {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            points *= glm::vec2(w, h);
        }
        return owner->PointsToPlayArea(points);
    }
    // Used when the window is unknown or has no size: mouse coordinates then count as screen
    // pixels.
    glm::vec2 points = ScreenSize();
    if (window && !normalized)
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w > 0 && h > 0)
            points = glm::vec2(w, h);
    }
    // A mouse at (200, 150) in a window of 800 x 600 points with a 1600 x 1200 screen is at (0.25,
    // 0.25) from the top-left, so 0.75 up, and becomes (400, 900).
    glm::vec2 unit = normalized ? glm::vec2(x, y) : glm::vec2(x, y) / points;
    return glm::vec2(unit.x, 1.0f - unit.y) * ScreenSize();
}

void InputSystem::HandleKey(const SDL_KeyboardEvent& key)
{
    if (key.repeat)
        return;
    const SDL_Keycode code = key.keysym.sym;
    if (code == SDLK_ESCAPE)
    {
        // The desktop window quits; a page is left through its browser, where Esc ends fullscreen.
#ifndef __EMSCRIPTEN__
        Quit();
#endif
    }
    else if (code == SDLK_F11 ||
             ((code == SDLK_RETURN || code == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT)))
    {
        if (auto* window = m_engine.FindSystem<render::Window>(); window && !window->IsOffscreen())
            window->ToggleFullscreen();
    }
}

void InputSystem::FeedKey(int keycode, bool down)
{
    // An arrow and its letter share one flag, so the latest event of either decides it.
    switch (keycode)
    {
    case SDLK_RIGHT:
    case SDLK_d:
        m_keyRight = down;
        break;
    case SDLK_LEFT:
    case SDLK_a:
        m_keyLeft = down;
        break;
    case SDLK_UP:
    case SDLK_w:
        m_keyUp = down;
        break;
    case SDLK_DOWN:
    case SDLK_s:
        m_keyDown = down;
        break;
    default:
        break;
    }
}

glm::vec2 InputSystem::SteeringAxis() const
{
    if (m_replay)
        return m_replaySteering;
    // Opposite keys cancel to 0, and the stick then counts again. A diagonal (1, 1) has length
    // 1.41 and is scaled to about (0.71, 0.71), so it steers no harder than a single key.
    const glm::vec2 keys(float(m_keyRight) - float(m_keyLeft), float(m_keyUp) - float(m_keyDown));
    if (keys != glm::vec2(0.0f))
        return glm::length(keys) > 1.0f ? glm::normalize(keys) : keys;
    return m_stick;
}

namespace
{
// The left stick's raw axis in [-1, 1], with a small dead zone so a resting stick reads zero.
float StickAxis(Sint16 raw)
{
    constexpr float DEAD_ZONE = 0.2f;
    const float value = std::max(-1.0f, float(raw) / 32767.0f);
    if (std::abs(value) < DEAD_ZONE)
        return 0.0f;
    // Stretches what lies beyond the dead zone to the full range, so there is no jump at its edge:
    // 0.2 gives 0, 0.6 gives 0.5 and 1 gives 1, mirrored for negative values.
    return (value - std::copysign(DEAD_ZONE, value)) / (1.0f - DEAD_ZONE);
}
} // namespace

void InputSystem::HandleEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!event.key.repeat)
            FeedKey(event.key.keysym.sym, event.type == SDL_KEYDOWN);
        if (event.type == SDL_KEYDOWN)
            HandleKey(event.key);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // One controller is used at a time. The which field is a device index here but an instance
        // id in the removal event, hence the lookup there.
        if (!m_controller)
            m_controller = SDL_GameControllerOpen(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (m_controller &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_controller)) == event.cdevice.which)
        {
            SDL_GameControllerClose(m_controller);
            m_controller = nullptr;
            // A stick pushed at the moment of unplugging sends no return to centre, so without
            // this the steering would go on.
            m_stick = glm::vec2(0.0f);
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        // Screen y grows upwards, the stick's downwards.
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            m_stick.x = StickAxis(event.caxis.value);
        else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            m_stick.y = -StickAxis(event.caxis.value);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as finger events too; their mouse copies would count twice.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || m_touchDown)
            break;
        if (event.type == SDL_MOUSEBUTTONDOWN)
            FeedPress(FromWindow(event.button.windowID, float(event.button.x), float(event.button.y), false));
        else
            FeedRelease(
                FromWindow(event.button.windowID, float(event.button.x), float(event.button.y), false));
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID && !m_touchDown)
            FeedMove(FromWindow(event.motion.windowID, float(event.motion.x), float(event.motion.y), false));
        break;
    case SDL_FINGERDOWN:
        // The first finger down is the pointer until it lifts. Others are ignored, and one still
        // resting then does not take over, since only a new finger-down starts a press.
        if (!m_touchDown)
        {
            m_touchDown = true;
            m_primaryFinger = event.tfinger.fingerId;
            FeedPress(FromWindow(event.tfinger.windowID, event.tfinger.x, event.tfinger.y, true));
        }
        break;
    case SDL_FINGERMOTION:
        if (m_touchDown && event.tfinger.fingerId == m_primaryFinger)
            FeedMove(FromWindow(event.tfinger.windowID, event.tfinger.x, event.tfinger.y, true));
        break;
    case SDL_FINGERUP:
        if (m_touchDown && event.tfinger.fingerId == m_primaryFinger)
        {
            m_touchDown = false;
            FeedRelease(FromWindow(event.tfinger.windowID, event.tfinger.x, event.tfinger.y, true));
        }
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            SetPaused(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Quit();
            break;
        default:
            break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        SetPaused(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(false);
        break;
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        Quit();
        break;
    default:
        break;
    }
}

void InputSystem::SetPaused(bool paused)
{
    // Focus and minimise notices come in pairs; the components hear each change once.
    if (paused == m_paused)
        return;
    m_paused = paused;
    m_engine.SendAppPause(paused);
}

void InputSystem::Quit()
{
    if (!m_quitSent)
    {
        // An app that goes away is paused first, as when it goes to the background.
        SetPaused(true);
        // Set before the notice goes out, so a Quit called from inside it does not send a second
        // one; RequestQuit still runs on every call.
        m_quitSent = true;
        m_engine.SendAppQuit();
    }
    m_engine.RequestQuit();
}

} // namespace platform::input
