/*
 * Ties screen ids to template names and holds the screens made from them in a stack.
 * GameScreenManager is a static front: it turns a ScreenID into a name and passes it to the
 * ScreenManager singleton, which loads, stacks and destroys the screens. Screen is the component a
 * template must carry to be shown, and its two input handlers lead back to PopScreen by default.
 */
#pragma once

#include "platform/core/Ref.h"
#include "platform/data/Template.h"
#include "platform/data/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "sdk/SceneSingleton.h"

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace platform
{
class TypeRegistry;
namespace ui
{
class Canvas;
class CanvasScaler;
} // namespace ui
} // namespace platform
namespace ZendriCore
{
class UIAnimator;
}

namespace UI
{
// Declared early because GameScreenManager returns Screen pointers, while Screen itself needs the
// complete ScreenID enumeration.
class Screen;
}

// The game's names for its screens and the templates they come from.
class GameScreenManager
{
public:
    // The values index ScreenNames, so they must stay contiguous from zero and LEVEL_SELECT must
    // stay last unless the size assertion is changed with them.
    enum class ScreenID
    {
        NONE = 0,
        START_SCREEN = 1,
        GAMEPLAY_SCREEN = 2,
        LEVEL_COMPLETE = 3,
        GAME_OVER = 4,
        LEVEL_SELECT = 5,
    };
    static constexpr std::array<const char*, 6> ScreenNames = {
        "NONE", "StartScreen", "GameScreen", "LevelCompleteScreen", "GameOverScreenn", "LevelSelectScreen"};
    // Indexed by id: one name per id, in the enumeration's order.
    static_assert(ScreenNames.size() == static_cast<size_t>(ScreenID::LEVEL_SELECT) + 1);

    // The id is used as an index without a range check, so it must be one of the enumerators.
    static std::string GetScreenName(ScreenID id) { return ScreenNames[static_cast<size_t>(id)]; }
    static UI::Screen* PushScreen(ScreenID screen, bool pushBehind);
    static UI::Screen* ReplaceScreen(ScreenID screen, bool pushBehind);
    static void PopScreen();
};

namespace UI
{

// Base of every full-screen page.
class Screen : public ZendriCore::BaseBehaviour
{
public:
    virtual void OnBackPressed();
    virtual void OnBlackClicked();
    GameScreenManager::ScreenID GetScreenID() const { return m_screenID; }

    // A template so that a derived screen can register these shared fields and operations under
    // its own type, next to its own fields.
    template <class T> static void AddFields(platform::TypeBuilder<T>& builder)
    {
        builder.Field("m_screenID", &T::m_screenID)
            .Field("m_uiAnimator", &T::m_uiAnimator)
            .Operation("OnBackPressed", &T::OnBackPressed)
            .Operation("OnBlackClicked", &T::OnBlackClicked);
    }
    static void Register(platform::TypeRegistry& registry);

    GameScreenManager::ScreenID m_screenID = GameScreenManager::ScreenID::NONE;
    platform::Ref<ZendriCore::UIAnimator> m_uiAnimator;
};

// The stack of screens under the root canvas; only the top one is active.
class ScreenManager : public ZendriCore::SceneSingleton<ScreenManager>
{
public:
    static constexpr const char* SCREENS_FOLDER = "Screens/";

    void Init() override {}
    // Call this before pushing: a screen created while no canvas is set is instantiated without a
    // parent.
    void SetRootCanvas(platform::ui::Canvas* canvas);
    platform::ui::Canvas* GetCanvas() const { return m_canvas.Get(); }
    glm::vec2 GetCanvasRefResolution() const;
    glm::vec2 GetCanvasResolution() const;
    // A reference to the live stack, so a push or pop changes it under a caller that is iterating.
    const std::vector<platform::Ref<Screen>>& GetScreenStack() const { return m_screenStack; }
    int GetScreenStackCount() const { return static_cast<int>(m_screenStack.size()); }
    Screen* GetCurrentScreen() const;

    // The overloads taking a name load the template from SCREENS_FOLDER and forward to the ones
    // taking a template.
    Screen* PushScreen(const std::string& screenName, bool pushBehind);
    Screen* PushScreen(const platform::Template& screen, bool pushBehind);
    Screen* ReplaceScreen(const std::string& screenName, bool pushBehind);
    Screen* ReplaceScreen(const platform::Template& screen, bool pushBehind);
    void ReplaceScreenAtStackLevel(const std::string& screenName, int stackLevel);
    Screen* ReplaceScreenAtStackLevel(const platform::Template& screen, int stackLevel);
    Screen* ReplaceAllScreens(const std::string& screenName);
    Screen* ReplaceAllScreens(const platform::Template& screen);
    void PopScreen();

    static void Register(platform::TypeRegistry& registry);

private:
    static platform::TemplateRef FindTemplate(const std::string& screenName);
    Screen* CreateScreen(const platform::Template& screen);
    // Finishes a stack change; call it after m_screenStack is updated, with the screen that was on
    // top before.
    void Swap(Screen* prev);

    platform::Ref<platform::ui::Canvas> m_canvas;
    platform::Ref<platform::ui::CanvasScaler> m_canvasScaler;
    std::vector<platform::Ref<Screen>> m_screenStack; // back = top
    // Screens taken off the stack wait here until Swap destroys them, so the list is empty between
    // stack changes.
    std::vector<platform::Ref<Screen>> m_screensToDestory;
};

} // namespace UI
