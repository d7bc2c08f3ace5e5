/*
 * Hands one registry to the Register function of each flow type in turn. The list is kept by hand:
 * a new type in this folder has to be included above and added below. AutoPlayer has a Register
 * function of its own and is not part of this list.
 */
#include "game/GameTypes.h"

#include "game/flow/Chunk.h"
#include "game/flow/FrontEndScreens.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScreen.h"
#include "game/flow/GameSounds.h"
#include "game/flow/HudClearFraming.h"
#include "game/flow/LevelCompleteScreen.h"
#include "game/flow/PrototypeController.h"
#include "game/flow/ScenarioDifficulty.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/ScreenManager.h"

namespace flow
{

void RegisterTypes(platform::TypeRegistry& registry)
{
    ZendriGameplay::ScenarioDifficulty::Register(registry);
    ZendriGameplay::ScenarioManager::Register(registry);
    ZendriGameplay::GameProgressManager::Register(registry);
    ZendriGameplay::Chunk::Register(registry);
    GameController::Register(registry);
    OldGameScreen::Register(registry);
    // Comes ahead of StartScreen, GameOverScreen and LevelSelectScreen, whose own registrations
    // name it as their base.
    UI::Screen::Register(registry);
    UI::ScreenManager::Register(registry);
    GameManager::Register(registry);
    StartScreen::Register(registry);
    ControlFTUE::Register(registry);
    ReadyGo::Register(registry);
    GameOverScreen::Register(registry);
    LevelSelectScreen::Register(registry);
    LevelSelect::Register(registry);
    ClearButton::Register(registry);
    StartButton::Register(registry);
    EventPropagator::Register(registry);
    LevelCompleteScreen::Register(registry);
    GameScreen::Register(registry);
    HudClearFraming::Register(registry);
    GameSounds::Register(registry);
}

} // namespace flow
