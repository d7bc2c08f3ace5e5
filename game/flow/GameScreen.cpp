/*
 * Moves a level's screen through its stages by handing control along events and animation endings.
 * Creation reads the tutorial flag and may stop game time; start-up depends on that flag and
 * either hides the timer or arms it in a held state until the game-started event. When the
 * countdown ends, the banner's animation leads to the blackout, and the blackout's end asks for
 * the end-of-game sequence. Widgets that are switched on and off here may be unset, in which case
 * that step is skipped.
 */
#include "game/flow/GameScreen.h"

#include "game/economy/KeyValueStoreExtension.h"
#include "game/economy/UpgradeManager.h"
#include "game/events/GameplayEvents.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScenarioManager.h"
#include "game/shop/LevelBar.h"
#include "game/shop/SupermarketTimerWidget.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registration.h"
#include "platform/ui/Text.h"
#include "sdk/UIAnimator.h"

namespace
{
// Overload for references to an object itself. Callers pass .Get() to select it, because the
// template below would take the Ref for a component and ask it for its object. Null is ignored.
void SetActive(platform::Object* object, bool active)
{
    if (object)
        object->SetActive(active);
}
// Switches the whole object the component sits on, not the component alone; an unset reference
// does nothing.
template <class C> void SetActive(const platform::Ref<C>& component, bool active)
{
    if (C* c = component.Get())
        c->GetObject().SetActive(active);
}
} // namespace

void GameScreen::OnCreate()
{
    // Every pair of object and method bound here has to be unbound in OnDestroy.
    GameplayEvents::ShowFTUEText.Subscribe(this, &GameScreen::GameplayEvents_ShowFTUEText);
    GameplayEvents::GameStarted.Subscribe(this, &GameScreen::GameplayEvents_GameStarted);
    GameplayEvents::FTUEGoodJobMessage.Subscribe(this, &GameScreen::GameplayEvents_FTUEGoodJobMessage);
    GameplayEvents::Leveloaded.Subscribe(this, &GameScreen::GameplayEvents_LevelLoaded);
    // If there is no GameManager at this point the bar stays untouched, and the Leveloaded handler
    // fills it in later.
    ShowLevelOnTheBar();
    // The stored flag is inverted: a missing or false KEY_FTUE means the tutorial is to be shown.
    // It must be read before ShowFTUE, which branches on it.
    m_ftueActive = !ZendriGameplay::KeyValueStoreExtension::GetBool(GameManager::KEY_FTUE, false);
    ShowFTUE();
}

void GameScreen::OnDestroy()
{
    GameplayEvents::ShowFTUEText.Unsubscribe(this, &GameScreen::GameplayEvents_ShowFTUEText);
    GameplayEvents::GameStarted.Unsubscribe(this, &GameScreen::GameplayEvents_GameStarted);
    GameplayEvents::FTUEGoodJobMessage.Unsubscribe(this, &GameScreen::GameplayEvents_FTUEGoodJobMessage);
    GameplayEvents::Leveloaded.Unsubscribe(this, &GameScreen::GameplayEvents_LevelLoaded);
    StopAllSequences();
    // A screen torn down behind the tutorial pop-up must not leave the whole game frozen.
    if (m_pausedTime)
        GetObject().GetEngine().GetTime().SetTimeScale(1.0f);
    UI::Screen::OnDestroy();
}

// Without a tutorial this goes straight to the state HideFTUE leaves behind: pop-up off,
// m_controlFTUE on.
void GameScreen::ShowFTUE()
{
    SetActive(m_ftue, false);
    if (!m_ftueActive)
    {
        SetActive(m_controlFTUE.Get(), true);
        return;
    }
    GetObject().GetEngine().GetTime().SetTimeScale(0.0f);
    // Lets OnDestroy restore the time scale only while this screen's own stop is in force, so a
    // scale set elsewhere is left alone.
    m_pausedTime = true;
    platform::Log::Line("tutorial pop-up: game time stopped until it is tapped");
    SetActive(m_ftue, true);
    // Hidden until the pop-up's animation ends. HideFTUE refuses to close while it is inactive, so
    // a tap during the animation changes nothing.
    SetActive(m_ftueTapToContinueText.Get(), false);
    if (ZendriCore::UIAnimator* popup = m_ftue.Get())
        popup->PlayAnimation(ANIM_FTUEPOPUP2, [this] { SetActive(m_ftueTapToContinueText.Get(), true); });
}

// Closes the pop-up and lets time run again. m_ftueActive stays true, so tutorial titles are still
// accepted afterwards.
void GameScreen::HideFTUE()
{
    platform::Object* prompt = m_ftueTapToContinueText.Get();
    if (!prompt || !prompt->IsActiveSelf())
        return;
    GetObject().GetEngine().GetTime().SetTimeScale(1.0f);
    m_pausedTime = false;
    SetActive(m_ftue, false);
    SetActive(m_controlFTUE.Get(), true);
}

