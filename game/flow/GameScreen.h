#pragma once

#include "game/flow/ScreenManager.h"
#include "platform/core/Ref.h"

#include <string>

namespace platform
{
class Object;
class Transform;
class TypeRegistry;
namespace ui
{
class Text;
}
} // namespace platform
class LevelBar;
class SupermarketTimerWidget;

// The screen shown while a level is played: the countdown held until play starts, the first-time
// tutorial, the seconds-left warning and, when time is up, the time-out banner and the blackout.
class GameScreen : public UI::Screen
{
public:
    static constexpr const char* ANIM_FTUEPOPUP2 = "FTUEpopup2";
    static constexpr const char* ANIM_BLACKOUT = "blackout";
    static constexpr const char* ANIM_WHITEOUT = "whiteout";
    static constexpr const char* ANIM_INTRO = "Intro";
    static constexpr const char* ANIM_TIMEOUTANIM = "Timeoutanim";

    void ShowFTUE();
    void HideFTUE();
    void TimeOutAnim();
    void PlayBlackoutAnim();
    bool FTUEActive() const { return m_ftueActive; }

    static void Register(platform::TypeRegistry& registry);

    platform::Ref<SupermarketTimerWidget> m_timerWidget;
    platform::Ref<ZendriCore::UIAnimator> m_timeOut;
    platform::Ref<ZendriCore::UIAnimator> m_blackout;
    platform::Ref<platform::Transform> m_unitHUDsRoot;
    platform::Ref<ZendriCore::UIAnimator> m_ftue;
    platform::Ref<platform::Object> m_ftueTapToContinueText;
    platform::Ref<platform::ui::Text> m_ftueTitle;
    platform::Ref<ZendriCore::UIAnimator> m_timeOutAnim;
    platform::Ref<platform::ui::Text> m_timeText;
    platform::Ref<platform::Object> m_goodJobMessage;
    platform::Ref<platform::Object> m_controlFTUE;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void TimeOutAction();
    void ShowLevelOnTheBar();
    void GameplayEvents_LevelLoaded();
    void GameplayEvents_ShowFTUEText(const std::string& text);
    void GameplayEvents_GameStarted();
    void GameplayEvents_FTUEGoodJobMessage();

    bool m_ftueActive = false;
    bool m_pausedTime = false; // this screen set the time scale to 0 and has not given it back
};
