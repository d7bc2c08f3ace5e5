/*
 * Keeps the game's screens in a stack whose last entry is the current one. Screens are created
 * from templates found by name under a common folder and placed under the root canvas. Push,
 * replace and pop all change the stack first and then call Swap, which hides the previous screen
 * and destroys the ones queued in m_screensToDestory. GameScreenManager offers the same steps by
 * screen ID and does nothing when no stack exists.
 */
#include "game/flow/ScreenManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataLoader.h"
#include "platform/data/Registration.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "sdk/UIAnimator.h"

// The screen stack is made by the game manager; before it there is no screen to show.
UI::Screen* GameScreenManager::PushScreen(ScreenID screen, bool pushBehind)
{
    UI::ScreenManager* stack = UI::ScreenManager::Existing();
    return stack ? stack->PushScreen(GetScreenName(screen), pushBehind) : nullptr;
}

UI::Screen* GameScreenManager::ReplaceScreen(ScreenID screen, bool pushBehind)
{
    UI::ScreenManager* stack = UI::ScreenManager::Existing();
    return stack ? stack->ReplaceScreen(GetScreenName(screen), pushBehind) : nullptr;
}

void GameScreenManager::PopScreen()
{
    if (UI::ScreenManager* stack = UI::ScreenManager::Existing())
        stack->PopScreen();
}