void GameScreen::OnStart()
{
    SetActive(m_timeOut, false);
    GameManager* manager = GameManager::Existing();
    if (manager)
        manager->RegisterUnitHUDsRoot(m_unitHUDsRoot.Get());
    SupermarketTimerWidget* timer = m_timerWidget.Get();
    if (m_ftueActive)
    {
        // The tutorial level has no time limit; its deliveries end it.
        SetActive(m_timerWidget, false);
        return;
    }
    if (!timer)
        return;
    const UpgradeManager* upgrades = UpgradeManager::Existing();
    const int level = upgrades ? upgrades->GetLevel(UpgradeManager::Type::TIME) : 1;
    // Level 1 adds nothing, since one increment is taken off again: the result is the initial time
    // plus (level - 1) increments, so level 3 gives two extra.
    const int seconds = level * GameManager::INCREMENT_TIME +
                        (manager ? manager->InitialTime() : GameManager::INITIAL_TIME) -
                        GameManager::INCREMENT_TIME;
    timer->StartCountDown(static_cast<float>(seconds), [this] { TimeOutAction(); });
    // Held as soon as it is armed, so the countdown does not run before GameplayEvents_GameStarted
    // resumes it.
    timer->PauseTimer();
}

// Runs when the countdown completes. The event goes out before the banner plays, so listeners
// react at the moment time ends rather than after the animation.
void GameScreen::TimeOutAction()
{
    platform::Log::Line("time out");
    GameplayEvents::SendTimeOutEvent();
    SetActive(m_timeOut, true);
    if (ZendriCore::UIAnimator* banner = m_timeOut.Get())
        banner->PlayAnimation(ANIM_INTRO, [this] { PlayBlackoutAnim(); });
}

// Follows the banner, but is also a registered operation, so it can be started without a time-out.
// Its closing callback captures nothing and does not reach back into the screen.
void GameScreen::PlayBlackoutAnim()
{
    SetActive(m_blackout, true);
    if (ZendriCore::UIAnimator* blackout = m_blackout.Get())
        blackout->PlayAnimation(ANIM_BLACKOUT, [] { GameplayEvents::SendShowEndOfGameSequenceEvent(); });
}

// Without the warning animator this leaves early, and the seconds event is not sent either. The
// text and the event both take their number from ActionTime.
void GameScreen::TimeOutAnim()
{
    ZendriCore::UIAnimator* warning = m_timeOutAnim.Get();
    if (!warning)
        return;
    warning->GetObject().SetActive(true);
    if (platform::ui::Text* text = m_timeText.Get())
        text->SetText(std::to_string(SupermarketTimerWidget::ActionTime()));
    GameplayEvents::SendLastSecondsWarningEvent(SupermarketTimerWidget::ActionTime());
    warning->PlayAnimation(ANIM_TIMEOUTANIM, [this] { SetActive(m_timeOutAnim, false); });
}

void GameScreen::ShowLevelOnTheBar()
{
    LevelBar* bar = GetObject().GetComponentInChildren<LevelBar>(true);
    const GameManager* manager = GameManager::Existing();
    if (bar && manager)
        bar->SetLevel(ZendriGameplay::GameProgressManager::Level(), manager->LevelTargetValue());
}

void GameScreen::GameplayEvents_LevelLoaded()
{
    ShowLevelOnTheBar();
}

// Text that arrives outside the tutorial is dropped, so the title stays as it was.
void GameScreen::GameplayEvents_ShowFTUEText(const std::string& text)
{
    if (!m_ftueActive)
        return;
    if (platform::ui::Text* title = m_ftueTitle.Get())
    {
        title->GetObject().SetActive(true);
        title->SetText(text);
    }
}

void GameScreen::GameplayEvents_GameStarted()
{
    if (SupermarketTimerWidget* timer = m_timerWidget.Get())
        timer->ResumeTimer();
}

void GameScreen::GameplayEvents_FTUEGoodJobMessage()
{
    SetActive(m_goodJobMessage.Get(), true);
}

// The quoted names are given to the registry separately from the C++ identifiers, so renaming a
// member does not rename its entry.
void GameScreen::Register(platform::TypeRegistry& registry)
{
    auto builder = registry.Component<GameScreen>("GameScreen");
    builder.Base<UI::Screen>();
    builder.Field("m_timerWidget", &GameScreen::m_timerWidget)
        .Field("m_timeOut", &GameScreen::m_timeOut)
        .Field("m_blackout", &GameScreen::m_blackout)
        .Field("m_unitHUDsRoot", &GameScreen::m_unitHUDsRoot)
        .Field("m_ftue", &GameScreen::m_ftue)
        .Field("m_ftueTapToContinueText", &GameScreen::m_ftueTapToContinueText)
        .Field("m_ftueTitle", &GameScreen::m_ftueTitle)
        .Field("m_timeOutAnim", &GameScreen::m_timeOutAnim)
        .Field("m_timeText", &GameScreen::m_timeText)
        .Field("m_goodJobMessage", &GameScreen::m_goodJobMessage)
        .Field("m_controlFTUE", &GameScreen::m_controlFTUE)
        .Operation("ShowFTUE", &GameScreen::ShowFTUE)
        .Operation("HideFTUE", &GameScreen::HideFTUE)
        .Operation("TimeOutAnim", &GameScreen::TimeOutAnim)
        .Operation("PlayBlackoutAnim", &GameScreen::PlayBlackoutAnim);
}
