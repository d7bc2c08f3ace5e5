#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>
#include <string>

namespace UI
{
class Screen;
class ScreenManager;
} // namespace UI
namespace platform
{
class Object;
class TypeRegistry;
} // namespace platform

// A bot that plays the game through the real pointer path: it buys what it can afford on the start
// screen, starts play, taps the tutorial prompt away, steers by dragging while the level runs and
// continues from the level-complete screen. Kept across loads; added by the app for --autoplay.
class AutoPlayer : public platform::Component
{
public:
    // Seconds the bot waits after an action before it looks again, so screens can animate.
    static constexpr double PAUSE_AFTER_TAP = 0.6;
    static constexpr double DRAG_SECONDS = 2.5;
    // Seconds a new screen is looked at before the bot acts on it, as a player reads it first.
    static constexpr double LOOK_AT_NEW_SCREEN = 1.0;
    // Seconds between two looks while there is nothing to do yet.
    static constexpr double LOOK_INTERVAL = 0.1;

    static void Register(platform::TypeRegistry& registry);

protected:
    void OnUpdate(float deltaTime) override;

private:
    void OnStartScreen(platform::Object& screen);
    void OnGameScreen(platform::Object& screen);
    void OnLevelCompleteScreen(platform::Object& screen);
    bool TapIfShown(platform::Object* element, const std::string& what);
    void Tap(glm::vec2 at, const std::string& what);
    void Drag();

    platform::Ref<UI::ScreenManager> m_screens;
    platform::Ref<UI::Screen> m_lastScreen;
    double m_busyUntil = 0.0;
};
