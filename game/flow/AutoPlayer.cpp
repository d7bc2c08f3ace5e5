#include "game/flow/AutoPlayer.h"

#include "game/economy/UpgradeButton.h"
#include "game/economy/WhileYouWereAwayPopUp.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScreen.h"
#include "game/flow/LevelCompleteScreen.h"
#include "game/flow/ScreenManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registration.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PlayArea.h"
#include "platform/ui/RectTransform.h"
#include "sdk/UIAnimator.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The middle of a UI element in screen pixels; absent when it is not on a canvas.
bool ScreenCentre(const platform::Object& element, glm::vec2& at)
{
    const auto* rect = element.GetComponent<platform::ui::RectTransform>();
    const platform::ui::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    if (!canvas)
        return false;
    const platform::ui::Placement place = platform::ui::RectTransform::PlacementOf(element);
    at = canvas->CanvasToScreen(place.ToCanvas(place.m_rect.Center()));
    return true;
}

bool Shown(const platform::Object* element)
{
    return element && element->IsActiveInHierarchy();
}
} // namespace

void AutoPlayer::OnUpdate(float /*deltaTime*/)
{
    platform::Engine& engine = GetObject().GetEngine();
    auto* input = platform::input::InputSystem::Find();
    const double now = engine.GetTime().UnscaledNow();
    if (!input || now < m_busyUntil || (input->IsScriptPlaying() && !input->ScriptFinished()))
        return;
    // Looked for again only while absent; scenes without the game's screens (the labs) have none.
    if (!m_screens)
        m_screens = engine.FindFirstComponent<UI::ScreenManager>();
    UI::Screen* screen = m_screens ? m_screens->GetCurrentScreen() : nullptr;
    if (!screen || !screen->GetObject().IsActiveInHierarchy())
        return;
    // From here on each look costs a walk over the scene, so the bot looks a few times a second.
    m_busyUntil = now + LOOK_INTERVAL;
    if (screen != m_lastScreen.Get())
    {
        m_lastScreen = screen;
        m_busyUntil = now + LOOK_AT_NEW_SCREEN;
        return;
    }
    // A pop-up over the screens comes first: collect what was earned away.
    if (auto* away = engine.FindFirstComponent<WhileYouWereAwayPopUp>())
    {
        platform::Transform* collect = away->GetTransform().Find("Panel/Collect");
        TapIfShown(collect ? &collect->GetObject() : nullptr, "collect");
        return;
    }
    switch (screen->GetScreenID())
    {
    case GameScreenManager::ScreenID::START_SCREEN:
        OnStartScreen(screen->GetObject());
        break;
    case GameScreenManager::ScreenID::GAMEPLAY_SCREEN:
        OnGameScreen(screen->GetObject());
        break;
    case GameScreenManager::ScreenID::LEVEL_COMPLETE:
        OnLevelCompleteScreen(screen->GetObject());
        break;
    default:
        break;
    }
}

void AutoPlayer::OnStartScreen(platform::Object& screen)
{
    // The cheapest upgrade the wallet pays for first; play once nothing more can be bought.
    UpgradeButton* cheapest = nullptr;
    for (UpgradeButton* upgrade : screen.GetComponentsInChildren<UpgradeButton>())
    {
        const platform::ui::Button* button = upgrade->m_button.Get();
        if (button && button->IsInteractable() && Shown(&button->GetObject()) &&
            (!cheapest || upgrade->m_upgradeCost < cheapest->m_upgradeCost))
            cheapest = upgrade;
    }
    if (cheapest)
    {
        TapIfShown(&cheapest->m_button.Get()->GetObject(), "upgrade " + cheapest->GetObject().Name());
        return;
    }
    platform::Transform* start = screen.GetTransform().Find("StartControl");
    TapIfShown(start ? &start->GetObject() : nullptr, "start");
}

void AutoPlayer::OnGameScreen(platform::Object& screen)
{
    auto* game = screen.GetComponent<GameScreen>();
    if (!game)
        return;
    // The tutorial pop-up takes a tap only once its prompt is up.
    if (Shown(game->m_ftueTapToContinueText.Get()))
    {
        TapIfShown(game->m_ftue.Get() ? &game->m_ftue.Get()->GetObject() : nullptr, "tutorial prompt");
        return;
    }
    GameManager* manager = GameManager::Instance();
    if (manager && manager->GameIsPlaying() && GetObject().GetEngine().GetTime().TimeScale() > 0.0f)
        Drag();
}

void AutoPlayer::OnLevelCompleteScreen(platform::Object& screen)
{
    auto* complete = screen.GetComponent<LevelCompleteScreen>();
    platform::Object* button = complete ? complete->m_continueButton.Get() : nullptr;
    auto* control = button ? button->GetComponent<platform::ui::Button>() : nullptr;
    if (control && control->IsInteractable())
        TapIfShown(button, "continue");
}

bool AutoPlayer::TapIfShown(platform::Object* element, const std::string& what)
{
    glm::vec2 at;
    if (!Shown(element) || !ScreenCentre(*element, at))
        return false;
    Tap(at, what);
    return true;
}

void AutoPlayer::Tap(glm::vec2 at, const std::string& what)
{
    platform::Engine& engine = GetObject().GetEngine();
    platform::input::InputSystem::Find()->PlayScript(platform::input::PointerScript().Tap(0.0, at));
    m_busyUntil = engine.GetTime().UnscaledNow() + PAUSE_AFTER_TAP;
    platform::Log::Line("autoplay: tap " + what);
}

void AutoPlayer::Drag()
{
    platform::Engine& engine = GetObject().GetEngine();
    auto* input = platform::input::InputSystem::Find();
    const glm::vec2 size = input->ScreenSize();
    // A thumb on the lower half of the screen swinging about where it first pressed, as a player
    // steers with a virtual stick.
    const glm::vec2 origin(size.x * engine.GetRandom().Range(0.35f, 0.65f),
                           size.y * engine.GetRandom().Range(0.2f, 0.4f));
    // Past the joypad's full-speed radius (150 pixels of a 960-pixel-high play area).
    const float reach = 190.0f * platform::ui::PlayArea::PixelScale();
    std::vector<glm::vec2> points{origin};
    float angle = engine.GetRandom().Range(0.0f, 6.2831853f);
    for (int i = 0; i < 4; ++i)
    {
        angle += engine.GetRandom().Range(-1.2f, 1.2f);
        points.push_back(origin + reach * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    input->PlayScript(platform::input::PointerScript().Drag(0.0, points, DRAG_SECONDS));
    m_busyUntil = engine.GetTime().UnscaledNow() + DRAG_SECONDS;
}

void AutoPlayer::Register(platform::TypeRegistry& registry)
{
    registry.Component<AutoPlayer>("AutoPlayer");
}