namespace UI
{

void Screen::OnBackPressed()
{
    // Goes through the stack's own pop, so pressing back on the last screen leaves it in place.
    if (ScreenManager* stack = ScreenManager::Existing())
        stack->PopScreen();
}

void Screen::OnBlackClicked()
{
    if (ScreenManager* stack = ScreenManager::Existing())
        stack->PopScreen();
}

void Screen::Register(platform::TypeRegistry& registry)
{
    registry.Enum<GameScreenManager::ScreenID>(
        {{"NONE", GameScreenManager::ScreenID::NONE},
         {"START_SCREEN", GameScreenManager::ScreenID::START_SCREEN},
         {"GAMEPLAY_SCREEN", GameScreenManager::ScreenID::GAMEPLAY_SCREEN},
         {"LEVEL_COMPLETE", GameScreenManager::ScreenID::LEVEL_COMPLETE},
         {"GAME_OVER", GameScreenManager::ScreenID::GAME_OVER},
         {"LEVEL_SELECT", GameScreenManager::ScreenID::LEVEL_SELECT}});
    auto builder = registry.Component<Screen>("UI.Screen");
    AddFields(builder);
}

void ScreenManager::SetRootCanvas(platform::ui::Canvas* canvas)
{
    m_canvas = canvas;
    // The scaler is looked up on the canvas's own object; passing null clears both references.
    m_canvasScaler = canvas ? canvas->GetObject().GetComponent<platform::ui::CanvasScaler>() : nullptr;
}

glm::vec2 ScreenManager::GetCanvasRefResolution() const
{
    const platform::ui::CanvasScaler* scaler = m_canvasScaler.Get();
    // A zero size means there is no scaler, so callers should check before dividing by it.
    return scaler ? scaler->ReferenceResolution() : glm::vec2(0.0f);
}

glm::vec2 ScreenManager::GetCanvasResolution() const
{
    const platform::ui::Canvas* canvas = m_canvas.Get();
    return canvas ? canvas->Size() : glm::vec2(0.0f);
}

Screen* ScreenManager::GetCurrentScreen() const
{
    // Null when the stack is empty, and also when the top screen's object no longer exists.
    return m_screenStack.empty() ? nullptr : m_screenStack.back().Get();
}

platform::TemplateRef ScreenManager::FindTemplate(const std::string& screenName)
{
    return platform::Engine::Current().Data().LoadTemplate(SCREENS_FOLDER + screenName);
}

Screen* ScreenManager::CreateScreen(const platform::Template& screen)
{
    platform::Engine& engine = GetObject().GetEngine();
    platform::Transform* parent = m_canvas ? &m_canvas->GetTransform() : nullptr;
    platform::Object* object = engine.Instantiate(screen, parent);
    Screen* created = object ? object->GetComponent<Screen>() : nullptr;
    // An object without a Screen component cannot go on the stack, so it is removed at once and
    // null is returned. Callers create the screen before touching the stack, so a failure leaves
    // the current screen as it was.
    if (!created)
    {
        platform::Log::Line("ScreenManager: the screen template carries no Screen; nothing shown");
        if (object)
            engine.DestroyImmediate(object);
    }
    return created;
}

Screen* ScreenManager::PushScreen(const std::string& screenName, bool pushBehind)
{
    return PushScreen(*FindTemplate(screenName), pushBehind);
}

Screen* ScreenManager::PushScreen(const platform::Template& screen, bool pushBehind)
{
    Screen* created = CreateScreen(screen);
    if (!created)
        return nullptr;
    // Must be read before the new screen is added, or it would return the new one.
    Screen* prev = GetCurrentScreen();
    m_screenStack.emplace_back(created);
    // Taking the previous screen's place among its siblings puts the new screen behind it instead
    // of last.
    if (pushBehind && prev)
        created->GetTransform().SetSiblingIndex(prev->GetTransform().SiblingIndex());
    // The previous screen is hidden but stays in the stack, as it was not queued for destruction.
    Swap(prev);
    return created;
}

Screen* ScreenManager::ReplaceScreen(const std::string& screenName, bool pushBehind)
{
    return ReplaceScreen(*FindTemplate(screenName), pushBehind);
}

Screen* ScreenManager::ReplaceScreen(const platform::Template& screen, bool pushBehind)
{
    if (m_screenStack.empty())
    {
        platform::Log::Line("ScreenManager: nothing to replace; the screen is pushed instead");
        return PushScreen(screen, pushBehind);
    }
    Screen* created = CreateScreen(screen);
    if (!created)
        return nullptr;
    Screen* prev = GetCurrentScreen();
    m_screenStack.pop_back();
    if (pushBehind && prev)
        created->GetTransform().SetSiblingIndex(prev->GetTransform().SiblingIndex());
    // Queued before Swap, which empties the queue. The stack keeps its depth: one entry leaves and
    // one comes in.
    m_screensToDestory.emplace_back(prev);
    m_screenStack.emplace_back(created);
    Swap(prev);
    return created;
}

void ScreenManager::ReplaceScreenAtStackLevel(const std::string& screenName, int stackLevel)
{
    ReplaceScreenAtStackLevel(*FindTemplate(screenName), stackLevel);
}

Screen* ScreenManager::ReplaceScreenAtStackLevel(const platform::Template& screen, int stackLevel)
{
    Screen* created = CreateScreen(screen);
    if (!created)
        return nullptr;
    Screen* prev = GetCurrentScreen();
    // Keeps the lowest stackLevel entries and queues the rest. With four screens and level 2, the
    // upper two go and the new screen becomes the third. A level at or above the current size
    // removes nothing, so the call acts like a push.
    while (static_cast<int>(m_screenStack.size()) > stackLevel)
    {
        m_screensToDestory.push_back(m_screenStack.back());
        m_screenStack.pop_back();
    }
    m_screenStack.emplace_back(created);
    Swap(prev);
    return created;
}

Screen* ScreenManager::ReplaceAllScreens(const std::string& screenName)
{
    return ReplaceAllScreens(*FindTemplate(screenName));
}

Screen* ScreenManager::ReplaceAllScreens(const platform::Template& screen)
{
    // Level 0 keeps no entry, so the new screen ends up alone in the stack.
    return ReplaceScreenAtStackLevel(screen, 0);
}

void ScreenManager::PopScreen()
{
    // The last screen stays: popping it would leave the game with nothing to show or press.
    if (m_screenStack.size() <= 1)
    {
        platform::Log::Line("ScreenManager: the last screen is not popped");
        return;
    }
    // The pointer is taken before the entry is popped, because both the destroy queue and Swap
    // need it.
    Screen* prev = GetCurrentScreen();
    m_screenStack.pop_back();
    m_screensToDestory.emplace_back(prev);
    Swap(prev);
}

void ScreenManager::Swap(Screen* prev)
{
    // Null for the first screen pushed. The old screen is deactivated even when it is about to be
    // destroyed, so hiding it does not depend on when the destruction takes effect.
    if (prev)
        prev->GetObject().SetActive(false);
    platform::Engine& engine = GetObject().GetEngine();
    // Queued references may already be empty if the object was destroyed elsewhere, so each is
    // checked.
    for (const platform::Ref<Screen>& gone : m_screensToDestory)
        if (Screen* screen = gone.Get())
            engine.Destroy(&screen->GetObject());
    m_screensToDestory.clear();
    // Logs the new top of the stack, so callers must have finished changing it before they call
    // Swap.
    if (Screen* current = GetCurrentScreen())
        platform::Log::Line("screen: " + current->GetObject().Name());
}

void ScreenManager::Register(platform::TypeRegistry& registry)
{
    registry.Component<ScreenManager>("UI.ScreenManager");
}

} // namespace UI
