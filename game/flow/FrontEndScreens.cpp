/*
 * Carries the player between the front-end screens and settles the last trip on the way. When the
 * start screen starts, the trip's money moves to the wallet and a completed level's progress is
 * cleared. StartGame then brings up the gameplay screen, ReadyGo and ControlFTUE pass their go
 * signals to the game manager, and ResetGame leads back to the start screen. Most of these methods
 * are registered as named operations.
 */
#include "game/flow/FrontEndScreens.h"

#include "game/economy/KeyValueStoreExtension.h"

#include "game/economy/ResourcesManager.h"
#include "game/economy/SimpleBank.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScenarioManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registration.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Dropdown.h"
#include "sdk/UIAnimator.h"

using ZendriGameplay::ResourcesManager;

void StartScreen::OnStart()
{
    // Runs before the check for the managers, so the notice appears even in a scene that has no
    // wallet or resources.
    ShowStorageNoticeOnce(GetObject().GetEngine().Store());
    ResourcesManager* resources = ResourcesManager::Existing();
    ZendriGameplay::SimpleBank* bank = ZendriGameplay::SimpleBank::Existing();
    // Both are needed to move the money. If either is missing, the trip's money and the level's
    // progress stay as they are for a later start.
    if (!resources || !bank)
        return;
    platform::KeyValueStore& store = GetObject().GetEngine().Store();
    // The trip's money moves into the wallet, and a completed level's progress is cleared, in one
    // commit: a crash part-way neither loses the trip nor pays it twice.
    platform::KeyValueStore::Transaction transaction(store);
    const int64_t money = resources->GetResource(GameManager::RESOURCE_CURRENT_SHOPPING);
    if (money > 0)
    {
        // Emptying the trip is what stops the next start screen from paying it again: a trip of
        // 250 becomes 0 and the wallet is given 250.
        resources->OverrideValue(GameManager::RESOURCE_CURRENT_SHOPPING, 0);
        bank->AddMoney(money);
    }
    // Without the flag the shop progress is left alone, so an unfinished level keeps it.
    if (ZendriGameplay::KeyValueStoreExtension::GetBool(store, GameManager::KEY_LEVEL_COMPLETED, false))
    {
        resources->OverrideValue(GameManager::RESOURCE_SHOP_PROGRESS, 0);
        // The flag is used up together with the progress; left set, it would wipe the next level's
        // progress as well.
        store.SetInt(GameManager::KEY_LEVEL_COMPLETED, 0);
    }
}

void StartScreen::ShowStorageNoticeOnce(platform::KeyValueStore& store)
{
    // Returns before the marker is written, so a scene without the notice does not use up its one
    // showing.
    platform::Object* notice = m_storageNotice.Get();
    if (!notice)
        return;
    // The marker goes into the store it is about: one in memory, gone with the run.
    const bool show = store.Path().empty() && !store.HasKey(KEY_STORAGE_NOTICE_SHOWN);
    // Set either way, so a notice saved as active in the scene is hidden when it is not due.
    notice->SetActive(show);
    if (show)
    {
        // Later start screens in the same run find this key and keep the notice hidden.
        store.SetInt(KEY_STORAGE_NOTICE_SHOWN, 1);
        platform::Log::Line("start screen: the save is kept in memory only; progress will not be kept");
    }
}

// Only changes the screen; the game manager is told to start by ReadyGo::GOEvent.
void StartScreen::StartGame()
{
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::GAMEPLAY_SCREEN, false);
}

void StartScreen::Register(platform::TypeRegistry& registry)
{
    auto builder = registry.Component<StartScreen>("StartScreen");
    builder.Base<UI::Screen>();
    builder.Field("m_storageNotice", &StartScreen::m_storageNotice);
    builder.Operation("StartGame", &StartScreen::StartGame);
}

void ControlFTUE::GOEvent()
{
    if (GameManager* manager = GameManager::Existing())
        manager->BeginPlay();
}

void ControlFTUE::Register(platform::TypeRegistry& registry)
{
    registry.Component<ControlFTUE>("ControlFTUE").Operation("GOEvent", &ControlFTUE::GOEvent);
}

// Shares its name with ControlFTUE's operation but calls StartGame, where that one calls
// BeginPlay, so the two are not interchangeable.
void ReadyGo::GOEvent()
{
    if (GameManager* manager = GameManager::Existing())
        manager->StartGame();
}

void ReadyGo::Register(platform::TypeRegistry& registry)
{
    registry.Component<ReadyGo>("ReadyGo").Operation("GOEvent", &ReadyGo::GOEvent);
}

void GameOverScreen::ResetGame()
{
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN, false);
}

void GameOverScreen::Register(platform::TypeRegistry& registry)
{
    auto builder = registry.Component<GameOverScreen>("GameOverScreen");
    builder.Base<UI::Screen>();
    builder.Operation("ResetGame", &GameOverScreen::ResetGame);
}

// Has no operations of its own; choosing and loading a level is done by LevelSelect.
void LevelSelectScreen::Register(platform::TypeRegistry& registry)
{
    auto builder = registry.Component<LevelSelectScreen>("LevelSelectScreen");
    builder.Base<UI::Screen>();
}

void LevelSelect::SelectedLevel()
{
    const platform::ui::Dropdown* dropDown = m_dropDown.Get();
    if (!dropDown)
        return;
    // The position in the drop-down is the index into m_levelNames, so both lists must keep the
    // same order. With three names, 0 to 2 load a scene, while -1 and 3 do nothing.
    const int index = dropDown->Value();
    // An entry without a scene name is ignored rather than read past the list.
    if (index < 0 || index >= static_cast<int>(m_levelNames.size()))
        return;
    ZendriGameplay::SceneHelper::LoadSceneByName(m_levelNames[index],
                                                 ZendriGameplay::SceneHelper::Mode::SINGLE);
}

void LevelSelect::Register(platform::TypeRegistry& registry)
{
    registry.Component<LevelSelect>("LevelSelect")
        .Field("m_dropDown", &LevelSelect::m_dropDown)
        .Field("m_levelNames", &LevelSelect::m_levelNames)
        .Operation("SelectedLevel", &LevelSelect::SelectedLevel);
}

void ClearButton::OnPressed()
{
    platform::Engine& engine = GetObject().GetEngine();
    // Clears the whole store, not just the wallet or the levels. Components such as UpgradeManager
    // still hold their loaded values, and a later upgrade would write one back, so the quit is
    // requested straight after.
    engine.Store().DeleteAll();
    engine.RequestQuit();
}

void ClearButton::Register(platform::TypeRegistry& registry)
{
    registry.Component<ClearButton>("ClearButton").Operation("OnPressed", &ClearButton::OnPressed);
}

void StartButton::OnMouseDown()
{
    platform::Log::Line("OnMouseDown");
}

void StartButton::Register(platform::TypeRegistry& registry)
{
    registry.Component<StartButton>("StartButton").Operation("OnMouseDown", &StartButton::OnMouseDown);
}

void EventPropagator::Register(platform::TypeRegistry& registry)
{
    registry.Component<EventPropagator>("EventPropagator")
        .Field("m_event", &EventPropagator::m_event)
        .Operation("PropagateEvent", &EventPropagator::PropagateEvent);
}
